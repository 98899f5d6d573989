#!/usr/bin/env python3
"""How closely the window's pictures follow the heard sound, measured with SDL's disk audio driver.

The demo runs in a private Xvfb with SDL_AUDIODRIVER=disk writing its sound into a FIFO, and with
--trace writing into another; a reader stamps every piece of sound and every trace line on the
monotonic clock as it arrives. The disk driver hands each buffer over and then waits as long as
it lasts, so a sample is heard at its buffer's stamp plus its place in the buffer. Both modules,
rendered offline by row_onsets, give the sound each row begins with; each row is found in what
the device played by those bytes on its own (so a gap or the module change moves nothing), which
gives the sample, and so the moment, at which it became audible (rows heard before the first
present, and rows whose sound the volume ramps change, are left out). Where the present stamps
library sits beside row_onsets it is preloaded into the demo and stamps the return of each present
call (the moment the picture is handed over); else the trace line's arrival stands for it. The
position a trace line names is the one the next frame is drawn from. For every row: offset =
present time of the first frame drawn from that row or later - time the row became audible
(negative: the picture came first).

Usage: bench/sound_sync.py BUILD/bin/demo BUILD/bench/row_onsets [--seconds S] [demo options...]
"""
import argparse
import os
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
DEVICE_BUFFER = 1024  # sample frames the window's device asks for at a time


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


def summary(offsets):
    offsets = sorted(offsets)
    magnitudes = sorted(map(abs, offsets))
    return (f"{len(offsets)} rows: median {statistics.median(offsets):+.2f}, mean {statistics.mean(offsets):+.2f}, "
            f"min {offsets[0]:+.2f}, max {offsets[-1]:+.2f}, 95th percentile of |offset| "
            f"{magnitudes[int(0.95 * (len(magnitudes) - 1))]:.2f}, largest |offset| {magnitudes[-1]:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo")
    parser.add_argument("row_onsets")
    parser.add_argument("--seconds", type=float, help="how long the show runs (default: all of it)")
    arguments, demo_options = parser.parse_known_args()
    demo = os.path.abspath(arguments.demo)
    stamps_library = os.path.join(os.path.dirname(os.path.abspath(arguments.row_onsets)), "libpresent_stamps.so")

    with tempfile.TemporaryDirectory() as folder:
        sound_fifo, trace_fifo = os.path.join(folder, "sound"), os.path.join(folder, "trace")
        present_file = os.path.join(folder, "presents")
        os.mkfifo(sound_fifo)
        os.mkfifo(trace_fifo)
        sound, sound_pieces, trace, trace_pieces = bytearray(), [], bytearray(), []
        readers = [threading.Thread(target=read_stamped, args=(sound_fifo, sound_pieces, sound)),
                   threading.Thread(target=read_stamped, args=(trace_fifo, trace_pieces, trace))]
        for reader in readers:
            reader.start()
        server, display = start_xvfb(folder)
        try:
            environment = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound_fifo)
            if os.path.exists(stamps_library):
                environment.update(LD_PRELOAD=stamps_library, PRESENT_STAMPS=present_file)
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
        for reader in readers:
            reader.join()
        presents = [int(line) for line in open(present_file)] if os.path.exists(present_file) else []

        # When each device buffer was handed over. The driver writes through stdio, whose buffer
        # holds a device buffer back until the next one comes, and a reader only ever comes late: a
        # buffer was handed over no later than its stamp, nor later than a period before the next.
        completions = []  # (stamp, buffers completed by that read)
        previous_end = 0
        for stamp, end in sound_pieces:
            frames_so_far = end // BYTES_PER_FRAME
            completed = list(range(previous_end // DEVICE_BUFFER, frames_so_far // DEVICE_BUFFER))
            if completed:
                completions.append((stamp, completed))
            previous_end = frames_so_far
        first, last = completions[0], completions[-1]
        period = (last[0] - first[0]) / (last[1][-1] - first[1][-1])  # the driver's own pace, in ns
        stamps = {buffer: stamp for stamp, completed in completions for buffer in completed}
        buffer_stamps, derived = {}, 0
        for buffer, stamp in stamps.items():
            following = stamps.get(buffer + 1)
            held_back = following is not None and following - period < stamp
            buffer_stamps[buffer] = following - period if held_back else stamp
            derived += held_back

        def heard_at(sample):
            stamp = buffer_stamps.get(sample // DEVICE_BUFFER)
            return None if stamp is None else stamp + (sample % DEVICE_BUFFER) * 1_000_000_000 / RATE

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
        # The second module's lines: from its step on, once the position heard is its own (the
        # first module's last sound is still heard a little while after the change).
        ramp = next((k for k, line in enumerate(lines) if line[2] == SECOND_MODULE_FROM), len(lines))
        second_from = next((k for k in range(ramp, len(lines)) if lines[k][1][0] == 0), len(lines))
        clocks = {"trace line arrival": [line[0] for line in lines]}
        if len(presents) == len(lines):
            clocks["present call return"] = presents
        elif presents:
            print(f"{len(presents)} presents for {len(lines)} trace lines: the present stamps are not used")

        device = bytes(sound)
        data = os.path.dirname(demo)
        # (module, its master volume, its trace lines); the second plays after its ramp at 62 of 64.
        modules = [("zub", 64, 0, second_from), ("ix", 62, second_from, len(lines))]
        offsets = {clock: {} for clock in clocks}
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
                    audible = heard_at(found[position])
                    if audible is None or audible < times[begin]:
                        continue
                    shown = next((times[k] for k in range(begin + 1, finish) if lines[k - 1][1] >= position), None)
                    if shown is not None:
                        module_offsets.append((shown - audible) / 1e6)

    print(f"{len(lines)} frames; {len(buffer_stamps)} device buffers, one every {period / 1e6:.2f} ms, "
          f"{derived} of them timed from the next one's stamp")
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


if __name__ == "__main__":
    main()
