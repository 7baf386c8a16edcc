#!/usr/bin/env python3
"""Opens N standings streams (GET .../standings/events) spread over one or more servers and
measures how soon wins show on them.

  stream_clients.py --ports 8001,8002,8003 --streams 10000 delay --rounds 40

Once every stream has its first event, each round posts one win (a state of its own, to the
servers in turn) and notes the time just before the request leaves; every stream notes when its
event with that state's new count arrives. Prints the delays' percentiles over all streams and
rounds, and how many never arrived within --wait-seconds of the last round. States that other
load posts to (--avoid-states) are left out: their counts move anyway, so an event would not tell
of the round's win. (stream_hold.cpp holds streams open at less cost.)

The streams are shared out over --workers processes (asyncio each), so that the client's own
delay in reading many sockets at once stays small. Everything runs on 127.0.0.1, bounded in time.
"""
import argparse
import asyncio
import multiprocessing as mp
import resource
import socket
import sys
import time
import urllib.request

PATH = b"/webapps/games/rallybrawl/standings/events"
OPEN_AT_ONCE = 100  # connections a worker opens side by side (the listen backlog is finite)


class Stream:
    """One stream: the counts of its first event, then when each watched count arrived."""

    def __init__(self):
        self.first = None      # state name -> democratic count of the first event
        self.arrived = {}      # state name -> (democratic count, monotonic time) once it reached its target
        self.targets = {}      # state name -> democratic count that the round's win makes
        self.ended = False


async def read_stream(port, stream, ready):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    writer.write(b"GET " + PATH + b" HTTP/1.1\r\nHost: bench\r\nAccept: text/event-stream\r\n\r\n")
    head = await reader.readuntil(b"\r\n\r\n")
    if not head.startswith(b"HTTP/1.1 200"):
        raise RuntimeError(head.split(b"\r\n")[0].decode())
    chunked = b"transfer-encoding: chunked" in head.lower()
    text = b""
    try:
        while True:
            if chunked:
                size = int((await reader.readuntil(b"\r\n"))[:-2], 16)
                if size == 0:
                    break
                text += (await reader.readexactly(size + 2))[:-2]
            else:
                more = await reader.read(65536)
                if not more:
                    break
                text += more
            now = time.monotonic()
            while b"\n\n" in text:
                block, text = text.split(b"\n\n", 1)
                lines = [l[6:] for l in block.split(b"\n") if l.startswith(b"data: ")]
                if not lines:
                    continue  # a heartbeat
                if stream.first is None:
                    stream.first = {l.split(b",")[0].decode(): int(l.split(b",")[1]) for l in lines}
                    ready()
                    continue
                for l in lines:
                    name, dem, _ = l.decode().split(",")
                    target = stream.targets.get(name)
                    if target is not None and name not in stream.arrived and int(dem) >= target:
                        stream.arrived[name] = (int(dem), now)
    except (asyncio.IncompleteReadError, ConnectionError):
        pass
    stream.ended = True
    writer.close()


def worker(index, ports, count, to_main, from_main):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    async def run():
        streams = [Stream() for _ in range(count)]
        opened = [0]
        all_ready = asyncio.Event()

        def ready():
            opened[0] += 1
            if opened[0] == count:
                all_ready.set()

        tasks = []
        gate = asyncio.Semaphore(OPEN_AT_ONCE)

        async def start(i):
            async with gate:
                task = asyncio.ensure_future(read_stream(ports[(index + i) % len(ports)], streams[i], ready))
                tasks.append(task)
                while streams[i].first is None and not task.done():
                    await asyncio.sleep(0.01)
                if task.done() and task.exception():
                    raise task.exception()

        await asyncio.gather(*(start(i) for i in range(count)))
        await all_ready.wait()
        to_main.put(("ready", index))
        loop = asyncio.get_running_loop()
        # Orders from the coordinator: targets of a round, or the end.
        while True:
            order = await loop.run_in_executor(None, from_main.get)
            if order[0] == "target":
                _, name, party_count_add = order
                for s in streams:
                    s.targets[name] = s.first[name] + party_count_add
                to_main.put(("targeted", index))
            elif order[0] == "end":
                # Every event still on its way, within the deadline.
                deadline = time.monotonic() + order[1]
                while time.monotonic() < deadline and any(len(s.arrived) < len(s.targets) for s in streams):
                    await asyncio.sleep(0.05)
                break
        arrivals = {}
        for s in streams:
            for name, (_, t) in s.arrived.items():
                arrivals.setdefault(name, []).append(t)
        still_open = sum(1 for s in streams if not s.ended)
        to_main.put(("done", index, arrivals, still_open))
        for t in tasks:
            t.cancel()

    asyncio.run(run())


def post_win(conn_by_port, port, state):
    s = conn_by_port.get(port)
    if s is None:
        s = socket.create_connection(("127.0.0.1", port))
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn_by_port[port] = s
    request = (f"GET /webapps/games/rallybrawl/savewin.php?statename={state}&party=democratic&fighttime=30"
               f"&playerid=DEVICEID:stream-bench HTTP/1.1\r\nHost: bench\r\n\r\n").encode()
    t0 = time.monotonic()
    s.sendall(request)
    reply = b""
    while b"\r\n\r\n" not in reply or not reply.endswith(b"OK"):
        more = s.recv(4096)
        if not more:
            raise RuntimeError("savewin: connection closed")
        reply += more
        if not reply.startswith(b"HTTP/1.1 200"):
            raise RuntimeError("savewin: " + reply.split(b"\r\n")[0].decode())
    return t0


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    return sorted_values[min(len(sorted_values) - 1, int(p / 100 * len(sorted_values)))]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--ports", required=True, help="comma-separated server ports; streams and wins go to them in turn")
    p.add_argument("--streams", type=int, default=10000)
    p.add_argument("--workers", type=int, default=8)
    sub = p.add_subparsers(dest="mode", required=True)
    d = sub.add_parser("delay")  # the one mode: the command line says what it does
    d.add_argument("--rounds", type=int, default=50, help="one win each, to a state of its own (at most the states not avoided)")
    d.add_argument("--round-seconds", type=float, default=1.0)
    d.add_argument("--wait-seconds", type=float, default=10.0, help="for the last events after the last round")
    d.add_argument("--avoid-states", default="", help="comma-separated states that other load posts to")
    a = p.parse_args()
    ports = [int(x) for x in a.ports.split(",")]
    standings = urllib.request.urlopen(f"http://127.0.0.1:{ports[0]}/webapps/games/rallybrawl/getstatestandings.php",
                                       timeout=10).read().decode()
    avoided = {name.upper() for name in a.avoid_states.split(",") if name}
    states = [line.split(",")[0] for line in standings.splitlines() if line and line.split(",")[0].upper() not in avoided]
    rounds = min(getattr(a, "rounds", 0), len(states))

    to_main = mp.Queue()
    orders = [mp.Queue() for _ in range(a.workers)]
    share = [a.streams // a.workers + (1 if i < a.streams % a.workers else 0) for i in range(a.workers)]
    procs = [mp.Process(target=worker, args=(i, ports, share[i], to_main, orders[i])) for i in range(a.workers)]
    started = time.monotonic()
    for proc in procs:
        proc.start()
    for _ in procs:
        msg = to_main.get(timeout=300)
        assert msg[0] == "ready"
    print(f"streams open: {a.streams} over {len(ports)} server(s), every one with its first event, "
          f"after {time.monotonic() - started:.1f} s", flush=True)

    posted = {}
    conns = {}
    for r in range(rounds):
        state = states[r]
        for q in orders:
            q.put(("target", state, 1))
        for _ in procs:  # every worker has taken the round's target
            assert to_main.get(timeout=60)[0] == "targeted"
        posted[state] = post_win(conns, ports[r % len(ports)], state)
        time.sleep(a.round_seconds)
    for q in orders:
        q.put(("end", a.wait_seconds))
    delays, still_open, arrived = [], 0, 0
    for _ in procs:
        msg = to_main.get(timeout=300)
        _, _, arrivals, open_count = msg
        still_open += open_count
        for state, times in arrivals.items():
            arrived += len(times)
            delays += [t - posted[state] for t in times if state in posted]
    for proc in procs:
        proc.join()
    delays.sort()
    expected = rounds * a.streams
    print(f"delay from savewin sent to the event read, {len(delays)} of {expected} (streams x rounds): "
          f"p50 {1000 * percentile(delays, 50):.0f} ms, p90 {1000 * percentile(delays, 90):.0f} ms, "
          f"p99 {1000 * percentile(delays, 99):.0f} ms, max {1000 * delays[-1]:.0f} ms; "
          f"{expected - len(delays)} never arrived", flush=True)
    print(f"streams still open at the end: {still_open} of {a.streams}", flush=True)
    sys.exit(0 if still_open == a.streams and len(delays) == expected else 1)


if __name__ == "__main__":
    main()
