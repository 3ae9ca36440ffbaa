/*
 * Exercises a scroller whose handle shows an offset by its place and a zoom by its width. The
 * tests build a 400 x 20 control at (10, 10), alone or in a shown frame, and compare its geometry,
 * notifications, wheel and mouse behaviour or painted pixels. Handle and grip rectangles are in
 * frame coordinates while scripted mouse points are relative to the control, so the two differ by
 * 10. The listener copies offset and zoom at each call, which lets a test count notifications as
 * well as read values.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "sampler/editor/views/COffsetZoomControl.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"

#include <vector>

namespace {

struct Heard : CControlListener {
    void valueChanged(CControl* control) override {
        // The cast is unchecked, so this listener may only be given to a COffsetZoomControl or a
        // class derived from it.
        auto* scroller = static_cast<COffsetZoomControl*>(control);
        calls.push_back({scroller->getOffset(), scroller->getZoom()});
    }
    std::vector<std::pair<float, float>> calls;
};

class COffsetZoomControlTest : public VstGuiFixture {
protected:
    // A 400 x 20 scroller at (10, 10) of a shown frame.
    template <class Scroller> Scroller* show(Scroller* scroller) {
        CFrame* frame = showFrame(420, 40);
        frame->addView(scroller);
        return scroller;
    }
    COffsetZoomControl* showScroller() {
        return show(new COffsetZoomControl(CRect(10, 10, 410, 30), &heard, 1, nullptr, nullptr, 0));
    }
    Heard heard;
};

} // namespace

TEST_F(COffsetZoomControlTest, TheHandleWidensWithLessZoomAndSitsFlushAtTheEnds) {
    COffsetZoomControl scroller(CRect(10, 10, 410, 30), nullptr, 0, nullptr, nullptr, 0);
    // The rows fit one formula: the handle is 400 * (0.8 - 0.5 * zoom) wide and starts at 10 +
    // offset * (400 - width). Zoom 0.5 and offset 0.5 give a width of 220, a travel of 180 and a
    // left edge at 100; the centred grip then starts at 180.
    struct Row {
        float zoom, offset;
        CRect handle;
    } rows[] = {{0.f, 0.f, CRect(10, 10, 330, 30)},
                {1.f, 0.f, CRect(10, 10, 130, 30)},
                {1.f, 1.f, CRect(290, 10, 410, 30)},
                {0.5f, 0.5f, CRect(100, 10, 320, 30)},
                {0.f, 1.f, CRect(90, 10, 410, 30)}};
    for (const Row& row : rows) {
        scroller.setZoomQuietly(row.zoom);
        scroller.setValue(row.offset);
        const CRect handle = scroller.getHandleRect();
        EXPECT_EQ(handle, row.handle) << row.zoom << " " << row.offset;
        const CRect grip = scroller.getGripRect();
        EXPECT_EQ(grip.getWidth(), 60);
        EXPECT_EQ(grip.left, handle.left + handle.getWidth() / 2 - 30);
    }
}

TEST_F(COffsetZoomControlTest, SettersTellEveryTimeAndTheQuietOneNever) {
    COffsetZoomControl* scroller = showScroller();
    // The offset is 0 already, yet the call is counted: two setters, two notifications.
    scroller->setOffset(0.f);
    scroller->setZoom(0.5f);
    EXPECT_EQ(heard.calls.size(), 2u);
    EXPECT_FALSE(scroller->isDirty());
    scroller->setZoomQuietly(0.7f);
    EXPECT_EQ(heard.calls.size(), 2u);
    EXPECT_TRUE(scroller->isDirty());
    EXPECT_FLOAT_EQ(scroller->getZoom(), 0.7f);
}

TEST_F(COffsetZoomControlTest, TheWheelStepsOnlyTheZoomByAFixedStep) {
    COffsetZoomControl* scroller = showScroller();
    UPoint where(50, 20);
    CDrawContext context(nullptr);
    // The rows share one scroller, so each starts from the zoom before it: 0.5 becomes 0.53, then
    // 0.56. Only the sign of the distance matters, as 1 and 40 step alike, and Shift cuts the step
    // to a tenth.
    struct Row {
        float distance;
        int32 modifiers;
        float zoom;
    } rows[] = {{1.f, 0, 0.53f}, {40.f, 0, 0.56f}, {-0.2f, 0, 0.53f}, {1.f, UKeyCode::kShift, 0.533f}};
    for (const Row& row : rows) {
        controller.setModifiers(row.modifiers);
        EXPECT_TRUE(scroller->onWheel(&context, where, row.distance));
        EXPECT_NEAR(scroller->getZoom(), row.zoom, 1e-5) << row.distance;
    }
    controller.setModifiers(0);
    EXPECT_FLOAT_EQ(scroller->getOffset(), 0.f);
    // The first step stops at the limit of 1 instead of reaching 1.02. The second changes nothing
    // and tells nothing, which leaves one call.
    scroller->setZoomQuietly(0.99f);
    heard.calls.clear();
    scroller->onWheel(nullptr, where, 1.f);
    scroller->onWheel(nullptr, where, 1.f);
    EXPECT_FLOAT_EQ(scroller->getZoom(), 1.f);
    EXPECT_EQ(heard.calls.size(), 1u);
}

TEST_F(COffsetZoomControlTest, AClickBesideTheHandleJumpsAndDragsMoveOffsetOrZoom) {
    COffsetZoomControl* scroller = showScroller();
    // The handle covers 0..220 of 400 at zoom 0.5: a click at 300 jumps to 0.75.
    {
        MouseScript script(scroller, clock);
        script.click(UPoint(300, 10));
    }
    // The jump divides by the full width, 300 / 400, and not by the 180 pixels of travel.
    EXPECT_FLOAT_EQ(scroller->getOffset(), 0.75f);
    // Dragging the handle (not its grip) by 40 pixels moves it 40 of the 180 it can travel.
    scroller->setOffset(0.f);
    {
        MouseScript script(scroller, clock);
        // The drag goes from 10 to 50; the repeated position adds nothing more.
        script.moveTo(50, 10).moveTo(50, 10);
        script.click(UPoint(10, 10));
    }
    EXPECT_FLOAT_EQ(scroller->getOffset(), 40.f / 180.f);
    // The grip zooms a step for each vertical move: down zooms in, up zooms out.
    const CRect grip = scroller->getGripRect();
    // Converts to the control's own coordinates, 5 pixels inside the grip. The handle now starts
    // at 50 and the grip at 130, so gx is 125.
    const int32 gx = grip.left - 10 + 5;
    {
        MouseScript script(scroller, clock);
        // From y = 10 the moves go down, down and up, so the zoom passes 0.53 and 0.56 and returns
        // to 0.53, whatever their length. x stays put, and the offset with it.
        script.moveTo(gx, 15).moveTo(gx, 18).moveTo(gx, 2);
        script.click(UPoint(gx, 10));
    }
    EXPECT_NEAR(scroller->getZoom(), 0.53f, 1e-5);
    EXPECT_FLOAT_EQ(scroller->getOffset(), 40.f / 180.f);
}

TEST_F(COffsetZoomControlTest, DrawsItsHandleGripAndPercentage) {
    COffsetZoomControl* scroller = showScroller();
    scroller->handleColour = CColor{90, 110, 160, 255};
    scroller->gripColour = CColor{220, 180, 60, 255};
    scroller->setValue(0.25f);
    EXPECT_TRUE(matchesGolden("offset-zoom-control", windows.back()));
    Pixels pixels = snapshot(windows.back());
    // At offset 0.25 the handle starts at 55, so x = 12 shows the bare background.
    EXPECT_EQ(pixels.at(12, 20), 0x000000u);
    const CRect handle = scroller->getHandleRect();
    EXPECT_EQ(pixels.at(handle.left + 4, 20), 0x5A6EA0u);
}

TEST_F(COffsetZoomControlTest, TheBitmapScrollerTilesItsCollection) {
    auto bitmapOf = [](int32 w, int32 h, uint32 rgb) {
        return paintBitmap(w, h, [&](UDrawPort& port) {
            port.setBrush(UBrush(UColor(rgb)));
            port.fillRect(URect(0, 0, w, h));
        });
    };
    auto* collection = new UBitmapCollection;
    // Fills indices 0 to 7, so that the items the scroller paints with begin at 8.
    for (int32 i = 0; i < 8; i++)
        collection->add(bitmapOf(4, 20, 0x000000u));
    collection->add(bitmapOf(10, 20, 0x303030u));
    collection->add(bitmapOf(10, 20, 0x305030u));
    collection->add(bitmapOf(6, 20, 0x803030u));
    collection->add(bitmapOf(6, 20, 0x303080u));
    auto* scroller = show(new CBitmapOffsetZoomControl(CRect(10, 10, 410, 30), &heard, 1, collection));
    // Gives up the test's own reference before the snapshot, so the scroller has to keep the
    // collection alive by itself.
    collection->release();
    scroller->gripColour = CColor{220, 180, 60, 255};
    Pixels pixels = snapshot(windows.back());
    // The handle spans 10 to 230 with caps 6 pixels wide: 2 pixels in from an end meets a cap, 20
    // meets the body left of the grip, and 10 past the end meets the background.
    const CRect handle = scroller->getHandleRect();
    // Items 8 to 11: background, handle body, left and right caps.
    EXPECT_EQ(pixels.at(handle.left + 2, 20), 0x803030u);
    EXPECT_EQ(pixels.at(handle.right - 2, 20), 0x303080u);
    EXPECT_EQ(pixels.at(handle.left + 20, 20), 0x305030u);
    EXPECT_EQ(pixels.at(handle.right + 10, 20), 0x303030u);
    EXPECT_EQ(scroller->style & COffsetZoomControl::kNoPercentage, COffsetZoomControl::kNoPercentage);
}
