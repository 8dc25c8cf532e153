#!/usr/bin/env bash
# include_layers.sh SOURCE_DIR: every include between the source folders follows the layers of
# layers.bash: a file includes only headers of its own folder and of the folders its folder may
# use.  Each file belongs to its folder; a subsystem's *_fields.h is part of the program state.
# Each include that breaks the layers is printed, and so is a folder with sources but no row.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/layers.bash"
root="${1:?source folder}"
rows="$(mktemp)"
trap 'rm -f "$rows"' EXIT
layer_rows > "$rows"

status=0
checked=()
for dir in "$root"/*/; do
    folder="$(basename "$dir")"
    case "$folder" in build*) continue ;; esac
    case "$outside_layers" in *" $folder "*) continue ;; esac
    compgen -G "$dir*.h" >/dev/null || compgen -G "$dir*.cpp" >/dev/null || continue
    if [ -z "${may_use[$folder]+set}" ]; then
        echo "$folder/ has sources but no row in the layers (tests/checks/layers.bash)"
        status=1
    else
        checked+=("$folder")
    fi
done

# "folder/file:#include "folder/name.h"" for every include of a program folder's header.
if ! for folder in "${checked[@]}"; do
         (cd "$root" && grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/' \
              "$folder"/*.h "$folder"/*.cpp 2>/dev/null) || true
     done | awk -v rows="$rows" "$layer_awk"'
        BEGIN { read_rows(rows); bad = 0 }
        {
            path = $0; sub(/:.*/, "", path)
            inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
            to_folder = inc; sub(/\/.*/, "", to_folder)
            if (!(to_folder in known)) next   # not a header of the program
            from = unit(path); to = unit(inc)
            if (!allowed(from, to)) {
                print path " includes " inc " (" from " may use:" uses(from) ")"
                bad = 1
            }
        }
        END { exit bad }'; then
    status=1
fi
[ "$status" -eq 0 ] && echo "every include follows the layers of: ${checked[*]}"
exit "$status"
