#!/usr/bin/env python3
"""The memory a long recording takes: the demo records a show that never reaches its first cue
(zub's song length set to 1, so the opening picture waits for ever) for MINUTES of show time,
ended by Escape just before the bound of runs in virtual time. Every half second it adds up the
resident memory of the program and its ffmpeg children and the memory files they hold, and
prints the peak up to each of the given minutes of show time.

    bench/recording_memory.py BUILD/bin [MINUTES ...]      (default: 1 5 30)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

FRAMES_PER_MINUTE = 60 * 70
SONG_LENGTH_BYTE = 950


def resident_bytes(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def memory_file_bytes(pid, seen):
    """Sizes of the memory files that `pid` holds open, each counted once over all processes."""
    total = 0
    folder = f"/proc/{pid}/fd"
    try:
        names = os.listdir(folder)
    except OSError:
        return 0
    for name in names:
        path = os.path.join(folder, name)
        try:
            if not os.readlink(path).startswith("/memfd:"):
                continue
            status = os.stat(path)
        except OSError:
            continue
        if status.st_ino not in seen:
            seen.add(status.st_ino)
            total += status.st_blocks * 512
    return total


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as listing:
            return [int(word) for word in listing.read().split()]
    except OSError:
        return []


def frames_traced(trace):
    """The number of the last complete trace line, from the file's end."""
    try:
        with open(trace, "rb") as lines:
            lines.seek(0, os.SEEK_END)
            size = lines.tell()
            lines.seek(max(0, size - 200))
            tail = lines.read().split(b"\n")
        complete = [line for line in tail[:-1] if line]
        return int(complete[-1].split()[0]) + 1 if complete else 0
    except (OSError, ValueError, IndexError):
        return 0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bin_dir = os.path.abspath(sys.argv[1])
    minutes = sorted(int(word) for word in sys.argv[2:]) or [1, 5, 30]
    folder = tempfile.mkdtemp(prefix="recording_memory_")
    try:
        for name in ("ix", "vorn"):
            shutil.copy(os.path.join(bin_dir, name), folder)
        module = bytearray(open(os.path.join(bin_dir, "zub"), "rb").read())
        module[SONG_LENGTH_BYTE] = 1
        open(os.path.join(folder, "zub"), "wb").write(module)
        last_frame = minutes[-1] * FRAMES_PER_MINUTE - 1
        trace = os.path.join(folder, "trace.txt")
        demo = subprocess.Popen(
            [os.path.join(bin_dir, "demo"), "--card", "gus", "--escape-at", str(last_frame), "--trace", trace,
             "--record", "run.mp4"], cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        started = time.monotonic()
        peak = 0
        reported = 0
        while demo.poll() is None:
            seen = set()
            processes = [demo.pid] + children(demo.pid)
            total = sum(resident_bytes(pid) + memory_file_bytes(pid, seen) for pid in processes)
            peak = max(peak, total)
            frames = frames_traced(trace)
            while reported < len(minutes) and frames >= min(minutes[reported] * FRAMES_PER_MINUTE, last_frame):
                print(f"{minutes[reported]:3d} min of show: peak {peak / 1e6:7.1f} MB "
                      f"(after {time.monotonic() - started:6.1f} s)", flush=True)
                reported += 1
            time.sleep(0.5)
        size = os.path.getsize(os.path.join(folder, "run.mp4")) if os.path.exists(
            os.path.join(folder, "run.mp4")) else 0
        print(f"exit {demo.returncode}, video {size / 1e6:.0f} MB, {time.monotonic() - started:.0f} s")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
