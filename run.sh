#!/usr/bin/env bash
# Installs what is missing, builds Release and starts Quiltbook. Without a display the program
# runs under Xvfb and a screenshot is saved.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Cache hits across clones in other folders.
export CCACHE_BASEDIR="$PWD"
BUILD=build/release
if [ ! -f "$BUILD/build.ninja" ]; then
  echo "First build: about 70 files to compile, about 10 CPU-minutes (5 minutes on 2 cores, 2 on 8)."
  echo "(CMAKE_BUILD_PARALLEL_LEVEL=<n> sets the number of jobs; later builds reuse the compiler cache.)"
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQB_UNITY=ON -DQB_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target quiltbook quiltbook_resources
APP="$BUILD/bin/quiltbook"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$APP"
fi
echo "No display: starting Quiltbook under Xvfb."
# Xvfb picks a free display and writes its number once it is ready to take clients.
DISPLAY_FILE=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$DISPLAY_FILE" >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true; rm -f "$DISPLAY_FILE"' EXIT
for _ in $(seq 100); do
  [ -s "$DISPLAY_FILE" ] && break
  kill -0 $XVFB 2>/dev/null || { echo "Xvfb did not start." >&2; exit 1; }
  sleep 0.1
done
[ -s "$DISPLAY_FILE" ] || { echo "Xvfb did not start." >&2; exit 1; }
SCREEN=":$(head -n 1 "$DISPLAY_FILE")"
DISPLAY=$SCREEN "$APP" &
APP_PID=$!
sleep 4
SHOT="$BUILD/screenshot.png"
DISPLAY=$SCREEN import -window root "$SHOT" && echo "Screenshot saved: $SHOT"
echo "Quiltbook is running on Xvfb display $SCREEN (pid $APP_PID); press Ctrl+C to stop."
wait $APP_PID
