#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs one, then merges what the run found
# into the checked-in corpus (-merge=1 keeps only inputs that add coverage):
#   scripts/fuzz.sh <name> [seconds]
# Inputs are capped at a length suited to the target; every input runs under a time limit and
# an allocation limit, so a slow or memory-hungry input counts as a find.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev; break; }
done
name=${1:?usage: scripts/fuzz.sh <target> [seconds]}
seconds=${2:-60}
# Image targets may decode one frame of up to 250 megapixels (1 GB) legitimately.
malloc_mb=512
case "$name" in
  ImageDecoders|PictureData|BitmapRead) max_len=200000 malloc_mb=2048 ;;
  ExifReader|IPTCReader|JPEGSegments) max_len=70000 ;;
  AlbumFile|XmlLineParser|EncodeDetect|FlexPropsText) max_len=100000 ;;
  *) max_len=16384 ;;
esac
BUILD=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQB_FUZZ=ON -DQB_SANITIZE=ON -DQB_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD" --target "fuzz_$name"
mkdir -p "$BUILD/corpus/$name" "fuzz/corpus/$name"
export QT_QPA_PLATFORM=offscreen
# The system libraries' own leaks (font cache and the like), as in the tests.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
limits=(-timeout=5 -malloc_limit_mb="$malloc_mb" -rss_limit_mb=2560 -max_len="$max_len")
"$BUILD/bin/fuzz_$name" "${limits[@]}" -max_total_time="$seconds" \
  "$BUILD/corpus/$name" "fuzz/corpus/$name"
"$BUILD/bin/fuzz_$name" "${limits[@]}" -merge=1 "fuzz/corpus/$name" "$BUILD/corpus/$name"
