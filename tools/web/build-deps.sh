#!/usr/bin/env bash
# Builds the libraries of the web version (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, FreeType,
# zlib, pugixml, SQLite, libjpeg-turbo) with Emscripten from Debian's source packages, into a
# cache outside the work tree (HS_WEB_DEPS_CACHE, by default ~/.cache/hiddenspots/web-deps), so
# that every clone on the machine reuses them; DIR/deps links to the libraries.
# Each library is rebuilt only when its recipe below, its Debian source version or emcc changes;
# a lock lets one clone build at a time. A clean cache needs `deb-src` lines for
# `apt-get source`, which this script adds when run as root.
#
#   tools/web/build-deps.sh [DIR]     (default: build-web; HS_JOBS sets the job count)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
web=$(realpath -m "${1:-$root/build-web}")
cache=$(realpath -m "${HS_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hiddenspots/web-deps}")
prefix=$cache/deps
src=$cache/src
obj=$cache/obj
jobs=${HS_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Recipes: one line per library, "name source-package build-kind options...". Changing a line
# rebuilds that library (and those after it, which link against it).
recipes=(
  "zlib zlib configure --static"
  # SDL's configure makes some 300 checks, and emcc links each into a program in half a second.
  # Compiled only, they give the same SDL_config.h at half the time. The one check that needs
  # the link is given: Emscripten has no libiconv, its libc has iconv built in.
  "sdl2 libsdl2 cmake -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DHAVE_LIBICONV=OFF
     -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
     -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
     -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF"
  "freetype freetype cmake -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON
     -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON"
  "sdl2_ttf libsdl2-ttf cmake -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF"
  # PNG and JPEG only: the game ships nothing else, and every other loader would be downloaded.
  "sdl2_image libsdl2-image cmake -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF
     -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF
     -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF
     -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF
     -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF
     -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF"
  "sdl2_mixer libsdl2-mixer cmake -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF
     -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF
     -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF
     -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF"
  "pugixml pugixml cmake -DPUGIXML_BUILD_TESTS=OFF"
  # One process, one thread, no extensions; the store's WAL index lives in the heap since the
  # browser's file system has no shared memory. The store's few statements need none of JSON,
  # progress callbacks, shared caches, declared types or the deprecated calls.
  "sqlite sqlite3 amalgamation -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
     -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
     -DSQLITE_OMIT_JSON -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_PROGRESS_CALLBACK
     -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_DECLTYPE -DSQLITE_MAX_EXPR_DEPTH=0
     -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_USE_ALLOCA"
  # The engine's JPEG decoder; WebAssembly has no use for its x86 SIMD code. CMake cannot read
  # type sizes from a wasm object, so they are given (wasm32).
  "libjpeg_turbo libjpeg-turbo cmake -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF
     -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4
     -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4"
)

# Every library is built for size: its code is downloaded before the game's first frame.
# (Part of each library's key, as its recipe is.)
optimise=-Os

log() { echo "web deps: $*" >&2; }

if ! command -v emcc >/dev/null; then
  echo "web deps: emcc is missing; install Debian's emscripten package (tools/deps.sh lists it)" >&2
  exit 1
fi

have_deb_src() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'
}

ensure_deb_src() {
  have_deb_src && return 0
  if [ "$(id -u)" -ne 0 ]; then
    cat >&2 <<'EOF'
web deps: apt has no source packages (no deb-src lines). Run this script once as root, which
adds them, or add "deb-src" lines for Debian's main suites yourself (the same URIs and suites
as your "deb" lines, without the security archive), run "sudo apt-get update", then run this
script again.
EOF
    exit 1
  fi
  log "adding deb-src lines for apt-get source"
  # The security archive does not serve every source it lists; the main suites suffice.
  local list=/etc/apt/sources.list.d/hiddenspots-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/ { sub(/Types: deb/, "Types: deb-src"); print }' \
      /etc/apt/sources.list.d/debian.sources >"$list.sources"
  else
    grep -hE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      grep -v security | sed 's/^deb /deb-src /' >"$list.list"
  fi
  apt-get update >/dev/null
  have_deb_src || { echo "web deps: apt still has no source packages" >&2; exit 1; }
}

# The versions of the source packages apt would fetch now ("package_version.dsc" per line).
apt_dscs=
# The version of a source package apt would fetch now; without deb-src lines, the version
# already unpacked here (empty when there is none).
source_version() {
  local package=$1 version dsc
  version=$(sed -n "s/^${package}_\(.*\)\.dsc\$/\1/p" <<<"$apt_dscs" | head -n1)
  if [ -z "$version" ]; then
    dsc=$(find "$src" -maxdepth 1 -name "${package}_*.dsc" 2>/dev/null | sort | tail -n1)
    [ -n "$dsc" ] && version=$(basename "$dsc" .dsc) && version=${version#"${package}_"}
  fi
  echo "$version"
}

# Unpacks the Debian source package (with Debian's patches), replacing another version of it;
# prints its folder.
fetch_source() {
  local package=$1 version=$2 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$package-[0-9]*" 2>/dev/null | sort | tail -n1)
  if [ -z "$dir" ] || [ -z "$version" ] || [ ! -f "$src/${package}_$version.dsc" ]; then
    ensure_deb_src
    mkdir -p "$src"
    rm -rf "${src:?}/$package"-[0-9]* "${src:?}/${package}"_*
    (cd "$src" && apt-get source -q "$package" >"$src/$package.log" 2>&1) ||
      { cat "$src/$package.log" >&2; echo "web deps: apt-get source $package failed" >&2; exit 1; }
    dir=$(find "$src" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n1)
  fi
  echo "$dir"
}

build_cmake() {
  local name=$1 source=$2
  shift 2
  # A fresh build folder: a CMake cache left by another recipe would keep the options and check
  # results that recipe no longer sets.
  rm -rf "${obj:?}/$name"
  emcmake cmake -S "$source" -B "$obj/$name" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$obj/$name.configure.log" 2>&1
  cmake --build "$obj/$name" -j "$jobs" --target install >"$obj/$name.build.log" 2>&1
}

# zlib's own configure: Debian's source lacks the Windows files its CMake script wants.
build_configure() {
  local name=$1 source=$2
  shift 2
  rm -rf "${obj:?}/$name"
  cp -r "$source" "$obj/$name"
  (cd "$obj/$name" && CFLAGS=$optimise emconfigure ./configure --prefix="$prefix" "$@" &&
    emmake make -j "$jobs" libz.a && make install) \
    >"$obj/$name.build.log" 2>&1
}

# SQLite's amalgamation is generated by its build (with tclsh), then compiled on its own.
build_amalgamation() {
  local name=$1 source=$2
  shift 2
  mkdir -p "$obj/$name"
  (cd "$obj/$name" && "$source/configure" --disable-tcl && make -j "$jobs" sqlite3.c &&
    emcc "$optimise" -DNDEBUG "$@" -c sqlite3.c -o sqlite3.o && emar rcs libsqlite3.a sqlite3.o) \
    >"$obj/$name.build.log" 2>&1
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$obj/$name/libsqlite3.a" "$prefix/lib/"
  cp "$obj/$name/sqlite3.h" "$obj/$name/sqlite3ext.h" "$prefix/include/"
}

mkdir -p "$prefix/stamps" "$obj"
# One clone builds at a time; the others wait, then find the libraries built.
exec 9>"$cache/lock"
if ! flock -n 9; then
  log "waiting for another build of the libraries in $cache"
  flock 9
fi
packages=()
for recipe in "${recipes[@]}"; do
  read -r -a words <<<"$recipe"
  packages+=("${words[1]}")
done
apt_dscs=$(apt-get source --print-uris -qq "${packages[@]}" 2>/dev/null |
  sed -n "s/^'[^']*' \([^ ]*\.dsc\) .*/\1/p" || true)
# The whole output is read: a reader that stops at the first line breaks emcc's pipe, and under
# pipefail that fails the build now and then.
emcc_version=$(emcc --version | sed -n 1p)
chain="$emcc_version|$optimise"
start=$(date +%s)
for recipe in "${recipes[@]}"; do
  read -r -d '' -a words <<<"$recipe" || true
  name=${words[0]} package=${words[1]} kind=${words[2]}
  options=("${words[@]:3}")
  version=$(source_version "$package")
  chain="$chain|$version|${words[*]}"
  key=$(printf '%s' "$chain" | sha256sum | cut -c1-16)
  stamp=$prefix/stamps/$name
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    continue
  fi
  source=$(fetch_source "$package" "$version")
  log "building $name from $(basename "$source") ($jobs jobs)"
  t0=$(date +%s)
  if ! "build_$kind" "$name" "$source" "${options[@]}"; then
    echo "web deps: building $name failed; see $obj/$name.*.log" >&2
    tail -n 20 "$obj/$name".*.log >&2 || true
    exit 1
  fi
  echo "$key" >"$stamp"
  log "$name done in $(($(date +%s) - t0)) s"
done
mkdir -p "$web"
ln -sfn "$prefix" "$web/deps"
log "libraries ready in $prefix ($(($(date +%s) - start)) s)"
