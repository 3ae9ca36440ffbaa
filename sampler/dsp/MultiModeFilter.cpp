/*
 * Sets up the filter, changes its type, variant and rate, and filters whole blocks in place. Block
 * calls are cut into pieces at the countdown, so the coefficients are constant within a piece and
 * move only between two. In stereo both channels pass a piece with the same coefficients before
 * the next update.
 */
#include "sampler/dsp/MultiModeFilter.h"

#include <algorithm>
#include <cmath>

MultiModeFilter::MultiModeFilter() {
    setType(kLowPass);
    setVariant(0);
    setCutoff(1000.0f);
    setCutoff(1000.0f);
    setResonance(0.0f);
    coefficientsValid = false;
    updateCoefficients();
    reset();
}

void MultiModeFilter::setSampleRate(float rate, float inverseRate) {
    sampleRate = rate;
    piOverRate = inverseRate * 3.1415927f;
}

float MultiModeFilter::newCutoffTarget(float hz) const {
    // At 44100 Hz a cutoff of 1000 Hz gives 2 sin(0.0712) = 0.142.
    return float(2.0 * std::sin(double(hz * piOverRate)));
}

void MultiModeFilter::reset() {
    state[0] = StoredState();
    state[1] = StoredState();
    computed = false;
    f = k = target;
    countdown = 0;
    coefficientsValid = false;
}

void MultiModeFilter::setType(int32 t) {
    // An unknown type would leave the coefficients of the routines in use without updates.
    if (t >= kLowPass && t <= kNotch) type = t;
    reset();
    selectRoutines();
}

void MultiModeFilter::setVariant(int32 v) {
    if (v == 0 || v == 1) variant = v;
    reset();
    selectRoutines();
}

void MultiModeFilter::selectRoutines() {
    sampleRoutine = variant * 4 + type;
    blockRoutine = Routines::blockRoutines[variant][type];
}

void MultiModeFilter::processBlock(float* buffer, uint32 frames) {
    while (frames > 0) {
        if (countdown <= 0) updateCoefficients();
        // A countdown that had run out was just set to 32, so a piece is never empty: 100 frames
        // at countdown 10 run as 10, 32, 32 and 26.
        const uint32 piece = std::min(frames, uint32(countdown));
        blockRoutine(*this, state[0], buffer, piece);
        buffer += piece;
        frames -= piece;
        countdown -= int32(piece);
    }
}

void MultiModeFilter::processBlockStereo(float* left, float* right, uint32 frames) {
    while (frames > 0) {
        if (countdown <= 0) updateCoefficients();
        const uint32 piece = std::min(frames, uint32(countdown));
        blockRoutine(*this, state[0], left, piece);
        blockRoutine(*this, state[1], right, piece);
        left += piece;
        right += piece;
        frames -= piece;
        countdown -= int32(piece);
    }
}
