#!/usr/bin/env bash
# Recalculation and load side by side with Debian's sc, on the same generated 96 x 512 sheets
# (column A holds constants, its row numbers; the kinds are listed by `sheet_timer kinds` and
# told in the README's Performance table).  This program's sheet is written as its Save writes
# a worksheet, sc's in the order sc saves its own (row by row); both programs run in a run
# folder prepared from the build's data files as ./run.sh prepares run/ (the shipped settings
# and external-function list).
#
#   bench/compare_sc.sh [BUILD_DIR [KIND...]]      (default: build, every kind)
#
# Each program is timed from outside by the CPU time (user + system) it takes: a load is the
# program starting, reading the sheet and quitting (this program's Load runs two
# recalculations); a sweep is the extra time of N further recalculations, divided by N.  This
# program's sweeps are timed in both orders: by columns (as shipped) and by rows (the order
# "/GOR" sets, set after the Load); sc's in its own order.  Both programs run in turn, RUNS
# times (default 5); the medians are printed, three lines per sheet kind:
#
#   KIND PROJECT_MS SC_MS RATIO                   (one sweep by columns)
#   rows KIND PROJECT_MS SC_MS RATIO              (one sweep by rows, against the same sc sweep)
#   load KIND PROJECT_MS SC_MS RATIO              (loading the sheet)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
runs=${RUNS:-5}
timer=$build/bin/sheet_timer
how="run ./test.sh once first (it installs Google Benchmark and builds every program), or
scripts/install_deps.sh, then cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo and
cmake --build build --target sheet_timer"
[ -x "$timer" ] || { echo "missing $timer: $how" >&2; exit 1; }
[ -d "$build/data" ] || { echo "missing $build/data: $how" >&2; exit 1; }
if ! command -v sc >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends sc >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=$work/run
"$here/../scripts/prepare_run_folder.sh" "$build/data" "$run"
cd "$run"

# KIND and the number of sweeps timed.
if [ $# -gt 0 ]; then
  kinds=$("$timer" kinds | awk -v want=" $* " 'index(want, " " $1 " ")')
else
  kinds=$("$timer" kinds)
fi

# CPU seconds (user + system) of a command, its output dropped.
cpu() {
  local TIMEFORMAT='%3U %3S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v t="$t" 'BEGIN { split(t, p, " "); printf "%.4f\n", p[1] + p[2] }'
}

ours_run() { "$timer" run . "$@"; }   # KIND SWEEPS [rows]
sc_run() {   # KIND SWEEPS
  local i cmds=$work/recalc.$2
  [ -f "$cmds" ] || { for ((i = 0; i < $2; ++i)); do echo recalc; done > "$cmds"; }
  sc "$1.sc" < "$cmds"
}

# Milliseconds per sweep: CPU seconds without and with N sweeps, N.
per_sweep() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.4f\n", (b - a) * 1000 / n }'; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mapfile -t kinds <<<"$kinds"
for entry in "${kinds[@]}"; do
  read -r kind n <<<"$entry"
  "$timer" write "$kind" "$run"
  for what in sweep rows load; do : > "$work/ours_$what"; : > "$work/sc_$what"; done
  for ((k = 0; k < runs; ++k)); do
    o0=$(cpu ours_run "$kind" 0); on=$(cpu ours_run "$kind" "$n"); orows=$(cpu ours_run "$kind" "$n" rows)
    s0=$(cpu sc_run "$kind" 0); sn=$(cpu sc_run "$kind" "$n")
    per_sweep "$o0" "$on" "$n" >> "$work/ours_sweep"
    per_sweep "$o0" "$orows" "$n" >> "$work/ours_rows"
    per_sweep "$s0" "$sn" "$n" | tee -a "$work/sc_rows" >> "$work/sc_sweep"
    awk -v a="$o0" 'BEGIN { printf "%.4f\n", a * 1000 }' >> "$work/ours_load"
    awk -v a="$s0" 'BEGIN { printf "%.4f\n", a * 1000 }' >> "$work/sc_load"
  done
  for what in sweep rows load; do
    o=$(median < "$work/ours_$what"); s=$(median < "$work/sc_$what")
    prefix=""; [ "$what" != sweep ] && prefix="$what "
    awk -v k="$prefix$kind" -v o="$o" -v s="$s" \
      'BEGIN { printf "%s %.2f %.2f %.2f\n", k, o, s, (s > 0 ? o / s : 0) }'
  done
done
