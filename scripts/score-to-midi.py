#!/usr/bin/env python3
"""Writes a score (sounds/*.score) as a standard MIDI file, for scripts/make-sounds.sh.

    score-to-midi.py SCORE OUT.mid [--passes N]

A score is text, one statement a line; a word that starts with "#" begins a comment:

    tempo 128                  quarter notes a minute
    length 64                  beats: a loop's length, or a one-shot's whole length with its tail
    track NAME program P [channel C] [bank B] [volume V] [pan P] [reverb R] [chorus C] [velocity V] [gate G]
    seq NAME AT STEP TOKEN...  one token every STEP beats from beat AT
    repeat COUNT EVERY         the statements up to the matching "end" come COUNT times, EVERY beats apart
    end

Track settings are 0-127 (channel 0-15, velocity 1-127). A track without a channel takes the lowest one
that no other track sets or took, never 9 (the drums).

A token is a note (C4 is middle C, 60; sharps "#", flats "b"), a chord (D3+F3+A3), a MIDI key number
(drums on channel 9), or "." (a rest); ":N" makes it last N steps, "@V" gives its velocity. A note sounds
for its steps times the track's gate (default 0.9). --passes N writes the score N times in a row, so that
a loop rendered three times can be cut from its middle pass, the first pass's tails at its start.
"""
import struct
import sys

TICKS = 480  # per quarter note
DRUMS = 9  # the channel of the drums
SETTING_RANGE = {"channel": (0, 15), "velocity": (1, 127)}  # the others: 0-127
NOTE_BASE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class ScoreError(Exception):
    pass


def parse_key(text):
    if text.isdigit():
        key = int(text)
    else:
        if not text or text[0].upper() not in NOTE_BASE:
            raise ScoreError(f"not a note: {text!r}")
        key = NOTE_BASE[text[0].upper()]
        rest = text[1:]
        while rest[:1] in ("#", "b"):
            key += 1 if rest[0] == "#" else -1
            rest = rest[1:]
        try:
            key += 12 * (int(rest) + 1)
        except ValueError:
            raise ScoreError(f"not a note: {text!r}") from None
    if not 0 <= key <= 127:
        raise ScoreError(f"note out of range: {text!r}")
    return key


def parse_token(token, velocity):
    steps, vel = 1.0, velocity
    if "@" in token:
        token, v = token.split("@", 1)
        vel = int(v)
    if ":" in token:
        token, s = token.split(":", 1)
        steps = float(s)
    if not 1 <= vel <= 127 or steps <= 0:
        raise ScoreError(f"bad velocity or length in {token!r}")
    keys = [] if token == "." else [parse_key(k) for k in token.split("+")]
    return keys, steps, vel


def parse(lines):
    score = {"tempo": 120.0, "length": None, "tracks": {}, "notes": []}
    stack = [[]]  # statement lists of the open repeats
    repeats = []
    for number, raw in enumerate(lines, 1):
        words = []
        for word in raw.split():
            if word.startswith("#"):
                break
            words.append(word)
        if not words:
            continue
        try:
            head = words[0]
            if head == "repeat":
                repeats.append((int(words[1]), float(words[2])))
                stack.append([])
            elif head == "end":
                if not repeats:
                    raise ScoreError("'end' without 'repeat'")
                count, every = repeats.pop()
                body = stack.pop()
                for i in range(count):
                    stack[-1].extend((at + i * every, line) for at, line in body)
            else:
                stack[-1].append((0.0, (number, words)))
        except (IndexError, ValueError) as e:
            raise ScoreError(f"line {number}: {e}") from None
    if repeats:
        raise ScoreError("a 'repeat' has no 'end'")

    for offset, (number, words) in stack[0]:
        try:
            head = words[0]
            if head == "tempo":
                score["tempo"] = float(words[1])
            elif head == "length":
                score["length"] = float(words[1])
            elif head == "track":
                name = words[1]
                opts = dict(zip(words[2::2], words[3::2]))
                track = {"channel": None, "bank": 0, "volume": 100, "pan": 64, "reverb": 40,
                         "chorus": 0, "velocity": 90, "gate": 0.9}
                for k, v in opts.items():
                    if k not in track and k != "program":
                        raise ScoreError(f"unknown track setting {k!r}")
                    track[k] = float(v) if k == "gate" else int(v)
                    low, high = SETTING_RANGE.get(k, (0, 127))
                    if k != "gate" and not low <= track[k] <= high:
                        raise ScoreError(f"track setting {k} {v} out of range {low}-{high}")
                if "program" not in opts:
                    raise ScoreError("a track needs a program")
                score["tracks"][name] = track
            elif head == "seq":
                track = score["tracks"].get(words[1])
                if track is None:
                    raise ScoreError(f"unknown track {words[1]!r}")
                at, step = offset + float(words[2]), float(words[3])
                for token in words[4:]:
                    keys, steps, vel = parse_token(token, track["velocity"])
                    for key in keys:
                        score["notes"].append((at, steps * step * track["gate"], track, key, vel))
                    at += steps * step
            else:
                raise ScoreError(f"unknown statement {head!r}")
        except (IndexError, ValueError) as e:
            raise ScoreError(f"line {number}: {e}") from None
        except ScoreError as e:
            raise ScoreError(f"line {number}: {e}") from None
    if score["length"] is None:
        raise ScoreError("the score gives no length")
    # A track without a channel takes the lowest one that no track sets or took, never the drums'.
    taken = {t["channel"] for t in score["tracks"].values()} | {DRUMS}
    for name, track in score["tracks"].items():
        if track["channel"] is None:
            free = [c for c in range(16) if c not in taken]
            if not free:
                raise ScoreError(f"no channel left for track {name!r}")
            track["channel"] = free[0]
            taken.add(free[0])
    score["notes"] = [(at, dur, track["channel"], key, vel) for at, dur, track, key, vel in score["notes"]]
    return score


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi(score, passes):
    tick = lambda beat: round(beat * TICKS)
    events = []  # (tick, order, bytes): at one tick, set-up first, then note-offs, then note-ons
    tempo = round(60_000_000 / score["tempo"])
    events.append((0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")))
    for track in score["tracks"].values():
        c = track["channel"]
        events.append((0, 0, bytes([0xB0 | c, 0, track["bank"]])))
        events.append((0, 0, bytes([0xC0 | c, track["program"]])))
        for controller, key in ((7, "volume"), (10, "pan"), (91, "reverb"), (93, "chorus")):
            events.append((0, 0, bytes([0xB0 | c, controller, track[key]])))
    length = score["length"]
    for p in range(passes):
        for at, dur, c, key, vel in score["notes"]:
            start = at + p * length
            events.append((tick(start), 2, bytes([0x90 | c, key, vel])))
            events.append((max(tick(start + dur), tick(start) + 1), 1, bytes([0x80 | c, key, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    end = tick(length * passes)
    body, now = b"", 0
    for t, _, data in events:
        t = min(t, end)
        body += varlen(t - now) + data
        now = t
    body += varlen(end - now) + b"\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS) + b"MTrk" + struct.pack(">I", len(body)) + body)


def main(argv):
    args = argv[1:]
    passes = 1
    if "--passes" in args:
        i = args.index("--passes")
        passes = int(args[i + 1])
        del args[i:i + 2]
    if len(args) != 2 or passes < 1:
        sys.exit(__doc__)
    with open(args[0], encoding="utf-8") as f:
        try:
            score = parse(f.read().splitlines())
        except ScoreError as e:
            sys.exit(f"{args[0]}: {e}")
    with open(args[1], "wb") as f:
        f.write(midi(score, passes))


if __name__ == "__main__":
    main(sys.argv)
