#!/usr/bin/env bash
# The worksheet program in a real window under Xvfb: type a label, a number and a formula,
# save the sheet through the Storage menu past a user's file at the save's temporary name and a
# link planted at the next one, both left as they were, and compare the saved file byte for byte; open the shell, type EXIT into the sheet's window
# meanwhile, save again (the same bytes); clear the sheet, load the first file back and save it
# under another name (the same bytes), quit.
#   quillmor_save.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
# A stand-in terminal for the Storage menu's shell: it opens no window, so typed keys go to the
# sheet's window, and it stays until the test lets it close (or ten minutes have passed).
mkdir -p "$X11_TMP/bin"
cat >"$X11_TMP/bin/xterm" <<'EOF_XTERM'
#!/bin/sh
touch shell-open
i=0
while [ ! -f shell-close ] && [ "$i" -lt 6000 ]; do sleep 0.1; i=$((i + 1)); done
rm -f shell-open shell-close
EOF_XTERM
chmod +x "$X11_TMP/bin/xterm"
export PATH="$X11_TMP/bin:$PATH"
x11_open "QUILLMOR 2.1 for DUXO"
x11_window_cells "$win"

x11_type "$win" 'Totale'; x11_key "$win" Return Down     # A1: a label
x11_type "$win" '12'; x11_key "$win" Return Right        # A2: a number
x11_type "$win" '+A2*2'; x11_key "$win" Return           # B2: a formula
# A user's own file stands at the save's temporary name, and a link, as a worksheet archive
# could bring one, at the next name of its series, naming a private file outside the run
# folder: the save leaves both as they were and never writes through the link.
outside="$X11_TMP/outside"
mkdir -p "$outside"
printf 'private bytes\n' >"$outside/PRIVATE"
chmod 600 "$outside/PRIVATE"
printf 'my own notes\n' >"$run/TAVOLK/BUDGET.\$\$\$"
ln -s "$outside/PRIVATE" "$run/TAVOLK/BUDGET.VCC.\$\$1"
x11_type "$win" '/SSbudget'; x11_key "$win" Return       # Save as BUDGET
saved='>B2:(VG0)A2*2\r\n>A2:(VG0)12\r\n>A1:(LL0)Totale\r\n/X>A1:>B2\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n'
x11_wait_bytes "$run/TAVOLK/BUDGET.VCC" "$saved"
[ -f "$run/TAVOLK/BUDGET.VCC" ] && [ ! -L "$run/TAVOLK/BUDGET.VCC" ] || x11_fail "BUDGET.VCC is no file of its own"
[ "$(cat "$run/TAVOLK/BUDGET.\$\$\$")" = "my own notes" ] || x11_fail "the user's file at the temporary name was changed"
[ "$(readlink "$run/TAVOLK/BUDGET.VCC.\$\$1")" = "$outside/PRIVATE" ] || x11_fail "the link at the next name was changed"
[ "$(ls -A "$run/TAVOLK")" = "$(printf '%s\n' 'BUDGET.$$$' BUDGET.VCC 'BUDGET.VCC.$$1')" ] ||
    x11_fail "a temporary file was left: $(ls -A "$run/TAVOLK")"
[ "$(od -An -c "$outside/PRIVATE")" = "$(printf 'private bytes\n' | od -An -c)" ] || x11_fail "the link's target was written"
[ "$(stat -c %a "$outside/PRIVATE")" = 600 ] || x11_fail "the link's target's mode was changed"
[ "$(ls -A "$outside")" = PRIVATE ] || x11_fail "a file was made beside the link's target"

# The shell: EXIT and Enter typed into the sheet's window while the terminal runs are dropped,
# so the cursor cell B2 keeps its formula (saved again under a name typed over BUDGET).
x11_type "$win" '/SC'
x11_until test -f "$run/shell-open" || x11_fail "the shell did not start"
# The sheet's window shows the shell's black screen meanwhile.
x11_wait_picture shell x11_pixel_is $((w / 2)) $((h / 2)) 000000 || x11_fail "the shell's screen is not shown"
x11_type "$win" 'EXIT'; x11_key "$win" Return
# The keys go to the window at once; the window hands them to the program as it gets them.
# Nothing of the program can show that it has them, so they are given a second to get there.
sleep 1
touch "$run/shell-close"
x11_until test ! -f "$run/shell-open" || x11_fail "the shell did not end"
# The sheet back on the screen (blue cells in place of the shell's black screen): the keys
# typed meanwhile are gone by then.
x11_wait_picture back x11_pixel_is $((w / 2)) $((h / 2)) 0000aa || x11_fail "the sheet did not come back"
x11_type "$win" '/SSsecond'; x11_key "$win" Return
x11_wait_bytes "$run/TAVOLK/SECOND.VCC" "$saved"

# The file saved past the link loads back: an empty sheet, BUDGET loaded, saved as RELOAD
# (typed over the offered name BUDGET).
x11_type "$win" '/CS'
x11_type "$win" '/SLbudget'; x11_key "$win" Return
x11_type "$win" '/SSreload'; x11_key "$win" Return
x11_wait_bytes "$run/TAVOLK/RELOAD.VCC" "$saved"

# The sheet is on the screen: the picture is not blank.
x11_screenshot "$X11_TMP/sheet.png"
spread="$(convert "$X11_TMP/sheet.png" -colorspace gray -format '%[fx:standard_deviation]' info:)"
awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || x11_fail "blank window"

# Quit, then "Press any key to continue" (keys typed before it shows are discarded).
x11_type "$win" '/SQS'
x11_press_until_exit
echo "PASS"
