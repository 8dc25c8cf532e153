#!/usr/bin/env bash
# The worksheet program in a real window under Xvfb: type a label, a number and a formula,
# save the sheet through the Storage menu, quit, and compare the saved file byte for byte.
#   quillmor_save.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"; src="$2"
prog="$build/bin/QUILLMOR"
title="QUILLMOR 2.1 for DUXO"
[ -x "$prog" ] || { echo "FAIL: $prog is not built (configure with -DQM_WINDOW=ON)"; exit 1; }
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is missing"; exit 0; }

run="$(mktemp -d)"
xpid=""; qpid=""
cleanup() {
  [ -n "$qpid" ] && kill "$qpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

"$src/scripts/prepare_run_folder.sh" "$build/data" "$run"
mkdir -p "$run/TAVOLK"
printf ' 25 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 0 \r\n 0 \r\n' > "$run/TAVOLK.INI"

n=91
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

( cd "$run" && exec "$prog" ) &
qpid=$!
win=""
for _ in $(seq 100); do
  win="$(xdotool search --name "^$title\$" 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "FAIL: no window titled '$title'"; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1

keys() { xdotool type --delay 60 "$1"; sleep 0.2; }
key() { xdotool key --delay 60 "$@"; sleep 0.2; }

keys 'Totale'; key Return; key Down       # A1: a label
keys '12'; key Return; key Right          # A2: a number
keys '+A2*2'; key Return                  # B2: a formula
keys '/SSbudget'; key Return              # Save as BUDGET

saved="$run/TAVOLK/BUDGET.VCC"
expected="$(printf '>B2:(VG0)A2*2\r\n>A2:(VG0)12\r\n>A1:(LL0)Totale\r\n/X>A1:>B2\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n' | od -An -tx1)"
for _ in $(seq 50); do
  [ -f "$saved" ] && [ "$(od -An -tx1 "$saved")" = "$expected" ] && break
  sleep 0.1
done
if [ ! -f "$saved" ] || [ "$(od -An -tx1 "$saved")" != "$expected" ]; then
  echo "FAIL: BUDGET.VCC differs"; [ -f "$saved" ] && od -c "$saved"; exit 1
fi

# The sheet is on the screen: the picture is not blank.
import -window root "$run/sheet.png"
spread="$(convert "$run/sheet.png" -colorspace gray -format '%[fx:standard_deviation]' info:)"
awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || { echo "FAIL: blank window"; exit 1; }

# Quit, then "Press any key to continue" (keys typed before it shows are discarded).
keys '/SQS'
for _ in $(seq 40); do
  kill -0 "$qpid" 2>/dev/null || break
  xdotool key space 2>/dev/null || true
  sleep 0.25
done
if kill -0 "$qpid" 2>/dev/null; then echo "FAIL: QUILLMOR did not end"; exit 1; fi
status=0; wait "$qpid" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: QUILLMOR exit code $status"; exit 1; }
qpid=""
echo "PASS"
