#!/usr/bin/env python3
"""How soon the first picture reaches the window system: the demo against the minimal presenter.

Each round starts the demo (--card gus: nothing is asked, the window opens at once) and then the
presenter, one after the other on the same private Xvfb, with the present stamps library preloaded
(it sits beside the presenter); the time from starting the program to the return of its first
present call is printed per round, with the demo's ratio to the presenter. With --against, another
build's demo (the data files beside it) runs in every round too, before this one and followed by a
presenter run of its own, so that both builds meet the same load; each gets its median ratio.

Usage: bench/first_present.py BUILD/bin/demo BUILD/bench/minimal_presenter [--rounds N]
                              [--against OTHER/bin/demo] [demo options...]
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


def first_present(command, cwd, environment, stamps):
    """Seconds from starting `command` to its first present's return."""
    if os.path.exists(stamps):
        os.remove(stamps)
    started = time.monotonic_ns()
    finished = subprocess.run(command, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if finished.returncode != 0:
        sys.exit(f"{command[0]} failed: {finished.stderr.decode()}")
    with open(stamps) as lines:
        return (int(lines.readline()) - started) / 1e9


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo")
    parser.add_argument("presenter")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--against", help="another build's demo, measured in the same rounds")
    arguments, demo_options = parser.parse_known_args()
    presenter = os.path.abspath(arguments.presenter)
    demos = [os.path.abspath(arguments.demo)]
    if arguments.against:
        demos.insert(0, os.path.abspath(arguments.against))
    library = os.path.join(os.path.dirname(presenter), "libpresent_stamps.so")
    with tempfile.TemporaryDirectory() as folder:
        server, display = start_xvfb(folder)
        try:
            stamps = os.path.join(folder, "presents")
            environment = {key: value for key, value in os.environ.items()
                           if key not in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION")}
            environment.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_PRELOAD=library, PRESENT_STAMPS=stamps)
            print("seconds from start to the first present's return: demo / presenter")
            ratios = {demo: [] for demo in demos}
            for _ in range(arguments.rounds):
                for demo in demos:
                    demo_time = first_present([demo, "--card", "gus", "--scale", "4", "--escape-at", "5"] +
                                              demo_options, os.path.dirname(demo), environment, stamps)
                    presenter_time = first_present([presenter, "1280", "960", "5"], folder, environment, stamps)
                    ratios[demo].append(demo_time / presenter_time)
                    name = f"  {demo}" if len(demos) > 1 else ""
                    print(f"  {demo_time * 1000:7.1f} ms / {presenter_time * 1000:7.1f} ms  = {ratios[demo][-1]:.2f}{name}")
            for demo in demos:
                name = f" {demo}" if len(demos) > 1 else ""
                print(f"median ratio {statistics.median(ratios[demo]):.2f} "
                      f"({min(ratios[demo]):.2f}-{max(ratios[demo]):.2f}){name}")
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
