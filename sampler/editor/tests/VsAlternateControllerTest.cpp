// The alternate page editing the current program's alternation list while the engine plays it.

#include "sampler/editor/VsAlternateController.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UStringValue.h"
#include "sampler/dsp/Alternate.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/plugin/VstPlugServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AlternatePageFixture : public EditorPageFixture {
protected:
    void SetUp() override {
        // The base class has to run first, since plugin and editor are used right after it.
        EditorPageFixture::SetUp();
        program = plugin->getCurrentProgram();
        ASSERT_NE(program, nullptr);
        IController* controller = editor->getController("alternate");
        ASSERT_NE(controller, nullptr);
        page = dynamic_cast<VsAlternateController*>(controller->getObject());
        ASSERT_NE(page, nullptr);
        // Messages are collected instead of shown. The hook captures this, so TearDown has to
        // remove it before the fixture is gone.
        plat::setAlertHook([this](const plat::AlertParams& params) { alerts.push_back(params.message); });
    }
    void TearDown() override {
        plat::setAlertHook(nullptr);
        // The modifiers sit in the shared controller and would carry over into the next test.
        setModifiers(0);
        EditorPageFixture::TearDown();
    }
    void setModifiers(int32 bits) {
        if (UController* controller = UController::getController()) controller->setModifiers(bits);
    }
    // Works like a click: the value goes to 1 and the page reacts. The command buttons fall back
    // to 0 by themselves, as the tests check for add and test.
    void press(const char* name) { page->getValue(name)->setAndNotify(1); }
    int32 get(const char* name) { return page->getValue(name)->getValue(); }
    // A zone whose first trigger condition is a key switch on key.
    VstSample* keySwitchZone(VstSamplerPatch* folder, int32 key, const char* name) {
        VstSample* zone = addZone(folder);
        zone->setName(name);
        // setParameter takes normalized values, so both numbers are scaled from their own ranges
        // first.
        zone->setParameter(218, rangeToNormalized(122, 0, 123));
        zone->setParameter(212, rangeToNormalized(key, 0, 127));
        return zone;
    }
    VstSamplerPatch* folder(const char* name) {
        VstSamplerPatch* made = program->addFolder();
        made->setName(name);
        return made;
    }
    // A page without a list gives an empty vector, and a step without a name gives an empty
    // string, so the result can always be compared.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        Alternate* list = page->getList();
        for (int32 i = 0; list && i < list->getCount(); i++)
            out.push_back(list->getEntry(i)->getName() ? list->getEntry(i)->getName() : "");
        return out;
    }

    VstSamplerPatch* program = nullptr;
    VsAlternateController* page = nullptr;
    std::vector<std::string> alerts;
};

// The page has no list until the first add creates one. Default names count from 1 while entries
// count from 0, and each new step becomes the selected one.
TEST_F(AlternatePageFixture, AddOnAnEmptyListMakesADefaultStepWithKeyZero) {
    EXPECT_EQ(page->getList(), nullptr);
    EXPECT_FALSE(page->getValue("remove")->isEnabled());
    EXPECT_TRUE(page->getValue("add")->isEnabled());
    press("add");
    ASSERT_NE(page->getList(), nullptr);
    EXPECT_EQ(names(), std::vector<std::string>{"Default_1"});
    EXPECT_EQ(page->getList()->getEntry(0)->value, 0);
    EXPECT_EQ(get("add"), 0);
    press("add");
    EXPECT_EQ(page->getList()->getEntry(1)->value, 1) << "the last key plus one";
    EXPECT_EQ(page->getSelectedStep(), 1);
    EXPECT_TRUE(page->getValue("remove")->isEnabled());
}

// In each folder the first zone with a key switch gives a step named after the folder, and the
// following ones keep their own names. Brass therefore stands for key 50, short for 51 and stab
// for 52, while legato and long never appear. Filling also turns the list on.
TEST_F(AlternatePageFixture, FillingFromKeySwitchFoldersNamesTheFirstStepAfterTheFolder) {
    VstSamplerPatch* strings = folder("Strings");
    keySwitchZone(strings, 40, "legato");
    VstSamplerPatch* brass = folder("Brass");
    keySwitchZone(brass, 50, "long");
    keySwitchZone(brass, 51, "short");
    keySwitchZone(brass, 52, "stab");
    addZone(brass);                        // no key switch: skipped
    keySwitchZone(program, 60, "outside"); // directly in the program: not looked at
    press("addAutomatic");
    EXPECT_EQ(names(), (std::vector<std::string>{"Strings", "Brass", "short", "stab"}));
    EXPECT_EQ(page->getList()->getEntry(3)->value, 52);
    EXPECT_TRUE(page->getList()->isEnabled());
    EXPECT_EQ(get("enable"), 1);
    EXPECT_TRUE(alerts.empty());
    // Known keys add nothing but still count as found.
    press("addAutomatic");
    EXPECT_EQ(names().size(), 4u);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(AlternatePageFixture, WithoutKeySwitchFoldersTheUserIsTold) {
    addZone(folder("Plain"));
    press("addAutomatic");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], VsAlternateController::kNothingToAdd);
    // The list exists now, although nothing was found to put into it.
    EXPECT_EQ(page->getList()->getCount(), 0);
}

// With the modifier set, the move buttons go to the first or last place and remove empties the
// list. The order runs 1 2 3 4, then 4 1 2 3 after the wide move up, 1 4 2 3 after one plain step
// down, and 1 2 3 4 after the wide move down. The selection follows the moved step, so the plain
// remove takes Default_4.
TEST_F(AlternatePageFixture, CommandWidensRemoveAndMovesToTheEnds) {
    for (int32 i = 0; i < 4; i++)
        press("add");
    EXPECT_EQ(page->getSelectedStep(), 3);
    setModifiers(4);
    press("moveUp");
    EXPECT_EQ(names().front(), "Default_4");
    EXPECT_EQ(page->getSelectedStep(), 0);
    setModifiers(0);
    press("moveDown");
    EXPECT_EQ(names(), (std::vector<std::string>{"Default_1", "Default_4", "Default_2", "Default_3"}));
    setModifiers(4);
    press("moveDown");
    EXPECT_EQ(names().back(), "Default_4");
    setModifiers(0);
    press("remove");
    EXPECT_EQ(names(), (std::vector<std::string>{"Default_1", "Default_2", "Default_3"}));
    setModifiers(4);
    press("remove");
    EXPECT_EQ(page->getList()->getCount(), 0);
    EXPECT_FALSE(page->getValue("moveUp")->isEnabled());
}

TEST_F(AlternatePageFixture, RadiosStayOnAndTestAdvancesUnlessStopped) {
    for (int32 i = 0; i < 3; i++)
        press("add");
    press("upMode");
    EXPECT_EQ(page->getList()->getMode(), Alternate::kBackward);
    // Switching the active radio off has to be undone by the page, as one of the two directions is
    // always in force.
    page->getValue("upMode")->setAndNotify(0);
    EXPECT_EQ(get("upMode"), 1) << "a second press leaves it on";
    EXPECT_EQ(page->getList()->getMode(), Alternate::kBackward);
    EXPECT_EQ(get("downMode"), 0);

    press("downMode");
    std::vector<int32> seen;
    // Each press selects the step it plays, and with three steps the fourth press wraps around to
    // 0.
    for (int32 i = 0; i < 4; i++) {
        press("test");
        EXPECT_EQ(get("test"), 0);
        seen.push_back(page->getSelectedStep());
    }
    EXPECT_EQ(seen, (std::vector<int32>{0, 1, 2, 0}));
    press("stop");
    EXPECT_TRUE(page->getList()->isStopped());
    // The step that was due plays, and the list stays on it.
    press("test");
    const int32 held = page->getSelectedStep();
    EXPECT_EQ(held, 1);
    for (int32 i = 0; i < 3; i++) {
        press("test");
        EXPECT_EQ(page->getSelectedStep(), held);
    }
}

// Row values are numbered from 1 and list entries from 0, so stepName2 belongs to entry 1. Editing
// a row's name or key also selects its step.
TEST_F(AlternatePageFixture, StepRowsNameKeyAndSelectTheirStep) {
    press("add");
    press("add");
    // The skin's row as it is built for step 2.
    loadSkin();
    FViewNode node;
    node.setName("alternateSlots");
    node.setRect(URect(0, 0, 300, 100));
    UView* slots = page->createView(&node, nullptr);
    ASSERT_NE(slots, nullptr);
    UValueContainer& steps = page->getStepValues();
    ASSERT_NE(steps.getValue("stepName2"), nullptr);
    EXPECT_STREQ(static_cast<UStringValue*>(steps.getValue("stepName2"))->getText().str(), "Default_2");
    static_cast<UStringValue*>(steps.getValue("stepName1"))->setTextAndNotify("Soft");
    EXPECT_EQ(names().front(), "Soft");
    EXPECT_EQ(page->getSelectedStep(), 0);
    steps.getValue("stepKeyswitch2")->setAndNotify(64);
    EXPECT_EQ(page->getList()->getEntry(1)->value, 64);
    EXPECT_EQ(page->getSelectedStep(), 1);
    EXPECT_EQ(page->getList()->getCurrentIndex(), 1);
    steps.getValue("stepSelect1")->setAndNotify(1);
    EXPECT_EQ(page->getList()->getCurrentIndex(), 0);
    // Selecting one row has to switch off the row that was on before.
    EXPECT_EQ(steps.getValue("stepSelect2")->getValue(), 0);
    // The caller owns the view. Once it is released, the page must no longer count it among its
    // lists.
    slots->release();
    EXPECT_EQ(page->countSlotLists(), 0);
}

TEST_F(AlternatePageFixture, AtIdleThePageFollowsTheStepTheAudioThreadMovedTo) {
    VstSamplerPatch* layers = folder("Layers");
    keySwitchZone(layers, 10, "a");
    keySwitchZone(layers, 11, "b");
    keySwitchZone(layers, 12, "c");
    press("addAutomatic");
    FViewNode node;
    node.setName("alternateSlots");
    node.setRect(URect(0, 0, 300, 100));
    loadSkin();
    UView* slots = page->createView(&node, nullptr);
    ASSERT_NE(slots, nullptr);
    if (VstSamplerVoices* voices = plugin->getVoices()) voices->programChanged(program);
    AEffect* effect = plugin->getAeffect();
    // Block size and power-on have to come before the audio thread starts to process.
    effect->dispatcher(effect, effSetBlockSize, 0, 64, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    {
        // Lives only inside these braces, so the thread object is gone before the plugin is
        // switched off and the list is read.
        AudioThread audio(effect, 64);
        // The page edits the list while notes move it.
        for (int32 round = 0; round < 40; round++) {
            audio.waitForBlock();
            // Direction and minimum time change while the notes play, and the add and remove pair
            // alters the length of the list and then restores it.
            press(round % 2 ? "upMode" : "downMode");
            page->getValue("minTime")->setAndNotify(round % 3);
            press("add");
            press("remove");
        }
        audio.waitForBlock();
    }
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    EXPECT_GE(page->getList()->getLastTime(), 0) << "notes moved the list";
    FMessage idle("Idle");
    // The page catches up with the list only when it gets the idle message, so the selected step
    // is compared after this call.
    page->notify(&idle);
    EXPECT_EQ(page->getSelectedStep(), page->getList()->getCurrentIndex());
    const int32 count = page->getList()->getCount();
    for (int32 n = 1; n <= count; n++) {
        UValue* select = page->getStepValues().getValue(("stepSelect" + std::to_string(n)).c_str());
        ASSERT_NE(select, nullptr);
        // Exactly the row of the selected step may be on; row n belongs to step n - 1.
        EXPECT_EQ(select->getValue(), n - 1 == page->getSelectedStep() ? 1 : 0) << n;
    }
    slots->release();
}

TEST_F(AlternatePageFixture, ThePanelShowsTheSteps) {
    loadSkin();
    VstSamplerPatch* layers = folder("Layers");
    keySwitchZone(layers, 36, "soft");
    keySwitchZone(layers, 37, "hard");
    // Gives Layers on key 36 and hard on 37. The add that follows takes the last key plus one, 38,
    // so the picture shows three steps.
    press("addAutomatic");
    press("add");
    press("upMode");
    EXPECT_TRUE(panelMatchesGolden("alternatePanel", editor->getController("alternate"), "korvel-editor-alternate"));
}

TEST_F(AlternatePageFixture, AThousandStepsGetTheirRowsAndTheirOwnValues) {
    // The steps go straight into the program's list, not through the page, and before the view is
    // built. The remainder keeps the keys within 0 to 127: step 999 gets key 103.
    Alternate* list = program->getAlternate(true);
    for (int32 i = 0; i < 1000; i++)
        list->addEntry(("s" + std::to_string(i)).c_str(), i % 128);
    loadSkin();
    FViewNode node;
    node.setName("alternateSlots");
    node.setRect(URect(0, 0, 300, 100));
    UView* slots = page->createView(&node, nullptr);
    ASSERT_NE(slots, nullptr);
    EXPECT_NE(page->getStepValues().getValue("stepName1000"), nullptr);
    EXPECT_EQ(page->getStepValues().getValue("stepName1001"), nullptr);
    page->getStepValues().getValue("stepSelect1000")->setAndNotify(1);
    EXPECT_EQ(list->getCurrentIndex(), 999);
    // Two row lists may exist at the same time; a third request gives null and adds nothing to the
    // count, which is 0 after two releases.
    UView* second = page->createView(&node, nullptr);
    EXPECT_NE(second, nullptr) << "a second list";
    EXPECT_EQ(page->createView(&node, nullptr), nullptr) << "no third";
    // EXPECT does not end the test, so second can still be null here.
    if (second) second->release();
    slots->release();
    EXPECT_EQ(page->countSlotLists(), 0);
}

} // namespace
