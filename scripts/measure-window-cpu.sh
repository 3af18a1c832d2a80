#!/usr/bin/env bash
# CPU of the game in a real window on a virtual X screen with a window manager (openbox), on the
# idle main menu, minimised, and restored: share of one core over each span, from /proc.
# Usage: scripts/measure-window-cpu.sh [build/pinvale3d] [seconds per span]
# Needs Xvfb, openbox and xdotool (not installed by install-deps.sh: only this script uses them).
set -euo pipefail
GAME=${1:-build/pinvale3d}
SPAN=${2:-10}
DISPLAY_NO=:$((90 + RANDOM % 9))
DATA=$(mktemp -d)
cleanup() { kill "${GAME_PID:-}" "${WM_PID:-}" "${X_PID:-}" 2>/dev/null || true; rm -rf "$DATA"; }
trap cleanup EXIT
Xvfb "$DISPLAY_NO" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
X_PID=$!
sleep 1
DISPLAY=$DISPLAY_NO openbox >/dev/null 2>&1 &
WM_PID=$!
sleep 1
DISPLAY=$DISPLAY_NO "$GAME" --data-dir "$DATA" >"$DATA/out.log" 2>&1 &
GAME_PID=$!
ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
span() {
    local a b
    a=$(ticks)
    sleep "$SPAN"
    b=$(ticks)
    awk -v d=$((b - a)) -v hz="$(getconf CLK_TCK)" -v s="$SPAN" 'BEGIN { printf "%.1f %% of a core\n", 100 * d / hz / s }'
}
# The splash, the lane's load and the menu's fly-in.
sleep 12
WIN=$(DISPLAY=$DISPLAY_NO xdotool search --sync --pid "$GAME_PID" | head -1)
echo "idle main menu: $(span)"
DISPLAY=$DISPLAY_NO xdotool windowminimize --sync "$WIN"
sleep 2
# The window manager's word that it is iconic (WM_STATE 3), when xprop is there.
if command -v xprop >/dev/null; then DISPLAY=$DISPLAY_NO xprop -id "$WIN" WM_STATE | grep -i "window state" || true; fi
echo "minimised:      $(span)"
DISPLAY=$DISPLAY_NO xdotool windowactivate --sync "$WIN" 2>/dev/null || DISPLAY=$DISPLAY_NO xdotool windowmap "$WIN"
sleep 2
echo "restored menu:  $(span)"
grep -i "window\|phase\|pause" "$DATA/out.log" | head -5 || true
