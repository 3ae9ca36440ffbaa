/*
 * Drives a sample overview view through scripted mouse and wheel input and checks the visible
 * range it ends up with, then does the same kind of check for the drawing of the time ruler. The
 * fixture writes a sine file, loads it into a zone and hands the zone's stream to a view 400
 * pixels wide, so 40000 frames make 100 samples a column and the expected numbers are column times
 * 100. The range lives twice, in the page's values and in the view's own fields. Tests set the
 * values, let the deferred changes through and then read whichever side they check. Mouse
 * positions are relative to the view, not to the window.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/ui/values/UValueContainer.h"
#include "sampler/editor/views/VsWaveOverview.h"
#include "sampler/editor/vstgui/CFrame.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <climits>
#include <filesystem>
#include <unistd.h>

namespace {

// The wave page's values as the overview finds them.
struct Page : CmObject, UValueContainer {
    // The two edges accept any non-negative position, so these values themselves do not stop an
    // edge at the end of the sample.
    Page() {
        left = addIntValue(0, INT_MAX, this, 1, "waveVisibleLeft");
        right = addIntValue(0, INT_MAX, this, 2, "waveVisibleRight");
        menu = addBoolValue(this, 3, "openContextMenu");
    }
    void update(CmObject* sender, int32 message) override {
        if (auto* value = dynamic_cast<UValue*>(sender)) told.push_back(value->getTag());
    }
    UValue *left, *right, *menu;
    std::vector<int32> told;
};

// The page is a member because the view is given its address and has to find it there until
// teardown.
class VsWaveOverviewTest : public ViewFixture {
protected:
    // Also runs for a test that opened no overview: the view is then null, and removing a folder
    // that was not created is no error.
    void TearDown() override {
        // The view lives on in its window after the engine goes: it lets go of the zone's stream
        // while the streamer is there.
        if (view) {
            view->setSampleStream(nullptr, nullptr);
            view->release();
        }
        ViewFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    // A zone of a mono sine of that many frames, and a 400 x 60 overview of it at (10, 10).
    VsWaveOverview* showOverview(int32 frames) {
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "sine.wav").string();
        writeWav(file, frames, 44100.0, 441.0);
        VstSample* zone = addZone(program, 0, 127, 0, 127, "sine");
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        CFrame* frame = showFrame(420, 80);
        view = new VsWaveOverview(CRect(10, 10, 410, 70), &page, nullptr);
        // The fixture's own reference, given back in TearDown, beside the one the object was
        // created with.
        view->addRef();
        frame->addView(view);
        view->setSampleStream(zone->getStream(), nullptr);
        return view;
    }
    // The values do not reach the view by themselves at this point: the change is deferred, and
    // delivering it here makes the view's fields current before the mouse script starts. The two
    // checks confirm the starting range, so a later mismatch comes from the gesture.
    void setVisible(int32 left, int32 right) {
        page.left->setValue(left);
        page.right->setValue(right);
        FDependencies::instance->deliverDeferredChanges(nullptr);
        ASSERT_EQ(view->visibleLeft, left);
        ASSERT_EQ(view->visibleRight, right);
    }
    // The button goes down at the last argument, and the moves then follow in order. They are
    // scripted before the click so that they are waiting when the press starts the tracking.
    void drag(std::initializer_list<UPoint> moves, const UPoint& at, int32 modifiers = 0) {
        MouseScript script(view, clock);
        for (const UPoint& p : moves)
            script.moveTo(p.x, p.y);
        script.click(at, modifiers);
    }

    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wave-overview-" + std::to_string(::getpid()));
    Page page;
    VsWaveOverview* view = nullptr;
};

} // namespace

TEST_F(VsWaveOverviewTest, PeaksTakeAColumnPerSampleOfAShortSampleAndFollowTheValues) {
    showOverview(100);
    EXPECT_TRUE(view->peaksLoaded);
    // 100 samples over 400 pixels is 0.25 a pixel, but the peaks stop at one per sample, so there
    // are 100 of them and not 400.
    EXPECT_EQ(view->columnCount, 100);
    EXPECT_DOUBLE_EQ(view->samplesPerColumn, 0.25);
    setVisible(10, 50);
    // Taking the stream away puts the range back to the start (left goes from 10 to 0) and drops
    // the peaks, after which the wheel is declined.
    view->setSampleStream(nullptr, nullptr);
    EXPECT_EQ(view->visibleLeft, 0);
    EXPECT_FALSE(view->peaksLoaded);
    UPoint where(20, 20);
    EXPECT_FALSE(view->onWheel(nullptr, where, 1.f));
}

TEST_F(VsWaveOverviewTest, AClickBesideTheSelectionChoosesTwoColumnsAndShiftExtendsTheNearerEdge) {
    showOverview(40000); // 100 samples a column
    setVisible(0, 4000);
    // Column 200 lies outside the selected columns 0 to 40. The press picks the two columns that
    // end there, 198 to 200, which is 19800 to 20000.
    drag({}, UPoint(200, 30));
    EXPECT_EQ(page.left->getValue(), 19800);
    EXPECT_EQ(page.right->getValue(), 20000);
    // Shift right of the middle moves the right edge; dragged left of the left edge, they swap.
    setVisible(10000, 20000);
    // The middle of 100 to 200 is column 150, so a press at 300 takes the right edge, and the move
    // to 320 leaves it at 32000.
    drag({UPoint(320, 30)}, UPoint(300, 30), UKeyCode::kShift);
    EXPECT_EQ(view->visibleLeft, 10000);
    EXPECT_EQ(view->visibleRight, 32000);
    // The range is now 100 to 320 with its middle at 210, so 330 takes the right edge again.
    // Dragged to column 40 it passes the left edge at 100: the fixed edge becomes the right one,
    // giving 4000 to 10000.
    drag({UPoint(50, 30), UPoint(40, 30)}, UPoint(330, 30), UKeyCode::kShift);
    EXPECT_EQ(view->visibleLeft, 4000);
    EXPECT_EQ(view->visibleRight, 10000);
}

TEST_F(VsWaveOverviewTest, TheSelectionMovesAndZoomsAndItsEdgesDrag) {
    VsWaveOverview* overview = showOverview(40000);
    setVisible(10000, 20000); // columns 100..200
    // Moved 50 columns right.
    drag({UPoint(200, 30)}, UPoint(150, 30));
    EXPECT_EQ(overview->visibleLeft, 15000);
    EXPECT_EQ(overview->visibleRight, 25000);
    // Below the view narrows 8 columns' worth a side, above widens within the largest span.
    setVisible(10000, 20000);
    drag({UPoint(150, 70), UPoint(150, 75)}, UPoint(150, 30));
    // Two moves below the view, each taking 800 samples off both sides: 10000 - 3200 = 6800.
    EXPECT_EQ(overview->visibleRight - overview->visibleLeft, 10000 - 2 * 800 * 2);
    // One widening step of 1600 would already give 11600, so the limit of 11000 is what the three
    // moves above the view run into.
    overview->maxSpan = 11000;
    setVisible(10000, 20000);
    drag({UPoint(150, -10), UPoint(150, -20), UPoint(150, -30)}, UPoint(150, 30));
    EXPECT_LE(overview->visibleRight - overview->visibleLeft, 11000);
    EXPECT_GT(overview->visibleRight - overview->visibleLeft, 10000);
    // The right edge zone drags the right edge; past the left edge it stops a sample after it.
    overview->maxSpan = -1;
    setVisible(10000, 20000);
    // Three columns inside the edge at 200 still counts as grabbing the edge, not as moving the
    // selection.
    drag({UPoint(250, 30)}, UPoint(197, 30));
    EXPECT_EQ(overview->visibleLeft, 10000);
    EXPECT_EQ(overview->visibleRight, 25000);
    drag({UPoint(20, 30)}, UPoint(247, 30));
    EXPECT_EQ(overview->visibleRight, 10001);
    // The right button asks for the context menu.
    setVisible(10000, 20000);
    {
        MouseScript script(overview, clock);
        script.click(UPoint(150, 30), 0, UController::kRightButton);
    }
    EXPECT_EQ(page.menu->getValue(), 1);
}

TEST_F(VsWaveOverviewTest, TheWheelScrollsAndZoomsWithinTheSample) {
    VsWaveOverview* overview = showOverview(40000);
    setVisible(0, 10000);
    UPoint where(100, 30);
    // Scrolling back from the start must not take the left edge below 0.
    overview->onWheel(nullptr, where, -1.f);
    EXPECT_EQ(overview->visibleLeft, 0);
    overview->onWheel(nullptr, where, 1.f);
    EXPECT_EQ(overview->visibleLeft, 2000);
    EXPECT_EQ(overview->visibleRight, 10000);
    CDrawContext context(nullptr);
    controller.setModifiers(UKeyCode::kCommand);
    // With Command the wheel zooms: 2000 to 10000 halves to 4000 to 8000, about the range's middle
    // at 6000 and not about the pointer.
    overview->onWheel(&context, where, 1.f);
    controller.setModifiers(0);
    EXPECT_EQ(overview->visibleLeft, 4000);
    EXPECT_EQ(overview->visibleRight, 8000);
    // A huge turn stops at the last sample and must still leave a range that is not empty.
    overview->onWheel(nullptr, where, 100.f);
    EXPECT_EQ(overview->visibleRight, 40000);
    EXPECT_LT(overview->visibleLeft, overview->visibleRight);
}

TEST_F(VsWaveOverviewTest, DrawsLoopsSelectionAndStartAndEnd) {
    VsWaveOverview* overview = showOverview(40000);
    // In columns the start is 20, the loop 80 to 120, the selection 200 to 300 and the end 360.
    // None overlap, so the picture shows each mark by itself.
    overview->sampleStart = 2000;
    overview->sampleEnd = 36000;
    overview->loopStart[0] = 8000;
    overview->loopEnd[0] = 12000;
    setVisible(20000, 30000);
    EXPECT_TRUE(matchesGolden("wave-overview", windows.back()));
}

TEST(VsWaveXScaleView, LabelsSecondsAndMinutes) {
    char text[32];
    struct Row {
        int64 seconds;
        bool tenths;
        // The label's minute sign is U+00B4 in UTF-8. The literals are split after it because a
        // hex escape takes in every hex digit that follows, so the 1 or 5 would become part of the
        // escape.
        const char* text;
    } rows[] = {{60, false, "60"},
                {61, false,
                 "1\xC2\xB4"
                 "1"},
                {125, false,
                 "2\xC2\xB4"
                 "5"},
                {61, true, "61"},
                {-3, false, "-3"}};
    for (const Row& row : rows) {
        VsWaveXScaleView::secondsLabel(row.seconds, row.tenths, text, sizeof text);
        EXPECT_STREQ(text, row.text) << row.seconds;
    }
}

TEST_F(VsWaveOverviewTest, TheRulerDrawsSecondsOrTenthsAndNothingWithoutAScale) {
    CFrame* frame = showFrame(420, 40);
    auto* ruler = new VsWaveXScaleView(CRect(10, 10, 410, 30), nullptr, nullptr);
    frame->addView(ruler);
    // From 50.5 to 70.5 seconds, a range that crosses the full minute.
    ruler->visibleLeft = int32(44100 * 50.5);
    ruler->visibleRight = int32(44100 * 70.5);
    EXPECT_TRUE(matchesGolden("wave-ruler-seconds", windows.back()));
    ruler->visibleLeft = 44100;
    ruler->visibleRight = 44100 * 3;
    ruler->sampleStart = 44100 * 2;
    EXPECT_TRUE(matchesGolden("wave-ruler-tenths", windows.back()));
    // No rate or an empty range: only the background, and no endless walk.
    for (float rate : {0.f, -1.f, 1e-30f}) {
        ruler->sampleRate = rate;
        Pixels pixels = snapshot(windows.back());
        EXPECT_EQ(pixels.at(15, 12), 0x000000u) << rate;
    }
}
