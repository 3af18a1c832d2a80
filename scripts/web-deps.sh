#!/usr/bin/env bash
# Fetches Debian's source packages of the libraries the game uses (the versions installed on the
# desktop) and builds them with Emscripten into build-web/deps/prefix, once. Every file is checked
# against the hashes of its .dsc, whose own hash apt checked against the signed Sources index.
#
#   scripts/web-deps.sh [BUILD_WEB_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
web=${1:-$root/build-web}
deps=$web/deps
apt_dir=$deps/apt
src=$deps/src
prefix=$deps/prefix
jobs=${JOBS:-$(nproc)}

# name of the source package and its version: the desktop's own
packages=(
  "libsdl2 2.26.5+dfsg-1"
  "libsdl2-image 2.6.3+dfsg-1"
  "bullet 3.24+dfsg-2"
  "zlib 1:1.2.13.dfsg-1"
  "libpng1.6 1.6.39-2+deb12u4"
  "libjpeg-turbo 1:2.1.5-2"
  "freetype 2.12.1+dfsg-5+deb12u4"
  "harfbuzz 6.0.0+dfsg-3"
  "libunibreak 1.1-2.1"
  "libogg 1.3.5-3"
  "libvorbis 1.3.7-1"
  "sqlite3 3.40.1-2+deb12u2"
  "tinygltf 2.7.0+dfsg-2"
)

command -v emcmake >/dev/null || { echo "web-deps: emscripten is not installed (make web-deps-tools)" >&2; exit 1; }
command -v dpkg-source >/dev/null || { echo "web-deps: dpkg-source (dpkg-dev) is missing" >&2; exit 1; }

# deb-src entries for the same archives and suites as the system's Debian sources, in a list
# folder of our own so the system's apt state is left as it is.
fetch_index() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  local out=$apt_dir/sources.list.d/debian-src.sources
  : >"$out"
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -q 'deb.debian.org\|debian-security\|/debian' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
    echo >>"$out"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
  else
    : >"$apt_dir/sources.list"
  fi
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Get::Only-Source=true")
  if [ ! -f "$apt_dir/lists/.fetched" ]; then
    apt-get "${apt_opts[@]}" update -q
    touch "$apt_dir/lists/.fetched"
  fi
}

# Checks every file named in the .dsc against its SHA-256 there.
verify_dsc() {
  local dsc=$1 dir
  dir=$(dirname "$dsc")
  awk '/^Checksums-Sha256:/{on=1;next} /^[^ ]/{on=0} on&&NF==3{print $1"  "$3}' "$dsc" >"$dsc.sha256"
  [ -s "$dsc.sha256" ] || { echo "web-deps: $dsc lists no SHA-256 sums" >&2; return 1; }
  (cd "$dir" && sha256sum --quiet -c "$(basename "$dsc").sha256") || { echo "web-deps: $dsc: a file does not match its hash" >&2; return 1; }
}

# The desktop's version first; when the archive no longer serves it, the other Debian revisions
# of the same upstream release, newest first (a security update replaced it).
candidates() {
  local name=$1 version=$2 available
  available=$(apt-cache "${apt_opts[@]}" showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
  grep -xF "$version" <<<"$available" || true
  grep -F "${version%-*}-" <<<"$available" | grep -vxF "$version" | sort -Vr || true
}

# Downloads, checks and unpacks one source package into $src/NAME.
unpack() {
  local name=$1 wanted=$2 dest=$src/$1 version got="" dsc
  [ -f "$dest/.unpacked" ] && return
  mkdir -p "$deps/downloads/$name"
  for version in $(candidates "$name" "$wanted"); do
    dsc=$deps/downloads/$name/${name}_${version#*:}.dsc
    if [ -f "$dsc" ] || (cd "$deps/downloads/$name" && apt-get "${apt_opts[@]}" source --download-only -q "$name=$version" >&2); then
      got=$version
      break
    fi
    rm -f "$dsc"
  done
  [ -n "$got" ] || { echo "web-deps: cannot download the source of $name $wanted" >&2; return 1; }
  [ "$got" = "$wanted" ] || echo "web-deps: $name $wanted is no longer served; built $got" >&2
  verify_dsc "$dsc"
  rm -rf "$dest"
  dpkg-source --no-check -x "$dsc" "$dest" >&2
  echo "$got" >"$dest/.unpacked"
}

fetch_index
mkdir -p "$src" "$prefix"
missing=()
for entry in "${packages[@]}"; do
  read -r name version <<<"$entry"
  unpack "$name" "$version" || missing+=("$name")
done
# Debian's EFL source carries a copy of libunibreak (4.2, same calls as the desktop's 1.1); it
# stands in when the archive does not serve libunibreak's own source.
if [[ " ${missing[*]} " == *" libunibreak "* ]] && [ ! -f "$src/libunibreak/.unpacked" ]; then
  efl=$deps/downloads/efl
  mkdir -p "$efl"
  if (cd "$efl" && ls efl_*.dsc >/dev/null 2>&1 || apt-get "${apt_opts[@]}" source --download-only -q efl >&2); then
    dsc=$(ls "$efl"/efl_*.dsc | head -1)
    verify_dsc "$dsc"
    orig=$(ls "$efl"/efl_*.orig.tar.* | head -1)
    rm -rf "$src/libunibreak" && mkdir -p "$src/libunibreak/src"
    tar -xf "$orig" -C "$src/libunibreak/src" --strip-components=4 --wildcards '*/src/static_libs/libunibreak/*'
    echo "libunibreak from $(basename "$dsc")" >"$src/libunibreak/.unpacked"
    echo "web-deps: libunibreak's own source is not served; using the copy in $(basename "$dsc")" >&2
    missing=("${missing[@]/libunibreak/}")
    missing=(${missing[@]})
  fi
fi
echo "web-deps: sources checked and unpacked in $src"

# The desktop's header-only libraries (GLM, nlohmann-json, tinygltf's header, stb), without the
# rest of /usr/include, whose system headers are not the web's.
sysinc=$web/sysinc
mkdir -p "$sysinc"
for h in glm nlohmann tiny_gltf.h stb/stb_image.h stb/stb_image_write.h; do
  [ -e "/usr/include/$h" ] || { echo "web-deps: /usr/include/$h is missing" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$sysinc/$(basename "$h")"
done
bash "$root/scripts/web-deps-build.sh" "$src" "$prefix" "$jobs"
if [ ${#missing[@]} -ne 0 ]; then
  echo "web-deps: the archive does not serve the source of: ${missing[*]}; the web build needs it" >&2
  exit 1
fi
