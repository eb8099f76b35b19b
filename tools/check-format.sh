#!/usr/bin/env bash
# Checks that every tracked C++ file (.cpp, .h) is as clang-format leaves it (the repo's
# .clang-format, clang-format 14, the version tools/deps.sh installs). Names the files that are
# not, with the command that formats them, and fails.
#   tools/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "format: clang-format-14 is missing (tools/deps.sh lists it)" >&2
  exit 1
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
  echo "format: git lists no C++ files here" >&2
  exit 1
fi

# clang-format names each file that would change, with its first such line, on standard error
# (and then exits non-zero, which is the point here).
unformatted=$(printf '%s\0' "${files[@]}" |
  { xargs -0 -n 16 -P "$(nproc)" "$format" --dry-run --Werror --ferror-limit=1 2>&1 || true; } |
  sed -n 's/^\([^ :][^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "format: these files are not formatted:" >&2
  printf '  %s\n' $unformatted >&2
  echo "format them with: clang-format-14 -i FILE..." >&2
  exit 1
fi
echo "format: ${#files[@]} files formatted"
