#!/usr/bin/env python3
"""Writes the sound example's files into a folder: chime.wav, three rising
notes (16-bit mono PCM at 22050 Hz, a plain 44-byte header), and tune.mid,
a short one-track melody.

Usage: make_sound_files.py <folder>
"""
import math
import os
import struct
import sys
import wave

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


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def tune(path):
    division = 96
    events = b"\x00\xff\x51\x03" + (500000).to_bytes(3, "big")  # 120 beats a minute
    events += b"\x00\xc0\x0b"  # a vibraphone
    for note in (60, 64, 67, 72, 67, 64, 60):
        events += b"\x00" + bytes([0x90, note, 0x60])
        events += varlen(division // 2) + bytes([0x80, note, 0x40])
    events += b"\x00\xff\x2f\x00"
    body = b"MThd" + (6).to_bytes(4, "big") + (0).to_bytes(2, "big") + (1).to_bytes(2, "big") + \
        division.to_bytes(2, "big")
    body += b"MTrk" + len(events).to_bytes(4, "big") + events
    with open(path, "wb") as out:
        out.write(body)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    chime(os.path.join(folder, "chime.wav"))
    tune(os.path.join(folder, "tune.mid"))


if __name__ == "__main__":
    main()
