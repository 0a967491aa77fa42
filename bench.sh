#!/usr/bin/env bash
# Builds and runs the benchmarks (Release).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --bench
# Cache hits across clones in other folders.
export CCACHE_BASEDIR="$PWD"
BUILD=build/bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQB_UNITY=ON -DQB_BUILD_TESTS=OFF -DQB_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" --target quiltbook_bench quiltbook_resources
export QT_QPA_PLATFORM=offscreen
"$BUILD/bin/quiltbook_bench" "$@"
