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
}

# box_shown NAME: true when the screenshot shows the box's grey body and red title bar.
box_shown() {
    local shot="$X11_TMP/$1.png"
    sleep 0.5
    x11_screenshot "$shot"
    [ "$(x11_pixel "$shot" "$(cell_x 30)" "$(cell_y 9)")" = "aaaaaa" ] &&
        x11_region_has_colour "$shot" "$(cell_x 28)" "$(cell_y 8)" "$((w / 8))" 4 aa0000
}

click() {   # click COLUMN ROW
    xdotool mousemove --window "$win" "$(cell_x "$1")" "$(cell_y "$2")" click 1
    sleep 0.3
}

# Keys: "S" (the Italian yes) goes on past the failed open, "y" past the reading step's
# report; then "9" ends without saving.
start
box_shown first || x11_fail "no error box for the missing settings file"
x11_key "$win" S
box_shown second || x11_fail "no error box for the reading step"
x11_key "$win" y
box_shown answered && x11_fail "the box stays after y"
x11_type "$win" 9; x11_key "$win" Return
x11_press_until_exit 5

# The mouse: a click beside the buttons does nothing, one on Yes goes on, one on No ends the
# program at once.
start
box_shown mouse || x11_fail "no error box"
x11_key "$win" y
click 40 15
kill -0 "$X11_PID" 2>/dev/null || x11_fail "a click between the buttons ended the program"
box_shown between || x11_fail "a click between the buttons took the box away"
click 35 15
box_shown clicked_yes && x11_fail "the box stays after a click on Yes"
kill -0 "$X11_PID" 2>/dev/null || x11_fail "a click on Yes ended the program"
x11_type "$win" 9; x11_key "$win" Return
x11_press_until_exit 5
start
box_shown mouse_no || x11_fail "no error box"
click 46 15
x11_wait_exit 5

# "N" ends at once; so does Enter once Tab has moved the mark from Yes to No.
start
box_shown key_n || x11_fail "no error box"
x11_key "$win" n
x11_wait_exit 5
start
box_shown key_tab || x11_fail "no error box"
x11_key "$win" Tab Return
x11_wait_exit 5

[ ! -e "$run/TAVOLK.INI" ] || x11_fail "a declined report left a settings file"
echo "error box: ok"
