#!/usr/bin/env bash
# Builds the thread tests with ThreadSanitizer and runs them (the GUI thread hands off to
# workers through the runtime layer; every such path has a test in tests/threads). clang, as the
# tests' build: it compiles this build in two thirds of gcc's time, and its thread tests run in
# about half; gcc's warnings come from the Release build of ./run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
BUILD=build/tsan
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DQB_UNITY=ON -DQB_UNITY_BATCH=24 -DQB_TSAN=ON -DQB_BUILD_TESTS=ON \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld >/dev/null
cmake --build "$BUILD" --target test_threads test_threads_controls
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
"$BUILD/bin/test_threads" "$@"
QT_QPA_PLATFORM=offscreen "$BUILD/bin/test_threads_controls" "$@"
