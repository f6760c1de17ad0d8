#!/bin/sh
# The pictures of docs/screenshots, made by the game itself: headless runs with scripted taps and
# --screenshot at fixed frames (20 frames a second).
#
#   scripts/make-screenshots.sh [BUILD_DIR] [OUT_DIR]      (defaults: build, docs/screenshots)
#
# The rooms come from scripts/right-answers.txt; the interstitial room from the same taps with the
# grandmother's question answered wrong (it passes that room); the title screen, its language page and the
# pause menu before play from DirectStart=0 with taps on "Idioma", "English" and the pause button; the pause
# menu during play from a tap on the pause button in the introduction. A change to the story's timing moves
# what these frames show: look at every picture after running it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-$here/../docs/screenshots}
bin="$build/zuvoz"
[ -x "$bin" ] || { echo "no $bin: build it first (make build)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$bin" --headless --art "$here/../art" --storage "$work/storage" "$@" >"$work/out.txt" 2>&1 ||
    { cat "$work/out.txt" >&2; exit 1; }; }

run --input "$here/right-answers.txt" \
    --screenshot 2340:"$out/taxi.png" --screenshot 3010:"$out/street.png" \
    --screenshot 3690:"$out/chicken-shop.png" --screenshot 4740:"$out/grandmother.png" \
    --screenshot 6435:"$out/university.png" --screenshot 7900:"$out/finish.png"

head -n 8 "$here/right-answers.txt" >"$work/grandmother-wrong.txt"
printf '5126 tap 400 324\n5146 tap 400 324\n' >>"$work/grandmother-wrong.txt"
run --input "$work/grandmother-wrong.txt" --screenshot 5600:"$out/interstitial.png"

printf '40 tap 398 482\n100 tap 398 216\n160 tap 770 30\n' >"$work/title.txt"
run --param DirectStart=0 --input "$work/title.txt" --screenshot 30:"$out/title.png" \
    --screenshot 60:"$out/title-language.png" --screenshot 190:"$out/pause-title.png"

printf '400 tap 770 30\n' >"$work/pause.txt"
run --input "$work/pause.txt" --screenshot 430:"$out/pause.png"
