/*
 * Tests the quick-controls page and its edit dialog: eight slots, each tying a control to a zone
 * parameter, an effect parameter or a MIDI controller. A choice in a slot's menu writes the
 * program's parameter set, and the page then builds a matching value object that the slot's
 * control points to. The tests act through the page's tagged values and check the parameter set,
 * the zone, the effects and the engine. Changes coming back from the engine arrive by idle
 * messages or deferred notifications, which the tests deliver by hand.
 */
#include "sampler/editor/VsQuickControlsEditor.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "sampler/editor/ParamEditController.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsEffectsController.h"
#include "sampler/editor/VsModControllerValue.h"
#include "sampler/editor/VsParamInformer.h"
#include "sampler/editor/VsUserParamValue.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/editor/views/XFadeEditor.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/model/VsUserParamSet.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Kept to two parameters so that a test can spell out the whole menu. Targets missing from it,
// such as 356 or 413, can still be chosen by number.
constexpr const char* kTestDescription = "<VSTPluginProperties><VSTParametersStructure>"
                                         "<Group name='Filter'><Param name='Cutoff' id='7'/>"
                                         "<Param name='Resonance' id='8'/></Group>"
                                         "</VSTParametersStructure></VSTPluginProperties>";

// The menu as lines: "title tag", submenus indented below their title.
void describe(UMenu* menu, std::vector<std::string>& out, const std::string& indent = "") {
    // A null menu gives no lines, so a missing menu shows up as a failed comparison and not as a
    // crash.
    for (int32 i = 0; menu && i < menu->getItems().getCount(); i++) {
        auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
        if (auto* submenu = dynamic_cast<UMenu*>(item)) {
            out.push_back(indent + item->getTitle() + " >");
            describe(submenu, out, indent + "  ");
        } else {
            out.push_back(indent + item->getTitle() + " " + std::to_string(item->getTag()));
        }
    }
}

// The editor made again once the bundle holds the test description, so its page reads it.
class VsQuickControlsEditorTest : public EditorPageFixture {
protected:
    void SetUp() override {
        EditorPageFixture::SetUp();
        reopen(kTestDescription);
    }
    // Closes the running plug-in, writes the description and opens a new one. The order matters
    // because the description is read once while the page lives. Every pointer held by the fixture
    // is renewed here, so copies a test took earlier are stale afterwards.
    void reopen(const std::string& description) {
        editor = nullptr;
        plugin.reset();
        folder("KorvelPlayer.vst/Contents/Resources");
        touch("KorvelPlayer.vst/Contents/Resources/userparams.vstxml", description);
        plugin = std::make_unique<VstSamplerEdit>(hostCallback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = plugin->getKorvelEditor();
        // A failed ASSERT leaves only this helper. Called from SetUp it keeps the test body from
        // running, but a test that calls reopen itself carries on.
        ASSERT_NE(editor, nullptr);
        page = editor->getQuickControls();
        ASSERT_NE(page, nullptr);
        program = plugin->getCurrentProgram();
        ASSERT_NE(program, nullptr);
        zone = addZone(program);
        set = program->getUserParamSet(true);
        // The zone and the parameter set were fetched after the page was built, so the slots are
        // rebuilt to work on them.
        page->rebuildSlots();
    }
    // Slots count from 0 here and in the tags, while the value names count from 1: slot 0 is
    // "select1".
    void choose(int32 slot, int32 target) {
        page->findValue(VsQuickControlsEditor::kSelectTag + slot)->setAndNotify(target);
    }
    std::string text(int32 tag) {
        FString out;
        page->getTagText(tag, out);
        return out.str();
    }
    // Loads a Delay through the effects page, the way a user would, and leaves that page in rack
    // for the test. The effect is looked up by name, so its position in the registry does not
    // matter. Slot 0 is the menu "fxMenu1".
    void addDelay(int32 slot) {
        IController* controller = editor->getController("programFx");
        rack = controller ? dynamic_cast<VsEffectsController*>(controller->getObject()) : nullptr;
        ASSERT_NE(rack, nullptr);
        int32 delay = -1;
        for (int32 i = 0; i < effectRegistry.entryCount; i++)
            if (std::strcmp(effectRegistry.getName(i), "Delay") == 0) delay = i;
        ASSERT_GE(delay, 0);
        rack->getValue(("fxMenu" + std::to_string(slot + 1)).c_str())->setAndNotify(delay);
    }

    // Borrowed pointers: the objects belong to the plug-in and go with it. rack stays null until
    // addDelay has run.
    VsQuickControlsEditor* page = nullptr;
    VsEffectsController* rack = nullptr;
    VstSamplerPatch* program = nullptr;
    VstSample* zone = nullptr;
    VsUserParamSet* set = nullptr;
};

} // namespace

TEST_F(VsQuickControlsEditorTest, TheRegistryHoldsThePageAndItsMenuComesFromTheDescription) {
    IController* registered = editor->getController("quickControls");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->getObject(), page);
    EXPECT_NE(page->getController("presets"), nullptr);
    EXPECT_EQ(page->getController("other"), nullptr);
    auto* select = dynamic_cast<UMenuValue*>(page->getValue("select1"));
    ASSERT_NE(select, nullptr);
    std::vector<std::string> lines;
    describe(select->getUMenu(), lines);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Not assigned 10000", "~-~ 0", "Filter >", "  Cutoff 7", "  Resonance 8"}));
    EXPECT_EQ(page->getValue("select8")->getController(), page);
    // Because the slots share one menu, a renamed entry shows in every slot at once.
    EXPECT_EQ(dynamic_cast<UMenuValue*>(page->getValue("select8"))->getUMenu(), select->getUMenu())
        << "one menu for all slots";
    for (const char* name : {"param1", "paramType1", "target1", "edit1", "bypassFX", "setDefault"})
        EXPECT_NE(page->getValue(name), nullptr) << name;
}

TEST_F(VsQuickControlsEditorTest, ChoosingTargetsNamesAndBuildsTheSlots) {
    // One row for each kind of target. Target 300 has no object behind it yet counts as assigned,
    // so its name and edit button stay enabled.
    const struct {
        int32 slot, target;
        const char* objectClass; // null: no object
        bool assigned;
    } rows[] = {
        {0, 7, "VsUserParamValue", true},
        {1, 356, "VsCurveParamProxy", true},
        {2, 413, "VsModControllerValue", true},
        {3, 300, nullptr, true},
        {4, VsParamInformer::kNotAssignedTag, nullptr, false},
    };
    for (const auto& row : rows) {
        choose(row.slot, row.target);
        // The menu's "Not assigned" tag is 10000, but the entry stores -1.
        const int32 stored = row.target == VsParamInformer::kNotAssignedTag ? -1 : row.target;
        EXPECT_EQ(set->getEntry(row.slot)->target, stored) << row.target;
        FString expected;
        page->getTargetName(expected, stored);
        EXPECT_EQ(text(VsQuickControlsEditor::kTargetTag + row.slot), expected.str()) << row.target;
        EXPECT_STREQ(set->getEntry(row.slot)->name, expected.str()) << row.target;
        CmObject* object = page->getSlotObject(row.slot);
        if (row.objectClass) {
            ASSERT_NE(object, nullptr) << row.target;
            EXPECT_TRUE(object->isKindOf(row.objectClass)) << row.target;
        } else {
            EXPECT_EQ(object, nullptr) << row.target;
        }
        // The slot's control is an alias that forwards to the slot's object. For the last two rows
        // both sides are null, so a slot without an object must also drop the alias's old target.
        auto* alias = dynamic_cast<UAliasValue*>(page->findValue(VsQuickControlsEditor::kParamTag + row.slot));
        ASSERT_NE(alias, nullptr);
        EXPECT_EQ(alias->getTarget(), object);
        EXPECT_EQ(page->findValue(VsQuickControlsEditor::kTargetTag + row.slot)->isEnabled(), row.assigned);
        EXPECT_EQ(page->findValue(VsQuickControlsEditor::kEditTag + row.slot)->isEnabled(), row.assigned);
    }
    EXPECT_EQ(text(VsQuickControlsEditor::kTargetTag + 1), "1:FX Param2") << "an empty first effect slot";
    EXPECT_EQ(text(VsQuickControlsEditor::kTargetTag + 2), "Midi Contr. 1");
    char cutoff[64] = {};
    // The plug-in's own parameter list holds zone parameter 7 at 7 + 128 = 135.
    plugin->getParameterName(7 + 128, cutoff);
    EXPECT_EQ(text(VsQuickControlsEditor::kTargetTag), cutoff);
}

TEST_F(VsQuickControlsEditorTest, NotAssignedResetsTheWholeEntry) {
    choose(0, 8);
    // The type packs two bytes: the mode, here 2, in the high one and the kind of control in the
    // low one. The type, path and curve are all moved off their defaults so that the reset has
    // something to undo.
    set->setType(0, int16(2 << 8 | VsUserParamSet::kControlSwitch));
    set->setPatchPath(0, "somewhere");
    VsParamCurve* curve = set->getCurve(0, true);
    curve->setPoint(1, 127, 20000, false);
    choose(0, VsParamInformer::kNotAssignedTag);
    const VsUserParamSet::Entry* entry = set->getEntry(0);
    EXPECT_EQ(entry->target, -1);
    EXPECT_EQ(entry->type, VsUserParamSet::kDefaultType);
    EXPECT_STREQ(entry->patchPath, "");
    EXPECT_STREQ(entry->name, "");
    EXPECT_EQ(*entry->curve, VsParamCurve()) << "the curve is reset";
    EXPECT_FALSE(page->findValue(VsQuickControlsEditor::kTargetTag)->isEnabled());
    EXPECT_FALSE(page->findValue(VsQuickControlsEditor::kEditTag)->isEnabled());
    EXPECT_EQ(page->getSlotObject(0), nullptr);
}

// An empty text means "use the target's own name". Without a target there is none to fall back on,
// so the name stays empty.
TEST_F(VsQuickControlsEditorTest, RenamingToNothingRestoresTheTargetsName) {
    choose(3, 8);
    FString name;
    page->getTargetName(name, 8);
    UValue* shown = page->findValue(VsQuickControlsEditor::kTargetTag + 3);
    shown->fromString("Res");
    EXPECT_STREQ(set->getEntry(3)->name, "Res");
    shown->fromString("");
    EXPECT_STREQ(set->getEntry(3)->name, name.str());
    EXPECT_EQ(text(VsQuickControlsEditor::kTargetTag + 3), name.str());

    // An unassigned slot keeps the empty name.
    choose(5, VsParamInformer::kNotAssignedTag);
    UValue* unassigned = page->findValue(VsQuickControlsEditor::kTargetTag + 5);
    unassigned->fromString("");
    EXPECT_STREQ(set->getEntry(5)->name, "");
}

TEST_F(VsQuickControlsEditorTest, SetDefaultAssignsTheEightDefaultTargets) {
    // Slot 0 starts on an effect parameter, so the button also has to replace an existing
    // assignment and its object.
    choose(0, 356);
    page->findValue(VsQuickControlsEditor::kSetDefaultTag)->setAndNotify(1);
    const struct {
        int32 target;
        const char* name;
    } expected[] = {{7, "Cutoff"},      {8, "Resonance"},     {9, "DCF Amount"},    {154, "DCA Attack"},
                    {155, "DCA Decay"}, {239, "DCA Sustain"}, {240, "DCA Release"}, {2, "DCA Amount"}};
    for (int32 slot = 0; slot < 8; slot++) {
        EXPECT_EQ(set->getEntry(slot)->target, expected[slot].target) << slot;
        EXPECT_EQ(text(VsQuickControlsEditor::kTargetTag + slot), expected[slot].name) << slot;
        ASSERT_NE(page->getSlotObject(slot), nullptr) << slot;
        EXPECT_TRUE(page->getSlotObject(slot)->isKindOf("VsUserParamValue"));
    }
    // The value works as a push button: it returns to 0 so that the next press counts as a change
    // again.
    EXPECT_EQ(page->getTagValue(VsQuickControlsEditor::kSetDefaultTag), 0) << "the button is set back";
}

TEST_F(VsQuickControlsEditorTest, APresetRestoresTargetsNamesTypesPathsAndCurves) {
    choose(0, 7);
    choose(1, 413);
    page->findValue(VsQuickControlsEditor::kTargetTag + 1)->fromString("Expression");
    page->findValue(VsQuickControlsEditor::kParamTypeTag + 1)->setAndNotify(1);
    set->setPatchPath(0, "");
    // The curve is changed before the store, so that the preset carries a curve of its own.
    set->getCurve(0, true)->setPoint(1, 127, 30000, false);
    PresetEntry entry;
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kStore, &entry, 0));
    ASSERT_NE(entry.preset, nullptr);
    // A copy is needed here, because the curve itself is edited in place a few lines further on.
    VsParamCurve stored = *set->getCurve(0, false);

    // The targets and the curve are changed after the store, so an equal result can only come from
    // the load.
    choose(0, 356);
    choose(1, VsParamInformer::kNotAssignedTag);
    set->getCurve(0, true)->setPoint(1, 127, 1000, false);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kLoad, &entry, 0));
    EXPECT_EQ(set->getEntry(0)->target, 7);
    EXPECT_EQ(set->getEntry(1)->target, 413);
    EXPECT_EQ(text(VsQuickControlsEditor::kTargetTag + 1), "Expression");
    // Only the low byte is compared, the kind of control; the mode sits in the high byte.
    EXPECT_EQ(set->getEntry(1)->type & 0xFF, VsUserParamSet::kControlSwitch);
    EXPECT_EQ(page->getTagValue(VsQuickControlsEditor::kParamTypeTag + 1), 1);
    ASSERT_NE(set->getCurve(0, false), nullptr);
    EXPECT_EQ(*set->getCurve(0, false), stored);
    EXPECT_TRUE(page->getSlotObject(1)->isKindOf("VsModControllerValue")) << "the slots are rebuilt";

    PresetEntry empty;
    // Loading needs a stored object, and removing is not handled by the page. Both answer false.
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kLoad, &empty, 0)) << "an entry without object";
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kRemove, &entry, 0));
    entry.setObject(nullptr);
}

TEST_F(VsQuickControlsEditorTest, AKnobTurnMovesTheZoneThroughTheSlotsCurveAndSwitchesPassZeroAndOne) {
    choose(0, 7);
    VsParamCurve* curve = set->getCurve(0, true);
    curve->setPoint(1, 127, 32768, false);
    page->setSlotNormalized(0, 0.8f);
    // The expected number comes from the slot's own curve, so the test checks that the knob's 0.8
    // passes through it on the way to the zone.
    EXPECT_NEAR(zone->getParameter(7), curve->getValue(0.8f), 1e-3f) << "through the plug-in's quick control";
    EXPECT_TRUE(page->hasSlotChanged(0));
    EXPECT_FALSE(page->hasSlotChanged(1));

    choose(1, 6);
    page->findValue(VsQuickControlsEditor::kParamTypeTag + 1)->setAndNotify(1);
    // Choosing "switch" rewrites only the low byte, and mode 1 stays in the high one.
    EXPECT_EQ(set->getEntry(1)->type, int16(1 << 8 | VsUserParamSet::kControlSwitch)) << "the mode byte stays";
    // A switch passes on only the two ends: 0.7 arrives as 1 and 0.3 as 0.
    page->setSlotNormalized(1, 0.7f);
    EXPECT_EQ(zone->getParameter(6), 1.0f);
    page->setSlotNormalized(1, 0.3f);
    EXPECT_EQ(zone->getParameter(6), 0.0f);
}

TEST_F(VsQuickControlsEditorTest, AMidiControllerSlotShowsWhatTheControllerLastSent) {
    // Target 413 is the first of the four MIDI targets and reads the zone's controllers[0], so the
    // slot follows controller 7.
    zone->controllers[0] = 7;
    choose(2, 413);
    auto* value = dynamic_cast<VsModControllerValue*>(page->getSlotObject(2));
    ASSERT_NE(value, nullptr);
    const int32 part = plugin->getCurrentPart();
    FMessage idle("Idle");
    // Controller steps 0..127 are spread over 0..32767. For 64 that is 64 * 32767 / 127 = 16512.5,
    // rounded to 16513, while the text still shows the plain 64.
    const struct { int32 sent, shown; } rows[] = {{127, 32767}, {64, 16513}, {0, 0}};
    for (const auto& row : rows) {
        plugin->getVoices()->controlChange(part, 7, row.sent, 0);
        // The idle message is delivered directly; the next test goes through the application's
        // idle loop.
        value->notify(&idle);
        EXPECT_EQ(value->getValue(), row.shown) << row.sent;
        EXPECT_EQ(value->getLastControllerValue(), row.sent);
        FString shown;
        value->toString(shown);
        EXPECT_EQ(std::string(shown.str()), std::to_string(row.sent));
    }

    // Typed 64 goes out as 64/127 through the slot's quick control.
    value->fromString("64");
    EXPECT_TRUE(value->hasChanged());
    // The typed value waits as a request in the engine until this call carries it out, and only
    // then does the controller hold 64.
    plugin->applyEngineRequests(*plugin->getVoices());
    EXPECT_EQ(plugin->getControllerValue(part, 7), 64);
    value->notify(&idle);
    EXPECT_EQ(value->getValue(), 16513) << "what went out comes back";
    value->fromString("loud");
    plugin->applyEngineRequests(*plugin->getVoices());
    EXPECT_EQ(plugin->getControllerValue(part, 7), 64) << "not a number";

    // An assignment beyond the MIDI controllers reads nothing.
    zone->controllers[0] = 200;
    EXPECT_EQ(value->getAssignedController(), -1);
    plugin->getVoices()->controlChange(part, 7, 10, 0);
    value->notify(&idle);
    EXPECT_EQ(value->getLastControllerValue(), 64);
}

TEST_F(VsQuickControlsEditorTest, AMidiControllerSlotListensToTheIdleLoop) {
    UController* application = UController::getController();
    ASSERT_NE(application, nullptr);
    // The application may have other receivers, so the test compares with this count and not with
    // a fixed number.
    const int32 before = application->countIdleReceivers();
    zone->controllers[1] = 11;
    choose(4, 414);
    EXPECT_EQ(application->countIdleReceivers(), before + 1);
    plugin->getVoices()->controlChange(plugin->getCurrentPart(), 11, 127, 0);
    application->runIdle();
    EXPECT_NEAR(page->getSlotNormalized(4), 1.0f, 1e-4f);
    // Clearing the slot must also sign its object off from the idle loop, or the loop would go on
    // calling a value the slot has given up.
    choose(4, VsParamInformer::kNotAssignedTag);
    EXPECT_EQ(application->countIdleReceivers(), before);
}

// The switch shows whether the effects run: 1 is active and 0 is bypassed. Without an effect chain
// it is disabled and reads 0.
TEST_F(VsQuickControlsEditorTest, BypassSwitchesEveryProgramEffect) {
    EXPECT_FALSE(page->findValue(VsQuickControlsEditor::kBypassTag)->isEnabled()) << "no chain";
    EXPECT_EQ(page->getTagValue(VsQuickControlsEditor::kBypassTag), 0);
    addDelay(0);
    addDelay(1);
    // The chain is fetched only after the effects are loaded, since the program starts without
    // one.
    VsEffectSlots* chain = program->getProgram()->getProgramEffects(false, false);
    ASSERT_NE(chain, nullptr);
    page->refreshEffects(true);
    EXPECT_TRUE(page->findValue(VsQuickControlsEditor::kBypassTag)->isEnabled());
    page->findValue(VsQuickControlsEditor::kBypassTag)->setAndNotify(0);
    EXPECT_FALSE(chain->getEffect(0)->isActive());
    EXPECT_FALSE(chain->getEffect(1)->isActive());
    EXPECT_EQ(page->getTagValue(VsQuickControlsEditor::kBypassTag), 0);
    page->findValue(VsQuickControlsEditor::kBypassTag)->setAndNotify(1);
    EXPECT_TRUE(chain->getEffect(0)->isActive());
    EXPECT_TRUE(chain->getEffect(1)->isActive());
    EXPECT_EQ(page->getTagValue(VsQuickControlsEditor::kBypassTag), 1);
}

TEST_F(VsQuickControlsEditorTest, EffectTargetsFollowTheEffectsPageAndTheMenuShowsTheirNames) {
    addDelay(0);
    choose(0, 356);
    FString name;
    page->getTargetName(name, 356);
    // rfind with a start of 0 can match only at the beginning, so this tests for the prefix
    // without fixing the parameter's own name.
    EXPECT_EQ(std::string(name.str()).rfind("1:Delay-", 0), 0u) << name.str();
    EXPECT_EQ(text(VsQuickControlsEditor::kTargetTag), name.str());
    UValue* parameter = page->getTargetValue(356);
    ASSERT_NE(parameter, nullptr);
    // Effect targets start at 355, so 356 is the second parameter of the first slot. The page
    // hands out the effects page's own value and not a copy, which is why both pages move
    // together.
    EXPECT_EQ(parameter, rack->getSlotParameterValue(0, 1));
    EXPECT_EQ(page->getTargetValue(403), nullptr);
    EXPECT_EQ(page->getTargetValue(7), nullptr);
    page->setSlotNormalized(0, 0.25f);
    EXPECT_NEAR(parameter->getNormalized(), 0.25f, 1e-4f);

    // The engine moving the target moves the page's value, which the slot shows.
    page->quickControlChanged(356, 0.75f);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_NEAR(page->getSlotNormalized(0), 0.75f, 1e-4f);

    // The menu shows the effect's names once it opens.
    auto* select = dynamic_cast<UMenuValue*>(page->getValue("select1"));
    ASSERT_NE(select, nullptr);
    UMenu* menu = select->getUMenu();
    // The test description has no effect entry, so one is added under its generic name. Opening
    // the menu is what replaces that title with the loaded effect's name.
    menu->addCommand("1:FX Param2", 356);
    select->menuWillOpen();
    std::vector<std::string> lines;
    describe(menu, lines);
    EXPECT_EQ(lines.back(), std::string(name.str()) + " 356");
}

TEST_F(VsQuickControlsEditorTest, WithThePlayerFlagACutoffSlotFollowsTheZonesLock) {
    choose(0, 7);
    choose(1, 2);
    // Needs a slot that has an object, since the pointer is used without a check.
    auto enabled = [&](int32 slot) { return static_cast<UValue*>(page->getSlotObject(slot))->isEnabled(); };
    EXPECT_TRUE(page->getPlayerFlag()) << "the player edition's editor sets it";
    page->setPlayerFlag(false);
    // Writing the zone's flag directly tells nobody, so the page is notified by hand in the next
    // step.
    zone->flags |= 0x40;
    page->update(editor, VstSamplerEditor::kCurrentZoneChanged);
    EXPECT_TRUE(enabled(0)) << "without the player flag";
    // Setting the player flag takes effect at once, without another zone notification.
    page->setPlayerFlag(true);
    EXPECT_FALSE(enabled(0));
    EXPECT_TRUE(enabled(1)) << "other parameters stay";
    zone->flags &= ~0x40u;
    page->update(editor, VstSamplerEditor::kCurrentZoneChanged);
    EXPECT_TRUE(enabled(0));
}

TEST_F(VsQuickControlsEditorTest, ZoneParameterChangesRedrawTheirSlots) {
    choose(0, 7);
    choose(1, 8);
    auto* first = static_cast<VsUserParamValue*>(page->getSlotObject(0));
    auto* second = static_cast<VsUserParamValue*>(page->getSlotObject(1));
    // The page finds the slots by their target, so a change of parameter 8 marks slot 1 alone.
    page->zoneParameterChanged(8);
    EXPECT_FALSE(first->hasChanged());
    EXPECT_TRUE(second->hasChanged());
    // Between beginEdit and endEdit the slot ignores changes of its parameter.
    first->beginEdit();
    page->zoneParameterChanged(7);
    EXPECT_FALSE(first->hasChanged()) << "being edited";
    first->endEdit();
}

// Tag 1000 is the program, and the folders count upward in the order they are met: "Strings" is
// 1001 and "Soft" inside it 1002. Each submenu opens with an "All" entry that stands for the
// folder itself.
TEST_F(VsQuickControlsEditorTest, TheEditDialogsPatchMenuNumbersThePatchesDepthFirst) {
    choose(0, 7);
    {
        auto* dialog = new ParamEditController(editor, set, 0);
        std::vector<std::string> lines;
        describe(dialog->getPatchMenu(), lines);
        EXPECT_EQ(lines, (std::vector<std::string>{"All 1000"})) << "a program without folders";
        FString url;
        dialog->getTagText(ParamEditController::kPatchUrlTag, url);
        EXPECT_STREQ(url.str(), program->getName());
        dialog->release();
    }
    VstSamplerPatch* folder = program->addFolder();
    ASSERT_NE(folder, nullptr);
    folder->setName("Strings");
    VstSamplerPatch* inner = folder->addFolder();
    ASSERT_NE(inner, nullptr);
    inner->setName("Soft");
    // The inner folder needs a zone, because the slot is later compared with that folder's first
    // one.
    addZone(inner);
    // A second dialog is created after the folders were added, so its menu contains them.
    auto* dialog = new ParamEditController(editor, set, 0);
    std::vector<std::string> lines;
    describe(dialog->getPatchMenu(), lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"All 1000", "~-~ 0", "Strings >", "  All 1001", "  ~-~ 0", "  Soft >",
                                               "    All 1002"}));
    UValue* select = dialog->findValue(ParamEditController::kPatchSelectTag);
    select->setAndNotify(1002);
    EXPECT_EQ(set->getEntry(0)->patch, inner);
    // The path index is the tag minus 1000, so 1002 belongs to path 2.
    EXPECT_STREQ(set->getEntry(0)->patchPath, dialog->getPath(2));
    FString url;
    dialog->getTagText(ParamEditController::kPatchUrlTag, url);
    EXPECT_STREQ(url.str(), dialog->getPath(2));
    EXPECT_EQ(select->getValue(), 1002);
    EXPECT_EQ(static_cast<VsUserParamValue*>(page->getSlotObject(0))->getZone(), inner->getFirstZone(true))
        << "the slot acts on the folder";

    // Choosing the program clears both the path and the patch, the same state as a fresh entry.
    select->setAndNotify(1000);
    EXPECT_STREQ(set->getEntry(0)->patchPath, "") << "the program itself";
    EXPECT_EQ(set->getEntry(0)->patch, nullptr);
    select->setAndNotify(1007);
    EXPECT_STREQ(set->getEntry(0)->patchPath, "") << "an unknown tag changes nothing";
    dialog->release();
}

TEST_F(VsQuickControlsEditorTest, TheEditDialogsModeIsForZoneParametersAndKeepsTheType) {
    const struct {
        int32 target;
        bool enabled;
    } rows[] = {{7, true}, {356, false}, {413, false}, {VsParamInformer::kNotAssignedTag, false}};
    // Only a zone parameter offers a mode. The choice is made before the dialog is created, so
    // each row gets a new dialog.
    for (const auto& row : rows) {
        choose(1, row.target);
        auto* dialog = new ParamEditController(editor, set, 1);
        EXPECT_EQ(dialog->findValue(ParamEditController::kParamModeTag)->isEnabled(), row.enabled) << row.target;
        dialog->release();
    }
    choose(1, 7);
    page->findValue(VsQuickControlsEditor::kParamTypeTag + 1)->setAndNotify(1);
    auto* dialog = new ParamEditController(editor, set, 1);
    UValue* mode = dialog->findValue(ParamEditController::kParamModeTag);
    FString shown;
    mode->toString(shown);
    EXPECT_STREQ(shown.str(), "Absolute");
    mode->setAndNotify(1);
    // The dialog's values 0 and 1 are stored as modes 1 and 2 in the high byte, and the low byte
    // keeps the switch set on the page.
    EXPECT_EQ(set->getEntry(1)->type, int16(2 << 8 | VsUserParamSet::kControlSwitch)) << "relative switch";
    mode->setAndNotify(0);
    EXPECT_EQ(set->getEntry(1)->type, int16(1 << 8 | VsUserParamSet::kControlSwitch));
    page->findValue(VsQuickControlsEditor::kParamTypeTag + 1)->toString(shown);
    EXPECT_STREQ(shown.str(), "Switch");
    dialog->release();
}

TEST_F(VsQuickControlsEditorTest, ACurvePresetRecalledInTheDialogRedrawsTheCurve) {
    choose(2, 8);
    auto* dialog = new ParamEditController(editor, set, 2);
    EXPECT_NE(dialog->getController("presets"), nullptr);
    EXPECT_EQ(dialog->createView(nullptr, nullptr), nullptr);
    // The dialog builds its curve view for a node of this name; a null node above gives no view.
    FViewNode node;
    node.setName("XFadeEditor");
    node.setRect(URect(0, 0, 200, 100));
    UView* view = dialog->createView(&node, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(static_cast<UView*>(dialog->getCurveEditor()), view);
    PresetEntry entry;
    set->getCurve(2, true)->setPoint(1, 127, 12000, false);
    ASSERT_TRUE(dialog->handlePreset(IPresetTarget::kStore, &entry, 0));
    const VsParamCurve stored = *set->getCurve(2, false);
    // The curve is moved away again after the store, so the comparison below fails unless the load
    // restores it.
    set->getCurve(2, false)->setPoint(1, 127, 60000, false);
    // The mark is cleared first, so a dirty view afterwards must come from the load.
    dialog->getCurveEditor()->setDirty(false);
    ASSERT_TRUE(dialog->handlePreset(IPresetTarget::kLoad, &entry, 0));
    EXPECT_EQ(*set->getCurve(2, false), stored);
    EXPECT_TRUE(dialog->getCurveEditor()->isDirty());
    entry.setObject(nullptr);
    view->release();
    dialog->release();
}

TEST_F(VsQuickControlsEditorTest, ThePanelMatchesItsGolden) {
    // The menus of the bundle's own description.
    std::ifstream bundled(golden::sourcePath(__FILE__).parent_path().parent_path() / "resources" / "userparams.vstxml");
    // This replaces the editor and the page, so it comes before the skin is loaded and before the
    // page is used.
    reopen(std::string((std::istreambuf_iterator<char>(bundled)), std::istreambuf_iterator<char>()));
    loadSkin();
    page->findValue(VsQuickControlsEditor::kSetDefaultTag)->setAndNotify(1);
    EXPECT_TRUE(panelMatchesGolden("quickControlsPanel", editor->getController("quickControls"), "korvel-quick-controls-panel"));
}

TEST_F(VsQuickControlsEditorTest, TheEditButtonRunsTheDialogWhichMatchesItsGolden) {
    loadSkin();
    choose(0, 7);
    std::vector<std::string> shown;
    ::testing::AssertionResult matched = ::testing::AssertionFailure() << "no dialog";
    // The picture can be taken only while the dialog is open, that is, inside its modal loop. The
    // hook draws, compares and ends the loop, and the results are checked once setAndNotify has
    // returned.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        if (UDesktop* desktop = UDesktop::getDesktop())
            if (UWindow* dialog = desktop->getFrontModalWindow()) {
                shown.push_back(dialog->getName().str());
                // The order matters: drawing is resumed, pending changes reach the controls, and
                // the whole window is invalidated and drawn. Reading the pixels earlier would
                // catch an incomplete picture.
                dialog->setDrawingSuspended(false);
                FDependencies::instance->deliverDeferredChanges(nullptr);
                dialog->invalidateAll();
                plat::updateWindows();
                dialog->update(true);
                std::vector<uint8> bytes;
                int32 width = 0, height = 0;
                plat::readSurfacePixels(plat::windowBackbuffer(window), bytes, width, height);
                // A row takes four bytes per pixel, so the stride is width * 4.
                matched =
                    golden::matchesGolden("korvel-quick-param-edit-dialog", bytes.data(), width, height, width * 4);
            }
        plat::quitAppModalLoop(window);
    });
    page->findValue(VsQuickControlsEditor::kEditTag)->setAndNotify(1);
    // The hook refers to locals of this test and must be gone before they are.
    plat::setModalLoopHook(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Quick Control"})) << "the template's title";
    EXPECT_TRUE(matched);
    EXPECT_EQ(page->getTagValue(VsQuickControlsEditor::kEditTag), 0) << "the button is set back";
}
