#!/usr/bin/env python3
"""The window's display path against a minimal SDL2 presenter, side by side in one Xvfb, per scene.

For each window size both programs start together on the same private X display, so that the load
of a shared machine falls on both alike. The demo plays the whole show (or its first --seconds);
whenever its trace names a new step, both programs' CPU times (user + system, with their reaped
children, from /proc) are read, which splits the run into the show's scenes. Printed per size and
scene: each program's CPU time, the demo's ratio to the presenter (median and range over the
rounds), and for the whole run the demo's frames per second and both programs' own peak resident
memory and threads. SDL's defaults are kept
(no renderer named); the sound goes to SDL's dummy driver, as Xvfb has nobody to hear it.

Usage: bench/display_cost.py BUILD/bin/demo BUILD/bench/minimal_presenter [--seconds S] [--rounds N]
       [--start-at CHAPTER] [--end-at CHAPTER] [--sizes 640,1280,1440,full] [--screen WxH] [--renderer NAME]
(one scene in seconds: --start-at tunnel --end-at dissolve; --chapters of the demo lists them)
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

# (key, name, the presenter's window size (0 x 0: full screen), the demo's options)
SIZES = [
    ("640", "640 x 480", (640, 480), ["--scale=2"]),
    ("1280", "1280 x 960", (1280, 960), ["--scale=4"]),
    ("1440", "1920 x 1440", (1920, 1440), ["--scale=6"]),  # needs --screen 2560x1600
    ("full", "full screen", (0, 0), ["--fullscreen"]),
]

# The trace's steps, grouped into the scenes a viewer tells apart.
SCENES = [
    ("opening", ("picture_0", "wipe_out", "wipe_in", "picture_1", "flash", "picture_2")),
    ("plasma credits", ("plasma_credits_1", "plasma_credits_2", "plasma_credits_3")),
    ("module change", ("pause", "volume_ramp")),
    ("tunnel", ("texture_tunnel",)),
    ("dissolves", ("dissolve_clear", "dissolve_reveal")),
    ("lens", ("bouncing_lens",)),
    ("dot logo", ("dot_logo",)),
    ("rotozoom", ("rotozoom",)),
    ("greetings", ("greetings",)),
    ("closing", ("closing_fade", "final_hold")),
]
SCENE_OF = {step: scene for scene, steps in SCENES for step in steps}
PRESENTER_FRAMES = 70 * 600  # more than any show: it is stopped when the demo has ended


def status_value(pid, field):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def cpu_seconds(pid):
    """User + system time of a running process and its reaped children."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return sum(int(value) for value in fields[11:15]) / os.sysconf("SC_CLK_TCK")


def run_side_by_side(demo, presenter, size, demo_options, frames, environment, trace, part):
    """Starts both, splits their CPU at the demo's scene changes, watches their own peak memory
    and threads, and reaps them."""
    demo, presenter = os.path.abspath(demo), os.path.abspath(presenter)
    demo_folder = os.path.dirname(demo)
    ending = ["--escape-at", str(frames)] if frames else []
    ending += [f"--{option}={value}" for option, value in part.items() if value]
    programs = {
        "demo": subprocess.Popen([demo, "--card", "gus", "--trace", trace] + ending + demo_options,
                                 cwd=demo_folder, env=environment, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE),
        # It runs on until the demo has ended; only its CPU up to then counts.
        "presenter": subprocess.Popen([presenter, str(size[0]), str(size[1]), str(PRESENTER_FRAMES)], env=environment,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE),
    }
    peak = {name: 0 for name in programs}
    threads = {name: 0 for name in programs}
    scene_cpu = {}  # scene: {program: CPU seconds}
    scene, marks = None, {name: 0.0 for name in programs}
    read, shown, first_seen, last_seen = 0, 0, None, None

    def close_scene(demo_cpu=None):
        now = {name: cpu_seconds(program.pid) for name, program in programs.items()}
        if demo_cpu is not None:
            now["demo"] = demo_cpu
        if scene is not None and all(value is not None for value in now.values()):
            totals = scene_cpu.setdefault(scene, {name: 0.0 for name in programs})
            for name in programs:
                totals[name] += now[name] - marks[name]
        for name in programs:
            if now[name] is not None:
                marks[name] = now[name]

    while True:
        for name, program in programs.items():
            peak[name] = max(peak[name], status_value(program.pid, "VmHWM") or 0)
            threads[name] = max(threads[name], status_value(program.pid, "Threads") or 0)
        if os.path.exists(trace):
            with open(trace) as lines:
                lines.seek(read)
                text = lines.read()
            complete = text[:text.rfind("\n") + 1]
            read += len(complete)
            if complete:
                now = time.monotonic()
                first_seen = first_seen or now
                last_seen = now
                shown += complete.count("\n")
            for line in complete.splitlines():
                step = SCENE_OF.get(line.split()[5], line.split()[5])
                if step != scene:
                    close_scene()
                    scene = step
        pid, status, usage = os.wait4(programs["demo"].pid, os.WNOHANG)
        if pid:
            # The demo's last CPU from its reaped status, as its /proc entry is gone.
            programs["demo"].returncode = os.waitstatus_to_exitcode(status)
            close_scene(usage.ru_utime + usage.ru_stime)
            break
        time.sleep(0.01)
    demo = programs["demo"]
    if demo.returncode != 0:
        programs["presenter"].kill()
        sys.exit(f"demo failed ({demo.returncode}): {demo.stderr.read().decode()}")
    programs["presenter"].kill()
    programs["presenter"].wait()
    # A window drops the frames it cannot show in time, so the count may fall short of a whole
    # show's; a show cut short (no data files, no sound) would look cheap: it must reach its end.
    with open(trace) as lines:
        last = lines.readlines()[-1].split()
    whole = not frames and not part["end-at"]
    if frames and int(last[0]) < frames - 1 or whole and last[5] != "final_hold":
        sys.exit(f"the demo stopped at frame {last[0]} ({last[5]}), short of {frames or 'the end'}")
    results = {name: {"peak_kb": peak[name], "threads": threads[name]} for name in programs}
    results["demo"]["fps"] = (shown - 1) / (last_seen - first_seen) if last_seen > first_seen else 0.0
    return scene_cpu, results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo")
    parser.add_argument("presenter")
    parser.add_argument("--seconds", type=float, help="frames shown by the demo, in seconds of 70 Hz "
                        "(default: the whole show)")
    parser.add_argument("--rounds", type=int, default=3, help="side-by-side runs per size, interleaved")
    parser.add_argument("--sizes", default="640,1280,full", help="which window sizes, of 640, 1280, 1440, full")
    parser.add_argument("--start-at", help="the demo starts there (a chapter, a time): the scenes before it are "
                        "reached unseen, and their cost is not counted")
    parser.add_argument("--end-at", help="the demo ends there (a chapter, a time)")
    parser.add_argument("--screen", default="1920x1200", help="the Xvfb screen, WIDTHxHEIGHT")
    parser.add_argument("--renderer", help="SDL_RENDER_DRIVER for both (opengl: the GPU path on llvmpipe)")
    arguments = parser.parse_args()
    frames = int(arguments.seconds * 70) if arguments.seconds else None
    sizes = [size for size in SIZES if size[0] in arguments.sizes.split(",")]

    with tempfile.TemporaryDirectory() as folder:
        server, display = start_xvfb(folder, arguments.screen + "x24")
        try:
            environment = {key: value for key, value in os.environ.items()
                           if key not in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION")}
            environment.update(DISPLAY=display, SDL_AUDIODRIVER="dummy")
            if arguments.renderer:
                environment.update(SDL_RENDER_DRIVER=arguments.renderer)  # over the presenter's own hint
            trace = os.path.join(folder, "trace.txt")
            runs = {key: [] for key, *_ in sizes}
            # Rounds interleaved across the sizes, so that a change of the machine's load falls on all.
            for _ in range(arguments.rounds):
                for key, name, size, options in sizes:
                    if os.path.exists(trace):
                        os.remove(trace)
                    runs[key].append(run_side_by_side(arguments.demo, arguments.presenter, size, options, frames,
                                                      environment, trace,
                                                      {"start-at": arguments.start_at, "end-at": arguments.end_at}))
            print(f"{frames or 'all'} frames of the demo, {arguments.rounds} interleaved rounds a size, side by side in one "
                  f"Xvfb; CPU seconds (user + system, with children), demo / presenter")
            for key, name, size, options in sizes:
                rounds = runs[key]
                print(f"{name}{' ' + arguments.screen if size == (0, 0) else ''}, "
                      f"the demo at {statistics.median(r[1]['demo']['fps'] for r in rounds):.1f} fps "
                      f"({min(r[1]['demo']['fps'] for r in rounds):.1f}-{max(r[1]['demo']['fps'] for r in rounds):.1f})")
                print(f"  {'scene':16} {'demo s':>8} {'presenter':>10} {'ratio':>6}  range")
                for scene, _ in SCENES + [("whole run", ())]:
                    def cpu(scene_cpu, program):
                        if scene == "whole run":
                            return sum(values[program] for values in scene_cpu.values())
                        return scene_cpu.get(scene, {}).get(program)
                    values = [(cpu(r[0], "demo"), cpu(r[0], "presenter")) for r in rounds]
                    values = [v for v in values if v[0] is not None and v[1]]
                    if not values:
                        continue
                    ratios = sorted(d / p for d, p in values)
                    print(f"  {scene:16} {statistics.median(v[0] for v in values):8.2f} "
                          f"{statistics.median(v[1] for v in values):10.2f} {statistics.median(ratios):6.2f}  "
                          f"{ratios[0]:.2f}-{ratios[-1]:.2f}")
                median = lambda program, field: statistics.median(r[1][program][field] for r in rounds)
                print(f"  peak memory {median('demo', 'peak_kb') / 1024:.1f} / {median('presenter', 'peak_kb') / 1024:.1f}"
                      f" MB ({statistics.median(r[1]['demo']['peak_kb'] / r[1]['presenter']['peak_kb'] for r in rounds):.2f}x),"
                      f" threads {median('demo', 'threads'):.0f} / {median('presenter', 'threads'):.0f}")
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
