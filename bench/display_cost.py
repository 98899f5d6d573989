#!/usr/bin/env python3
"""The window's display path against a minimal SDL2 presenter, side by side in one Xvfb, per chapter.

Each chapter of the show (as `demo --chapters` lists them) is one run per window size: the demo
starts at the chapter (--start-at; the show before it is replayed unseen) and ends at the next one
(--end-at), and the presenter starts beside it on the same private X display, so that the load of
a shared machine falls on both alike. The present stamps library (built beside the presenter) is
preloaded into both, and only the CPU time (user + system, with reaped children, from /proc) spent
between each program's present returns while the demo shows its chapter counts: the demo's start
(with its renderer probe, a child process that costs about 0.1 s of CPU once per start and is
counted when reaped: the count begins at the first present after it has gone), its unseen replay
and its ending are left out, as is the presenter's start. The demo runs as a
user runs it: no trace, nothing a headless run needs. With --against OTHER_DEMO a second demo runs
in the same rounds beside the same presenter (an old binary against a new one, at the same load;
which of the two starts first alternates from round to round).

Printed per size and chapter: each program's CPU time, the demo's ratio to the presenter (median and
range over the rounds), and for the whole span the demo's frames per second and both programs' own
peak resident memory and threads. SDL's defaults are kept (no renderer named); the sound goes to
SDL's dummy driver, as Xvfb has nobody to hear it.

Usage: bench/display_cost.py BUILD/bin/demo BUILD/bench/minimal_presenter [--rounds N]
       [--start-at CHAPTER] [--end-at CHAPTER] [--sizes 640,1280,1440,full] [--screen WxH] [--renderer NAME]
       [--against OLD/bin/demo]
(one chapter: --start-at tunnel --end-at dissolve)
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
PRESENTER_FRAMES = 70 * 600  # more than any show: it is stopped when the demo has ended


def chapters(demo):
    """The show's chapters in order, from `demo --chapters` (name, time, frame per line)."""
    listing = subprocess.run([demo, "--chapters"], cwd=os.path.dirname(demo), capture_output=True, text=True,
                             check=True).stdout
    return [line.split()[0] for line in listing.splitlines() if line.strip()]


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


def has_children(pid):
    """Whether the process has a child running or not yet reaped (the demo's renderer probe)."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            return bool(children.read().split())
    except OSError:
        return False


def stamp_lines(path):
    """The present stamps written so far (whole lines), in nanoseconds."""
    try:
        with open(path) as lines:
            text = lines.read()
    except OSError:
        return []
    return [int(line) for line in text[:text.rfind("\n") + 1].split()]


def run_side_by_side(demos, presenter, size, demo_options, span, environment, folder, reverse):
    """Starts the demos and the presenter, counts each demo's CPU from its first present's return to
    its last and the presenter's over the same stretch, watches their own peak memory and
    threads, and reaps them. Returns {demo: (demo CPU, presenter CPU, fps, peak KB, threads)} and the
    presenter's peak KB and threads."""
    library = os.path.join(os.path.dirname(presenter), "libpresent_stamps.so")
    part = [f"--start-at={span[0]}"] + ([f"--end-at={span[1]}"] if span[1] else [])

    def start(command, cwd, stamps):
        if os.path.exists(stamps):
            os.remove(stamps)
        return subprocess.Popen(command, cwd=cwd, env=dict(environment, LD_PRELOAD=library, PRESENT_STAMPS=stamps),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    # The presenter first: it is presenting by the time any demo's show begins.
    presenter_process = start([presenter, str(size[0]), str(size[1]), str(PRESENTER_FRAMES)], folder,
                              os.path.join(folder, "presenter.stamps"))
    running = {}
    # Which demo starts first alternates between rounds: neither gains by its place.
    for number, demo in reversed(list(enumerate(demos))) if reverse else enumerate(demos):
        stamps = os.path.join(folder, f"demo{number}.stamps")
        running[demo] = {"process": start([demo, "--card", "gus"] + part + demo_options, os.path.dirname(demo), stamps),
                         "stamps": stamps, "first": None, "last": None, "shown": 0, "peak": 0, "threads": 0}
    presenter_peak, presenter_threads = 0, 0
    while any(run["process"].returncode is None for run in running.values()):
        presenter_cpu = cpu_seconds(presenter_process.pid)
        presenter_peak = max(presenter_peak, status_value(presenter_process.pid, "VmHWM") or 0)
        presenter_threads = max(presenter_threads, status_value(presenter_process.pid, "Threads") or 0)
        for demo, run in running.items():
            process = run["process"]
            if process.returncode is not None:
                continue
            run["peak"] = max(run["peak"], status_value(process.pid, "VmHWM") or 0)
            run["threads"] = max(run["threads"], status_value(process.pid, "Threads") or 0)
            demo_cpu = cpu_seconds(process.pid)
            stamps = stamp_lines(run["stamps"])
            # The count starts at a present once the demo's start is over: its renderer probe (a
            # child process, counted when it is reaped) belongs to the start, not to a chapter.
            started = run["first"] or not has_children(process.pid)
            if stamps and started and demo_cpu is not None and presenter_cpu is not None and len(stamps) > run["shown"]:
                # (demo CPU, presenter CPU, stamp) at the latest present seen; the first is the start.
                run["last"] = (demo_cpu, presenter_cpu, stamps[-1])
                if not run["first"]:
                    run["first"], run["first_stamp"], run["shown_before"] = run["last"], stamps[-1], len(stamps)
                run["shown"] = len(stamps)
            if process.poll() is not None and process.returncode != 0:
                presenter_process.kill()
                sys.exit(f"{demo} failed ({process.returncode}): {process.stderr.read().decode()}")
        time.sleep(0.01)
    presenter_process.kill()
    presenter_process.wait()
    results = {}
    for demo, run in running.items():
        if not run["first"] or run["shown"] - run["shown_before"] < 70:
            sys.exit(f"{demo} showed {run['shown']} frames of {span[0]}: too few to measure")
        (demo_start, presenter_start, _), (demo_end, presenter_end, last_stamp) = run["first"], run["last"]
        seconds = (last_stamp - run["first_stamp"]) / 1e9
        results[demo] = (demo_end - demo_start, presenter_end - presenter_start,
                         (run["shown"] - run["shown_before"]) / seconds, run["peak"], run["threads"])
    return results, (presenter_peak, presenter_threads)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo")
    parser.add_argument("presenter")
    parser.add_argument("--against", help="a second demo binary, run in the same rounds beside the same presenter")
    parser.add_argument("--rounds", type=int, default=3, help="side-by-side runs per size and chapter, interleaved")
    parser.add_argument("--sizes", default="640,1280,full", help="which window sizes, of 640, 1280, 1440, full")
    parser.add_argument("--start-at", help="the first chapter measured (default: the first of the show)")
    parser.add_argument("--end-at", help="the chapter the measurement stops before (default: the show's end)")
    parser.add_argument("--screen", default="1920x1200", help="the Xvfb screen, WIDTHxHEIGHT")
    parser.add_argument("--renderer", help="SDL_RENDER_DRIVER for all (opengl: the GPU path on llvmpipe)")
    arguments = parser.parse_args()
    demos = [os.path.abspath(arguments.demo)] + ([os.path.abspath(arguments.against)] if arguments.against else [])
    presenter = os.path.abspath(arguments.presenter)
    sizes = [size for size in SIZES if size[0] in arguments.sizes.split(",")]
    names = chapters(demos[0])
    first = names.index(arguments.start_at) if arguments.start_at else 0
    last = names.index(arguments.end_at) if arguments.end_at else len(names)
    if first >= last:
        sys.exit("--end-at must name a chapter after --start-at")
    spans = [(names[i], names[i + 1] if i + 1 < len(names) else None) for i in range(first, last)]

    with tempfile.TemporaryDirectory() as folder:
        server, display = start_xvfb(folder, arguments.screen + "x24")
        try:
            environment = {key: value for key, value in os.environ.items()
                           if key not in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "LD_PRELOAD")}
            environment.update(DISPLAY=display, SDL_AUDIODRIVER="dummy")
            if arguments.renderer:
                environment.update(SDL_RENDER_DRIVER=arguments.renderer)  # over the presenter's own hint
            runs = {(key, span): [] for key, *_ in sizes for span in spans}
            # Rounds interleaved across sizes and chapters, so that a change of the load falls on all.
            for round_number in range(arguments.rounds):
                for key, name, size, options in sizes:
                    for span in spans:
                        runs[(key, span)].append(run_side_by_side(demos, presenter, size, options, span, environment,
                                                                  folder, round_number % 2 == 1))
            print(f"{arguments.rounds} interleaved rounds a size and chapter, side by side in one Xvfb; CPU seconds "
                  f"(user + system, with children) between present returns, demo / presenter")
            for key, name, size, options in sizes:
                for demo in demos:
                    rounds = [run for span in spans for run in runs[(key, span)]]
                    fps = [run[0][demo][2] for run in rounds]
                    print(f"{name}{' ' + arguments.screen if size == (0, 0) else ''}, {demo}: "
                          f"{statistics.median(fps):.1f} fps ({min(fps):.1f}-{max(fps):.1f})")
                    print(f"  {'chapter':16} {'demo s':>8} {'presenter':>10} {'ratio':>6}  range")
                    whole = [[0.0, 0.0] for _ in range(arguments.rounds)]
                    for span in spans:
                        values = [run[0][demo][:2] for run in runs[(key, span)]]
                        for total, value in zip(whole, values):
                            total[0] += value[0]
                            total[1] += value[1]
                        print_row(span[0], values)
                    if len(spans) > 1:
                        print_row("whole span", whole)
                    peaks = [run[0][demo][3] / run[1][0] for run in rounds if run[1][0]]
                    print(f"  peak memory {statistics.median(run[0][demo][3] for run in rounds) / 1024:.1f} / "
                          f"{statistics.median(run[1][0] for run in rounds) / 1024:.1f} MB "
                          f"({statistics.median(peaks):.2f}x), threads "
                          f"{max(run[0][demo][4] for run in rounds)} / {max(run[1][1] for run in rounds)}")
        finally:
            server.terminate()
            server.wait()


def print_row(label, values):
    values = [value for value in values if value[1] > 0]
    if not values:
        return
    ratios = sorted(demo / presenter for demo, presenter in values)
    print(f"  {label:16} {statistics.median(v[0] for v in values):8.2f} {statistics.median(v[1] for v in values):10.2f} "
          f"{statistics.median(ratios):6.2f}  {ratios[0]:.2f}-{ratios[-1]:.2f}")


if __name__ == "__main__":
    main()
