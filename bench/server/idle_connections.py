#!/usr/bin/env python3
"""Holds N idle keep-alive connections to the server while other load runs.

Each connection sends one standings request first (so it is a real client), then stays silent.
When told to stop (SIGTERM/SIGINT or after --seconds) it checks that every connection is still
open by sending one more request on each, and prints how many answered.
"""
import argparse, resource, selectors, signal, socket, sys, time

REQUEST = b"GET /webapps/games/rallybrawl/getstatestandings.php HTTP/1.1\r\nHost: bench\r\n\r\n"


def read_reply(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            return None
        body += chunk
    return int(head.split(b" ")[1])


def round_trip(conns):
    ok = 0
    for s in conns:
        try:
            s.sendall(REQUEST)
            if read_reply(s) == 200:
                ok += 1
        except OSError:
            pass
    return ok


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=8787)
    p.add_argument("--count", type=int, default=10000)
    p.add_argument("--seconds", type=float, default=60)
    a = p.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    conns = []
    for _ in range(a.count):
        s = socket.create_connection(("127.0.0.1", a.port))
        conns.append(s)
    first = round_trip(conns)
    print(f"idle: {len(conns)} connections open, {first} answered the first request", flush=True)
    stop = [False]
    signal.signal(signal.SIGTERM, lambda *_: stop.__setitem__(0, True))
    signal.signal(signal.SIGINT, lambda *_: stop.__setitem__(0, True))
    deadline = time.time() + a.seconds
    while not stop[0] and time.time() < deadline:
        time.sleep(0.2)
    last = round_trip(conns)
    print(f"idle: {last} of {len(conns)} still open and answering at the end", flush=True)
    sys.exit(0 if first == last == len(conns) else 1)


if __name__ == "__main__":
    main()
