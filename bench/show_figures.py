#!/usr/bin/python3
"""Measures the show as a viewer meets it: pacing, pictures, margins, sound and the module files.

Usage: bench/show_figures.py BUILD_DIR

Records a whole run on each card (lossless .mkv, with a --trace beside it), renders the bass
channel of each module alone with render_module, asks Debian's xmp how it reads each file and
prints every figure, one per line. Needs ffmpeg, python3-numpy and xmp.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

import numpy as np

FPS = 70
WIDTH, HEIGHT = 320, 200
BAR_ROWS = 16
SCENES = ["plasma_credits_1", "plasma_credits_2", "plasma_credits_3", "texture_tunnel", "dissolve_clear",
          "dissolve_reveal", "bouncing_lens", "dot_logo", "rotozoom", "greetings"]


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs)


def record(bin_dir, card, folder):
    video = os.path.join(folder, card + ".mkv")
    trace = os.path.join(folder, card + ".txt")
    run([os.path.join(bin_dir, "demo"), "--card", card, "--headless", "--record", video, "--trace", trace],
        cwd=bin_dir, stdin=subprocess.DEVNULL)
    lines = [line.split() for line in open(trace)]
    return video, [(int(f), int(o), int(r), step) for f, o, r, _, _, step in lines]


def audio_of(video, rate, channels):
    raw = run(["ffmpeg", "-v", "error", "-i", video, "-vn", "-f", "s16le", "-ac", str(channels), "-ar", str(rate),
               "-"]).stdout
    return np.frombuffer(raw, dtype=np.int16).astype(np.float64).reshape(-1, channels) / 32768.0


def frames_of(video):
    """Yields the frames of a recording as 200 x 320 luminance arrays (Rec. 601, 0..255)."""
    process = subprocess.Popen(["ffmpeg", "-v", "error", "-i", video, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                               stdout=subprocess.PIPE)
    size = WIDTH * HEIGHT * 3
    weights = np.array([0.299, 0.587, 0.114])
    while True:
        data = process.stdout.read(size)
        if len(data) < size:
            break
        rgb = np.frombuffer(data, dtype=np.uint8).reshape(HEIGHT, WIDTH, 3)
        yield rgb, rgb.astype(np.float64) @ weights
    process.wait()


def step_spans(trace):
    """First and last frame (exclusive) of each timeline step."""
    spans = {}
    for frame, _, _, step in trace:
        first, _ = spans.get(step, (frame, frame))
        spans[step] = (first, frame + 1)
    return spans


def module_change(trace):
    return next(frame for frame, _, _, step in trace if step == "volume_ramp")


# --- Pictures ------------------------------------------------------------------------------------

def picture_figures(video, trace):
    spans = step_spans(trace)
    lens_first, lens_end = spans["bouncing_lens"]
    plain_frame = spans["dissolve_reveal"][1] - 1
    title_frame = spans["picture_0"][0] + 40
    closing_frame = spans["final_hold"][0] + 100
    black = repeats = count = 0
    previous = None
    lens_frames, plain, title, closing = [], None, None, None
    for index, (rgb, luma) in enumerate(frames_of(video)):
        count += 1
        black += np.count_nonzero(luma < 16) > 0.7 * luma.size
        repeats += previous is not None and np.array_equal(rgb, previous)
        previous = rgb
        if index == plain_frame:
            plain = luma
        if lens_first <= index < lens_end:
            lens_frames.append(luma)
        if index == title_frame:
            title = luma
        if index == closing_frame:
            closing = luma
    print(f"frames recorded: {count}")
    print(f"frames mostly black (over 70% of pixels): {100.0 * black / count:.1f}%")
    print(f"frames repeating the one before: {100.0 * repeats / count:.1f}%")
    changed = sorted(int(np.count_nonzero(np.abs(f - plain) > 24)) for f in lens_frames)
    print(f"lens picture: mean luminance {plain.mean():.0f}, deviation {plain.std():.1f}")
    print(f"lens: pixels differing by more than 24 levels: median frame {changed[len(changed) // 2]}, "
          f"range {changed[0]}-{changed[-1]}")
    # The title's lettering is outlined in dark over a bright sky: its darkest pixels in the top
    # third give the bounding box.
    rows, columns = np.nonzero(title[:70] < 48)
    print(f"title logo margins: top {rows.min()}, left {columns.min()}, right {WIDTH - 1 - columns.max()}")
    rows, columns = np.nonzero(np.abs(closing - closing[0, 0]) > 8)
    print(f"closing block margins: left {columns.min()}, right {WIDTH - 1 - columns.max()}")


# --- Pacing --------------------------------------------------------------------------------------

def pacing_figures(trace):
    spans = step_spans(trace)
    total = trace[-1][0] + 1
    print(f"whole show: {total} frames, {total / FPS:.1f} s")
    credits = 0
    for step in SCENES:
        first, end = spans[step]
        seconds = (end - first) / FPS
        if step.startswith("plasma_credits"):
            credits += end - first
        print(f"scene {step}: {seconds:.1f} s")
    print(f"credits: {credits / FPS:.1f} s, {100.0 * credits / total:.0f}% of the show")
    # A flash is a run of passes on a row with row mod 4 = 2; a frame shows the palette that the
    # pass before it chose.
    first, end = spans["dot_logo"]
    onsets, last_row = [], None
    for frame, _, row, _ in trace[first:end]:
        if row != last_row and row % 4 == 2:
            onsets.append(frame)
        last_row = row
    gaps = np.diff(onsets) / FPS
    print(f"dot logo flashes: {len(onsets)}, {len(onsets) / ((end - first) / FPS):.2f} a second, "
          f"at most {1.0 / gaps.min():.2f} a second")


# --- Sound ---------------------------------------------------------------------------------------

def band_share(signal, rate, above):
    spectrum = np.abs(np.fft.rfft(signal)) ** 2
    frequencies = np.fft.rfftfreq(len(signal), 1.0 / rate)
    return spectrum[frequencies > above].sum() / spectrum.sum()


def mel_filters(rate, size, bands=40):
    def mel(f):
        return 2595.0 * np.log10(1.0 + f / 700.0)

    edges = 700.0 * (10 ** (np.linspace(mel(30.0), mel(rate / 2), bands + 2) / 2595.0) - 1.0)
    frequencies = np.fft.rfftfreq(size, 1.0 / rate)
    filters = np.zeros((bands, len(frequencies)))
    for b in range(bands):
        low, middle, high = edges[b:b + 3]
        rising = (frequencies - low) / (middle - low)
        falling = (high - frequencies) / (high - middle)
        filters[b] = np.clip(np.minimum(rising, falling), 0.0, None)
    return filters


def log_mel(signal, rate, size=2048, hop=512):
    window = np.hanning(size)
    count = max(1, (len(signal) - size) // hop + 1)
    frames = np.stack([signal[i * hop:i * hop + size] * window for i in range(count)])
    power = np.abs(np.fft.rfft(frames, axis=1)) ** 2
    mel = power @ mel_filters(rate, size).T
    # dB above a floor about 80 dB under a full-scale sine
    return np.clip(10.0 * np.log10(mel + 1e-12) + 20.0, 0.0, None)


def row_starts(trace, module_range):
    """The audio frame of every row change inside a module's part of the trace."""
    starts, last = [], None
    for frame, order, row, _ in trace[module_range[0]:module_range[1]]:
        if (order, row) != last:
            starts.append(frame)
        last = (order, row)
    return starts


def twin_share(mono, rate, starts):
    """Share of two-bar windows (32 rows) with a twin: another window whose log-mel frames, less
    the part's mean spectrum, have a cosine similarity of 0.90 or more."""
    per_frame = rate / FPS
    windows = []
    for i in range(0, len(starts) - 2 * BAR_ROWS, 2 * BAR_ROWS):
        piece = mono[int((starts[i] - starts[0]) * per_frame):int((starts[i + 2 * BAR_ROWS] - starts[0]) * per_frame)]
        spectrogram = log_mel(piece, rate)
        positions = np.linspace(0, len(spectrogram) - 1, 48)
        windows.append(np.stack([np.interp(positions, np.arange(len(spectrogram)), band)
                                 for band in spectrogram.T]))
    mean = np.mean(windows, axis=0).mean(axis=1, keepdims=True)
    vectors = np.stack([(w - mean).ravel() for w in windows])
    vectors /= np.linalg.norm(vectors, axis=1, keepdims=True) + 1e-12
    similarity = vectors @ vectors.T
    np.fill_diagonal(similarity, 0.0)
    return np.mean(similarity.max(axis=1) >= 0.90), len(windows)


def loudness(stereo, rate, folder):
    """ffmpeg's EBU R 128 meter: loudness range and the short-term loudness every 0.1 s."""
    path = os.path.join(folder, "part.wav")
    pcm = (np.clip(stereo, -1.0, 1.0) * 32767).astype("<i2")
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 36 + pcm.nbytes) + b"WAVEfmt " +
                  struct.pack("<IHHIIHH", 16, 1, 2, rate, rate * 4, 4, 16) + b"data" + struct.pack("<I", pcm.nbytes))
        out.write(pcm.tobytes())
    log = subprocess.run(["ffmpeg", "-nostats", "-i", path, "-af", "ebur128", "-f", "null", "-"],
                         capture_output=True, text=True).stderr
    short_term = [float(s) for s in re.findall(r" S:\s*(-?[\d.]+)", log)]
    lra = float(re.findall(r"LRA:\s*(-?[\d.]+) LU", log)[-1])
    return lra, np.array(short_term)


def sound_figures(gus_video, sb_video, trace, folder):
    gus = audio_of(gus_video, 44100, 2)
    sb = audio_of(sb_video, 22050, 1)[:, 0]
    change = module_change(trace)
    parts = {"zub": (0, change), "ix": (change, len(trace))}
    mono = gus.mean(axis=1)
    print(f"GUS energy above 8 kHz: {100.0 * band_share(mono, 44100, 8000.0):.1f}%")
    for name, (first, end) in parts.items():
        piece = mono[first * 630:end * 630]
        print(f"  {name}: {100.0 * band_share(piece, 44100, 8000.0):.1f}%")

    # The Sound Blaster against the GUS mix taken to mono at 22050 Hz, level-matched, best lag.
    spectrum = np.fft.rfft(mono)
    spectrum[np.fft.rfftfreq(len(mono), 1.0 / 44100) > 11025.0] = 0.0
    reference = np.fft.irfft(spectrum, len(mono))[::2]
    length = min(len(reference), len(sb)) - 64
    best = None
    for lag in range(-8, 9):
        candidate = sb[32 + lag:32 + lag + length]
        target = reference[32:32 + length]
        gain = candidate @ target / (candidate @ candidate)
        error = target - gain * candidate
        snr = 10.0 * np.log10((target @ target) / (error @ error))
        if best is None or snr > best[0]:
            best = (snr, error)
    snr, error = best
    print(f"Sound Blaster against the GUS mix: {snr:.1f} dB signal-to-noise, "
          f"{100.0 * band_share(error, 22050, 5500.0):.0f}% of the error above 5.5 kHz")

    for name, (first, end) in parts.items():
        starts = row_starts(trace, (first, end))
        share, windows = twin_share(mono[first * 630:end * 630], 44100, starts)
        lra, short_term = loudness(gus[first * 630:end * 630], 44100, folder)
        print(f"{name}: {100.0 * share:.0f}% of {windows} two-bar windows have a twin; loudness range {lra:.1f} LU")
        if name == "ix":
            plateau = np.median(short_term[short_term > -70.0])
            for highlight in ("dot_logo", "rotozoom"):
                # The drop: the order at which the logo turns, or the rotozoom's start.
                drop = next(f for f, o, _, s in trace if s == highlight and (highlight != "dot_logo" or o >= 9))
                low = short_term[max(0, int((drop - change) / 7) - 80):int((drop - change) / 7)].min()
                print(f"  breakdown before {highlight}: {plateau - low:.1f} LU below the plateau "
                      f"({plateau:.1f} LUFS)")


def bass_figures(bin_dir, build_dir, folder):
    render = os.path.join(build_dir, "tools", "music", "render_module")
    for name in ("zub", "ix"):
        path = os.path.join(folder, name + "-bass.wav")
        run([render, os.path.join(bin_dir, name), path, "gus", "0", "1"])
        data = np.frombuffer(open(path, "rb").read()[44:], dtype="<i2").astype(np.float64).reshape(-1, 2).mean(axis=1)
        ratios, weights = [], []
        size = 8192
        window = np.hanning(size)
        for start in range(0, len(data) - size, size // 2):
            piece = data[start:start + size] * window
            energy = piece @ piece
            if energy < 1e4 * size / 8192:
                continue
            magnitude = np.abs(np.fft.rfft(piece))
            frequencies = np.fft.rfftfreq(size, 1.0 / 44100)
            # The fundamental: the autocorrelation's strongest period between 25 and 400 Hz.
            correlation = np.fft.irfft(np.abs(np.fft.rfft(piece, 2 * size)) ** 2)[:size]
            lags = np.arange(int(44100 / 400), int(44100 / 25))
            period = lags[np.argmax(correlation[lags])]
            centroid = (frequencies * magnitude ** 2).sum() / (magnitude ** 2).sum()
            ratios.append(centroid / (44100.0 / period))
            weights.append(energy)
        order = np.argsort(ratios)
        cumulative = np.cumsum(np.array(weights)[order])
        median = np.array(ratios)[order][np.searchsorted(cumulative, cumulative[-1] / 2)]
        print(f"{name} bass: spectral centroid (power-weighted) {median:.2f} times its fundamental "
              f"(median over the channel's sounding stretches)")


# --- Module files --------------------------------------------------------------------------------

def read_module(path):
    data = open(path, "rb").read()
    samples = []
    for i in range(31):
        at = 20 + 30 * i
        length, _, volume, loop_start, loop_length = struct.unpack(">HBBHH", data[at + 22:at + 30])
        samples.append((2 * length, volume))
    song_length, restart = data[950], data[951]
    orders = list(data[952:952 + song_length])
    patterns = []
    for p in range(max(data[952:1080]) + 1):
        cells = []
        for row in range(64):
            at = 1084 + 1024 * p + 16 * row
            cells.append([(data[at + 4 * c] & 0xF0 | data[at + 4 * c + 2] >> 4,
                           (data[at + 4 * c] & 0x0F) << 8 | data[at + 4 * c + 1],
                           data[at + 4 * c + 2] & 0x0F, data[at + 4 * c + 3]) for c in range(4)])
        patterns.append(cells)
    return samples, restart, orders, patterns


def order_times(orders, patterns):
    """Each order's start and length in seconds and its rows, following the speed and tempo
    commands as a ProTracker player does (one pass, no loops)."""
    speed, tempo, time, result = 6, 125, 0.0, []
    for order in orders:
        start, rows = time, 0
        for row in patterns[order]:
            rows += 1
            for _, _, effect, param in row:
                if effect == 0xF and param:
                    speed, tempo = (param, tempo) if param < 0x20 else (speed, param)
            time += speed * 2.5 / tempo
            if any(effect == 0xD for _, _, effect, _ in row):
                break
        result.append((start, time - start, rows))
    return result


def module_figures(bin_dir, trace):
    change = module_change(trace)
    played = {"zub": (change - 1) / FPS, "ix": (len(trace) - change) / FPS}
    for name in ("zub", "ix"):
        path = os.path.join(bin_dir, name)
        result = subprocess.run(["xmp", "--load-only", "-v", path], capture_output=True, text=True)
        log = result.stdout + result.stderr
        kind = re.search(r"Module type\s*:\s*(.*)", log).group(1).strip()
        minutes, seconds = re.search(r"Duration\s*:\s*(\d+)min(\d+)s", log).groups()
        duration = int(minutes) * 60 + int(seconds)
        samples, restart, orders, patterns = read_module(path)
        used = {cell[0] for p in set(orders) for row in patterns[p] for cell in row if cell[0]}
        unused = [i + 1 for i, (length, _) in enumerate(samples) if length > 2 and i + 1 not in used]
        unused_bytes = sum(samples[i - 1][0] for i in unused)
        print(f"{name}: xmp reads \"{kind}\", restart byte {restart}, {duration // 60}:{duration % 60:02d} "
              f"against {played[name]:.1f} s played in the show ({100.0 * duration / played[name] - 100.0:+.1f}%)")
        print(f"{name}: {len(unused)} samples never played ({unused_bytes / 1000:.0f} KB)")
        times = order_times(orders, patterns)
        if name == "zub":
            start, length, _ = times[-1]
            print(f"zub: last order plays {played['zub'] - start:.2f} s of its {length:.2f} s before the change")
        else:
            ramp_end = 63 / FPS
            hit = None
            for start, length, rows in times[:1]:
                tick_row = length / rows
                for r, row in enumerate(patterns[orders[0]][:rows]):
                    sample, _, effect, param = row[0]
                    volume = param if effect == 0xC else (samples[sample - 1][1] if sample else 0)
                    if sample and volume >= 0x20:
                        hit = start + r * tick_row
                        break
            print(f"ix: first loud hit at {hit:.2f} s, the volume ramp ends at {ramp_end:.2f} s")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build_dir = os.path.abspath(sys.argv[1])
    bin_dir = os.path.join(build_dir, "bin")
    with tempfile.TemporaryDirectory() as folder:
        gus_video, trace = record(bin_dir, "gus", folder)
        sb_video, sb_trace = record(bin_dir, "sb", folder)
        if [t[:3] for t in trace] != [t[:3] for t in sb_trace]:
            print("note: the two cards' runs follow the music differently")
        pacing_figures(trace)
        picture_figures(gus_video, trace)
        sound_figures(gus_video, sb_video, trace, folder)
        bass_figures(bin_dir, build_dir, folder)
        module_figures(bin_dir, trace)


if __name__ == "__main__":
    main()
