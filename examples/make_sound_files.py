#!/usr/bin/env python3
"""Writes the sound example's files into a folder: chime.wav, three rising
notes (16-bit mono PCM at 22050 Hz, a plain 44-byte header), and tune.mid,
a short one-track melody (a format 1 file).

Usage: make_sound_files.py <folder>
"""
import math
import os
import struct
import sys
import wave

# The MIDI file writer of the tests' fixtures (no bytecode left in the sources).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures"))
import make_midi as midi  # noqa: E402

RATE = 22050


def chime(path):
    samples = []
    for frequency in (523.25, 659.25, 783.99):  # C5, E5, G5
        count = RATE // 5
        for i in range(count):
            fade = 1.0 - i / count
            samples.append(int(12000 * fade * math.sin(2 * math.pi * frequency * i / RATE)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


def tune(path):
    """Seven vibraphone notes at 120 beats a minute, an eighth each."""
    events = [(0, midi.tempo(500000)), (0, b"\xc0\x0b")]
    tick = 0
    for note in (60, 64, 67, 72, 67, 64, 60):
        events.append((tick, bytes([0x90, note, 0x60])))
        tick += 48
        events.append((tick, bytes([0x80, note, 0x40])))
    events.append((tick, midi.END))
    with open(path, "wb") as out:
        out.write(midi.song([events]))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    chime(os.path.join(folder, "chime.wav"))
    tune(os.path.join(folder, "tune.mid"))


if __name__ == "__main__":
    main()
