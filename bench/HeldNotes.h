#pragma once

// The held notes the benchmarks play, as held_notes.py writes them for the programs that read a
// MIDI file: note i on channel i % 15 without channel 10 (index 9), keys 60, 61, 59, 62, 58, ...
// for each round of the 15 channels, so every note has a channel and key pair of its own up to
// 1,905 notes; or spread over the keys low..high (keyIn). C and C++ both include it.

static inline int channelOf(int i) {
    const int c = i % 15;
    return c < 9 ? c : c + 1;
}

static inline int keyOf(int i) {
    const int m = i / 15;
    return 60 + (m % 2 ? (m + 1) / 2 : -(m / 2));
}

static inline int greatestCommonDivisor(int a, int b) {
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Note i's key in low..high: each channel's notes step over the range by a stride near five
// twelfths of it that shares no factor with it, the channels a few keys apart, so the keys spread
// evenly and every channel and key pair stays its own up to 15 x the range's keys.
static inline int keyIn(int i, int low, int high) {
    const int span = high - low + 1;
    int stride = span * 5 / 12 > 1 ? span * 5 / 12 : 1;
    while (greatestCommonDivisor(stride, span) != 1)
        stride++;
    return low + ((i / 15) * stride + (i % 15) * 6) % span;
}

// A key range "low-high" within 0..127 into low and high; 0 when it is not one.
static inline int parseKeys(const char* text, int* low, int* high) {
    int a = 0, b = 0, n = 0;
    const char* p = text;
    if (!p) return 0;
    while (*p >= '0' && *p <= '9' && n < 4) {
        a = 10 * a + (*p++ - '0');
        n++;
    }
    if (n == 0 || *p++ != '-') return 0;
    n = 0;
    while (*p >= '0' && *p <= '9' && n < 4) {
        b = 10 * b + (*p++ - '0');
        n++;
    }
    if (n == 0 || *p != '\0' || a > b || b > 127) return 0;
    *low = a;
    *high = b;
    return 1;
}
