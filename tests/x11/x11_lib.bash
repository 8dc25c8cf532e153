# Shared steps of the real-window tests: a private X display (Xvfb), the program under test,
# keys typed with xdotool, screenshots with imagemagick.  Source it from a test script:
#   source "$(dirname "$0")/x11_lib.bash"
#   x11_start_display [XVFB_OPTIONS...]
#   x11_run_program <folder> <program> [args...]     (sets X11_PID)
#   win=$(x11_wait_window "<title>")
#   x11_prepare PROGRAM BUILD_DIR SOURCE_DIR; x11_open "<title>"   (the two above, sets win)
#   x11_type "$win" "text"; x11_key "$win" Return Down
#   x11_window_cells "$win"                           (sets w, h and a cell's cw, ch)
#   x11_screenshot shot.png && x11_not_blank shot.png
#   x11_pixel shot.png X Y  /  x11_region_has_colour shot.png X Y W H rrggbb
#   x11_wait_bytes FILE 'bytes\r\n'   (waits for FILE to hold exactly those bytes)
#   x11_close_window "$win"; x11_wait_exit 10     (or x11_wm_close "$build" "$win")
# Everything started is stopped when the script exits.  Only a missing Xvfb skips a test.
set -euo pipefail

X11_PID=""
XVFB_PID=""
X11_TMP="$(mktemp -d "${TMPDIR:-/tmp}/qm-x11.XXXXXX")"

x11_fail() { echo "FAIL: $*" >&2; exit 1; }

x11_cleanup() {
    if [ -n "$X11_PID" ] && kill -0 "$X11_PID" 2>/dev/null; then kill "$X11_PID" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$X11_TMP"
}
trap x11_cleanup EXIT

x11_require_tools() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "skipped: Xvfb is not installed"
        exit 0
    fi
    for t in xdotool import convert; do
        command -v "$t" >/dev/null 2>&1 || x11_fail "$t is not installed"
    done
}

# Starts Xvfb (with any further options given) on a display number it picks itself and
# exports DISPLAY.
x11_start_display() {
    x11_require_tools
    local fifo="$X11_TMP/displayfd"
    mkfifo "$fifo"
    # -noreset: the server would otherwise reset each time its last client leaves (a program
    # run ending), and a program started during that reset cannot open the display.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$fifo" >"$X11_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local num=""
    read -r -t 20 num <"$fifo" || true
    [ -n "$num" ] || { cat "$X11_TMP/xvfb.log" >&2; x11_fail "Xvfb did not start"; }
    export DISPLAY=":$num"
    local i
    for i in $(seq 1 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    x11_fail "display $DISPLAY does not answer"
}

# x11_prepare PROGRAM BUILD_DIR SOURCE_DIR: sets build, src, prog (the built PROGRAM) and run
# (a fresh run folder filled from the build's data files: the shipped settings, 25 rows of 80
# columns with the sound off, the colour files and an empty TAVOLK folder), then starts the
# display.
x11_prepare() {
    build="$(cd "$2" && pwd)"
    src="$(cd "$3" && pwd)"
    prog="$build/bin/$1"
    [ -x "$prog" ] || x11_fail "$prog is not built"
    x11_start_display
    run="$X11_TMP/run"
    "$src/scripts/prepare_run_folder.sh" "$build/data" "$run"
}

# x11_run_program FOLDER PROGRAM [ARGS...]: starts it in FOLDER, output kept for the report.
x11_run_program() {
    local dir="$1"; shift
    (cd "$dir" && exec "$@") >"$X11_TMP/program.log" 2>&1 &
    X11_PID=$!
}

# x11_open TITLE: starts prog in the run folder (as x11_prepare set them) and sets win to its
# window titled TITLE.
x11_open() {
    x11_run_program "$run" "$prog"
    win="$(x11_wait_window "$1")"
}

x11_program_log() { cat "$X11_TMP/program.log" 2>/dev/null || true; }

# Prints the id of the window whose title is exactly TITLE, waiting up to 20 s for it.
x11_wait_window() {
    local title="$1" win=""
    # A search can stop early on an X error when another window goes away while it looks
    # (the previous run of a program closing), so it is repeated until the deadline.
    local deadline=$((SECONDS + 20))
    while [ -z "$win" ] && [ "$SECONDS" -lt "$deadline" ]; do
        win="$(timeout 5 xdotool search --name "^${title}\$" 2>/dev/null | head -n 1)" || true
        [ -n "$win" ] || sleep 0.2
    done
    if [ -z "$win" ]; then
        x11_program_log >&2
        x11_fail "no window titled \"$title\""
    fi
    # No window manager here: the keyboard goes to the window under the pointer.
    xdotool mousemove --window "$win" 20 20 >/dev/null 2>&1 || true
    xdotool windowfocus "$win" >/dev/null 2>&1 || true
    sleep 0.3
    echo "$win"
}

x11_type() { xdotool type --delay 40 "$2"; sleep 0.2; }
x11_key() { local win="$1"; shift; xdotool key --delay 60 "$@"; sleep 0.2; }

x11_screenshot() { import -window root "$1"; }

# Colours in a picture (a blank one has one).
x11_colours() { convert "$1" -format '%k' info:; }
x11_not_blank() {
    local n
    n="$(x11_colours "$1")"
    if [ "$n" -le 1 ]; then
        if [ -n "$X11_PID" ] && ! kill -0 "$X11_PID" 2>/dev/null; then
            x11_program_log >&2
            x11_fail "screenshot $1 is blank: the program has already ended"
        fi
        x11_fail "screenshot $1 is blank ($n colour)"
    fi
}
# The colour at X,Y as rrggbb.
x11_pixel() {
    convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6 | tr 'A-F' 'a-f'
}

# True when the rectangle W x H at X,Y of the picture holds the colour rrggbb, or one close
# to it (characters are smoothed into their background).
x11_region_has_colour() {
    local found
    found="$(convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 15% -fill '#ff00ff' -opaque "#$6" \
        -fuzz 0 -fill black +opaque '#ff00ff' -format '%[fx:maxima.r]' info:)"
    [ "$found" != "0" ]
}

# x11_wait_bytes FILE FORMAT: waits up to 10 s for FILE to hold exactly the bytes printf makes
# of FORMAT; fails showing what the file holds when it does not.
x11_wait_bytes() {
    local file="$1" want i
    want="$(printf "$2" | od -An -tx1)"
    for i in $(seq 100); do
        [ -f "$file" ] && [ "$(od -An -tx1 "$file")" = "$want" ] && return 0
        sleep 0.1
    done
    [ -f "$file" ] && od -c "$file" | head -40 >&2
    x11_fail "$file differs"
}

x11_close_window() { xdotool windowclose "$1" >/dev/null 2>&1 || true; }
# Closes the window the way a window manager's close button does (WM_DELETE_WINDOW):
# x11_wm_close BUILD_DIR WINDOW
x11_wm_close() {
    [ -x "$1/tools/window_close" ] || x11_fail "$1/tools/window_close is not built"
    "$1/tools/window_close" "$2" || x11_fail "could not ask window $2 to close"
}

# Waits up to SECONDS for the program to end; fails when it does not, or ends with an error.
x11_wait_exit() {
    local secs="$1" i rc
    for i in $(seq 1 $((secs * 10))); do
        if ! kill -0 "$X11_PID" 2>/dev/null; then
            rc=0
            wait "$X11_PID" || rc=$?
            X11_PID=""
            [ "$rc" -eq 0 ] || { x11_program_log >&2; x11_fail "program ended with code $rc"; }
            return 0
        fi
        sleep 0.1
    done
    x11_program_log >&2
    x11_fail "program still running after ${secs}s"
}

# Presses Space until the program ends (a "Press any key to continue" drops the keys typed
# before it shows), then waits for its end as x11_wait_exit SECONDS does.
x11_press_until_exit() {
    local i
    for i in $(seq 40); do
        kill -0 "$X11_PID" 2>/dev/null || break
        xdotool key space >/dev/null 2>&1 || true
        sleep 0.25
    done
    x11_wait_exit "$1"
}

x11_window_size() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
# x11_window_cells WINDOW: sets w and h, the window's size in pixels, and cw and ch, the size of
# one character cell of the 80 x 25 screen it shows.
x11_window_cells() {
    local size
    size="$(x11_window_size "$1")"
    w="${size%x*}"; h="${size#*x}"
    cw=$((w / 80)); ch=$((h / 25))
}
