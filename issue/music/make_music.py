#!/usr/bin/env python3
"""Writes the demo issue's two pieces of music as 4-channel tracker modules.

    python3 make_music.py [OUTPUT_DIR]

gives quelmira.mod ("Quelmira", A minor, calm) and vorp.mod (".vorp", D minor,
driving, with an echo of the lead). Every sample is synthesized here (sine,
square, saw, triangle, noise), every note is written below; the output is the
same on every run, so the committed files can be checked against it.

Channels, panned as the 4-channel trackers did (left, right, right, left):
0 bass (left), 1 drums (right), 2 lead (right), 3 chords (Quelmira) or the
lead's echo (.vorp) (left). Bass and lead thus sound from opposite sides, and
over a whole piece the two sides are about as loud.
"""

import math
import random
import struct
import sys
from pathlib import Path

ROWS = 64
CHANNELS = 4
BASS_CHANNEL, DRUM_CHANNEL, LEAD_CHANNEL, PAD_CHANNEL = 0, 1, 2, 3

# Periods of the tracker's three octaves, finetune 0, C-1 to B-3.
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]

# A sample played at C-3 (period 214) runs at this many bytes a second.
DRUM_RATE = 16574


def period(note):
    """'A-2' or 'C#3' to its period."""
    return PERIODS[(int(note[2]) - 1) * 12 + NAMES.index(note[:2])]


def transpose(note, semitones):
    index = (int(note[2]) - 1) * 12 + NAMES.index(note[:2]) + semitones
    return NAMES[index % 12] + str(index // 12 + 1)


# ---------------------------------------------------------------- samples

def clip8(values):
    return bytes((max(-127, min(127, int(round(v)))) & 0xFF) for v in values)


def single_cycle(length, shape):
    """One period of a waveform, `shape` maps phase 0..1 to -1..1."""
    return [100 * shape(i / length) for i in range(length)]


def square(phase):
    return 1.0 if phase < 0.5 else -1.0


def pulse(phase):
    return 1.0 if phase < 0.3 else -0.75


def saw(phase):
    return 1.0 - 2.0 * phase


def triangle(phase):
    return 4 * phase - 1 if phase < 0.5 else 3 - 4 * phase


def soft(values, passes=1):
    """A light low-pass, so single cycles do not buzz."""
    for _ in range(passes):
        values = [(values[i - 1] + 2 * values[i] + values[(i + 1) % len(values)]) / 4 for i in range(len(values))]
    return values


def kick():
    out, phase = [], 0.0
    for i in range(2400):
        t = i / DRUM_RATE
        frequency = 45 + 110 * math.exp(-t * 30)
        phase += frequency / DRUM_RATE
        out.append(125 * math.sin(2 * math.pi * phase) * math.exp(-t * 9))
    return out


def snare(rng):
    out, last = [], 0.0
    for i in range(2600):
        t = i / DRUM_RATE
        noise = rng.uniform(-1, 1)
        last = 0.6 * last + 0.4 * noise
        tone = math.sin(2 * math.pi * 190 * t) * math.exp(-t * 30)
        out.append(110 * (0.75 * last * math.exp(-t * 14) + 0.45 * tone))
    return out


def hihat(rng):
    out, previous = [], 0.0
    for i in range(700):
        t = i / DRUM_RATE
        noise = rng.uniform(-1, 1)
        out.append(90 * (noise - previous) * 0.5 * math.exp(-t * 60))
        previous = noise
    return out


class Sample:
    def __init__(self, name, data, volume, looped):
        self.name = name
        self.data = clip8(data)
        if len(self.data) % 2:
            self.data += b"\x00"
        self.volume = volume
        self.looped = looped

    def header(self):
        words = len(self.data) // 2
        loop_start, loop_words = (0, words) if self.looped else (0, 1)
        return struct.pack(">22sHBBHH", self.name.encode("ascii"), words, 0, self.volume, loop_start, loop_words)

    def body(self):
        # An unlooped sample starts with two silent bytes: the tracker plays
        # them for ever once the sample has ended.
        return self.data if self.looped else b"\x00\x00" + self.data[2:]


def make_samples(lead_shape):
    rng = random.Random(8)
    return [
        Sample("kick", kick(), 64, False),
        Sample("snare", snare(rng), 56, False),
        Sample("hihat", hihat(rng), 36, False),
        Sample("bass", soft(single_cycle(64, saw), 2), 60, True),
        Sample("lead", soft(single_cycle(32, lead_shape)), 40, True),
        Sample("chord", soft(single_cycle(32, triangle)), 30, True),
    ]


KICK, SNARE, HIHAT, BASS, LEAD, CHORD = 1, 2, 3, 4, 5, 6

# ---------------------------------------------------------------- patterns

def empty_pattern():
    return [[None] * CHANNELS for _ in range(ROWS)]


def put(pattern, row, channel, note=None, sample=0, effect=0, param=0):
    pattern[row][channel] = (period(note) if note else 0, sample, effect, param)


def drums(pattern, style, bars=4):
    for bar in range(bars):
        base = bar * 16
        for step in range(16):
            row = base + step
            if style == "full":
                if step in (0, 8) or (step == 10 and bar % 2):
                    put(pattern, row, DRUM_CHANNEL, "C-3", KICK)
                elif step in (4, 12):
                    put(pattern, row, DRUM_CHANNEL, "C-3", SNARE)
                elif step % 2 == 0:
                    put(pattern, row, DRUM_CHANNEL, "C-3", HIHAT)
            elif style == "four":
                if step % 4 == 0:
                    put(pattern, row, DRUM_CHANNEL, "C-3", KICK)
                elif step in (6, 14) or (step == 15 and bar == bars - 1):
                    put(pattern, row, DRUM_CHANNEL, "C-3", SNARE)
                elif step % 2 == 0:
                    put(pattern, row, DRUM_CHANNEL, "C-3", HIHAT)
            elif style == "hats":
                if step % 4 == 2:
                    put(pattern, row, DRUM_CHANNEL, "C-3", HIHAT)


def bass_calm(pattern, roots):
    for bar, root in enumerate(roots):
        base = bar * 16
        for step, interval in ((0, 0), (4, 0), (6, 12), (8, 0), (12, 7), (14, 0)):
            put(pattern, base + step, BASS_CHANNEL, transpose(root, interval), BASS)


def bass_driving(pattern, roots):
    for bar, root in enumerate(roots):
        base = bar * 16
        for step in range(0, 16, 2):
            put(pattern, base + step, BASS_CHANNEL, transpose(root, 12 if step % 4 == 2 else 0), BASS)


def melody(pattern, channel, phrase, start=0, volume=None, sample=LEAD):
    """phrase: (note or None for a rest, length in rows); notes longer than
    five rows get a gentle vibrato after their start."""
    row = start
    for note, length in phrase:
        if row >= ROWS:
            break
        if note is None:
            put(pattern, row, channel, None, 0, 0xC, 0)
        elif volume is None:
            put(pattern, row, channel, note, sample)
        else:
            put(pattern, row, channel, note, sample, 0xC, volume)
        if note is not None and length > 5:
            for later in range(row + 3, min(row + length, ROWS)):
                pattern[later][channel] = (0, 0, 0x4, 0x34)
        row += length


def chords(pattern, progression):
    """progression: (root, arpeggio parameter) per bar, the chord kept
    ringing as a fast arpeggio on every row."""
    for bar, (root, arpeggio) in enumerate(progression):
        base = bar * 16
        for step in range(16):
            if step == 0:
                put(pattern, base, PAD_CHANNEL, root, CHORD, 0x0, arpeggio)
            else:
                pattern[base + step][PAD_CHANNEL] = (0, 0, 0x0, arpeggio)


def set_speed(pattern, speed, tempo):
    # One cell holds one effect, so the speed rides on the bass channel's
    # first row and the tempo on the lead channel's.
    for channel, value in ((BASS_CHANNEL, speed), (LEAD_CHANNEL, tempo)):
        cell = pattern[0][channel]
        note, sample = (cell[0], cell[1]) if cell else (0, 0)
        pattern[0][channel] = (note, sample, 0xF, value)


def encode(pattern):
    out = bytearray()
    for row in pattern:
        for cell in row:
            note, sample, effect, param = cell if cell else (0, 0, 0, 0)
            out += bytes([(sample & 0xF0) | (note >> 8), note & 0xFF, ((sample & 0x0F) << 4) | effect, param])
    return bytes(out)


def write_module(path, title, samples, patterns, order):
    out = bytearray(title.encode("ascii").ljust(20, b"\x00"))
    for i in range(31):
        out += samples[i].header() if i < len(samples) else bytes(30)
    out += bytes([len(order), 127]) + bytes(order).ljust(128, b"\x00")
    out += b"M.K."
    for pattern in patterns:
        out += encode(pattern)
    for sample in samples:
        out += sample.body()
    Path(path).write_bytes(out)


# ---------------------------------------------------------------- Quelmira

def quelmira():
    roots = ["A-1", "F-1", "C-2", "G-1"]
    progression = [("A-2", 0x37), ("F-2", 0x47), ("C-3", 0x47), ("G-2", 0x47)]
    theme_a = [
        ("A-2", 6), ("C-3", 2), ("E-3", 4), ("D-3", 2), ("C-3", 2),
        ("A-2", 6), ("C-3", 2), ("F-3", 4), ("E-3", 4),
        ("G-3", 6), ("E-3", 2), ("C-3", 4), ("D-3", 4),
        ("B-2", 8), ("D-3", 4), ("G-2", 4),
    ]
    theme_b = [
        ("E-3", 4), ("A-3", 4), ("G-3", 2), ("E-3", 2), ("C-3", 4),
        ("F-3", 6), ("E-3", 2), ("C-3", 4), ("A-2", 4),
        ("E-3", 4), ("G-3", 4), ("C-3", 2), ("D-3", 2), ("E-3", 4),
        ("D-3", 6), ("B-2", 2), ("G-2", 8),
    ]
    quiet = [
        ("E-3", 8), ("C-3", 8), ("F-3", 8), ("A-2", 8),
        ("G-3", 8), ("E-3", 8), ("D-3", 12), (None, 4),
    ]

    intro = empty_pattern()
    drums(intro, "hats")
    bass_calm(intro, roots)
    chords(intro, progression)
    set_speed(intro, 6, 118)

    verse = empty_pattern()
    drums(verse, "full")
    bass_calm(verse, roots)
    melody(verse, LEAD_CHANNEL, theme_a)
    chords(verse, progression)

    chorus = empty_pattern()
    drums(chorus, "full")
    bass_calm(chorus, roots)
    melody(chorus, LEAD_CHANNEL, theme_b)
    chords(chorus, progression)

    bridge = empty_pattern()
    drums(bridge, "hats")
    bass_calm(bridge, ["F-1", "G-1", "E-1", "A-1"])
    melody(bridge, LEAD_CHANNEL, quiet)
    chords(bridge, [("F-2", 0x47), ("G-2", 0x47), ("E-2", 0x37), ("A-2", 0x37)])

    return [intro, verse, chorus, bridge], [0, 1, 2, 1, 3, 2, 2]


# ---------------------------------------------------------------- .vorp

def vorp():
    roots = ["D-1", "A#1", "G-1", "A-1"]
    riff_a = [
        ("D-3", 3), ("F-3", 3), ("A-3", 2), ("G-3", 2), ("F-3", 2), ("E-3", 2), ("D-3", 2),
        ("A#2", 3), ("D-3", 3), ("F-3", 4), ("D-3", 2), ("F-3", 2), ("G-3", 2),
        ("G-2", 3), ("A#2", 3), ("D-3", 2), ("C-3", 2), ("A#2", 2), ("A-2", 4),
        ("A-2", 3), ("C#3", 3), ("E-3", 4), ("G-3", 2), ("F-3", 2), ("E-3", 2),
    ]
    riff_b = [
        ("A-3", 2), ("A-3", 1), ("G-3", 1), ("F-3", 2), ("A-3", 2), ("D-3", 4), ("F-3", 4),
        ("F-3", 2), ("G-3", 2), ("A-3", 2), ("A#3", 4), ("A-3", 2), ("F-3", 4),
        ("G-3", 4), ("D-3", 2), ("G-3", 2), ("A#3", 4), ("A-3", 4),
        ("A-3", 6), ("G-3", 2), ("E-3", 2), ("C#3", 2), ("A-2", 4),
    ]
    pulse_line = [(note, 2) for note in ["D-2", "A-2", "D-3", "A-2"] * 2
                  + ["A#1", "F-2", "A#2", "F-2"] * 2
                  + ["G-1", "D-2", "G-2", "D-2"] * 2
                  + ["A-1", "E-2", "A-2", "C#3"] * 2]

    start = empty_pattern()
    drums(start, "four")
    bass_driving(start, roots)
    melody(start, PAD_CHANNEL, pulse_line, volume=24, sample=CHORD)
    set_speed(start, 5, 125)

    first = empty_pattern()
    drums(first, "four")
    bass_driving(first, roots)
    melody(first, LEAD_CHANNEL, riff_a)
    melody(first, PAD_CHANNEL, riff_a, start=3, volume=14)

    second = empty_pattern()
    drums(second, "four")
    bass_driving(second, roots)
    melody(second, LEAD_CHANNEL, riff_b)
    melody(second, PAD_CHANNEL, riff_b, start=3, volume=14)

    breath = empty_pattern()
    drums(breath, "hats")
    bass_driving(breath, ["A#1", "A#1", "A-1", "A-1"])
    melody(breath, LEAD_CHANNEL, [("F-3", 16), ("E-3", 16), ("C#3", 12), ("E-3", 4), (None, 16)])
    melody(breath, PAD_CHANNEL, pulse_line, volume=20, sample=CHORD)

    return [start, first, second, breath], [0, 1, 2, 1, 2, 3, 1, 2]


def main():
    out_dir = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
    patterns, order = quelmira()
    write_module(out_dir / "quelmira.mod", "Quelmira", make_samples(pulse), patterns, order)
    patterns, order = vorp()
    write_module(out_dir / "vorp.mod", ".vorp", make_samples(saw), patterns, order)


if __name__ == "__main__":
    main()
