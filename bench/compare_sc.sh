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
# "/GOR" sets, set after the Load); sc's in its own order.  sc runs in its batch mode with -q:
# it reads the sheet, then the `recalc` commands from its standard input, and quits without
# writing the sheet out.  (Without -q, sc whose standard input is not a terminal writes the
# whole sheet to its standard output when it ends, which on these sheets brings its
# instructions to one and a half to two times those of the load alone, its CPU time about a
# tenth above.)
#
# The two programs take turns within every round, each of their runs next to the other's run of
# the same work (the order turned round from one round to the next), and each round gives its
# own ratios, so that a slow spell of the machine weighs on both sides of a ratio alike.  RUNS
# rounds (default 5); three lines per sheet kind, each with the medians of the two programs'
# times (milliseconds) and the median of the rounds' ratios (this program's time over sc's):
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
  sc -q "$1.sc" < "$cmds"   # -q: no sheet written out at the end
}

# Milliseconds per sweep: CPU seconds without and with N sweeps, N.
per_sweep() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.4f\n", (b - a) * 1000 / n }'; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A's time over B's; 0 when B's is not above 0 (a sweep lost in the noise).
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", (b > 0 ? a / b : 0) }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.4f\n", a * 1000 }'; }

mapfile -t kinds <<<"$kinds"
for entry in "${kinds[@]}"; do
  read -r kind n <<<"$entry"
  "$timer" write "$kind" "$run"
  for f in ours_sweep ours_rows ours_load sc_sweep sc_load sweep rows load; do : > "$work/$f"; done
  for ((k = 0; k < runs; ++k)); do
    # One round: the runs of the same work next to each other, every other round the other
    # way round (sc's sweeps stand between this program's two orders either way).
    if ((k % 2 == 0)); then
      o0=$(cpu ours_run "$kind" 0); s0=$(cpu sc_run "$kind" 0)
      on=$(cpu ours_run "$kind" "$n"); sn=$(cpu sc_run "$kind" "$n")
      orows=$(cpu ours_run "$kind" "$n" rows)
    else
      orows=$(cpu ours_run "$kind" "$n" rows)
      sn=$(cpu sc_run "$kind" "$n"); on=$(cpu ours_run "$kind" "$n")
      s0=$(cpu sc_run "$kind" 0); o0=$(cpu ours_run "$kind" 0)
    fi
    sweep=$(per_sweep "$o0" "$on" "$n"); rows=$(per_sweep "$o0" "$orows" "$n")
    sc_sweep=$(per_sweep "$s0" "$sn" "$n")
    echo "$sweep" >> "$work/ours_sweep"; echo "$rows" >> "$work/ours_rows"; echo "$sc_sweep" >> "$work/sc_sweep"
    ms "$o0" >> "$work/ours_load"; ms "$s0" >> "$work/sc_load"
    ratio "$sweep" "$sc_sweep" >> "$work/sweep"
    ratio "$rows" "$sc_sweep" >> "$work/rows"
    ratio "$o0" "$s0" >> "$work/load"
  done
  for what in sweep rows load; do
    o=$(median < "$work/ours_$what")
    s=$(median < "$work/sc_${what/rows/sweep}")
    r=$(median < "$work/$what")
    prefix=""; [ "$what" != sweep ] && prefix="$what "
    awk -v k="$prefix$kind" -v o="$o" -v s="$s" -v r="$r" 'BEGIN { printf "%s %.2f %.2f %.2f\n", k, o, s, r }'
  done
done
