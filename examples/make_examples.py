#!/usr/bin/env python3
"""Writes the demo images x.txt and y.txt: two 16 x 16 grey images, y being x
moved down by 2 rows and right by 3 columns with a little noise added."""
import math

N, DR, DC = 16, 2, 3
state = 12345


def noise():
    """Uniform in [-1, 1) from a fixed linear congruence, so the files are reproducible."""
    global state
    state = (state * 1103515245 + 12345) % (1 << 31)
    return 2.0 * state / (1 << 31) - 1.0


def scene(r, c):
    """Two soft blobs and a faint ramp."""
    a = 200 * math.exp(-((r - 5) ** 2 + (c - 6) ** 2) / 6.0)
    b = 120 * math.exp(-((r - 9) ** 2 + (c - 3) ** 2) / 3.0)
    return a + b + 2 * r


def write(name, f):
    with open(name, "w") as out:
        for r in range(N):
            out.write("".join("%.2f\t" % f(r, c) for c in range(N)) + "\n")


write("x.txt", scene)
write("y.txt", lambda r, c: scene(r - DR, c - DC) + 3 * noise())
