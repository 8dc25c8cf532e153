#!/usr/bin/env bash
# The real window on its own: the resizable window with its TrueType font, keys, the error
# report drawn over the screen, the end by a key; the fixed built-in-font window with the
# program's own name as its caption, ended by destroying it; a close request while the report waits.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/x11_lib.bash"
build="$(cd "$1" && pwd)"
demo="$build/tools/window_demo"
[ -x "$demo" ] || x11_fail "$demo is not built"
x11_start_display

# open_demo: the resizable window titled "Window test", once it has taken the TrueType font
# (it then grows past the built-in font's 640 x 400); sets win, w and h.
open_demo() {
    x11_run_program "$run" "$demo" "Window test"
    win="$(x11_wait_window "Window test")"
    x11_until grown "$win" || x11_fail "the TrueType font was not selected (window $(x11_window_size "$win"))"
    local size
    size="$(x11_window_size "$win")"
    w="${size%x*}"; h="${size#*x}"
}
grown() { [ "$(x11_window_size "$1")" != "640x400" ]; }

run="$X11_TMP/run"; mkdir -p "$run"
open_demo
x11_wait_picture screen x11_has_colours || x11_not_blank "$X11_TMP/screen.png"
# "e" opens the error report: a grey box in the middle of the window.
x11_key "$win" e
x11_wait_picture report x11_pixel_is $((w / 2)) $((h / 2 + 20)) aaaaaa || x11_fail "no error report drawn"
# "S" goes on and the box goes away; "q" ends through "Press any key to continue", which takes
# the place of the grey "Demo window" at the start of the last row and waits for a key.
x11_key "$win" S
x11_wait_picture after x11_pixel_is_not $((w / 2)) $((h / 2 + 20)) aaaaaa || x11_fail "report still shown"
x11_key "$win" q
x11_wait_picture end x11_pixel_is 1 $((h - h / 25 + 1)) 000000 || x11_fail "no \"Press any key to continue\""
x11_program_ended && x11_fail "ended before the last key"
x11_key "$win" x
x11_wait_exit

x11_run_program "$run" "$demo" --builtin
win="$(x11_wait_window "window_demo")"
[ "$(x11_window_size "$win")" = "640x400" ] || x11_fail "built-in font window is $(x11_window_size "$win")"
x11_key "$win" Up b
x11_wait_picture builtin x11_has_colours || x11_not_blank "$X11_TMP/builtin.png"
x11_close_window "$win"
x11_wait_exit
# Closed with the window manager's close request while the error report waits for its
# answer: the program ends at once.
open_demo
x11_key "$win" e
x11_wait_picture report2 x11_pixel_is $((w / 2)) $((h / 2 + 20)) aaaaaa || x11_fail "no error report drawn"
x11_wm_close "$build" "$win"
x11_wait_exit
# Closed while the program is busy (for five minutes) and waits for nothing: it is not waited
# for, far from it.
open_demo
x11_key "$win" w
x11_wm_close "$build" "$win"
x11_wait_exit
echo "window demo: ok"
