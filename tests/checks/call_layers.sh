#!/usr/bin/env bash
# call_layers.sh OBJECT...: every call between the source folders follows the layers of
# layers.bash.  A symbol that an object file of one folder uses and an object file of another
# defines (a strong definition: not an inline function or template instance) is a call from the
# first folder into the second, which the first folder's row must allow.  An object's folder is
# the folder of its source (the name of the directory it was built in).  Each call that breaks
# the layers is printed with the files at both ends.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/layers.bash"
rows="$(mktemp)"; symbols="$(mktemp)"
trap 'rm -f "$rows" "$symbols"' EXIT
layer_rows > "$rows"

# nm -P -A: "object: name type value size"; strong global definitions and undefined references,
# each with its source as "folder/file.cpp".
nm -P -A "$@" | awk '
    {
        s = $1; sub(/:$/, "", s); sub(/\.o$/, "", s)
        n = split(s, parts, "/"); s = parts[n - 1] "/" parts[n]
    }
    $3 ~ /^[TDBRG]$/ { print "D", $2, s }
    $3 == "U"        { print "U", $2, s }' > "$symbols"

awk -v rows="$rows" "$layer_awk"'
    BEGIN { read_rows(rows); bad = 0 }
    $1 == "D" { if (!($2 in definer)) definer[$2] = $3; next }
    { use[NR] = $2 " " $3 }
    END {
        for (i in use) {
            split(use[i], u, " ")
            from = unit(u[2])
            if (!(from in known)) { print u[2] ": its folder has no row in the layers"; bad = 1; continue }
            if (!(u[1] in definer)) continue
            to = unit(definer[u[1]])
            if (!allowed(from, to)) {
                print u[2] "\t" u[1] "\t" definer[u[1]] "\t" from " may use:" uses(from)
                bad = 1
            }
        }
        exit bad
    }' "$symbols" | sort -u | while IFS=$'\t' read -r file sym def why; do
        if [ -z "$sym" ]; then echo "$file"; continue; fi
        echo "$file calls $(c++filt "$sym") of $def ($why)"
    done
status="${PIPESTATUS[0]}"
[ "$status" -eq 0 ] && echo "every call between the folders of $# objects follows the layers"
exit "$status"
