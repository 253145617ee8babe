#!/usr/bin/env python3
"""Writes the recorded sounds of this folder: bell.wav, a two-strike bicycle bell, and
challenge.wav, the rising three notes of a challenge completed.

Run it from anywhere; it writes next to itself. Standard library only, the same bytes each run.
"""
import math
import os
import struct
import wave

RATE = 22050


def bell(seconds=0.8):
    # A struck metal cup: inharmonic partials, the high ones dying first; a second strike
    # 0.18 s after the first.
    partials = [(2600, 1.0, 0.35), (5200, 0.5, 0.18), (7176, 0.35, 0.10), (3380, 0.25, 0.25)]
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        s = 0.0
        for strike in (0.0, 0.18):
            u = t - strike
            if u < 0:
                continue
            attack = min(1.0, u / 0.002)
            for freq, level, decay in partials:
                s += level * attack * math.exp(-u / decay) * math.sin(2 * math.pi * freq * u)
        out.append(s)
    peak = max(abs(s) for s in out)
    return [0.7 * s / peak for s in out]


def challenge(seconds=0.9):
    # Three notes of a major chord, each a soft mallet on a bar: a fundamental with a quieter
    # octave and twelfth, struck 0.11 s apart and left to ring.
    notes = [(0.0, 784.0), (0.11, 987.8), (0.22, 1174.7)]
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        s = 0.0
        for start, freq in notes:
            u = t - start
            if u < 0:
                continue
            attack = min(1.0, u / 0.004)
            ring = math.exp(-u / 0.28)
            s += attack * ring * (math.sin(2 * math.pi * freq * u) +
                                  0.3 * math.sin(4 * math.pi * freq * u) * math.exp(-u / 0.08) +
                                  0.15 * math.sin(6 * math.pi * freq * u) * math.exp(-u / 0.05))
        out.append(s)
    peak = max(abs(s) for s in out)
    return [0.6 * s / peak for s in out]


def write(name, samples):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", round(s * 32767)) for s in samples))


if __name__ == "__main__":
    write("bell.wav", bell())
    write("challenge.wav", challenge())
