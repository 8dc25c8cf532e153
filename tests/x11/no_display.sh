#!/usr/bin/env bash
# Each program started without a usable display (none set, one that does not answer, one
# without OpenGL) says so in one line under its own name, tells what to do, and ends with a
# non-zero status.
#   no_display.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source "$(dirname "$0")/x11_lib.bash"
run="$X11_TMP/run"
mkdir -p "$run"

# A display number that nothing serves.
free=90
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

# expect_refusal PROGRAM TEXT [ENV...]: the one line names PROGRAM, holds TEXT and the way out.
expect_refusal() {
    local prog="$1" want="$2"; shift 2
    [ -x "$build/bin/$prog" ] || x11_fail "$build/bin/$prog is not built"
    local out rc=0
    out="$(cd "$run" && env "$@" timeout "$X11_PATIENCE" "$build/bin/$prog" 2>&1 </dev/null)" || rc=$?
    [ "$rc" -ne 124 ] || x11_fail "$prog ($*) did not end"
    [ "$rc" -ne 0 ] || x11_fail "$prog ($*) ended with status 0"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || x11_fail "$prog ($*) printed more than one line: $out"
    case "$out" in
        "$prog: "*"$want"*"set DISPLAY to a running X server, or run it under Xvfb"*) ;;
        *) x11_fail "$prog ($*) printed: $out" ;;
    esac
}

for prog in QUILLMOR KRELOF sheetconv; do
    expect_refusal "$prog" "DISPLAY is not set" -u DISPLAY
    expect_refusal "$prog" "cannot open the display \":$free\"" DISPLAY=":$free"
done

x11_start_display -extension GLX
for prog in QUILLMOR KRELOF sheetconv; do
    expect_refusal "$prog" "the display \"$DISPLAY\" has no OpenGL"
done
[ -z "$(ls -A "$run")" ] || x11_fail "a program wrote into its folder: $(ls -A "$run")"
echo "no display: ok"
