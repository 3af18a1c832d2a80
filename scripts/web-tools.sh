#!/usr/bin/env bash
# Installs what the browser build needs besides the everyday packages: Emscripten, the tools that
# unpack and prepare Debian's source packages, and Chromium for `make test-web`.
set -euo pipefail
packages=(emscripten dpkg-dev tcl chromium fonttools unicode-data libstb-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "web-tools: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
