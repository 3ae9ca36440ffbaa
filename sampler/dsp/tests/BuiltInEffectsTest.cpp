#include "sampler/dsp/BuiltInEffects.h"

#include "sampler/dsp/FX.h"
#include "sampler/dsp/FX_EarlyRef.h"
#include "sampler/dsp/FX_HallRev.h"
#include "sampler/dsp/FX_NonLinRev.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

struct Built {
    const char* name;
    int32 category;
};

// The effects built so far, by factory index.
const std::map<int32, Built>& builtEffects() {
    static const std::map<int32, Built> effects = {
        {1, {"Hall Reverb", 0}},
        {5, {"Non-Linear Reverb", 0}},
        {6, {"Early Reflections", 0}},
    };
    return effects;
}

TEST(BuiltInEffectsTest, EnumerationNamesTheBuiltEffectsAndNothingElse) {
    std::map<int32, Built> seen;
    for (int32 index = -2; index <= kBuiltInEffectLastIndex + 2; index++) {
        char name[100];
        std::memset(name, 0x5A, sizeof(name));
        int32 category = -77;
        EXPECT_EQ(createBuiltInEffect(index, name, &category), nullptr) << index;
        const auto built = builtEffects().find(index);
        if (built == builtEffects().end()) {
            // Untouched: neither the buffer nor the category was written.
            for (unsigned char byte : name)
                ASSERT_EQ(byte, 0x5A) << index;
            EXPECT_EQ(category, -77) << index;
            continue;
        }
        EXPECT_STREQ(name, built->second.name);
        EXPECT_EQ(category, built->second.category);
        // The copy ends with its zero; the rest of the buffer is the caller's.
        EXPECT_EQ(static_cast<unsigned char>(name[std::strlen(built->second.name) + 1]), 0x5A);
        seen[index] = built->second;
    }
    EXPECT_EQ(seen.size(), builtEffects().size());
}

TEST(BuiltInEffectsTest, CreatesTheEffectOfEachIndex) {
    struct Case {
        int32 index;
        const std::type_info& type;
    };
    const Case cases[] = {{1, typeid(FX_HallRev)}, {5, typeid(FX_NonLinRev)}, {6, typeid(FX_EarlyRef)}};
    for (const Case& c : cases) {
        std::unique_ptr<FX> fx(createBuiltInEffect(c.index, nullptr, nullptr));
        ASSERT_NE(fx, nullptr) << c.index;
        const FX& effect = *fx;
        EXPECT_EQ(typeid(effect), c.type);
        EXPECT_EQ(fx->getSampleRate(), 44100.0f);
        EXPECT_EQ(fx->getParameter(0), 0.5f);

        // A category alone still creates.
        int32 category = -1;
        std::unique_ptr<FX> second(createBuiltInEffect(c.index, nullptr, &category));
        EXPECT_NE(second, nullptr);
        EXPECT_EQ(category, 0);
    }
}

TEST(BuiltInEffectsTest, IndexesWithoutAnEffectCreateNothing) {
    for (int32 index : {-1, 0, 2, 10, 12, 110, 111, 100000}) {
        int32 category = -5;
        EXPECT_EQ(createBuiltInEffect(index, nullptr, &category), nullptr) << index;
        EXPECT_EQ(category, -5);
        EXPECT_EQ(createBuiltInEffect(index, nullptr, nullptr), nullptr) << index;
    }
}

} // namespace
