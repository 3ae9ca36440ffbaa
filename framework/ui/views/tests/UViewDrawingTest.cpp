#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Fills its client area with its colour and logs the rects of each painting step.
class PaintView : public UView {
public:
    PaintView(Log& log, const URect& frame, const char* name, uint32 rgb) : UView(frame, name), log(log), rgb(rgb) {}

    bool drawBackground(const URect& r) override {
        backgrounds.push_back(r);
        return true;
    }
    bool draw(const URect& r) override {
        draws.push_back(r);
        log.push_back(std::string(getName().str()) + " draw");
        {
            UDrawPort port(this);
            port.setBrush(UBrush(UColor(rgb)));
            URect all;
            getClientBounds(all);
            port.fillRect(all);
        }
        return UView::draw(r);
    }
    void drawFocus(bool focused) override {
        log.push_back(std::string(getName().str()) + (focused ? " focus" : " nofocus"));
    }
    UDrawDevice* getDrawDevice(UPoint& offset) override {
        deviceAsks++;
        return UView::getDrawDevice(offset);
    }
    void setInset(int32 pixels) {
        clientRect = URect(pixels, pixels, frame.getWidth() - pixels, frame.getHeight() - pixels);
    }

    Log& log;
    uint32 rgb;
    int32 deviceAsks = 0;
    std::vector<URect> backgrounds, draws;
};

// A scroll view stand-in that records the focus marks passed up to it.
class FocusScrollView : public UScrollView {
public:
    FocusScrollView(Log& log, const URect& frame, const char* name) : log(log) {
        setFrame(frame, false);
        setName(name);
    }
    void drawFocus(bool focused) override {
        log.push_back(std::string(getName().str()) + (focused ? " focus" : " nofocus"));
        UView::drawFocus(focused);
    }
    Log& log;
};

// A 100 x 100 window drawing into an offscreen bitmap, white background.
class UViewDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setDrawDevice(offscreen);
        window.setBackground(UBrush(UColor(0xFFFFFFu)));
        UDrawPort port(&window);
        port.eraseRect(URect(0, 0, 100, 100));
    }
    void TearDown() override { offscreen->release(); }

    uint32 pixel(int x, int y) const {
        const uint8* p = bitmap.getBuffer() + y * bitmap.getRowBytes() + x * 4;
        return (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | p[3];
    }
    PaintView* add(UView* parent, const URect& frame, const char* name, uint32 rgb) {
        auto* view = new PaintView(log, frame, name, rgb);
        parent->addView(view);
        return view;
    }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    Log log;
    UDIBitmap bitmap{UPoint(100, 100), 32};
    RecordingWindow window{URect(0, 0, 100, 100)};
    UOffscreen* offscreen = new UOffscreen(&bitmap);
};

TEST_F(UViewDrawingTest, ALeafDrawsNothingAndOpensNoPort) {
    PaintView* leaf = add(&window, URect(0, 0, 10, 10), "leaf", 0);
    EXPECT_FALSE(leaf->UView::draw(URect(0, 0, 10, 10)));
    EXPECT_EQ(leaf->deviceAsks, 0);
}

TEST_F(UViewDrawingTest, ChildrenPaintBackToFrontWithFrameAndClientRects) {
    PaintView* back = add(&window, URect(10, 10, 30, 30), "back", 0xFF0000u);
    back->setInset(2);
    PaintView* hidden = add(&window, URect(0, 0, 100, 100), "hidden", 0x00FF00u);
    hidden->hide();
    PaintView* front = add(&window, URect(20, 20, 40, 40), "front", 0x0000FFu);
    PaintView* outside = add(&window, URect(90, 90, 95, 95), "outside", 0);

    EXPECT_TRUE(window.draw(URect(0, 0, 50, 50)));
    EXPECT_EQ(log, (Log{"back draw", "front draw"}));
    EXPECT_TRUE(hidden->draws.empty()) << "a cleared shown flag is not painted";
    EXPECT_TRUE(outside->draws.empty());
    EXPECT_EQ(back->backgrounds, (std::vector<URect>{URect(0, 0, 20, 20)})) << "the whole frame";
    EXPECT_EQ(back->draws, (std::vector<URect>{URect(0, 0, 16, 16)})) << "clipped to the client, own coordinates";
    EXPECT_EQ(front->draws, (std::vector<URect>{URect(0, 0, 20, 20)}));

    EXPECT_EQ(pixel(11, 11), 0xFFFFFFu) << "the border outside the client area";
    EXPECT_EQ(pixel(12, 12), 0xFF0000u);
    EXPECT_EQ(pixel(25, 25), 0x0000FFu) << "the front child covers the back one";
    EXPECT_EQ(pixel(39, 39), 0x0000FFu);
    EXPECT_EQ(pixel(40, 40), 0xFFFFFFu);
}

TEST_F(UViewDrawingTest, AGrandchildIsClippedToItsParentsVisibleArea) {
    PaintView* child = add(&window, URect(10, 10, 50, 50), "child", 0xFF0000u);
    PaintView* grandchild = add(child, URect(30, 30, 60, 60), "grandchild", 0x00FF00u);
    window.draw(URect(0, 0, 100, 100));
    EXPECT_EQ(log, (Log{"child draw", "grandchild draw"}));
    EXPECT_EQ(grandchild->draws, (std::vector<URect>{URect(0, 0, 10, 10)})) << "the part of the update rect";
    EXPECT_EQ(pixel(39, 39), 0xFF0000u);
    EXPECT_EQ(pixel(40, 40), 0x00FF00u);
    EXPECT_EQ(pixel(49, 49), 0x00FF00u);
    EXPECT_EQ(pixel(50, 50), 0xFFFFFFu) << "outside the child";
}

TEST_F(UViewDrawingTest, FocusMarksAreDrawnForViewsThatWantTheFocus) {
    PaintView* plain = add(&window, URect(0, 0, 10, 10), "plain", 0);
    PaintView* a = add(&window, URect(10, 0, 20, 10), "a", 0);
    PaintView* b = add(&window, URect(20, 0, 30, 10), "b", 0);
    a->setWantsFocus(true);
    b->setWantsFocus(true);
    controller.setFocus(b);
    log.clear();
    window.draw(URect(0, 0, 100, 100));
    EXPECT_EQ(log, (Log{"plain draw", "a draw", "a nofocus", "b draw", "b focus"}));
    EXPECT_TRUE(b->hasFocus());
    EXPECT_FALSE(plain->hasFocus());
}

TEST_F(UViewDrawingTest, TheFocusMarkClimbsToTheOutermostScrollView) {
    auto* outer = new FocusScrollView(log, URect(0, 0, 100, 100), "outer");
    window.addView(outer);
    auto* plain = new UView(URect(0, 0, 100, 100), "plain");
    outer->addView(plain);
    auto* inner = new FocusScrollView(log, URect(0, 0, 50, 50), "inner");
    plain->addView(inner);
    auto* leaf = new UView(URect(0, 0, 10, 10), "leaf");
    inner->addView(leaf);
    leaf->drawFocus(true);
    EXPECT_EQ(log, (Log{"inner focus", "outer focus"}));
}

TEST_F(UViewDrawingTest, InvalidateClipsToTheVisibleRectAndMovesIntoTheWindow) {
    PaintView* child = add(&window, URect(10, 10, 50, 50), "child", 0);
    PaintView* grandchild = add(child, URect(20, 20, 60, 60), "grandchild", 0);
    window.invalidated.clear();
    EXPECT_TRUE(grandchild->invalidate(URect(0, 0, 100, 100)));
    EXPECT_EQ(window.invalidated, (std::vector<URect>{URect(30, 30, 50, 50)}));

    window.invalidated.clear();
    EXPECT_TRUE(child->invalidateAll());
    EXPECT_TRUE(grandchild->invalidateFrame());
    EXPECT_EQ(window.invalidated, (std::vector<URect>{URect(10, 10, 50, 50), URect(30, 30, 50, 50)}));

    // Hidden, or outside any window: nothing is marked.
    window.invalidated.clear();
    child->hide();
    window.invalidated.clear();
    EXPECT_FALSE(grandchild->invalidate(URect(0, 0, 5, 5)));
    UView detached(URect(0, 0, 10, 10), "detached");
    EXPECT_FALSE(detached.invalidate(URect(0, 0, 5, 5)));
    EXPECT_TRUE(window.invalidated.empty());

    // Validation reaches the window even for a hidden view, unclipped.
    EXPECT_TRUE(grandchild->validate(URect(0, 0, 100, 100)));
    EXPECT_EQ(window.validated, (std::vector<URect>{URect(30, 30, 130, 130)}));
    EXPECT_FALSE(detached.validate(URect(0, 0, 5, 5)));
}

TEST_F(UViewDrawingTest, RepaintingTheInvalidatedAreaChangesOnlyThatChild) {
    PaintView* left = add(&window, URect(5, 5, 45, 95), "left", 0xFF0000u);
    PaintView* right = add(&window, URect(55, 5, 95, 95), "right", 0x0000FFu);
    add(right, URect(10, 10, 30, 30), "nested", 0x00FF00u);
    window.draw(URect(0, 0, 100, 100));
    const std::vector<uint8> before(bitmap.getBuffer(), bitmap.getBuffer() + bitmap.getRowBytes() * 100);

    left->rgb = 0xFFFF00u;
    window.invalidated.clear();
    ASSERT_TRUE(left->invalidateAll());
    ASSERT_EQ(window.invalidated.size(), 1u);
    const URect dirty = window.invalidated[0];
    EXPECT_EQ(dirty, URect(5, 5, 45, 95));
    // What a window's update does with the area: erase it, then paint the tree into it.
    {
        UDrawPort port(&window);
        port.setClipRect(dirty);
        port.eraseRect(dirty);
        window.draw(dirty);
    }
    int changed = 0;
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++) {
            const uint8* now = bitmap.getBuffer() + y * bitmap.getRowBytes() + x * 4;
            const uint8* old = before.data() + y * bitmap.getRowBytes() + x * 4;
            if (std::equal(now, now + 4, old)) continue;
            changed++;
            EXPECT_TRUE(dirty.pointInside(UPoint(x, y))) << x << "," << y;
        }
    EXPECT_EQ(changed, 40 * 90);
    EXPECT_EQ(pixel(20, 20), 0xFFFF00u);
    EXPECT_EQ(pixel(70, 20), 0x00FF00u);
}

TEST_F(UViewDrawingTest, HighlightAndRolloverInvalidateOnlyOnAChange) {
    PaintView* child = add(&window, URect(10, 10, 30, 30), "child", 0);
    window.invalidated.clear();
    EXPECT_TRUE(child->setHighlighted(true));
    EXPECT_TRUE(child->setHighlighted(true));
    EXPECT_TRUE(child->isHighlighted());
    EXPECT_TRUE(child->setRollover(true));
    EXPECT_TRUE(child->setRollover(true));
    EXPECT_EQ(window.invalidated, (std::vector<URect>{URect(10, 10, 30, 30), URect(10, 10, 30, 30)}));
}

TEST_F(UViewDrawingTest, RedrawPaintsAtOnceUnlessSuspendedOrInvisible) {
    auto* child = new UView(URect(10, 10, 50, 50), "child");
    window.addView(child);
    PaintView* grandchild = add(child, URect(0, 0, 20, 20), "grandchild", 0x00FF00u);
    window.invalidated.clear();

    EXPECT_TRUE(child->redraw(URect(0, 0, 40, 40)));
    EXPECT_EQ(log, (Log{"grandchild draw"})) << "the base draw paints the children";
    EXPECT_EQ(pixel(15, 15), 0x00FF00u);
    EXPECT_EQ(pixel(35, 35), 0xFFFFFFu) << "erased with the window's background";
    EXPECT_TRUE(window.invalidated.empty());

    log.clear();
    window.setDrawingSuspended(true);
    EXPECT_TRUE(grandchild->redraw(URect(0, 0, 5, 5)));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window.invalidated, (std::vector<URect>{URect(10, 10, 15, 15)}));

    window.setDrawingSuspended(false);
    window.invalidated.clear();
    grandchild->hide();
    window.invalidated.clear();
    EXPECT_TRUE(grandchild->redraw(URect(0, 0, 5, 5)));
    EXPECT_TRUE(grandchild->redrawVisible());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(window.invalidated.empty());
}

TEST_F(UViewDrawingTest, DrawDevicesAddTheOffsetsOfEveryLevel) {
    auto* holder = new UView(URect(5, 5, 90, 90), "holder");
    window.addView(holder);
    auto* middle = new PaintView(log, URect(10, 20, 80, 80), "middle", 0);
    holder->addView(middle);
    middle->setInset(1);
    auto* leaf = new UView(URect(3, 4, 10, 10), "leaf");
    middle->addView(leaf);
    UDIBitmap own{UPoint(10, 10), 32};
    auto* device = new UOffscreen(&own);
    holder->setDrawDevice(device);

    UPoint offset(100, 200);
    UDrawDevice* found = leaf->getDrawDevice(offset);
    EXPECT_EQ(found, device);
    EXPECT_EQ(offset, UPoint(100 + 3 + 10 + 1, 200 + 4 + 20 + 1));
    found->release();
    holder->setDrawDevice(nullptr);
    device->release();
}

TEST(UViewSchemeTest, ARootTakesTheCurrentSchemeAndItsBrush17) {
    UScheme scheme;
    UScheme::setCurrentScheme(&scheme);
    UView root(URect(0, 0, 10, 10), "root");
    auto* child = new UView(URect(0, 0, 5, 5), "child");
    root.addView(child);
    EXPECT_EQ(child->getScheme(), &scheme);
    EXPECT_EQ(&child->getBackground(), &scheme.getBrush(17));
    UScheme::setCurrentScheme(nullptr);
}

} // namespace
