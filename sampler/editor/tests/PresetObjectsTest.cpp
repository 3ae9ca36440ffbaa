// The trigger-logic and modulation presets: their elements, their restore rules, and the user
// file that holds them read into their own classes and written back unchanged.

#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsMegatriggPreset.h"
#include "sampler/editor/VsModulationPreset.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/editor/tests/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Keeps the order in which the elements were stored, so a comparison checks the sequence as well
// as the names.
std::vector<std::string> elementNames(const PresetTestRecorder& recorder) {
    std::vector<std::string> names;
    for (const auto& element : recorder.elements)
        names.push_back(element.name);
    return names;
}

// Switches the numeric locale to one with a decimal comma, as hosts do, for one scope.
class CommaLocale {
public:
    // With a null locale the call only queries. The name is copied because a later setlocale call
    // may overwrite the text behind the returned pointer.
    CommaLocale() : saved(std::setlocale(LC_NUMERIC, nullptr)) {
        // The French locale is tried only if the German one cannot be set. If neither is
        // installed, active is false and the numeric locale stays as it was, since a failed
        // setlocale changes nothing.
        active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    bool active = false;

private:
    std::string saved;
};

TEST(VsMegatriggPresetTest, WritesThreeConditionsThenPlayIfBoolAndLogicAndReadsThemBack) {
    VsMegatriggPreset preset;
    PresetTestRecorder recorder;
    ASSERT_TRUE(preset.store(&recorder));
    EXPECT_EQ(elementNames(recorder),
              (std::vector<std::string>{"Condition", "Condition", "Condition", "PlayIf", "Bool", "Logic"}));
    // A fresh condition has kind 0 and spans 0 to 127; the restore checks below rely on these
    // defaults for attributes that are left out.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(*recorder.elements[i].find("cond"), "0");
        EXPECT_EQ(*recorder.elements[i].find("min"), "0");
        EXPECT_EQ(*recorder.elements[i].find("max"), "127");
    }
    // The attributes are compared as a list of pairs, so their order counts as well as their
    // values.
    EXPECT_EQ(recorder.elements[3].attributes,
              (std::vector<std::pair<std::string, std::string>>{
                  {"playif0", "1"}, {"playif1", "0"}, {"playif2", "0"}, {"playif3", "0"}}));
    EXPECT_EQ(*recorder.elements[4].find("bool2"), "0");
    EXPECT_EQ(*recorder.elements[5].find("value"), "0");

    // A condition with only a maximum changes only that; values outside the page's ranges stay
    // as read; a fourth condition and unknown elements are ignored.
    VsMegatriggPreset read;
    // Conditions carry no index: the first three Condition elements fill slots 0, 1 and 2 in the
    // order they arrive. The result list has one entry for each element, telling whether the
    // preset took it.
    const std::vector<bool> results = restorePreset(read, {{"Condition", {{"max", "90"}}},
                                                           {"Condition", {{"cond", "12"}, {"min", "300"}}},
                                                           {"Condition", {{"cond", "-5"}}},
                                                           {"Condition", {{"cond", "7"}}},
                                                           {"PlayIf", {{"playif3", "6"}}},
                                                           {"Bool", {{"bool1", "2"}}},
                                                           {"Logic", {{"value", "4"}}},
                                                           {"Other", {{"value", "1"}}}});
    // The two false entries are the fourth Condition at position 3 and the unknown element at
    // position 7; neither stops the elements after it from being read.
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false, true, true, true, false}));
    EXPECT_EQ(read.conditionKind[0], 0);
    EXPECT_EQ(read.conditionMin[0], 0);
    EXPECT_EQ(read.conditionMax[0], 90);
    EXPECT_EQ(read.conditionKind[1], 12);
    // The minimum of 300 is kept although it lies above this condition's maximum of 127: the pair
    // is neither clamped nor swapped.
    EXPECT_EQ(read.conditionMin[1], 300);
    EXPECT_EQ(read.conditionMax[1], 127);
    EXPECT_EQ(read.conditionKind[2], -5);
    // The PlayIf element named only playif3, so the first flag keeps its default of 1.
    EXPECT_EQ(read.playIf[0], 1);
    EXPECT_EQ(read.playIf[3], 6);
    EXPECT_EQ(read.boolValues[1], 2);
    EXPECT_EQ(read.logic, 4);
}

TEST(VsModulationPresetTest, ADefaultPresetWritesTwentyFiveElementsAndNoCurve) {
    VsModulationPreset preset;
    PresetTestRecorder recorder;
    ASSERT_TRUE(preset.store(&recorder));
    // The elements come in fixed blocks: 12 Entry rows at 0 to 11, one Controller at 12, four
    // ControllerROF at 13 to 16 and eight ROF at 17 to 24, which makes 12 + 1 + 4 + 8 = 25. The
    // indexes used below depend on this layout.
    ASSERT_EQ(recorder.elements.size(), 25u);
    EXPECT_EQ(recorder.elements[0].attributes,
              (std::vector<std::pair<std::string, std::string>>{{"src", "0"},
                                                                {"srcVal", "0.000000"},
                                                                {"mod", "0"},
                                                                {"modVal", "0.000000"},
                                                                {"dst", "0"},
                                                                {"rangeLo", "0.000000"},
                                                                {"rangeHi", "1.000000"}}));
    EXPECT_EQ(recorder.elements[12].name, "Controller");
    EXPECT_EQ(recorder.elements[13].name, "ControllerROF");
    EXPECT_EQ(*recorder.elements[16].find("idx"), "3");
    EXPECT_EQ(recorder.elements[17].name, "ROF");
    EXPECT_EQ(recorder.elements[17].attributes,
              (std::vector<std::pair<std::string, std::string>>{
                  {"idx", "0"}, {"range", "1.000000"}, {"offset", "0.500000"}, {"func", "0"}}));
    EXPECT_EQ(*recorder.elements[24].find("idx"), "7");
    // Curves are the optional part: an XFade element is written for a slot that has a curve, and a
    // new preset has none.
    for (const auto& element : recorder.elements)
        EXPECT_NE(element.name, "XFade");
}

TEST(VsModulationPresetTest, RestoreClampsIndexesIgnoresLateRowsAndReplacesCurvesInPlace) {
    VsModulationPreset preset;
    std::vector<PresetTestElement> elements;
    // Thirteen rows are offered to a preset that holds twelve. The source is the position plus
    // one, so the last row taken, at position 11, must read back as source 12.
    for (int row = 0; row < 13; row++)
        elements.push_back({"Entry", {{"src", std::to_string(row + 1)}, {"dst", "3"}, {"rangeHi", "0.25"}}});
    // There are four controller shapings, so index 9 lands on the last one, 3. In the next
    // element, -4 lands on 0.
    elements.push_back({"ControllerROF", {{"idx", "9"}, {"range", "0.75"}, {"func", "4"}}});
    elements.push_back({"ROF", {{"idx", "-4"}, {"offset", "0.125"}}});
    elements.push_back({"Controller", {{"c0", "7"}, {"c3", "64"}}});
    // Slot 12 is the last of thirteen. The first element creates the curve with x1 = 40 and y1 =
    // 1000, the second changes x1 to 50 and leaves y1 alone, and the third, with index 99, adds x2
    // = 70 to the same curve.
    elements.push_back({"XFade", {{"idx", "12"}, {"x1", "40"}, {"y1", "1000"}}});
    elements.push_back({"XFade", {{"idx", "12"}, {"x1", "50"}}});
    elements.push_back({"XFade", {{"idx", "99"}, {"x2", "70"}}});
    const std::vector<bool> results = restorePreset(preset, elements);
    EXPECT_TRUE(results[11]);
    EXPECT_FALSE(results[12]) << "an Entry at position 12 is ignored";
    EXPECT_EQ(preset.rows[11].source, 12);
    EXPECT_FLOAT_EQ(preset.rows[11].rangeHi, 0.25f);
    // The Entry elements had no rangeLo, so the default of 0 remains.
    EXPECT_FLOAT_EQ(preset.rows[0].rangeLo, 0.0f);
    EXPECT_FLOAT_EQ(preset.controllerShaping[3].range, 0.75f);
    EXPECT_EQ(preset.controllerShaping[3].function, 4);
    // The first shaping still has its default range, which shows that an index that is too high
    // goes to the end and not back to the start.
    EXPECT_FLOAT_EQ(preset.controllerShaping[0].range, 1.0f);
    EXPECT_FLOAT_EQ(preset.sourceShaping[0].offset, 0.125f);
    EXPECT_FLOAT_EQ(preset.sourceShaping[0].range, 1.0f);
    EXPECT_EQ(preset.controllerNumbers[0], 7);
    EXPECT_EQ(preset.controllerNumbers[3], 64);
    // idx 99 is clamped onto the last slot: one curve, its values from all three elements.
    for (int slot = 0; slot < 12; slot++)
        EXPECT_EQ(preset.getCurve(slot), nullptr) << slot;
    ASSERT_NE(preset.getCurve(12), nullptr);
    EXPECT_EQ(preset.getCurve(12)->getPosition(1), 50);
    EXPECT_EQ(preset.getCurve(12)->getLevel(1), 1000);
    EXPECT_EQ(preset.getCurve(12)->getPosition(2), 70);

    PresetTestRecorder recorder;
    preset.store(&recorder);
    // The 25 fixed elements plus one for the single curve, which comes last and is stored under
    // the clamped index 12.
    ASSERT_EQ(recorder.elements.size(), 26u);
    EXPECT_EQ(recorder.elements.back().name, "XFade");
    EXPECT_EQ(*recorder.elements.back().find("idx"), "12");
}

TEST(VsModulationPresetTest, ActiveRowsAndUsedAmountSlotsCountOnlyRowsWithADestination) {
    VsModulationPreset preset;
    // The values follow the order of the stored attributes: source and its value, amount and its
    // value, destination, then the low and high range. The Amount slots are numbered from 22, so
    // 22 is flag 0, 30 is flag 8 and 33 is flag 11.
    preset.rows[0] = {22, 0.5f, 22, 0.0f, 4, 0.0f, 1.0f}; // Amount 1 as source and amount: one slot
    preset.rows[3] = {23, 0.0f, 0, 0.0f, 0, 0.0f, 1.0f};  // no destination: ignored
    // Here a slot is used as the destination, 30, and another as the amount, 33; both count as
    // used.
    preset.rows[5] = {1, 0.0f, 33, 0.0f, 30, 0.0f, 1.0f}; // Amount 12 and Amount 9
    VsModulationPreset::ModulationEntry active[VsModulationPreset::kRows];
    // Active rows are packed together in the output, so row 5 arrives at position 1. The array has
    // room for kRows entries, enough for the case where every row has a destination.
    ASSERT_EQ(preset.copyActiveRows(active), 2);
    EXPECT_EQ(active[0].destination, 4);
    EXPECT_EQ(active[1].amount, 33);
    // Starting with all flags true shows that the call also clears those of unused slots. Flag 1
    // ends up false because row 3, which names source 23, has no destination. The count of 3
    // stands for flags 0, 8 and 11.
    bool flags[VsModulationPreset::kRows] = {true, true, true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(preset.countUsedAmountSlots(flags), 3);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_TRUE(flags[8]);
    EXPECT_TRUE(flags[11]);
}

// Kept "Modulation" and "Megatrigg" presets of a user file read into the new classes and save
// back byte for byte, also with a decimal-comma locale set while reading and writing.
TEST(PresetKindsTest, KeptModulationAndTriggerPresetsLoadIntoTheirClassesAndSaveBackUnchanged) {
    VsModulationPreset modulation;
    // The fractions used here, 0.375, 0.5 and 0.25, are exact in binary and fit in six decimals,
    // so the trip through text loses nothing.
    modulation.rows[2].sourceValue = 0.375f;
    modulation.rows[2].destination = 5;
    modulation.sourceShaping[4].range = 0.5f;
    auto* curve = new XFadeEnvelope;
    curve->setCurveIn(0.25f);
    modulation.setCurve(3, curve);
    VsMegatriggPreset trigger;
    trigger.conditionMin[1] = 12;
    trigger.logic = 2;

    PresetStore kept;
    kept.setRootName("Korvel_Presets");
    kept.registerCategory(1, "Modulation", KeptPreset::create);
    kept.registerCategory(3, "Megatrigg", KeptPreset::create);
    // Turns a typed preset into a kept one by recording the elements it stores and restoring them
    // into a KeptPreset. The class name has to be passed in, because the kept preset writes it as
    // the tag around those elements.
    auto copy = [](CPresetObject& from, const char* className) {
        PresetTestRecorder recorder;
        from.store(&recorder);
        auto* to = new KeptPreset(className);
        restorePreset(*to, recorder.elements);
        return to;
    };
    kept.addPreset(1, "Wobble", copy(modulation, "VsModulationPreset"));
    kept.addPreset(3, "Init", copy(trigger, "VsMegatriggPreset"));
    // This reference text is made before the locale changes, so a comma slipping in later shows up
    // as a difference.
    const std::string text = kept.toText();

    // Lives to the end of the test, so both loadText and the second toText run under the changed
    // locale. Moving it above the first toText would let both texts carry the same mistake.
    CommaLocale comma;
    PresetStore store;
    store.setRootName("Korvel_Presets");
    // The category numbers and names equal those of the first store; only the create functions
    // differ, and they decide which class the presets are read into.
    store.registerCategory(1, "Modulation", VsModulationPreset::create);
    store.registerCategory(3, "Megatrigg", VsMegatriggPreset::create);
    ASSERT_TRUE(store.loadText(text.c_str(), int32(text.size())));
    // The arguments are the category number and the position within it. The cast gives null if the
    // preset was read into a class other than the typed one.
    auto* readModulation = dynamic_cast<VsModulationPreset*>(store.getPreset(1, 0)->preset);
    auto* readTrigger = dynamic_cast<VsMegatriggPreset*>(store.getPreset(3, 0)->preset);
    ASSERT_NE(readModulation, nullptr);
    ASSERT_NE(readTrigger, nullptr);
    EXPECT_FLOAT_EQ(readModulation->rows[2].sourceValue, 0.375f);
    EXPECT_FLOAT_EQ(readModulation->sourceShaping[4].range, 0.5f);
    ASSERT_NE(readModulation->getCurve(3), nullptr);
    EXPECT_FLOAT_EQ(readModulation->getCurve(3)->getCurveIn(), 0.25f);
    EXPECT_EQ(readTrigger->conditionMin[1], 12);
    EXPECT_EQ(readTrigger->logic, 2);
    EXPECT_EQ(store.toText(), text);
    // Comparing the two texts alone would miss an error present in both, so the decimal point and
    // the nesting are also checked literally: the preset's class tag is indented by three tabs and
    // its elements by four.
    EXPECT_NE(text.find("\t\t\t\t<Entry src=\"0\" srcVal=\"0.375000\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Preset name=\"Init\">\n\t\t\t<VsMegatriggPreset>\n\t\t\t\t<Condition"), std::string::npos);
}

} // namespace
