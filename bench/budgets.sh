#!/usr/bin/env bash
# The rendering and start-up budgets, measured the way they are stated: frames of the real scene
# at 540 x 960 on the software renderer, start-up and peak memory of the real executable.
# Five runs each; prints min and median (the machine is shared, so the minimum is the figure to
# compare) and the load average at the start.
#   bench/budgets.sh [build dir]
set -euo pipefail
BUILD=${1:-build}
BIN=$BUILD/pinvale3d
export PV_ASSETS=${PV_ASSETS:-$(cd "$(dirname "$0")/.." && pwd)/assets}
RUNS=5
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# min and median of the numbers on stdin
stats() { sort -g | awk '{v[NR]=$1} END {printf "min %.1f  median %.1f", v[1], v[int((NR+1)/2)]}'; }

# Frame benches: one line per repetition, wall, main-thread CPU and the GL driver's thread's CPU
# in ms (the driver's thread takes the GL calls off the main thread where Mesa offers one).
"$BUILD/bench/bench_game_frame" --benchmark_repetitions=$RUNS --benchmark_format=csv \
    --benchmark_report_aggregates_only=false 2>/dev/null | grep -v '_mean\|_median\|_stddev\|_cv' |
    awk -F, 'NR == 1 {for (i = 1; i <= NF; i++) if ($i == "\"driverThreadMs\"") d = i}
             NR > 1 && $1 ~ /BM_/ {gsub(/"/, "", $1); print $1, $3, $4, $d}' > "$OUT/frames"
for name in $(cut -d' ' -f1 "$OUT/frames" | sort -u); do
    printf "%-20s wall ms: %s   main-thread CPU ms: %s   driver thread ms: %s\n" "$name" \
        "$(awk -v n="$name" '$1 == n {print $2}' "$OUT/frames" | stats)" \
        "$(awk -v n="$name" '$1 == n {print $3}' "$OUT/frames" | stats)" \
        "$(awk -v n="$name" '$1 == n {print $4}' "$OUT/frames" | stats)"
done

# wall ms of a command
wall() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" > /dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
# peak resident MB of a command
peak() { /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1 | awk '{printf "%.0f\n", $1 / 1024}'; }

for i in $(seq $RUNS); do wall "$BIN" --screenshot "$OUT/first.png" --frames 1; done > "$OUT/startup"
for i in $(seq $RUNS); do wall "$BIN" --headless --frames 1; done > "$OUT/headless"
for i in $(seq $RUNS); do peak "$BIN" --screenshot "$OUT/ingame.png" --screen InGame --frames 10; done > "$OUT/rss"
for i in $(seq $RUNS); do peak "$BIN" --headless --frames 10; done > "$OUT/rss_headless"
printf "%-28s ms: %s\n" "start-up to first frame" "$(stats < "$OUT/startup")"
printf "%-28s ms: %s\n" "headless start" "$(stats < "$OUT/headless")"
printf "%-28s MB: %s\n" "peak RSS in-game shot" "$(stats < "$OUT/rss")"
printf "%-28s MB: %s\n" "peak RSS headless" "$(stats < "$OUT/rss_headless")"
