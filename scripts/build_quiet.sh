#!/usr/bin/env bash
# Builds in a configured build folder and shows only the steps that do work (compiling,
# linking, generating, and every warning and error): a build with nothing to do prints nothing.
# With --brief the steps are left out too: only warnings and errors are shown.
#   build_quiet.sh [--brief] BUILD_DIR [TARGET...]
set -uo pipefail
drop='^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies|^g?make(\[[0-9]+\])?: (Entering|Leaving) directory'
if [ "${1:-}" = "--brief" ]; then
  shift
  drop="$drop"'|^\[ *[0-9]+%\] |^Scanning dependencies of target '
fi
dir="$1"; shift
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$dir" -j"$(nproc)" "${targets[@]}" 2>&1 | grep --line-buffered -v -E "$drop"
exit "${PIPESTATUS[0]}"
