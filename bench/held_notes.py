"""The held notes the benchmarks play, as a standard MIDI file: note i on channel i % 15 without
channel 10, keys 60, 61, 59, 62, 58, ... for each round of the channels (keyOf in HeldNotes.h), or
spread over a range of keys (keyIn there), all on at 0 and off after the given seconds, at 120 beats
a minute and 480 ticks a beat."""
import math
import struct


def channel(i):
    c = i % 15
    return c if c < 9 else c + 1


def key(i):
    m = i // 15
    return 60 + ((m + 1) // 2 if m % 2 else -(m // 2))


def key_in(i, low, high):
    """Note i's key in low..high: each channel's notes step over the range by a stride near five
    twelfths of it that shares no factor with it, the channels a few keys apart, so the keys spread
    evenly and every channel and key pair stays its own up to 15 x the range's keys."""
    span = high - low + 1
    stride = max(1, span * 5 // 12)
    while math.gcd(stride, span) != 1:
        stride += 1
    return low + ((i // 15) * stride + (i % 15) * 6) % span


def parse_keys(text):
    """(low, high) of a key range written "low-high", both within 0..127."""
    low, high = (int(k) for k in text.split('-'))
    if not 0 <= low <= high <= 127:
        raise ValueError('keys %s: give low-high within 0-127' % text)
    return low, high


def varlen(t):
    groups = [t & 0x7F]
    while t > 0x7F:
        t >>= 7
        groups.insert(0, (t & 0x7F) | 0x80)
    return bytes(groups)


def write(path, notes, seconds, program_changes=False, keys=None):
    """Writes the file; with program_changes each note's channel is set to program 0 first; keys
    (low, high) spreads the notes over that range."""
    pitch = (lambda i: key_in(i, *keys)) if keys else key
    events = b'\x00\xff\x51\x03\x07\xa1\x20'
    for i in range(notes):
        if program_changes:
            events += bytes([0, 0xC0 | channel(i), 0])
        events += bytes([0, 0x90 | channel(i), pitch(i), 100])
    for i in range(notes):
        events += varlen(seconds * 960 if i == 0 else 0) + bytes([0x80 | channel(i), pitch(i), 0])
    events += b'\x00\xff\x2f\x00'
    with open(path, 'wb') as f:
        f.write(b'MThd' + struct.pack('>IHHH', 6, 0, 1, 480) + b'MTrk' + struct.pack('>I', len(events)) + events)
