#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET ...]
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# in build-fuzz/ and runs each target for SECONDS (all targets when none is named: load dump
# settings colours formula dif).  The corpus grows in build-fuzz/corpus/TARGET, starting from
# fuzz/seeds/TARGET and fuzz/regressions/TARGET (fuzz/TARGET.dict, where there is one, gives
# pieces of input worth trying); an input that makes a fault is written to
# build-fuzz/faults/TARGET/.  Exits 1 when any target found a fault.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
seconds="${1:?usage: fuzz/run.sh SECONDS [TARGET ...]}"
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(load dump settings colours formula dif)
build="$root/build-fuzz"
jobs="${FUZZ_BUILD_JOBS:-4}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DQM_FUZZ=ON -DQM_WINDOW=OFF >/dev/null || exit 2
if ! cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" > "$build/build.log" 2>&1; then
  grep -E -A5 "error" "$build/build.log" | head -40
  echo "fuzz: build failed (log: $build/build.log)"
  exit 2
fi

found=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  faults="$build/faults/$t"
  mkdir -p "$corpus" "$faults"
  echo "fuzz: $t for ${seconds}s"
  # Inputs up to 16 KB; one input may take 20 s and 2 GB before it counts as a fault.
  dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  if ! "$build/bin/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -max_len=16384 -timeout=20 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$faults/" \
       "$corpus" "$here/seeds/$t" "$here/regressions/$t" > "$build/fuzz-$t.log" 2>&1; then
    found=1
    echo "fuzz: $t found a fault (log: $build/fuzz-$t.log, input: $faults/)"
    grep -m3 -E "ERROR|SUMMARY|qm fuzz" "$build/fuzz-$t.log"
  else
    grep -E "stat::number_of_executed_units" "$build/fuzz-$t.log" | sed "s/^/fuzz: $t /"
  fi
done
exit $found
