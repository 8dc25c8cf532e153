#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, headless and real-window tests),
# then the same unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# Shown are the build's warnings and errors, each failed test with its output, a line for each
# skipped test, and the summary line of each run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install_deps.sh"
jobs="$(nproc)"
echo "Building and testing in build/ (the first build takes some minutes) ..."
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
"$here/scripts/build_quiet.sh" --brief "$here/build"
"$here/scripts/ctest_quiet.sh" "$here/build" -j"$jobs"
echo "Building and testing in build-asan/ under AddressSanitizer and UndefinedBehaviorSanitizer ..."
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_WINDOW=OFF >/dev/null
"$here/scripts/build_quiet.sh" --brief "$here/build-asan"
ASAN_OPTIONS=detect_leaks=1 "$here/scripts/ctest_quiet.sh" "$here/build-asan" -j"$jobs" -LE x11
