#!/usr/bin/env bash
# Fails when a static library defines a weak symbol of its own.  A weak definition in an archive
# member that the linker has already pulled in hides a real definition added in another member
# of the same library: the real one is silently never linked.  Inline functions and template
# instances are weak too, but each lives in its own COMDAT section (".text.<name>"), so only
# weak symbols in the plain sections count.
# Usage: no_weak_symbols.sh library.a...
set -euo pipefail
found=0
for lib in "$@"; do
  hits=$(objdump -t "$lib" | awk '
    $2 == "w" && $4 ~ /^\.(text|text\.unlikely|text\.startup|text\.hot|data|bss|rodata|tdata|tbss|data\.rel|data\.rel\.local|data\.rel\.ro|data\.rel\.ro\.local)$/ { print $NF }')
  if [ -n "$hits" ]; then
    found=1
    echo "$lib: weak definitions:"
    echo "$hits" | c++filt | sed 's/^/  /'
  fi
done
exit "$found"
