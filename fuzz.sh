#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer: every target in tests/fuzz/ (NAME_fuzz.cpp)
# at once, for SECONDS seconds, on all cores (FUZZ_CORES=N uses N). Needs clang, which it
# installs when missing; the build lives in build/fuzz.
#
#   ./fuzz.sh SECONDS    fuzz; new inputs go to build/fuzz/corpus/NAME, anything found to
#                        build/fuzz/crashes/NAME, the log to build/fuzz/NAME.log
#   ./fuzz.sh --replay   run each target once over its seed corpus tests/fuzz/corpus/NAME
#                        (what ./test.sh does when clang is there)
# The exit status is 0 when no target found a crash, a leak or a hang.
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:?usage: ./fuzz.sh SECONDS | --replay}
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" clang
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DTARVIK_FUZZ=ON \
  -DTARVIK_SDL=OFF >/dev/null  # asserts stay on: a broken assertion is a finding
cmake --build "$build" --target fuzz_targets -j "$(build_jobs)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
source_dir=$(pwd)
names=()
for src in tests/fuzz/*_fuzz.cpp; do
  names+=("$(basename "$src" _fuzz.cpp)")
done

if [ "$mode" = "--replay" ]; then
  status=0
  for name in "${names[@]}"; do
    "$build/${name}_fuzz" -runs=0 "tests/fuzz/corpus/$name" >"$build/$name-replay.log" 2>&1 ||
      { echo "fuzz replay: $name FAILED (see $build/$name-replay.log)"; status=1; }
  done
  [ $status -eq 0 ] && echo "fuzz replay: ${#names[@]} targets passed over their corpus"
  exit $status
fi

seconds=$mode
cores=${FUZZ_CORES:-$(nproc)}
per=$(( cores / ${#names[@]} ))
[ "$per" -lt 1 ] && per=1
pids=()
for name in "${names[@]}"; do
  mkdir -p "$build/corpus/$name" "$build/crashes/$name"
  (cd "$build/crashes/$name" &&
    exec "../../${name}_fuzz" -fork="$per" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
      "../../corpus/$name" "$source_dir/tests/fuzz/corpus/$name") >"$build/$name.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!names[@]}"; do
  wait "${pids[$i]}" || status=1
  echo "== ${names[$i]}: $(grep -E '^#[0-9]+' "$build/${names[$i]}.log" | tail -1)"
done
exit $status
