#!/usr/bin/env python3
"""Clients that ask for a file of the web site and never read it: opens COUNT connections to
127.0.0.1:PORT, each with the smallest receive buffer the system allows, sends one GET of PATH on
each and reads nothing; prints "held N" once every request has been sent, then holds them until
SIGTERM or SECONDS. bench/server/stalled_readers.sh runs it."""
import signal
import socket
import sys
import time


def main():
    port, path, count, seconds = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
    request = f"GET {path} HTTP/1.1\r\nHost: bench\r\n\r\n".encode()
    held = []
    for _ in range(count):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
        s.connect(("127.0.0.1", port))
        s.sendall(request)
        held.append(s)
    print(f"held {len(held)}", flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    time.sleep(seconds)


if __name__ == "__main__":
    main()
