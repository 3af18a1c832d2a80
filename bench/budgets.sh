#!/usr/bin/env bash
# The rendering and start-up budgets, measured the way they are stated: frames of the real scene
# on the software renderer, start-up to the first frame a player sees (the lane, the main menu;
# with the shader caches warm and cold), the idle main menu's CPU, and peak memory of the real
# executable. Everything runs pinned to four cores (PV_CPUS, default 0-3), so a busy shared
# machine cannot lend a regression spare cores. Five runs each; prints min and median (the machine
# is shared, so the minimum is the figure to compare) and the load average at the start.
#   bench/budgets.sh [build dir]
set -euo pipefail
BUILD=${1:-build}
BIN=$BUILD/pinvale3d
export PV_ASSETS=${PV_ASSETS:-$(cd "$(dirname "$0")/.." && pwd)/assets}
RUNS=${PV_RUNS:-5}
PIN=(taskset -c "${PV_CPUS:-0-3}")
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; pinned to ${PV_CPUS:-0-3}"

# min and median of the numbers on stdin
stats() { sort -g | awk '{v[NR]=$1} END {printf "min %.1f  median %.1f", v[1], v[int((NR+1)/2)]}'; }

# Frame benches: one line per repetition, wall, main-thread CPU, every thread's CPU and the GL
# driver's thread's CPU in ms per frame.
"${PIN[@]}" "$BUILD/bench/bench_game_frame" --benchmark_repetitions=$RUNS --benchmark_format=csv \
    --benchmark_report_aggregates_only=false 2>/dev/null | grep -v '_mean\|_median\|_stddev\|_cv' |
    awk -F, 'NR == 1 {for (i = 1; i <= NF; i++) {if ($i == "\"driverThreadMs\"") d = i; if ($i == "\"allThreadsMs\"") a = i}}
             NR > 1 && $1 ~ /BM_/ {gsub(/"/, "", $1); print $1, $3, $4, $a, $d}' > "$OUT/frames"
for name in $(cut -d' ' -f1 "$OUT/frames" | sort -u); do
    col() { awk -v n="$name" -v c="$1" '$1 == n {print $c}' "$OUT/frames" | stats; }
    printf "%-32s wall ms: %s   main thread: %s   all threads: %s   driver thread: %s\n" "$name" \
        "$(col 2)" "$(col 3)" "$(col 4)" "$(col 5)"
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

# Start-up to the first frame of a screen, drawn and read back: the main menu's first frame, and
# the lane's (frame 2 of a game started at once: frame 1 is still the main menu, which covers the
# screen). Warm: our program cache and the driver's shader cache filled by an earlier run; cold:
# both empty, as on the first run.
firstFrame() { # screen frames cache
    local data="$OUT/data-$1"
    if [ "$3" = cold ]; then
        rm -rf "$data" "$OUT/mesa"
    elif [ ! -d "$data" ]; then
        MESA_SHADER_CACHE_DIR="$OUT/mesa" "$BIN" --data-dir "$data" --screenshot "$OUT/first.png" --screen "$1" \
            --frames "$2" > /dev/null 2>&1
    fi
    MESA_SHADER_CACHE_DIR="$OUT/mesa" wall "${PIN[@]}" "$BIN" --data-dir "$data" --screenshot "$OUT/first.png" \
        --screen "$1" --frames "$2"
}
for shown in InGame:2 MainMenu:1; do
    screen=${shown%:*}
    for cache in warm cold; do
        for i in $(seq $RUNS); do firstFrame "$screen" "${shown#*:}" $cache; done > "$OUT/first-$screen-$cache"
    done
    rm -rf "$OUT/data-$screen"
done
for i in $(seq $RUNS); do wall "${PIN[@]}" "$BIN" --headless --frames 1; done > "$OUT/headless"
for i in $(seq $RUNS); do peak "${PIN[@]}" "$BIN" --screenshot "$OUT/ingame.png" --screen InGame --frames 10; done > "$OUT/rss"
for i in $(seq $RUNS); do peak "${PIN[@]}" "$BIN" --headless --frames 10; done > "$OUT/rss_headless"

# The main menu left alone in a window (SDL's offscreen driver, at the window's own pace): CPU
# seconds of every thread per second, over the last IDLE seconds of a run of IDLE + 2 (the first
# two, start-up and the menu's entrance, are those of a run of two seconds).
IDLE=${PV_IDLE_SECONDS:-5}
idleCpu() {
    local t
    for t in 2 $((IDLE + 2)); do
        SDL_VIDEODRIVER=offscreen /usr/bin/time -o "$OUT/cpu-$t" -f "%U %S" timeout -s INT $t "${PIN[@]}" "$BIN" \
            --data-dir "$OUT/data-idle" --screen MainMenu > /dev/null 2>&1 || true
    done
    tail -qn1 "$OUT/cpu-2" "$OUT/cpu-$((IDLE + 2))" | tr '\n' ' ' |
        awk -v s="$IDLE" '{printf "%.2f\n", (($3 + $4) - ($1 + $2)) / s}'
}
for i in $(seq $RUNS); do idleCpu; done > "$OUT/idle"

printf "%-40s ms: %s\n" "start-up to the lane's first frame, warm" "$(stats < "$OUT/first-InGame-warm")"
printf "%-40s ms: %s\n" "start-up to the lane's first frame, cold" "$(stats < "$OUT/first-InGame-cold")"
printf "%-40s ms: %s\n" "start-up to the main menu, warm" "$(stats < "$OUT/first-MainMenu-warm")"
printf "%-40s ms: %s\n" "start-up to the main menu, cold" "$(stats < "$OUT/first-MainMenu-cold")"
printf "%-40s ms: %s\n" "headless start" "$(stats < "$OUT/headless")"
printf "%-40s MB: %s\n" "peak RSS in-game shot" "$(stats < "$OUT/rss")"
printf "%-40s MB: %s\n" "peak RSS headless" "$(stats < "$OUT/rss_headless")"
printf "%-40s cores: %s\n" "idle main menu, CPU per second" "$(stats < "$OUT/idle")"
