#!/usr/bin/env bash
# screen-picture.sh WxH OUT.png [SECONDS] [-- GAME OPTIONS]: starts the game on a virtual X screen
# of that size (no window manager), waits, and writes the whole screen as a PNG: how the window
# opens on a laptop's or a monitor's screen. Needs xvfb (installed by install-deps.sh).
set -euo pipefail
size=$1 out=$(realpath -m "$2") wait=${3:-6}
shift 3 || shift $#
[ "${1:-}" = "--" ] && shift
program=${PINVALE3D:-$(dirname "$0")/../build/pinvale3d}
fb=$(mktemp -d) data=$(mktemp -d)
trap 'rm -rf "$fb" "$data"' EXIT
display=:$((90 + RANDOM % 800))
Xvfb "$display" -screen 0 "${size}x24" -fbdir "$fb" -nolisten tcp &
xpid=$!
sleep 1
DISPLAY=$display "$program" --data-dir "$data" "$@" &
gpid=$!
sleep "$wait"
python3 "$(dirname "$0")/xwd_to_png.py" "$fb/Xvfb_screen0" "$out"
kill "$gpid" 2>/dev/null || true
wait "$gpid" 2>/dev/null || true
kill "$xpid"
wait "$xpid" 2>/dev/null || true
echo "wrote $out ($size)"
