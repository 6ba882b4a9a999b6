#!/usr/bin/env bash
# Builds Tarvik and starts it: ./run.sh [picture.bmp ...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(build_jobs)" --target tarvik samples
exec "$build/tarvik" "$@"
