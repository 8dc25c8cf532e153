#!/usr/bin/env bash
# text_writes.sh SOURCE_DIR: a cell's text changes only through the text store's write routine
# (CellTexts::write in core/cell_texts.h, called by SheetState::write_text), which keeps the
# record of value cells and the written cells that the recalculation reads.  The store hands
# out its texts read-only, so the compiler refuses a plain write; this check refuses the ways
# around it in every C++ source of the tree (the programs, tests, fuzz targets, benchmarks and
# tools): the store's private members named outside core/cell_texts.*, a const_cast to a text
# type or a reinterpret_cast to a writable one, and a whole store assigned or swapped in.
# Each offending line is printed.
set -euo pipefail
root="${1:?source folder}"
cd "$root"
mapfile -t sources < <(find . -path './build*' -prune -o -path '*/text_write_probe' -prune -o \
                            \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
status=0
report() {   # WHY, then grep -n output lines
    local why="$1" line
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        echo "$line: $why"
        status=1
    done <<< "$2"
}
others=()
for f in "${sources[@]}"; do
    case "$f" in core/cell_texts.h | core/cell_texts.cpp) ;; *) others+=("$f") ;; esac
done
report "the text store's own members outside core/cell_texts" \
    "$(grep -HnE '(\.|->)(texts_|value_cells_|written_)\b' "${others[@]}" || true)"
report "a cast that may write a cell's text around CellTexts::write" \
    "$(grep -HnE 'const_cast[[:space:]]*<[^>]*(ByteString|string|char)|reinterpret_cast[[:space:]]*<[[:space:]]*(std::)?(ByteString|string|char)[[:space:]]*[*&]' "${sources[@]}" || true)"
report "a whole text store put in place around CellTexts::write" \
    "$(grep -HnE '\bcell_text[[:space:]]*=[^=]|swap[[:space:]]*\([^)]*\bcell_text\b' "${sources[@]}" || true)"
[ "$status" -eq 0 ] && echo "every cell text is written through CellTexts::write (${#sources[@]} sources)"
exit "$status"
