#!/usr/bin/env bash
# The settings editor in a real window under Xvfb: change two options, save, and compare the
# settings file byte for byte.
#   krelof.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"; src="$2"
prog="$build/bin/KRELOF"
title="QUILLMOR 2.1 Config for DUXO"
[ -x "$prog" ] || { echo "FAIL: $prog is not built (configure with -DQM_WINDOW=ON)"; exit 1; }

run="$(mktemp -d)"
xpid=""; kpid=""
cleanup() {
  [ -n "$kpid" ] && kill "$kpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

"$src/scripts/prepare_run_folder.sh" "$build/data" "$run"
printf ' 25 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n' > "$run/TAVOLK.INI"

# A display number nobody uses.
n=91
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

( cd "$run" && exec "$prog" ) &
kpid=$!
win=""
for _ in $(seq 100); do
  win="$(xdotool search --name "^$title\$" 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "FAIL: no window titled '$title'"; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1

# The screen image and the panel are drawn: the picture is not a blank screen.
import -window root "$run/start.png"
spread="$(convert "$run/start.png" -colorspace gray -format '%[fx:standard_deviation]' info:)"
awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || { echo "FAIL: blank window"; exit 1; }

answer() { xdotool type --delay 40 "$1"; xdotool key Return; sleep 0.3; }
answer 2; answer 40      # 40 columns
answer 4; answer 'D:'    # the data drive
answer 0                 # save

expected="$(printf ' 25 \r\n 40 \r\n 0 \r\nD:\r\nLPT1:\r\n 1 \r\n 1 \r\n' | od -An -tx1)"
for _ in $(seq 50); do
  [ "$(od -An -tx1 "$run/TAVOLK.INI")" = "$expected" ] && break
  sleep 0.1
done
if [ "$(od -An -tx1 "$run/TAVOLK.INI")" != "$expected" ]; then
  echo "FAIL: TAVOLK.INI differs"; od -c "$run/TAVOLK.INI"; exit 1
fi

# "Press any key to continue": keys typed before it shows are discarded, so keep pressing.
for _ in $(seq 40); do
  kill -0 "$kpid" 2>/dev/null || break
  xdotool key space 2>/dev/null || true
  sleep 0.25
done
if kill -0 "$kpid" 2>/dev/null; then echo "FAIL: KRELOF did not end"; exit 1; fi
status=0; wait "$kpid" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: KRELOF exit code $status"; exit 1; }
kpid=""
echo "PASS"
