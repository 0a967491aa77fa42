#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UBSan, runs them headless;
# builds the thread tests with ThreadSanitizer and runs them; then builds the fuzz targets with
# clang and libFuzzer and runs each over its corpus and for a few seconds. Ends with the time
# each step took.
set -euo pipefail
cd "$(dirname "$0")"

# The summary: one line per step, printed at the end, also when a step fails.
summary=()
run_start=$SECONDS
print_summary() {
  local status=$?
  echo
  echo "Time per step (wall; CPU is user + system of all its processes):"
  printf '  %s\n' "${summary[@]}"
  printf '  %-34s %6d s wall\n' "whole run" $((SECONDS - run_start))
  [ "$status" -eq 0 ] || echo "FAILED (exit code $status)"
}
trap print_summary EXIT

# step <name> <command>...: runs the command and adds its times to the summary.
step() {
  local name=$1 times rc=0
  shift
  times=$(mktemp)
  { TIMEFORMAT='%R %U %S'; time "$@" 2>&3; } 3>&2 2>"$times" || rc=$?
  local real user sys
  read -r real user sys <"$times" || true
  rm -f "$times"
  summary+=("$(awk -v n="$name" -v r="${real:-0}" -v u="${user:-0}" -v s="${sys:-0}" \
    'BEGIN { printf "%-34s %6.0f s wall %7.0f s CPU", n, r, u + s }')")
  return "$rc"
}

step "install packages" ./scripts/install-deps.sh
# Cache hits across clones in other folders.
export CCACHE_BASEDIR="$PWD"
# Line tables are all the sanitizers' reports need; full debug information only costs time.
DEBUG_FLAGS=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
BUILD=build/test
build_tests() {
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${DEBUG_FLAGS[@]}" -DQB_PCH=ON \
    -DQB_SANITIZE=ON -DQB_BUILD_TESTS=ON >/dev/null
  cmake --build "$BUILD"
}
step "build tests (ASan, UBSan)" build_tests

# Threads that free themselves, under ThreadSanitizer (a build of their own in build/tsan).
step "thread tests (TSan build and run)" ./scripts/tsan.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp"
run_tests() { (cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" --timeout 900); }
step "run tests" run_tests

step "build fuzz targets (clang)" ./scripts/fuzz.sh --build
step "fuzz: corpora and 3 s each" ./scripts/fuzz.sh --all 3
