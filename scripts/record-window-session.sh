#!/usr/bin/env bash
# record-window-session.sh OUT.jsonl: plays a short session in the real window on a virtual X
# display (xvfb-run) with xdotool as the player, recorded with --record: main menu → 开始游戏 →
# 单人游戏 → the name "Bo" → 开始 → the help page away → one throw → Escape (pause) → Escape
# (resume) → the window closes. Made tests/fixtures/replay/window_session.jsonl; needs xvfb and
# xdotool (apt-get install xvfb xdotool), which the tests themselves do not.
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  # Again, on a virtual display of its own.
  xvfb-run -a -s "-screen 0 1024x1280x24" "$0" --inside "$(realpath -m "$1")"
  echo "recorded $(wc -l < "$1") lines in $1"
  exit
fi
out=$2
program=${PINVALE3D:-$(dirname "$0")/../build/pinvale3d}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$program" --record "$out" --data-dir "$data" --size 540x960 &
pid=$!
wid=$(xdotool search --sync --name "Pinvale 3D" | head -1)
sleep 2
at() { xdotool mousemove --window "$wid" "$1" "$2"; }
click() { at "$1" "$2"; sleep 0.1; xdotool click 1; sleep "${3:-1.5}"; }
click 270 312        # 开始游戏
click 270 245        # 单人游戏
click 300 194 1      # the first name field
xdotool key BackSpace BackSpace BackSpace
xdotool type --delay 120 "Bo"
sleep 0.5
click 270 548 2.5    # 开始
click 270 480 2      # the help page
# The throw: press in the bottom strip, swipe up, let go.
at 270 900
xdotool mousedown 1
for y in 880 840 780 700 600 500 420; do sleep 0.03; at 272 "$y"; done
sleep 0.05
xdotool mouseup 1
sleep 6
xdotool key Escape
sleep 1.5
xdotool key Escape
sleep 1.5
# SDL turns SIGTERM into a quit event, as closing the window does.
kill -TERM "$pid"
wait "$pid"
