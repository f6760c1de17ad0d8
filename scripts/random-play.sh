#!/usr/bin/env bash
# Plays the whole game headless with seeded random taps, keys and Back presses, for many seeds, each
# started at once and from the title with storage on (tests/game/RandomPlayTest.cpp checks each run). Seeds are shared out over JOBS processes.
#   scripts/random-play.sh [SEEDS] [BUILD]
#     SEEDS  "1-200" (default), "7" or "1,5,9"
#     BUILD  a configured build folder with the tests (default build-asan, the sanitizer build of `make test`)
#   RANDOM_FRAMES (default 2000) sets the length of the random stretch; each run adds 9000 calm frames, and a
#   run from the title 460 frames of the language walk before its random stretch.
# Prints the runs, their frames and every failing seed (whose files are kept, as the test says).
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-1-200}
build=${2:-build-asan}
jobs=${JOBS:-4}
random=${RANDOM_FRAMES:-2000}
cmake --build "$build" -j "$jobs" --target zuvoz test_game >/dev/null

all=()
IFS=',' read -ra parts <<<"$seeds"
for part in "${parts[@]}"; do
  if [[ $part == *-* ]]; then all+=($(seq "${part%-*}" "${part#*-}")); else all+=("$part"); fi
done

logs=$(mktemp -d)
for ((j = 0; j < jobs; j++)); do
  mine=()
  for ((i = j; i < ${#all[@]}; i += jobs)); do mine+=("${all[i]}"); done
  [ ${#mine[@]} -eq 0 ] && continue
  list=$(IFS=,; echo "${mine[*]}")
  ZUVOZ_RANDOM_PLAY_SEEDS=$list ZUVOZ_RANDOM_PLAY_FRAMES=$random \
    "$build/tests/test_game" --gtest_filter='*Seeds/RandomPlayTest.*' >"$logs/$j.log" 2>&1 &
done
wait || true

# Runs of one suite (Seeds: started at once, TitleSeeds: from the title), passed and failed.
count() { cat "$logs"/*.log | grep -c "^\[ *\(OK\|FAILED\) *\] $1/.* ms)\$" || true; }
failed=$(cat "$logs"/*.log | grep -c '^\[  FAILED  \] [A-Za-z]*Seeds.* ms)$' || true)
quick=$(count Seeds)
title=$(count TitleSeeds)
# A run from the title plays the language walk (kLanguageWalkFrames in the test) before its random stretch.
quick_frames=$((random + 9000))
title_frames=$((random + 460 + 9000))
echo "random play: $((quick + title)) runs ($quick of $quick_frames frames, $title from the title of $title_frames;" \
  "$((quick * quick_frames + title * title_frames)) frames), $failed failed"
if [ "$failed" -gt 0 ]; then
  grep -h -B2 -A20 'Failure' "$logs"/*.log | head -n 200
  exit 1
fi
rm -rf "$logs"
