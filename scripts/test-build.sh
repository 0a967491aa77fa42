# Sourced by test.sh and scripts/fuzz.sh: the one build that both the tests and the fuzz targets
# come from (build/test). clang with AddressSanitizer and UBSan; the libraries' objects also carry
# libFuzzer's coverage instrumentation (-fsanitize=fuzzer-no-link), so the fuzz targets link the
# same libraries as the tests and only the fuzz executables link libFuzzer itself. Sources compile
# in batches (unity builds): the libraries with line tables, all the sanitizers' reports need, the
# drawing, picture, PDF and canvas code at -O1, the windows, controls and the application, which
# the tests run little of, at -O0 (a third of the compile time, no slower a test run); the tests'
# and fuzz targets' own files at -O0 without debug information (their failures name file and line
# themselves; a sanitizer's report still names their functions). Batches of 24 files, as this
# build is mostly made whole (CI, a fresh clone); executables link with lld.
TEST_BUILD=build/test

configure_test_build() {
  # Cache hits across clones in other folders.
  export CCACHE_BASEDIR="$PWD"
  CC=clang CXX=clang++ cmake -S . -B "$TEST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
    -DQB_UNITY=ON -DQB_UNITY_BATCH=24 -DQB_SANITIZE=ON -DQB_FUZZ=ON -DQB_BUILD_TESTS=ON \
    -DQB_TEST_CODE_FLAGS="-O0;-g0" -DQB_CONTROL_CODE_FLAGS=-O0 \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld >/dev/null
}
