#!/usr/bin/env bash
# Two builds' budgets side by side, measured in turn: one pass of budgets.sh on the old build, one
# on the new, five times over, so a change in the machine's load falls on both alike. Prints each
# row's min and median for the old build, then for the new.
#   bench/compare-budgets.sh OLD_BUILD NEW_BUILD [rounds]
# OLD_BUILD may be a build of another checkout: each build runs with the assets of its own source
# tree (PV_ASSETS is read from that build's CMake cache).
set -euo pipefail
OLD=$1 NEW=$2 ROUNDS=${3:-5}
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

assets() { echo "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt")/assets"; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); pinned to ${PV_CPUS:-0-3}"
for i in $(seq "$ROUNDS"); do
    for side in old new; do
        build=$OLD
        [ $side = new ] && build=$NEW
        PV_RUNS=1 PV_ASSETS=$(assets "$build") bash "$HERE/budgets.sh" "$build" | tail -n +2 > "$OUT/$side-$i"
    done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Every row of one pass has the same label and numbers in the same places: gather each number's
# values over the rounds and print min / median per number.
for side in old new; do
    echo "== $side: $([ $side = old ] && echo "$OLD" || echo "$NEW")"
    echo "(frame rows: wall ms, main thread, all threads, driver thread; each min / median)"
    cat "$OUT/$side"-* | awk '
        / min / {
            label = $0; sub(/ *(wall |ms:|MB:|cores:).*/, "", label)
            n = 0
            for (f = 2; f <= NF; f++) if ($(f - 1) == "min") { n++; values[label, n] = values[label, n] " " $f }
            if (!(label in seen)) { seen[label] = 1; order[++rows] = label; count[label] = n }
        }
        END {
            for (r = 1; r <= rows; r++) {
                label = order[r]; line = sprintf("%-42s", label)
                for (k = 1; k <= count[label]; k++) {
                    m = split(substr(values[label, k], 2), v, " ")
                    for (a = 2; a <= m; a++) for (b = a; b > 1 && v[b - 1] + 0 > v[b] + 0; b--) { t = v[b]; v[b] = v[b - 1]; v[b - 1] = t }
                    line = line sprintf("  %s / %s", v[1], v[int((m + 1) / 2)])
                }
                print line
            }
        }'
done
