#!/usr/bin/env bash
# Builds the web version into build-web/site, a folder any static web server can serve:
#   index.html, game.js, game.wasm   the page and the game (web/, built with emcmake)
#   shared.js, shared.data           what the splash needs, downloaded before the game starts
#   assets/                          each level's pictures, atlas and data, fetched on demand, and
#                                    the later screens' files, fetched once the game runs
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
cmake --build --preset default --target assets game -j "$jobs"
assets=$root/build/assets

echo "web: building the game"
emcmake cmake -S web -B "$web/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHS_WERROR="${HS_WERROR:-OFF}" >"$web/game.configure.log" 2>&1 ||
  { cat "$web/game.configure.log" >&2; exit 1; }
cmake --build "$web/game" -j "$jobs"

# Level files (named by level, or by chapter and slot: pictures with their thumbnails, atlases,
# data) wait on the server until a stage or a screen asks for them. Of the others, the package
# that loads before the splash holds what the splash opens; the rest (menus, stage art, music,
# fonts) come in the background in the order the screens first use them, as the headless runner
# shows when it goes through every screen under strace.
# The contact sheet is the generator's overview, not a game asset.
level_files='^([0-9]+_[0-9]+(_[a-z]+)?\.jpg|[0-9]+_[0-9]+_default\.(plist|png)|[0-9]+_ObjectPoints\.plist|diffBg[0-9]+\.jpg|diffPoint[0-9]+\.plist)$'
not_shipped='^(assets\.stamp|contact_sheet\.png)$'

rm -rf "$stage" "$site"
mkdir -p "$stage/assets" "$stage/web" "$site/assets"
: >"$stage/web/fetched-assets.txt"
first=$stage/first-assets.txt
if command -v strace >/dev/null; then
  python3 tools/web/asset-tiers.py build/game "$assets" "$level_files" "$first" "$stage/later-all.txt"
  grep -Ev "$not_shipped" "$stage/later-all.txt" >"$stage/web/later-assets.txt" || true
else
  echo "web: strace is missing; every screen's files go into the first download" >&2
  : >"$stage/web/later-assets.txt"
  ls "$assets" | grep -Ev "$level_files" >"$first"
fi
for file in "$assets"/*; do
  name=$(basename "$file")
  if [[ $name =~ $not_shipped ]]; then
    continue
  elif [[ $name =~ $level_files ]]; then
    cp "$file" "$site/assets/"
    echo "$name" >>"$stage/web/fetched-assets.txt"
  elif grep -qxF "$name" "$first"; then
    cp "$file" "$stage/assets/"
  else
    cp "$file" "$site/assets/"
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
