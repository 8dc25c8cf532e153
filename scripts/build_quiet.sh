#!/usr/bin/env bash
# Builds in a configured build folder and shows only the steps that do work (compiling,
# linking, generating, and every warning and error): a build with nothing to do prints nothing.
#   build_quiet.sh BUILD_DIR [TARGET...]
set -uo pipefail
dir="$1"; shift
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$dir" -j"$(nproc)" "${targets[@]}" 2>&1 |
  grep --line-buffered -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies|^g?make(\[[0-9]+\])?: (Entering|Leaving) directory'
exit "${PIPESTATUS[0]}"
