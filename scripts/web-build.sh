#!/usr/bin/env bash
# Builds the web site into BUILD_WEB/site with Emscripten (after scripts/web-deps.sh).
#   scripts/web-build.sh [BUILD_WEB_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
web=${1:-$root/build-web}
jobs=${2:-$(nproc)}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The desktop's header-only libraries (GLM, nlohmann-json, tinygltf), without the rest of
# /usr/include, whose system headers are not the web's.
sysinc=$web/sysinc
mkdir -p "$sysinc"

python3 "$root/scripts/web-font.py" "$web/fonts/interface.otf"

emcmake cmake -S "$root" -B "$web/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPV_WEB_DEPS="$web/deps/prefix" -DPV_WEB_SYSINC="$sysinc" \
  -DPV_WEB_FONT="$web/fonts/interface.otf" >/dev/null
cmake --build "$web/cmake" -j "$jobs"

site=$web/site
rm -rf "$site"
mkdir -p "$site"
cp "$web/cmake/pinvale3d.js" "$web/cmake/pinvale3d.wasm" "$web/cmake/pinvale3d.data" "$site/"
cp "$web/cmake/pinvale3d.html" "$site/index.html"
echo "web: site in $site"
