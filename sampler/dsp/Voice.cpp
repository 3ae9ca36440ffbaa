/*
 * Stores what the voicer pushes into a voice; new volume and pan values lead to updateGains. A new
 * state or offset is stored first and then reported to the voicer, if one is set.
 */
#include "sampler/dsp/Voice.h"

#include "sampler/dsp/Voicer.h"

#include <algorithm>

Voice::Voice(void* engineObject, int32 channelNumber)
    : program(static_cast<uint8>(channelNumber)), engine(engineObject) {}

Voice::~Voice() = default;

void Voice::setState(int32 value) {
    state = value;
    if (!voicer) return;
    voicer->walkChanged();
    if (value == kFinished) voicer->voiceFinished();
}

void Voice::setStartOffset(int32 frames) {
    startOffset = frames;
    if (voicer) voicer->walkChanged();
}

void Voice::setReleaseOffset(int32 frames) {
    releaseOffset = frames;
    if (voicer) voicer->walkChanged();
}

void Voice::noteOn(int32 noteKey, double value) {
    // Drawn once a note, so later volume and pan changes keep the same random value.
    if (gainsEnabled && randomPan) randomPanValue = randomSource.getNext();
    updateGains();
}

void Voice::setVolume(double value) {
    gain = value;
    updateGains();
}

void Voice::setPan(double value) {
    pan = value;
    updateGains();
}

void Voice::setPanRandomness(double depth) {
    panRandomness = depth;
    if (randomPan) updateGains();
}

void Voice::setPanOptions(bool enableGains, bool velocityScales, bool randomizePan) {
    gainsEnabled = enableGains;
    velocityScalesGains = velocityScales;
    randomPan = randomizePan;
}

void Voice::updateGains() {
    if (!gainsEnabled) return;
    double p = pan;
    // The shift scales with the distance to the nearer side, so a depth and random value within
    // -1..1 keep the pan in 0..1: pan 0.25, depth 0.5 and random value 1 give 0.375.
    if (randomPan && panRandomness >= 1e-5) p += std::min(p, 1.0 - p) * panRandomness * randomPanValue;
    double g = gain;
    if (velocityScalesGains) g *= velocityValue;
    leftGain = (1.0 - p) * g;
    rightGain = p * g;
}
