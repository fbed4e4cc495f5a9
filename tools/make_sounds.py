#!/usr/bin/env python3
"""Writes the game's few sound effects as 16-bit mono WAV files under
assets/sounds/ (synthesised, so the project ships no third-party audio).

usage: tools/make_sounds.py [assets-dir]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
random.seed(11)


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def envelope(i, n, attack=0.01, release=0.1):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / RATE / release) if release > 0 else 1.0
    return a * r


def tone(freqs, seconds, volume=0.5, attack=0.01, release=0.08):
    n = int(seconds * RATE)
    return [volume * envelope(i, n, attack, release) *
            sum(math.sin(2 * math.pi * f * i / RATE) for f in freqs) / len(freqs) for i in range(n)]


def noise(seconds, volume, decay):
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        last = last * 0.6 + random.uniform(-1, 1) * 0.4  # a little low-passed
        out.append(volume * last * math.exp(-decay * i / RATE))
    return out


def engine_loop(seconds=1.0):
    # Whole cycles of both parts so the loop has no click at its seam.
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        saw = 2 * ((t * 55) % 1.0) - 1
        throb = 0.6 + 0.4 * math.sin(2 * math.pi * 8 * t)
        out.append(0.35 * saw * throb)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    folder = os.path.join(root, "sounds")
    os.makedirs(folder, exist_ok=True)
    sounds = {
        "horn.wav": tone([415, 523], 0.6, 0.6, 0.02, 0.1),
        "engine_loop.wav": engine_loop(),
        "crash.wav": noise(0.6, 0.9, 7),
        "click.wav": tone([1200], 0.05, 0.4, 0.002, 0.03),
        "coin.wav": tone([988], 0.08, 0.5, 0.002, 0.02) + tone([1319], 0.2, 0.5, 0.002, 0.15),
        "footstep.wav": [s * 0.7 for s in noise(0.12, 1.0, 30)],
        "fuel_warning.wav": tone([880], 0.15, 0.5) + [0.0] * int(0.1 * RATE) + tone([880], 0.15, 0.5),
    }
    for name, samples in sounds.items():
        write(os.path.join(folder, name), samples)
        print(os.path.join(folder, name), "%.2f s" % (len(samples) / RATE))


if __name__ == "__main__":
    main()
