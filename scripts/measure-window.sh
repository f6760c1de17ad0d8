#!/bin/sh
# What the game's window costs: the share of one core and the peak memory of the program while it plays in
# a window on a virtual X display (Xvfb), phase by phase.
#
#   scripts/measure-window.sh [BUILD_DIR] [WIDTHxHEIGHT]      (defaults: build, 800x600)
#
# The game runs with no input: the introduction plays (the presenter speaks in front of the curtain), the
# taxi scene plays, then the first question waits for an answer (a still screen). With MEASURE_FINISH=1 the
# run also answers every question right and measures the still finish screen (about six minutes more).
# Needs xvfb-run; prints one line per phase, then the peak resident memory (VmHWM).
set -eu
build=${1:-build}
size=${2:-800x600}
bin="$build/zuvoz"
[ -x "$bin" ] || { echo "no $bin: build it first (make build)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ticks=$(getconf CLK_TCK)
width=${size%x*}
height=${size#*x}

# Phases: name, first and last frame (20 frames a second).
if [ "${MEASURE_FINISH:-0}" = 1 ]; then
    cp "$here/right-answers.txt" "$work/input.txt"
    frames=8100
    phases="intro 200 1300
taxi-scene 1520 1690
still-question 1760 1960
still-finish 7760 7960"
else
    : >"$work/input.txt"
    frames=2060
    phases="intro 200 1300
taxi-scene 1520 1690
still-question 1760 1960"
fi

# The window opens at the stage size; a different size is set through SDL's window hint once it is open.
cat >"$work/run.sh" <<EOF
#!/bin/sh
"$bin" --storage "$work/storage" --seed 1 --frames $frames --input "$work/input.txt" &
echo \$! >"$work/pid"
if [ "$size" != 800x600 ]; then
    sleep 2
    xdotool search --sync --name Zuvoz windowsize $width $height 2>/dev/null ||
        echo "(xdotool missing: measured at 800x600)" >&2
fi
wait
EOF
chmod +x "$work/run.sh"

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/run.sh" &
runner=$!
while [ ! -s "$work/pid" ]; do sleep 0.1; done
pid=$(cat "$work/pid")
start=$(date +%s.%N)
echo "$phases" | while read -r name first last; do
    # The run keeps 20 frames a second: wait for the phase's first frame by the clock.
    at=$(echo "$start + $first / 20" | bc -l)
    while [ "$(echo "$(date +%s.%N) < $at" | bc -l)" = 1 ]; do sleep 0.2; done
    c0=$(cpu "$pid"); t0=$(date +%s.%N)
    sleep "$(echo "($last - $first) / 20" | bc -l)"
    c1=$(cpu "$pid"); t1=$(date +%s.%N)
    echo "$name (frames $first-$last, $size): $(echo "scale=1; 100 * ($c1 - $c0) / $ticks / ($t1 - $t0)" | bc -l) % of a core"
done
echo "peak memory: $(awk '/VmHWM/ {printf "%.0f MB", $2 / 1024}' "/proc/$pid/status")"
echo "threads: $(awk '/Threads/ {print $2}' "/proc/$pid/status")"
wait "$runner"
