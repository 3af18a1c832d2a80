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
  # the host bridge over JNI, built and tested on a real JVM
  openjdk-17-jdk-headless
  # opening links on the desktop; the checks of the menu entry and the AppStream data
  xdg-utils desktop-file-utils appstream
)

source "$(dirname "$0")/apt-install.sh"
apt_install_missing install-deps "${packages[@]}"
