#!/usr/bin/env python3
"""Writes the game's small placeholder sounds to assets/sounds/ as 16-bit
mono WAV: the low-fuel beep, the crash thud, the horn, the two level jingles,
and the desktop's engine loop, button click, coin chime and footstep."""

import io
import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import write_bytes  # noqa: E402

RATE = 22050


def tone(freq, seconds, volume=0.4):
    n = int(RATE * seconds)
    return [volume * math.sin(2 * math.pi * freq * i / RATE) * min(1, (n - i) / (0.05 * RATE)) for i in range(n)]


def noise(seconds, volume=0.6):
    rng = random.Random(7)  # the same file on every run
    n = int(RATE * seconds)
    return [volume * rng.uniform(-1, 1) * (1 - i / n) ** 2 for i in range(n)]


def write(root, name, samples):
    data = io.BytesIO()
    with wave.open(data, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))
    write_bytes(root, "assets/sounds/" + name, data.getvalue())


def engine_loop(seconds=1.0):
    # Whole cycles of the buzz (55 Hz) and the throb (8 Hz), so the loop has no click at its seam.
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        saw = 2 * ((t * 55) % 1.0) - 1
        out.append(0.3 * saw * (0.6 + 0.4 * math.sin(2 * math.pi * 8 * t)))
    return out


def thump(seconds, volume, seed):
    rng = random.Random(seed)
    n = int(RATE * seconds)
    out, last = [], 0.0
    for i in range(n):
        last = last * 0.6 + rng.uniform(-1, 1) * 0.4  # low-passed: a dull step, not a hiss
        out.append(volume * last * math.exp(-30 * i / RATE))
    return out


def generate(root=None):
    write(root, "low_fuel.wav", tone(880, 0.15) + [0] * int(RATE * 0.1) + tone(880, 0.15))
    write(root, "crash.wav", noise(0.35))
    write(root, "horn.wav", [a + b for a, b in zip(tone(440, 0.4, 0.3), tone(554, 0.4, 0.3))])
    write(root, "level_complete.wav", tone(523, 0.15) + tone(659, 0.15) + tone(784, 0.3))
    write(root, "level_failed.wav", tone(392, 0.2) + tone(330, 0.2) + tone(262, 0.4))
    write(root, "engine_loop.wav", engine_loop())
    write(root, "click.wav", tone(1200, 0.05, 0.3))
    write(root, "coin.wav", tone(988, 0.08) + tone(1319, 0.2))
    write(root, "footstep.wav", thump(0.12, 0.7, 11))


if __name__ == "__main__":
    generate()
