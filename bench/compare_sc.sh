#!/usr/bin/env bash
# Recalculation and load side by side with Debian's sc, on the same generated 96 x 512 sheets:
# column A holds constants (its row number), every other cell the same formula.
#
#   bench/compare_sc.sh [BUILD_DIR]      (default: build)
#
# Each program is timed from outside by the CPU time (user + system) it takes: a load is the
# program reading the sheet and quitting (this program's Load runs two recalculations); a sweep
# is the extra time of N further recalculations, divided by N.  Both programs run in turn, RUNS
# times (default 5); the medians are printed, one line per sheet kind:
#
#   KIND PROJECT_MS SC_MS RATIO                   (one sweep)
#   load KIND PROJECT_MS SC_MS RATIO              (loading the sheet)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${RUNS:-5}
timer=$build/bin/sheet_timer
[ -x "$timer" ] || { echo "missing $timer: build the project first" >&2; exit 1; }
if ! command -v sc >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends sc >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# KIND, this program's formula and sc's (rows counted from 1 here, from 0 in sc), and the
# number of sweeps timed.
kinds=(
  "const|1+2*3-4/5|1+2*3-4/5|300"
  "refs|A1+A2|A0+A1|300"
  "sum10|@SUM(A1:A10)|@sum(A0:A9)|200"
  "sum100|@SUM(A1:A100)|@sum(A0:A99)|40"
  "sum512|@SUM(A1:A512)|@sum(A0:A511)|10"
  "nestedif|@IF(A1>0,@IF(B1>0,1,2),3)|@if(A0>0,@if(B0>0,1,2),3)|150"
)

make_sheets() {   # KIND OURS SCS
  awk -v ours="$2" -v scs="$3" -v vcc="$work/$1.VCC" -v sc="$work/$1.sc" 'BEGIN {
    for (c = 0; c < 96; ++c) {
      name = c < 26 ? sprintf("%c", 65 + c) : sprintf("%c%c", 64 + int(c / 26), 65 + c % 26)
      for (r = 0; r < 512; ++r) {
        if (c == 0) {
          printf ">%s%d:(VG0)%d\r\n", name, r + 1, r + 1 > vcc
          printf "let %s%d = %d\n", name, r, r + 1 > sc
        } else {
          printf ">%s%d:(VG0)%s\r\n", name, r + 1, ours > vcc
          printf "let %s%d = %s\n", name, r, scs > sc
        }
      }
    }
    printf "/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n" > vcc
  }'
}

# CPU seconds (user + system) of a command, its output dropped.
cpu() {
  local TIMEFORMAT='%3U %3S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v t="$t" 'BEGIN { split(t, p, " "); printf "%.4f\n", p[1] + p[2] }'
}

ours_run() { "$timer" "$work/$1.VCC" "$2"; }
sc_run() {   # KIND SWEEPS
  local i cmds=$work/recalc.$2
  [ -f "$cmds" ] || { for ((i = 0; i < $2; ++i)); do echo recalc; done > "$cmds"; }
  sc "$work/$1.sc" < "$cmds"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for entry in "${kinds[@]}"; do
  IFS='|' read -r kind ours scs n <<<"$entry"
  make_sheets "$kind" "$ours" "$scs"
  : > "$work/ours_sweep"; : > "$work/sc_sweep"; : > "$work/ours_load"; : > "$work/sc_load"
  for ((k = 0; k < runs; ++k)); do
    o0=$(cpu ours_run "$kind" 0); on=$(cpu ours_run "$kind" "$n")
    s0=$(cpu sc_run "$kind" 0); sn=$(cpu sc_run "$kind" "$n")
    awk -v a="$o0" -v b="$on" -v n="$n" 'BEGIN { printf "%.4f\n", (b - a) * 1000 / n }' >> "$work/ours_sweep"
    awk -v a="$s0" -v b="$sn" -v n="$n" 'BEGIN { printf "%.4f\n", (b - a) * 1000 / n }' >> "$work/sc_sweep"
    awk -v a="$o0" 'BEGIN { printf "%.4f\n", a * 1000 }' >> "$work/ours_load"
    awk -v a="$s0" 'BEGIN { printf "%.4f\n", a * 1000 }' >> "$work/sc_load"
  done
  for what in sweep load; do
    o=$(median < "$work/ours_$what"); s=$(median < "$work/sc_$what")
    prefix=""; [ "$what" = load ] && prefix="load "
    awk -v k="$prefix$kind" -v o="$o" -v s="$s" \
      'BEGIN { printf "%s %.2f %.2f %.2f\n", k, o, s, (s > 0 ? o / s : 0) }'
  done
done
