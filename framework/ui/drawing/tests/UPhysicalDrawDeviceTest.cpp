/*
 * Checks the drawing devices from both ends: DrawTrace records the platform calls with their
 * arguments, and bitmap or window memory shows the resulting pixels. A test sets up pen, brush,
 * shadow or clip, draws, and then counts calls or reads pixels. Where the context is still alive,
 * synchronize() comes before its memory is read directly. Two tests empty the global table of
 * optional platform functions; they must restore it and repeat the lookup before they end, since
 * the other tests share it.
 */
#include "framework/ui/drawing/UPhysicalDrawDevice.h"

#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/drawing/UShadow.h"
#include "framework/ui/drawing/tests/DrawTraceTestSupport.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/views/UWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// A 100 x 100 pixel bitmap with an offscreen on it, clipped to its bounds.
struct OffscreenFixture : ::testing::Test {
    // The order of the members matters: the device is built on the finished bitmap and destroyed
    // before it. The trace is already alive when SetUp runs, so the clip set there counts in the
    // tests.
    UDIBitmap bitmap{UPoint(100, 100), 32};
    UOffscreen device{&bitmap};
    DrawTrace trace;

    void SetUp() override { device.setClipRect(URect(0, 0, 100, 100)); }

    // Rows are stepped by getRowBytes() and pixels by four bytes. Byte 0 is alpha, then come red,
    // green and blue.
    const uint8* pixel(UDIBitmap& b, int x, int y) { return b.getBuffer() + y * b.getRowBytes() + x * 4; }
};

using UPhysicalDrawDeviceTest = OffscreenFixture;

// A plain window with a document-class native window.
class NativeTestWindow : public UWindow {
public:
    using UWindow::UWindow;
    bool createNativeWindow() override { return createNativeWindowOfClass(6, attributesFromStyle()); }
};

TEST_F(UPhysicalDrawDeviceTest, RepeatedStateIsSetOnceAndFillAndStrokeAlphasAreApart) {
    UPen pen(UColor(0x336699u));
    pen.width = 2;
    device.setPen(pen);
    device.moveTo(UPoint(10, 10));
    device.lineTo(UPoint(50, 10));
    device.lineTo(UPoint(50, 50));
    // Two lines with one pen send its colour and width once, because the device remembers what the
    // context already holds.
    EXPECT_EQ(trace.count("setRGBStrokeColor"), 1);
    EXPECT_EQ(trace.count("setLineWidth"), 1);

    // A half-transparent fill leaves the recorded stroke alpha alone: a stroke of the same colour
    // at alpha 0.5 still sets it.
    UBrush brush(UColor(0x336699u));
    brush.alpha = 0.5f;
    device.setBrush(brush);
    device.fillRect(URect(0, 0, 10, 10));
    pen.alpha = 0.5f;
    device.setPen(pen);
    device.lineTo(UPoint(10, 50));
    // If fill and stroke shared one recorded alpha, it would already be 0.5 here, the call would
    // be skipped and the line drawn opaque. The arguments are red, green, blue and alpha, hence
    // index 3.
    EXPECT_EQ(trace.count("setRGBStrokeColor"), 2);
    EXPECT_DOUBLE_EQ(trace.last("setRGBStrokeColor")[3], 0.5);

    // Erasing with the same colour fills opaque.
    device.eraseRect(URect(0, 0, 10, 10));
    // The current brush still has alpha 0.5, which eraseRect does not take over.
    EXPECT_DOUBLE_EQ(trace.last("setRGBFillColor")[3], 1.0);
}

TEST_F(UPhysicalDrawDeviceTest, ClipChangeSetsTheFillColourAgain) {
    device.setBrush(UBrush(UColor(0xFF0000u)));
    device.fillRect(URect(0, 0, 10, 10));
    device.fillRect(URect(10, 0, 20, 10));
    EXPECT_EQ(trace.count("setRGBFillColor"), 1);
    device.setClipRect(URect(0, 0, 50, 50));
    device.fillRect(URect(20, 0, 30, 10));
    // The brush is the same, but a colour recorded before the clip change no longer counts and is
    // sent again. The two clipToRect calls are the clip from SetUp and the new one; the second
    // rectangle under the old clip added none.
    EXPECT_EQ(trace.count("setRGBFillColor"), 2);
    EXPECT_EQ(trace.count("clipToRect"), 2);
}

TEST_F(UPhysicalDrawDeviceTest, ReversedClipDrawsNothingButLineToMovesThePen) {
    UDIBitmap picture(UPoint(4, 4), 32);
    picture.fill(UColor(0xFF0000u));
    // Left and top are 50, right and bottom 10, so the clip holds no pixel.
    device.setClipRect(URect(50, 50, 10, 10));
    device.fillRect(URect(0, 0, 50, 50));
    device.frameRect(URect(0, 0, 50, 50));
    device.drawString("text", UPoint(10, 40));
    device.drawBitmap(&picture, UPoint(0, 0), 4);
    device.drawBitmapBlended(&picture, URect(0, 0, 4, 4), URect(0, 0, 4, 4), 128, 6);
    device.lineTo(UPoint(70, 80));
    for (const char* op : {"fillRect", "strokeRect", "showText", "drawImage", "strokePath"})
        EXPECT_EQ(trace.count(op), 0) << op;
    // The next line has to start where this one ended, whether or not it was visible.
    EXPECT_EQ(device.getPenPosition(), UPoint(70, 80));
    FTypes::Rect clip;
    device.getClipRect(clip);
    // The reversed edges collapse: left and top come back as 10, which leaves a rectangle without
    // area.
    EXPECT_EQ(clip, FTypes::Rect(10, 10, 10, 10));
}

TEST_F(UPhysicalDrawDeviceTest, OutlinesLieHalfAPixelOffTheGrid) {
    device.frameRect(URect(10, 10, 20, 20));
    EXPECT_EQ(trace.last("translateCTM"), (std::vector<double>{0.5, 0.5}));
    // The size is one less than that of the rectangle. With the half pixel, the far edge is
    // centred on 10 + 9 + 0.5 = 19.5 and a line one wide covers pixel 19, not 20.
    EXPECT_EQ(trace.last("strokeRect"), (std::vector<double>{10, 10, 9, 9}));
    // Exactly the pixels 10..19 on each edge.
    device.getContext()->synchronize();
    EXPECT_EQ(pixel(bitmap, 10, 10)[0], 255);
    EXPECT_EQ(pixel(bitmap, 19, 19)[0], 255);
    EXPECT_EQ(pixel(bitmap, 20, 19)[0], 0);
    EXPECT_EQ(pixel(bitmap, 15, 15)[0], 0);
}

TEST(UPhysicalDrawDeviceLines, ClampsAndClipsLongLines) {
    UDIBitmap bitmap(UPoint(100, 100), 32);
    UOffscreen device(&bitmap);
    device.setClipRect(URect(0, 0, 100, 100));
    DrawTrace trace;
    device.moveTo(UPoint(5, 10));
    device.lineTo(UPoint(5, 90000));
    EXPECT_EQ(trace.last("moveToPoint"), (std::vector<double>{5, 10}));
    // The end is cut to 110, ten past the clip edge at 100, in the platform call only. The pen
    // position keeps the full 90000, so a following line would start from the true point.
    EXPECT_EQ(trace.last("addLineToPoint"), (std::vector<double>{5, 110}));
    EXPECT_EQ(device.getPenPosition(), UPoint(5, 90000));

    // Both ends lie outside the clip, 200 to the right and -400 to the left, so both have to be
    // cut.
    device.moveTo(UPoint(200, 50));
    device.lineTo(UPoint(-400, 80));
    const auto from = trace.last("moveToPoint");
    const auto to = trace.last("addLineToPoint");
    for (double v : {from[0], from[1], to[0], to[1]}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 110);
    }
    // The line was asked for from right to left but is issued starting at its left end.
    EXPECT_LT(from[0], to[0]);

    // A vertical line left of the smallest coordinate draws nothing.
    trace.clear();
    device.moveTo(UPoint(-50, 10));
    device.lineTo(UPoint(-50, 20));
    EXPECT_EQ(trace.count("strokePath"), 0);

    // Extreme coordinates neither crash nor reach the platform unclamped.
    device.moveTo(UPoint(INT_MIN, INT_MIN));
    device.lineTo(UPoint(INT_MAX, INT_MAX - 1));
    device.frameRect(URect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    // The count is in coordinates, not lines: four values make one line and the 7 is left over.
    const int32 far[] = {INT_MIN, 0, INT_MAX, 50, 7};
    device.drawLines(far, 5);
    // Position plus width is the right edge. The distance from INT_MIN to INT_MAX does not fit in
    // an int32, so this frame also covers the arithmetic on the edges.
    EXPECT_LE(trace.last("strokeRect")[0] + trace.last("strokeRect")[2], 110);
}

TEST(UPhysicalDrawDeviceLines, FallbackOfDrawLinesDrawsTheSamePixels) {
    // Four values make one line, so 14 are three whole lines and two values left over, which both
    // ways of drawing must treat alike.
    const int32 lines[] = {0, 0, 60, 40, 10, 50, 90, 50, 30, 5, 30, 95, 50000, 3};
    auto render = [&](UDIBitmap& target) {
        UOffscreen device(&target);
        UPen pen(UColor(0x0000FFu));
        pen.width = 3;
        device.setPen(pen);
        device.drawLines(lines, 14);
    };
    UDIBitmap withTable(UPoint(100, 100), 32);
    UDIBitmap withoutTable(UPoint(100, 100), 32);
    render(withTable);
    // Emptying the table is followed by a new lookup, so that the device stops using the optional
    // functions and takes its fallback.
    plat::optionalFunctions() = {};
    UPhysicalDrawDevice::lookupOptionalFunctions();
    render(withoutTable);
    // The table is restored before the comparisons, so a mismatch does not leave later tests
    // without the optional functions.
    plat::resetOptionalFunctions();
    UPhysicalDrawDevice::lookupOptionalFunctions();
    EXPECT_EQ(std::memcmp(withTable.getBuffer(), withoutTable.getBuffer(), 100 * size_t(withTable.getRowBytes())), 0);
    // Guards against two blank bitmaps passing as equal: the second line runs from x 10 to 90 at y
    // 50, so the alpha of pixel (50, 50) must be full.
    EXPECT_EQ(withTable.getBuffer()[50 * withTable.getRowBytes() + 50 * 4], 255);
}

TEST(UPhysicalDrawDeviceAntialias, TheSameShapeLooksTheSameWhateverWasDrawnBefore) {
    auto render = [](bool smoothFirst) {
        auto* target = new UDIBitmap(UPoint(40, 40), 32);
        {
            // The inner scope ends the device before the rows are copied; the bitmap outlives it
            // and is released afterwards.
            UOffscreen device(target);
            UBrush brush(UColor(0x000000u));
            brush.antialias = smoothFirst;
            device.setBrush(brush);
            // The two runs differ in this one fill. If its antialias setting stayed behind in the
            // context, it would soften the edge of the ellipse.
            device.fillRect(URect(0, 0, 1, 1));
            brush.antialias = false;
            device.setBrush(brush);
            device.fillEllipse(URect(5, 5, 35, 30));
        }
        // Rows 10 to 29 cross the ellipse and leave out row 0 with the small rectangle, which is
        // not what is compared.
        std::vector<uint8> row(target->getBuffer() + 10 * target->getRowBytes(),
                               target->getBuffer() + 30 * target->getRowBytes());
        target->release();
        return row;
    };
    const auto plain = render(false);
    EXPECT_EQ(plain, render(true));
    // Without antialiasing every pixel is covered or not.
    for (size_t i = 0; i < plain.size(); i += 4)
        ASSERT_TRUE(plain[i] == 0 || plain[i] == 255) << i;
}

TEST_F(UPhysicalDrawDeviceTest, DottedPenAffectsLineToOnly) {
    UPen pen(0);
    pen.pattern = 1;
    device.setPen(pen);
    device.frameRect(URect(10, 10, 50, 50));
    device.frameEllipse(URect(10, 10, 50, 50));
    UPolygon polygon;
    polygon.moveTo(UPoint(1, 1));
    polygon.addPoint(UPoint(30, 1));
    polygon.addPoint(UPoint(30, 30));
    device.framePolygon(polygon);
    // A dash set for one of the three outlines would show here; the lineTo below is the first call
    // to need it.
    EXPECT_EQ(trace.count("setLineDash"), 0);
    device.lineTo(UPoint(90, 90));
    EXPECT_EQ(trace.count("setLineDash"), 1);

    pen.mode = UPen::kNoStroke;
    device.setPen(pen);
    // The ellipse framed earlier has already stroked a path, so the count has to start again from
    // zero.
    trace.clear();
    device.frameEllipse(URect(10, 10, 50, 50));
    EXPECT_EQ(trace.count("strokePath"), 0);
}

TEST_F(UPhysicalDrawDeviceTest, DegenerateShapesDrawNothingAndDoNotCrash) {
    UPolygon empty;
    UPolygon single;
    single.moveTo(UPoint(5, 5));
    device.framePolygon(empty);
    device.fillPolygon(empty);
    device.drawPolyline(empty);
    device.framePolygon(single);
    device.fillPolygon(single);
    // Three coordinates do not make a line, and a null array must be tolerated even with a count
    // of 8.
    const int32 odd[] = {1, 2, 3};
    device.drawLines(odd, 3);
    device.drawLines(nullptr, 8);
    device.fillRect(URect(20, 20, 10, 10));
    device.frameRect(URect(20, 20, 10, 10));
    device.fillRoundRect(URect(20, 20, 10, 10), 4);
    device.fillEllipse(URect(20, 20, 20, 20));
    // A call may still reach the platform for such shapes: drawPath is counted twice, while the
    // other four painting calls must stay at 0.
    EXPECT_EQ(trace.count("drawPath"), 2);
    EXPECT_EQ(trace.count("fillRect") + trace.count("strokeRect") + trace.count("strokeLineSegments") +
                  trace.count("fillPath"),
              0);
    // blankRect draws nothing and keeps the brush.
    device.setBrush(UBrush(UColor(0x00FF00u)));
    device.blankRect(URect(0, 0, 50, 50));
    EXPECT_EQ(trace.count("fillRect"), 0);
    EXPECT_EQ(device.getBrush().color.getRGB(), 0x00FF00u);
}

TEST_F(UPhysicalDrawDeviceTest, ShadowLiesDownAndToTheRight) {
    UShadow shadow(UPoint(3, 4), UColor(0u), 0.f, 1.f);
    device.setShadow(&shadow);
    device.setBrush(UBrush(UColor(0xFFFFFFu)));
    device.fillRect(URect(20, 20, 40, 40));
    const auto applied = trace.last("setShadowWithColor");
    ASSERT_EQ(applied.size(), 4u);
    EXPECT_EQ(applied[0], 3);
    // The platform measures shadow offsets with y pointing up, so 4 down is passed as -4.
    EXPECT_EQ(applied[1], -4);
    device.getContext()->synchronize();
    // The fill covers 20..39 both ways. Moved by 3 and 4 and without blur, its shadow ends exactly
    // at pixel (42, 43), opaque and black, while (18, 17) on the opposite side stays blank.
    const uint8* below = pixel(bitmap, 42, 43);
    const uint8* above = pixel(bitmap, 18, 17);
    EXPECT_EQ(below[0], 255);
    EXPECT_EQ(below[1], 0);
    EXPECT_EQ(above[0], 0);
    EXPECT_EQ(pixel(bitmap, 30, 30)[1], 255);
}

// A window without native window that keeps what it was asked to invalidate.
class InvalidationWindow : public UWindow {
public:
    using UWindow::UWindow;
    bool invalidate(const URect& rect) override {
        invalidated = rect;
        return true;
    }
    URect invalidated;
};

TEST(UPhysicalDrawDeviceScroll, NonCompositingWindowInvalidatesAndNoOwnerDoesNothing) {
    InvalidationWindow window(URect(0, 0, 200, 100), 0x80000, "scroller");
    UScreen screen(&window);
    // A screen enters itself as the current one of its window when it is constructed.
    EXPECT_EQ(window.getCurrentScreen(), &screen);
    screen.scrollRect(URect(10, 10, 50, 40), UPoint(0, 5));
    // The whole rectangle is to be repainted, not just the strip of 5 rows that the scroll
    // uncovers.
    EXPECT_EQ(window.invalidated, URect(10, 10, 50, 40));

    UDIBitmap bitmap(UPoint(10, 10), 32);
    UOffscreen offscreen(&bitmap);
    DrawTrace trace;
    // An offscreen on a bitmap has no window to ask for a repaint, and it does not move its pixels
    // either.
    offscreen.scrollRect(URect(0, 0, 10, 10), UPoint(1, 1));
    EXPECT_TRUE(trace.calls.empty());
}

TEST(UPhysicalDrawDeviceScroll, ScreenDrawsIntoTheWindowBackbuffer) {
    auto* window = new NativeTestWindow(URect(0, 0, 40, 30), 0, "painted");
    window->createNativeWindow();
    auto* native = static_cast<plat::NativeWindow*>(window->getNativeWindow());
    ASSERT_NE(native, nullptr);
    {
        // The screen goes out of scope before the backbuffer is read.
        UScreen screen(window);
        screen.setBrush(UBrush(UColor(0x00FF00u)));
        screen.fillRect(URect(0, 0, 10, 10));
        screen.scrollRect(URect(0, 0, 40, 30), UPoint(5, 0));
    }
    std::vector<uint8> bytes;
    int32 w = 0, h = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(native), bytes, w, h);
    ASSERT_EQ(w, 40);
    // Moved right by 5: 5..14 green, 15 on as before.
    EXPECT_EQ(bytes[size_t(5 * w + 12) * 4 + 2], 255);
    // Byte 2 is green. Column 17 received what was in column 12, outside the green square of
    // columns 0..9.
    EXPECT_EQ(bytes[size_t(5 * w + 17) * 4 + 2], 0);

    // An offscreen on an area of the window draws in the area's own coordinates, clipped to it.
    {
        UOffscreen area(window, URect(20, 10, 30, 20));
        EXPECT_EQ(area.getOwner(), window);
        area.setBrush(UBrush(UColor(0xFF0000u)));
        // The fill is larger than the 10 x 10 area, so only the clip stops it. Its origin falls on
        // window pixel (20, 10), which turns red; (30, 20) lies just past the far corner and stays
        // as it was.
        area.fillRect(URect(0, 0, 40, 40));
    }
    plat::readSurfacePixels(plat::windowBackbuffer(native), bytes, w, h);
    EXPECT_EQ(bytes[size_t(10 * w + 20) * 4 + 1], 255);
    EXPECT_EQ(bytes[size_t(20 * w + 30) * 4 + 1], 0);
    window->close();
}

TEST(UPhysicalDrawDeviceScroll, ScreenOnAGivenContextDrawsIntoItAndRestoresIt) {
    auto* window = new UWindow(URect(0, 0, 20, 20), 0, "event");
    // The context draws straight into this vector, so the vector must outlive it. A row is 20
    // pixels of 4 bytes, which gives the 80 below.
    std::vector<uint8> pixels(20 * 20 * 4, 0);
    auto given = plat::Context::createBitmap(pixels.data(), 20, 20, 80, plat::AlphaInfo::kPremultipliedFirst);
    DrawTrace trace;
    {
        UScreen screen(window, given.get());
        // The record of what is set in the context belongs to the window; the screen works on that
        // one.
        EXPECT_EQ(screen.getContextState(), &window->getContextState());
        screen.setBrush(UBrush(UColor(0x0000FFu)));
        screen.fillRect(URect(2, 2, 6, 6));
    }
    // Leaving the scope takes the screen out of its window again.
    EXPECT_EQ(window->getCurrentScreen(), nullptr);
    // The context belongs to the caller, so every graphics state saved on it must have been
    // restored.
    EXPECT_EQ(trace.count("saveGState"), trace.count("restoreGState"));
    given->synchronize();
    EXPECT_EQ(pixels[(3 * 20 + 3) * 4 + 3], 255);
    window->release();
}

TEST_F(UPhysicalDrawDeviceTest, ResetRestoresDefaultsAndForgetsTheState) {
    device.setBrush(UBrush(UColor(0x123456u)));
    device.setPen(UPen(UColor(0x654321u)));
    device.setClipRect(URect(1, 2, 3, 4));
    device.fillRect(URect(0, 0, 2, 2));
    device.reset();
    EXPECT_EQ(device.getBrush().color, UColor(1));
    EXPECT_EQ(device.getPen().color, UColor(0));
    FTypes::Rect clip;
    device.getClipRect(clip);
    EXPECT_EQ(clip, FTypes::Rect(-30000, -30000, 30000, 30000));
    // The fill before reset() recorded its colour. If the record survived, a later fill of the
    // same colour could skip a call that the context needs.
    EXPECT_EQ(device.getContextState()->fillColor.kind, -2);
    // The theme fill draws in whatever clip the context holds.
    device.applyClip();
    fillThemeBackground(&device, URect(0, 0, 5, 5));
    const auto themed = trace.last("setRGBFillColor");
    // The second theme fill runs without the optional functions and must arrive at the same colour
    // as the first.
    plat::optionalFunctions() = {};
    UPhysicalDrawDevice::lookupOptionalFunctions();
    fillThemeBackground(&device, URect(5, 0, 10, 5));
    plat::resetOptionalFunctions();
    UPhysicalDrawDevice::lookupOptionalFunctions();
    // One fill from before the reset and two theme fills. The pixels below lie one in each theme
    // rectangle, x 0..4 and x 5..9.
    EXPECT_EQ(trace.count("fillRect"), 3);
    EXPECT_EQ(trace.last("setRGBFillColor"), themed);
    device.getContext()->synchronize();
    EXPECT_EQ(pixel(bitmap, 2, 2)[1], 232);
    EXPECT_EQ(pixel(bitmap, 7, 2)[1], 232);
}

// A square outline in the device's current path.
class SquarePath : public UPathObject {
public:
    void addTo(UDrawDevice* device) override {
        // The cast is unchecked, so this path may only be given to a device derived from
        // UPhysicalDrawDevice.
        auto* physical = static_cast<UPhysicalDrawDevice*>(device);
        physical->getContext()->addRect({double(transform.offsetX), double(transform.offsetY), 10, 10});
    }
};

TEST_F(UPhysicalDrawDeviceTest, PathsAreBuiltWhenAskedAndDrawnWithPenOrBrush) {
    SquarePath path;
    path.transform.offsetX = 20;
    device.setBrush(UBrush(UColor(0x00FF00u)));
    device.fillPath(&path, true);
    EXPECT_EQ(trace.last("addRect"), (std::vector<double>{20, 0, 10, 10}));
    EXPECT_EQ(trace.count("fillPath"), 1);
    // With false the path is not built again: addTo() is not called and addRect stays at 1. The
    // caller must then have put the path into the context.
    device.strokePath(&path, false);
    EXPECT_EQ(trace.count("addRect"), 1);
    EXPECT_EQ(trace.count("strokePath"), 1);
    device.getContext()->synchronize();
    EXPECT_EQ(pixel(bitmap, 25, 5)[2], 255);
}

// The rendering every later look builds on: lines, dots, frames, fills, round rects, ellipses,
// polygons, a shadowed fill, aligned texts and a keyed bitmap.
TEST(UPhysicalDrawDeviceGolden, ShapesTextsAndBitmaps) {
    UDIBitmap canvas(UPoint(200, 150), 32);
    canvas.fill(UColor(0xFFFFFFu));
    UDIBitmap keyed(UPoint(16, 16), 32);
    keyed.fill(UColor(0xFF00FFu));
    // Overwrites a block of 12 x 8 pixels with other colours. The magenta border around it, two
    // wide at the sides and four at top and bottom, is the key colour.
    for (int y = 4; y < 12; ++y)
        for (int x = 2; x < 14; ++x) {
            uint8* p = keyed.getBuffer() + y * keyed.getRowBytes() + x * 4;
            p[1] = 0x20;
            // Runs from 32 to 208 and so fits in a byte. The rise from left to right would give
            // away a mirrored copy.
            p[2] = uint8(x * 16);
            p[3] = 0xC0;
        }
    keyed.setConstantAlpha(-1);
    keyed.setTransparentColor(UColor(0xFF00FFu));
    {
        UOffscreen device(&canvas);
        device.setClipRect(URect(0, 0, 200, 150));
        device.setPenColor(0);
        device.moveTo(UPoint(5, 5));
        device.lineTo(UPoint(60, 30));
        UPen dotted(UColor(0x0000C0u));
        dotted.pattern = 1;
        device.setPen(dotted);
        device.moveTo(UPoint(5, 35));
        device.lineTo(UPoint(95, 35));
        device.setPen(UPen(UColor(0xC00000u)));
        device.frameRect(URect(70, 5, 95, 30));
        device.setBrush(UBrush(UColor(0x40A040u)));
        device.fillRect(URect(100, 5, 130, 30));
        UBrush smoothFill(UColor(0x4060E0u));
        smoothFill.antialias = true;
        device.setBrush(smoothFill);
        device.fillRoundRect(URect(135, 5, 195, 30), 6);
        UPen smooth(UColor(0x806000u));
        smooth.antialias = true;
        device.setPen(smooth);
        device.frameEllipse(URect(5, 40, 45, 70));
        device.setBrush(UBrush(UColor(0xE0A000u)));
        device.fillEllipse(URect(50, 40, 90, 70));
        UPolygon triangle;
        triangle.moveTo(UPoint(100, 70));
        triangle.addPoint(UPoint(120, 40));
        triangle.addPoint(UPoint(140, 70));
        device.setBrush(UBrush(UColor(0x8040C0u)));
        device.fillPolygon(triangle);
        // The same triangle is used twice: filled at x 100..140, then moved to 145..185 and
        // outlined.
        triangle.offset(45, 0);
        device.setPenColor(0);
        device.framePolygon(triangle);
        UShadow shadow(UPoint(3, 4), UColor(0u), 2.f, 0.5f);
        device.setShadow(&shadow);
        device.setBrush(UBrush(UColor(0xF0F0A0u)));
        device.fillRect(URect(5, 80, 45, 105));
        // The device was given a pointer to the shadow; taking it off keeps the frame, texts and
        // bitmap that follow free of it.
        device.setShadow(nullptr);
        UFont font;
        font.setFace("Geneva");
        font.setSize(11);
        device.setFont(font);
        device.setPenColor(0);
        device.frameRect(URect(55, 80, 195, 145));
        // The three texts share one rectangle, so their places depend on the last two arguments
        // alone.
        device.drawStringInRect("Left", URect(55, 80, 195, 145), 0x11, 3);
        device.drawStringInRect("Centre", URect(55, 80, 195, 145), 0, 0);
        device.drawStringInRect("Right", URect(55, 80, 195, 145), 0x22, 3);
        device.drawBitmap(&keyed, UPoint(15, 115), 4);
    }
    // The row length is passed separately from the width, and the device is gone by the time of
    // the comparison.
    EXPECT_TRUE(golden::matchesGolden("device-shapes", canvas.getBuffer(), 200, 150, canvas.getRowBytes()));
}

} // namespace
