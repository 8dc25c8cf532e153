#!/usr/bin/env bash
# The settings editor in a real window under Xvfb: change two options, save, and compare the
# settings file byte for byte.
#   krelof.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/x11_lib.bash"
x11_prepare KRELOF "$1" "$2"
printf ' 25 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n' > "$run/TAVOLK.INI"

x11_open "QUILLMOR 2.1 Config for DUXO"

# The screen image and the panel are drawn.
x11_wait_picture start x11_has_colours || x11_not_blank "$X11_TMP/start.png"

answer() { x11_type "$win" "$1"; x11_key "$win" Return; }
answer 2; answer 40      # 40 columns
answer 4; answer 'D:'    # the data drive
answer 0                 # save

x11_wait_bytes "$run/TAVOLK.INI" ' 25 \r\n 40 \r\n 0 \r\nD:\r\nLPT1:\r\n 1 \r\n 1 \r\n'

# "Press any key to continue" drops the keys typed before it shows: press until it ends.
x11_press_until_exit

# Without a settings file: two reports ("File not found" at the open, then one for the reading
# step) answered S in the window, then "9" ends without creating the file.
rm "$run/TAVOLK.INI"
x11_open "QUILLMOR 2.1 Config for DUXO"
x11_window_cells "$win"
x11_wait_box report || x11_fail "no report for the missing settings file"
x11_key "$win" s
x11_wait_box report2 || x11_fail "no report for the reading step"
x11_key "$win" s
x11_wait_picture answered x11_box_gone || x11_fail "the report stays after s"
answer 9
x11_press_until_exit
[ ! -e "$run/TAVOLK.INI" ] || x11_fail "quitting created TAVOLK.INI"
echo "PASS"
