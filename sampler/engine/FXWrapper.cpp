/*
 * Adapts built-in effects to the effect chain and enters them in the registry.
 * registerBuiltInEffects stores each named effect under its index, and createFXWrapper later finds
 * that index by name and wraps the effect made from it. Calls on a wrapper go through paramMap,
 * which the constructor fills once.
 */
#include "sampler/engine/FXWrapper.h"

#include "sampler/dsp/BuiltInEffects.h"
#include "sampler/dsp/FX.h"
#include "sampler/engine/VsEffectRegistry.h"

#include <mutex>

// If only positions 0, 2 and 5 have names, paramMap starts 0, 2, 5 and index 1 reaches position 2.
// A null effect leaves the count at 0, so isParameter refuses every index before fx is used.
FXWrapper::FXWrapper(FX* effect) : fx(effect) {
    for (int32 i = 0; fx && i < kPositionCount; i++) {
        char text[kParameterNameSize] = {};
        fx->getParameterName(i, text);
        if (text[0]) paramMap[paramCount++] = int8(i);
    }
}

FXWrapper::~FXWrapper() {
    delete fx;
}

float FXWrapper::getParameter(int32 index) {
    return isParameter(index) ? fx->getParameter(paramMap[index]) : 0.0f;
}

void FXWrapper::setParameter(int32 index, float value) {
    if (isParameter(index)) fx->setParameter(paramMap[index], value);
}

void FXWrapper::getParameterName(int32 index, char* text) {
    if (isParameter(index)) fx->getParameterName(paramMap[index], text);
}

void FXWrapper::getParameterDisplay(int32 index, char* text) {
    if (isParameter(index)) fx->getParameterDisplay(paramMap[index], text);
}

void FXWrapper::sendTempo() {
    // The second value is beats per frame: 120 at 48000 Hz gives 1/24000. It depends on the rate,
    // so a rate change sends it again.
    fx->setTempo(float(tempo), float(tempo / (60.0 * double(sampleRate))));
}

void FXWrapper::setSampleRateAndBlockSize(float rate, int32 size) {
    VsEffect::setSampleRateAndBlockSize(rate, size);
    if (!fx) return;
    fx->setSampleRate(rate);
    sendTempo();
}

void FXWrapper::process(float** channels, int32 frames, double newTempo, double ppqPosition) {
    if (!fx) return;
    if (newTempo != tempo) {
        tempo = newTempo;
        sendTempo();
    }
    fx->process(channels, frames, ppqPosition);
}

VsEffect* createFXWrapper(const char* name) {
    const VsEffectRegistry::Entry* entry = effectRegistry.findEntry(name);
    FX* fx = entry ? createBuiltInEffect(entry->builtInIndex, nullptr, nullptr) : nullptr;
    return fx ? new FXWrapper(fx) : nullptr;
}

void registerBuiltInEffects() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int32 i = 0; i <= kBuiltInEffectLastIndex; i++) {
            char name[100] = {};
            int32 category = 0;
            createBuiltInEffect(i, name, &category);
            if (name[0]) effectRegistry.registerEffect(name, createFXWrapper, i, category);
        }
    });
}
