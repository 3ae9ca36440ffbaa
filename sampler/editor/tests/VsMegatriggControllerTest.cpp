// The trigger-logic page writing and showing the current zone's trigger conditions and rule.

#include "sampler/editor/VsMegatriggController.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UStringValue.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsMegatriggPreset.h"
#include "sampler/editor/VsMidiControllerDef.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/plugin/VstPlugServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the trigger-logic page through its named values and checks the outcome in the zone's
// normalized parameters, the rule text, the keyboard marks and the voice channel's maps. SetUp
// adds a zone, makes it current and then sends kCurrentZoneChanged, in that order, so the page has
// a zone to work on before a test touches a value. Edits go in through setAndNotify, while results
// are read either back from the page or straight from the zone, so a test can tell a stored change
// from a merely displayed one.
class TriggerPageFixture : public EditorPageFixture {
protected:
    void SetUp() override {
        EditorPageFixture::SetUp();
        program = plugin->getCurrentProgram();
        ASSERT_NE(program, nullptr);
        IController* controller = editor->getController("megatrigg");
        ASSERT_NE(controller, nullptr);
        page = dynamic_cast<VsMegatriggController*>(controller->getObject());
        ASSERT_NE(page, nullptr);
        zone = addZone(program);
        plugin->setCurrentSample(zone);
        editor->samplerChanged(VstSamplerEditor::kCurrentZoneChanged);
    }
    void TearDown() override {
        // The modifier bits sit in the global controller and would leak into the next test, so
        // they are cleared while the fixture is still up.
        if (UController* controller = UController::getController()) controller->setModifiers(0);
        EditorPageFixture::TearDown();
    }
    UValue* value(const char* name) { return page->getValue(name); }
    void set(const char* name, int32 v) { value(name)->setAndNotify(v); }
    int32 get(const char* name) { return value(name)->getValue(); }
    // The zone keeps a normalized float, which is turned back into a code from 0 to maximum. The
    // maximum has to match the parameter's own range: 127 for window ends, 123 for condition
    // sources, 7 for terms.
    int32 parameter(int32 index, int32 maximum) { return normalizedToRange(zone->getParameter(index), 0, maximum); }
    std::string shown(const char* name) {
        FTypes::String text;
        value(name)->toString(text);
        return text.str();
    }
    std::string formula() { return static_cast<UStringValue*>(value("megaFormula"))->getText().str(); }

    VstSamplerPatch* program = nullptr;
    VsMegatriggController* page = nullptr;
    VstSample* zone = nullptr;
};

TEST_F(TriggerPageFixture, TheConditionMenuListsTheSpecialSourcesThenEveryController) {
    UMenu* menu = page->getConditionMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->findItemByTag(122)->getTitle(), "Key Switch");
    EXPECT_STREQ(menu->findItemByTag(7)->getTitle(), "7. MainVolume");
    EXPECT_STREQ(menu->findItemByTag(66)->getTitle(), "66. Sostenuto ");
    // A controller without a name of its own falls back to "Contr." and its number. The menu puts
    // "120. " in front, while getControllerName returns the bare name, as the check for 3 shows.
    EXPECT_STREQ(menu->findItemByTag(120)->getTitle(), "120. Contr. 120");
    EXPECT_EQ(VsMidiControllerDef::getControllerName(3), "Contr. 3");
}

TEST_F(TriggerPageFixture, KeySourcesShowNoteNamesAndControllersNumbers) {
    set("condition2", VsMegatriggController::kKeySwitch);
    EXPECT_EQ(parameter(219, 123), 122);
    set("minCond2", 60);
    // The expected text comes from getNoteName itself, so the check does not depend on how octaves
    // are numbered.
    EXPECT_EQ(shown("minCond2"), [] {
        char text[kNoteNameSize];
        getNoteName(60, text);
        return std::string(text);
    }());
    set("condition2", 7);
    // The stored 60 survives the change of source; only its text switches from a note name to a
    // number.
    EXPECT_EQ(shown("minCond2"), "60");
    EXPECT_EQ(shown("maxCond2"), "127");
}

TEST_F(TriggerPageFixture, AWindowEndPastTheOtherIsPulledBackOrWithOptionPushesIt) {
    set("maxCond1", 90);
    set("minCond1", 100);
    // The low end asked for 100 but the high end stands at 90, so the edited end gives way and 90
    // is what reaches the zone.
    EXPECT_EQ(get("minCond1"), 90);
    EXPECT_EQ(parameter(212, 127), 90);
    // Bit 2 is the Option key. It stays set until TearDown, so the last edit of the high end
    // pushes too.
    if (UController* controller = UController::getController()) controller->setModifiers(2);
    set("minCond1", 100);
    EXPECT_EQ(get("minCond1"), 100);
    EXPECT_EQ(get("maxCond1"), 100);
    EXPECT_EQ(parameter(215, 127), 100);
    EXPECT_EQ(parameter(212, 127), 100);
    set("maxCond1", 20);
    EXPECT_EQ(get("minCond1"), 20) << "the mirror image pulls the low end down";
}

TEST_F(TriggerPageFixture, PlayIfWritesItsTermsAndTheRuleTextFollowsEveryGrouping) {
    set("playif1", 1);
    // The first term has its own two choices, stored as 1 more than the page's value: choice 1
    // becomes code 2 in the shared 0 to 7 range.
    EXPECT_EQ(parameter(221, 7), 2) << "Note Off is term A = 2";
    set("playif1", 0);
    // Terms 5, 6 and 7 stand for Conditions 1, 2 and 3, and 0 leaves a term out. The rows with
    // zeros check that the text drops the operator and brackets along with the missing term.
    const struct {
        int32 logic;
        int32 b, c, d;
        const char* text;
    } rows[] = {
        {124, 5, 0, 0, "(Note On AND Condition 1)"},
        {124, 5, 6, 7, "((Note On AND Condition 1) OR Condition 2) AND NOT Condition 3"},
        {125, 0, 0, 7, "(Note On) AND NOT Condition 3"},
        {125, 5, 6, 0, "Note On AND (Condition 1 OR Condition 2)"},
        {126, 5, 0, 0, "Note On AND Condition 1 "},
        {126, 5, 0, 7, "Note On AND (Condition 1 AND NOT Condition 3)"},
        {126, 0, 6, 7, "Note On AND (Condition 2 AND NOT Condition 3)"},
        {127, 5, 6, 7, "Note On AND (Condition 1 OR (Condition 2 AND NOT Condition 3))"},
        {127, 0, 0, 0, "Note On"},
        {128, 5, 6, 7, "(Note On AND Condition 1) OR (Condition 2 AND NOT Condition 3)"},
        {128, 0, 0, 7, "Note On OR Condition 3"},
    };
    set("bool1", 0);
    set("bool2", 1);
    set("bool3", 2);
    // The joining operators stay fixed at AND, OR and AND NOT for the whole table. Each row
    // rewrites all three terms, so nothing carries over from the row before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        set("playif2", row.b);
        set("playif3", row.c);
        set("playif4", row.d);
        set("logic", row.logic);
        // The page uses the codes 124 to 128 for the groupings and the zone stores them from 0, so
        // 126 is kept as 2.
        EXPECT_EQ(parameter(255, 4), row.logic - 124);
        EXPECT_EQ(formula(), row.text);
    }
    EXPECT_EQ(parameter(226, 2), 1);
    EXPECT_EQ(parameter(230, 2), 2);
    // Outside the groupings the text is empty.
    value("logic")->setValue(0);
    // The value was changed with setValue instead of setAndNotify, so the text is rebuilt by an
    // explicit call.
    page->updateRuleText();
    EXPECT_EQ(formula(), "");
}

TEST_F(TriggerPageFixture, PresetsStoreTheZoneAndLoadAWindowAboveTheOldHighEnd) {
    set("condition1", 11);
    set("maxCond1", 50);
    set("minCond1", 0);
    set("playif3", 6);
    set("logic", 127);
    PresetEntry stored;
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kStore, &stored, 0));
    auto* preset = dynamic_cast<VsMegatriggPreset*>(stored.preset);
    ASSERT_NE(preset, nullptr);
    // The preset's arrays count from 0 and the page's names from 1: conditionKind[0] is condition1
    // and playIf[2] is playif3. The grouping is kept in the zone's form, 127 - 124 = 3.
    EXPECT_EQ(preset->conditionKind[0], 11);
    EXPECT_EQ(preset->conditionMax[0], 50);
    EXPECT_EQ(preset->playIf[2], 6);
    EXPECT_EQ(preset->logic, 3);

    // The new window 100..110 lies wholly above the zone's 0..50. Writing the low end first under
    // the usual limit would pull it back to 50, so loading must place both ends without that
    // interference.
    preset->conditionMin[0] = 100;
    preset->conditionMax[0] = 110;
    preset->playIf[1] = 99; // out of range: limited
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kLoad, &stored, 0));
    EXPECT_EQ(parameter(212, 127), 100);
    EXPECT_EQ(parameter(215, 127), 110);
    EXPECT_EQ(get("minCond1"), 100);
    EXPECT_EQ(get("maxCond1"), 110);
    EXPECT_EQ(parameter(222, 7), 7);
    stored.setObject(nullptr);

    PresetEntry empty;
    // Loading an entry without a preset still counts as handled while a zone is current; storing
    // fails once there is no zone to read.
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kLoad, &empty, 0));
    plugin->setCurrentSample(nullptr);
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kStore, &empty, 0));
}

TEST_F(TriggerPageFixture, ThePanelShowsTheZonesRule) {
    loadSkin();
    set("condition1", VsMegatriggController::kKeySwitch);
    set("maxCond1", 40);
    set("minCond1", 36);
    set("condition2", 64);
    set("playif2", 5);
    set("playif3", 6);
    set("bool2", 1);
    set("logic", 128);
    EXPECT_TRUE(panelMatchesGolden("megatrigPanel", editor->getController("megatrigg"), "korvel-editor-trigger-logic"));
}

TEST_F(TriggerPageFixture, EachKeySwitchChangeMarksTheKeyboardAndReachesTheVoicer) {
    loadSkin();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    KeyboardView* keyboard = editor->getKeyboard();
    ASSERT_NE(keyboard, nullptr);
    VstSamplerChannel* part = plugin->getVoices()->getChannel(0);
    ASSERT_EQ(part->getProgram(), program);
    // The flag is copied out between acquireMaps and releaseMaps, so each lookup sees the current
    // maps and holds them no longer than the read.
    auto switchKey = [part](int32 key) {
        const bool on = part->acquireMaps()->keySwitchKeys[key] != 0;
        part->releaseMaps();
        return on;
    };
    set("condition1", VsMegatriggController::kKeySwitch);
    set("maxCond1", 41);
    set("minCond1", 40);
    EXPECT_EQ(keyboard->getKeyMark(40), 0); // no term tests the condition yet
    EXPECT_FALSE(switchKey(40));
    set("playif2", 5); // "Condition 1"
    // Both keys of the window 40..41 are marked, but with different values: 1 on its first key and
    // 2 on the next.
    EXPECT_EQ(keyboard->getKeyMark(40), 1);
    EXPECT_EQ(keyboard->getKeyMark(41), 2);
    EXPECT_TRUE(switchKey(40));
    EXPECT_TRUE(switchKey(41));
    set("maxCond1", 40);
    // Narrowing the window to 40..40 has to clear key 41 in both places, not just add marks for
    // the new window.
    EXPECT_EQ(keyboard->getKeyMark(41), 0);
    EXPECT_FALSE(switchKey(41));
    set("condition1", 7);
    // The term still tests Condition 1, but its source is now controller 7, so 40 is no longer a
    // key and its mark and flag go.
    EXPECT_EQ(keyboard->getKeyMark(40), 0);
    EXPECT_FALSE(switchKey(40));
}

} // namespace
