#!/usr/bin/env bash
# Builds Tarvik with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; also
# builds the release configuration of the program and tools with warnings as errors.
# The exit status is CTest's.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" python3-pil python3-numpy imagemagick
build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DTARVIK_SANITIZE=ON -DTARVIK_WERROR=ON >/dev/null
cmake --build "$build" -j "$(build_jobs)"
# The optimised build ./run.sh makes must be warning-free too (asserts compile away there): the
# program and the tools, with warnings as errors.
release=build/release-check
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_WERROR=ON >/dev/null
cmake --build "$release" -j "$(build_jobs)" --target tarvik mksamples owldemo sysdemo
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
set +e
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
status=$?
exit $status
