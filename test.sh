#!/usr/bin/env bash
# Installs what is missing; builds the tests and the fuzz targets in one clang build with
# AddressSanitizer and UBSan (scripts/test-build.sh) and runs the tests headless; builds the thread
# tests with ThreadSanitizer (gcc) and runs them; then runs each fuzz target over its corpus and
# for a few seconds. Ends with the time each step took and, for a build, how many files it
# compiled and how many of those came from the compiler cache.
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

# step <name> <command>...: runs the command and adds its times to the summary, with the
# compilations it made (every compiler call goes through ccache, which logs each one).
step() {
  local name=$1 times statslog rc=0
  shift
  times=$(mktemp)
  statslog=$(mktemp)
  export CCACHE_STATSLOG="$statslog"
  { TIMEFORMAT='%R %U %S'; time "$@" 2>&3; } 3>&2 2>"$times" || rc=$?
  unset CCACHE_STATSLOG
  local real user sys
  read -r real user sys <"$times" || true
  local compiled
  compiled=$(awk '/^# / { n++ } /^(direct|preprocessed)_cache_hit$/ { h++ }
    END { if (n) printf "  %5d compiled, %5d from cache", n, h }' "$statslog")
  rm -f "$times" "$statslog"
  summary+=("$(awk -v n="$name" -v r="${real:-0}" -v u="${user:-0}" -v s="${sys:-0}" \
    'BEGIN { printf "%-34s %6.0f s wall %7.0f s CPU", n, r, u + s }')$compiled")
  return "$rc"
}

step "install packages" ./scripts/install-deps.sh
source scripts/test-build.sh
BUILD=$TEST_BUILD
build_tests() {
  configure_test_build
  cmake --build "$BUILD"
}
step "build tests and fuzz targets" build_tests

# Threads that free themselves, under ThreadSanitizer (a build of their own in build/tsan).
step "thread tests (TSan build and run)" ./scripts/tsan.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp"
run_tests() { (cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" --timeout 900); }
step "run tests" run_tests

step "fuzz: corpora and 3 s each" ./scripts/fuzz.sh --all 3
