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

run="$X11_TMP/run"; mkdir -p "$run"
x11_run_program "$run" "$demo" "Window test"
win="$(x11_wait_window "Window test")"
sleep 0.5
x11_screenshot "$X11_TMP/screen.png"
x11_not_blank "$X11_TMP/screen.png"
size="$(x11_window_size "$win")"
[ "$size" != "640x400" ] || x11_fail "the TrueType font was not selected (window $size)"
# "e" opens the error report: a grey box in the middle of the window.
x11_key "$win" e
sleep 0.4
x11_screenshot "$X11_TMP/report.png"
w="${size%x*}"; h="${size#*x}"
[ "$(x11_pixel "$X11_TMP/report.png" $((w / 2)) $((h / 2 + 20)))" = "aaaaaa" ] || x11_fail "no error report drawn"
# "S" goes on and the box goes away; "q" ends through "Press any key to continue".
x11_key "$win" S
sleep 0.4
x11_screenshot "$X11_TMP/after.png"
[ "$(x11_pixel "$X11_TMP/after.png" $((w / 2)) $((h / 2 + 20)))" != "aaaaaa" ] || x11_fail "report still shown"
x11_key "$win" q
sleep 0.3
kill -0 "$X11_PID" 2>/dev/null || x11_fail "ended before the last key"
x11_key "$win" x
x11_wait_exit 10

x11_run_program "$run" "$demo" --builtin
win="$(x11_wait_window "window_demo")"
[ "$(x11_window_size "$win")" = "640x400" ] || x11_fail "built-in font window is $(x11_window_size "$win")"
x11_key "$win" Up b
x11_screenshot "$X11_TMP/builtin.png"
x11_not_blank "$X11_TMP/builtin.png"
x11_close_window "$win"
x11_wait_exit 10
# Closed with the window manager's close request while the error report waits for its
# answer: the program ends at once.
x11_run_program "$run" "$demo" "Window test"
win="$(x11_wait_window "Window test")"
x11_key "$win" e
sleep 0.3
x11_wm_close "$build" "$win"
x11_wait_exit 5
# Closed while the program is busy and waits for nothing: it is not waited for long.
x11_run_program "$run" "$demo" "Window test"
win="$(x11_wait_window "Window test")"
x11_key "$win" w
x11_wm_close "$build" "$win"
x11_wait_exit 8
echo "window demo: ok"
