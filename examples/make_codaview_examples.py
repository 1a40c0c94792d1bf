#!/usr/bin/env python3
"""Writes the codaview inputs test.wav and test.pgm: half a second of a soft
two-tone chord in 16-bit stereo at 8000 Hz, and a 48 x 64 grey image of a
ramp, a disc and a ring with one comment line."""
import math
import struct

RATE, FRAMES = 8000, 4000
W, H = 48, 64


def sample(i, f, phase):
    return round(6000 * math.sin(2 * math.pi * f * i / RATE + phase) * math.exp(-2.0 * i / FRAMES))


data = b"".join(struct.pack("<hh", sample(i, 440, 0) + sample(i, 660, 1),
                            sample(i, 330, 0.5) + sample(i, 550, 2)) for i in range(FRAMES))
header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 2,
                     RATE, RATE * 4, 4, 16, b"data", len(data))
with open("test.wav", "wb") as f:
    f.write(header + data)


def pixel(r, c):
    v = 40 + 2 * r + c
    d = math.hypot(r - 24, c - 20)
    if d < 9:
        v = 230
    elif 14 < d < 17:
        v = 15
    return max(0, min(255, v))


with open("test.pgm", "wb") as f:
    f.write(b"P5\n# codaview example: ramp, disc and ring\n%d %d\n255\n" % (W, H))
    f.write(bytes(pixel(r, c) for r in range(H) for c in range(W)))
