#!/usr/bin/env bash
# run_anywhere.sh BUILD_DIR: the program finds its assets from any current folder, with no
# $PV_ASSETS: the build tree's program, and a copy installed into a fresh prefix by
# `cmake --install`, each run from an empty folder.
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset PV_ASSETS
mkdir -p "$scratch/elsewhere"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
status=0
for program in "$build/pinvale3d" "$scratch/prefix/bin/pinvale3d"; do
  out=$(cd "$scratch/elsewhere" && "$program" --headless --rolls "10 10 10 10 10 10 10 10 10 10 10 10" 2>&1)
  code=$?
  case "$out" in
    *'"scores":[300],"complete":true'*) echo "ok: $program (exit $code)" ;;
    *) echo "FAILED: $program from $scratch/elsewhere (exit $code):"; printf '%s\n' "$out"; status=1 ;;
  esac
done
# The installed tree holds the program and the assets, nothing from the build folder.
[ -f "$scratch/prefix/share/pinvale3d/assets/scenes/1.json" ] || { echo "assets not installed"; status=1; }
exit $status
