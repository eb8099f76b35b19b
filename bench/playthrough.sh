#!/usr/bin/env bash
# The whole game played headless (all 300 stages, bench/PlaythroughScript) and a run through the
# menus (bench/menus.script), for this tree's release build and another tree's, one after the
# other in the same run so that both meet the same machine.
#
#   cmake --preset release && cmake --build --preset release     # in both trees
#   bench/playthrough.sh OTHER_TREE [RUNS]
#
# Prints hyperfine's comparison of the playthroughs and the peak memory (maximum resident set)
# of each build's run through the menus. Needs hyperfine and GNU time (Debian: hyperfine, time).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
other=$(cd "${1:?usage: bench/playthrough.sh OTHER_TREE [RUNS]}" && pwd)
runs=${2:-10}
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool: apt-get install hyperfine time" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script="$work/playthrough.script"
"$here/build-release/bench/PlaythroughScript" "$here/build-release/assets" > "$script"

for tree in "$here" "$other"; do
  # A run that lost its way would time something else: the last stage must have been completed.
  if ! "$tree/build-release/game" --headless --seed 1 --script "$script" 2>/dev/null |
      tail -n 1 | grep -q '"level":"300"'; then
    echo "$tree: the playthrough did not reach the end of the game" >&2
    exit 1
  fi
done

hyperfine -N --warmup 2 --runs "$runs" \
  -n "this tree" "$here/build-release/game --headless --seed 1 --script $script" \
  -n "$other" "$other/build-release/game --headless --seed 1 --script $script"

echo "Peak memory of the run through the menus (KiB, 5 runs each):"
for tree in "$here" "$other"; do
  peaks=()
  for _ in 1 2 3 4 5; do
    peaks+=("$(/usr/bin/time -f %M "$tree/build-release/game" --headless \
      --script "$here/bench/menus.script" 2>&1 >/dev/null | tail -n 1)")
  done
  echo "  $tree: ${peaks[*]}"
done
