#!/usr/bin/env bash
# fuzz-run.sh BUILD TARGET SECONDS [libFuzzer options...]: runs tests/fuzz's fuzz_TARGET from
# BUILD for at most SECONDS on its seeds (tests/fuzz/corpus/TARGET and the fixtures of the same kind).
# New inputs go to BUILD/corpus/TARGET, crashing ones to BUILD/artifacts/. Prints one summary
# line; exits non-zero when an input crashed, leaked, hung or ran out of memory.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1 target=$2 seconds=$3
shift 3
seeds=(tests/fuzz/corpus/"$target")
case "$target" in
  scene) seeds+=(tests/fixtures/bad_scenes/scenes tests/fixtures/assets/scenes) ;;
  gltf) seeds+=(tests/fixtures/meshes) ;;
  picture) seeds+=(tests/fixtures/pictures) ;;
  shader) seeds+=(assets/shaders) ;;
  prefs) seeds+=(tests/fixtures/prefs) ;;
esac
dict=()
[ -f "tests/fuzz/$target.dict" ] && dict=(-dict="tests/fuzz/$target.dict")
mkdir -p "$build/corpus/$target" "$build/artifacts"
log="$build/fuzz-$target.log"
start=$(date +%s)
"$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  "${dict[@]}" -artifact_prefix="$build/artifacts/$target-" "$@" "$build/corpus/$target" "${seeds[@]}" >"$log" 2>&1
code=$?
elapsed=$(($(date +%s) - start))
# -fork runs report the total over their workers on "#N: cov: ..." lines (a worker's own stat::
# lines count only its part); plain runs end with stat:: lines.
runs=$(sed -n 's/^#\([0-9][0-9]*\): cov:.*/\1/p' "$log" | tail -1)
[ -n "$runs" ] || runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
crashes=$(grep -c -E '^==[0-9]+== ?ERROR|^SUMMARY: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)' "$log")
echo "fuzz_$target: ${runs:-0} inputs in ${elapsed} s, exit $code, $crashes crash reports (log: $log)"
if [ "$code" -ne 0 ]; then
  grep -m 5 -E 'ERROR|SUMMARY|Test unit written' "$log"
  exit 1
fi
