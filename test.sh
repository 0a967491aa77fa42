#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UBSan, runs them headless;
# then builds the fuzz targets with clang and libFuzzer and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Cache hits across clones in other folders.
export CCACHE_BASEDIR="$PWD"
BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE=ON -DQB_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD"
# Threads that free themselves, under ThreadSanitizer (a build of their own in build/tsan).
./scripts/tsan.sh
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp"
(cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" --timeout 600)
./scripts/fuzz.sh --all 3
