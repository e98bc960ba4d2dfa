#!/usr/bin/env python3
"""The far end of a serial test's pseudo-terminal pair.

Usage: serial_peer.py PEER_TTY PROGRAM_TTY LINES_FILE MAILBOX_DIR

It holds PEER_TTY open (raw, 8 bits, no echo) for its whole life, so that
socat keeps the pair, and serves one request at a time: the test writes a
line to MAILBOX_DIR/request (by renaming it into place), the peer removes
it, does it and renames its answer, after a "=", into MAILBOX_DIR/answer.
Requests:
  write HEX          the bytes to the program                       -> ok
  read COUNT MS      up to COUNT bytes from the program within MS ms  -> their hex
  termios            the program end's line settings               -> BAUD CSTOPB
  lines BITS         the modem lines the peer raises (TIOCM_ bits)   -> ok
  program-lines      the lines the program raises (TIOCM_ bits)      -> BITS
  quit               ends the peer                                   -> ok
The modem lines live in LINES_FILE (see modem_lines.c): the peer owns its
first word, the program's shim the second.
"""
import os
import select
import struct
import sys
import termios
import time
import tty

SPEEDS = {getattr(termios, name): int(name[1:]) for name in dir(termios)
          if name.startswith("B") and name[1:].isdigit()}


def open_raw(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    attrs = termios.tcgetattr(fd)
    attrs[2] |= termios.CLOCAL | termios.CS8
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(fd, termios.TCSANOW, attrs)
    return fd


def read_bytes(fd, count, ms):
    data = b""
    until = time.monotonic() + ms / 1000.0
    while len(data) < count:
        left = until - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        data += os.read(fd, count - len(data))
    return data


def line_settings(path):
    fd = os.open(path, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        attrs = termios.tcgetattr(fd)
    finally:
        os.close(fd)
    return "%d %d" % (SPEEDS.get(attrs[5], -1), 1 if attrs[2] & termios.CSTOPB else 0)


def word(lines, offset, value=None):
    with open(lines, "r+b") as f:
        f.seek(offset)
        if value is None:
            return struct.unpack("<I", f.read(4))[0]
        f.write(struct.pack("<I", value))
    return value


def serve(request, fd, program_tty, lines):
    words = request.split()
    if words[0] == "write":
        os.write(fd, bytes.fromhex(words[1]) if len(words) > 1 else b"")
        return "ok"
    if words[0] == "read":
        return read_bytes(fd, int(words[1]), int(words[2])).hex()
    if words[0] == "termios":
        return line_settings(program_tty)
    if words[0] == "lines":
        word(lines, 0, int(words[1]))
        return "ok"
    if words[0] == "program-lines":
        return str(word(lines, 4))
    return "unknown request"


def main(peer_tty, program_tty, lines, mailbox):
    fd = open_raw(peer_tty)
    request_path = os.path.join(mailbox, "request")
    answer_path = os.path.join(mailbox, "answer")
    while True:
        try:
            with open(request_path) as f:
                request = f.read().strip()
        except FileNotFoundError:
            time.sleep(0.005)
            continue
        os.remove(request_path)
        answer = "ok" if request == "quit" else serve(request, fd, program_tty, lines)
        with open(answer_path + ".tmp", "w") as f:
            f.write("=" + answer)
        os.rename(answer_path + ".tmp", answer_path)
        if request == "quit":
            return


if __name__ == "__main__":
    main(*sys.argv[1:5])
