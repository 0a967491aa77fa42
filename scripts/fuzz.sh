#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs one: scripts/fuzz.sh <name> [seconds]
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
BUILD=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQB_FUZZ=ON -DQB_SANITIZE=ON -DQB_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD" --target "fuzz_$name"
mkdir -p "$BUILD/corpus/$name"
export QT_QPA_PLATFORM=offscreen
"$BUILD/bin/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 "$BUILD/corpus/$name" "fuzz/corpus/$name"
