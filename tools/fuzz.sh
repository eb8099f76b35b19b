#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset) and runs each for SECONDS (default 30), as many
# at a time as there are cores, from its seeds and kept findings. Prints executions and coverage
# per target; fails when a target finds something (the input is left in build-fuzz/findings/).
# Without clang's libFuzzer it says so and does nothing.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  targets=(plist_reader sprite_frame_atlas particle_emitter level_points store_value script_command)

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  echo "fuzz: skipped, clang++ with libFuzzer is not installed (see tools/deps.sh)"
  exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

fuzz_dir=tests/fuzz
out=build-fuzz/fuzz-runs
findings=build-fuzz/findings
mkdir -p "$out" "$findings"

run_target() {
  local t=$1 dict=$fuzz_dir/dict/plist.dict
  case $t in
    script_command) dict=$fuzz_dir/dict/script.dict ;;
    store_value) dict= ;;
  esac
  mkdir -p "$out/$t/corpus"
  local dirs=("$out/$t/corpus" "$fuzz_dir/corpus/$t")
  [ -d "$fuzz_dir/regressions/$t" ] && dirs+=("$fuzz_dir/regressions/$t")
  local status=0
  "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    ${dict:+-dict=$dict} -artifact_prefix="$findings/$t-" "${dirs[@]}" \
    >"$out/$t/log" 2>&1 || status=$?
  local runs stats
  runs=$(grep -o 'Done [0-9]* runs' "$out/$t/log" | tail -1 | grep -o '[0-9]*' || echo 0)
  stats=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$out/$t/log" | tail -1 || true)
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$t: FINDING (exit $status) after ${runs:-?} runs; see $out/$t/log and $findings/"
    grep -E '^(finding:|==[0-9]+==ERROR|SUMMARY)' "$out/$t/log" | head -5
    return 1
  fi
  echo "fuzz_$t: $runs runs in ${seconds}s, $stats"
}

# Each target is one process on one core.
parallel=$(nproc)
failed=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: a target found a fault"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no findings"
