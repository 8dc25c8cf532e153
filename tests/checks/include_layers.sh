#!/usr/bin/env bash
# include_layers.sh SOURCE_DIR: the source folders form layers, with no include circle
# between them.
#
# Each file belongs to its folder, with two refinements that keep the layers honest without
# moving files:
#  - a subsystem's *_fields.h is part of the program state ("state"), below every subsystem;
#  - the .cpp files of core/ that drive the whole worksheet program (start-up, main key loop,
#    cell entries, "/" menu, error handler, sheet bookkeeping) are its top ("program"); the
#    rest of core/ (state, errors, core routines' declarations) lies below the subsystems.
# Every include between two different units is an edge; a circle of edges fails the check
# and is printed.
set -euo pipefail
root="${1:?source folder}"
folders=(platform core app screen formula storage editing layout printing config converter)
program_files=" main_loop.cpp menu.cpp startup.cpp entry.cpp blank_edit_repeat.cpp error_handler.cpp sheet_routines.cpp main.cpp "

edges="$(mktemp)"
trap 'rm -f "$edges"' EXIT
files=()
for folder in "${folders[@]}"; do
    for path in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
        [ -f "$path" ] && files+=("$path")
    done
done
# file:line "#include "folder/name"" -> "from to file include", one line per include between units.
[ "${#files[@]}" -gt 0 ] && grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/' "${files[@]}" |
awk -v root="$root/" -v folders=" ${folders[*]} " -v program="$program_files" '
    function unit(path,    folder, file) {
        folder = path; sub(/\/.*/, "", folder)
        file = path; sub(/^[^\/]*\//, "", file)
        if (file ~ /_fields\.h$/) return "state"
        if (folder == "core" && index(program, " " file " ") > 0) return "program"
        if (folder == "app") return file ~ /\.cpp$/ ? "program" : "core"
        return folder
    }
    {
        path = substr($0, length(root) + 1); sub(/:.*/, "", path)
        inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        top = inc; sub(/\/.*/, "", top)
        if (index(folders, " " top " ") == 0) next
        from = unit(path); to = unit(inc)
        if (from != to) print from, to, path, inc
    }' | sort -u > "$edges" || true

if ! out="$(cut -d' ' -f1,2 "$edges" | sort -u | tsort 2>&1 >/dev/null)" || [ -n "$out" ]; then
    echo "include circle between folders:"
    echo "$out" | sed -n 's/^tsort: //p'
    echo "the includes that make the edges of the circle:"
    for u in $(echo "$out" | sed -n 's/^tsort: \([a-z_]*\)$/\1/p'); do
        grep "^$u " "$edges" | while read -r f t file inc; do
            if echo "$out" | grep -qx "tsort: $t"; then echo "  $file includes $inc ($f -> $t)"; fi
        done
    done
    exit 1
fi
echo "no include circle between: $(cut -d' ' -f1,2 "$edges" | tr ' ' '\n' | sort -u | tr '\n' ' ')"
