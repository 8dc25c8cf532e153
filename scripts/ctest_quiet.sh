#!/usr/bin/env bash
# Runs the tests of a built folder and shows only what is worth reading: every failed test with
# its output, one line for each skipped test with the reason it gave, and ctest's summary line
# last.  The exit status is ctest's.
#   ctest_quiet.sh BUILD_DIR [CTEST_OPTION...]
set -uo pipefail
dir="$1"; shift
cd "$dir" || exit 2
log="Testing/Temporary/LastTest.log"
summary="$(mktemp)"
trap 'rm -f "$summary"' EXIT

# Passed and skipped tests, the start lines and the closing list of tests that did not run are
# dropped; the summary line is kept back to come last.
ctest --output-on-failure "$@" 2>&1 | awk -v summary="$summary" '
    /^Test project /                                   { next }
    /^ *Start +[0-9]+: /                               { next }
    /Test +#[0-9]+: .* +Passed +[0-9.]+ sec$/          { next }
    /Test +#[0-9]+: .*\*+Skipped +[0-9.]+ sec$/        { next }
    /^Total Test time/                                 { next }
    /^Label Time Summary:/                             { next }
    /^[^ ]+ += +[0-9.]+ sec\*proc \([0-9]+ tests?\)$/  { next }
    /^The following tests did not run:/                { skipping = 1; next }
    skipping && /^[ \t]+[0-9]+ - .*\(Skipped\)$/       { next }
    { skipping = 0 }
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ { print > summary; next }
    /^$/                                               { next }
    { print; fflush() }'
rc=${PIPESTATUS[0]}

# A skipped test names its reason on the line after gtest'"'"'s "Skipped" mark.
if [ -f "$log" ]; then
    awk '
        /^[0-9]+\/[0-9]+ Test: /      { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); reason = "" }
        /: Skipped$/                  { if ((getline line) > 0) reason = line }
        /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
            print "skipped: " name (reason != "" ? " (" reason ")" : "")
        }' "$log"
fi
cat "$summary"
exit "$rc"
