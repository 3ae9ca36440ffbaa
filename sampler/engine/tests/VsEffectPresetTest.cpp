/*
 * Checks effect presets in three steps: rebuilding one from a list of named elements, writing one
 * out as such a list, and finding presets again in a store. The lookup tests share a store that
 * the global registry points to while a test runs; add() appends to it, so the order of the add()
 * calls fixes the store positions in the expectations. Iterators and findMatchingPreset() number
 * an effect's presets among themselves.
 */
#include "sampler/engine/VsEffectPreset.h"

#include "sampler/editor/IVsEffectEditor.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/tests/PresetTestSupport.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/tests/EffectChainTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Without a key the element has no attributes at all, as for a Param with no value; a key needs a
// value with it.
PresetTestElement element(const char* name, const char* key = nullptr, const char* value = nullptr) {
    PresetTestElement e{name, {}};
    if (key) e.attributes.emplace_back(key, value);
    return e;
}

} // namespace

TEST(VsEffectPreset, RestoresFromElementsByPosition) {
    VsEffectPreset preset;
    const std::vector<bool> results =
        restorePreset(preset, {element("Effect", "name", "Chorus"), element("Param", "value", "0.250000"),
                               element("Param", "value", "1.000000")});
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    EXPECT_STREQ(preset.name, "Chorus");
    EXPECT_EQ(preset.count, 2);
    EXPECT_EQ(preset.values[0], 0.25f);
    EXPECT_EQ(preset.values[1], 1.0f);

    // All 32 values come back; a 33rd position, texts without a number and other elements do not.
    std::vector<PresetTestElement> elements{element("Effect", "name", std::string(200, 'n').c_str())};
    // Element 0 is the Effect, so value i sits at element i + 1: i = 31 at element 32 is the last
    // one taken and i = 32 at element 33 is refused.
    for (int i = 0; i < 33; i++)
        elements.push_back(element("Param", "value", i == 3 ? "no number" : i == 4 ? "nan" : i == 5 ? "1e300" : "0.5"));
    elements.push_back(element("Other", "value", "1"));
    elements.push_back(element("Param"));
    const std::vector<bool> all = restorePreset(preset, elements);
    EXPECT_TRUE(all[32]);
    EXPECT_FALSE(all[33]);
    EXPECT_FALSE(all[35]);
    EXPECT_TRUE(all[34]);
    EXPECT_EQ(preset.count, 32);
    EXPECT_EQ(std::strlen(preset.name), 127u);
    EXPECT_EQ(preset.values[2], 0.5f);
    // Unusable texts turn into 0 but keep their place, so the count still reaches 32 and later
    // values do not move up.
    EXPECT_EQ(preset.values[3], 0.0f);
    EXPECT_EQ(preset.values[4], 0.0f);
    EXPECT_EQ(preset.values[5], 0.0f) << "beyond a float";
    EXPECT_EQ(preset.values[31], 0.5f);
}

TEST(VsEffectPreset, StoresOneEffectElementAndAParamPerValue) {
    VsEffectPreset empty("Delay", 0);
    PresetTestRecorder none;
    EXPECT_TRUE(empty.store(&none));
    ASSERT_EQ(none.elements.size(), 1u);
    EXPECT_EQ(*none.elements[0].find("name"), "Delay");

    VsEffectPreset preset("Delay", 2);
    preset.values[0] = 0.125f;
    preset.values[1] = 1.0f / 3.0f;
    PresetTestRecorder recorder;
    preset.store(&recorder);
    ASSERT_EQ(recorder.elements.size(), 3u);
    EXPECT_EQ(recorder.elements[1].name, "Param");
    EXPECT_EQ(*recorder.elements[1].find("value"), "0.125000");
    VsEffectPreset back;
    restorePreset(back, recorder.elements);
    EXPECT_EQ(back.count, 2);
    // The text has six decimals: 1/3 is written as 0.333333, about 3.3e-7 off. isEqual() sees
    // differences that small, so the exact value is put back before comparing.
    EXPECT_NEAR(back.values[1], preset.values[1], 1e-6);
    EXPECT_STREQ(back.getPresetClassName(), "VsEffectPreset");
    back.values[1] = preset.values[1];
    EXPECT_TRUE(back.isEqual(preset));
    back.values[1] += 1e-7f;
    EXPECT_FALSE(back.isEqual(preset));
}

namespace {

class RecordingPage : public IVsEffectEditor {
public:
    void effectChanged(VsEffect*, int32 code) override { codes.push_back(code); }
    std::vector<int32> codes;
};

// A store of effect presets that the registry names while a test runs.
class EffectPresetStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestEffects();
        effectRegistry.setPresetStore(&store, PresetStore::kEffectsKind);
    }
    // The registry is global and outlives the fixture, so it must let go of the store before the
    // store is destroyed.
    void TearDown() override { effectRegistry.setPresetStore(nullptr, -1); }
    void add(const char* effect, std::vector<float> values) {
        auto* preset = new VsEffectPreset(effect, int32(values.size()));
        for (size_t i = 0; i < values.size(); i++)
            preset->values[i] = values[i];
        store.addPreset(PresetStore::kEffectsKind, effect, preset);
    }
    PresetStore store;
};

} // namespace

TEST_F(EffectPresetStoreTest, FindsThePresetThatMatchesTheEffect) {
    // Takes store position 0, so the A presets lie at 1 to 4 while their own numbers run from 0 to
    // 3; the match below is number 1, not position 2.
    add("Wide", {0, 0, 0, 0, 0});
    add("A", {0.5f, 0.5f});
    add("A", {0.25f, 0.75f});
    add("A", {0.25f, 0.75f, 0.0f});
    add("A", {1.0f, 1.0f});
    VsEffect* effect = effectRegistry.createEffectByName("A");
    RecordingPage page;
    effect->editor = &page;
    VsEffectPresetIterator presets(effect->getName());
    EXPECT_EQ(presets.count(), 4);
    ASSERT_NE(presets.presetAt(1), nullptr);
    EXPECT_TRUE(effect->applyPreset(*presets.presetAt(1)));
    EXPECT_EQ(page.codes, std::vector<int32>{IVsEffectEditor::kPresetApplied});
    EXPECT_EQ(findMatchingPreset(effect), 1);
    // A step of about 1e-7 is enough to lose the match, so no tolerance of that size is applied.
    effect->setParameter(1, 0.7500001f);
    EXPECT_EQ(findMatchingPreset(effect), -1);

    EXPECT_FALSE(effect->applyPreset(*presets.presetAt(2))) << "another value count";
    EXPECT_FALSE(effect->applyPreset(VsEffectPreset("B", 2)));
    EXPECT_EQ(page.codes.size(), 1u);
    VsEffectPreset own;
    effect->getPreset(own);
    EXPECT_STREQ(own.name, "A");
    EXPECT_EQ(own.count, 2);
    EXPECT_EQ(own.values[1], 0.7500001f);
    effect->release();
}

TEST_F(EffectPresetStoreTest, TheIteratorListsAnEffectsPresetsByStorePosition) {
    add("Wide", {});
    add("Wide", {});
    add("Wide", {});
    add("A", {0.1f, 0.2f});
    add("Wide", {});
    add("Wide", {});
    add("Wide", {});
    add("A", {0.3f, 0.4f});
    // A lies at positions 3 and 7 of eight entries. index is the cursor: -1 before the first step,
    // 8 once the search has run out; storeIndexOf() and count() leave it where it was.
    VsEffectPresetIterator presets("A");
    EXPECT_EQ(presets.storeIndexOf(1), 7);
    EXPECT_EQ(presets.storeIndexOf(0), 3);
    EXPECT_EQ(presets.storeIndexOf(2), -1);
    EXPECT_EQ(presets.index, -1) << "left as found";
    EXPECT_EQ(presets.nextPreset()->values[0], 0.1f);
    EXPECT_EQ(presets.count(), 2);
    EXPECT_EQ(presets.index, 3);
    EXPECT_EQ(presets.nextPreset()->values[0], 0.3f);
    EXPECT_EQ(presets.next(), nullptr);
    EXPECT_EQ(presets.index, 8);
    presets.rewind();
    EXPECT_EQ(presets.index, -1);

    // An entry without preset is yielded and ends the search for a match.
    store.addPreset(PresetStore::kEffectsKind, "empty", nullptr);
    // Lands at position 9, behind the null entry at 8. Its values equal the effect's, yet the
    // search stops at the null first and returns -1; the count of 4 covers positions 3, 7, 8 and
    // 9.
    add("A", {0.5f, 0.5f});
    VsEffect* effect = effectRegistry.createEffectByName("A");
    effect->setParameter(0, 0.5f);
    effect->setParameter(1, 0.5f);
    EXPECT_EQ(findMatchingPreset(effect), -1);
    EXPECT_EQ(presets.count(), 4);
    EXPECT_EQ(presets.presetAt(2), nullptr);
    effect->release();
}
