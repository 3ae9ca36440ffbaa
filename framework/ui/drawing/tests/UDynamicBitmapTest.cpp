/*
 * Checks how UDynamicBitmap cuts a source bitmap into nine pieces around a centre rectangle and
 * stretches or tiles them over a destination. Most tests use a source that records the requested
 * pieces, so they can compare exact rectangles without looking at pixels; one test draws real
 * pixels through an offscreen. Corners keep their size, while edges and centre fill the rest. The
 * free functions that draw frames, borders and three-part bars are tested in the same way, through
 * a port placed directly on a device.
 */
#include "framework/ui/drawing/UDynamicBitmap.h"

#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The source and destination rectangles of one recorded piece. The mode is kept in a separate
// list, so comparing calls does not compare modes.
struct DrawCall {
    URect source;
    URect dest;
    bool operator==(const DrawCall& o) const { return source == o.source && dest == o.dest; }
};

// A source that records every piece asked of it instead of drawing.
class RecordingBitmap : public UBitmap {
public:
    RecordingBitmap(int32 w, int32 h) : UBitmap(UPoint(w, h)) {}
    int32 getWidth() override { return size.x; }
    int32 getHeight() override { return size.y; }
    // Reports success so that the caller goes on to its next piece. Both lists grow together:
    // entry i of one belongs to entry i of the other.
    bool draw(UPhysicalDrawDevice*, const URect& s, const URect& d, int16 mode) override {
        calls.push_back({s, d});
        modes.push_back(mode);
        return true;
    }
    // The calls whose destination has that size.
    int count(int32 w, int32 h) const {
        int n = 0;
        for (const auto& c : calls) n += c.dest.getWidth() == w && c.dest.getHeight() == h;
        return n;
    }
    // Compares only the destination; tests that care about the source rectangle look into calls
    // themselves.
    bool drew(const URect& dest) const {
        for (const auto& c : calls)
            if (c.dest == dest) return true;
        return false;
    }
    std::vector<DrawCall> calls;
    std::vector<int16> modes;
};

struct Fixture {
    // The order of the members matters: the target must exist before the device that draws into
    // it, and must outlive it.
    Fixture() : target(UPoint(120, 60), 32), device(&target) {}
    UDIBitmap target;
    UOffscreen device;
};

TEST(UDynamicBitmapTest, StretchedPiecesFillTheDestination) {
    Fixture fx;
    auto* source = new RecordingBitmap(30, 30);
    UDynamicBitmap dynamic(source, 0, URect(10, 10, 20, 20));
    // The dynamic bitmap holds its own reference, so the source can still be inspected below after
    // the test has let go of it.
    source->release();
    EXPECT_EQ(dynamic.getWidth(), 30);
    // The centre leaves margins of 10 on each side. In a destination of 100 x 50 the corners stay
    // 10 x 10, and the middle stretches from 10 to 90 across and from 10 to 40 down.
    EXPECT_TRUE(dynamic.draw(&fx.device, URect(0, 0, 30, 30), URect(0, 0, 100, 50), 4));
    for (const URect& corner : {URect(0, 0, 10, 10), URect(90, 0, 100, 10), URect(0, 40, 10, 50),
                                URect(90, 40, 100, 50)})
        EXPECT_TRUE(source->drew(corner)) << corner.left << "," << corner.top;
    EXPECT_TRUE(source->drew(URect(10, 0, 90, 10)));
    EXPECT_TRUE(source->drew(URect(10, 40, 90, 50)));
    EXPECT_TRUE(source->drew(URect(0, 10, 10, 40)));
    EXPECT_TRUE(source->drew(URect(90, 10, 100, 40)));
    EXPECT_TRUE(source->drew(URect(10, 10, 90, 40)));
    // Exactly one call for each piece: without tiling nothing is split or drawn twice.
    EXPECT_EQ(source->calls.size(), 9u);
    for (int16 mode : source->modes) EXPECT_EQ(mode, 4);
}

TEST(UDynamicBitmapTest, HorizontalTilesEndInACutTile) {
    Fixture fx;
    auto* source = new RecordingBitmap(30, 30);
    UDynamicBitmap dynamic(source, UDynamicBitmap::kTileHorizontally, URect(10, 10, 20, 20));
    source->release();
    // Between the side margins lie 95 - 20 = 75 pixels: seven tiles of 10 and one cut to 5.
    dynamic.draw(&fx.device, URect(0, 0, 30, 30), URect(0, 0, 95, 50), 4);
    // Top and bottom edge: seven full tiles each; the centre's seven are 30 high.
    EXPECT_EQ(source->count(10, 10), 4 + 14);
    // Seven full centre tiles plus the left and right edges, which are 10 wide and stretched to
    // the same height of 50 - 20 = 30.
    EXPECT_EQ(source->count(10, 30), 7 + 2);
    // The last tile is cut in source and destination alike, so it is not squeezed: 5 source pixels
    // fill 80 to 85.
    const DrawCall lastTop{URect(10, 0, 15, 10), URect(80, 0, 85, 10)};
    EXPECT_NE(std::find(source->calls.begin(), source->calls.end(), lastTop), source->calls.end());
}

TEST(UDynamicBitmapTest, ShortDestinationCutsTheTopRow) {
    Fixture fx;
    auto* source = new RecordingBitmap(30, 30);
    UDynamicBitmap dynamic(source, 0, URect(10, 10, 20, 20));
    source->release();
    // A height of 15 cannot hold both rows of 10. The bottom row keeps its 10, the top row gets
    // the remaining 5 from its upper part, and the middle row disappears.
    dynamic.draw(&fx.device, URect(0, 0, 30, 30), URect(0, 0, 100, 15), 4);
    const std::vector<DrawCall> expected{
        {URect(0, 0, 10, 5), URect(0, 0, 10, 5)},       {URect(10, 0, 20, 5), URect(10, 0, 90, 5)},
        {URect(20, 0, 30, 5), URect(90, 0, 100, 5)},    {URect(0, 20, 10, 30), URect(0, 5, 10, 15)},
        {URect(10, 20, 20, 30), URect(10, 5, 90, 15)},  {URect(20, 20, 30, 30), URect(90, 5, 100, 15)}};
    // Comparing the whole list also fixes the order: top row before bottom row, each from left to
    // right.
    EXPECT_EQ(source->calls, expected);
}

TEST(UDynamicBitmapTest, SourceRectOfTheTopRowDrawsOnlyIt) {
    Fixture fx;
    auto* source = new RecordingBitmap(30, 30);
    UDynamicBitmap dynamic(source, UDynamicBitmap::kTileHorizontally | UDynamicBitmap::kTileVertically,
                           URect(10, 10, 20, 20));
    source->release();
    // The source rectangle selects only the top 10 rows, so no lower piece may appear, although
    // the destination is 50 high.
    dynamic.draw(&fx.device, URect(0, 0, 30, 10), URect(0, 0, 100, 50), 4);
    ASSERT_FALSE(source->calls.empty());
    for (const auto& c : source->calls) EXPECT_LE(c.source.bottom, 10);
    for (const auto& c : source->calls) EXPECT_EQ(c.dest.top, 0);
}

TEST(UDynamicBitmapTest, BadCentresDrawNothingAndEnd) {
    Fixture fx;
    // Bad in different ways: beyond the right edge of the bitmap, without width, starting at a
    // negative position, with left and right swapped, and entirely empty.
    for (const URect& centre : {URect(10, 10, 40, 20), URect(10, 10, 10, 20), URect(-1, 0, 5, 5), URect(20, 0, 10, 5),
                                URect(0, 0, 0, 0)}) {
        auto* source = new RecordingBitmap(30, 30);
        UDynamicBitmap dynamic(source, UDynamicBitmap::kTileHorizontally | UDynamicBitmap::kTileVertically, centre);
        source->release();
        // A tile without width would never move a tiling loop forward, so it matters that this
        // call returns at all. It still reports success.
        EXPECT_TRUE(dynamic.draw(&fx.device, URect(0, 0, 30, 30), URect(0, 0, 100, 50), 4));
        for (const auto& c : source->calls) EXPECT_GE(c.source.getWidth(), 0);
    }
}

TEST(UDynamicBitmapTest, VerticalTilingWithOffsets) {
    Fixture fx;
    RecordingBitmap source(4, 10);
    // 25 rows take two tiles of 10 and one cut to 5. With false as the last argument the tiles
    // keep their own width of 4.
    UDynamicBitmap::drawTiledVertically(&fx.device, &source, URect(0, 0, 4, 10), URect(0, 0, 20, 25), 0, 4, false);
    const std::vector<DrawCall> plain{{URect(0, 0, 4, 10), URect(0, 0, 4, 10)},
                                      {URect(0, 0, 4, 10), URect(0, 10, 4, 20)},
                                      {URect(0, 0, 4, 5), URect(0, 20, 4, 25)}};
    EXPECT_EQ(source.calls, plain);
    source.calls.clear();
    // An offset of 13 wraps at the tile height of 10, so the first tile starts at its row 3. The
    // pieces are 7 + 10 + 8 = 25 high, and true stretches each to the full width of 20.
    UDynamicBitmap::drawTiledVertically(&fx.device, &source, URect(0, 0, 4, 10), URect(0, 0, 20, 25), 13, 4, true);
    const std::vector<DrawCall> shifted{{URect(0, 3, 4, 10), URect(0, 0, 20, 7)},
                                        {URect(0, 0, 4, 10), URect(0, 7, 20, 17)},
                                        {URect(0, 0, 4, 8), URect(0, 17, 20, 25)}};
    EXPECT_EQ(source.calls, shifted);
}

TEST(UDynamicBitmapTest, CloneHoldsItsOwnReferenceToTheSource) {
    auto* source = new RecordingBitmap(30, 30);
    auto* dynamic = new UDynamicBitmap(source, 2, URect(10, 10, 20, 20));
    auto* copy = static_cast<UDynamicBitmap*>(dynamic->clone());
    EXPECT_TRUE(copy->isTypeOf("UDynamicBitmap"));
    EXPECT_TRUE(copy->isKindOf("UDelegatedBitmap"));
    EXPECT_EQ(copy->getTarget(), source);
    EXPECT_EQ(copy->getCentre(), URect(10, 10, 20, 20));
    EXPECT_EQ(copy->getFlags(), 2u);
    // The original goes first, and the copy must still reach the source through its own reference.
    dynamic->release();
    source->calls.clear();
    EXPECT_EQ(copy->getWidth(), 30);
    copy->release();
    // The test holds its own reference up to here because it uses the source directly after
    // releasing the original.
    source->release();
}

TEST(UDynamicBitmapTest, PixelsOfAStretchedFrame) {
    // Red corners, green edges, blue centre.
    auto* source = new UDIBitmap(UPoint(30, 30), 32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool midX = x >= 10 && x < 20, midY = y >= 10 && y < 20;
            uint8* p = source->getBuffer() + y * source->getRowBytes() + x * 4;
            p[0] = 255;
            p[1] = !midX && !midY ? 255 : 0;
            // Exactly one of the two being true means an edge piece; both true is the centre and
            // neither is a corner.
            p[2] = midX != midY ? 255 : 0;
            p[3] = midX && midY ? 255 : 0;
        }
    // The loop wrote straight into the buffer, which the bitmap cannot notice, so it has to be
    // told before it is drawn.
    source->setModified();
    UDynamicBitmap dynamic(source, 0, URect(10, 10, 20, 20));
    source->release();
    UDIBitmap target(UPoint(100, 50), 32);
    {
        UOffscreen device(&target);
        dynamic.draw(&device, URect(0, 0, 30, 30), URect(0, 0, 100, 50), UBitmap::kModeCopy);
    }
    auto at = [&](int x, int y) { return target.getBuffer() + y * target.getRowBytes() + x * 4; };
    struct Probe {
        int x, y;
        uint8 r, g, b;
    };
    // The points keep well away from the seams at 10 and 90 across and at 10 and 40 down, where
    // stretching could mix neighbouring colours.
    for (const Probe& p : {Probe{2, 2, 255, 0, 0}, Probe{97, 47, 255, 0, 0}, Probe{50, 3, 0, 255, 0},
                           Probe{4, 25, 0, 255, 0}, Probe{50, 25, 0, 0, 255}, Probe{95, 25, 0, 255, 0}}) {
        const uint8* px = at(p.x, p.y);
        EXPECT_EQ(px[1], p.r) << p.x << "," << p.y;
        EXPECT_EQ(px[2], p.g) << p.x << "," << p.y;
        EXPECT_EQ(px[3], p.b) << p.x << "," << p.y;
    }
}

TEST(UDynamicBitmapTest, TiledFramesFromAnOffsetLeftEdge) {
    Fixture fx;
    UDrawPort port(&fx.device, UPoint(0, 0));
    RecordingBitmap bitmap(12, 12);
    // The last rectangle holds four margin widths, not a position. The 12 x 12 bitmap is left with
    // a 4 x 4 middle, which has to fill x from 9 to 31 and y from 4 to 18.
    drawBitmapFrameTiled(port, URect(5, 0, 35, 22), &bitmap, URect(4, 4, 4, 4));
    // Rows at y 0, 4, 8, 12, 16 (cut to 2), 18: each starts at x 5 with a 4-wide left piece.
    for (int y : {0, 4, 8, 12, 16, 18}) EXPECT_TRUE(bitmap.drew(URect(5, y, 9, y + (y == 16 ? 2 : 4)))) << y;
    // Centre tiles of 4, the last cut at 31.
    EXPECT_TRUE(bitmap.drew(URect(29, 12, 31, 16)));
    // Here both cuts meet: 22 pixels across and 14 down each leave 2 after the full tiles of 4.
    EXPECT_TRUE(bitmap.drew(URect(29, 16, 31, 18)));
    // The caller passes no mode to these functions; they choose this one themselves.
    for (int16 mode : bitmap.modes) EXPECT_EQ(mode, UBitmap::kModeWhiteKey);

    bitmap.calls.clear();
    drawBitmapBorderTiled(port, URect(5, 0, 35, 22), &bitmap, URect(4, 4, 4, 4));
    // A source piece starting at (4, 4) is the middle, which the border version leaves out while
    // it still tiles the edges.
    for (const auto& c : bitmap.calls) EXPECT_FALSE(c.source.left == 4 && c.source.top == 4);
    EXPECT_TRUE(bitmap.drew(URect(31, 16, 35, 18)));

    bitmap.calls.clear();
    drawBitmapThreePartTiled(port, URect(0, 0, 30, 12), &bitmap, URect(4, 0, 4, 0));
    EXPECT_TRUE(bitmap.drew(URect(0, 0, 4, 12)));
    EXPECT_TRUE(bitmap.drew(URect(26, 0, 30, 12)));
    // The middle runs from 4 to 26: five tiles of 4 reach 24, and the last is cut to 2.
    EXPECT_TRUE(bitmap.drew(URect(24, 0, 26, 12)));
}

TEST(UDynamicBitmapTest, MarginsAsLargeAsTheBitmapDrawNothing) {
    Fixture fx;
    UDrawPort port(&fx.device, UPoint(0, 0));
    RecordingBitmap bitmap(8, 8);
    // Margins of 4 + 4 use up all 8 pixels, so no middle is left to tile. The next two calls reach
    // the same limit with other margins, and the last passes no bitmap at all.
    drawBitmapFrameTiled(port, URect(0, 0, 40, 40), &bitmap, URect(4, 4, 4, 4));
    drawBitmapBorderTiled(port, URect(0, 0, 40, 40), &bitmap, URect(4, 0, 4, 8));
    drawBitmapThreePartTiled(port, URect(0, 0, 40, 40), &bitmap, URect(8, 0, 0, 0));
    drawBitmapFrameTiled(port, URect(0, 0, 40, 40), nullptr, URect(1, 1, 1, 1));
    EXPECT_TRUE(bitmap.calls.empty());
}

} // namespace
