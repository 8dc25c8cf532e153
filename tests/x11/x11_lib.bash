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
#   x11_wait_picture NAME CHECK [ARGS...]   (screenshots until CHECK NAME.png ARGS holds)
#   x11_close_window "$win"; x11_wait_exit     (or x11_wm_close "$build" "$win")
# Everything started is stopped when the script exits.  Only a missing Xvfb skips a test.
#
# The machine may be busy: a step never counts on the program having done something within a
# set time.  What the program must do is waited for (a picture, a file, its end) until it is
# there, for up to X11_PATIENCE seconds, which only a failure waits out.
set -euo pipefail

X11_PATIENCE="${X11_PATIENCE:-60}"

X11_PID=""
XVFB_PID=""
X11_TMP="$(mktemp -d "${TMPDIR:-/tmp}/qm-x11.XXXXXX")"

x11_fail() { echo "FAIL: $*" >&2; exit 1; }

# x11_until COMMAND [ARGS...]: runs COMMAND until it succeeds; false when it still fails after
# X11_PATIENCE seconds.
x11_until() {
    local deadline=$((SECONDS + X11_PATIENCE))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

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
    read -r -t "$X11_PATIENCE" num <"$fifo" || true
    [ -n "$num" ] || { cat "$X11_TMP/xvfb.log" >&2; x11_fail "Xvfb did not start"; }
    export DISPLAY=":$num"
    x11_until x11_display_answers || x11_fail "display $DISPLAY does not answer"
}
x11_display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }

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

# Prints the id of the window whose title is exactly TITLE, waiting for it.
x11_wait_window() {
    local title="$1" win=""
    # A search can stop early on an X error when another window goes away while it looks
    # (the previous run of a program closing), so it is repeated until the deadline.
    local deadline=$((SECONDS + X11_PATIENCE))
    while [ -z "$win" ] && [ "$SECONDS" -lt "$deadline" ]; do
        win="$(timeout 5 xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)" || true
        [ -n "$win" ] || sleep 0.2
    done
    if [ -z "$win" ]; then
        x11_program_log >&2
        x11_fail "no window titled \"$title\""
    fi
    # No window manager here: the keyboard goes to the window under the pointer.
    # Keys typed from now on reach it: it is on the screen (found only then), under the pointer
    # and focused, each step waited for.
    # (A move waited for must move: the pointer first leaves for the far corner of the screen.)
    timeout 10 xdotool mousemove --sync 1279 1023 >/dev/null 2>&1 || true
    timeout 10 xdotool mousemove --sync --window "$win" 20 20 >/dev/null 2>&1 || true
    timeout 10 xdotool windowfocus --sync "$win" >/dev/null 2>&1 || true
    echo "$win"
}

# Keys go to the X server, which queues them for the window: the program takes them when it
# gets to them, so nothing here waits for it.
x11_type() { xdotool type --delay 40 "$2"; }
x11_key() { local win="$1"; shift; xdotool key --delay 60 "$@"; }

x11_screenshot() { import -window root "$1"; }

# x11_wait_picture NAME CHECK [ARGS...]: takes screenshots ($X11_TMP/NAME.png) until
# CHECK "$X11_TMP/NAME.png" ARGS... holds; false when it still does not after X11_PATIENCE
# seconds (the last screenshot stays for the report).
x11_wait_picture() {
    local shot="$X11_TMP/$1.png"; shift
    x11_until x11_shot_and_check "$shot" "$@"
}
x11_shot_and_check() {
    local shot="$1" check="$2"; shift 2
    x11_screenshot "$shot" && "$check" "$shot" "$@"
}
# x11_pixel_is SHOT X Y rrggbb
x11_pixel_is() { [ "$(x11_pixel "$1" "$2" "$3")" = "$4" ]; }
# x11_pixel_is_not SHOT X Y rrggbb
x11_pixel_is_not() { [ "$(x11_pixel "$1" "$2" "$3")" != "$4" ]; }
# x11_lacks_colour SHOT X Y W H rrggbb: the rectangle holds nothing near that colour.
x11_lacks_colour() { ! x11_region_has_colour "$@"; }
# x11_has_colours SHOT: more than one colour (a drawn screen).
x11_has_colours() { [ "$(x11_colours "$1")" -gt 1 ]; }
# x11_region_sum SHOT X Y W H: a checksum of the rectangle's pixels.
x11_region_sum() { convert "$1" -crop "$4x$5+$2+$3" +repage rgb:- | md5sum | cut -d' ' -f1; }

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

# x11_wait_bytes FILE FORMAT: waits for FILE to hold exactly the bytes printf makes of FORMAT;
# fails showing what the file holds when it does not.
x11_wait_bytes() {
    local file="$1" want
    want="$(printf "$2" | od -An -tx1)"
    x11_until x11_file_holds "$file" "$want" && return 0
    [ -f "$file" ] && od -c "$file" | head -40 >&2
    x11_fail "$file differs"
}
x11_file_holds() { [ -f "$1" ] && [ "$(od -An -tx1 "$1")" = "$2" ]; }

x11_close_window() { xdotool windowclose "$1" >/dev/null 2>&1 || true; }
# Closes the window the way a window manager's close button does (WM_DELETE_WINDOW):
# x11_wm_close BUILD_DIR WINDOW
x11_wm_close() {
    [ -x "$1/tools/window_close" ] || x11_fail "$1/tools/window_close is not built"
    "$1/tools/window_close" "$2" || x11_fail "could not ask window $2 to close"
}

# Waits for the program to end; fails when it does not, or ends with an error.
x11_wait_exit() {
    local rc
    if ! x11_until x11_program_ended; then
        x11_program_log >&2
        x11_fail "program still running after ${X11_PATIENCE}s"
    fi
    rc=0
    wait "$X11_PID" || rc=$?
    X11_PID=""
    [ "$rc" -eq 0 ] || { x11_program_log >&2; x11_fail "program ended with code $rc"; }
}
x11_program_ended() { ! kill -0 "$X11_PID" 2>/dev/null; }

# Presses Space until the program ends (a "Press any key to continue" drops the keys typed
# before it shows), then collects it as x11_wait_exit does.
x11_press_until_exit() {
    x11_until x11_press_and_check_end || true
    x11_wait_exit
}
x11_press_and_check_end() {
    x11_program_ended && return 0
    xdotool key space >/dev/null 2>&1 || true
    sleep 0.25
    x11_program_ended
}

# The unhandled-error report of a program on the 80 x 25 screen (after x11_window_cells): a
# box with a grey body and a red title bar in the middle of the screen.
x11_box_shown() {
    x11_pixel_is "$1" $((29 * cw + cw / 2)) $((8 * ch + ch / 2)) aaaaaa &&
        x11_region_has_colour "$1" $((27 * cw + cw / 2)) $((7 * ch + ch / 2)) $((w / 8)) 4 aa0000
}
x11_box_gone() { ! x11_box_shown "$1"; }
# The words of the box's message (rows 10 to 13, columns 30 to 50).
x11_box_message() { x11_region_sum "$1" $((29 * cw)) $((9 * ch)) $((21 * cw)) $((4 * ch)); }
# x11_wait_box NAME: waits for a box with another message than the one x11_wait_box saw last
# (X11_LAST_BOX; empty at first).  Keys typed before a report shows are dropped, so each
# answer is typed only once its box is there.
X11_LAST_BOX=""
x11_new_box_shown() { x11_box_shown "$1" && [ "$(x11_box_message "$1")" != "$X11_LAST_BOX" ]; }
x11_wait_box() {
    x11_wait_picture "$1" x11_new_box_shown || return 1
    X11_LAST_BOX="$(x11_box_message "$X11_TMP/$1.png")"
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
