#!/usr/bin/env bash
# The unhandled-error report in a real window: the settings editor without its settings file
# shows a box titled "Unhandled Error #53" with the buttons Yes and No, answered here by each
# of the ways a user has: the keys Y, S and N, a click on Yes or No, and Tab then Enter.
#   error_box.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/x11_lib.bash"
x11_prepare KRELOF "$1" "$2"
rm -f "$run/TAVOLK.INI"
title="QUILLMOR 2.1 Config for DUXO"

# The box stands in the middle of the 80 x 25 screen, ten rows high from row 8: its title bar
# on row 8, its body below, the buttons on row 15, Yes on columns 31 to 39 and No on 42 to 50.
# These give the middle of a cell (1-based column and row) in window pixels.
cell_x() { echo $(( ($1 * 2 - 1) * w / 160 )); }
cell_y() { echo $(( ($1 * 2 - 1) * h / 50 )); }

start() {
    x11_open "$title"
    x11_window_cells "$win"
    X11_LAST_BOX=""
}
wait_box() { x11_wait_box "$1" || x11_fail "$2"; }

# A click; a click that must change nothing is given time to do the wrong thing before the
# picture is looked at.
click() {   # click COLUMN ROW
    xdotool mousemove --window "$win" "$(cell_x "$1")" "$(cell_y "$2")" click 1
    sleep 0.3
}

# Keys: "S" (the Italian yes) goes on past the failed open, "y" past the reading step's
# report; then "9" ends without saving.
start
wait_box first "no error box for the missing settings file"
x11_key "$win" S
wait_box second "no error box for the reading step"
x11_key "$win" y
x11_wait_picture answered x11_box_gone || x11_fail "the box stays after y"
x11_type "$win" 9; x11_key "$win" Return
x11_press_until_exit

# The mouse: a click beside the buttons does nothing, one on Yes goes on, one on No ends the
# program at once.
start
wait_box mouse "no error box"
x11_key "$win" y
wait_box mouse_second "no error box for the reading step"
click 40 15
x11_program_ended && x11_fail "a click between the buttons ended the program"
x11_screenshot "$X11_TMP/between.png"
x11_box_shown "$X11_TMP/between.png" || x11_fail "a click between the buttons took the box away"
click 35 15
x11_wait_picture clicked_yes x11_box_gone || x11_fail "the box stays after a click on Yes"
x11_program_ended && x11_fail "a click on Yes ended the program"
x11_type "$win" 9; x11_key "$win" Return
x11_press_until_exit
start
wait_box mouse_no "no error box"
click 46 15
x11_wait_exit

# "N" ends at once; so does Enter once Tab has moved the mark from Yes to No.
start
wait_box key_n "no error box"
x11_key "$win" n
x11_wait_exit
start
wait_box key_tab "no error box"
x11_key "$win" Tab Return
x11_wait_exit

[ ! -e "$run/TAVOLK.INI" ] || x11_fail "a declined report left a settings file"
echo "error box: ok"
