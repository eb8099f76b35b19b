#!/usr/bin/env bash
# Builds the web version into build-web/site, a folder any static web server can serve:
#   index.html, game.js, game.wasm   the page and the game (web/, built with emcmake)
#   shared.js, shared.data           what every screen needs, downloaded before the game starts
#   assets/                          each level's pictures, atlas and data, fetched on demand
# The libraries come from tools/web/build-deps.sh, the assets from the native asset generator
# (the default preset's `assets` target). HS_WERROR=ON makes warnings errors, HS_JOBS sets jobs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
web=$root/build-web
site=$web/site
stage=$web/stage
jobs=${HS_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

if ! command -v emcc >/dev/null; then
  echo "web: emcc is missing; install Debian's emscripten package (tools/deps.sh lists it)" >&2
  exit 1
fi

tools/web/build-deps.sh "$web"

echo "web: generating the assets (native build)"
cmake --preset default >/dev/null
cmake --build --preset default --target assets -j "$jobs"
assets=$root/build/assets

echo "web: building the game"
# ccache, when installed, wraps the compiler emcc runs, with the native build's settings, so that
# a clean clone compiles only what another clone on this machine has not.
if command -v ccache >/dev/null; then
  export EM_COMPILER_WRAPPER=ccache CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
emcmake cmake -S web -B "$web/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHS_WERROR="${HS_WERROR:-OFF}" >"$web/game.configure.log" 2>&1 ||
  { cat "$web/game.configure.log" >&2; exit 1; }
cmake --build "$web/game" -j "$jobs"

# Level files (named by level, or by chapter and slot: pictures with their thumbnails, atlases,
# data) wait on the server until a screen or a stage asks for them; everything else goes into
# the package that loads before the splash.
# The contact sheet is the generator's overview, not a game asset.
level_files='^([0-9]+_[0-9]+(_[a-z]+)?\.jpg|[0-9]+_[0-9]+_default\.(plist|png)|[0-9]+_ObjectPoints\.plist|diffBg[0-9]+\.jpg|diffPoint[0-9]+\.plist)$'
not_shipped='^(assets\.stamp|contact_sheet\.png)$'

rm -rf "$stage" "$site"
mkdir -p "$stage/assets" "$stage/web" "$site/assets"
: >"$stage/web/fetched-assets.txt"
for file in "$assets"/*; do
  name=$(basename "$file")
  if [[ $name =~ $not_shipped ]]; then
    continue
  elif [[ $name =~ $level_files ]]; then
    cp "$file" "$site/assets/"
    echo "$name" >>"$stage/web/fetched-assets.txt"
  else
    cp "$file" "$stage/assets/"
  fi
done
python3 /usr/share/emscripten/tools/file_packager.py "$site/shared.data" --no-node \
  --preload "$stage/assets@/assets" "$stage/web@/web" --js-output="$site/shared.js" \
  >"$web/package.log" 2>&1 || { cat "$web/package.log" >&2; exit 1; }
cp web/index.html "$web/game/game.js" "$web/game/game.wasm" "$site/"

shared=$(stat -c %s "$site/shared.data")
wasm=$(stat -c %s "$site/game.wasm")
echo "web: site ready in $site (game.wasm $((wasm / 1024)) KiB, shared.data $((shared / 1024)) KiB," \
  "$(wc -l <"$stage/web/fetched-assets.txt") level files on demand)"
