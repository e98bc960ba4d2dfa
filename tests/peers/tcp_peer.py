#!/usr/bin/env python3
"""A TCP peer for the socket tests, on 127.0.0.1 only.

    tcp_peer.py REPORT server MODE [options]
    tcp_peer.py REPORT client PORT MODE [options]

The peer writes what happens to the report file, one line at a time, so that
a test under Wine can wait for a line with a bounded poll:

    pid N                 first line: the process id the test stops it by
    port N                a server's listening port (chosen by the system)
    connected N           a connection; N is the peer's own local port
    sent N SHA256         what it sent on that connection
    received N SHA256     what it read, once the other side closed
    closed                it closed (or reset) the connection itself

Modes (what the peer does on each connection):
    echo        send back everything it reads
    record      read until the other side closes
    slow        as record, at --rate bytes a second
    never       never read; hold the connection until stopped
    send        send --count random bytes (or --text), then --then
                hold (read what comes until the other side closes),
                close (orderly close),
                or reset (SO_LINGER 0: the close sends a reset)

Every peer ends by itself after --life seconds, so a test that fails before
stopping it leaves nothing running for long.
"""
import argparse
import hashlib
import os
import socket
import sys
import threading
import time


class Report:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.file = open(path, "a", buffering=1)

    def line(self, text):
        with self.lock:
            self.file.write(text + "\n")
            self.file.flush()


def payload(args):
    if args.text is not None:
        return args.text.encode("latin-1")
    return os.urandom(args.count)


def read_all(conn, report, rate=0):
    digest, total = hashlib.sha256(), 0
    chunk = 65536 if not rate else max(1, rate // 100)
    while True:
        data = conn.recv(chunk)
        if not data:
            break
        digest.update(data)
        total += len(data)
        if rate:
            time.sleep(len(data) / rate)
    report.line(f"received {total} {digest.hexdigest()}")


def echo(conn, report):
    digest, total = hashlib.sha256(), 0
    while True:
        data = conn.recv(65536)
        if not data:
            break
        digest.update(data)
        total += len(data)
        conn.sendall(data)
    report.line(f"received {total} {digest.hexdigest()}")


def send_then(conn, report, args):
    data = payload(args)
    conn.sendall(data)
    report.line(f"sent {len(data)} {hashlib.sha256(data).hexdigest()}")
    if args.then == "hold":
        read_all(conn, report)
        return
    if args.pause:
        time.sleep(args.pause)
    if args.then == "reset":
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    conn.close()
    report.line("closed")


def serve_connection(conn, report, args):
    try:
        if args.mode == "echo":
            echo(conn, report)
        elif args.mode == "record":
            read_all(conn, report)
        elif args.mode == "slow":
            read_all(conn, report, args.rate)
        elif args.mode == "never":
            time.sleep(3600)
        elif args.mode == "send":
            send_then(conn, report, args)
    except OSError as e:
        report.line(f"error {e.errno}")


def run_server(report, args):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if args.mode == "never":
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    port = listener.getsockname()[1]
    print(port, flush=True)
    report.line(f"port {port}")
    while True:
        conn, peer = listener.accept()
        report.line(f"connected {peer[1]}")
        threading.Thread(target=serve_connection, args=(conn, report, args), daemon=True).start()


def run_client(report, args):
    conn = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if args.mode == "never":
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    conn.connect(("127.0.0.1", args.port))
    report.line(f"connected {conn.getsockname()[1]}")
    if args.delay:
        time.sleep(args.delay)
    serve_connection(conn, report, args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("report")
    parser.add_argument("role", choices=["server", "client"])
    parser.add_argument("rest", nargs="+")
    parser.add_argument("--count", type=int, default=0)
    parser.add_argument("--text")
    parser.add_argument("--then", choices=["hold", "close", "reset"], default="hold")
    parser.add_argument("--pause", type=float, default=0.0, help="seconds between the send and the close")
    parser.add_argument("--delay", type=float, default=0.0, help="seconds a client waits before its mode")
    parser.add_argument("--rate", type=int, default=8 << 20)
    parser.add_argument("--life", type=float, default=60.0)
    args = parser.parse_args()
    if args.role == "client":
        args.port, args.mode = int(args.rest[0]), args.rest[1]
    else:
        args.mode = args.rest[0]
    report = Report(args.report)
    report.line(f"pid {os.getpid()}")
    life = threading.Timer(args.life, lambda: os._exit(3))
    life.daemon = True
    life.start()
    try:
        (run_client if args.role == "client" else run_server)(report, args)
    except OSError as e:
        report.line(f"error {e.errno}")
        os._exit(2)


if __name__ == "__main__":
    main()
