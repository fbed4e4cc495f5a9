#!/usr/bin/env python3
"""Writes the game's small placeholder sounds to assets/sounds/ as 16-bit
mono WAV: the low-fuel beep, the crash thud, the horn, the two level jingles,
and the desktop's engine loop, button click, coin chime and footstep."""

import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets", "sounds")


def tone(freq, seconds, volume=0.4):
    n = int(RATE * seconds)
    return [volume * math.sin(2 * math.pi * freq * i / RATE) * min(1, (n - i) / (0.05 * RATE)) for i in range(n)]


def noise(seconds, volume=0.6):
    rng = random.Random(7)  # the same file on every run
    n = int(RATE * seconds)
    return [volume * rng.uniform(-1, 1) * (1 - i / n) ** 2 for i in range(n)]


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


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


if __name__ == "__main__":
    write("low_fuel.wav", tone(880, 0.15) + [0] * int(RATE * 0.1) + tone(880, 0.15))
    write("crash.wav", noise(0.35))
    write("horn.wav", [a + b for a, b in zip(tone(440, 0.4, 0.3), tone(554, 0.4, 0.3))])
    write("level_complete.wav", tone(523, 0.15) + tone(659, 0.15) + tone(784, 0.3))
    write("level_failed.wav", tone(392, 0.2) + tone(330, 0.2) + tone(262, 0.4))
    write("engine_loop.wav", engine_loop())
    write("click.wav", tone(1200, 0.05, 0.3))
    write("coin.wav", tone(988, 0.08) + tone(1319, 0.2))
    write("footstep.wav", thump(0.12, 0.7, 11))
