#pragma once

// The held notes the benchmarks play, as held_notes.py writes them for the programs that read a
// MIDI file: note i on channel i % 15 without channel 10 (index 9), keys 60, 61, 59, 62, 58, ...
// for each round of the 15 channels, so every note has a channel and key pair of its own up to
// 1,905 notes. C and C++ both include it.

static inline int channelOf(int i) {
    const int c = i % 15;
    return c < 9 ? c : c + 1;
}

static inline int keyOf(int i) {
    const int m = i / 15;
    return 60 + (m % 2 ? (m + 1) / 2 : -(m / 2));
}
