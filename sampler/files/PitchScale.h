#pragma once

#include "framework/foundation/FTypes.h"

// The equal-tempered scale that maps notes to frequencies and back, tuned by the frequency of A
// two octaves below the A of note 69 (220 Hz gives the usual 440 Hz for note 69).
struct PitchScale {
    static constexpr float kSemitoneLog = 0.057762265f; // ln(2) / 12

    float note0Frequency = 0;
    float referenceA = 0;
    float semitoneLog = 0;

    // The semitone, then a reference of 220 Hz.
    void init();
    // note0Frequency becomes frequency / 32 raised by three semitones (220 Hz gives 8.1758 Hz).
    void setReference(float frequency);
    float frequencyOf(int32 note) const;
    // The nearest note, or -1 for frequencies below note0Frequency - 1 (and for ones that are
    // not finite); deviationOut, when given, receives frequency - frequencyOf(note) in Hz.
    int32 noteOf(float frequency, float* deviationOut) const;
};
