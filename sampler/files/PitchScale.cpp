#include "sampler/files/PitchScale.h"

#include <cmath>

void PitchScale::init() {
    semitoneLog = kSemitoneLog;
    setReference(220.0f);
}

void PitchScale::setReference(float frequency) {
    referenceA = frequency;
    note0Frequency = frequency * 0.03125f * std::exp(3.0f * semitoneLog);
}

float PitchScale::frequencyOf(int32 note) const {
    return note0Frequency * std::exp(float(note) * semitoneLog);
}

int32 PitchScale::noteOf(float frequency, float* deviationOut) const {
    if (!std::isfinite(frequency) || !(frequency >= note0Frequency - 1) || !(note0Frequency > 0)) return -1;
    const float octaves = std::log2(frequency / note0Frequency);
    if (!std::isfinite(octaves)) return -1;
    const int32 octave = int32(octaves);
    const int32 quarterTone = int32((octaves - float(octave)) * 24);
    const int32 note = octave * 12 + (quarterTone + 1) / 2;
    if (deviationOut) *deviationOut = frequency - frequencyOf(note);
    return note;
}
