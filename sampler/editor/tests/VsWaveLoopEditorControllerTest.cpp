// The wave and loop page on a generated 5000-frame zone, in the editor window with the skin.

#include "sampler/editor/VsWaveLoopEditorController.h"

#include "framework/foundation/FDependencies.h"
#include "framework/object/CmArray.h"
#include "platform/PlatInput.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/menus/UScrollValue.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/editor/views/VsNavigation.h"
#include "sampler/editor/views/VsWaveLoopView.h"
#include "sampler/editor/views/VsWaveOverview.h"
#include "sampler/files/AFileStream.h"
#include "sampler/model/VstSampleLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Puts the wave page into a real editor window and drives it through its named values, as the
// controls would. Expected numbers are frames of the 5000-frame file, whose last frame is 4999.
class WavePageFixture : public EditorPageFixture {
protected:
    static constexpr int32 kFrames = 5000;

    void SetUp() override {
        EditorPageFixture::SetUp();
        program = plugin->getCurrentProgram();
        ASSERT_NE(program, nullptr);
        IController* controller = editor->getController("waveLoop");
        ASSERT_NE(controller, nullptr);
        page = dynamic_cast<VsWaveLoopEditorController*>(controller->getObject());
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        // The modifier bits sit in the shared controller and not in the page, so a test that holds
        // Option must not leave it held for the next one.
        setModifiers(0);
        EditorPageFixture::TearDown();
    }
    // The skin is loaded and the page chosen before the window opens, because the three views are
    // there only once it is open. A failing ASSERT here leaves only this helper; the calling test
    // goes on.
    void openPage() {
        loadSkin();
        editor->setEditorPage(KorvelEditor::kLoopPage);
        ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
        ASSERT_NE(page->getOverview(), nullptr);
        ASSERT_NE(page->getWaveView(), nullptr);
        ASSERT_NE(page->getScaleView(), nullptr);
    }
    // Each call writes a file under a new number, so no two zones share a path, and loads the
    // sample at once so that the page has a stream to show.
    VstSample* addWave(VstSamplerPatch* into, int32 frames) {
        const std::string file = at("wave" + std::to_string(zones++) + ".wav");
        writeWav(file, frames, 44100.0, 441.0);
        VstSample* zone = plugin->getSamplesPool()->createSample(into);
        zone->position = into->getZoneCount();
        into->addZone(zone);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        return zone;
    }
    // Setting the current sample is followed by an explicit message to the editor, which makes the
    // page take up the new zone.
    VstSample* pick(VstSample* zone) {
        plugin->setCurrentSample(zone);
        editor->samplerChanged(VstSamplerEditor::kCurrentZoneChanged);
        return zone;
    }
    VstSample* openWithZone(int32 frames = kFrames) {
        openPage();
        VstSample* zone = pick(addWave(program, frames));
        return zone;
    }
    UValue* value(const char* name) { return page->getValue(name); }
    int32 get(const char* name) { return value(name)->getValue(); }
    // Goes through setAndNotify, so the page applies its rules as it would for a user's edit.
    // Tests that only want a starting position call setValue on the value instead.
    void set(const char* name, int32 v) { value(name)->setAndNotify(v); }
    void setModifiers(int32 bits) {
        if (UController* controller = UController::getController()) controller->setModifiers(bits);
    }
    // Writes to the zone directly, past the page's loop rules, so a test can start from a loop
    // that the page itself would have adjusted. The refresh then brings the page's values in line.
    void setLoop(VstSample* zone, int32 loop, double start, double end, int32 fade, int32 mode) {
        zone->setLoopMode(loop, mode);
        zone->setLoopStart(loop, start);
        zone->setLoopEnd(loop, end);
        zone->setLoopCrossfade(loop, fade);
        page->refresh();
    }

    VstSamplerPatch* program = nullptr;
    VsWaveLoopEditorController* page = nullptr;
};

TEST_F(WavePageFixture, SampleStartEndAndLengthStayInsideTheSampleAndOptionMovesThePreloadWithTheStart) {
    VstSample* zone = openWithZone();
    ASSERT_NE(zone->getStream(), nullptr);
    EXPECT_EQ(value("startOffset")->getMax(), kFrames);
    EXPECT_EQ(get("endOffset"), kFrames - 1);
    set("endOffset", 4000);
    set("startOffset", 4500);
    // The start is held one frame below the end: 4500 asked for with the end at 4000 gives 3999.
    EXPECT_EQ(zone->sampleStart, 3999.0);
    EXPECT_EQ(get("startOffset"), 3999);
    set("startOffset", 0);
    set("endOffset", 0);
    EXPECT_EQ(zone->sampleEnd, 1.0) << "an end at or below the start becomes start + 1";
    set("length", 100000);
    // With the start at 0 an overlong length is cut so that the end lands on 4998, one frame
    // before the 4999 that endOffset itself accepts.
    EXPECT_EQ(zone->sampleEnd, double(kFrames - 2));
    set("length", 1);
    EXPECT_EQ(zone->sampleEnd, 1.0) << "at least two frames";

    set("endOffset", kFrames - 1);
    set("rangeStart", 3000);
    EXPECT_EQ(zone->startRange, 3000);
    set("startOffset", 200);
    EXPECT_EQ(zone->startRange, 3000) << "without Option the preload length stays";
    setModifiers(2);
    set("startOffset", 1200);
    EXPECT_EQ(zone->sampleStart, 1200.0);
    // The start moves 1000 frames, from 200 to 1200, and the preload length gives up the same
    // 1000. Its far edge stays at frame 3200: 200 + 3000 before, 1200 + 2000 after.
    EXPECT_EQ(zone->startRange, 2000);
    EXPECT_EQ(get("rangeStart"), 2000);
}

TEST_F(WavePageFixture, TheLoopConstraintKeepsTheCrossfadeInsideTheLoopAndTheSample) {
    VstSample* zone = openWithZone();
    setLoop(zone, 0, 100, 1000, 0, 1);
    set("fadeLoop1", 400);
    const VstSampleLoop* loop = zone->getActiveLoop(0);
    // Half of 400 is 200 frames, and the loop began at 100, too close to the sample's beginning,
    // so the start is pushed up to 200.
    EXPECT_EQ(loop->start, 200.0) << "half the crossfade before the start";
    EXPECT_EQ(get("startLoop1"), 200);
    EXPECT_EQ(loop->crossfade, 400);

    setLoop(zone, 0, 1000, 1300, 0, 1);
    set("fadeLoop1", 2000);
    // The loop from 1000 to 1300 is 300 frames long, and the crossfade may not exceed that.
    EXPECT_EQ(zone->getActiveLoop(0)->crossfade, 300) << "cut to the loop";
    EXPECT_EQ(get("fadeLoop1"), 300);
    // Beyond the sample and beyond 32767: the loop keeps its place and the crossfade its length.
    for (int32 fade : {40000, kFrames}) {
        set("fadeLoop1", fade);
        EXPECT_EQ(zone->getActiveLoop(0)->start, 1000.0) << fade;
        EXPECT_EQ(zone->getActiveLoop(0)->end, 1300.0) << fade;
        EXPECT_EQ(zone->getActiveLoop(0)->crossfade, 300) << fade;
    }

    set("endLoop1", 500);
    EXPECT_LE(zone->getActiveLoop(0)->start, 500.0) << "an end below the start lowers the start";
    EXPECT_EQ(zone->getActiveLoop(0)->end, 500.0);
    // The frame count itself is already outside, as the last frame is 4999. The value is set
    // quietly and the page told by hand, so the page has to cope with a number out of range
    // without disturbing the loop's end.
    for (int32 outside : {-5, kFrames, kFrames + 100}) {
        value("startLoop1")->setValue(outside);
        page->update(value("startLoop1"), 1);
        EXPECT_EQ(zone->getActiveLoop(0)->end, 500.0) << outside;
    }
}

TEST_F(WavePageFixture, LoopModesEnableTheLoopValuesAndMarkTheOverview) {
    VstSample* zone = openWithZone();
    setLoop(zone, 0, 1000, 2000, 0, 1);
    EXPECT_TRUE(value("startLoop1")->isEnabled());
    EXPECT_TRUE(value("playLoop1")->isEnabled());
    EXPECT_EQ(page->getOverview()->loopStart[0], 1000);
    set("modeLoop1", 3);
    EXPECT_EQ(zone->getActiveLoop(0)->mode, 3);
    // Mode 3 locks the start and play values but keeps the loop marked in the overview. Mode 0,
    // further down, takes the marks away as well, leaving 0 and 0.
    EXPECT_FALSE(value("startLoop1")->isEnabled());
    EXPECT_FALSE(value("playLoop1")->isEnabled());
    EXPECT_EQ(page->getOverview()->loopEnd[0], 2000) << "the overview still marks the loop";
    set("modeLoop1", 0);
    EXPECT_EQ(page->getOverview()->loopStart[0], 0);
    EXPECT_EQ(page->getOverview()->loopEnd[0], 0);
}

TEST_F(WavePageFixture, LocateCentresTheVisibleWidthInsideTheSample) {
    VstSample* zone = openWithZone();
    setLoop(zone, 0, 10, 4800, 0, 1);
    value("waveVisibleLeft")->setValue(1000);
    value("waveVisibleRight")->setValue(2000);
    EXPECT_TRUE(page->locate(0));
    // The visible width is 1000. Centred on the loop start at 10 it would run from -490 to 510, so
    // it is shifted right to begin at 0 with its width kept.
    EXPECT_EQ(get("waveVisibleLeft"), 0);
    EXPECT_EQ(get("waveVisibleRight"), 1000);
    EXPECT_TRUE(page->locate(1));
    // The same at the other side: centred on 4800 it would run from 4300 to 5300 and is shifted
    // left to end at 5000.
    EXPECT_EQ(get("waveVisibleLeft"), 4000);
    EXPECT_EQ(get("waveVisibleRight"), 5000);
    EXPECT_TRUE(editor->performCommand("Navigate", "Left"));
    EXPECT_EQ(get("waveVisibleLeft"), 0);
    EXPECT_EQ(get("waveVisibleRight"), 1000);
}

TEST_F(WavePageFixture, TheVisibleRangeIsAtMostTheLargestSpanBothWays) {
    VstSample* zone = openWithZone(600000);
    ASSERT_NE(zone->getStream(), nullptr);
    value("waveVisibleLeft")->setValue(0);
    set("waveVisibleRight", 500000);
    // The edge just moved wins and the other follows at 262144 frames: 500000 - 262144 = 237856.
    // The file has 600000 frames so that this limit, and not the sample's end, decides.
    EXPECT_EQ(get("waveVisibleLeft"), 500000 - 262144);
    EXPECT_EQ(get("waveVisibleRight"), 500000);
    // Puts the right edge far out again, so the next move of the left edge exceeds the span from
    // the other side and must pull the right edge in.
    value("waveVisibleRight")->setValue(500000);
    set("waveVisibleLeft", 0);
    EXPECT_EQ(get("waveVisibleLeft"), 0);
    EXPECT_EQ(get("waveVisibleRight"), 262144);
    EXPECT_EQ(page->getScaleView()->visibleRight, 262144);
}

TEST_F(WavePageFixture, ChannelRadiosStayOnAndVerticalZoomCommandsMoveYZ) {
    openWithZone();
    set("showChannel0", 1);
    EXPECT_EQ(get("showChannel0"), 1);
    EXPECT_EQ(get("showAllChannel"), 0);
    // The view is given the channel's index, or -1 when all channels are shown.
    EXPECT_EQ(page->getWaveView()->shownChannel, 0);
    set("showChannel0", 0);
    EXPECT_EQ(get("showChannel0"), 1) << "clicked again it stays on";
    EXPECT_FALSE(value("showChannel1")->isEnabled()) << "a mono stream has one channel";
    set("showAllChannel", 1);
    EXPECT_EQ(get("showChannel0"), 0);
    EXPECT_EQ(page->getWaveView()->shownChannel, -1);

    UValue* yZ = page->getNavigation()->getValue("yZ");
    const float before = yZ->getFloatValue();
    EXPECT_TRUE(page->performCommand("Navigate", "Zoom In Vertical"));
    // Zooming in lowers yZ by 1 and zooming out raises it by the same, so the pair returns to the
    // starting value.
    EXPECT_FLOAT_EQ(yZ->getFloatValue(), before - 1.0f);
    EXPECT_TRUE(page->performCommand("Navigate", "Zoom Out Vertical"));
    EXPECT_FLOAT_EQ(yZ->getFloatValue(), before);
    // A command is taken only if both category and name are known: "Zoom In" under "Loop" is
    // refused just like a made-up name under "Navigate".
    EXPECT_FALSE(page->performCommand("Navigate", "Zoom Sideways"));
    EXPECT_FALSE(page->performCommand("Loop", "Zoom In"));
}

TEST_F(WavePageFixture, PlayLoopFillsThePreviewWithTheLoopScaledByTheLevelAndASecondPressStops) {
    VstSample* zone = openWithZone();
    setLoop(zone, 0, 1000, 1500, 0, 1);
    AEffect* effect = plugin->getAeffect();
    // The block size is given before the effect is switched on, and both come before the preview,
    // since the loop is heard through processReplacing in blocks of 64.
    effect->dispatcher(effect, effSetBlockSize, 0, 64, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    ASSERT_TRUE(editor->performCommand("Loop", "Play Loop"));
    EXPECT_EQ(get("playLoop1"), 1);
    EXPECT_TRUE(plugin->isPreviewPlaying());
    std::vector<std::vector<float>> outputs(size_t(effect->numOutputs), std::vector<float>(64));
    std::vector<float*> pointers;
    for (auto& channel : outputs)
        pointers.push_back(channel.data());
    std::vector<float> heard;
    // Ten blocks are 640 frames, more than the 500-frame loop, so the recording includes the jump
    // back to the start.
    for (int32 b = 0; b < 10; b++) {
        effect->processReplacing(effect, nullptr, pointers.data(), 64);
        heard.insert(heard.end(), outputs[0].begin(), outputs[0].end());
    }
    const float gain = float(zone->volumeGain);
    ASSERT_GT(gain, 0.0f);
    EXPECT_GT(std::fabs(heard[17]), 0.01f) << "the loop sounds";
    // Rebuilds the frame as the test file should hold it: a 441 Hz sine at half level, scaled by
    // 32767 and rounded on writing, divided by 32768 on reading. Leaving out the rounding would
    // eat into the small tolerance below.
    auto fileSample = [](int32 frame) {
        return float(std::lround(0.5 * std::sin(2.0 * M_PI * 441.0 * frame / 44100.0) * 32767.0)) / 32768.0f;
    };
    for (int32 i : {1, 17, 250, 499, 500 + 3, 500 + 120}) {
        SCOPED_TRACE(i);
        // Frame 1500 is not played: index 499 is file frame 1499, the next one is 1000 again, and
        // index 503 is 1003. The zone's gain applies to the preview as well.
        EXPECT_NEAR(heard[size_t(i)], fileSample(1000 + i % 500) * gain, 2e-4f);
    }
    ASSERT_TRUE(editor->performCommand("Loop", "Play Loop"));
    EXPECT_EQ(get("playLoop1"), 0);
    EXPECT_FALSE(plugin->isPreviewPlaying());
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
}

TEST_F(WavePageFixture, AnEndlessLoopAuditionsAtMostThePreviewLengthAndEmptyStreamsKeepAnExtent) {
    VstSample* zone = openWithZone();
    // A loop far beyond any stream: only its start lies in the file.
    VstSampleLoop* loop = zone->getActiveLoop(0);
    // Written into the loop without a refresh, so the page cannot first cut the end of a billion
    // frames down to the sample. playLoop has to limit it itself.
    loop->mode = 1;
    loop->start = 0.0;
    loop->end = 1e9;
    page->playLoop(zone, 0, true);
    EXPECT_EQ(get("playLoop1"), 1);
    EXPECT_TRUE(plugin->isPreviewPlaying());
    page->playLoop(zone, 0, false);
    EXPECT_FALSE(plugin->isPreviewPlaying());

    // With no frame, or just one, there is hardly anything to scroll. The resolution must still be
    // at least 1 and the scroll range must not turn negative, even after a resolution of 700 is
    // asked for.
    for (int32 frames : {0, 1}) {
        SCOPED_TRACE(frames);
        VstSample* tiny = pick(addWave(program, frames));
        (void)tiny;
        EXPECT_GE(page->getNavigation()->getResolution(), 1);
        page->getNavigation()->setResolution(700);
        EXPECT_GE(page->getNavigation()->getScrollX()->getMax(), 0);
    }
}

TEST_F(WavePageFixture, EachProgramReopensAtItsOwnView) {
    openWithZone();
    VstSamplerPatch* second = plugin->getProgram(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, program);
    addWave(second, 3000);
    const int32 kRecord = VsWaveLoopEditorController::kViewRecord;
    const double positions[2] = {0.3, 0.1};
    VstSamplerPatch* programs[2] = {program, second};
    for (int32 p = 0; p < 2; p++) {
        // Each program carries its own record of the view, with the horizontal position at index
        // 0. Writing different positions, 0.3 and 0.1, makes a mix-up of the two programs visible.
        double* record = programs[p]->getRecord(kRecord);
        record[0] = positions[p];
        record[2] = 0.5;
    }
    KeyZoneZoom view;
    // Going back and forth twice shows that leaving a program does not write its view into the
    // other's record. The sequence ends on index 0, so the move below belongs to the first
    // program.
    for (int32 p : {1, 0, 1, 0}) {
        SCOPED_TRACE(p);
        plugin->setCurrentProgram(programs[p]);
        editor->samplerChanged(VstSamplerEditor::kCurrentProgramChanged);
        pick(programs[p]->getZone(programs[p]->getZoneCount() - 1));
        page->getNavigation()->getPosition(view);
        EXPECT_NEAR(view.xPosition, positions[p], 0.01);
        EXPECT_NEAR(programs[p]->getRecord(kRecord)[0], positions[p], 0.01);
    }
    // A move of the navigation is kept by the program now shown.
    page->getNavigation()->setPosition({0.2, 0.0, 0.5, 1.0}, true);
    EXPECT_NEAR(program->getRecord(kRecord)[0], 0.2, 0.01);
    EXPECT_NEAR(second->getRecord(kRecord)[0], 0.1, 0.01);
}

TEST_F(WavePageFixture, TheWavePageShowsInTheEditorWindow) {
    VstSample* zone = openWithZone();
    setLoop(zone, 0, 1000, 3000, 200, 1);
    page->zoomFull();
    // Pending changes are delivered first, so that the picture is compared with the loop and the
    // full zoom already taken in.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_TRUE(windowMatchesGolden("korvel-editor-wave-loop"));
}

// The buttons as the skin makes them: a click on "Play A" leaves the loop playing, a second stops it.
TEST_F(WavePageFixture, AClickOnPlayAPlaysTheLoopUntilTheNextClick) {
    VstSample* zone = openWithZone();
    setLoop(zone, 0, 1000, 3000, 0, 1);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    UWindow* window = editor->getWindow();
    ASSERT_NE(window, nullptr);
    CmArray switches;
    window->collectViews("UControl", &switches, true);
    UControl* play = nullptr;
    for (int32 i = 0; i < switches.getCount(); i++) {
        auto* control = static_cast<UControl*>(switches.at(i));
        // The button is found by the value it is attached to, since that is the same object the
        // page hands out under "playLoop1".
        if (control->getValue() == value("playLoop1")) play = control;
    }
    ASSERT_NE(play, nullptr);
    // The button is let go over it.
    UPoint over(2, 2);
    // Converts the point in place. The global mouse then sits on the very spot where the press at
    // (2, 2) lands, so the release counts as being over the button.
    play->localToGlobal(over);
    plat::setGlobalMouse(over.x, over.y);
    play->mouseDown(UPoint(2, 2));
    EXPECT_EQ(get("playLoop1"), 1);
    EXPECT_TRUE(plugin->isPreviewPlaying()) << "the loop sounds after the button is let go";
    play->mouseDown(UPoint(2, 2));
    EXPECT_EQ(get("playLoop1"), 0);
    EXPECT_FALSE(plugin->isPreviewPlaying());
}

} // namespace
