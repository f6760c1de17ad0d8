#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, Clang 16 with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for SECONDS over its seed corpus (fuzz/corpus/NAME) and the inputs kept as
# regression cases (fuzz/regressions/NAME). New inputs go to build-fuzz/corpus/NAME, a failing one to
# build-fuzz/crashes/. Targets run side by side, at most FUZZ_PARALLEL (default 4) at once.
#   scripts/fuzz.sh [SECONDS] [NAME...]      (default: 60 seconds, every target)
#   scripts/fuzz.sh --build-only             (builds them and stops)
# Exit code 1 when a target fails (its log tail is printed).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build_only=false
[ "$seconds" = --build-only ] && build_only=true
build=build-fuzz
parallel=${FUZZ_PARALLEL:-4}

mkdir -p "$build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# -O1 with assertions on: fast enough, and a broken assertion is a finding too.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_COMPILER=clang++-16 "${launcher[@]}" \
  -DZUVOZ_FUZZ=ON -DZUVOZ_TESTS=OFF -DZUVOZ_BENCH=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
$build_only && exit 0

mkdir -p "$build/crashes"
run() {
  local name=$1 dirs=()
  mkdir -p "$build/corpus/$name"
  for d in "fuzz/corpus/$name" "fuzz/regressions/$name"; do [ -d "$d" ] && dirs+=("$d"); done
  # Art inputs may grow to a few MB, so that faults of size are found (the seeds alone would set a few KB).
  local extra=()
  [ "$name" = art ] && extra=(-max_len=4194304)
  # The targets keep engine state from one input to the next, which LeakSanitizer would check after almost
  # every input; leaks are the test suite's to find (it runs under LeakSanitizer).
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
      -print_final_stats=1 "${extra[@]}" \
      -artifact_prefix="$build/crashes/$name-" "$build/corpus/$name" "${dirs[@]}" >"$build/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$') runs, no failure"
  else
    echo "fuzz $name: FAILED (log $build/$name.log)"
    tail -n 40 "$build/$name.log"
    return 1
  fi
}
export -f run
export build seconds
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run {}'
