#!/usr/bin/env bash
# Installs every Debian package needed to build, test and run Pinvale 3D.
# Safe to run again: packages already present are skipped, apt-get update runs at most once.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # window, GL, input
  libsdl2-dev libepoxy-dev libegl-dev libgles-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  # maths, physics, meshes, images
  libglm-dev libbullet-dev libtinygltf-dev libsdl2-image-dev
  # text
  libfreetype-dev libharfbuzz-dev libunibreak-dev libfontconfig-dev fonts-noto-cjk fonts-noto-core
  # audio
  libopenal-dev libvorbis-dev
  # store, network, scene files
  libsqlite3-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev openssl ca-certificates
  # tests and benches; clang and its runtime for the libFuzzer targets (make fuzz)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev
  # opening links on the desktop
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
