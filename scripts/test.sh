#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the debug suite,
# then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets (every seed and saved regression, then a few seconds
# of fuzzing each), then checks that the benchmarks still build and run once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
jobs="${HA_JOBS:-$(nproc)}"

for preset in debug asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz targets =="
scripts/fuzz.sh --check

echo "== release benchmarks (one short pass) =="
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target ha_bench
build/release/ha_bench --benchmark_min_time=0.01 >/dev/null
echo "All tests passed."
