#!/usr/bin/env python3
"""How vorla-rank holds up under hostile clients, on loopback only, in about a
minute: /healthz and submission latency with thousands of slow sockets open,
the server's memory through oversized bodies and heads, and (with wrk
installed) GET / and /api/scores at 64 connections.

    bench/rank_siege.py [--rank build/server/vorla-rank] [--slow 2000] [--seconds 10]

Prints figures; asserts nothing. The slow sockets come from many loopback
addresses (127.0.x.y), at most 30 each, as a crowd of real attackers would.
"""
import argparse
import hashlib
import os
import re
import shutil
import socket
import statistics
import subprocess
import tempfile
import threading
import time
import urllib.parse

KEY = "quarn"


def start(rank, workdir):
    out = open(os.path.join(workdir, "out.log"), "w")
    proc = subprocess.Popen([rank, "--listen", "127.0.0.1:0", "--database", "sqlite:" + workdir + "/rank.db",
                             "--rate-limit", "0"], stdout=out, stderr=subprocess.STDOUT, cwd=workdir)
    for _ in range(300):
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", open(out.name).read())
        if m:
            return proc, int(m.group(1))
        time.sleep(0.05)
    proc.kill()
    raise SystemExit("vorla-rank did not start")


def rss_kb(pid, field="VmRSS"):
    try:
        for line in open(f"/proc/{pid}/status"):
            if line.startswith(field + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return -1


def request(port, raw, timeout=5.0, source=None):
    """Seconds to a complete answer and its status; (timeout, 0) when none came."""
    t0 = time.perf_counter()
    try:
        s = socket.socket()
        s.settimeout(timeout)
        if source:
            s.bind((source, 0))
        s.connect(("127.0.0.1", port))
        s.sendall(raw)
        got = b""
        while True:
            head_end = got.find(b"\r\n\r\n")
            if head_end >= 0:
                m = re.search(rb"(?i)content-length:\s*(\d+)", got[:head_end])
                if m and len(got) >= head_end + 4 + int(m.group(1)):
                    break
            chunk = s.recv(65536)
            if not chunk:
                break
            got += chunk
        s.close()
        status = int(got[9:12]) if got.startswith(b"HTTP/1.") else 0
        return time.perf_counter() - t0, status
    except OSError:
        return timeout, 0


def submission(n):
    score = str(n)
    salt = hashlib.md5((score + KEY).encode()).hexdigest().upper()
    q = urllib.parse.urlencode({"game": "vorla", "mode": "get", "name": f"siege{n % 97}", "score": score,
                                "time": "2026-12-12 10:00:00", "salt": salt, "difficulty": "Normal",
                                "character": "Tavi", "sheep": "1"}, quote_via=urllib.parse.quote)
    return f"GET /index.php?{q} HTTP/1.1\r\nHost: b\r\nConnection: close\r\n\r\n".encode()


HEALTH = b"GET /healthz HTTP/1.1\r\nHost: b\r\nConnection: close\r\n\r\n"


def latencies(port, samples, make, source="127.0.0.1"):
    times, failed = [], 0
    for i in range(samples):
        t, status = request(port, make(i), source=source)
        times.append(t * 1000)
        failed += status != 200
        if failed >= 10:  # held: no point waiting out every timeout
            samples = i + 1
            break
    times.sort()
    p = lambda q: times[min(len(times) - 1, int(q * len(times)))]
    return f"p50 {p(0.5):.1f} ms, p99 {p(0.99):.1f} ms, max {times[-1]:.1f} ms, {failed}/{samples} not 200"


class Slowloris:
    """N sockets each sending one header byte per second, reopened when closed."""

    def __init__(self, port, n):
        self.port, self.n, self.stop = port, n, False
        self.socks = [None] * n
        self.opened = 0
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def source(self, i):
        return f"127.0.{10 + i // 30 // 250}.{1 + (i // 30) % 250}"

    def open(self, i):
        try:
            s = socket.socket()
            s.setblocking(False)
            s.bind((self.source(i), 0))
            s.connect_ex(("127.0.0.1", self.port))
            self.socks[i] = [s, 0]
            self.opened += 1
        except OSError:
            self.socks[i] = None

    def run(self):
        line = b"GET /healthz HTTP/1.1\r\nHost: b\r\nX-Slow: " + b"s" * 4000
        for i in range(self.n):
            self.open(i)
        while not self.stop:
            for i in range(self.n):
                entry = self.socks[i]
                if entry is None:
                    self.open(i)
                    continue
                s, k = entry
                try:
                    if s.send(line[k % len(line):k % len(line) + 1]) != 1:
                        raise OSError
                    entry[1] += 1
                except (BlockingIOError, InterruptedError):
                    pass
                except OSError:
                    s.close()
                    self.open(i)
            time.sleep(1.0)
        for e in self.socks:
            if e:
                e[0].close()

    def open_now(self):
        return sum(1 for e in self.socks if e)


def stream_attack(port, head, piece_maker, limit):
    s = socket.socket()
    s.settimeout(10)
    s.connect(("127.0.0.1", port))
    s.sendall(head)
    sent = 0
    s.setblocking(False)
    try:
        while sent < limit:
            try:
                if s.recv(1, socket.MSG_PEEK):
                    break
            except BlockingIOError:
                pass
            piece = piece_maker()
            s.setblocking(True)
            s.sendall(piece)
            s.setblocking(False)
            sent += len(piece)
    except OSError:
        pass
    s.setblocking(True)
    s.settimeout(5)
    try:
        answer = s.recv(64)
    except OSError:
        answer = b""
    s.close()
    return answer[:12].decode(errors="replace"), sent


def crowd(port, clients=64, rounds=20):
    """`clients` new connections at once asking /healthz, `rounds` times."""
    times, failed = [], [0]
    lock = threading.Lock()

    def one():
        t, status = request(port, HEALTH, timeout=30)
        with lock:
            times.append(t * 1000)
            failed[0] += status != 200

    for _ in range(rounds):
        threads = [threading.Thread(target=one) for _ in range(clients)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    times.sort()
    return (f"p50 {times[len(times) // 2]:.1f} ms, p99 {times[int(0.99 * len(times))]:.1f} ms, "
            f"worst {times[-1]:.1f} ms, {failed[0]}/{len(times)} not 200")


def wrk(port, path, seconds):
    if not shutil.which("wrk"):
        return "wrk not installed"
    out = subprocess.run(["wrk", "-t2", "-c64", f"-d{seconds}s", "--latency", f"http://127.0.0.1:{port}{path}"],
                         capture_output=True, text=True).stdout
    rps = re.search(r"Requests/sec:\s*([\d.]+)", out)
    p99 = re.search(r"99%\s+([\d.]+\w+)", out)
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    return (f"{float(rps.group(1)):.0f} req/s, p99 {p99.group(1) if p99 else '?'}"
            + (f", {errors.group(1)} non-2xx" if errors else "")) if rps else out.strip()[-200:]


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--rank", default=os.path.join(here, "..", "build", "server", "vorla-rank"))
    ap.add_argument("--slow", type=int, default=2000)
    ap.add_argument("--seconds", type=int, default=10)
    ap.add_argument("--samples", type=int, default=200)
    args = ap.parse_args()
    os.environ["no_proxy"] = "127.0.0.1"
    with tempfile.TemporaryDirectory(prefix="vorla-siege-") as work:
        proc, port = start(os.path.abspath(args.rank), work)
        try:
            for i in range(500):  # something on the board for the page and the API
                request(port, submission(i))
            print(f"quiet:            /healthz {latencies(port, args.samples, lambda i: HEALTH)}")
            print(f"64 new connections at once: {crowd(port)}")
            peak = 0
            siege = Slowloris(port, args.slow)
            time.sleep(3)
            print(f"{args.slow} slow sockets ({siege.open_now()} open, {siege.opened} opened so far):")
            print(f"  /healthz        {latencies(port, args.samples, lambda i: HEALTH)}")
            print(f"  submissions     {latencies(port, args.samples, lambda i: submission(10000 + i))}")
            peak = max(peak, rss_kb(proc.pid))
            siege.stop = True
            siege.thread.join()
            piece = b"z" * 65536
            chunk = b"%x\r\n" % len(piece) + piece + b"\r\n"
            for what, head, maker, limit in [
                ("chunked 64 MB to /replays", b"POST /replays HTTP/1.1\r\nHost: b\r\nTransfer-Encoding: chunked\r\n\r\n",
                 lambda: chunk, 64 << 20),
                ("chunked 64 MB to a 404 path", b"POST /x HTTP/1.1\r\nHost: b\r\nTransfer-Encoding: chunked\r\n\r\n",
                 lambda: chunk, 64 << 20),
                ("1,000,000 headers", b"GET /healthz HTTP/1.1\r\nHost: b\r\n", lambda: b"X-Field: 1\r\n" * 1000,
                 12 * 1000000),
            ]:
                answer, sent = stream_attack(port, head, maker, limit)
                peak = max(peak, rss_kb(proc.pid))
                print(f"{what}: answered {answer!r} after {sent / 1048576:.1f} MB sent")
            print(f"RSS now {rss_kb(proc.pid) / 1024:.0f} MB, peak through the attacks "
                  f"{rss_kb(proc.pid, 'VmHWM') / 1024:.0f} MB")
            print(f"after the attacks: /healthz {latencies(port, 50, lambda i: HEALTH)}")
            print(f"wrk GET /            64 connections: {wrk(port, '/', args.seconds)}")
            print(f"wrk GET /api/scores  64 connections: {wrk(port, '/api/scores', args.seconds)}")
        finally:
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()


if __name__ == "__main__":
    main()
