#!/usr/bin/env bash
# Builds the web version into build-web/site, a folder any static web server can serve:
#   index.html, game.js, game.wasm   the page and the game (web/, built with emcmake)
#   shared.js, shared.data           the lists of the files below, loaded before the game starts
#   level-files.txt                  which files are level files (the asset generator's list)
#   assets/                          each level's pictures, atlas and data, fetched on demand, and
#                                    every screen's other files, fetched once the game runs
#   sw.js, manifest.webmanifest,     the service worker that keeps the build for offline play,
#   app-icon-*.png, page-*.js        the app's manifest and icons, the page's loading code,
#   host-services.js, privacy.html   the page's share, store, privacy and ad services, the policy
#   NAME.br                          a Brotli copy of each text-like file, for servers that send it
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
# ccache, when installed, wraps the compiler emcc runs, with the native build's settings, so that
# a clean clone compiles only what another clone on this machine has not.
if command -v ccache >/dev/null; then
  export EM_COMPILER_WRAPPER=ccache CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
emcmake cmake -S web -B "$web/game" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DHS_WERROR="${HS_WERROR:-OFF}" -DHS_HOST_LINKS_FROM="$root/build" >"$web/game.configure.log" 2>&1 ||
  { cat "$web/game.configure.log" >&2; exit 1; }
cmake --build "$web/game" -j "$jobs"

# Level files (the asset generator lists them: pictures with their thumbnails, atlases, data)
# wait on the server until a stage or a screen asks for them. The other files come in the
# background once the game runs, in the order the screens first use them, as the headless runner
# shows when it goes through every screen under strace: the splash's first (the page shows the
# same picture while the game loads), then the menus', then the stages' art, music and fonts.
# The package that loads before the game holds only the two lists and the files each screen
# opens, which the game has before it builds that screen.
# The contact sheet is the generator's overview, not a game asset; the icons and the privacy
# policy go beside the page.
level_list=$assets/level-files.txt
not_shipped='^(assets\.stamp|contact_sheet\.png|app-icon-[0-9]+\.png|level-files\.txt|privacy\.html)$'

rm -rf "$stage" "$site"
mkdir -p "$stage/web" "$site/assets"
cp "$level_list" "$stage/web/level-files.txt"
tr ' ' '\n' <"$level_list" | grep -v '^[0-9]*$' >"$stage/level-names" || true
tiers=$stage/tiers
mkdir -p "$tiers"
if command -v strace >/dev/null; then
  python3 tools/web/asset-tiers.py build/game "$assets" "$level_list" "$tiers/first" "$tiers/later" \
    "$stage/web/asset-groups.txt"
else
  echo "web: strace is missing; the later screens' files come in the order of their names," \
    "and the screens are built as their files come" >&2
  : >"$tiers/first"
  ls "$assets" | grep -vxFf "$stage/level-names" >"$tiers/later" || true
  : >"$stage/web/asset-groups.txt"
fi
cat "$tiers/first" "$tiers/later" | grep -Ev "$not_shipped" >"$stage/web/later-assets.txt" || true
for file in "$assets"/*; do
  if [[ $(basename "$file") =~ $not_shipped ]]; then
    continue
  fi
  cp "$file" "$site/assets/"
done
python3 /usr/share/emscripten/tools/file_packager.py "$site/shared.data" --no-node \
  --preload "$stage/web@/web" --js-output="$site/shared.js" \
  >"$web/package.log" 2>&1 || { cat "$web/package.log" >&2; exit 1; }
cp web/index.html web/one-tab.js web/page-life.js web/page-network.js web/page-notices.js \
  web/host-services.js web/privacy.html web/manifest.webmanifest \
  "$assets"/app-icon-*.png "$stage/web/later-assets.txt" "$level_list" "$web/game/game.js" \
  "$web/game/game.wasm" "$site/"
node tools/web/stamp-worker.mjs "$site"
node tools/web/precompress.mjs "$site"

shared=$(stat -c %s "$site/shared.data")
wasm=$(stat -c %s "$site/game.wasm")
echo "web: site ready in $site (game.wasm $((wasm / 1024)) KiB, shared.data $((shared / 1024)) KiB," \
  "$(wc -l <"$stage/level-names") level files on demand)"
