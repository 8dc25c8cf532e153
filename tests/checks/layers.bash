# The source folders' layers, read by include_layers.sh and call_layers.sh: for each folder, the
# folders its files may include and call besides their own (the README's layout table says the
# same).  "state" stands for every subsystem's *_fields.h, its part of the program state, which
# lies below core/ and includes only platform/.  A folder of the program missing here fails the
# checks until it gets its row.
declare -A may_use=(
    [platform]=""
    [state]="platform"
    [core]="state platform"
    [formula]="core state platform"
    [screen]="formula core state platform"
    [storage]="screen formula core state platform"
    [editing]="screen formula core state platform"
    [layout]="screen formula core state platform"
    [printing]="screen formula core state platform"
    [config]="screen platform"
    [converter]="storage screen formula core state platform"
    [app]="storage editing layout printing screen formula core state platform"
)
# Folders of C++ sources that are not the programs' own and stand outside the layers: the tests,
# the fuzz targets, the benchmarks and the build-time tools.
outside_layers=" tests fuzz bench tools "

# The rows as awk reads them: "folder used-folder..." one per line.
layer_rows() {
    local folder
    for folder in "${!may_use[@]}"; do echo "$folder ${may_use[$folder]}"; done
}

# The awk functions of both checks: unit(path) is a source path's layer unit (a *_fields.h is
# "state"), allowed(from, to) whether unit `from` may include or call into unit `to`, over the
# rows read first with read_rows(file).
layer_awk='
    function read_rows(file,    line, n, parts, i) {
        while ((getline line < file) > 0) {
            n = split(line, parts, " ")
            known[parts[1]] = 1
            for (i = 2; i <= n; ++i) may[parts[1], parts[i]] = 1
        }
    }
    function unit(path,    folder) {
        if (path ~ /_fields\.h$/) return "state"
        folder = path; sub(/\/.*/, "", folder)
        return folder
    }
    function allowed(from, to) { return from == to || (from, to) in may }
    function uses(from,    pair, parts, out) {
        out = ""
        for (pair in may) {
            split(pair, parts, SUBSEP)
            if (parts[1] == from) out = out " " parts[2]
        }
        return out == "" ? " nothing" : out
    }
'
