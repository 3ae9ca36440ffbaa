/*
 * Draws a bitmap at a size other than its own by cutting it into pieces, keeping the corners
 * unscaled and repeating or stretching the rest. There are two separate routes. The UDynamicBitmap
 * methods draw on a UPhysicalDrawDevice and take their tiles from forEachTile, which computes
 * matching source and destination rects and leaves the drawing to a callback. The free functions
 * at the end draw through a UDrawPort, so their rects are in port coordinates, and they build
 * frames from piece, tileRow and tileColumn.
 */
#include "framework/ui/drawing/UDynamicBitmap.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"

#include <algorithm>

namespace {

// Calls drawTile(source, dest) for tiles of the region's length (along x, or y with vertical)
// laid from the band's start: the first shows the region from phase on, the last is cut at the
// band's end. The cross extent of each tile is the band's.
template <typename DrawTile>
void forEachTile(const URect& region, const URect& band, int32 phase, bool vertical, DrawTile drawTile) {
    const int32 length = vertical ? region.getHeight() : region.getWidth();
    // An empty region would never advance.
    if (length <= 0) return;
    const int32 end = vertical ? band.bottom : band.right;
    int32 pos = vertical ? band.top : band.left;
    auto tileAt = [&](int32 from, int32 to, int32 sourceFrom, int32 sourceTo) {
        if (vertical)
            drawTile(URect(region.left, sourceFrom, region.right, sourceTo), URect(band.left, from, band.right, to));
        else
            drawTile(URect(sourceFrom, region.top, sourceTo, region.bottom), URect(from, band.top, to, band.bottom));
    };
    const int32 start = vertical ? region.top : region.left;
    const int32 stop = vertical ? region.bottom : region.right;
    // With a region from 4 to 14, a band from 0 to 25 and phase 3, the first tile fills 0 to 7
    // from source 7 to 14, a full one fills 7 to 17, and the last fills 17 to 25 from source 4 to
    // 12. Source and destination lengths agree along the axis, so nothing is scaled that way. A
    // negative phase never makes r positive and so counts as none.
    const int32 r = phase % length;
    if (r > 0) {
        // A band shorter than the first tile cuts it too.
        if (pos + length - r > end) {
            tileAt(pos, end, start + r, start + r + (end - pos));
            return;
        }
        tileAt(pos, pos + length - r, start + r, stop);
        pos += length - r;
    }
    for (; pos + length <= end; pos += length) tileAt(pos, pos + length, start, stop);
    if (pos <= end) tileAt(pos, end, start, stop - (pos + length - end));
}

URect common(const URect& a, const URect& b) {
    URect out;
    a.intersection(b, out);
    return out;
}

} // namespace

UDynamicBitmap::UDynamicBitmap(UBitmap* source, uint32 flagBits, const URect& centreRect)
    : UDelegatedBitmap(source), centre(centreRect), flags(flagBits),
      tileHorizontally((flagBits & kTileHorizontally) != 0), tileVertically((flagBits & kTileVertically) != 0) {
    if (source) size = UPoint(source->getWidth(), source->getHeight());
}

UDynamicBitmap::UDynamicBitmap(const UDynamicBitmap& other)
    : UDelegatedBitmap(other), centre(other.centre), flags(other.flags), tileHorizontally(other.tileHorizontally),
      tileVertically(other.tileVertically) {}

void UDynamicBitmap::drawTiledVertically(UPhysicalDrawDevice* device, UBitmap* bitmap, const URect& source,
                                         const URect& dest, int32 offset, int16 mode, bool fullWidth) {
    if (!bitmap) return;
    // Without fullWidth the band is as wide as the source, so the tiles keep their scale; with it
    // each tile is fitted to the width of dest. A source 8 wide in a dest from 0 to 50 covers 0 to
    // 8 or 0 to 50.
    const URect band(dest.left, dest.top, fullWidth ? dest.right : dest.left + source.getWidth(), dest.bottom);
    forEachTile(source, band, offset, true,
                [&](const URect& s, const URect& d) { bitmap->draw(device, s, d, mode); });
}

void UDynamicBitmap::drawTiledHorizontally(UPhysicalDrawDevice* device, UBitmap* bitmap, const URect& source,
                                           const URect& dest, int32 offset, int16 mode, bool fullHeight) {
    if (!bitmap) return;
    const URect band(dest.left, dest.top, dest.right, fullHeight ? dest.bottom : dest.top + source.getHeight());
    forEachTile(source, band, offset, false,
                [&](const URect& s, const URect& d) { bitmap->draw(device, s, d, mode); });
}

// Shows the part S of the source in D. The centre rect splits the source into nine pieces: corners
// keep their size, while edges and middle fill the rest, tiled where the flags say so and
// otherwise stretched. The result is true even when nothing was drawn.
bool UDynamicBitmap::draw(UPhysicalDrawDevice* device, const URect& S, const URect& D, int16 mode) {
    UBitmap* source = getTarget();
    if (!source || !device) return true;
    const int32 W = source->getWidth();
    const int32 H = source->getHeight();
    const int32 Lc = centre.left, Tc = centre.top, Rc = centre.right, Bc = centre.bottom;
    // A centre outside the source has no pieces to cut.
    if (Lc < 0 || Tc < 0 || Lc > Rc || Tc > Bc || Rc > W || Bc > H) return true;

    // d and e bound the middle column in the destination, f and h the middle row, and g is the
    // height left between the top and bottom rows. For a 30 by 30 source with a centre from 10 to
    // 20 both ways, S the whole source and D (0, 0, 100, 60), they are d 10, e 90, f 10, h 50 and
    // g 40.
    const int32 d = D.left + std::max(Lc, S.left);
    const int32 e = D.right - (W - std::min(Rc, S.right));
    const int32 f = D.top + std::max(Tc, S.top);
    const int32 h = D.bottom - (H - std::min(Bc, S.bottom));
    const int32 g = D.getHeight() - (H - std::min(Bc, S.bottom)) - Tc;

    // Cuts the piece to S but still places it at (x, y), unscaled; a piece outside S is skipped.
    auto natural = [&](const URect& region, int32 x, int32 y) {
        const URect p = common(region, S);
        if (!p.isEmpty()) source->draw(device, p, URect(x, y, x + p.getWidth(), y + p.getHeight()), mode);
    };
    auto stretched = [&](const URect& region, const URect& band) { device->drawBitmapRect(source, region, band, mode); };
    auto tile = [&](const URect& s, const URect& t) { source->draw(device, s, t, mode); };

    // Top row; a destination too short for the top and bottom rows cuts the top row.
    if (Tc >= S.top) {
        // With the same source but D only 15 high, g is -5, so the top row shrinks from 10 to 5
        // and ends at h, where the bottom row starts.
        const int32 rowHeight = g < 0 ? Tc + g : Tc;
        natural(URect(0, 0, Lc, rowHeight), D.left, D.top);
        const URect edge(Lc, 0, Rc, rowHeight);
        const URect o = common(edge, S);
        if (!o.isEmpty()) {
            const URect band(d, D.top, e, D.top + rowHeight);
            // The phase is how far S starts inside the edge, so drawing only a part continues the
            // same pattern: with S.left 13 and Lc 10 it is 3.
            if (tileHorizontally)
                forEachTile(edge, band, o.left - Lc, false, tile);
            else
                stretched(edge, band);
        }
        natural(URect(Rc, 0, W, rowHeight), e, D.top);
    }

    // Middle row.
    if (Bc >= S.top && Tc <= S.bottom && g > 0) {
        const URect left(0, Tc, Lc, Bc);
        const URect leftPart = common(left, S);
        if (leftPart.getHeight() > 0) {
            if (tileVertically)
                forEachTile(left, URect(D.left, f, D.left + leftPart.getWidth(), h), leftPart.top - Tc, true, tile);
            else
                stretched(left, URect(D.left, f, d, h));
        }
        const URect middle(Lc, Tc, Rc, Bc);
        const URect o = common(middle, S);
        if (!o.isEmpty()) {
            const URect band(d, f, e, h);
            // The outer call cuts columns along x and the inner one repeats each of them down the
            // band. A column cut short arrives with source and band equally narrow, so the inner
            // tiles are not scaled.
            if (tileHorizontally && tileVertically)
                forEachTile(middle, band, o.left - Lc, false, [&](const URect& column, const URect& columnBand) {
                    forEachTile(column, columnBand, o.top - Tc, true, tile);
                });
            else if (tileHorizontally)
                forEachTile(middle, band, o.left - Lc, false, tile);
            else if (tileVertically)
                forEachTile(middle, band, o.top - Tc, true, tile);
            else
                stretched(middle, band);
        }
        const URect right(Rc, Tc, W, Bc);
        const URect rightPart = common(right, S);
        if (rightPart.getHeight() > 0) {
            if (tileVertically)
                forEachTile(right, URect(e, f, e + right.getWidth(), h), rightPart.top - Tc, true, tile);
            else
                stretched(right, URect(e, f, D.right, h));
        }
    }

    // Bottom row.
    if (S.bottom >= Bc) {
        natural(URect(0, Bc, Lc, H), D.left, h);
        const URect edge(Lc, Bc, Rc, H);
        const URect o = common(edge, S);
        if (!o.isEmpty()) {
            const URect band(d, h, e, D.bottom);
            // S.bottom is at least Bc here, so h is D.bottom minus the edge's height and both
            // bands cover the same rows.
            if (tileHorizontally)
                forEachTile(edge, URect(d, h, e, h + edge.getHeight()), o.left - Lc, false, tile);
            else
                stretched(edge, band);
        }
        natural(URect(Rc, Bc, W, H), e, h);
    }
    return true;
}

// --- frames of tiled pieces ---

namespace {

struct FrameGeometry {
    int32 W, H, ml, mt, mr, mb, tw, th;
};

// margins is read as four insets, not as a rectangle. Insets of 10 on a 30 by 30 bitmap leave tw
// and th at 10. Callers may use out only when the result is true.
bool frameGeometry(UBitmap* bitmap, const URect& margins, FrameGeometry& out) {
    if (!bitmap) return false;
    out.W = bitmap->getWidth();
    out.H = bitmap->getHeight();
    out.ml = margins.left;
    out.mt = margins.top;
    out.mr = margins.right;
    out.mb = margins.bottom;
    out.tw = out.W - out.ml - out.mr;
    out.th = out.H - out.mt - out.mb;
    // Margins as large as the bitmap leave no tile to repeat.
    return out.ml >= 0 && out.mt >= 0 && out.mr >= 0 && out.mb >= 0 && out.tw > 0 && out.th > 0;
}

constexpr int16 kFrameMode = UBitmap::kModeWhiteKey;

// A piece of the bitmap drawn at (x, y), its source cut to the destination's size.
void piece(UDrawPort& port, UBitmap* bitmap, const URect& source, int32 x, int32 y, int32 width, int32 height) {
    // The destination gets the cut size as well, so nothing is scaled. Zero or negative sizes
    // return early, which lets callers pass zero margins without a test.
    const int32 w = std::min(width, source.getWidth());
    const int32 hh = std::min(height, source.getHeight());
    if (w <= 0 || hh <= 0) return;
    port.drawBitmapRect(bitmap, URect(source.left, source.top, source.left + w, source.top + hh),
                        URect(x, y, x + w, y + hh), kFrameMode);
}

// Tiles of source from x while they start before end, the last cut at end. firstFull draws the
// first tile from the whole source even into a narrower destination.
void tileRow(UDrawPort& port, UBitmap* bitmap, const URect& source, int32 x, int32 end, int32 y, int32 height,
             bool firstFull) {
    const int32 tw = source.getWidth();
    if (tw <= 0) return;
    // A source 10 wide with only 6 left is squeezed whole into those 6; x then passes end and the
    // loop adds nothing.
    if (firstFull && x < end) {
        const int32 right = std::min(x + tw, end);
        port.drawBitmapRect(bitmap, source, URect(x, y, right, y + height), kFrameMode);
        x += tw;
    }
    for (; x < end; x += tw) piece(port, bitmap, source, x, y, end - x, height);
}

// Pieces of source down from y while they start before end, the last cut at end.
void tileColumn(UDrawPort& port, UBitmap* bitmap, const URect& source, int32 x, int32 y, int32 end) {
    // Testing th keeps an empty source from looping forever.
    for (const int32 th = source.getHeight(); th > 0 && y < end; y += th)
        piece(port, bitmap, source, x, y, source.getWidth(), end - y);
}

// The corners are drawn even when D is narrower than both side margins together: with margins of
// 10 and a width of 15, the right corner covers 5 to 15, over part of the left one at 0 to 10, and
// the top and bottom edges have no room and draw nothing.
void drawFrame(UDrawPort& port, const URect& D, UBitmap* bitmap, const URect& margins, bool withCentre) {
    FrameGeometry m{};
    if (!frameGeometry(bitmap, margins, m)) return;
    const int32 innerLeft = D.left + m.ml;
    const int32 innerRight = D.right - m.mr;
    const int32 innerTop = D.top + m.mt;
    const int32 innerBottom = D.bottom - m.mb;
    const bool firstFull = !withCentre;

    piece(port, bitmap, URect(0, 0, m.ml, m.mt), D.left, D.top, m.ml, m.mt);
    tileRow(port, bitmap, URect(m.ml, 0, m.W - m.mr, m.mt), innerLeft, innerRight, D.top, m.mt, firstFull);
    piece(port, bitmap, URect(m.W - m.mr, 0, m.W, m.mt), innerRight, D.top, m.mr, m.mt);

    const URect leftEdge(0, m.mt, m.ml, m.mt + m.th);
    const URect rightEdge(m.W - m.mr, m.mt, m.W, m.mt + m.th);
    if (withCentre) {
        const URect centre(m.ml, m.mt, m.W - m.mr, m.mt + m.th);
        // Rows advance by th and the last is cut: an inner height from 10 to 35 with th 10 gives
        // rows at 10, 20 and 30, the last one 5 high.
        for (int32 y = innerTop; y < innerBottom; y += m.th) {
            const int32 rowHeight = std::min(m.th, innerBottom - y);
            piece(port, bitmap, leftEdge, D.left, y, m.ml, rowHeight);
            tileRow(port, bitmap, centre, innerLeft, innerRight, y, rowHeight, false);
            piece(port, bitmap, rightEdge, innerRight, y, m.mr, rowHeight);
        }
    } else {
        // Only the sides are drawn, so what lies inside the border is left as it was.
        tileColumn(port, bitmap, leftEdge, D.left, innerTop, innerBottom);
        tileColumn(port, bitmap, rightEdge, innerRight, innerTop, innerBottom);
    }

    piece(port, bitmap, URect(0, m.H - m.mb, m.ml, m.H), D.left, innerBottom, m.ml, m.mb);
    tileRow(port, bitmap, URect(m.ml, m.H - m.mb, m.W - m.mr, m.H), innerLeft, innerRight, innerBottom, m.mb,
            firstFull);
    piece(port, bitmap, URect(m.W - m.mr, m.H - m.mb, m.W, m.H), innerRight, innerBottom, m.mr, m.mb);
}

} // namespace

void drawBitmapFrameTiled(UDrawPort& port, const URect& dest, UBitmap* bitmap, const URect& margins) {
    drawFrame(port, dest, bitmap, margins, true);
}

void drawBitmapBorderTiled(UDrawPort& port, const URect& dest, UBitmap* bitmap, const URect& margins) {
    drawFrame(port, dest, bitmap, margins, false);
}

void drawBitmapThreePartTiled(UDrawPort& port, const URect& D, UBitmap* bitmap, const URect& margins) {
    FrameGeometry m{};
    if (!bitmap) return;
    // Only the left and right margins count here.
    if (!frameGeometry(bitmap, URect(margins.left, 0, margins.right, 0), m)) return;
    // With zero top and bottom margins the pieces are as high as the bitmap, starting at D.top,
    // whatever the height of D; the middle one repeats across the width.
    piece(port, bitmap, URect(0, 0, m.ml, m.H), D.left, D.top, m.ml, m.H);
    tileRow(port, bitmap, URect(m.ml, 0, m.W - m.mr, m.H), D.left + m.ml, D.right - m.mr, D.top, m.H, false);
    piece(port, bitmap, URect(m.W - m.mr, 0, m.W, m.H), D.right - m.mr, D.top, m.mr, m.H);
}
