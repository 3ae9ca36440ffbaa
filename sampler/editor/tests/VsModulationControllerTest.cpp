// The modulation page editing the current zone's matrix rows, its adjustment panel shaping one
// source, and modulation presets loaded whole and merged into the free rows.

#include "sampler/editor/VsModulationController.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsModAdjustController.h"
#include "sampler/editor/VsModulationPreset.h"
#include "sampler/editor/VstSamplerParameter.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/editor/views/XFadeEditor.h"
#include "sampler/editor/vstgui/VstPanelController.h"
#include "sampler/plugin/VSTParameterProxy.h"
#include "sampler/plugin/VsMidiControllerMap.h"
#include "sampler/plugin/VstPlugServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Exercises the modulation page, its adjustment panel and its presets against one zone that SetUp
// creates and makes current. Tests edit either through the page's named values, which notify, or
// directly in the zone's parameters, after which refresh() brings the page's values in line. The
// matrix has twelve rows of source, amount and destination codes, and twelve Amount slots that
// rows can name as source, amount or destination. Selecting a row's source decides what the
// adjustment panel edits: its shaping parameters and its crossfade curve in the zone. Modifier
// bits, scripted alert answers and an opened panel outlive a single call, so TearDown undoes them
// before the base fixture.
class ModulationPageFixture : public EditorPageFixture {
protected:
    void SetUp() override {
        EditorPageFixture::SetUp();
        program = plugin->getCurrentProgram();
        ASSERT_NE(program, nullptr);
        IController* controller = editor->getController("modulation");
        ASSERT_NE(controller, nullptr);
        page = dynamic_cast<VsModulationController*>(controller->getObject());
        ASSERT_NE(page, nullptr);
        adjust = page->getAdjust();
        ASSERT_NE(adjust, nullptr);
        zone = addZone(program);
        plugin->setCurrentSample(zone);
        editor->samplerChanged(VstSamplerEditor::kCurrentZoneChanged);
    }
    void TearDown() override {
        if (panel) panel->release();
        setModifiers(0);
        UAlert::clearScriptedAnswers();
        EditorPageFixture::TearDown();
    }
    void setModifiers(int32 bits) {
        // Bit 1 is Shift, which turns a preset load into a merge, and bit 2 is Option, which makes
        // a curve button store instead of recall.
        if (UController* controller = UController::getController()) controller->setModifiers(bits);
    }
    UValue* value(const char* name) { return page->getValue(name); }
    void set(const char* name, int32 v) { value(name)->setAndNotify(v); }
    int32 get(const char* name) { return value(name)->getValue(); }
    UValue* adjusted(const char* name) { return adjust->getValue(name); }
    // Turns a normalized parameter back into its code. Sources and amounts run from 0 to 34 and
    // destinations from 0 to 21; a wrong maximum would give a different code.
    int32 code(int32 parameter, int32 maximum) { return normalizedToRange(zone->getParameter(parameter), 0, maximum); }
    // Row r (0..11) of the zone written directly.
    void row(int32 r, int32 source, int32 amount, int32 destination) {
        // The three codes of a row lie twelve parameters apart: row(1, 3, 27, 5) writes 79, 91 and
        // 103. The page is bypassed, so its values may need refresh() afterwards.
        zone->setParameter(78 + r, rangeToNormalized(source, 0, 34));
        zone->setParameter(90 + r, rangeToNormalized(amount, 0, 34));
        zone->setParameter(102 + r, rangeToNormalized(destination, 0, 21));
    }
    // The floating panel's content, which gives the page its rows and its adjustment panel.
    void openPanel() {
        loadSkin();
        // The view is kept in the fixture because TearDown releases it; a test that opens the
        // panel need not do so.
        panel = UIWizard::getInstance()->createView("modulationPanel", editor->getController("modulation"));
        ASSERT_NE(panel, nullptr);
    }
    void refresh() { editor->samplerChanged(VstSamplerEditor::kCurrentZoneChanged); }
    // The cast is unchecked, so the name must belong to an alias value such as "Source Value3" or
    // "Amount Value1".
    UValue* aliasTarget(const char* name) { return static_cast<UAliasValue*>(value(name))->getTarget(); }

    VstSamplerPatch* program = nullptr;
    VsModulationController* page = nullptr;
    VsModAdjustController* adjust = nullptr;
    VstSample* zone = nullptr;
    UView* panel = nullptr;
};

TEST_F(ModulationPageFixture, TheMenusCarryTheCodesAndRowNamesNeedARowContext) {
    UMenu* sources = page->getSourceMenu();
    ASSERT_NE(sources, nullptr);
    EXPECT_STREQ(sources->findItemByTag(0)->getTitle(), " -- OFF -- ");
    EXPECT_STREQ(sources->findItemByTag(21)->getTitle(), "Mod. Wheel (2)");
    // Amount slots take the source codes 22 to 33, so slot n is 21 + n, and Amount 12 is 33. Among
    // the destinations they start at 6, so slot n is 5 + n there.
    EXPECT_STREQ(sources->findItemByTag(33)->getTitle(), "Amount 12");
    EXPECT_STREQ(sources->findItemByTag(34)->getTitle(), "Step Envelope");
    UMenu* destinations = page->getDestinationMenu();
    EXPECT_STREQ(destinations->findItemByTag(5)->getTitle(), "Pitch");
    EXPECT_STREQ(destinations->findItemByTag(6)->getTitle(), "Amount 1");
    EXPECT_STREQ(destinations->findItemByTag(21)->getTitle(), "Sample Start");

    EXPECT_EQ(page->getRowContext(), 0);
    // Outside a row the context is 0, and a name that still holds the %d placeholder finds
    // nothing. Names with the row number written out work without a context.
    EXPECT_EQ(page->getValue("Source%d"), nullptr);
    EXPECT_EQ(page->getValue(""), nullptr);
    ASSERT_NE(page->getValue("Source12"), nullptr);
    EXPECT_EQ(page->getValue("Source12")->getTag(), 111);
    EXPECT_EQ(page->getValue("Destination1")->getTag(), 148);
    EXPECT_EQ(page->getValue("Amount Value3")->getTag(), 174);
    // The "param:" prefix passes the lookup on to the editor. Its tags are the zone's parameter
    // numbers plus 128, so 160 is zone parameter 32, the value of Amount 1.
    EXPECT_EQ(page->getValue("param:Mod Value1"), editor->getParameterValue(160));
    EXPECT_EQ(page->getController("presets"), static_cast<IController*>(page->getPresets()));
    EXPECT_EQ(page->getController("adjust"), static_cast<IController*>(adjust));
}

TEST_F(ModulationPageFixture, AModWheelSourceSelectsItsPanelAndCountsOnlyOnAnActiveRow) {
    openPanel();
    set("Source5", 21);
    // Row 5 keeps its source in parameter 78 + 4 = 82, and code 21 of 34 is stored as 21/34.
    EXPECT_FLOAT_EQ(zone->getParameter(82), 21.0f / 34.0f);
    EXPECT_EQ(page->getSelectedSource(), 21);
    EXPECT_EQ(static_cast<UStringValue*>(value("adjustTitle"))->getText().str(), std::string("Mod. Wheel (2)"));
    EXPECT_EQ(adjust->getTarget().offsetParameter, 191);
    EXPECT_EQ(adjust->getTarget().crossfadeSlot, 11);
    EXPECT_TRUE(value("editSource5")->isEnabled());
    // The row has a source but no destination yet, so it does not count as using the wheel.
    EXPECT_EQ(get("modWheelUsed"), 0);
    set("Destination5", 1);
    EXPECT_EQ(get("modWheelUsed"), 1);
    EXPECT_EQ(get("pitchWheelUsed"), 0);
    set("Amount3", 4);
    set("Destination3", 3);
    // The pitch wheel is found here in the amount column, so both columns of an active row are
    // searched.
    EXPECT_EQ(get("pitchWheelUsed"), 1);
    set("Destination5", 0);
    EXPECT_EQ(get("modWheelUsed"), 0);
}

TEST_F(ModulationPageFixture, AnAmountSourceBindsItsSlotAndOtherSourcesUnbindIt) {
    set("Source3", 24);
    // Code 24 is Amount 3, two past the first slot code 22, hence the third slot's value at 128 +
    // 32 + 2.
    EXPECT_EQ(aliasTarget("Source Value3"), editor->getParameterValue(128 + 32 + 2));
    EXPECT_TRUE(value("editSource3")->isEnabled());
    set("Source3", 1);
    // An LFO has no slot, so the alias is left without a target and reads 0 instead of the last
    // slot's value.
    EXPECT_EQ(aliasTarget("Source Value3"), nullptr);
    EXPECT_FALSE(value("editSource3")->isEnabled());
    EXPECT_EQ(get("Source Value3"), 0);
}

TEST_F(ModulationPageFixture, AnAmountModulatingPitchShowsSemitones) {
    set("Amount1", 23);
    set("Destination1", 5);
    auto* amount = dynamic_cast<VstAmountParameter*>(aliasTarget("Amount Value1"));
    ASSERT_NE(amount, nullptr);
    // Code 23 in the amount column is Amount 2, so the alias of row 1 leads to slot 2 at 128 + 33:
    // the slot follows the code, not the row.
    EXPECT_EQ(amount, editor->getParameterValue(128 + 33));
    EXPECT_TRUE(amount->showsSemitones());
    set("Destination1", 1);
    // The same slot object stays bound, so the semitone display has to be switched off again when
    // the destination moves away from pitch.
    EXPECT_FALSE(amount->showsSemitones());
}

TEST_F(ModulationPageFixture, WithoutAZoneTheRowsAreOffAndPresetsAreRefused) {
    row(0, 3, 0, 1);
    refresh();
    EXPECT_EQ(get("Source1"), 3);
    EXPECT_TRUE(value("Source1")->isEnabled());
    plugin->setCurrentSample(nullptr);
    refresh();
    // The zone's row still holds source 3, but with no current zone the page must show 0 and
    // disable the row instead of keeping the old reading.
    EXPECT_EQ(get("Source1"), 0);
    EXPECT_FALSE(value("Source1")->isEnabled());
    EXPECT_FALSE(value("editSource1")->isEnabled());
    EXPECT_EQ(page->getSelectedSource(), 0);
    PresetEntry entry;
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kStore, &entry, 0));
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kLoad, &entry, 0));
}

TEST_F(ModulationPageFixture, APresetStoredAndLoadedWholeRestoresTheZone) {
    row(0, 22, 0, 1); // Amount 1 as source
    row(1, 3, 27, 5); // Amount 6 as amount, on pitch
    row(11, 9, 0, 2);
    zone->setParameter(32, 0.25f);
    zone->setParameter(37, 0.75f);
    zone->setParameter(44, 0.1f);
    zone->setParameter(56, 0.9f);
    // Parameters 51 and 63 are the eighth pair of limits. No row written here uses Amount 8, so
    // the preset has to carry the limits of unused slots as well.
    zone->setParameter(51, 0.2f);
    zone->setParameter(63, 0.8f);
    zone->setParameter(70, rangeToNormalized(64, 0, 127));
    zone->setParameter(246, 0.3f);
    zone->setParameter(183, 0.6f);
    zone->setParameter(184, rangeToNormalized(4, 0, 9));
    XFadeEnvelope* on = zone->getCrossfadeEnvelope(6, true);
    on->setShape(5);
    ASSERT_TRUE(zone->enableCrossfadeTable(6, true));
    zone->getCrossfadeEnvelope(9, true)->setShape(7); // a curve that is off
    // A copy is needed because the envelope behind the pointer is reshaped before the preset is
    // loaded back.
    const XFadeEnvelope kept = *on;
    refresh();

    PresetEntry entry;
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kStore, &entry, 0));
    auto* stored = dynamic_cast<VsModulationPreset*>(entry.preset);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->getCurve(6), nullptr);
    // A curve that is switched off is left out of the preset even though the zone holds a shape
    // for it.
    EXPECT_EQ(stored->getCurve(9), nullptr);

    // Everything the preset holds is overwritten with different values, so a parameter that load
    // skipped would show up. The upper limits go to 1 because 0.9 and 0.8 were stored.
    for (int32 r = 0; r < 12; r++)
        row(r, 0, 0, 0);
    for (int32 p : {32, 37, 44, 51, 70, 246, 183, 184})
        zone->setParameter(p, 0.0f);
    zone->setParameter(56, 1.0f);
    zone->setParameter(63, 1.0f);
    zone->getCrossfadeEnvelope(6, true)->setShape(2);
    zone->enableCrossfadeTable(6, false);
    // Slot 9 is switched on here although the preset has no curve for it; a whole load must switch
    // it off again.
    ASSERT_TRUE(zone->enableCrossfadeTable(9, true));

    ASSERT_TRUE(page->handlePreset(IPresetTarget::kLoad, &entry, 0));
    EXPECT_EQ(code(78, 34), 22);
    EXPECT_EQ(code(79, 34), 3);
    EXPECT_EQ(code(91, 34), 27);
    EXPECT_EQ(code(103, 21), 5);
    // Row 12 is found at 78 + 11 = 89 and 102 + 11 = 113, which shows that the empty rows in
    // between were not closed up.
    EXPECT_EQ(code(89, 34), 9);
    EXPECT_EQ(code(113, 21), 2);
    EXPECT_NEAR(zone->getParameter(32), 0.25f, 1e-4);
    EXPECT_NEAR(zone->getParameter(37), 0.75f, 1e-4);
    EXPECT_NEAR(zone->getParameter(44), 0.1f, 1e-4);
    EXPECT_NEAR(zone->getParameter(56), 0.9f, 1e-4);
    EXPECT_NEAR(zone->getParameter(51), 0.2f, 1e-4);
    EXPECT_NEAR(zone->getParameter(63), 0.8f, 1e-4);
    EXPECT_EQ(code(70, 127), 64);
    EXPECT_NEAR(zone->getParameter(246), 0.3f, 1e-4);
    EXPECT_NEAR(zone->getParameter(183), 0.6f, 1e-4);
    EXPECT_EQ(code(184, 9), 4);
    EXPECT_TRUE(zone->hasCrossfadeTable(6));
    EXPECT_EQ(*zone->getCrossfadeEnvelope(6, false), kept);
    EXPECT_FALSE(zone->hasCrossfadeTable(9));
    EXPECT_EQ(get("Source1"), 22);
    EXPECT_EQ(get("Destination2"), 5);

    PresetEntry empty;
    // An entry without a preset is accepted and changes nothing that is checked here; with no zone
    // the same call is refused.
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kLoad, &empty, 0));
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kRemove, &entry, 0));
    entry.setObject(nullptr);
}

TEST_F(ModulationPageFixture, ShiftMergesAPresetIntoFreeRowsAndFreeAmountSlots) {
    row(0, 22, 0, 1); // the zone's Amount 1
    row(1, 3, 0, 3);  // NoteOn Velocity feeds an active row: its shaping stays
    zone->setParameter(32, 0.125f);
    zone->setParameter(44, 0.05f);
    zone->setParameter(176, 0.4f);
    refresh();

    PresetEntry entry;
    auto* preset = new VsModulationPreset;
    // A preset row lists source and its value, amount and its value, destination, then the lower
    // and upper limit.
    preset->rows[0] = {22, 0.6f, 0, 0.0f, 2, 0.25f, 0.75f}; // Amount 1 -> Amount 2
    preset->rows[1] = {14, 0.0f, 0, 0.0f, 7, 0.0f, 1.0f};   // into destination Amount 2 -> Amount 3
    // Shaping entry i has its offset in zone parameter 170 + 3 * i, so entry 2 would go to 176 and
    // entry 0 to 170.
    preset->sourceShaping[2].offset = 0.9f;                 // NoteOn Velocity
    preset->sourceShaping[0].offset = 0.7f;                 // NoteOn (1): no active zone row uses it
    entry.setObject(preset);

    // Without the Shift bit the same load would replace the zone's rows.
    setModifiers(1);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kLoad, &entry, 0));
    // The zone's rows stay; the preset's rows take rows 3 and 4 with their slots renumbered.
    EXPECT_EQ(code(78, 34), 22);
    EXPECT_EQ(code(79, 34), 3);
    // The preset's Amount 1 is taken in the zone, so it becomes Amount 2, source code 23. The
    // preset's own Amount 2 then has to move on to Amount 3, which is why destination 7 arrives as
    // 8.
    EXPECT_EQ(code(80, 34), 23);
    EXPECT_EQ(code(104, 21), 2);
    EXPECT_EQ(code(81, 34), 14);
    EXPECT_EQ(code(105, 21), 8);
    // The value and limits travel with the renumbered slot, to 33, 45 and 57, while the zone's own
    // Amount 1 at 32 and 44 is untouched.
    EXPECT_NEAR(zone->getParameter(33), 0.6f, 1e-4); // Amount 2's value
    EXPECT_NEAR(zone->getParameter(32), 0.125f, 1e-4);
    EXPECT_NEAR(zone->getParameter(45), 0.25f, 1e-4); // Amount 2's limits
    EXPECT_NEAR(zone->getParameter(57), 0.75f, 1e-4);
    EXPECT_NEAR(zone->getParameter(44), 0.05f, 1e-4);
    // An active zone row uses source 3, so its offset keeps 0.4 and the preset's 0.9 is dropped.
    // Source 14 was unused in the zone, so its offset is taken over as 0.7.
    EXPECT_NEAR(zone->getParameter(176), 0.4f, 1e-4);
    EXPECT_NEAR(zone->getParameter(170), 0.7f, 1e-4);
    entry.setObject(nullptr);
}

TEST_F(ModulationPageFixture, AMergeThatNeedsThirteenSlotsAsksFirst) {
    // Six slots used by the zone and seven by the preset make thirteen, one more than the twelve
    // there are.
    for (int32 r = 0; r < 6; r++)
        row(r, 22 + r, 0, 1); // Amount 1..6
    refresh();
    PresetEntry entry;
    auto* preset = new VsModulationPreset;
    for (int32 r = 0; r < 7; r++)
        preset->rows[r] = {22 + r, 0.5f, 0, 0.0f, 1, 0.0f, 1.0f}; // Amount 1..7
    entry.setObject(preset);
    setModifiers(1);

    UAlert::clearShownMessages();
    // Answers are scripted in advance because the alert would otherwise wait for a click. Answer 2
    // declines and answer 1 goes ahead.
    UAlert::scriptAnswers({2});
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kLoad, &entry, 0));
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], VsModulationController::kNotEnoughSlots);
    // Declining must leave the zone as it was, so the six free rows still have no destination.
    for (int32 r = 6; r < 12; r++)
        EXPECT_EQ(code(102 + r, 21), 0) << r;

    UAlert::scriptAnswers({1});
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kLoad, &entry, 0));
    // Six free rows take six of the seven preset rows; the seventh finds no room.
    for (int32 r = 6; r < 12; r++)
        EXPECT_EQ(code(102 + r, 21), 1) << r;
    entry.setObject(nullptr);
}

TEST_F(ModulationPageFixture, PresetValuesOutsideTheirRangesAreLimited) {
    PresetEntry entry;
    auto* preset = new VsModulationPreset;
    // Each field is out of range on one side: codes are limited to 34, 0 and 21, and the limits 2
    // and -3 end up as 1 and 0, even though the lower one is then above the upper.
    preset->rows[0] = {99, 7.0f, -4, -1.0f, 40, 2.0f, -3.0f};
    preset->controllerNumbers[0] = 500;
    preset->controllerShaping[0].function = 77;
    entry.setObject(preset);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kLoad, &entry, 0));
    EXPECT_EQ(code(78, 34), 34);
    EXPECT_EQ(code(90, 34), 0);
    EXPECT_EQ(code(102, 21), 21);
    EXPECT_EQ(code(68, 127), 127);
    // A function is a code from 0 to 9, so 77 becomes 9; the controller number 500 likewise stops
    // at 127.
    EXPECT_EQ(code(245, 9), 9);
    EXPECT_NEAR(zone->getParameter(44), 1.0f, 1e-4);
    EXPECT_NEAR(zone->getParameter(56), 0.0f, 1e-4);
    entry.setObject(nullptr);
}

TEST(VsModulationPresetSlotsTest, ADestinationNamingAnAmountSlotUsesIt) {
    VsModulationPreset preset;
    preset.rows[0] = {1, 0.0f, 0, 0.0f, 8, 0.0f, 1.0f};  // LFO 1 into "Amount 3"
    preset.rows[1] = {24, 0.0f, 0, 0.0f, 8, 0.0f, 1.0f}; // Amount 3 into itself: one slot
    preset.rows[2] = {2, 0.0f, 0, 0.0f, 17, 0.0f, 1.0f}; // into "Amount 12"
    bool flags[VsModulationPreset::kRows];
    // Destination 8 and source 24 both name Amount 3, which counts once; destination 17 names
    // Amount 12. The flags are indexed from 0, so these are entries 2 and 11.
    EXPECT_EQ(preset.countUsedAmountSlots(flags), 2);
    EXPECT_TRUE(flags[2]);
    EXPECT_TRUE(flags[11]);
    EXPECT_FALSE(flags[0]);
}

TEST(ModAdjustTargetsTest, EachAdjustableSourceHasItsParametersAndCurveSlot) {
    // A controller of 0 means the source has no controller number to choose. Range and function
    // follow directly after the offset, so the table lists only the offset.
    const struct {
        int32 source, controller, offset, slot;
    } rows[] = {{7, 68, 243, 0}, {10, 71, 252, 3}, {14, 0, 170, 4}, {18, 0, 173, 5},  {3, 0, 176, 6},  {19, 0, 179, 7},
                {4, 0, 182, 8},  {20, 0, 185, 9},  {5, 0, 188, 10}, {21, 0, 191, 11}, {15, 0, 235, 12}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        AdjustTarget target;
        ASSERT_TRUE(VsModAdjustController::targetOf(row.source, target));
        EXPECT_EQ(target.source, row.source);
        EXPECT_EQ(target.controllerParameter, row.controller);
        EXPECT_EQ(target.offsetParameter, row.offset);
        EXPECT_EQ(target.rangeParameter, row.offset + 1);
        EXPECT_EQ(target.functionParameter, row.offset + 2);
        EXPECT_EQ(target.crossfadeSlot, row.slot);
        EXPECT_TRUE(VsModulationController::hasPanel(row.source));
    }
    // Codes 22 and 33 are Amount slots: they have no shaping target, yet the next list leaves them
    // out because an Amount source does have a panel of its own.
    for (int32 source : {0, 1, 2, 6, 11, 12, 13, 16, 17, 22, 33, 34}) {
        AdjustTarget target;
        EXPECT_FALSE(VsModAdjustController::targetOf(source, target)) << source;
    }
    for (int32 source : {0, 1, 2, 6, 11, 12, 13, 16, 17, 34})
        EXPECT_FALSE(VsModulationController::hasPanel(source)) << source;
    EXPECT_TRUE(VsModulationController::hasPanel(22));
}

TEST_F(ModulationPageFixture, TheControllerListIsFilledOnceAndShowsTheNumber) {
    openPanel();
    VsMidiControllerMap& map = VsMidiControllerMap::getGlobal();
    // The map is global, so the old assignment is remembered and put back as soon as the list has
    // been filled.
    const int32 kept = map.findController(10000);
    map.assign(10000, 5);
    set("Source1", 8);
    map.assign(10000, kept);
    EXPECT_TRUE(adjust->checkCondition("midiCC"));
    auto* number = dynamic_cast<VSTParameterProxy*>(editor->getParameterValue(128 + 69));
    ASSERT_NE(number, nullptr);
    // One text for each controller number from 0 to 127.
    EXPECT_EQ(number->countTexts(), 128);
    EXPECT_EQ(static_cast<UAliasValue*>(adjusted("midiCC"))->getTarget(), number);
    auto shown = [this](int32 controller) {
        zone->setParameter(69, rangeToNormalized(controller, 0, 127));
        FTypes::String text;
        adjusted("midiCC")->toString(text);
        return std::string(text.str());
    };
    // The assignment has already been undone, yet the text still names Quick Control 1: the list
    // kept what it read when it was filled.
    EXPECT_EQ(shown(5), "5. Porta.Time (Quick Control 1)");
    EXPECT_EQ(shown(66), "66. Sostenuto ");
    set("Source1", 3);
    EXPECT_FALSE(adjust->checkCondition("midiCC"));
    // Velocity has no controller number, so the alias lets go of the zone's parameter while such a
    // source is shown.
    EXPECT_EQ(static_cast<UAliasValue*>(adjusted("midiCC"))->getTarget(), nullptr);
    set("Source1", 8);
    // Coming back to a controller source must not append the names again, which would make 256.
    EXPECT_EQ(number->countTexts(), 128);
}

TEST_F(ModulationPageFixture, UserDefinedSwitchesTheCurveOnAndLinearResetsIt) {
    openPanel();
    set("Source1", 3);
    ASSERT_EQ(adjust->getTarget().crossfadeSlot, 6);
    EXPECT_FALSE(adjusted("xfadeEdit")->isEnabled());
    adjusted("function")->setAndNotify(VsModAdjustController::kUserDefined);
    // Choosing the user-defined function is what switches the zone's curve on; the edit button
    // follows the same state.
    EXPECT_TRUE(zone->hasCrossfadeTable(6));
    EXPECT_TRUE(adjusted("xfadeEdit")->isEnabled());
    EXPECT_EQ(adjusted("xfadeEnabled")->getValue(), 1);
    zone->getCrossfadeEnvelope(6, false)->setShape(4);
    adjusted("function")->setAndNotify(0);
    EXPECT_FALSE(zone->hasCrossfadeTable(6));
    // Going back to linear also discards the shape, so a later switch to user-defined starts from
    // a default envelope and not from shape 4.
    EXPECT_EQ(*zone->getCrossfadeEnvelope(6, false), XFadeEnvelope());
    EXPECT_EQ(zone->getParameter(178), 0.0f);
    EXPECT_FALSE(adjusted("xfadeEdit")->isEnabled());

    adjusted("amountOffset")->setAndNotify(50);
    // An offset of 50 is stored as 0.75, which fits a scale from -100 to 100: (50 + 100) / 200.
    EXPECT_NEAR(zone->getParameter(176), 0.75f, 0.01f);
    // Written behind the panel's back. Leaving source 3 and selecting it again makes the panel
    // read the zone, where 0.5 comes out as function 5.
    zone->setParameter(178, 0.5f);
    set("Source1", 0);
    set("Source1", 3);
    EXPECT_EQ(adjusted("function")->getValue(), 5);
    EXPECT_EQ(adjusted("amountOffset")->getValue(), 50);
}

TEST_F(ModulationPageFixture, OptionKeepsACurveInAPresetButtonAndAClickCopiesItBack) {
    openPanel();
    set("Source1", 21);
    const int32 slot = adjust->getTarget().crossfadeSlot;
    XFadeEnvelope* curve = zone->getCrossfadeEnvelope(slot, true);
    curve->setShape(9);
    // A moved point makes the curve differ from the plain shape, so the comparisons cover the
    // points as well as the shape number.
    curve->setPoint(1, 40, 30000, false);
    const XFadeEnvelope remembered = *curve;
    const float function = zone->getParameter(193);
    setModifiers(2);
    adjusted("xfadePreset3")->setAndNotify(1);
    EXPECT_EQ(adjust->getPresetCurve(2), remembered);
    // Keeping a curve only reads the zone: its table stays off, its function stays as it was, and
    // the button springs back to 0 to be ready for the next press.
    EXPECT_FALSE(zone->hasCrossfadeTable(slot));
    EXPECT_EQ(zone->getParameter(193), function);
    EXPECT_EQ(adjusted("xfadePreset3")->getValue(), 0);

    setModifiers(0);
    // The zone's curve is changed first, so it can only match the remembered one if the click
    // really copies it back.
    curve->setShape(1);
    adjusted("xfadePreset3")->setAndNotify(1);
    EXPECT_EQ(*zone->getCrossfadeEnvelope(slot, false), remembered);
    EXPECT_TRUE(zone->hasCrossfadeTable(slot));
    EXPECT_EQ(adjusted("function")->getValue(), VsModAdjustController::kUserDefined);
}

TEST_F(ModulationPageFixture, ThePanelShowsTheRowsAndTheSelectedSource) {
    loadSkin();
    row(0, 22, 0, 1);
    row(1, 5, 23, 5);
    row(2, 8, 0, 2);
    row(4, 21, 0, 3);
    refresh();
    IController* panels = editor->getController("panels");
    ASSERT_NE(panels, nullptr);
    set("Source3", 8);
    EXPECT_EQ(page->getSelectedSource(), 8);
    EXPECT_TRUE(panelMatchesGolden("modulationPanel", editor->getController("modulation"), "korvel-editor-modulation"));
    // The panel's rows went with its window.
    EXPECT_EQ(page->getSelectedSource(), -1);
}

TEST_F(ModulationPageFixture, TheFloatingPanelsOfThePagesBindToThem) {
    loadSkin();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    auto* floating = dynamic_cast<VstPanelController*>(editor->getController("panels"));
    ASSERT_NE(floating, nullptr);
    for (const auto& [panelName, pageName] : {std::pair{"modulationPanel", "modulation"},
                                              {"megatrigPanel", "megatrigg"},
                                              {"alternatePanel", "alternate"}}) {
        SCOPED_TRACE(panelName);
        ASSERT_TRUE(floating->openPanel(panelName));
        PanelItem* item = floating->findItem(panelName);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->getView(), nullptr);
        // The panel must use the page the editor already has, since a second controller would keep
        // its own selection and values.
        EXPECT_EQ(item->getController(), editor->getController(pageName));
    }
    // The modulation panel gave the page its rows and showed row 1's source.
    EXPECT_EQ(page->getSelectedSource(), get("Source1"));
}

TEST_F(ModulationPageFixture, EachViewIsMadeOnceAndTheCurveViewsNeedAZone) {
    loadSkin();
    FViewNode node;
    node.setRect(URect(0, 0, 300, 120));
    // One node is reused with a new name for each request, so a null result depends on the name
    // and on what the controller has already made.
    auto make = [&node](IController* from, const char* name) {
        node.setName(name);
        return from->createView(&node, nullptr);
    };
    UView* slots = make(page, "modulationSlots");
    ASSERT_NE(slots, nullptr);
    // The page holds on to the view it made, so a second request is refused while the first one
    // lives.
    EXPECT_EQ(make(page, "modulationSlots"), nullptr);
    UView* container = make(page, "modulationAdjust");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(make(page, "modulationAdjust"), nullptr);
    // Row 1's source of the new zone, "Pitch Wheel (1)", has the standard panel.
    EXPECT_EQ(page->getSelectedSource(), 4);
    EXPECT_NE(container->getFirstChild(), nullptr);
    UView* full = make(page, "modulationFullView");
    ASSERT_NE(full, nullptr);
    EXPECT_NE(full->getFirstChild(), nullptr);
    // Asked for by name alone, the amount view is refused, although the full view before it was
    // filled.
    EXPECT_EQ(make(page, "modulation:amountView"), nullptr);
    // An Amount source shows its slot's panel; a source without panel leaves the container empty.
    set("Source1", 25);
    EXPECT_NE(container->getFirstChild(), nullptr);
    set("Source1", 17);
    // The old panel has to be removed from the container, not merely left without a source to
    // edit.
    EXPECT_EQ(container->getFirstChild(), nullptr);
    // The row's panel buttons show a row's source or amount and spring back.
    row(6, 19, 8, 0);
    set("editAmount7", 1);
    // Row 7 has source 19 and amount 8, so the two buttons lead to different panels and cannot be
    // mixed up unnoticed.
    EXPECT_EQ(page->getSelectedSource(), 8);
    EXPECT_EQ(get("editAmount7"), 0);
    set("editSource7", 1);
    EXPECT_EQ(page->getSelectedSource(), 19);
    EXPECT_EQ(get("editSource7"), 0);

    set("Source1", 3);
    UView* curve = make(adjust, "XFadeEditor");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(make(adjust, "XFadeEditor"), nullptr);
    UView* preview = make(adjust, "XFadePreview");
    ASSERT_NE(preview, nullptr);
    // The editor works on the zone's own envelope, not on a copy, so a drawn change is already in
    // the zone and only the table has to be rebuilt.
    EXPECT_EQ(static_cast<XFadeEditor*>(curve)->getEnvelope(), zone->getCrossfadeEnvelope(6, false));
    EXPECT_FALSE(static_cast<XFadeEditor*>(preview)->getMouseEnabled());
    // A curve edit reaches the zone's table once the curve is on.
    adjusted("function")->setAndNotify(VsModAdjustController::kUserDefined);
    zone->getCrossfadeEnvelope(6, false)->setShape(3);
    // Stands in for the notification a drag would send. The envelope was changed directly, so
    // without this call the table would still hold the earlier shape.
    adjust->valueChanged(static_cast<XFadeEditor*>(curve));
    uint16 expected[XFadeEnvelope::kTableSize];
    zone->getCrossfadeEnvelope(6, false)->toTable16(expected);
    ASSERT_NE(zone->getCrossfadeTable(6), nullptr);
    EXPECT_TRUE(std::equal(expected, expected + XFadeEnvelope::kTableSize, zone->getCrossfadeTable(6)));
    curve->release();
    // Releasing a view has to clear the controller's pointer to it, otherwise a later source
    // change would reach a destroyed view.
    EXPECT_EQ(adjust->getCurveEditor(), nullptr);
    preview->release();
    EXPECT_EQ(adjust->getCurvePreview(), nullptr);

    plugin->setCurrentSample(nullptr);
    // The curve view was released above, so this refusal comes from the absent zone and not from a
    // view that already exists.
    EXPECT_EQ(make(adjust, "XFadeEditor"), nullptr);
    full->release();
    // The panel's container may go before the rows; the page forgets it and makes a new one.
    container->release();
    set("Source1", 8);
    // Succeeds only because the page noticed that the first container was gone.
    UView* again = make(page, "modulationAdjust");
    ASSERT_NE(again, nullptr);
    again->release();
    slots->release();
}

TEST_F(ModulationPageFixture, TheCurveButtonRunsTheCrossfadeDialogWithTheCurveViews) {
    openPanel();
    set("Source1", 3);
    adjusted("function")->setAndNotify(VsModAdjustController::kUserDefined);
    ASSERT_TRUE(adjusted("xfadeEdit")->isEnabled());
    std::string shown;
    bool curve = false, preview = false;
    // The hook runs in place of the modal loop, so the dialog can be inspected while it is up. It
    // must quit the loop itself, or the button press would not return.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        if (UDesktop* desktop = UDesktop::getDesktop())
            if (UWindow* dialog = desktop->getFrontModalWindow()) shown = dialog->getName().str();
        curve = adjust->getCurveEditor() != nullptr;
        preview = adjust->getCurvePreview() != nullptr;
        plat::quitAppModalLoop(window);
    });
    adjusted("xfadeEdit")->setAndNotify(1);
    // The hook captures locals by reference and has to be removed before they go out of scope.
    plat::setModalLoopHook(nullptr);
    EXPECT_EQ(shown, "Crossfade");
    EXPECT_TRUE(curve);
    EXPECT_TRUE(preview);
    // The button springs back and both curve views go with the dialog, so it can be opened again
    // with new ones.
    EXPECT_EQ(adjusted("xfadeEdit")->getValue(), 0);
    EXPECT_EQ(adjust->getCurveEditor(), nullptr);
    EXPECT_EQ(adjust->getCurvePreview(), nullptr);
}

} // namespace
