#!/usr/bin/env python3
"""Writes the recorded sounds of this folder: bell.wav, a two-strike bicycle bell,
challenge.wav, the rising three notes of a challenge completed, and menu_music.wav, the quiet
loop the menu plays (see LICENSE in this folder).

Run it from anywhere; it writes next to itself. Standard library only, the same bytes each run.
"""
import math
import os
import struct
import wave

RATE = 22050
MUSIC_RATE = 48000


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


def note(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def menu_music(bars=4, bpm=84):
    """A calm loop of four bars: soft pad chords (I vi IV V), a plucked arpeggio over them and a
    low bass note on each bar. Every note's tail that would run past the end is folded back onto
    the start, so the loop joins without a seam. Written at the mixer's rate (MUSIC_RATE), so the
    game reads it without converting it at each start."""
    beat = 60.0 / bpm
    bar = 4 * beat
    length = int(bars * bar * MUSIC_RATE)
    out = [0.0] * length
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]
    bass = [48, 45, 41, 43]

    def add(start, seconds, freq, level, attack, decay, harmonics):
        first = int(start * MUSIC_RATE)
        for i in range(int(seconds * MUSIC_RATE)):
            u = i / MUSIC_RATE
            env = min(1.0, u / attack) * math.exp(-u / decay)
            v = sum(a * math.sin(2 * math.pi * freq * k * u) for k, a in harmonics)
            out[(first + i) % length] += level * env * v

    for b, chord in enumerate(chords):
        t0 = b * bar
        for m in chord:  # pad: slow swell, long release, two soft harmonics
            add(t0, bar + 1.5, note(m), 0.16, 0.6, 2.2, [(1, 1.0), (2, 0.18), (3, 0.06)])
        add(t0, bar + 1.0, note(bass[b]), 0.22, 0.05, 1.4, [(1, 1.0), (2, 0.25)])
        arpeggio = [chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[1] + 12]
        for k in range(8):  # pluck: eighth notes up and down the chord, an octave higher
            add(t0 + k * beat / 2, 1.2, note(arpeggio[k % 4]), 0.09, 0.004, 0.28,
                [(1, 1.0), (2, 0.35), (3, 0.12)])
    peak = max(abs(s) for s in out)
    return [0.5 * s / peak for s in out]


def write(name, samples, rate=RATE):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", round(s * 32767)) for s in samples))


if __name__ == "__main__":
    write("bell.wav", bell())
    write("menu_music.wav", menu_music(), MUSIC_RATE)
    write("challenge.wav", challenge())
