#!/usr/bin/env bash
# Makes the game's six sounds (art/*.ogg) from their sources in sounds/: the four scores are written as MIDI
# (scripts/score-to-midi.py) and played with FluidSynth on the General MIDI soundfont of fluid-soundfont-gm;
# the telephone and the audio probe are synthesised by sox. Every file is then cut to its length (the loops
# from the middle of three passes, so that each loop's start holds the tails of its own end and its end leads
# into its own start), set to its level and encoded with oggenc at a fixed stream serial. Run again on the
# same Debian release it writes the same bytes. A maintainer's tool: the built game only reads the committed
# files.
#
#   scripts/make-sounds.sh [OUT_DIR]     (default: art/)
#
# Installs what it needs with apt-get when run as root; otherwise prints the one command to run.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/art}
packages=(fluidsynth fluid-soundfont-gm vorbis-tools sox libsox-fmt-base python3)
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
rate=44100

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
sx() { sox -R -V1 "$@"; }  # repeatable: fixed seeds for dither and noise

# quiet_start WAV SECONDS: where a loop's copy begins, in samples. The middle pass starts at SECONDS; the
# copy begins within 50 ms of it, at the sample where both channels come nearest to silence, so that the
# loop's first play (from silence) starts without a click. Any start inside the pass wraps as smoothly.
quiet_start() {
  sx "$1" -t raw -e floating-point -b 32 -c 2 - trim "$2" 0.05 | /usr/bin/python3 -c '
import array, sys
first, frames = int(sys.argv[1]), array.array("f", sys.stdin.buffer.read())
print(first + min(range(len(frames) // 2), key=lambda k: max(abs(frames[2 * k]), abs(frames[2 * k + 1]))))
' "$(($2 * rate))"
}

# score NAME SECONDS loop|once GAIN_DB: renders sounds/NAME.score; GAIN_DB is the peak level before encoding.
# FluidSynth starts notes on 64-sample blocks only. A loop is therefore rendered at 48 kHz, where its 30 s
# are whole blocks and every pass sounds the same sample for sample, and brought to the game's rate after:
# at 44.1 kHz 30 s are no whole number of blocks, each pass would start a few samples late, and the loop
# would click where it wraps.
score() {
  local name=$1 seconds=$2 kind=$3 peak=$4 passes=1 synth_rate=$rate
  if [ "$kind" = loop ]; then passes=3; synth_rate=48000; fi
  /usr/bin/python3 "$here/scripts/score-to-midi.py" "$here/sounds/$name.score" "$work/$name.mid" --passes $passes
  fluidsynth -q -n -i -o synth.cpu-cores=1 -o synth.sample-rate=$synth_rate -g 0.5 -O float -T wav \
    -F "$work/$name.raw.wav" "$soundfont" "$work/$name.mid" >/dev/null
  if [ "$kind" = loop ]; then
    sx "$work/$name.raw.wav" "$work/$name.rate.wav" rate -v $rate
    local start
    start=$(quiet_start "$work/$name.rate.wav" "$seconds")
    sx "$work/$name.rate.wav" "$work/$name.wav" trim "${start}s" "$((seconds * rate))s" gain -n "$peak"
  else
    sx "$work/$name.raw.wav" "$work/$name.wav" pad 0 "$seconds" trim 0 "$seconds" fade q 0 "$seconds" 0.08 \
      gain -n "$peak"
  fi
}

# The loops are quiet beneath the effects; the effects peak at -3 dBFS.
score fondo_cherry 30 loop -11
score fondo_mistery 30 loop -12
score Pierde 1.5 once -3
score cartoon_sorprende 1.5 once -3

# A home telephone: a bell warbling 20 times a second (three partials under a full tremolo), two rings of
# 1.5 s, each followed by 0.5 s of quiet.
sx -n -r $rate -c 1 "$work/bell1.wav" synth 1.5 sine 1180
sx -n -r $rate -c 1 "$work/bell2.wav" synth 1.5 sine 1560
sx -n -r $rate -c 1 "$work/bell3.wav" synth 1.5 sine 2350 gain -8
sx -m "$work/bell1.wav" "$work/bell2.wav" "$work/bell3.wav" "$work/ring.wav" tremolo 20 100 fade q 0.01 1.5 0.05
sx "$work/ring.wav" "$work/telefono.wav" pad 0 0.5 repeat 1 reverb 15 50 30 trim 0 4 gain -n -4

# The start-up probe: 100 ms of a soft 880 Hz tone, 50 dB below full scale.
sx -n -r $rate -c 1 "$work/detect_audio.wav" synth 0.1 sine 880 fade q 0.02 0.1 0.02 gain -n -50

serial=1
for name in fondo_cherry fondo_mistery telefono cartoon_sorprende Pierde detect_audio; do
  sx -D "$work/$name.wav" -b 24 -t wavpcm "$work/$name.pcm.wav"  # plain 24-bit PCM, as oggenc reads it
  oggenc -Q -q 4 -s $serial -o "$out/$name.ogg" "$work/$name.pcm.wav"
  serial=$((serial + 1))
done

# Each file as decoded: its length, peak and loudness. A peak above -1 dBFS fails the run.
status=0
for name in fondo_cherry fondo_mistery telefono cartoon_sorprende Pierde detect_audio; do
  stats=$(sox "$out/$name.ogg" -n stats 2>&1)
  peak=$(echo "$stats" | awk '/^Pk lev dB/ {print $4}')
  rms=$(echo "$stats" | awk '/^RMS lev dB/ {print $4}')
  length=$(echo "$stats" | awk '/^Length s/ {print $3}')
  printf '%-22s %6s s  peak %6s dBFS  RMS %6s dBFS\n' "$name.ogg" "$length" "$peak" "$rms"
  if awk -v p="$peak" 'BEGIN {exit !(p > -1)}'; then
    echo "$name.ogg peaks above -1 dBFS" >&2
    status=1
  fi
done
exit $status
