#!/usr/bin/env bash
# text_writes.sh SOURCE_DIR: a cell's text changes only through the text store's write routine
# (CellTexts::write in core/cell_texts.h, called by SheetState::write_text), which keeps the
# record of value cells and the written cells that the recalculation reads.  The store hands
# out its texts read-only and keeps its members and its move assignment to itself, so the
# compiler refuses a plain write, an alias or swap of a whole store; this check refuses the one
# way left around it in every C++ source of the tree (the programs, tests, fuzz targets,
# benchmarks and tools): a const_cast to a text type or a reinterpret_cast to a writable one.
# Each offending line is printed.
set -euo pipefail
root="${1:?source folder}"
cd "$root"
mapfile -t sources < <(find . -path './build*' -prune -o -path '*/text_write_probe' -prune -o \
                            \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
status=0
while IFS= read -r line; do
    [ -n "$line" ] || continue
    echo "$line: a cast that may write a cell's text around CellTexts::write"
    status=1
done <<< "$(grep -HnE 'const_cast[[:space:]]*<[^>]*(ByteString|string|char)|reinterpret_cast[[:space:]]*<[[:space:]]*(std::)?(ByteString|string|char)[[:space:]]*[*&]' "${sources[@]}" || true)"
[ "$status" -eq 0 ] && echo "every cell text is written through CellTexts::write (${#sources[@]} sources)"
exit "$status"
