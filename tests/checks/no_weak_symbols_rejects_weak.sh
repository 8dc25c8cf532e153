#!/usr/bin/env bash
# The weak-symbol check's own test: a copy of the probe library with one definition made weak
# must be rejected, naming that definition.
# Usage: no_weak_symbols_rejects_weak.sh probe.a
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
objcopy --weaken-symbol=weak_probe_placeholder "$1" "$tmp/probe.a"
if bash "$here/no_weak_symbols.sh" "$tmp/probe.a"; then
  echo "the check passed a library with a weak definition"
  exit 1
fi
