#!/usr/bin/env python3
"""How closely the window's pictures follow the heard sound, measured with SDL's disk audio driver.

The demo runs in a private Xvfb with SDL_AUDIODRIVER=disk writing its sound into a file and
--trace writing into a FIFO, with the present stamps library (built beside row_onsets) preloaded:
it stamps on the monotonic clock every present call's start and return and every device buffer
the disk driver hands on. The driver hands each buffer over and then waits as long as it lasts,
so a sample is heard at its buffer's stamp plus its place in the buffer. Both modules, rendered
offline by row_onsets, give the sound each row begins with; each row is found in what the device
played by those bytes on its own (so a gap or the module change moves nothing), which gives the
sample, and so the moment, at which it became audible (rows heard before the first present, and
rows whose sound the volume ramps change, are left out). The position a trace line names is the
one the next frame is drawn from. For every row: offset = present return of the first frame drawn
from that row or later - time the row became audible (negative: the picture came first). The
same is told with each trace line's arrival standing for its present, an estimate independent of
the library's present stamps.

A row starts anywhere within its 1/70 s frame, so the offsets spread over +-7.1 ms and one show's
median is known only to a few tenths of a millisecond: each median is given with the middle 90 %
of the medians of resamplings of its rows.

Every row further off than --limit is listed with what the stamps say of it: a picture that left
late or was held up in the present call, no picture for a while (the program or the window system
stalled), or sound handed on late by the device.

Usage: bench/sound_sync.py BUILD/bin/demo BUILD/bench/row_onsets [--seconds S] [--limit MS] [demo options...]
"""
import argparse
import bisect
import collections
import os
import random
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no cache files left in the source tree
from private_xvfb import start_xvfb  # noqa: E402

RATE = 44100
BYTES_PER_FRAME = 4  # the Gravis UltraSound's format: stereo, 16-bit
FRAME_NS = 1e9 / 70  # the refresh grid's slot


def read_stamped(path, pieces, data):
    """Reads the FIFO to its end: every read's arrival time and the byte count so far."""
    with open(path, "rb", buffering=0) as fifo:
        while True:
            chunk = fifo.read(1 << 16)
            if not chunk:
                return
            stamp = time.monotonic_ns()
            data += chunk
            pieces.append((stamp, len(data)))


FINGERPRINT = 1024  # sample frames of a row's first sound that find it in the device's sound
SEARCH_AHEAD = 10 * RATE  # how far past the last row found the next one may lie
# The second module starts during the volume ramp.
SECOND_MODULE_FROM = "volume_ramp"


def offline_rows(row_onsets, module, seconds, volume, folder):
    """The module rendered offline: its raw sound and each row's (sample frame, (order, row))."""
    raw_file = os.path.join(folder, "module.raw")
    text = subprocess.run([os.path.abspath(row_onsets), module, str(seconds), raw_file, str(volume)], check=True,
                          capture_output=True).stdout
    rows = []
    for line in text.decode().splitlines():
        frame, order, row = map(int, line.split())
        if rows and (order, row) <= rows[-1][1]:
            break  # the module went round: its rows from here would be ambiguous
        rows.append((frame, (order, row)))
    return open(raw_file, "rb").read(), rows


def find_rows(device, offline, rows, cursor=0):
    """Each row's sample frame in the device's sound from byte `cursor` on, found by its first
    sound: the first row anywhere after it, each further one within SEARCH_AHEAD of the last."""
    found = {}
    silence = b"\0" * (FINGERPRINT * BYTES_PER_FRAME)
    for frame, position in rows:
        fingerprint = offline[frame * BYTES_PER_FRAME:(frame + FINGERPRINT) * BYTES_PER_FRAME]
        if len(fingerprint) < len(silence) or fingerprint == silence:
            continue
        end = cursor + (SEARCH_AHEAD + FINGERPRINT) * BYTES_PER_FRAME if found else len(device)
        at = device.find(fingerprint, cursor, end)
        while at >= 0 and at % BYTES_PER_FRAME:
            at = device.find(fingerprint, at + 1, end)
        if at < 0:
            continue
        found[position] = at // BYTES_PER_FRAME
        cursor = at + BYTES_PER_FRAME
    return found


RESAMPLINGS = 400


def median_spread(offsets):
    """The middle 90 % of the medians of resamplings of `offsets` (drawn with replacement, a fixed
    seed): how far one show's median can be off by where its rows happened to fall in their frames
    (about +-0.55 ms for 430 rows, +-0.35 for 1000)."""
    draw = random.Random(1)
    medians = sorted(statistics.median(draw.choices(offsets, k=len(offsets))) for _ in range(RESAMPLINGS))
    return medians[RESAMPLINGS // 20], medians[RESAMPLINGS - 1 - RESAMPLINGS // 20]


def summary(offsets):
    offsets = sorted(offsets)
    magnitudes = sorted(map(abs, offsets))
    low, high = median_spread(offsets)
    return (f"{len(offsets)} rows: median {statistics.median(offsets):+.2f} (resampled {low:+.2f}..{high:+.2f}), "
            f"mean {statistics.mean(offsets):+.2f}, "
            f"min {offsets[0]:+.2f}, max {offsets[-1]:+.2f}, 95th percentile of |offset| "
            f"{magnitudes[int(0.95 * (len(magnitudes) - 1))]:.2f}, largest |offset| {magnitudes[-1]:.2f}")


def read_numbers(path):
    """The stamps library's lines, each as a tuple of integers."""
    with open(path) as lines:
        return [tuple(map(int, line.split())) for line in lines]


def grid_lateness(stamps):
    """How late each stamp came against the 70 Hz grid, past the usual (ns). The usual place in
    a slot is the commonest (0.1 ms steps); a stamp more than half a slot after it counts as
    early for the next slot."""
    first = stamps[0]
    places = [(stamp - first) % FRAME_NS for stamp in stamps]
    commonest = collections.Counter(int(place // 1e5) for place in places).most_common(1)[0][0]
    late = [(place - (commonest + 0.5) * 1e5 + FRAME_NS / 2) % FRAME_NS - FRAME_NS / 2 for place in places]
    usual = statistics.median(late)
    return [value - usual for value in late]


class Presents:
    """The present calls: when each started and returned, and how late against the 70 Hz grid."""

    def __init__(self, starts, returns):
        self.starts, self.returns = starts, returns
        self.late_return = grid_lateness(returns)  # past the usual hand-over
        self.usual_call = statistics.median(end - start for start, end in zip(starts, returns))

    def cause(self, k, audible):
        """What the stamps say of frame k, the first to show a row heard at `audible`."""
        causes = []
        gap = self.returns[k] - max(self.returns[k - 1], audible)
        if gap > 1.5 * FRAME_NS:
            causes.append(f"no picture for {gap / 1e6:.1f} ms after the row was heard")
        if self.late_return[k] > 2e6:
            call = self.returns[k] - self.starts[k]
            where = "held up in the present call" if call > self.usual_call + 2e6 else "the call began late"
            causes.append(f"the picture came {self.late_return[k] / 1e6:.1f} ms late ({where}: it took "
                          f"{call / 1e6:.1f} ms)")
        return causes


class Sound:
    """The device buffers the disk driver handed on: when each sample frame became audible."""

    def __init__(self, stamps):
        self.stamps = [stamp for stamp, _ in stamps]
        self.first_frames = [written // BYTES_PER_FRAME for _, written in stamps]
        if len(stamps) < 2:
            sys.exit("the disk audio driver handed on no sound")
        self.period = (self.stamps[-1] - self.stamps[0]) / (len(self.stamps) - 1)  # the driver's pace
        # The driver keeps no clock of its own: a buffer handed on late moves all after it, and
        # what the program foresaw from the one before ran ahead of it by as much.
        gaps = [0] + [stamp - before for before, stamp in zip(self.stamps, self.stamps[1:])]
        usual = statistics.median(gaps[1:])
        self.late = [max(gap - usual, 0) for gap in gaps]

    def buffer(self, sample):
        return bisect.bisect_right(self.first_frames, sample) - 1

    def heard_at(self, sample):
        buffer = self.buffer(sample)
        if buffer < 0:
            return None
        return self.stamps[buffer] + (sample - self.first_frames[buffer]) * 1e9 / RATE

    def cause(self, read, audible):
        """A buffer handed on late between the position's read (`read`) and `audible`: the
        program foresaw the sound from the buffer before it."""
        first = max(bisect.bisect_right(self.stamps, read) - 1, 0)
        late = max(self.late[first:bisect.bisect_right(self.stamps, audible)], default=0)
        return [f"the sound was handed on {late / 1e6:.1f} ms late"] if late > 2e6 else []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo")
    parser.add_argument("row_onsets")
    parser.add_argument("--seconds", type=float, help="how long the show runs (default: all of it)")
    parser.add_argument("--limit", type=float, default=10.0, help="list the rows further off than this (ms)")
    arguments, demo_options = parser.parse_known_args()
    demo = os.path.abspath(arguments.demo)
    stamps_library = os.path.join(os.path.dirname(os.path.abspath(arguments.row_onsets)), "libpresent_stamps.so")
    if not os.path.exists(stamps_library):
        sys.exit(f"no {stamps_library}: build with -DBUILD_BENCHMARKS=ON")

    with tempfile.TemporaryDirectory() as folder:
        sound_file, trace_fifo = os.path.join(folder, "sound"), os.path.join(folder, "trace")
        stamp_files = {name: os.path.join(folder, name) for name in ("returns", "starts", "sound_stamps")}
        open(sound_file, "wb").close()
        os.mkfifo(trace_fifo)
        trace, trace_pieces = bytearray(), []
        reader = threading.Thread(target=read_stamped, args=(trace_fifo, trace_pieces, trace))
        reader.start()
        server, display = start_xvfb(folder)
        try:
            environment = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound_file,
                               LD_PRELOAD=stamps_library, PRESENT_STAMPS=stamp_files["returns"],
                               PRESENT_STARTS=stamp_files["starts"], SOUND_STAMPS=stamp_files["sound_stamps"])
            command = [demo, "--card", "gus", "--scale", "4", "--trace", trace_fifo]
            if arguments.seconds:
                command += ["--escape-at", str(int(arguments.seconds * 70))]
            finished = subprocess.run(command + demo_options, cwd=os.path.dirname(demo), env=environment,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if finished.returncode != 0:
                sys.exit(f"the demo failed: {finished.stderr.decode()}")
        finally:
            server.terminate()
            server.wait()
        reader.join()
        presents = Presents([stamp for stamp, in read_numbers(stamp_files["starts"])],
                            [stamp for stamp, in read_numbers(stamp_files["returns"])])
        sound = Sound(read_numbers(stamp_files["sound_stamps"]))
        with open(sound_file, "rb") as played:
            device = played.read()

        # Trace lines: arrival time, the position the next frame is drawn from, the step.
        lines = []
        text = bytes(trace).decode()
        end = 0
        for stamp, size in trace_pieces:
            while True:
                newline = text.find("\n", end, size)
                if newline < 0:
                    break
                fields = text[end:newline].split()
                lines.append((stamp, (int(fields[1]), int(fields[2])), fields[5]))
                end = newline + 1
        if len(presents.returns) != len(lines):
            sys.exit(f"{len(presents.returns)} presents for {len(lines)} trace lines")
        # The second module's lines: from its step on, once the position heard is its own (the
        # first module's last sound is still heard a little while after the change).
        ramp = next((k for k, line in enumerate(lines) if line[2] == SECOND_MODULE_FROM), len(lines))
        second_from = next((k for k in range(ramp, len(lines)) if lines[k][1][0] == 0), len(lines))
        clocks = {"present call return": presents.returns, "trace line arrival": [line[0] for line in lines]}

        data = os.path.dirname(demo)
        # (module, its master volume, its trace lines); the second plays after its ramp at 62 of 64.
        modules = [("zub", 64, 0, second_from), ("ix", 62, second_from, len(lines))]
        offsets = {clock: {} for clock in clocks}
        far_off = []  # (module, position, offset, what the stamps say)
        cursor = 0
        for module, volume, begin, finish in modules:
            if finish - begin < 2:
                continue
            seconds = (finish - begin) / 70 + 5
            offline, rows = offline_rows(arguments.row_onsets, os.path.join(data, module), seconds, volume, folder)
            found = find_rows(device, offline, rows, cursor)
            if found:
                cursor = max(found.values()) * BYTES_PER_FRAME
            for clock, times in clocks.items():
                module_offsets = offsets[clock].setdefault(module, [])
                for _, position in rows:
                    if position == (0, 0) or position not in found:
                        continue
                    audible = sound.heard_at(found[position])
                    if audible is None or audible < times[begin]:
                        continue
                    k = next((k for k in range(begin + 1, finish) if lines[k - 1][1] >= position), None)
                    if k is None:
                        continue
                    offset = (times[k] - audible) / 1e6
                    module_offsets.append(offset)
                    if clock == "present call return" and abs(offset) > arguments.limit:
                        causes = presents.cause(k, audible) + sound.cause(presents.returns[k - 1], audible)
                        far_off.append((module, position, k, offset, causes or ["nothing late in the stamps"]))

    late_sound = sum(late > 2e6 for late in sound.late)
    late_pictures = sum(late > 2e6 for late in presents.late_return)
    print(f"{len(lines)} frames, {late_pictures} of them more than 2 ms later than usual; {len(sound.stamps)} "
          f"device buffers, one every {sound.period / 1e6:.2f} ms, {late_sound} handed on more than 2 ms late")
    print("offset from a row becoming audible to the first present showing it (ms)")
    for clock, by_module in offsets.items():
        every = [offset for module_offsets in by_module.values() for offset in module_offsets]
        if not every:
            sys.exit("no row was both heard and shown")
        print(f"  presents timed by {clock}:")
        for module, module_offsets in by_module.items():
            if module_offsets:
                print(f"    {module:9} {summary(module_offsets)}")
        print(f"    {'the show':9} {summary(every)}")
    print(f"rows more than {arguments.limit:g} ms off: {len(far_off)}")
    for module, position, k, offset, causes in far_off:
        print(f"  {module} order {position[0]} row {position[1]} (frame {k}, {lines[k][2]}): {offset:+.2f} ms; "
              + "; ".join(causes))


if __name__ == "__main__":
    main()
