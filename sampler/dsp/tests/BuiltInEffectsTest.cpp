/*
 * Tests the effect factory against one table of names, categories and classes. createBuiltInEffect
 * works in two ways: with a name buffer it describes the index and returns null, and without one
 * it creates the effect. The first test scans the index range in describing mode, the second
 * creates each table entry and checks its class and defaults, and the third tries indexes that
 * have no effect. A new effect needs a row in builtEffects, or the scan fails at its index.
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

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

// type points to the object typeid yields, which lasts until the program ends, so the pointer
// stays valid.
struct Built {
    const char* name;
    int32 category;
    const std::type_info* type;
};

// The effects built so far, by factory index.
const std::map<int32, Built>& builtEffects() {
    // Built on the first call and shared afterwards. Returning a reference to this one map is what
    // lets the tests compare find() from one call with end() from another.
    static const std::map<int32, Built> effects = {
        {71, {"Wah Pedal", 2, &typeid(FX_Wah)}},
        {72, {"TalkBox", 2, &typeid(FX_TalkBox)}},
        {80, {"Shelf EQ", 2, &typeid(FX_ShelfEQ)}},
        {81, {"Parametric EQ", 2, &typeid(FX_ParaEQ)}},
        {110, {"Modulate L/R", 4, &typeid(FX_Mod_L_R)}},
        {1, {"Hall Reverb", 0, &typeid(FX_HallRev)}},
        {5, {"Non-Linear Reverb", 0, &typeid(FX_NonLinRev)}},
        {6, {"Early Reflections", 0, &typeid(FX_EarlyRef)}},
        {10, {"Delay", 1, &typeid(FX_Delay)}},
        {11, {"Stereo Delay", 1, &typeid(FX_StereoDel)}},
        {12, {"Long Delay", 1, &typeid(FX_LongDel)}},
        {13, {"Tape Delay", 1, &typeid(FX_TapeDel)}},
        {20, {"Chorus", 3, &typeid(FX_Chorus)}},
        {23, {"Ensemble", 3, &typeid(FX_Ensemble)}},
        {30, {"Flanger", 3, &typeid(FX_Flanger)}},
        {40, {"Phaser", 3, &typeid(FX_Phaser)}},
        {50, {"Pan / Tremolo", 3, &typeid(FX_PanTrem)}},
        {51, {"Stereo Width", 3, &typeid(FX_Stereo)}},
        {55, {"Rotary Speaker", 1, &typeid(FX_Rotary)}},
        {85, {"Enhancer", 5, &typeid(FX_Enhancer)}},
        {90, {"Limiter", 5, &typeid(FX_Limiter)}},
        {91, {"Compressor", 5, &typeid(FX_Compressor)}},
        {92, {"Multiband", 5, &typeid(FX_MultiBand)}},
        {95, {"Gate", 5, &typeid(FX_Gate)}},
        {100, {"Distortion", 4, &typeid(FX_Distort)}},
        {101, {"Overdrive", 4, &typeid(FX_Overdrive)}},
        {102, {"Bit Reduction", 4, &typeid(FX_Degrade)}},
        {103, {"Amp Simulator", 4, &typeid(FX_AmpSim)}},
    };
    return effects;
}

TEST(BuiltInEffectsTest, EnumerationNamesTheBuiltEffectsAndNothingElse) {
    std::map<int32, Built> seen;
    // Starts below zero and runs two past the last index, so both edges of the range are covered.
    for (int32 index = -2; index <= kBuiltInEffectLastIndex + 2; index++) {
        char name[100];
        // A fill pattern instead of zeros makes any write visible, even a lone terminating zero.
        // The -77 below does the same for the category, as no table row uses it.
        std::memset(name, 0x5A, sizeof(name));
        int32 category = -77;
        // Null is expected for existing effects too, because a name buffer is passed. Whether the
        // index is known shows only in what was written.
        EXPECT_EQ(createBuiltInEffect(index, name, &category), nullptr) << index;
        const auto built = builtEffects().find(index);
        if (built == builtEffects().end()) {
            // Untouched: neither the buffer nor the category was written.
            for (unsigned char byte : name)
                ASSERT_EQ(byte, 0x5A) << index;
            EXPECT_EQ(category, -77) << index;
            continue;
        }
        // For "Delay" the copy fills name[0] to name[4], the zero sits at name[5], and name[6]
        // must still hold 0x5A.
        EXPECT_STREQ(name, built->second.name);
        EXPECT_EQ(category, built->second.category);
        // The copy ends with its zero; the rest of the buffer is the caller's.
        EXPECT_EQ(static_cast<unsigned char>(name[std::strlen(built->second.name) + 1]), 0x5A);
        seen[index] = built->second;
    }
    // Only indexes found in the table enter seen, so a smaller count means that a row lies outside
    // the scanned range.
    EXPECT_EQ(seen.size(), builtEffects().size());
}

TEST(BuiltInEffectsTest, CreatesTheEffectOfEachIndex) {
    for (const auto& [index, built] : builtEffects()) {
        std::unique_ptr<FX> fx(createBuiltInEffect(index, nullptr, nullptr));
        // Fatal, because the lines below dereference the pointer.
        ASSERT_NE(fx, nullptr) << index;
        const FX& effect = *fx;
        // Through a reference to the base class, typeid gives the class of the object actually
        // created, so this tells apart effects that share the FX interface.
        EXPECT_EQ(typeid(effect), *built.type) << index;
        // Read before anything is set, so these are the values a new effect starts with.
        EXPECT_EQ(fx->getSampleRate(), 44100.0f);
        EXPECT_EQ(fx->getParameter(0), 0.5f);

        // A category alone still creates.
        int32 category = -1;
        // The name pointer alone selects the describing mode; the category is filled in either
        // way. This second instance is separate from the first and has its own owner.
        std::unique_ptr<FX> second(createBuiltInEffect(index, nullptr, &category));
        EXPECT_NE(second, nullptr);
        EXPECT_EQ(category, built.category);
    }
}

TEST(BuiltInEffectsTest, IndexesWithoutAnEffectCreateNothing) {
    // Takes in a negative index, gaps such as 14 between 13 and 20, 111 just after the highest
    // table entry, and a value far out of range.
    for (int32 index : {-1, 0, 2, 3, 14, 111, 100000}) {
        int32 category = -5;
        // The name is null here, so the null result means that no effect exists, not that one was
        // merely described. The category must keep its -5.
        EXPECT_EQ(createBuiltInEffect(index, nullptr, &category), nullptr) << index;
        EXPECT_EQ(category, -5);
        EXPECT_EQ(createBuiltInEffect(index, nullptr, nullptr), nullptr) << index;
    }
}

} // namespace
