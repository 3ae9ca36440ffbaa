/*
 * Maps the fixed menu indexes to effects through one constant table of name, category and factory
 * function. A lookup walks the table, and the entry found then serves either a query, which copies
 * its name or category out, or a creation, which runs its factory. The indexes have gaps, so a
 * host that enumerates the range gets null for unused ones. The table is constant, so calls share
 * no changing state.
 */
#include "sampler/dsp/BuiltInEffects.h"

#include "sampler/dsp/FX.h"
#include "sampler/dsp/FX_Mod_L_R.h"
#include "sampler/dsp/FX_ParaEQ.h"
#include "sampler/dsp/FX_ShelfEQ.h"
#include "sampler/dsp/FX_TalkBox.h"
#include "sampler/dsp/FX_Wah.h"
#include "sampler/dsp/FX_AmpSim.h"
#include "sampler/dsp/FX_Chorus.h"
#include "sampler/dsp/FX_Compressor.h"
#include "sampler/dsp/FX_Degrade.h"
#include "sampler/dsp/FX_Delay.h"
#include "sampler/dsp/FX_Distort.h"
#include "sampler/dsp/FX_EarlyRef.h"
#include "sampler/dsp/FX_Enhancer.h"
#include "sampler/dsp/FX_Ensemble.h"
#include "sampler/dsp/FX_Flanger.h"
#include "sampler/dsp/FX_Gate.h"
#include "sampler/dsp/FX_HallRev.h"
#include "sampler/dsp/FX_Limiter.h"
#include "sampler/dsp/FX_LongDel.h"
#include "sampler/dsp/FX_MultiBand.h"
#include "sampler/dsp/FX_NonLinRev.h"
#include "sampler/dsp/FX_Overdrive.h"
#include "sampler/dsp/FX_Phaser.h"
#include "sampler/dsp/FX_Rotary.h"
#include "sampler/dsp/FX_Stereo.h"
#include "sampler/dsp/FX_PanTrem.h"
#include "sampler/dsp/FX_StereoDel.h"
#include "sampler/dsp/FX_TapeDel.h"

#include <cstring>
#include <new>

namespace {

// Gives an effect class a plain function whose address fits the constant table. If the heap cannot
// supply the object, the result is null instead of an exception.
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
    {10, "Delay", 1, &make<FX_Delay>},
    {11, "Stereo Delay", 1, &make<FX_StereoDel>},
    {12, "Long Delay", 1, &make<FX_LongDel>},
    {13, "Tape Delay", 1, &make<FX_TapeDel>},
    {20, "Chorus", 3, &make<FX_Chorus>},
    {23, "Ensemble", 3, &make<FX_Ensemble>},
    {30, "Flanger", 3, &make<FX_Flanger>},
    {40, "Phaser", 3, &make<FX_Phaser>},
    {50, "Pan / Tremolo", 3, &make<FX_PanTrem>},
    {51, "Stereo Width", 3, &make<FX_Stereo>},
    {55, "Rotary Speaker", 1, &make<FX_Rotary>},
    {71, "Wah Pedal", 2, &make<FX_Wah>},
    {72, "TalkBox", 2, &make<FX_TalkBox>},
    {80, "Shelf EQ", 2, &make<FX_ShelfEQ>},
    {81, "Parametric EQ", 2, &make<FX_ParaEQ>},
    {85, "Enhancer", 5, &make<FX_Enhancer>},
    {90, "Limiter", 5, &make<FX_Limiter>},
    {91, "Compressor", 5, &make<FX_Compressor>},
    {92, "Multiband", 5, &make<FX_MultiBand>},
    {95, "Gate", 5, &make<FX_Gate>},
    {100, "Distortion", 4, &make<FX_Distort>},
    {101, "Overdrive", 4, &make<FX_Overdrive>},
    {102, "Bit Reduction", 4, &make<FX_Degrade>},
    {103, "Amp Simulator", 4, &make<FX_AmpSim>},
    {110, "Modulate L/R", 4, &make<FX_Mod_L_R>},
};

// Index 5 matches the second row; index 2 matches none and gives null.
const Entry* findEntry(int32 index) {
    for (const Entry& entry : kEffects)
        if (entry.index == index) return entry.create ? &entry : nullptr;
    return nullptr;
}

} // namespace

FX* createBuiltInEffect(int32 index, char* nameOut, int32* categoryOut) {
    const Entry* entry = findEntry(index);
    if (!entry) return nullptr;
    // Written before nameOut is examined, so one call can fetch both: index 71 gives category 2
    // and "Wah Pedal".
    if (categoryOut) *categoryOut = entry->category;
    if (nameOut) {
        std::strcpy(nameOut, entry->name);
        // A successful name query also returns null, so a caller tells a gap from a hit only by
        // whether something was written.
        return nullptr;
    }
    // Can still be null when the heap is exhausted, with the category already written.
    return entry->create();
}
