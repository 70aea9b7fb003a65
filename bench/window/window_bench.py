#!/usr/bin/env python3
"""What drawing costs in a real window: the game under its own Xvfb, with no
renderer hint, measured for 5 s idle in the main menu and 5 s of Lunatic play
with the enemy's bullets on the field. For each it prints the CPU share of one
core, the resident memory, the frames presented per second and the play ticks
per second (the game's own frame-rate reading, weighted by how long each
reading stood).

    bench/window/window_bench.py GAME_DIR [SCRATCH_DIR] [--seconds N]

Needs Xvfb, xdotool and cc (scripts/deps.sh --test). The figures are the
whole process's, so other work on the machine shows in them: run it more than
once and keep the quietest run.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CLK_TCK = os.sysconf("SC_CLK_TCK")


def fail(msg):
    print("window_bench: " + msg, file=sys.stderr)
    sys.exit(1)


def start_xvfb(scratch):
    r, w = os.pipe()
    log = open(os.path.join(scratch, "xvfb.log"), "w")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=log, stderr=log)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        xvfb.kill()
        fail("Xvfb gave no display")
    return xvfb, ":" + number.decode().strip()


class Game:
    """The game process, its trace lines with the time each arrived, and its
    frame counter."""

    def __init__(self, folder, env, counter):
        self.counter = counter
        self.proc = subprocess.Popen(["./vorla"], cwd=folder, env=env, stdout=subprocess.PIPE,
                                     stderr=open(os.path.join(folder, "..", "vorla.err"), "w"), text=True)
        self.lines = []  # (monotonic time, "what=value")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            if line.startswith("trace "):
                self.lines.append((time.monotonic(), line[6:].rstrip("\n")))

    def wait_trace(self, text, limit=30):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if any(v == text for _, v in self.lines):
                return
            if self.proc.poll() is not None:
                fail("the game ended (status %s) while waiting for %s" % (self.proc.returncode, text))
            time.sleep(0.05)
        fail("no '%s' within %d s" % (text, limit))

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLK_TCK

    def resident_mb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0.0

    def frames(self):
        with open(self.counter, "rb") as f:
            data = f.read(8)
        return int.from_bytes(data, "little") if len(data) == 8 else 0

    def ticks_per_second(self, t0, t1):
        """Time-weighted mean of the frame-rate readings standing in [t0, t1]."""
        readings = [(t, float(v[4:])) for t, v in self.lines if v.startswith("fps=") and v[4:].isdigit()]
        if not readings:
            return None
        total = 0.0
        for i, (t, value) in enumerate(readings):
            start = max(t, t0)
            end = min(readings[i + 1][0] if i + 1 < len(readings) else t1, t1)
            if end > start:
                total += value * (end - start)
        return total / (t1 - t0) if total else None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()


def measure(game, seconds):
    c0, f0, t0 = game.cpu_seconds(), game.frames(), time.monotonic()
    time.sleep(seconds)
    c1, f1, t1 = game.cpu_seconds(), game.frames(), time.monotonic()
    return {
        "cpu": 100.0 * (c1 - c0) / (t1 - t0),
        "rss": game.resident_mb(),
        "frames": (f1 - f0) / (t1 - t0),
        "ticks": game.ticks_per_second(t0, t1),
    }


def key(name, hold=0.05):
    subprocess.run(["xdotool", "keydown", name], check=True)
    time.sleep(hold)
    subprocess.run(["xdotool", "keyup", name], check=True)
    time.sleep(0.05)


def report(name, m):
    ticks = "%.1f" % m["ticks"] if m["ticks"] is not None else "-"
    print("%-6s cpu %5.1f %%  resident %6.1f MB  frames %6.1f /s  ticks %6s /s" %
          (name, m["cpu"], m["rss"], m["frames"], ticks))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("game_dir")
    ap.add_argument("scratch", nargs="?")
    ap.add_argument("--seconds", type=float, default=5.0)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "cc"):
        if not shutil.which(tool):
            fail("missing %s (scripts/deps.sh --test)" % tool)
    scratch = args.scratch or tempfile.mkdtemp(prefix="vorla-window-bench-")
    os.makedirs(scratch, exist_ok=True)

    shim = os.path.join(scratch, "present_count.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim, os.path.join(HERE, "present_count.c"), "-ldl"],
                   check=True)
    folder = os.path.join(scratch, "game")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(args.game_dir, folder)
    for leftover in ("Score.dat",):
        if os.path.exists(os.path.join(folder, leftover)):
            os.remove(os.path.join(folder, leftover))
    with open(os.path.join(folder, "NAME.txt"), "wb") as f:
        f.write(b"bench\r\n")
    counter = os.path.join(scratch, "frames.count")
    if os.path.exists(counter):
        os.remove(counter)

    xvfb, display = start_xvfb(scratch)
    os.environ["DISPLAY"] = display  # for xdotool
    env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_") and k != "VORLA_RENDERER"}
    env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", VORLA_TRACE="1", LD_PRELOAD=shim,
               VORLA_PRESENT_COUNT=counter,
               # A game over would submit: keep it on loopback, where nothing answers.
               VORLA_RANKING_HOST="127.0.0.1:9", no_proxy="127.0.0.1", NO_PROXY="127.0.0.1")
    game = None
    try:
        game = Game(folder, env, counter)
        game.wait_trace("screen=Mainbox")
        time.sleep(1.0)  # the entries fan out, then sway as they will for good
        menu = measure(game, args.seconds)

        key("z")
        game.wait_trace("screen=rankbox")
        for _ in range(3):
            key("Down")
        key("z")
        game.wait_trace("screen=characterbox")
        key("z")
        game.wait_trace("screen=Panelbox")
        # Shooting at the enemy in the middle while its bullets fill the field.
        subprocess.run(["xdotool", "keydown", "z"], check=True)
        time.sleep(2.0)
        play = measure(game, args.seconds)
        subprocess.run(["xdotool", "keyup", "z"], check=True)
        if any(v == "screen=gameoverbox" for _, v in game.lines):
            print("note: the game ended during the play measurement; its figures mix in the game-over screen",
                  file=sys.stderr)
    finally:
        if game:
            game.stop()
        xvfb.terminate()
        xvfb.wait()
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    print("window benchmark, %.0f s each, load average %s" % (args.seconds, load))
    report("menu", menu)
    report("play", play)


if __name__ == "__main__":
    main()
