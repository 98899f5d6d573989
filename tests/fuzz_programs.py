#!/usr/bin/env python3
"""Both programs run as a user and an attacker would, on inputs made from a seed: mutated music
modules and picture archives, mutated start-up screens for the intro, wrong command lines, and
special files in the places of the data files and the outputs. Every run must end by itself
(within --timeout seconds: runs in virtual time are bounded), never by a signal, with an exit
code the programs give (0, 1 or 2), and without a sanitizer's report on stderr.

    tests/fuzz_programs.py BUILD/bin [--seed N] [--seconds S] [--timeout T] [--case K]

Cases are numbered from 0 and made from the seed alone, so a failing case is run again with the
same --seed and --case K. Runs cases until --seconds have passed (default 300); exit 1 when a
case failed (each is printed with how to run it again).
"""
import argparse
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile
import time

REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: ThreadSanitizer",
           "AddressSanitizer:DEADLYSIGNAL")
DATA_FILES = ("zub", "ix", "vorn")
SPECIAL_FILES = ("folder", "fifo", "socket", "/dev/null", "/dev/zero", "/dev/full", "dangling link", "empty")
WORDS = ("--headless", "--scale", "--fullscreen", "--shot", "--shot-scale", "--trace", "--record", "--card",
         "--audio-delay", "--nosound", "--escape-at", "--key-at", "--screen", "--lines", "--start-at", "--end-at",
         "--chapters", "--message-box", "--opens-window", "--help", "--version", "-h", "-V", "--", "-", "--=",
         "--sc", "--s", "--card=", "--lines=44")
VALUES = ("", "0", "1", "-1", "17", "4294967295", "4294967296", "99999999999999999999", "1e3", "0x10", " 3",
          "sb", "gus", "SB", "x", "5:", ":x.png", "5:shot.png", "4294967295:shot.png", "out.mp4", "out.avi",
          "out.mkv", "0:00", "9:99", "2:20", "logo", "nochapter", "117.5s", "8190f", "-5f", "1000", "-1001",
          "25", "43", "50", "/", ".", "..", "\u00e9", "a" * 300)


def special_file(kind, path):
    """Puts a special file of `kind` at `path`; device kinds are links to the device."""
    if kind == "folder":
        os.mkdir(path)
    elif kind == "fifo":
        os.mkfifo(path)
    elif kind == "socket":
        listening = socket.socket(socket.AF_UNIX)
        listening.bind(path)
        listening.close()
    elif kind == "dangling link":
        os.symlink("nowhere", path)
    elif kind == "empty":
        open(path, "wb").close()
    else:
        os.symlink(kind, path)


def mutate(data, rng):
    """A few byte flips, a cut, a run of one byte or a song length, chosen by `rng`."""
    data = bytearray(data)
    way = rng.randrange(5)
    if way == 0 or len(data) < 2:
        for _ in range(rng.randint(1, 16)):
            if data:
                data[rng.randrange(len(data))] = rng.randrange(256)
    elif way == 1:
        del data[rng.randrange(len(data)):]
    elif way == 2:
        start = rng.randrange(len(data))
        length = min(len(data) - start, rng.randint(1, 4096))
        data[start:start + length] = bytes([rng.randrange(256)]) * length
    elif way == 3 and len(data) > 950:
        data[950] = rng.choice((0, 1, 2, 127, 128, 255))  # a module's song length
    else:
        data += bytes(rng.randrange(256) for _ in range(rng.randint(1, 2048)))
    return bytes(data)


class Cases:
    def __init__(self, bin_dir, seed):
        self.bin_dir = bin_dir
        self.seed = seed
        self.originals = {name: open(os.path.join(bin_dir, name), "rb").read() for name in DATA_FILES}
        self.screen = ("C:\\>dir\r\n" + "".join(f"FILE{i:04d} TXT  {i * 37:8d}\r\n" for i in range(60))).encode()

    def prepare(self, number, folder):
        """Lays out the case's files in `folder`; returns the command line and the stdin bytes."""
        rng = random.Random(f"{self.seed}:{number}")
        demo = os.path.join(self.bin_dir, "demo")
        intro = os.path.join(self.bin_dir, "intro")
        kind = rng.choice(("data", "data", "data", "screen", "command line", "special"))
        for name in DATA_FILES:
            with open(os.path.join(folder, name), "wb") as copy:
                copy.write(self.originals[name])
        if kind == "data":
            name = rng.choice(DATA_FILES)
            with open(os.path.join(folder, name), "wb") as changed:
                changed.write(mutate(self.originals[name], rng))
            card = rng.choice(("sb", "gus"))
            return [demo, "--headless", "--card", card, "--trace", "trace.txt"], b""
        if kind == "screen":
            with open(os.path.join(folder, "screen"), "wb") as changed:
                source = self.screen if rng.randrange(2) else bytes(rng.randrange(256) for _ in range(4000))
                changed.write(mutate(source, rng))
            lines = rng.choice(("25", "43", "50"))
            return [intro, "--headless", "--lines", lines, "--screen", "screen", "--trace", "trace.txt"], b""
        if kind == "command line":
            program = rng.choice((demo, intro))
            words = []
            for _ in range(rng.randint(1, 6)):
                words.append(rng.choice(WORDS))
                if rng.randrange(3):
                    words.append(rng.choice(VALUES))
            # A run that would open a window runs headless; a recording is kept short.
            if "--record" not in words and "--opens-window" not in words:
                words.append("--headless")
            words += ["--escape-at", "200"] if program == demo else ["--key-at", "20"]
            return [program] + words, rng.choice((b"", b"127", b"\x1b[A2\x04", b"9" * 50))
        place = rng.choice(DATA_FILES + ("screen", "trace", "shot", "record"))
        special = rng.choice(SPECIAL_FILES)
        if place in DATA_FILES:
            os.remove(os.path.join(folder, place))
            special_file(special, os.path.join(folder, place))
            return [demo, "--headless", "--card", "gus"], b""
        target = {"screen": "screen", "trace": "trace.txt", "shot": "shot.png", "record": "out.mp4"}[place]
        special_file(special, os.path.join(folder, target))
        if place == "screen":
            return [intro, "--headless", "--screen", target], b""
        option = {"trace": ["--trace", target], "shot": ["--shot", "3:" + target], "record": ["--record", target]}
        return [demo, "--headless", "--card", "sb", "--escape-at", "5"] + option[place], b""


def run_case(cases, number, timeout):
    """Runs case `number`; returns what is wrong with it, or an empty string."""
    folder = tempfile.mkdtemp(prefix="fuzz_programs_")
    try:
        command, given = cases.prepare(number, folder)
        try:
            ran = subprocess.run(command, cwd=folder, input=given, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, timeout=timeout, start_new_session=True)
        except subprocess.TimeoutExpired:
            return f"no end within {timeout} s: {' '.join(command)}"
        said = ran.stderr.decode(errors="replace")
        if ran.returncode < 0:
            return f"ended by signal {-ran.returncode}: {' '.join(command)}\n{said[-2000:]}"
        if ran.returncode not in (0, 1, 2):
            return f"exit code {ran.returncode}: {' '.join(command)}\n{said[-2000:]}"
        if any(report in said for report in REPORTS):
            return f"sanitizer report: {' '.join(command)}\n{said[-4000:]}"
        return ""
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bin_dir")
    parser.add_argument("--seed", type=int, default=22)
    parser.add_argument("--seconds", type=float, default=300)
    parser.add_argument("--timeout", type=float, default=300, help="for one run (sanitizers are slow)")
    parser.add_argument("--case", type=int, help="run only this case")
    arguments = parser.parse_args()
    cases = Cases(os.path.abspath(arguments.bin_dir), arguments.seed)
    numbers = [arguments.case] if arguments.case is not None else range(10 ** 9)
    started = time.monotonic()
    failures = ran = 0
    for number in numbers:
        if arguments.case is None and time.monotonic() - started > arguments.seconds:
            break
        problem = run_case(cases, number, arguments.timeout)
        ran += 1
        if problem:
            failures += 1
            print(f"case {number} (--seed {arguments.seed} --case {number}): {problem}", flush=True)
    print(f"{ran} cases from seed {arguments.seed} in {time.monotonic() - started:.0f} s: {failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
