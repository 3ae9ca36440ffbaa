#!/usr/bin/env python3
"""Checks the WAV that scripts/run.sh renders: one note after another, each half a second long,
at the given pitches. demo_notes.py <file.wav> <Hz>... prints each note's measured pitch and ends
with status 1 when one is off by more than half a hertz or the file is not the renderer's WAV."""
import cmath
import math
import struct
import sys

TOLERANCE = 0.5
NOTE_SECONDS = 0.5


def read_wav(path):
    """The first channel of a 32-bit float WAV and its rate."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if not fmt or samples is None or fmt[0] != 3 or fmt[5] != 32:
        raise ValueError("not a 32-bit float WAV")
    channels, rate = fmt[1], fmt[2]
    frames = len(samples) // (4 * channels)
    values = struct.unpack_from("<%df" % (frames * channels), samples)
    return list(values[::channels]), rate


def fft(values):
    """Radix-2 transform of a list whose length is a power of two."""
    n = len(values)
    a = list(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        for start in range(0, n, size):
            w = 1.0
            for k in range(start, start + size // 2):
                t = w * a[k + size // 2]
                a[k + size // 2] = a[k] - t
                a[k] += t
                w *= step
        size <<= 1
    return a


def magnitude(window, rate, hz):
    """The window's spectrum at one frequency."""
    step = cmath.exp(-2j * math.pi * hz / rate)
    total, w = 0j, 1.0
    for v in window:
        total += v * w
        w *= step
    return abs(total)


def pitch(window, rate):
    """The strongest frequency: the largest bin of a zero-padded transform, then a golden-section
    search of the spectrum around it."""
    size = 1
    while size < 2 * len(window):
        size <<= 1
    spectrum = fft(window + [0.0] * (size - len(window)))
    low, high = int(40 * size / rate), int(5000 * size / rate)
    peak = max(range(low, high), key=lambda k: abs(spectrum[k]))
    a, b = (peak - 1) * rate / size, (peak + 1) * rate / size
    ratio = (math.sqrt(5) - 1) / 2
    c, d = b - ratio * (b - a), a + ratio * (b - a)
    fc, fd = magnitude(window, rate, c), magnitude(window, rate, d)
    while b - a > 0.01:
        if fc > fd:
            b, d, fd = d, c, fc
            c = b - ratio * (b - a)
            fc = magnitude(window, rate, c)
        else:
            a, c, fc = c, d, fd
            d = a + ratio * (b - a)
            fd = magnitude(window, rate, d)
    return (a + b) / 2


def main():
    if len(sys.argv) < 3:
        print("usage: demo_notes.py <file.wav> <Hz>...", file=sys.stderr)
        return 2
    try:
        samples, rate = read_wav(sys.argv[1])
    except (OSError, ValueError, struct.error) as error:
        print("%s: %s" % (sys.argv[1], error), file=sys.stderr)
        return 1
    good = True
    for n, expected in enumerate(float(hz) for hz in sys.argv[2:]):
        # The middle of the note: past its attack, before its release.
        first = int((n + 0.2) * NOTE_SECONDS * rate)
        last = int((n + 0.9) * NOTE_SECONDS * rate)
        window = samples[first:last]
        if len(window) < last - first or max(abs(v) for v in window) < 0.01:
            print("note %d: silent or missing" % (n + 1))
            good = False
            continue
        # A Hann window keeps the partials' leakage off each other.
        count = len(window)
        window = [v * (0.5 - 0.5 * math.cos(2 * math.pi * i / (count - 1))) for i, v in enumerate(window)]
        measured = pitch(window, rate)
        ok = abs(measured - expected) <= TOLERANCE
        print("note %d: %.2f Hz (expected %.1f)%s" % (n + 1, measured, expected, "" if ok else " wrong"))
        good = good and ok
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
