#!/bin/sh
# Regenerates every committed mesh, texture, sprite and sound from the scripts in this folder.
set -e
cd "$(dirname "$0")"
PY=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1
$PY gen_pin.py
$PY gen_ball.py
$PY gen_lane.py
$PY gen_backdrop.py
$PY gen_sprites.py
$PY gen_sounds.py
$PY gen_ui_sprites.py
$PY gen_logo.py
$PY gen_icons.py
