#!/usr/bin/env python3
"""The window's display path against a minimal SDL2 presenter, side by side in one Xvfb.

For each window size both programs start together on the same private X display and run the same
number of 70 Hz frames, so that the load of a shared machine falls on both alike. Printed per size:
each program's CPU time (user + system, with its reaped children) and own peak resident memory,
and the demo's ratios to the presenter. SDL's defaults are kept (no renderer named); the sound goes
to SDL's dummy driver, as Xvfb has nobody to hear it.

Usage: bench/display_cost.py BUILD/bin/demo BUILD/bench/minimal_presenter [--seconds S] [--rounds N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files left in the source tree
from private_xvfb import start_xvfb  # noqa: E402

# (name, the presenter's window size (0 x 0: full screen), the demo's options)
SIZES = [
    ("640 x 480", (640, 480), ["--scale=2"]),
    ("1280 x 960", (1280, 960), ["--scale=4"]),
    ("full screen 1920 x 1200", (0, 0), ["--fullscreen"]),
]


def status_value(pid, field):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_side_by_side(demo, presenter, size, demo_options, frames, environment, trace):
    """Starts both, watches their own peak memory and threads, and reaps them for their CPU."""
    demo, presenter = os.path.abspath(demo), os.path.abspath(presenter)
    demo_folder = os.path.dirname(demo)
    programs = {
        "demo": subprocess.Popen([demo, "--card", "gus", "--escape-at", str(frames), "--trace", trace] + demo_options,
                                 cwd=demo_folder, env=environment, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE),
        "presenter": subprocess.Popen([presenter, str(size[0]), str(size[1]), str(frames)], env=environment,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE),
    }
    peak = {name: 0 for name in programs}
    threads = {name: 0 for name in programs}
    results = {}
    while len(results) < len(programs):
        for name, program in programs.items():
            if name in results:
                continue
            peak[name] = max(peak[name], status_value(program.pid, "VmHWM") or 0)
            threads[name] = max(threads[name], status_value(program.pid, "Threads") or 0)
            pid, status, usage = os.wait4(program.pid, os.WNOHANG)
            if pid == program.pid:
                program.returncode = os.waitstatus_to_exitcode(status)
                if program.returncode != 0:
                    sys.exit(f"{name} failed ({program.returncode}): {program.stderr.read().decode()}")
                results[name] = {"cpu": usage.ru_utime + usage.ru_stime, "peak_kb": peak[name],
                                 "peak_with_children_kb": usage.ru_maxrss, "threads": threads[name]}
        time.sleep(0.02)
    # A demo that stopped early (no data files, no sound) would look cheap: it must have shown it all.
    with open(trace) as lines:
        shown = sum(1 for _ in lines)
    if shown < frames:
        sys.exit(f"the demo showed {shown} frames, not {frames}")
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo")
    parser.add_argument("presenter")
    parser.add_argument("--seconds", type=float, default=20, help="frames shown by each, in seconds of 70 Hz")
    parser.add_argument("--rounds", type=int, default=3, help="side-by-side runs per size (medians printed)")
    arguments = parser.parse_args()
    frames = int(arguments.seconds * 70)

    with tempfile.TemporaryDirectory() as folder:
        server, display = start_xvfb(folder)
        try:
            environment = {key: value for key, value in os.environ.items()
                           if key not in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION")}
            environment.update(DISPLAY=display, SDL_AUDIODRIVER="dummy")
            print(f"{frames} frames each, {arguments.rounds} rounds a size, both side by side in one Xvfb")
            print(f"{'window':24} {'demo CPU s':>10} {'presenter':>10} {'ratio':>6}   "
                  f"{'demo MB':>8} {'presenter':>10} {'ratio':>6}   threads  demo+children MB")
            for name, size, options in SIZES:
                trace = os.path.join(folder, "trace.txt")
                rounds = [run_side_by_side(arguments.demo, arguments.presenter, size, options, frames, environment,
                                           trace) for _ in range(arguments.rounds)]
                cpu_ratio = statistics.median(r["demo"]["cpu"] / r["presenter"]["cpu"] for r in rounds)
                memory_ratio = statistics.median(r["demo"]["peak_kb"] / r["presenter"]["peak_kb"] for r in rounds)
                median = lambda program, key: statistics.median(r[program][key] for r in rounds)
                print(f"{name:24} {median('demo', 'cpu'):10.2f} {median('presenter', 'cpu'):10.2f} {cpu_ratio:6.2f}   "
                      f"{median('demo', 'peak_kb') / 1024:8.1f} {median('presenter', 'peak_kb') / 1024:10.1f} "
                      f"{memory_ratio:6.2f}   {median('demo', 'threads'):3.0f} / {median('presenter', 'threads'):<3.0f}"
                      f"  {median('demo', 'peak_with_children_kb') / 1024:6.1f}")
                for r in rounds:
                    print(f"{'':24} round: CPU {r['demo']['cpu']:.2f} / {r['presenter']['cpu']:.2f} s, "
                          f"peak {r['demo']['peak_kb'] / 1024:.1f} / {r['presenter']['peak_kb'] / 1024:.1f} MB")
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
