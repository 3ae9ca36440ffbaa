#include "sampler/dsp/BuiltInEffects.h"

#include "sampler/dsp/FX.h"
#include "sampler/dsp/FX_EarlyRef.h"
#include "sampler/dsp/FX_HallRev.h"
#include "sampler/dsp/FX_NonLinRev.h"

#include <cstring>
#include <new>

namespace {

template <class Effect> FX* make() {
    return new (std::nothrow) Effect();
}

struct Entry {
    int32 index;
    const char* name;
    int32 category;
    // Null while the effect is not built: its index then answers as if it had no effect.
    FX* (*create)();
};

// Every index of the effect menu, in index order (the order of the registry and the menu).
constexpr Entry kEffects[] = {
    {1, "Hall Reverb", 0, &make<FX_HallRev>},
    {5, "Non-Linear Reverb", 0, &make<FX_NonLinRev>},
    {6, "Early Reflections", 0, &make<FX_EarlyRef>},
    {10, "Delay", 1, nullptr},
    {11, "Stereo Delay", 1, nullptr},
    {12, "Long Delay", 1, nullptr},
    {13, "Tape Delay", 1, nullptr},
    {20, "Chorus", 3, nullptr},
    {23, "Ensemble", 3, nullptr},
    {30, "Flanger", 3, nullptr},
    {40, "Phaser", 3, nullptr},
    {50, "Pan / Tremolo", 3, nullptr},
    {51, "Stereo Width", 3, nullptr},
    {55, "Rotary Speaker", 1, nullptr},
    {71, "Wah Pedal", 2, nullptr},
    {72, "TalkBox", 2, nullptr},
    {80, "Shelf EQ", 2, nullptr},
    {81, "Parametric EQ", 2, nullptr},
    {85, "Enhancer", 5, nullptr},
    {90, "Limiter", 5, nullptr},
    {91, "Compressor", 5, nullptr},
    {92, "Multiband", 5, nullptr},
    {95, "Gate", 5, nullptr},
    {100, "Distortion", 4, nullptr},
    {101, "Overdrive", 4, nullptr},
    {102, "Bit Reduction", 4, nullptr},
    {103, "Amp Simulator", 4, nullptr},
    {110, "Modulate L/R", 4, nullptr},
};

const Entry* findEntry(int32 index) {
    for (const Entry& entry : kEffects)
        if (entry.index == index) return entry.create ? &entry : nullptr;
    return nullptr;
}

} // namespace

FX* createBuiltInEffect(int32 index, char* nameOut, int32* categoryOut) {
    const Entry* entry = findEntry(index);
    if (!entry) return nullptr;
    if (categoryOut) *categoryOut = entry->category;
    if (nameOut) {
        std::strcpy(nameOut, entry->name);
        return nullptr;
    }
    return entry->create();
}
