#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in the tests' build (scripts/test-build.sh,
# build/test) and runs them:
#   scripts/fuzz.sh <name> [seconds]   runs one, then merges what the run found into the
#                                      checked-in corpus (-merge=1 keeps only inputs that add
#                                      coverage)
#   scripts/fuzz.sh --build            builds them all
#   scripts/fuzz.sh --all [seconds]    runs each over its whole corpus, then for a few seconds (3
#                                      by default), as many at once as there are cores; finds
#                                      stay in build/test, the corpus is not changed
# Inputs are capped at a length suited to the target; every input runs under a time limit (5 s,
# 30 s in --all) and an allocation limit, so a slow or memory-hungry input counts as a find.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
name=${1:?usage: scripts/fuzz.sh <target>|--all [seconds]}
source scripts/test-build.sh
BUILD=$TEST_BUILD
configure_test_build
export QT_QPA_PLATFORM=offscreen
# The system libraries' own leaks (font cache and the like), as in the tests.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The limits of target $1 in the array limits.
set_limits() {
  # Image targets may decode one frame of up to 250 megapixels (1 GB) legitimately.
  local malloc_mb=512 max_len
  case "$1" in
    ImageDecoders|PictureData|BitmapRead|ImageListBoxLoader|ThumbnailMaking) max_len=200000 malloc_mb=2048 ;;
    ExifReader|IPTCReader|JPEGSegments) max_len=70000 ;;
    # Their corpora hold inputs of up to 800 KB (the readers' size caps), replayed whole.
    XmlLineParser|EncodeDetect) max_len=1048576 ;;
    AlbumFile|FlexPropsText) max_len=100000 ;;
    *) max_len=16384 ;;
  esac
  limits=(-timeout="${timeout:-5}" -malloc_limit_mb="$malloc_mb" -rss_limit_mb=2560 -max_len="$max_len")
}

# Runs target $1 over its corpus and then for $2 seconds; on a find, shows the end of its log.
# The limit of an input's time is a wall-clock one: a run beside every other target on a busy
# machine stretches it several times, so it catches only what hangs; a session of one target
# keeps the tight one.
smoke() {
  local target=$1 seconds=$2 timeout=30
  set_limits "$target"
  # New inputs go to the first folder, a scratch one; the corpus is only read.
  local corpora=("$BUILD/smoke/$target")
  rm -rf "${corpora[0]}" && mkdir -p "${corpora[0]}"
  [ -d "fuzz/corpus/$target" ] && corpora+=("fuzz/corpus/$target")
  # libFuzzer counts as rare every feature seen fewer than 255 times, and looks each feature of
  # every input up in that list: over a whole corpus (hundreds of inputs covering tens of
  # thousands of edges) that lookup is up to half of the replay. Features seen fewer than 32
  # times keep the list short; the rarest 100 are kept in any case.
  if "$BUILD/bin/fuzz_$target" "${limits[@]}" -entropic_feature_frequency_threshold=32 \
      -max_total_time="$seconds" \
      -artifact_prefix="$BUILD/artifacts/$target-" "${corpora[@]}" >"$BUILD/smoke/$target.log" 2>&1; then
    echo "fuzz_$target: corpus and ${seconds} s"
  else
    { echo "fuzz_$target: FAILED"; tail -n 40 "$BUILD/smoke/$target.log"; } >"$BUILD/smoke/$target.failed"
    cat "$BUILD/smoke/$target.failed"
  fi
}

if [ "$name" = "--build" ] || [ "$name" = "--all" ]; then
  # The share folder too: targets that make controls read their pictures from it.
  cmake --build "$BUILD" --target fuzz_targets quiltbook_resources
  [ "$name" = "--build" ] && exit 0
  seconds=${2:-3}
  mkdir -p "$BUILD/artifacts" "$BUILD/smoke"
  rm -f "$BUILD"/smoke/*.failed
  for src in fuzz/*.cpp; do
    target=$(basename "$src" .cpp)
    case $target in ReplayMain|FuzzDispatch) continue ;; esac
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    smoke "$target" "$seconds" &
  done
  wait
  if compgen -G "$BUILD/smoke/*.failed" >/dev/null; then exit 1; fi
  exit 0
fi

seconds=${2:-60}
set_limits "$name"
cmake --build "$BUILD" --target "fuzz_$name" quiltbook_resources
mkdir -p "$BUILD/corpus/$name" "fuzz/corpus/$name"
"$BUILD/bin/fuzz_$name" "${limits[@]}" -max_total_time="$seconds" \
  "$BUILD/corpus/$name" "fuzz/corpus/$name"
"$BUILD/bin/fuzz_$name" "${limits[@]}" -merge=1 "fuzz/corpus/$name" "$BUILD/corpus/$name"
