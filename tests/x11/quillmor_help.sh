#!/usr/bin/env bash
# QUILLMOR in a real window: "/" "?" opens the help pages, three keys turn them, and the sheet
# comes back; Service M switches the window to 40 columns and back.
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
x11_open "QUILLMOR 2.1 for DUXO"
x11_window_cells "$win"
top=$((ch / 2)); low=$((19 * ch + ch / 2))   # middle of rows 1 and 20

# A help page: its title row on blue, its text on black where the sheet was blue; each page
# shows other words than the pages before it.
page_shown() {
    x11_pixel_is "$1" $((w / 2)) "$top" 0000aa && x11_pixel_is "$1" $((w * 9 / 10)) "$low" 000000 || return 1
    local sum seen
    sum="$(x11_region_sum "$1" 0 0 "$w" "$h")"
    for seen in "${pages[@]}"; do [ "$sum" != "$seen" ] || return 1; done
    pages+=("$sum")
}
pages=()
x11_key "$win" slash question
x11_wait_picture page1 page_shown || x11_fail "the first help page is not shown, or does not cover the sheet"
x11_key "$win" Escape
x11_wait_picture page2 page_shown || x11_fail "Esc does not turn the page"
x11_key "$win" Return
x11_wait_picture page3 page_shown || x11_fail "the last help page is not shown"
x11_program_ended && x11_fail "the program ended while showing help"

# Then the sheet again: the top line black, the cells blue.
sheet_shown() { x11_pixel_is "$1" $((w / 2)) "$top" 000000 && x11_pixel_is "$1" $((w * 9 / 10)) "$low" 0000aa; }
x11_key "$win" space
x11_wait_picture back sheet_shown || x11_fail "the sheet did not come back"

# Service M: the window shows 40 columns, then 80 again.  A point just right of the three
# characters of row numbers at 80 columns falls on the row numbers' frame at 40.
edge=$((w * 4 / 100)); row5=$((6 * ch + ch / 2))
x11_pixel_is "$X11_TMP/back.png" $edge $row5 0000aa || x11_fail "80 columns: no cell next to the row numbers"
x11_key "$win" slash x m 4
x11_wait_picture forty x11_pixel_is $edge $row5 00aaaa || x11_fail "the screen did not switch to 40 columns"
x11_key "$win" slash x m 8
x11_wait_picture eighty x11_pixel_is $edge $row5 0000aa || x11_fail "the screen did not switch back to 80 columns"
x11_program_ended && x11_fail "the program ended after the width switch"
x11_close_window "$win"
x11_wait_exit
echo "QUILLMOR help: ok"
