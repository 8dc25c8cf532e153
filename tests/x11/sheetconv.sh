#!/usr/bin/env bash
# The worksheet converter in a real window under Xvfb: found by its caption (its own name), a
# worksheet name typed, both output files compared byte for byte.
#   sheetconv.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"; src="$2"
source "$(dirname "$0")/x11_lib.bash"
prog="$build/bin/sheetconv"
[ -x "$prog" ] || x11_fail "$prog is not built (configure with -DQM_WINDOW=ON)"
fixtures="$src/tests/converter/fixtures"

run="$X11_TMP/run"
mkdir -p "$run/TAVOLK"
cp "$fixtures/FULL.VCX" "$run/TAVOLK/quarterly1.VCX"
printf 'old\r\n' > "$run/TAVOLK/quarterly1.TTT"   # replaced without a question

x11_start_display
x11_run_program "$run" "$prog"
win="$(x11_wait_window "sheetconv")"
size_before="$(x11_window_size "$win")"

x11_type "$win" "quarterly1"
x11_key "$win" Return

same() { cmp -s "$1" "$2"; }
x11_until same "$run/TAVOLK/quarterly1.TTT" "$fixtures/FULL.TTT" || true
same "$run/TAVOLK/quarterly1.VCC" "$fixtures/FULL.VCC" || { od -c "$run/TAVOLK/quarterly1.VCC" >&2 || true; x11_fail "quarterly1.VCC differs"; }
same "$run/TAVOLK/quarterly1.TTT" "$fixtures/FULL.TTT" || { od -c "$run/TAVOLK/quarterly1.TTT" >&2 || true; x11_fail "quarterly1.TTT differs"; }

x11_screenshot "$X11_TMP/end.png"
x11_not_blank "$X11_TMP/end.png"
[ "$(x11_window_size "$win")" = "$size_before" ] || x11_fail "the window changed its size"

# "Press any key to continue": one key ends the program.
x11_press_until_exit
echo "PASS"
