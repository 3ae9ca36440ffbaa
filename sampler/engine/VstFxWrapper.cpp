/*
 * Lets a chain drive a VST 2 plug-in object through the VsEffect interface. Calls go straight to
 * the plug-in, apart from configuration changes, which are bracketed by suspend and resume. A null
 * plug-in is allowed: queries then return zero or false and audio passes unchanged.
 */
#include "sampler/engine/VstFxWrapper.h"

#include "sampler/plugin/AudioEffectX.h"

#include <cstring>

VstFxWrapper::VstFxWrapper(AudioEffectX* object) : plugIn(object) {}

VstFxWrapper::~VstFxWrapper() {
    // The wrapper owns the plug-in, so callers must not delete it themselves.
    delete plugIn;
}

int32 VstFxWrapper::getNumParameters() {
    return plugIn ? plugIn->getAeffect()->numParams : 0;
}

float VstFxWrapper::getParameter(int32 index) {
    return plugIn ? plugIn->getParameter(index) : 0.0f;
}

void VstFxWrapper::setParameter(int32 index, float value) {
    if (plugIn) plugIn->setParameter(index, value);
}

void VstFxWrapper::getParameterName(int32 index, char* text) {
    if (plugIn) plugIn->getParameterName(index, text);
}

void VstFxWrapper::getParameterDisplay(int32 index, char* text) {
    if (!plugIn || !text) return;
    plugIn->getParameterDisplay(index, text);
    char label[kLabelSize] = {};
    plugIn->getParameterLabel(index, label);
    // Ends the label even if the plug-in filled all 32 bytes.
    label[kLabelSize - 1] = 0;
    // The caller's text holds kParameterNameSize bytes.
    const size_t length = strnlen(text, kParameterNameSize - 1);
    // The limit leaves one byte for the terminator that strncat adds, so a long label is cut
    // short.
    std::strncat(text + length, label, size_t(kParameterNameSize) - 1 - length);
}

bool VstFxWrapper::string2parameter(int32 index, char* text) {
    return plugIn && plugIn->string2parameter(index, text);
}

void VstFxWrapper::setSampleRateAndBlockSize(float rate, int32 size) {
    VsEffect::setSampleRateAndBlockSize(rate, size);
    if (!plugIn) return;
    plugIn->suspend();
    plugIn->setBlockSize(size);
    plugIn->setSampleRate(rate);
    plugIn->resume();
}

void VstFxWrapper::process(float** channels, int32 frames, double, double) {
    // Inputs and outputs are the same buffers, so the plug-in works in place.
    if (plugIn) plugIn->processReplacing(channels, channels, frames);
}

namespace {

VstSpeakerArrangement arrangementOf(int32 type) {
    VstSpeakerArrangement arrangement{};
    arrangement.type = type;
    // Every type other than mono is described as a left and right pair.
    arrangement.numChannels = type == kSpeakerArrMono ? 1 : 2;
    arrangement.speakers[0].type = type == kSpeakerArrMono ? kSpeakerM : kSpeakerL;
    arrangement.speakers[1].type = kSpeakerR;
    return arrangement;
}

} // namespace

bool VstFxWrapper::setSpeakerArrangement(int32 input, int32 output) {
    if (!plugIn) return false;
    plugIn->suspend();
    VstSpeakerArrangement in = arrangementOf(input);
    VstSpeakerArrangement out = arrangementOf(output);
    const bool result = plugIn->setSpeakerArrangement(&in, &out);
    // Runs whether or not the arrangement was accepted, so a refusal does not leave the plug-in
    // suspended.
    plugIn->resume();
    return result;
}
