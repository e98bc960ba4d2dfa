#!/usr/bin/env python3
"""A datagram peer for the socket tests: sends every datagram it receives
back to the sender's port on 127.0.0.1, unchanged.

Usage: udp_echo.py READY_FILE BIND_ADDRESS
It binds BIND_ADDRESS on a free port, then writes "PORT PID" into
READY_FILE (whole, through a rename), so that the test knows where to send
and which process to stop. It ends on SIGTERM, or by itself after
LIFETIME_SECONDS should the test never stop it."""
import os
import signal
import socket
import sys

LIFETIME_SECONDS = 120


def main(ready_file, bind_address):
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(0))
    signal.alarm(LIFETIME_SECONDS)
    peer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    peer.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
    peer.bind((bind_address, 0))
    with open(ready_file + ".part", "w") as ready:
        ready.write("%d %d\n" % (peer.getsockname()[1], os.getpid()))
    os.rename(ready_file + ".part", ready_file)
    while True:
        data, (_, port) = peer.recvfrom(65535)
        peer.sendto(data, ("127.0.0.1", port))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
