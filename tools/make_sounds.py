#!/usr/bin/env python3
"""Generates the program's alarm sound resources/standard.wav: a three-tone chime.

Run from anywhere: python3 tools/make_sounds.py. Uses only the standard library, so the
sound is made the same way on every machine.
"""

import math
import os
import struct
import wave

RATE = 22050
# Tone (Hz), start (s), length (s): a rising chime, played twice.
NOTES = [(880.0, 0.00, 0.45), (1174.7, 0.15, 0.45), (1568.0, 0.30, 0.70),
         (880.0, 0.90, 0.45), (1174.7, 1.05, 0.45), (1568.0, 1.20, 0.70)]
LENGTH = 2.0


def sample(t):
    value = 0.0
    for freq, start, length in NOTES:
        u = t - start
        if 0.0 <= u < length:
            attack = min(1.0, u / 0.01)
            decay = math.exp(-4.0 * u / length)
            # A bell-like tone: the fundamental with a little of its octave.
            value += attack * decay * (math.sin(2 * math.pi * freq * u)
                                       + 0.25 * math.sin(4 * math.pi * freq * u))
    return value


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources",
                       "standard.wav")
    frames = bytearray()
    for i in range(int(RATE * LENGTH)):
        value = max(-1.0, min(1.0, 0.35 * sample(i / RATE)))
        frames += struct.pack("<h", int(value * 32767))
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
