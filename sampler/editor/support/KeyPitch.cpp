#include "sampler/editor/support/KeyPitch.h"

#include <cmath>

namespace {

// Left edges of the twelve keys of an octave and of the next octave's first key.
constexpr int kPianoLayout[13] = {0, 26, 40, 66, 80, 120, 146, 160, 186, 200, 226, 240, 280};
// Lane starts of the twelve keys and the end of the last lane.
constexpr int kLaneLayout[13] = {0, 26, 48, 70, 94, 117, 145, 165, 187, 209, 231, 255, 280};

constexpr int kLastKey = 127;

// The three zoom steps: below the first bound, below the second, and the rest.
struct ZoomStep {
    double scale;
    int keyLimit;
};
constexpr ZoomStep kZoomSteps[3] = {{0.25, 20}, {0.5, 75}, {1.0, 101}};
constexpr double kFirstZoomBound = 0.33333;
constexpr double kSecondZoomBound = 0.666666;

} // namespace

void KeyPitch::setView(double x, double z, bool stepped) {
    requestedPosition = x;
    requestedZoom = z;
    const ZoomStep& step = z < kFirstZoomBound                           ? kZoomSteps[0]
                           : z > kFirstZoomBound && z < kSecondZoomBound ? kZoomSteps[1]
                                                                         : kZoomSteps[2];
    scale = stepped ? step.scale : z;
    if (!(scale >= kSmallestScale)) scale = kSmallestScale;
    octaveWidth = kOctaveUnits * scale;
    // Clamped before the conversion, so that a position far out (or not a number) stays a key.
    double key = x * 128.0 + 0.5;
    if (!(key >= 0.0)) key = 0.0;
    if (key > step.keyLimit) key = step.keyLimit;
    firstKey = int(key);
    scrollPosition = x;
}

double KeyPitch::pianoOffset(int key) const {
    return (key / 12) * octaveWidth + scale * kPianoLayout[key % 12];
}

double KeyPitch::pianoKeyX(int key) {
    octaveWidth = kOctaveUnits * scale;
    return (key / 12 - firstKey / 12) * octaveWidth + scale * (kPianoLayout[key % 12] - kPianoLayout[firstKey % 12]);
}

double KeyPitch::laneX(int key) const {
    return (key / 12 - firstKey / 12) * octaveWidth + scale * kLaneLayout[key % 12] -
           scale * kPianoLayout[firstKey % 12];
}

int KeyPitch::keyAtLaneX(double x) const {
    // From the start of octave 0.
    const double a = x + pianoOffset(firstKey);
    if (!(a >= 0.0)) return 0;
    const double octaves = std::floor(a / octaveWidth);
    if (octaves * 12 >= 125) return kLastKey;
    const int base = int(octaves) * 12;
    const double r = a - octaves * octaveWidth;
    for (int i = 0; i < 12; ++i)
        if (r < scale * kLaneLayout[i + 1]) return base + i > kLastKey ? kLastKey : base + i;
    return kLastKey;
}

int KeyPitch::keyAtPianoX(double x) {
    octaveWidth = kOctaveUnits * scale;
    // Walking from the first key by whole octaves, then key by key, is the same as looking the
    // position up from the start of octave 0.
    const double a = x + pianoOffset(firstKey);
    if (!(a >= 0.0)) return 0;
    const double octaves = std::floor(a / octaveWidth);
    if (octaves * 12 > kLastKey) return kLastKey;
    const double rest = a - octaves * octaveWidth;
    int place = 0;
    while (place < 11 && scale * kPianoLayout[place + 1] <= rest)
        ++place;
    const int key = int(octaves) * 12 + place;
    return key > kLastKey ? kLastKey : key;
}

int KeyPitch::pianoUnits(int keyInOctave) {
    return kPianoLayout[((keyInOctave % 12) + 12) % 12];
}

bool KeyPitch::isBlackKey(int key) {
    switch (key % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}
