#!/usr/bin/env bash
# The worksheet program in a real window under Xvfb: type a label, a number and a formula,
# save the sheet through the Storage menu, quit, and compare the saved file byte for byte.
#   quillmor_save.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
x11_open "QUILLMOR 2.1 for DUXO"
sleep 1

x11_type "$win" 'Totale'; x11_key "$win" Return Down     # A1: a label
x11_type "$win" '12'; x11_key "$win" Return Right        # A2: a number
x11_type "$win" '+A2*2'; x11_key "$win" Return           # B2: a formula
x11_type "$win" '/SSbudget'; x11_key "$win" Return       # Save as BUDGET
x11_wait_bytes "$run/TAVOLK/BUDGET.VCC" '>B2:(VG0)A2*2\r\n>A2:(VG0)12\r\n>A1:(LL0)Totale\r\n/X>A1:>B2\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n'

# The sheet is on the screen: the picture is not blank.
x11_screenshot "$X11_TMP/sheet.png"
spread="$(convert "$X11_TMP/sheet.png" -colorspace gray -format '%[fx:standard_deviation]' info:)"
awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || x11_fail "blank window"

# Quit, then "Press any key to continue" (keys typed before it shows are discarded).
x11_type "$win" '/SQS'
x11_press_until_exit 10
echo "PASS"
