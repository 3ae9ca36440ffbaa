/*
 * Draws the scheme's standard elements into an offscreen bitmap and checks them by a golden image,
 * by single pixels or by the pen state left behind. The fixture uses a gray scheme with theme
 * colours and fonts loaded, and the pixel helper synchronizes the context before reading the
 * buffer. Other tests cover menu row sizes, control creation and the line batch, which joins
 * segments and strokes them together. Drawing calls are counted with a trace where the output
 * alone would not tell.
 */
#include "framework/ui/drawing/UScheme.h"

#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/ULineBatch.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/drawing/tests/DrawTraceTestSupport.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UView.h"
#include "platform/PlatGraphics.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ElementFixture : ::testing::Test {
    // Declared before the device, which is built on its address and must be destroyed first.
    UDIBitmap bitmap{UPoint(400, 300), 32};
    UOffscreen device{&bitmap};
    UGrayScheme scheme;

    void SetUp() override {
        device.setClipRect(URect(0, 0, 400, 300));
        scheme.loadThemeColors();
        scheme.loadThemeFonts();
    }
    // Drawing may still be pending in the context, so it is synchronized before the buffer is
    // read. The bytes of a pixel are alpha, red, green, blue, and rows are stepped by the bitmap's
    // own row size.
    const uint8* pixel(int x, int y) {
        device.getContext()->synchronize();
        return bitmap.getBuffer() + y * bitmap.getRowBytes() + x * 4;
    }
};

using UStandardElementsTest = ElementFixture;

TEST_F(UStandardElementsTest, EveryElementKindInOneImage) {
    // The bitmap is reference counted, so the pointer releases it instead of deleting it.
    auto icon = std::unique_ptr<UDIBitmap, void (*)(UDIBitmap*)>(new UDIBitmap(UPoint(12, 12), 32),
                                                                 [](UDIBitmap* b) { b->release(); });
    {
        // The painter lives in its own block, so it is gone before the icon is used in a menu row.
        UOffscreen painter(icon.get());
        painter.setBrush(UBrush(UColor(0x2060C0u)));
        painter.fillRect(URect(0, 0, 12, 12));
    }
    {
        UDrawPort port(&device, UPoint(0, 0));
        port.setBrush(UBrush(UColor(0xF0F0F0u)));
        port.fillRect(URect(0, 0, 400, 300));
        // Set after the background fill because some kinds draw with the port's current pen and
        // brush; kind -1, for one, fills with the brush.
        port.setPen(UPen(UColor(0x000000u)));
        port.setBrush(UBrush(UColor(0xC04040u)));
        // The 20 kinds fill a grid of five columns, 78 apart, and four rows, 36 apart. Kind 3
        // gives n = 5, the first cell of the second row: (5, 41, 75, 71).
        for (int32 kind = -2; kind <= 17; ++kind) {
            const int32 n = kind + 2;
            const URect cell(5 + (n % 5) * 78, 5 + (n / 5) * 36, 5 + (n % 5) * 78 + 70, 5 + (n / 5) * 36 + 30);
            EXPECT_TRUE(scheme.drawElement(port, cell, kind, kind == 2 || kind == 3 ? "Title" : nullptr));
        }
        scheme.drawTitledFrame(port, URect(5, 150, 95, 185), nullptr);
        scheme.drawButtonFrame(port, URect(100, 150, 130, 170), false);
        scheme.drawButtonFrame(port, URect(135, 150, 165, 170), true);
        scheme.drawBevel(port, URect(170, 150, 200, 170), true);
        scheme.drawBevel(port, URect(205, 150, 235, 170), false);
        scheme.drawColumnHeader(port, URect(240, 150, 320, 166), 0);
        scheme.drawColumnHeaderText(port, URect(240, 150, 320, 166), "Name");
        scheme.drawSortMarker(port, UPoint(325, 152), true);
        scheme.drawSortMarker(port, UPoint(340, 152), false);
        scheme.drawSeparator(port, URect(360, 150, 366, 190), true);
        scheme.drawSeparator(port, URect(100, 175, 230, 181), false);
        scheme.drawProgress(port, URect(5, 190, 105, 204), 0.5f, "50 %");
        scheme.drawProgress(port, URect(110, 190, 210, 204), -1.f, "hidden");
        scheme.drawCross(port, URect(220, 190, 230, 197), UColor(0));
        scheme.drawCrossBox(port, URect(240, 186, 256, 202), true, UColor(0xC00000u), 13);
        scheme.drawCheckMark(port, URect(262, 186, 276, 200), UColor(0));

        UCommandMenuItem separator(UMenuItem::kSeparatorTitle);
        UCommandMenuItem plain("Open");
        UCommandMenuItem shortcut("Save");
        shortcut.setShortcut(UKeyCode('S', 0, 4));
        UCommandMenuItem withIcon("Folder", 0, nullptr, icon.get());
        const struct {
            UMenuItem* item;
            int32 flags;
        } rows[] = {{&separator, 0}, {&plain, 0},    {&plain, 0x10},    {&plain, 0x8},
                    {&plain, 0x2},   {&shortcut, 0}, {&withIcon, 0x10}, {&withIcon, 0x14}};
        // Rows run down from 212, and once y reaches 260 they continue in a second column at x =
        // 200. There y % 260 + 212 starts again at the top: y = 270 gives 222. The places depend
        // on the measured heights, so a change in measuring moves the later rows of the golden
        // image.
        int32 y = 212;
        for (const auto& row : rows) {
            UPoint size;
            scheme.measureMenuItem(row.item, size);
            const int32 x = y < 260 ? 5 : 200;
            scheme.drawMenuItem(
                row.item, port,
                URect(x, y % 260 + (y < 260 ? 0 : 212), x + 180, y % 260 + size.y + (y < 260 ? 0 : 212)), row.flags);
            y += size.y + 2;
        }
    }
    EXPECT_TRUE(golden::matchesGolden("scheme-elements", bitmap.getBuffer(), 400, 300, bitmap.getRowBytes()));
}

TEST_F(UStandardElementsTest, ProgressSplitsAtTheFractionOfTheWidth) {
    UDrawPort port(&device, UPoint(0, 0));
    scheme.drawProgressBar(port, URect(10, 0, 110, 10), 0.5f, nullptr, UBrush(UColor(0x0000FFu)), scheme.getFont(4));
    // The bar is 100 wide from x = 10, so half ends at 60: column 59 has the progress brush and
    // column 60 the background, colour 12. Scheme channels are 16 bits wide; the shift by 8 makes
    // them comparable with bitmap bytes.
    EXPECT_EQ(pixel(59, 5)[3], 255);
    EXPECT_EQ(pixel(60, 5)[3], 0xFF & (scheme.getColor(12).blue >> 8));
    EXPECT_EQ(pixel(60, 5)[1], 0xFF & (scheme.getColor(12).red >> 8));
    // A negative fraction is not treated as zero progress: the bar shows colour 17 and not the
    // background colour 12 seen above.
    scheme.drawProgressBar(port, URect(10, 20, 110, 30), -0.5f, "text", UBrush(UColor(0x0000FFu)), scheme.getFont(4));
    EXPECT_EQ(pixel(20, 25)[1], scheme.getColor(17).red >> 8);
    EXPECT_EQ(pixel(20, 25)[3], scheme.getColor(17).blue >> 8);
}

TEST_F(UStandardElementsTest, CrossesUseTheLargestEvenSquare) {
    UDrawPort port(&device, UPoint(0, 0));
    // The short side 7 is cut to the even 6. The end of the last stroke fits a square centred
    // before the cut: (10 - 7) / 2 = 1 from the left, bottom at 6. For 7 by 11 the offset is (11 -
    // 7) / 2 = 2 from the top, so the bottom is at 8.
    scheme.drawCross(port, URect(0, 0, 10, 7), UColor(0));
    EXPECT_EQ(device.getPenPosition(), UPoint(1, 6));
    // Width and smoothing are read from the device afterwards: the cross leaves its own pen set
    // there.
    EXPECT_EQ(device.getPen().width, 2);
    EXPECT_TRUE(device.getPen().antialias);
    scheme.drawCross(port, URect(0, 0, 7, 11), UColor(0));
    EXPECT_EQ(device.getPenPosition(), UPoint(0, 8));
}

TEST_F(UStandardElementsTest, MenuRowSizes) {
    UCommandMenuItem separator(UMenuItem::kSeparatorTitle);
    UPoint size;
    // A separator has a fixed size that owes nothing to its title text.
    scheme.measureMenuItem(&separator, size);
    EXPECT_EQ(size, UPoint(1, 5));
    UCommandMenuItem plain("Open");
    scheme.measureMenuItem(&plain, size);
    URect bounds;
    // Measured with font 1, the one menu rows use; the row adds 18 to the width and 4 to the
    // height.
    measureStringBounds(scheme.getFont(1), "Open", bounds);
    EXPECT_EQ(size, UPoint(bounds.getWidth() + 18, bounds.getHeight() + 4));
    UCommandMenuItem shortcut("Open");
    shortcut.setShortcut(UKeyCode('O', 0, 4));
    scheme.measureMenuItem(&shortcut, size);
    // The shortcut's own width depends on the font, so this is just a lower bound: at least 10
    // more than the 18 of a plain row.
    EXPECT_GT(size.x, bounds.getWidth() + 28);
}

TEST_F(UStandardElementsTest, ControlsByKindAndUnknownKinds) {
    // The position in this list is the kind number passed to createControl. The caller owns the
    // returned control and releases it.
    const char* classes[] = {"UTextButton", "UHelpButton", "UCheckBox", "URadioButton", "UScrollBar", "USlider"};
    for (int32 kind = 0; kind < 6; ++kind) {
        UView* control = scheme.createControl(kind, URect(0, 0, 80, 20), 0, nullptr, "Title");
        ASSERT_NE(control, nullptr) << kind;
        EXPECT_STREQ(control->getClassName(), classes[kind]);
        control->release();
    }
    EXPECT_EQ(scheme.createControl(6, URect(0, 0, 80, 20), 0, nullptr, "Title"), nullptr);
    EXPECT_EQ(scheme.createControl(-1, URect(0, 0, 80, 20), 0, nullptr, nullptr), nullptr);

    UDrawPort port(&device, UPoint(0, 0));
    // Unknown kinds still return true, so the return value cannot tell them apart; the empty trace
    // shows that nothing was drawn.
    DrawTrace trace;
    EXPECT_TRUE(scheme.drawElement(port, URect(0, 0, 10, 10), 99, nullptr));
    EXPECT_TRUE(scheme.drawElement(port, URect(0, 0, 10, 10), -3, nullptr));
    EXPECT_TRUE(trace.calls.empty());
    port.setBrush(UBrush(UColor(0x00FF00u)));
    scheme.drawElement(port, URect(0, 0, 10, 10), -1, nullptr);
    EXPECT_EQ(pixel(5, 5)[2], 255);
}

TEST(ULineBatchTest, MergesWithTheLastSegmentOnly) {
    UDIBitmap bitmap(UPoint(50, 50), 32);
    UOffscreen device(&bitmap);
    // The count is in coordinates, four to a segment: 4 means the lines were joined, 8 that both
    // were kept. Lines on x = 5 from 10 to 20 and 15 to 30 join as 10 to 30. A second line
    // reaching past both ends, 0 to 40, is not joined. Reversed ends are put in ascending order
    // first: 12 to 4 joins 0 to 10 as 0 to 12.
    const struct {
        int32 first[4];
        int32 second[4];
        int32 count;
        int32 merged[4];
    } cases[] = {
        {{5, 10, 5, 20}, {5, 15, 5, 30}, 4, {5, 10, 5, 30}}, {{5, 10, 5, 20}, {5, 5, 5, 12}, 4, {5, 5, 5, 20}},
        {{5, 10, 5, 20}, {5, 0, 5, 40}, 8, {5, 10, 5, 20}},  {{0, 7, 10, 7}, {12, 7, 4, 7}, 4, {0, 7, 12, 7}},
        {{5, 20, 5, 10}, {6, 10, 6, 20}, 8, {5, 10, 5, 20}},
    };
    for (const auto& c : cases) {
        ULineBatch batch(&device, 16);
        batch.addLine(c.first[0], c.first[1], c.first[2], c.first[3]);
        batch.addLine(c.second[0], c.second[1], c.second[2], c.second[3]);
        ASSERT_EQ(batch.getCount(), c.count);
        // Checks the first stored segment; where the lines were not joined, it must be the first
        // line with its ends in order.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(batch.getCoordinates()[i], c.merged[i]) << i;
    }
}

TEST(ULineBatchTest, FlushesAtCapacityAndWhenDestroyed) {
    UDIBitmap bitmap(UPoint(50, 50), 32);
    UOffscreen device(&bitmap);
    device.setPen(UPen(UColor(0xFF0000u)));
    DrawTrace trace;
    // One stroke of the segment list, by whichever path the platform offers.
    auto strokes = [&] { return trace.count("strokeLineSegments") + trace.count("strokePath"); };
    {
        // The capacity counts segments, not coordinates. The second line fills the batch, which is
        // stroked at once and left empty.
        ULineBatch batch(&device, 2);
        EXPECT_TRUE(batch.getCoordinates() != nullptr);
        batch.addLine(1, 1, 1, 5);
        batch.addLine(3, 1, 3, 5);
        EXPECT_EQ(batch.getCount(), 0);
        EXPECT_EQ(strokes(), 1);
        EXPECT_TRUE(device.getPen().antialias);
        // One line waits below the capacity; leaving the block has to stroke it, which makes the
        // second stroke.
        batch.addLine(7, 1, 7, 5);
        EXPECT_EQ(batch.getCount(), 4);
    }
    EXPECT_EQ(strokes(), 2);
    // A batch built without a device takes no lines, so the count stays 0.
    ULineBatch empty;
    empty.addLine(0, 0, 1, 1);
    EXPECT_EQ(empty.getCount(), 0);
}

} // namespace
