#!/usr/bin/env bash
# Builds the unpacked Debian sources with Emscripten into one static prefix (called by
# web-deps.sh). Each library is built once; a stamp in the prefix marks it done.
#
#   scripts/web-deps-build.sh SRC PREFIX JOBS
set -euo pipefail
src=$1
prefix=$2
jobs=$3
stamps=$prefix/.built
mkdir -p "$stamps" "$prefix/include" "$prefix/lib"
# Emscripten's JavaScript passes need Debian's node modules (acorn) whatever node is first on PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# No threads, no shared libraries, small code.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
        -DCMAKE_C_FLAGS=-Oz -DCMAKE_CXX_FLAGS=-Oz)

cmake_lib() {
  local name=$1 dir=$2
  shift 2
  [ -f "$stamps/$name" ] && return
  echo "web-deps: building $name"
  rm -rf "$dir/build-em"
  emcmake cmake -S "$dir" -B "$dir/build-em" "${common[@]}" "$@" >"$dir/build-em.log" 2>&1 ||
    { tail -30 "$dir/build-em.log" >&2; return 1; }
  cmake --build "$dir/build-em" -j "$jobs" >>"$dir/build-em.log" 2>&1 &&
    cmake --install "$dir/build-em" >>"$dir/build-em.log" 2>&1 ||
    { tail -30 "$dir/build-em.log" >&2; return 1; }
  touch "$stamps/$name"
}

# zlib's CMake wants the Windows resource file Debian's tarball leaves out; its own configure
# makes the static library.
if [ ! -f "$stamps/zlib" ]; then
  echo "web-deps: building zlib"
  (cd "$src/zlib" && CFLAGS=-Oz emconfigure ./configure --static --prefix="$prefix" >build-em.log 2>&1 &&
    emmake make -j "$jobs" libz.a >>build-em.log 2>&1 && emmake make install >>build-em.log 2>&1) ||
    { tail -30 "$src/zlib/build-em.log" >&2; exit 1; }
  touch "$stamps/zlib"
fi
cmake_lib libpng "$src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
# CMake's size probe misreads wasm objects (size_t comes out as 9); wasm32's is 4.
sed -i 's/^#define SIZEOF_SIZE_T  @SIZE_T@$/#define SIZEOF_SIZE_T  4/' "$src/libjpeg-turbo/jconfigint.h.in"
cmake_lib libjpeg "$src/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
cmake_lib sdl2 "$src/libsdl2" -DSDL_THREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
cmake_lib sdl2-image "$src/libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
  -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# Single precision, as Debian's libbullet-dev.
cmake_lib bullet "$src/bullet" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
# FreeType decompresses with our zlib rather than its own copy (whose symbols would clash).
cmake_lib freetype "$src/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_lib harfbuzz "$src/harfbuzz" -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_SUBSET=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF
# Their CMake looks for a 16-bit type through the same size probe; their configure does not. Its
# config.sub predates wasm32, so the host is named as a 32-bit target it knows (emcc compiles).
configure_lib() {
  local name=$1 dir=$2
  shift 2
  [ -f "$stamps/$name" ] && return
  echo "web-deps: building $name"
  (cd "$dir" && CFLAGS=-Oz emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" --disable-shared --enable-static "$@" \
    >build-em.log 2>&1 &&
    # x86 compiler flags that configure picks for that host name, which clang for wasm refuses
    find . -name Makefile -exec sed -i 's/-mno-ieee-fp//g' {} + &&
    emmake make -j "$jobs" >>build-em.log 2>&1 && emmake make install >>build-em.log 2>&1) ||
    { tail -30 "$dir/build-em.log" >&2; return 1; }
  touch "$stamps/$name"
}
configure_lib ogg "$src/libogg"
# libvorbis's configure takes size_t and alloca for missing when it cannot run its probes; the
# library's own sources compile as they are.
if [ ! -f "$stamps/vorbis" ]; then
  echo "web-deps: building vorbis"
  v=$src/libvorbis/lib
  objs=()
  for f in mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0 res0 mapping0 \
           registry codebook sharedbook lookup bitrate vorbisfile; do
    emcc -Oz -c "$v/$f.c" -o "$v/$f.em.o" -I"$src/libvorbis/include" -I"$v" -I"$prefix/include"
    objs+=("$v/$f.em.o")
  done
  emar rcs "$prefix/lib/libvorbis.a" "${objs[@]}"
  mkdir -p "$prefix/include/vorbis"
  cp "$src/libvorbis/include/vorbis/"*.h "$prefix/include/vorbis/"
  touch "$stamps/vorbis"
fi

# One tab holds the store: exclusive locking lets write-ahead logging keep its index in memory
# instead of a shared-memory file, which the browser's file system cannot map.
# SQLite's source tree makes its one-file amalgamation with host tools (tclsh), then one file
# compiles for the web.
if [ ! -f "$stamps/sqlite" ]; then
  echo "web-deps: building sqlite"
  s=$src/sqlite3
  mkdir -p "$s/build-host"
  (cd "$s/build-host" && ../configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null) ||
    { echo "web-deps: sqlite's amalgamation did not build (needs tclsh)" >&2; exit 1; }
  emcc -Oz -c "$s/build-host/sqlite3.c" -o "$s/build-host/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED
  emar rcs "$prefix/lib/libsqlite3.a" "$s/build-host/sqlite3.o"
  cp "$s/build-host/sqlite3.h" "$s/build-host/sqlite3ext.h" "$prefix/include/"
  touch "$stamps/sqlite"
fi

# tinygltf: its one implementation file, with Debian's includes of nlohmann-json and stb (the
# desktop's header-only packages, linked into SYSINC by web-build.sh).
if [ ! -f "$stamps/tinygltf" ]; then
  echo "web-deps: building tinygltf"
  t=$src/tinygltf
  sysinc=$(dirname "$(dirname "$prefix")")/sysinc
  em++ -std=c++17 -Oz -fexceptions -c "$t/tiny_gltf.cc" -o "$t/tiny_gltf.em.o" -I"$t" -isystem "$sysinc"
  emar rcs "$prefix/lib/libtinygltf.a" "$t/tiny_gltf.em.o"
  touch "$stamps/tinygltf"
fi

if [ -d "$src/libunibreak" ] && [ ! -f "$stamps/unibreak" ]; then
  echo "web-deps: building libunibreak"
  u=$src/libunibreak/src
  objs=()
  for f in linebreak linebreakdata linebreakdef unibreakbase unibreakdef wordbreak graphemebreak emojidef; do
    [ -f "$u/$f.c" ] || continue
    emcc -Oz -c "$u/$f.c" -o "$u/$f.em.o"
    objs+=("$u/$f.em.o")
  done
  emar rcs "$prefix/lib/libunibreak.a" "${objs[@]}"
  cp "$u"/*.h "$prefix/include/"
  touch "$stamps/unibreak"
fi
echo "web-deps: libraries in $prefix"
