#!/usr/bin/env python3
"""How closely the window's pictures follow the heard sound, measured with SDL's disk audio driver.

The demo runs in a private Xvfb with SDL_AUDIODRIVER=disk writing its sound into a FIFO, and with
--trace writing into another; a reader stamps every piece of sound and every trace line on the
monotonic clock as it arrives. The disk driver hands each buffer over and then waits as long as
it lasts, so a sample is heard at its buffer's stamp plus its place in the buffer. The first
module, rendered offline by row_onsets, is found in that sound by its bytes, which gives the
sample, and so the moment, at which each row became audible (rows heard before the first present
are left out). A trace line is written right after
its frame was presented; the position it names is the one the next frame is drawn from. For every
row: offset = present time of the first frame drawn from that row or later - time the row became
audible (negative: the picture came first).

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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo")
    parser.add_argument("row_onsets")
    parser.add_argument("--seconds", type=float, default=40, help="how long the show runs")
    arguments, demo_options = parser.parse_known_args()
    demo = os.path.abspath(arguments.demo)
    frames = int(arguments.seconds * 70)

    with tempfile.TemporaryDirectory() as folder:
        sound_fifo, trace_fifo = os.path.join(folder, "sound"), os.path.join(folder, "trace")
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
            command = [demo, "--card", "gus", "--scale", "4", "--trace", trace_fifo, "--escape-at", str(frames)]
            finished = subprocess.run(command + demo_options, cwd=os.path.dirname(demo), env=environment,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if finished.returncode != 0:
                sys.exit(f"the demo failed: {finished.stderr.decode()}")
        finally:
            server.terminate()
            server.wait()
        for reader in readers:
            reader.join()

        # The first module offline, and where its sound begins in what the device played.
        raw_file = os.path.join(folder, "module.raw")
        onsets_text = subprocess.run([os.path.abspath(arguments.row_onsets), os.path.join(os.path.dirname(demo), "zub"),
                                      str(arguments.seconds + 5), raw_file], check=True, capture_output=True).stdout
        offline = open(raw_file, "rb").read()
        first_sound = next(i for i in range(0, len(offline), BYTES_PER_FRAME)
                           if offline[i:i + BYTES_PER_FRAME] != b"\0" * BYTES_PER_FRAME)
        excerpt = offline[first_sound:first_sound + 2 * RATE * BYTES_PER_FRAME]
        found = bytes(sound).find(excerpt)
        if found < 0 or (found - first_sound) % BYTES_PER_FRAME:
            sys.exit("the module's sound is not in what the device played")
        module_start = (found - first_sound) // BYTES_PER_FRAME

    # When each device buffer was handed over. The driver writes through stdio, whose buffer holds
    # a device buffer back until the next one comes, and a reader only ever comes late: a buffer
    # was handed over no later than its stamp, nor later than a period before the next one.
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

    # Trace lines: present time, and the position the next frame is drawn from.
    lines = []
    text = bytes(trace).decode()
    end = 0
    for stamp, size in trace_pieces:
        while True:
            newline = text.find("\n", end, size)
            if newline < 0:
                break
            fields = text[end:newline].split()
            lines.append((stamp, (int(fields[1]), int(fields[2]))))
            end = newline + 1

    offsets = []
    onsets = [tuple(map(int, line.split())) for line in onsets_text.decode().splitlines()]
    last_position = (-1, -1)
    for frame, order, row in onsets:
        position = (order, row)
        if position <= last_position:
            break  # the module went round: its rows from here would be ambiguous
        last_position = position
        audible = heard_at(module_start + frame)
        # Rows heard before the window's first present could not be shown in time.
        if position == (0, 0) or audible is None or audible < lines[0][0]:
            continue
        shown = next((lines[k][0] for k in range(1, len(lines)) if lines[k - 1][1] >= position), None)
        if shown is None:
            break
        offsets.append((shown - audible) / 1e6)

    if not offsets:
        sys.exit("no row was both heard and shown")
    offsets.sort()
    worst = max(offsets, key=abs)
    print(f"{len(offsets)} rows over {len(lines)} frames; {len(buffer_stamps)} device buffers, one every "
          f"{period / 1e6:.2f} ms, {derived} of them timed from the next one's stamp")
    print(f"offset from a row becoming audible to the first present showing it (ms): "
          f"median {statistics.median(offsets):.2f}, mean {statistics.mean(offsets):.2f}, "
          f"min {offsets[0]:.2f}, max {offsets[-1]:.2f}, largest either way {worst:.2f}, "
          f"95th percentile of |offset| {sorted(map(abs, offsets))[int(0.95 * (len(offsets) - 1))]:.2f}")


if __name__ == "__main__":
    main()
