#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them. Arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev libfftw3-dev
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON >/dev/null
cmake --build "$build" -j "$(build_jobs)" --target tarvik_bench
exec "$build/tarvik_bench" "$@"
