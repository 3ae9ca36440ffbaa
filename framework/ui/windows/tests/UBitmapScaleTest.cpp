/*
 * Checks the controls that show an integer value with bitmaps: a display picks one band of a
 * strip, and a scale uncovers part of a bar, with an optional marker from a second value. Geometry
 * is checked through the rectangles the controls work out, painting through window snapshots and a
 * golden picture, and dragging through a scripted mouse. The fixture releases the bitmaps and
 * values handed to keep; views added to a window are not among them.
 */
#include "framework/ui/windows/UBitmapScale.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/windows/UBitmapDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A scale whose fill is given outright, for fills no integer value makes.
class GivenFill : public UBitmapScale {
public:
    using UBitmapScale::UBitmapScale;
    // getFilledRect asks this virtual for its share of the bar, so setting the member moves the
    // bar without touching the value.
    float getFill() const override { return fill; }
    float fill = 0.f;
};

class UBitmapScaleTest : public ControlFixture {
protected:
    // Gives back one reference for each kept object. An object that a test releases itself must
    // not be passed to keep, or it would be released twice.
    ~UBitmapScaleTest() override {
        for (CmObject* object : held)
            object->release();
    }
    template <class T> T* keep(T* object) {
        held.push_back(object);
        return object;
    }
    // Makes a kept value with the range minimum to maximum, standing at the third argument.
    UIntValue* value(int32 minimum, int32 maximum, int32 at) {
        auto* v = keep(new UIntValue(minimum, maximum));
        v->setValue(at);
        return v;
    }
    std::vector<CmObject*> held;
};

TEST_F(UBitmapScaleTest, ADisplayShowsTheBandOfItsValue) {
    // Four bands of 30 rows, band i in stripColor(i).
    UDIBitmap* bands = keep(makeStrip(10, 30, 4));
    UIntValue* shown = value(0, 3, 0);
    auto* display = new UBitmapDisplay(URect(0, 0, 10, 30), shown, bands);
    auto* root = new UView(URect(0, 0, 40, 40));
    root->addView(display);
    UDocWindow* window = showInWindow(root, URect(100, 100, 140, 140));
    for (int32 v : {0, 1, 3}) {
        shown->setValue(v);
        // The range 0 to 3 has four steps, one for each band. Value 3 shows rows 90 to 120 of the
        // strip.
        EXPECT_EQ(display->getSourceRect(), URect(0, v * 30, 10, v * 30 + 30)) << v;
        EXPECT_EQ(snapshot(window).at(0, 0), stripColor(v)) << v;
    }
    EXPECT_FALSE(display->isPickable());
    // One step of range still makes one band, and a view of no size draws nothing.
    UBitmapDisplay single(URect(0, 0, 10, 30), value(2, 2, 2), bands);
    // The rectangle is as tall as the view, 30 rows, even though the single step has all 120 rows
    // of the strip to itself.
    EXPECT_EQ(single.getSourceRect(), URect(0, 0, 10, 30));
    UBitmapDisplay flat(URect(0, 0, 0, 0), shown, bands);
    EXPECT_TRUE(flat.draw(URect()));
    UBitmapDisplay none(URect(0, 0, 10, 30), shown, nullptr);
    // Without a bitmap there is nothing to take a band from, and the rectangle comes back empty.
    EXPECT_TRUE(none.getSourceRect().isEmpty());
}

TEST_F(UBitmapScaleTest, TheBarAndMarkerGrowInWholeSegments) {
    UDIBitmap* bar = keep(makeStrip(6, 50, 1));
    UDIBitmap* rest = keep(makeStrip(6, 50, 1));
    UIntValue* level = value(0, 100, 50);
    UIntValue* peak = value(0, 100, 50);
    UBitmapScale scale(URect(0, 0, 6, 50), level, peak, UBitmapScale::kVertical, bar, rest, UPoint());
    scale.setSegmentSize(4);
    // A vertical bar grows from the bottom, so 24 filled rows out of 50 start at 50 - 24 = 26.
    EXPECT_EQ(scale.getFilledRect(), URect(0, 26, 6, 50)) << "25 rounded down to 24";
    // The marker is the topmost segment a bar of its value would have: 4 rows, from 26 to 30.
    EXPECT_EQ(scale.getMarkerRect(), URect(0, 26, 6, 30));
    peak->setValue(0);
    EXPECT_TRUE(scale.getMarkerRect().isEmpty()) << "a marker of 0 draws nothing";
    scale.setSegmentSize(0);
    // A segment size of 0 is raised to 1. Nothing is rounded off any more, and the bar has its
    // full 25 rows.
    EXPECT_EQ(scale.getSegmentSize(), 1);
    EXPECT_EQ(scale.getFilledRect(), URect(0, 25, 6, 50));

    // Fills outside 0..1 give an empty or a full bar.
    GivenFill horizontal(URect(0, 0, 6, 50), level, 0, bar, rest, UPoint());
    horizontal.setSegmentSize(4);
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Each pair is a fill and the expected right edge. The view is 6 wide and segments are 4, so a
    // full bar ends at 4. A fill of 0.5 makes 3 pixels and no segment, 0.7 makes 4.2 and one
    // segment. NaN counts as empty.
    const std::pair<float, int32> fills[] = {{NAN, 0}, {inf, 4}, {-inf, 0}, {2.f, 4}, {-1.f, 0}, {0.5f, 0}, {0.7f, 4}};
    for (const auto& [fill, right] : fills) {
        horizontal.fill = fill;
        EXPECT_EQ(horizontal.getFilledRect(), URect(0, 0, right, 50)) << fill;
    }
}

// The scale follows its marker value until that value goes; after that it has no marker and
// draws as one without.
TEST_F(UBitmapScaleTest, AMarkerValueThatGoesAwayIsForgotten) {
    UDIBitmap* bar = keep(makeStrip(6, 50, 1));
    UDIBitmap* rest = keep(makeStrip(6, 50, 1));
    UIntValue* level = value(0, 100, 50);
    // Not passed to keep, because the test itself gives up the last reference below. The scale
    // must not hold one, or the value would never go.
    auto* peak = new UIntValue(0, 100);
    peak->setValue(80);
    auto* scale = new UBitmapScale(URect(0, 0, 6, 50), level, peak, UBitmapScale::kVertical, bar, rest, UPoint());
    showInWindow(scale, URect(100, 100, 106, 150));
    EXPECT_EQ(scale->getMarkerValue(), peak);
    EXPECT_GT(scale->getMarker(), 0.0f);
    peak->release();
    EXPECT_EQ(scale->getMarkerValue(), nullptr);
    EXPECT_EQ(scale->getMarker(), 0.0f);
    EXPECT_TRUE(scale->getMarkerRect().isEmpty());
    // Forces a real repaint after the value has gone, so the drawing path is run without a marker
    // too.
    scale->invalidateAll();
    plat::updateWindows();
    EXPECT_EQ(scale->getFilledRect(), URect(0, 25, 6, 50)) << "the bar goes on as before";
}

TEST_F(UBitmapScaleTest, DraggingFollowsTheMouseToTheNearestStepAndShiftSlowsIt) {
    UDIBitmap* bar = keep(makeStrip(100, 10, 1));
    UIntValue* level = value(0, 10, 0);
    auto* scale = new UBitmapScale(URect(0, 0, 100, 10), level, UBitmapScale::kManipulate, bar, bar, UPoint());
    showInWindow(scale);
    {
        MouseScript script(scale, clock);
        int32 seen = -1;
        // The steps are only queued here and play while the click below tracks the mouse. Ten
        // steps over 100 pixels put x = 47 at 4.7, which rounds to 5; the value is read in
        // mid-drag and again at the far end.
        script.moveTo(47, 5).hold().then([&] { seen = level->getValue(); }).moveTo(100, 5).hold();
        script.click(UPoint(0, 5));
        EXPECT_EQ(seen, 5);
        EXPECT_EQ(level->getValue(), 10);
    }
    {
        level->setValue(0);
        MouseScript script(scale, clock);
        // Shift comes down when the value is already 5. From there the way to 10 counts for a
        // tenth, less than one whole step, so the value stays.
        script.moveTo(47, 5).modifiers(UKeyCode::kShift).moveTo(100, 5).hold();
        script.click(UPoint(0, 5));
        EXPECT_EQ(level->getValue(), 5) << "5 + (10 - 5) / 10";
    }
    FMessage wheel("Wheel");
    // The scale answers the message as handled although it does nothing with it.
    EXPECT_EQ(scale->notify(&wheel), 1);
    EXPECT_EQ(level->getValue(), 5) << "the wheel never changes a scale";
    // Without "manipulate", or with no length to map, a click changes nothing.
    UBitmapScale still(URect(0, 0, 100, 10), level, 0, bar, bar, UPoint());
    EXPECT_TRUE(still.mouseDown(UPoint(100, 5)));
    UBitmapScale flat(URect(0, 0, 0, 10), level, UBitmapScale::kManipulate, bar, bar, UPoint());
    // With a width of 0 there is no position to work out. The click is still answered as taken.
    EXPECT_TRUE(flat.mouseDown(UPoint(0, 5)));
    EXPECT_EQ(level->getValue(), 5);
}

TEST_F(UBitmapScaleTest, ScalesAndDisplaysLook) {
    UDIBitmap* bar = keep(makeStrip(12, 60, 1));
    UDIBitmap* rest = keep(paintBitmap(12, 60, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0x303030u)));
        port.fillRect(URect(0, 0, 12, 60));
    }));
    UDIBitmap* bands = keep(makeStrip(20, 20, 3));
    auto* root = new UView(URect(0, 0, 80, 70));
    root->addView(new UBitmapScale(URect(5, 5, 17, 65), value(0, 100, 60), value(0, 100, 90), UBitmapScale::kVertical,
                                   bar, rest, UPoint()));
    // 45 of 100 over 60 rows is 27, cut to 24 by segments of 6. The marker at 80 stands at 48
    // rows, exactly 8 segments.
    auto* segmented = new UBitmapScale(URect(25, 5, 37, 65), value(0, 100, 45), value(0, 100, 80),
                                       UBitmapScale::kVertical, bar, rest, UPoint());
    segmented->setSegmentSize(6);
    root->addView(segmented);
    root->addView(new UBitmapDisplay(URect(50, 5, 70, 25), value(0, 2, 1), bands));
    root->addView(new UBitmapDisplay(URect(50, 35, 70, 55), value(0, 2, 2), bands));
    EXPECT_TRUE(matchesGolden("bitmap-scales-and-displays", showInWindow(root, URect(100, 100, 180, 170))));
}

} // namespace
