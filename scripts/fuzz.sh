#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, replays every committed seed
# (ctest), then fuzzes each target for GAVREL_FUZZ_SECONDS seconds (default
# 20) starting from its seeds. A crash, a sanitizer report or a broken
# contract fails the script; the input that caused it is kept in
# build-fuzz/findings/. New inputs go to build-fuzz/corpus/, never into the
# committed seeds.
# Example: GAVREL_FUZZ_SECONDS=600 bash scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh fuzz

seconds=${GAVREL_FUZZ_SECONDS:-20}
dir=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DGAVREL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" -R '^fuzz\.' --output-on-failure

mkdir -p "$dir/findings"
for seeds in tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  mkdir -p "$dir/corpus/$target"
  echo "== $target: ${seconds} s"
  "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" \
    "$dir/corpus/$target" "$seeds" 2>"$dir/findings/$target.log" ||
    { tail -n 60 "$dir/findings/$target.log"; echo "fuzz: $target failed" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units|^Done' "$dir/findings/$target.log" || true
done
