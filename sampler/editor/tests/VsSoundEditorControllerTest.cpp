// The sound page mirroring the current zone and writing back into the zones.

#include "sampler/editor/VsSoundEditorController.h"

#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsEffectsController.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/plugin/VstPlugServices.h"

#include <gtest/gtest.h>

namespace {

// Adds the current program and the sound page's controller to the base fixture. The tests work in
// two directions: they write a named page value and look at the zone, or they change the zone,
// call refreshSound and look at the value.
class SoundPageFixture : public EditorPageFixture {
protected:
    // The base set-up runs first because plugin and editor are used right after it. A failed
    // ASSERT here makes gtest skip the test body, so the tests use program and sound without
    // checking them again.
    void SetUp() override {
        EditorPageFixture::SetUp();
        program = plugin->getCurrentProgram();
        ASSERT_NE(program, nullptr);
        IController* controller = editor->getController("sound");
        ASSERT_NE(controller, nullptr);
        sound = dynamic_cast<VsSoundEditorController*>(controller->getObject());
        ASSERT_NE(sound, nullptr);
    }
    // Makes a zone current in the plugin first and then tells the editor about it, so that the
    // page reads the new zone when the notice arrives. Handing the zone back lets a call wrap
    // addZone.
    VstSample* pick(VstSample* zone) {
        plugin->setCurrentSample(zone);
        editor->samplerChanged(VstSamplerEditor::kCurrentZoneChanged);
        return zone;
    }
    UValue* value(const char* name) { return sound->getValue(name); }
    // Goes through setAndNotify, as the write into the zone hangs on the notification. The name
    // must be one the page knows, since the looked-up value is used unchecked.
    void set(const char* name, int32 v) { value(name)->setAndNotify(v); }

    VstSamplerPatch* program = nullptr;
    VsSoundEditorController* sound = nullptr;
};

// Runs the menu codes through one zone in both directions: code to zone parameters, then zone
// parameters back to code and menu mark.
TEST_F(SoundPageFixture, TheFilterMenuCodesWriteAndShowKindSlopeAndVendor) {
    VstSample* zone = pick(addZone(program));
    // Codes 0 to 4 belong to vendor 0 and 5 to 10 to vendor 1. Kind 1 has a single code under
    // vendor 0 (2) but two under vendor 1 (7 and 8), where the slope tells them apart.
    const struct {
        int32 code;
        int32 kind;
        float slope;
        int32 vendor;
    } rows[] = {{0, 0, 0.0f, 0}, {1, 0, 1.0f, 0}, {2, 1, 0.0f, 0}, {3, 2, 0.0f, 0}, {4, 3, 0.0f, 0}, {5, 0, 0.0f, 1},
                {6, 0, 1.0f, 1}, {7, 1, 0.0f, 1}, {8, 1, 1.0f, 1}, {9, 2, 0.0f, 1}, {10, 3, 0.0f, 1}};
    // The rows share one zone, so a code must also undo what the row before it left: code 2 has to
    // bring the slope back to 0 after code 1 set it to 1.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        set("filterType", row.code);
        EXPECT_EQ(zone->filterType, row.kind);
        // The kind is kept twice, as the plain number in filterType and as a normalized parameter
        // over 0 to 3, and both must agree.
        EXPECT_FLOAT_EQ(zone->getParameter(VsSoundEditorController::kFilterKindParameter),
                        rangeToNormalized(row.kind, 0, 3));
        EXPECT_FLOAT_EQ(zone->getParameter(VsSoundEditorController::kFilterSlopeParameter), row.slope);
        EXPECT_EQ(zone->filterVendor, row.vendor);
        // Vendor 1 reads back as 0.5 on the normalized scale, not as 1.
        EXPECT_FLOAT_EQ(zone->getParameter(VsSoundEditorController::kFilterVendorParameter), row.vendor ? 0.5f : 0.0f);
        // Shown back from the zone.
        value("filterType")->setValue(-1);
        // The shown value was just set to -1, which is no row's code, so the right code can only
        // come from reading the zone.
        sound->refreshSound();
        EXPECT_EQ(value("filterType")->getValue(), row.code);
        EXPECT_TRUE(sound->getFilterMenu()->findItemByTag(row.code)->isChecked());
    }
    // A high-pass of vendor 0 shows "HighPass" whatever its slope.
    zone->setParameter(VsSoundEditorController::kFilterKindParameter, rangeToNormalized(1, 0, 3));
    zone->setParameter(VsSoundEditorController::kFilterVendorParameter, 0.0f);
    // With vendor 1 the same kind and slope would be code 8; with vendor 0 the slope is ignored
    // and the result is 2.
    zone->setParameter(VsSoundEditorController::kFilterSlopeParameter, 1.0f);
    sound->refreshSound();
    EXPECT_EQ(value("filterType")->getValue(), 2);
}

TEST_F(SoundPageFixture, StepValuesAreLimitedAndTripletImpliesSync) {
    VstSample* zone = pick(addZone(program));
    StepEnvelope* steps = zone->getStepEnvelope();
    ASSERT_NE(steps, nullptr);
    set("stepPoints", 40);
    // The step count is held within 2 to 32: 40 comes down to 32, and 1 below goes up to 2.
    EXPECT_EQ(steps->getStepCount(), 32);
    set("stepPoints", 1);
    EXPECT_EQ(steps->getStepCount(), 2);
    set("stepDenom", 3);
    // The value is an exponent of two, not the denominator itself: 3 gives 2^3 = 8, shown as
    // "1/8".
    EXPECT_EQ(steps->getDenominator(), 8);
    FTypes::String text;
    value("stepDenom")->toString(text);
    EXPECT_STREQ(text.str(), "1/8");
    // Set directly on the envelope, since the page's exponent can't express 6. Showing it rounds
    // up: 4 is below 6, 8 is not, so the exponent is 3.
    steps->setDenominator(6);
    sound->refreshSound();
    EXPECT_EQ(value("stepDenom")->getValue(), 3) << "the first power of two not below 6";

    set("stepSync", 0);
    EXPECT_EQ(steps->getFlags() & StepEnvelope::kSync, 0);
    set("stepTriplet", 1);
    // Sync was switched off just before, so its bit can only have come back through the triplet.
    EXPECT_EQ(steps->getFlags() & (StepEnvelope::kSync | StepEnvelope::kTriplet),
              StepEnvelope::kSync | StepEnvelope::kTriplet);
    // The page's own sync value follows at once, without a call to refreshSound.
    EXPECT_EQ(value("stepSync")->getValue(), 1);
    set("stepTriplet", 0);
    // The link works one way: switching the triplet off clears its own bit and no more.
    EXPECT_EQ(steps->getFlags() & StepEnvelope::kTriplet, 0);
    EXPECT_NE(steps->getFlags() & StepEnvelope::kSync, 0) << "sync stays";

    // The loop snaps back off for an envelope whose sustain point is point 1.
    sound->getValue("vcaSelect")->setAndNotify(1);
    MultiPointEnvelope* amplitude = zone->getEnvelope(VstSampleParameters::kEnvelopeDca);
    ASSERT_NE(amplitude, nullptr);
    amplitude->setSustainPoint(1);
    // Kept to show that the refused loop leaves the envelope's flags untouched, besides the page
    // value falling back to 0.
    const int32 flags = amplitude->getFlags();
    set("mpeLoop", 1);
    EXPECT_EQ(value("mpeLoop")->getValue(), 0);
    EXPECT_EQ(amplitude->getFlags(), flags);
}

// One value carries several independent choices: 0 to 2 pick the basic play mode, 3 sets the
// release controller, 4 and 5 pick the steal mode and 6 the legato variant.
TEST_F(SoundPageFixture, PlayModeActionsAndMarks) {
    VstSample* zone = pick(addZone(program));
    UMenu* menu = sound->getPlayModeMenu();
    ASSERT_NE(menu, nullptr);
    // Draws the menu as one character per item: '-' for a separator, 'x' for checked, '.' for
    // unchecked. Separators take up positions, so codes 0 to 6 stand at positions 0, 1, 2, 4, 6, 7
    // and 9.
    auto marks = [&] {
        std::string out;
        for (int32 i = 0; i < menu->countItems(); i++)
            out += menu->getItem(i)->isSeparator() ? '-' : menu->getItem(i)->isChecked() ? 'x' : '.';
        return out;
    };
    // Puts the zone in a known state, because the marks below depend on the release controller and
    // the steal mode.
    zone->setParameter(VsSoundEditorController::kReleaseControllerParameter, 0.0f);
    ASSERT_NE(zone->getVoiceGroup(), nullptr);
    zone->getVoiceGroup()->setStealMode(VsVoiceGroup::kStealOldest);
    sound->refreshPlayMode();
    EXPECT_EQ(marks(), "x..-.-x.-.");
    set("playMode", 2);
    EXPECT_TRUE(zone->isOneShot());
    EXPECT_EQ(zone->getParameter(VsSoundEditorController::kRawPlayParameter), 1.0f);
    EXPECT_EQ(value("playMode")->getValue(), 2);
    EXPECT_EQ(marks(), "..x-.-x.-.");
    set("playMode", 1);
    EXPECT_FALSE(zone->isOneShot());
    EXPECT_EQ(marks(), ".x.-.-x.-.");
    set("playMode", 3);
    EXPECT_EQ(zone->getParameter(VsSoundEditorController::kReleaseControllerParameter), 1.0f);
    set("playMode", 5);
    ASSERT_NE(zone->getVoiceGroup(), nullptr);
    EXPECT_EQ(zone->getVoiceGroup()->getStealMode(), VsVoiceGroup::kStealQuietest);
    EXPECT_EQ(marks(), ".x.-x-.x-.");
    // Legato from the range start needs legato.
    set("playMode", 6);
    // Legato is still off, so code 6 changes neither the zone nor the marks. Once legato is 1, the
    // same code gives mode 2.
    EXPECT_EQ(zone->legatoMode, 0);
    EXPECT_EQ(marks(), ".x.-x-.x-.");
    set("legato", 1);
    set("playMode", 6);
    EXPECT_EQ(zone->legatoMode, 2);
    EXPECT_EQ(marks(), ".x.-x-.x-x");
    set("playMode", 0);
    set("playMode", 4);
    EXPECT_EQ(zone->getVoiceGroup()->getStealMode(), VsVoiceGroup::kStealOldest);
    // Codes 0 and 4 moved only the marks of their own groups; those of codes 3 and 6 stay from
    // before.
    EXPECT_EQ(marks(), "x..-x-x.-x");
}

TEST_F(SoundPageFixture, ProgramWideEditsFollowTheSelectEditModeAndSendsSwitchTheSendEffects) {
    VstSample* one = addZone(program);
    VstSample* two = addZone(program);
    VstSample* three = addZone(program);
    pick(one);
    one->setSelected(true);
    two->setSelected(true);
    three->setSelected(false);
    auto* mode = dynamic_cast<UValue*>(editor->getValue("SelectEditMode"));
    ASSERT_NE(mode, nullptr);
    // Mode 1 limits an edit to the selected zones, here one and two; mode 0 below reaches the
    // whole program.
    mode->setValue(1);
    set("overlapCounter", 5);
    EXPECT_EQ(one->overlapCounter, 5);
    EXPECT_EQ(two->overlapCounter, 5);
    EXPECT_EQ(three->overlapCounter, 0) << "only the selected zones";
    mode->setValue(0);
    set("overlapCounter", 7);
    EXPECT_EQ(three->overlapCounter, 7) << "every zone of the program";

    set("sendLevel2", 50);
    // The name counts sends from 1 and the zone from 0, so sendLevel2 is send 1, and 50 is stored
    // as 0.5. The mode is still 0, so the unselected zone gets it too.
    for (VstSample* zone : {one, two, three})
        EXPECT_FLOAT_EQ(zone->getAuxSend(1), 0.5f);
    EXPECT_TRUE(plugin->sendEffectsUsed);
    set("sendLevel2", 0);
    EXPECT_FLOAT_EQ(three->getAuxSend(1), 0.0f);
    EXPECT_FALSE(plugin->sendEffectsUsed) << "the last send back to 0";

    set("voiceGroup", 4);
    // The page shows groups from 1 while the zone stores them from 0 over 0 to 15: 4 is stored as
    // 3 and shown as 4 again after a refresh.
    EXPECT_EQ(normalizedToRange(one->getParameter(VsSoundEditorController::kVoiceGroupParameter), 0, 15), 3);
    sound->refreshSound();
    EXPECT_EQ(value("voiceGroup")->getValue(), 4);
}

TEST_F(SoundPageFixture, WithoutAZoneTheValuesAreOffAndPagePresetsStoreAndRecall) {
    // The steps up to the first addZone rely on there being no current zone.
    EXPECT_EQ(plugin->getCurrentSample(), nullptr);
    sound->refreshSound();
    EXPECT_FALSE(value("stepPoints")->isEnabled());
    EXPECT_FALSE(value("filterType")->isEnabled());
    // Choosing an envelope is a state of the page, so it works without a zone.
    EXPECT_TRUE(value("vcaSelect")->isEnabled());
    set("vcfSelect", 1);
    // The two selectors act as one switch over the selected envelope: vcfSelect means 0, vcaSelect
    // means 1, and setting one turns the other off.
    EXPECT_EQ(sound->getSelectedEnvelope(), 0);
    EXPECT_EQ(value("vcfSelect")->getValue(), 1);
    EXPECT_EQ(value("vcaSelect")->getValue(), 0);
    set("vcaSelect", 1);
    EXPECT_EQ(sound->getSelectedEnvelope(), 1);

    VstSample* zone = pick(addZone(program));
    EXPECT_TRUE(value("stepPoints")->isEnabled());
    MultiPointEnvelope* amplitude = zone->getEnvelope(VstSampleParameters::kEnvelopeDca);
    amplitude->setSustainPoint(2);
    // Read back so that the later comparison uses what the envelope actually kept.
    const int32 sustain = amplitude->getSustainPoint();
    IController* presets = sound->getController("presets");
    ASSERT_NE(presets, nullptr);
    // The name has to be in place before addPreset, which stores the selected envelope under it.
    static_cast<UStringValue*>(presets->getValue("presetName"))->setText("Long");
    static_cast<UValue*>(presets->getValue("addPreset"))->setAndNotify(1);
    PresetStore& store = PresetStore::getGlobal();
    const int32 index = store.findPreset(0, "Long");
    ASSERT_GE(index, 0);
    ASSERT_NE(dynamic_cast<MultiPointEnvelope*>(store.getPreset(0, index)->preset), nullptr);

    // Moves the zone away from the stored state, so that only the recall can bring the sustain
    // point back.
    amplitude->setSustainPoint(0);
    static_cast<UValue*>(presets->getValue("presetList"))->setAndNotify(index);
    EXPECT_EQ(amplitude->getSustainPoint(), sustain);
    // Another zone clears the shown preset.
    pick(addZone(program));
    EXPECT_STREQ(static_cast<UStringValue*>(presets->getValue("presetName"))->getText().str(), "-");
}

// The sound page with its program-effect rack in the editor window, an effect chosen.
TEST_F(SoundPageFixture, TheSoundPageShowsInTheEditorWindow) {
    loadSkin();
    // A long rising ramp at a low rate, so that its waveform spans the envelopes' time axis.
    VstSample* zone = addZone(program);
    // 100000 samples at 4410 per second last about 22.7 seconds.
    writeWav(at("ramp.wav"), 100000, 4410.0, 0.0);
    VstPath ramp(at("ramp.wav").c_str());
    zone->setSampleFile(&ramp, VstZoneRanges{}, true, false);
    pick(zone);
    editor->setEditorPage(KorvelEditor::kSoundPage);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    auto* rack = dynamic_cast<VsEffectsController*>(editor->getController("programFx")->getObject());
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(rack->getParameterView(), nullptr) << "the skin asked for the parameter view";
    // fxMenu1 takes an index into the registry, so the effect is looked up by name instead of
    // relying on its place there.
    int32 delay = -1;
    for (int32 i = 0; i < effectRegistry.entryCount; i++)
        if (std::strcmp(effectRegistry.getName(i), "Delay") == 0) delay = i;
    rack->getValue("fxMenu1")->setAndNotify(delay);
    ASSERT_EQ(rack->getParameterView()->countChildren(), 1);
    EXPECT_TRUE(windowMatchesGolden("korvel-editor-sound"));
}

// The page takes the skin's view settings: the envelope and step editors are views of them, the
// two select values stand for their visible states, and the Page key commands open the
// modulation frame (with the modulation or the Megatrigg view) and the effects.
TEST_F(SoundPageFixture, ThePageKeyCommandsReachTheViewsOfTheSkinsSettings) {
    loadSkin();
    KorvelEditor::installKeyCommands();
    pick(addZone(program));
    editor->setEditorPage(KorvelEditor::kSoundPage);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // Gives null both when the page has no controller of that name and when it is of another
    // class.
    auto settingsOf = [&](const char* name) {
        IController* controller = sound->getController(name);
        return controller ? dynamic_cast<UExtCustomViewSettings*>(controller->getObject()) : nullptr;
    };
    UExtCustomViewSettings* views = settingsOf("soundEditorViewSettings");
    UExtCustomViewSettings* modulation = settingsOf("modulationViewSettings");
    ASSERT_NE(views, nullptr);
    ASSERT_NE(modulation, nullptr);
    ASSERT_NE(settingsOf("effectViewSettings"), nullptr);
    EXPECT_EQ(editor->getController("sound.soundEditorViewSettings"), static_cast<IController*>(views));
    ASSERT_NE(sound->getEnvelopeEditor(), nullptr) << "made as a view of the settings";
    ASSERT_NE(sound->getStepEditor(), nullptr);
    auto* steps = dynamic_cast<UAliasValue*>(sound->getValue("stepSelect"));
    auto* envelopes = dynamic_cast<UAliasValue*>(sound->getValue("envSelect"));
    ASSERT_NE(steps, nullptr);
    ASSERT_NE(envelopes, nullptr);
    EXPECT_EQ(steps->getTarget(), views->getItemValue("soundEditor:stepEnvelope"));
    EXPECT_EQ(sound->getEnvelopeSetting(), views->getItemValue("soundEditor:envelope"));
    // Both selectors are aliases of one value here, so they switch together; the end of the test
    // shows them part.
    EXPECT_EQ(envelopes->getTarget(), steps->getTarget()) << "while the step editor exists";
    EXPECT_EQ(steps->getValue(), 1);

    // Page > Envelope (Shift+F9) shows the sound page with its envelope view.
    editor->setPage(KorvelEditor::kGlobalPage);
    // The shift state is set on the controller as well as in the key code, and cleared again so it
    // can't leak into the next key. Dispatching before the return lets the checks see the finished
    // result.
    auto key = [](uint8 virtualKey) {
        UController::getController()->setModifiers(UKeyCode::kShift);
        const bool taken = GCommandManager::global().performKey(UKeyCode(0, virtualKey, UKeyCode::kShift));
        UController::getController()->setModifiers(0);
        FMessenger::instance->dispatch();
        return taken;
    };
    EXPECT_TRUE(key(48));
    EXPECT_EQ(editor->getPage(), KorvelEditor::kSoundPage);
    EXPECT_NE(sound->getEnvelopeEditor(), nullptr);

    // Page > Modulation (Shift+F10) opens the modulation frame on its modulation view; Page >
    // Megatrig (Shift+F11) shows the Megatrigg view in it; Page > FX (Shift+F12) the effects.
    auto frameOf = [](UExtCustomViewSettings* settings, const char* item) {
        auto* found = dynamic_cast<UExtCustomSettingsItem*>(settings->findItem(item));
        return found && found->view ? found->view->getWindow() : nullptr;
    };
    EXPECT_EQ(frameOf(views, "soundEditor:modulationFrame"), nullptr);
    EXPECT_TRUE(key(49));
    UWindow* frame = frameOf(views, "soundEditor:modulationFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(modulation->getVariant(), 0);
    EXPECT_EQ(views->getItemValue("soundEditor:modulationFrame")->getValue(), 1);
    EXPECT_TRUE(key(50));
    EXPECT_EQ(modulation->getVariant(), 1) << "the Megatrigg view";
    EXPECT_EQ(frameOf(views, "soundEditor:modulationFrame"), frame) << "in the same frame";
    EXPECT_TRUE(key(51));
    UWindow* effects = frameOf(views, "soundEditor:FX");
    ASSERT_NE(effects, nullptr);
    // Pending changes are delivered and the whole window redrawn before the pixels are read, or
    // the picture could show an older state. The row length is width * 4, at four bytes a pixel.
    auto looksAsGolden = [](UWindow* window, const char* name) {
        window->setDrawingSuspended(false);
        FDependencies::instance->deliverDeferredChanges(nullptr);
        window->invalidateAll();
        plat::updateWindows();
        window->update(true);
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::WindowRef>(window->getNativeWindow())), bytes,
                                width, height);
        return golden::matchesGolden(name, bytes.data(), width, height, width * 4);
    };
    EXPECT_TRUE(looksAsGolden(frame, "korvel-sound-megatrigg-frame"));
    EXPECT_TRUE(looksAsGolden(effects, "korvel-sound-effects-frame"));
    views->closeFloatingWindows();
    // With the window the step editor goes: the envelope selector stands for the envelope view.
    editor->close();
    // The page controller and its alias values outlive the window; only the views go.
    EXPECT_EQ(sound->getStepEditor(), nullptr);
    EXPECT_EQ(envelopes->getTarget(), sound->getEnvelopeSetting());
}

} // namespace
