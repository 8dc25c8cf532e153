#!/usr/bin/env bash
# Installs what is missing, builds the three programs, and starts one in the run folder.
#   ./run.sh            the worksheet program QUILLMOR
#   ./run.sh KRELOF     the settings editor
#   ./run.sh sheetconv  the worksheet converter
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prog="${1:-QUILLMOR}"
case "$prog" in QUILLMOR|KRELOF|sheetconv) ;; *) echo "usage: $0 [QUILLMOR|KRELOF|sheetconv]" >&2; exit 2;; esac
"$here/scripts/install_deps.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
"$here/scripts/build_quiet.sh" "$here/build" qm_run
run="$here/run"
"$here/scripts/prepare_run_folder.sh" "$here/build/data" "$run"
cd "$run"
exec "$here/build/bin/$prog"
