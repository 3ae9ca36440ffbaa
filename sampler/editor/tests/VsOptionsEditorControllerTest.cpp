// The options page, its controller table and the memory read-out.

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "platform/PlatClock.h"
#include "platform/PlatMemory.h"
#include "platform/PlatWindows.h"
#include "sampler/editor/MemoryStatistics.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsMidiControllerDef.h"
#include "sampler/editor/VsOptionsEditorController.h"
#include "sampler/editor/tests/EditorTestSupport.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/plugin/VsMidiControllerMap.h"

namespace {

// These are the counts that injectedReader hands out. They live outside the tests and keep their
// values from one test to the next, so a test that installs the reader fills them first.
MemoryStatistics::Pages injected;
bool injectedReader(MemoryStatistics::Pages& pages) {
    pages = injected;
    return true;
}

// Gives each test an editor, a clock that moves only when told to, and the default global
// controller map. The page is driven by hand: a test sets a value, lets time pass with idleAfter
// and then reads the sampler.
class OptionsPageTest : public KorvelEditorFixture {
protected:
    void SetUp() override {
        KorvelEditorFixture::SetUp();
        // The clock is pinned after the editor exists. The delay tests depend on it, because they
        // tell 900 ms from 1000 ms exactly.
        plat::setFakeTickMilliseconds(10000);
        // The map is global, so an assignment made by an earlier test would still be there. The
        // defaults put controllers 16 and 83 on targets 10000 and 10007, which the tests below
        // count on.
        VsMidiControllerMap::getGlobal().setDefaults();
    }
    void TearDown() override {
        // The page reader and the fake clock are global hooks too, and would otherwise carry over
        // into the next test.
        MemoryStatistics::setPageReader(nullptr);
        plat::clearFakeClock();
        KorvelEditorFixture::TearDown();
    }
    VsOptionsEditorController* page() {
        // The cast is unchecked: it relies on the object registered as "options" being this
        // controller class.
        return static_cast<VsOptionsEditorController*>(editor->getController("options")->getObject());
    }
    UValue* value(int32 tag) { return page()->findValue(tag); }
    // Advances the clock first and then idles exactly once, so a single idle call sees the whole
    // interval.
    void idleAfter(uint32 milliseconds) {
        plat::advanceFakeTickMilliseconds(milliseconds);
        page()->idle();
    }
    // The pool counts in bytes while the page's value and the stored default count in KB, hence
    // the division.
    int32 bufferKb() { return sampler->getSamplesPool()->getVoiceBufferSize() / 1024; }
    // A controller table on the page with row as its current row.
    UMatrixView* table(int32 row) {
        // The view has to be on the page before a learned controller can find its row. The caller
        // takes it off the page again and then releases it, as the learn test does at its end.
        UMatrixView* view = createMidiControllerTable(URect(0, 0, 300, 200), new VsMidiControllerReceiver(sampler));
        page()->setControllerView(view);
        view->setCurrentRow(row);
        return view;
    }
};

// Sends one value per row through the page and looks for its effect in the sampler, the editor or
// the stored defaults. Several rows convert on the way: curve choices 0 and 1 become curves 1 and
// 3, quality 50 becomes a factor of 0.5, and 20 ms of smoothing becomes 0.02 s.
TEST_F(OptionsPageTest, ValuesReachTheEngineAndTheDefaults) {
    const struct {
        int32 tag, value;
        std::function<bool()> check;
    } cases[] = {
        {VsOptionsEditorController::kKeyActivatesSample, 1, [&] { return sampler->keyActivatesSample; }},
        {VsOptionsEditorController::kMoveOnlyWithShift, 1, [&] { return sampler->moveOnlyWithShift; }},
        {VsOptionsEditorController::kReceiveMidiController, 0, [&] { return !sampler->receiveMidiController; }},
        {VsOptionsEditorController::kReceiveMidiProgramChange, 0,
         [&] {
             // The sense is inverted here: the page says "receive", while the engine and the
             // default say "ignore", so a page value of 0 is stored as 1.
             return sampler->getVoices()->ignoreProgramChange &&
                    defaultInt("General", "Ignore Midi Program Change", 0) == 1;
         }},
        {VsOptionsEditorController::kMidiVolumeCurve, 0,
         [&] { return sampler->midiVolumeCurve == 1 && defaultInt("General", "Midi Volume Curve", 0) == 1; }},
        {VsOptionsEditorController::kMidiVolumeCurve, 1,
         [&] { return sampler->midiVolumeCurve == 3 && defaultInt("General", "Midi Volume Curve", 0) == 3; }},
        {VsOptionsEditorController::kQuality, 50, [&] { return sampler->getRenderRateFactor() == 0.5; }},
        {VsOptionsEditorController::kResamplingQuality, 2, [&] { return sampler->getInterpolation() == 2; }},
        {VsOptionsEditorController::kSmoothVolume, 20,
         [&] { return std::abs(sampler->getVoices()->smoothVolumeTime - 0.02f) < 1e-6f; }},
        {VsOptionsEditorController::kMidiLearn, 1,
         [&] { return sampler->midiLearn && defaultInt("Midi", "midiLearn", 0) == 1; }},
        {VsOptionsEditorController::kUseGlobalTempo, 1, [&] { return sampler->tempoOverride; }},
        {VsOptionsEditorController::kMixdown, 1, [&] { return sampler->getCurrentProcessLevel() == 4; }},
        {VsOptionsEditorController::kStealModeKeyCount, 5, [&] { return sampler->stealModeKeyCount == 5; }},
        {VsOptionsEditorController::kShowSampleKeyboard, 0, [&] { return !editor->getShowSampleRange(); }},
        {VsOptionsEditorController::kKnobMode, 2, [&] { return defaultInt("General", "Knob Mode", -1) == 2; }},
    };
    // The rows share one editor and run in order, so a later row sees what earlier ones left
    // behind. The checks capture by reference and are evaluated after the notification.
    for (const auto& c : cases) {
        value(c.tag)->setAndNotify(c.value);
        EXPECT_TRUE(c.check()) << "tag " << c.tag;
    }
    // refresh loads the page from the sampler, which tests the reverse conversions: 0.5 back to
    // 50, and 0.02 s back to 20.
    page()->refresh();
    EXPECT_EQ(value(VsOptionsEditorController::kQuality)->getValue(), 50);
    EXPECT_EQ(value(VsOptionsEditorController::kResamplingQuality)->getValue(), 2);
    EXPECT_EQ(value(VsOptionsEditorController::kSmoothVolume)->getValue(), 20);
}

TEST_F(OptionsPageTest, ResetAlertMessagesClearsTheFiveFlagsWhateverItsValue) {
    const std::pair<const char*, const char*> flags[] = {{"import", "DontAskForSearch"},
                                                         {"import", "DontAskForBankLoading"},
                                                         {"browser", "DontAskForMove"},
                                                         {"edit", "DontAskForDelete"},
                                                         {"search", "DontAskForExtensionSwap"}};
    // The flags are raised again in each round, so the round with 0 cannot pass on what the round
    // with 1 cleared. This shows that the notification triggers the reset, not the value.
    for (int32 v : {1, 0}) {
        for (const auto& [group, key] : flags)
            setDefault(group, key, 1);
        value(VsOptionsEditorController::kResetAlertMsg)->setAndNotify(v);
        // The fallback of -1 makes a missing key fail: the flag must really be stored as 0.
        for (const auto& [group, key] : flags)
            EXPECT_EQ(defaultInt(group, key, -1), 0) << key << " after " << v;
    }
}

// Values snap to the nearest multiple of 6: 100 / 6 is 16.7, giving 17 * 6 = 102, and 91 / 6 is
// 15.2, giving 15 * 6 = 90. The pool is resized only after the value has rested for a second.
TEST_F(OptionsPageTest, BufferSizeRoundsToSixAndAppliesOnceASecondAfterTheLastStep) {
    ASSERT_EQ(bufferKb(), 96);
    UValue* size = value(VsOptionsEditorController::kVoiceBufferSize);
    size->setAndNotify(100);
    EXPECT_EQ(size->getValue(), 102);
    size->setAndNotify(91);
    EXPECT_EQ(size->getValue(), 90);
    page()->refresh();

    // Eight steps from 97 to 118, 200 ms apart, take 1600 ms together. A delay counted from the
    // first step would have run out by now, so this proves that every step restarts it. The last
    // step, 118, snaps to 120.
    for (int32 step = 97; step <= 120; step += 3) {
        size->setAndNotify(step);
        idleAfter(200);
        EXPECT_EQ(bufferKb(), 96) << "not while dragging";
    }
    EXPECT_EQ(size->getValue(), 120);
    // The last step has already idled for 200 ms, so 700 more make 900 and the next 100 reach the
    // full second, at which the size is applied.
    idleAfter(700);
    EXPECT_EQ(bufferKb(), 96) << "900 ms after the last step";
    idleAfter(100);
    EXPECT_EQ(bufferKb(), 120);
    EXPECT_EQ(defaultInt("Disk Streaming", "Voice Buffer Size", 0), 120);
    idleAfter(2000);
    EXPECT_EQ(bufferKb(), 120);
}

// The limits are 24 and 384 KB, both multiples of 6: 100000 comes down to 384, 3 goes up to 24,
// and 48 passes unchanged.
TEST_F(OptionsPageTest, AStoredBufferSizeOutsideItsRangeIsClampedAtConstruction) {
    for (const auto& [stored, expected] : {std::pair{100000, 384}, {3, 24}, {48, 48}}) {
        setDefault("Disk Streaming", "Voice Buffer Size", stored);
        // The stored size is read in the constructor, so each round builds a controller of its own
        // next to the editor's page. No idle call follows, which shows that construction applies
        // the size to the pool at once, without the one-second delay.
        auto* options = new VsOptionsEditorController(editor);
        EXPECT_EQ(options->findValue(VsOptionsEditorController::kVoiceBufferSize)->getValue(), expected) << stored;
        EXPECT_EQ(bufferKb(), expected) << stored;
        options->release();
    }
}

TEST_F(OptionsPageTest, RamPreloadFromTheMacroPageIsScheduledToo) {
    // This value holds a float, so it needs the float setter. The waits add up to 500 and then
    // 1100 ms, either side of the one-second delay.
    auto* preload = static_cast<UFloatValue*>(value(VsOptionsEditorController::kRamPreload));
    preload->setFloatAndNotify(2.0f);
    idleAfter(500);
    EXPECT_NE(sampler->getSamplesPool()->getPreloadTime(), 2.0);
    idleAfter(600);
    EXPECT_DOUBLE_EQ(sampler->getSamplesPool()->getPreloadTime(), 2.0);
}

// The four counts total 4000 pages. Available is free plus inactive, 1500. Used is everything but
// free, 3000 / 4000 = 0.75, and active is active plus wired, 2500 / 4000 = 0.625.
TEST_F(OptionsPageTest, MemoryReadOutFromInjectedPageCounts) {
    injected.pageSize = 4096;
    injected.freePages = 1000;
    injected.activePages = 2000;
    injected.inactivePages = 500;
    injected.wiredPages = 500;
    // The reader must be in place before init and update, and the page's own read-out below goes
    // through it as well.
    MemoryStatistics::setPageReader(injectedReader);
    MemoryStatistics stats;
    stats.init();
    ASSERT_TRUE(stats.update());
    EXPECT_EQ(stats.totalBytes, 4000u * 4096u);
    EXPECT_EQ(stats.freeBytes, 1000u * 4096u);
    EXPECT_EQ(stats.availableBytes, 1500u * 4096u);
    EXPECT_FLOAT_EQ(stats.usedFraction, 0.75f);
    EXPECT_FLOAT_EQ(stats.activeFraction, 0.625f);

    page()->refreshMemory();
    EXPECT_NEAR(value(VsOptionsEditorController::kMemoryMeter)->getNormalized(), 0.75f, 1e-4f);
    // The meter changes from the used to the active fraction on the notification alone, without
    // another refreshMemory.
    value(VsOptionsEditorController::kPhysVirtMemory)->setAndNotify(1);
    EXPECT_NEAR(value(VsOptionsEditorController::kMemoryMeter)->getNormalized(), 0.625f, 1e-4f);
    EXPECT_EQ(defaultInt("General", "displayVirtualMemory", 0), 1);

    // A total of 0 answers fractions of 0.
    injected = {};
    // The page size stays valid, so only the counts are zero. update still succeeds, and the
    // fractions of 0.75 and 0.625 from before are overwritten.
    injected.pageSize = 4096;
    ASSERT_TRUE(stats.update());
    EXPECT_EQ(stats.usedFraction, 0.0f);
    EXPECT_EQ(stats.activeFraction, 0.0f);
}

TEST_F(OptionsPageTest, MeminfoWithoutItsFieldsIsRefused) {
    plat::MemoryStatistics stats;
    stats.pageSize = 4096;
    // MemFree is absent here, and the parser refuses rather than reporting zero free pages.
    EXPECT_FALSE(plat::parseMemoryPages("MemTotal: 100 kB\nActive: 4 kB\n", stats));
    EXPECT_FALSE(plat::parseMemoryPages("", stats));
    EXPECT_FALSE(plat::parseMemoryPages(nullptr, stats));
    // Sizes in kB become pages of 4096 bytes, so 8 kB are 2 pages and 4 kB are 1. Wired comes from
    // Unevictable alone: adding Mlocked would count locked pages twice and give 3.
    EXPECT_TRUE(plat::parseMemoryPages("MemFree: 8 kB\nActive: 4 kB\nInactive: 4 kB\nUnevictable: 8 kB\n"
                                       "Mlocked: 4 kB\n",
                                       stats));
    EXPECT_EQ(stats.freePages, 2u);
    EXPECT_EQ(stats.activePages, 1u);
    EXPECT_EQ(stats.wiredPages, 2u) << "locked pages are among the unevictable";
    plat::MemoryStatistics noPage;
    EXPECT_FALSE(plat::parseMemoryPages("MemFree: 8 kB\n", noPage));
}

TEST_F(OptionsPageTest, LearnedControllersGoToTheCurrentRowAndLeaveTheOldOne) {
    VsMidiControllerMap& map = VsMidiControllerMap::getGlobal();
    ASSERT_EQ(map.getAssignment(16), 10000);
    sampler->midiLearn = true;
    // The learned controller waits in the editor until the page idles. That idle consumes it even
    // when there is no table to receive it, so it cannot land on a row later.
    editor->setLearnedController(0, 20, 1.0f);
    page()->idle();
    EXPECT_EQ(map.getAssignment(20), -1) << "no table: dropped";
    EXPECT_EQ(editor->getLearnedController(), -1);

    UMatrixView* view = table(0);
    // Row 0 stands for target 10000, which controller 16 drives by default. A target keeps one
    // controller, so assigning 20 takes 16 off.
    editor->setLearnedController(0, 20, 1.0f);
    page()->idle();
    EXPECT_EQ(map.getAssignment(20), 10000);
    EXPECT_EQ(map.getAssignment(16), -1) << "controller 16 no longer drives quick control 1";
    // Controller 200 is refused only after the row's old controller has been removed, so target
    // 10000 ends up with none.
    editor->setLearnedController(0, 200, 1.0f);
    page()->idle();
    EXPECT_EQ(map.findController(10000), -1) << "a controller outside 0..127 only clears";
    // The page lets go of the view before it is released, so it is not left with a pointer to a
    // deleted table.
    page()->setControllerView(nullptr);
    view->release();
}

TEST_F(OptionsPageTest, ControllerMapResetsAndStoresAndLoadsPresets) {
    VsMidiControllerMap& map = VsMidiControllerMap::getGlobal();
    // The target comes first and the controller second. The preset stored next therefore holds 7
    // on target 10000 and nothing on 16, which differs from the defaults in both places.
    map.assign(10000, 7);
    PresetEntry entry;
    EXPECT_TRUE(page()->handlePreset(IPresetTarget::kStore, &entry, 0));
    ASSERT_NE(entry.preset, nullptr);
    value(VsOptionsEditorController::kResetMidiControllers)->setAndNotify(1);
    EXPECT_EQ(map.getAssignment(16), 10000);
    EXPECT_EQ(map.getAssignment(83), 10007);
    EXPECT_EQ(map.getAssignment(7), -1);
    EXPECT_TRUE(page()->handlePreset(IPresetTarget::kLoad, &entry, 0));
    EXPECT_EQ(map.getAssignment(7), 10000);
    EXPECT_EQ(map.getAssignment(16), -1) << "all 128 entries replaced";
    // An entry owns no object: the store does.
    entry.setObject(nullptr);
}

TEST_F(OptionsPageTest, OutputValuesAreEnabledWhereTheBuildConfiguresOutputs) {
    page()->refresh();
    // The loop relies on the output tags being consecutive from kOutputsMono to kOutputsCancel.
    for (int32 tag = VsOptionsEditorController::kOutputsMono; tag <= VsOptionsEditorController::kOutputsCancel; tag++)
        EXPECT_TRUE(value(tag)->isEnabled()) << tag;
    editor->setHostMode(VstSamplerEditor::kHostModeAudioUnit);
    page()->refresh();
    EXPECT_FALSE(value(VsOptionsEditorController::kOutputsMono)->isEnabled());
    editor->setHostMode(VstSamplerEditor::kHostModePlugIn);
}

TEST_F(OptionsPageTest, ControllerTableNamesAndMovesControllers) {
    EXPECT_EQ(VsMidiControllerDef::getControllerText(66), "66. Sostenuto ");
    EXPECT_EQ(VsMidiControllerDef::getControllerText(3), "3. Contr. 3");
    EXPECT_EQ(VsMidiControllerDef::getControllerName(82), "Gen.Purp.7");
    EXPECT_EQ(VsMidiControllerDef::getControllerName(75), "SoundCont 6");
    EXPECT_EQ(VsMidiControllerDef::getControllerName(120), "Contr. 120");
    EXPECT_EQ(VsMidiControllerDef::getControllerName(128), "");
    std::set<std::string> names;
    // A set drops duplicates, so 128 entries after 128 insertions mean that no two controllers
    // share a name.
    for (int32 c = 0; c < 128; c++)
        names.insert(VsMidiControllerDef::getControllerName(c));
    EXPECT_EQ(names.size(), 128u) << "every controller has its own name";

    VsMidiControllerDef def(nullptr, new VsMidiControllerReceiver(sampler));
    ASSERT_EQ(def.getRowCount(), 8);
    EXPECT_EQ(def.getCellText(0, 0), "Quick Control 1");
    EXPECT_EQ(def.getCellText(1, 0), "16. Gen.Purp.1");
    EXPECT_EQ(def.getCellText(2, 0), "");
    EXPECT_EQ(def.getCellText(1, 8), "");
    // The choice is the controller number plus one, which leaves 0 for "no controller": 17 means
    // controller 16. Since a controller has one target, row 0 loses it and shows "-".
    EXPECT_TRUE(def.choose(1, 17)) << "controller 16 to quick control 2";
    EXPECT_EQ(def.getCellText(1, 1), "16. Gen.Purp.1");
    EXPECT_EQ(def.getCellText(1, 0), "-");
    EXPECT_FALSE(def.choose(0, 0)) << "no controller already";
    // 130 would be controller 129, beyond the last one, 127.
    EXPECT_FALSE(def.choose(0, 130));
    URect cell(0, 0, 50, 16);
    EXPECT_FALSE(def.editCell(cell, 0, 0, false)) << "the target column opens nothing";
}

TEST_F(OptionsPageTest, KeyCommandsOpensTheKeyCommandEditor) {
    std::vector<std::string> opened;
    // The hook stands in for the user. It notes the front window's title and ends the modal loop,
    // without which setAndNotify would not return. It refers to a local vector, so it is removed
    // before the test ends.
    plat::setModalLoopHook([&](plat::WindowRef loop) {
        UWindow* front = UDesktop::getDesktop()->getFrontModalWindow();
        opened.push_back(front ? front->getTitle() : "");
        plat::quitAppModalLoop(loop);
    });
    value(VsOptionsEditorController::kOpenKeyCommand)->setAndNotify(1);
    plat::setModalLoopHook(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"Key Commands"}));
}

} // namespace
