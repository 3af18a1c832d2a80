#!/usr/bin/env bash
# Installs what the browser build needs besides the everyday packages: Emscripten, the tools that
# unpack and prepare Debian's source packages, and Chromium for `make test-web`.
set -euo pipefail
packages=(emscripten dpkg-dev tcl chromium fonttools unicode-data libstb-dev)
source "$(dirname "$0")/apt-install.sh"
apt_install_missing web-tools "${packages[@]}"
