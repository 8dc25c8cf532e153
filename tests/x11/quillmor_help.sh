#!/usr/bin/env bash
# QUILLMOR in a real window: "/" "?" opens the help pages, three keys turn them, and the sheet
# comes back; Service M switches the window to 40 columns and back.
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
x11_open "QUILLMOR 2.1 for DUXO"
sleep 1
x11_window_cells "$win"
top=$((ch / 2)); low=$((19 * ch + ch / 2))   # middle of rows 1 and 20

# The first page: its title row on blue, its text on black where the sheet was blue.
x11_key "$win" slash question
sleep 0.5
x11_screenshot "$X11_TMP/page1.png"
x11_not_blank "$X11_TMP/page1.png"
[ "$(x11_pixel "$X11_TMP/page1.png" $((w / 2)) $top)" = "0000aa" ] || x11_fail "the first help page is not shown"
[ "$(x11_pixel "$X11_TMP/page1.png" $((w * 9 / 10)) $low)" = "000000" ] || x11_fail "the page does not cover the sheet"

# Two more pages, then the sheet again: the top line black, the cells blue.
x11_key "$win" Escape Return
sleep 0.3
kill -0 "$X11_PID" 2>/dev/null || x11_fail "the program ended while showing help"
x11_screenshot "$X11_TMP/page3.png"
[ "$(x11_pixel "$X11_TMP/page3.png" $((w / 2)) $top)" = "0000aa" ] || x11_fail "the last help page is not shown"
x11_key "$win" space
sleep 0.5
x11_screenshot "$X11_TMP/back.png"
[ "$(x11_pixel "$X11_TMP/back.png" $((w / 2)) $top)" = "000000" ] || x11_fail "the top line is not the sheet's"
[ "$(x11_pixel "$X11_TMP/back.png" $((w * 9 / 10)) $low)" = "0000aa" ] || x11_fail "the sheet did not come back"

# Service M: the window shows 40 columns, then 80 again.  A point just right of the three
# characters of row numbers at 80 columns falls on the row numbers' frame at 40.
edge=$((w * 4 / 100)); row5=$((6 * ch + ch / 2))
[ "$(x11_pixel "$X11_TMP/back.png" $edge $row5)" = "0000aa" ] || x11_fail "80 columns: no cell next to the row numbers"
x11_key "$win" slash x m 4
sleep 0.5
x11_screenshot "$X11_TMP/forty.png"
[ "$(x11_pixel "$X11_TMP/forty.png" $edge $row5)" = "00aaaa" ] || x11_fail "the screen did not switch to 40 columns"
x11_key "$win" slash x m 8
sleep 0.5
x11_screenshot "$X11_TMP/eighty.png"
[ "$(x11_pixel "$X11_TMP/eighty.png" $edge $row5)" = "0000aa" ] || x11_fail "the screen did not switch back to 80 columns"
kill -0 "$X11_PID" 2>/dev/null || x11_fail "the program ended after the width switch"
x11_close_window "$win"
x11_wait_exit 10
echo "QUILLMOR help: ok"
