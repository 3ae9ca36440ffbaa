/*
 * Draws a program's zones as rectangles, keys across and velocities upwards, and lets the mouse,
 * wheel, keyboard and drops select, move, resize, split and import them. setZoom turns a zoom
 * record into the first and last key, the first velocity and the pixels per velocity; drawing, hit
 * tests and drags read these, so they agree on where a zone lies. Scrolling goes through
 * requestZoom, which lets the editor apply the record before the view does so itself. A press runs
 * from mouse through pressZone into a drag loop that keeps control until the button is released,
 * storing undo before its first change. Each drawing pass uses one shared facet list to skip
 * repeated boxes and must leave it empty.
 */
#include "sampler/editor/views/KeyZonesView.h"

#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/views/KeyZonesDragFeedback.h"

#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VsKeyQueue.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/URubberBand.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Index 0 is for velocities 0-31 and index 3 for 96-127, the same order as kOverlapBands, so bands
// and overlaps change colour at the same rows.
constexpr CColor kBandColors[4] = {{7, 19, 35, 230}, {14, 41, 77, 230}, {28, 83, 156, 230}, {41, 113, 209, 230}};
constexpr CColor kOverlapBands[4] = {{0, 4, 15, 230}, {0, 21, 37, 230}, {8, 63, 86, 230}, {21, 89, 129, 230}};
constexpr CColor kCheckGroupColor{60, 60, 60, 255};
constexpr CColor kKeyFadeCross{180, 180, 180, 255};
constexpr CColor kVelocityFadeCross{235, 235, 235, 255};
constexpr CColor kNameBackground{115, 195, 236, 220};
constexpr CColor kNameText{0, 0, 0, 255};
constexpr CColor kNameTextPlain{180, 180, 180, 255};
constexpr CColor kLightEdge{200, 200, 200, 255};
constexpr CColor kFolderEdge{84, 152, 191, 255};
constexpr CColor kDarkEdge{0, 0, 0, 255};
constexpr CColor kSimpleFrame{222, 222, 222, 255};
constexpr CColor kFolderSelection{255, 0, 255, 255};
constexpr CColor kGridGrey{110, 110, 110, 255};
constexpr CColor kGridBands[4] = {{55, 135, 171, 255}, {75, 155, 191, 255}, {95, 175, 211, 255}, {115, 195, 231, 255}};
constexpr CColor kLabelText{212, 233, 236, 255};
constexpr CColor kLabelShadow{0, 0, 0, 255};
constexpr CColor kTickRed{255, 0, 0, 255};
constexpr CColor kTickBlack{0, 0, 0, 255};
constexpr CColor kMacroBackground{0, 0, 0, 255};

// Strip images for the scales 0.25, 0.5 and 1.
constexpr int32 kStripBitmapIds[3] = {136, 137, 138};
constexpr int32 kLabelFont = 11;
// Zone parameters of the ranges.
constexpr uint32 kVelocityLowParameter = 74;
constexpr uint32 kVelocityHighParameter = 75;
constexpr uint32 kNoteLowParameter = 76;
constexpr uint32 kNoteHighParameter = 77;
constexpr uint32 kRootKeyParameter = 19;
constexpr int32 kMacroNameFont = 12;
// Folders with this many zones draw no overlaps and only simple frames.
constexpr int32 kManyZones = 100;
// A macro view with no height or no zoom still has rows of some height.
constexpr double kSmallestPixelsPerVelocity = 1.0 / 128.0;

// Serves velocities as well as keys, since both run from 0 to 127.
int32 clampKey(int32 v) {
    return v < 0 ? 0 : v > 127 ? 127 : v;
}

// Takes any row: the -1 that drawGrid starts with when the first velocity is 0 falls into the
// lowest band.
const CColor& gridBand(int32 row) {
    return kGridBands[row < 33 ? 0 : row < 65 ? 1 : row < 97 ? 2 : 3];
}

// Facets of the present drawing pass; one list for every view.
struct FacetList {
    std::vector<OverlapSampleFacet*> items;
    ~FacetList() { clear(); }
    void clear() {
        for (OverlapSampleFacet* facet : items)
            facet->release();
        items.clear();
    }
};
FacetList facets;

// Bytes of the UTF-8 sequence that starts with this byte; a stray byte counts as one.
int32 sequenceLength(const char* text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    int32 length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    // A sequence cut short counts just the bytes that are there. The terminating zero is no
    // continuation byte, so the scan stops at it and never reads past the end of the text.
    for (int32 i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return i;
    return length;
}

// The folder of the tree that holds the zone itself, or null.
VstSamplerPatch* folderOf(VstSamplerPatch* folder, const VstSample* zone) {
    if (folder->indexOfZone(zone) >= 0) return folder;
    for (int32 i = 0; i < folder->getChildCount(); ++i)
        if (VstSamplerPatch* child = folder->getChild(i))
            if (VstSamplerPatch* found = folderOf(child, zone)) return found;
    return nullptr;
}

} // namespace

bool OverlapSampleFacet::isEqual(const CmObject* other) const {
    const auto* facet = dynamic_cast<const OverlapSampleFacet*>(other);
    return facet && facet->lowKey == lowKey && facet->highKey == highKey && facet->lowVelocity == lowVelocity &&
           facet->highVelocity == highVelocity && facet->flag == flag;
}

// Returns true when the box is new in this pass and the caller should draw it. The new facet's
// reference passes to the list, or is released at once when an equal one is listed. The flag is
// part of the comparison, so the same box can be listed once for each flag value.
bool OverlapSampleFacet::addOnce(int32 lowKey, int32 highKey, int32 lowVelocity, int32 highVelocity, int32 flag) {
    auto* facet = new OverlapSampleFacet(lowKey, highKey, lowVelocity, highVelocity, flag);
    for (OverlapSampleFacet* listed : facets.items)
        if (listed->isEqual(facet)) {
            facet->release();
            return false;
        }
    facets.items.push_back(facet);
    return true;
}

void OverlapSampleFacet::clearAll() {
    facets.clear();
}

int32 OverlapSampleFacet::countAll() {
    return int32(facets.items.size());
}

KeyZonesView::KeyZonesView(const CRect& size, int32 unused, CControlListener* listener, VstSampler* sampler,
                           int32 macroMode)
    : CEditor(size, unused, sampler, listener), macroMode(macroMode), initialWidth(getWidth()), edgeTrack(size) {
    // A default record gives the mapping usable values before the first draw. No strip bitmap is
    // loaded yet, so the choice of strip made in setZoom has to be repeated in attached().
    setZoom(KeyZoneZoom{});
    lastKey = std::min(getKeyAt(getWidth()), 127);
}

KeyZonesView::~KeyZonesView() {
    // Does nothing for bitmaps that removed() has already released, since it leaves the pointers
    // null.
    for (CBitmap*& bitmap : stripBitmaps)
        if (bitmap) {
            bitmap->release();
            bitmap = nullptr;
        }
}

// Gives bounds in 0-127 with low not above high, whatever the zone holds: stored keys 140 and 60
// become 127 and 60, then 60-127. Hit tests, drawing and edits go through it so that they treat
// such a zone alike.
KeyZonesView::Box KeyZonesView::boxOf(const VstSample* zone) {
    Box box{clampKey(zone->keyLow), clampKey(zone->keyHigh), clampKey(zone->velocityLow), clampKey(zone->velocityHigh)};
    if (box.lowKey > box.highKey) std::swap(box.lowKey, box.highKey);
    if (box.lowVelocity > box.highVelocity) std::swap(box.lowVelocity, box.highVelocity);
    return box;
}

// Applies a zoom record. The horizontal part goes to KeyPitch first, because the last key and the
// scale read below depend on it; the vertical part is then worked out from the view's height. The
// old positions are kept at the start to tell whether anything moved and a redraw is due.
void KeyZonesView::setZoom(const KeyZoneZoom& zoom) {
    const int32 oldLastKey = lastKey;
    const int32 oldFirstKey = getFirstKey();
    const int32 oldFirstVelocity = firstVelocity;
    KeyPitch::setZoom(zoom, initialWidth, (macroMode & 1) == 0);
    zoomPosition = zoom.xPosition;
    zoomAmount = zoom.xZoom;
    yPosition = zoom.yPosition;
    yZoom = zoom.yZoom;
    lastKey = std::min(getKeyAt(getWidth()), 127);
    const double scale = getScale();
    stripBitmap = stripBitmaps[scale <= 0.25 ? 0 : scale <= 0.5 ? 1 : 2];
    const double height = getHeight();
    // In macro mode a yZoom of 1 fits 128 velocities into the height. Otherwise yZoom 0 gives 25
    // pixels per velocity and yZoom 1 gives about 2.95, so a larger value shows more rows.
    pixelsPerVelocity = (macroMode & 1) ? height * (1.0 / 128.0) * yZoom : (1.0 - 0.882 * yZoom) * 25.0;
    // Written as a negated comparison so that a NaN is replaced too; the next line divides by the
    // result.
    if (!(pixelsPerVelocity >= kSmallestPixelsPerVelocity)) pixelsPerVelocity = kSmallestPixelsPerVelocity;
    velocitiesPerPixel = 1.0 / pixelsPerVelocity;
    // The highest first velocity that still fills the view: 256 pixels at 4 per velocity show 64
    // rows, so the view starts at 64 at most. When more than 128 rows fit, it starts at 0.
    int32 first = std::max(128 - int32(height * velocitiesPerPixel), 0);
    // Inverse of the formula in autoScroll. A position of 0.1 gives 127 as the wanted first
    // velocity and 1.0 gives 0; the 0.5 rounds, so a first velocity turned into a position comes
    // back unchanged. The clamp keeps a wild position within the range that converts to an
    // integer.
    double limit = (yPosition - 0.1) / 0.9 * 127.0 + 0.5;
    limit = std::clamp(limit, -1.0, 128.0);
    first = std::min(first, 127 - int32(limit));
    firstVelocity = std::max(first, 0);
    // During autoScroll the redraw is left to the caller, as one scroll may apply several records.
    if (!scrolling && (lastKey != oldLastKey || getFirstKey() != oldFirstKey || firstVelocity != oldFirstVelocity))
        setDirty(true);
}

void KeyZonesView::setPatternFill(bool on) {
    patternFill = on;
    setDirty(true);
}

// The bottom edge gives the first velocity, and values grow upwards. The result is not limited: in
// a tall view it can pass 127 and below the view it falls under the first velocity, so callers
// clamp it before use.
int32 KeyZonesView::velocityAt(int32 y) const {
    return int32((getHeight() - y) * velocitiesPerPixel + firstVelocity);
}

// Limits the top end only; the drag loops handle a pointer left of the view themselves.
int32 KeyZonesView::keyAt(int32 x) const {
    return std::min(getKeyAt(x), 127);
}

// Looks through the folder's own zones before its visible children, and the first match in list
// order wins where zones overlap. On success the folder argument is the one that holds the zone.
// On failure it may be left on some child, so a caller that still needs the starting folder must
// keep its own pointer, as mouse() does.
VstSample* KeyZonesView::findZone(VstSamplerPatch*& folder, int32 key, int32 velocity) {
    if (!folder) return nullptr;
    for (int32 i = 0; i < folder->getZoneCount(); ++i) {
        VstSample* zone = folder->getZone(i);
        if (!zone) continue;
        const Box box = boxOf(zone);
        if (key >= box.lowKey && key <= box.highKey && velocity >= box.lowVelocity && velocity <= box.highVelocity)
            return zone;
    }
    VstSamplerPatch* const start = folder;
    for (int32 i = 0; i < start->getChildCount(); ++i) {
        VstSamplerPatch* child = start->getChild(i);
        if (!child || child->isHidden()) continue;
        folder = child;
        if (VstSample* zone = findZone(folder, key, velocity)) return zone;
    }
    return nullptr;
}

// Right and bottom are the last pixels inside the zone, hence the -1. With height 256, 2 pixels
// per velocity and first velocity 0, velocities 0-127 give top 0 and bottom 255. The result is not
// clipped to the view.
void KeyZonesView::getZoneRect(CRect& out, VstSample* zone) {
    const Box box = boxOf(zone);
    const double height = getHeight(), p = pixelsPerVelocity, f = firstVelocity;
    out = CRect(int32(getStripeX(box.lowKey)), int32(height - (box.highVelocity - f + 1) * p),
                int32(getStripeX(box.highKey + 1)) - 1, int32(height - (box.lowVelocity - f) * p) - 1);
}

// Differs from getZoneRect in that right and bottom are one past the range, so neighbouring ranges
// share an edge. Reversed or out-of-range bounds are put right first.
void KeyZonesView::getRangeRect(CRect& out, const VstZoneRanges& range) {
    const int32 lowKey = clampKey(std::min(range.keyLow, range.keyHigh));
    const int32 highKey = clampKey(std::max(range.keyLow, range.keyHigh));
    const int32 lowVelocity = clampKey(std::min(range.velocityLow, range.velocityHigh));
    const int32 highVelocity = clampKey(std::max(range.velocityLow, range.velocityHigh));
    const double height = getHeight(), p = pixelsPerVelocity, f = firstVelocity;
    out = CRect(int32(getStripeX(lowKey)), int32(height - (highVelocity - f + 1) * p), int32(getStripeX(highKey + 1)),
                int32(height - (lowVelocity - f) * p));
}

// Pixels at each edge that start a resize. They shrink with the scale so that narrow zones keep a
// middle part to move them by.
int32 KeyZonesView::handleWidth() const {
    const double scale = getScale();
    return scale <= 0.25 ? 2 : scale <= 0.5 ? 4 : 8;
}

int32 KeyZonesView::cornerSide() const {
    const double scale = getScale();
    return scale <= 0.25 ? 3 : scale <= 0.5 ? 6 : 7;
}

// The view's own calculations start at its top left corner, while the context draws in the frame's
// coordinates; fills and text go through here and lines through line().
CRect KeyZonesView::toContext(const CRect& r) const {
    const URect& frame = getFrame();
    return CRect(r.left + frame.left, r.top + frame.top, r.right + frame.left, r.bottom + frame.top);
}

void KeyZonesView::line(CDrawContext* context, int32 x0, int32 y0, int32 x1, int32 y1) {
    const URect& frame = getFrame();
    const UPoint points[2] = {UPoint(x0 + frame.left, y0 + frame.top), UPoint(x1 + frame.left, y1 + frame.top)};
    context->polyLine(points, 2);
}

// Picks the cursor by the same tests, in the same order, as pressZone picks the gesture; a change
// to one needs the same change in the other. The point is used as it stands, without the frame's
// origin being subtracted as in mouse().
bool KeyZonesView::mouseMoved(const UPoint& where) {
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    if (!getMouseEnabled() || locked || !program) return false;
    UController* controller = UController::getController();
    const int32 keys = controller ? controller->getModifiers() : 0;
    const int32 modifiers = keys & (UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand | UKeyCode::kControl);
    // Command without Option toggles and rubber-bands instead of dragging, so the zone under the
    // pointer gets no drag cursor.
    const bool commandAlone = (modifiers & UKeyCode::kCommand) && !(modifiers & UKeyCode::kOption);
    // The cursor of the gesture a press here would start.
    int32 cursor = 0;
    VstSample* zone = commandAlone ? nullptr : findZone(program, keyAt(where.x), std::min(velocityAt(where.y), 127));
    if (zone) {
        CRect r;
        getZoneRect(r, zone);
        const int32 h = handleWidth();
        if (modifiers == (UKeyCode::kOption | UKeyCode::kCommand))
            cursor = 5;
        else if (modifiers == (UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand))
            cursor = 6;
        else if ((where.x >= r.right - 8 && where.y >= r.bottom - 8) || (where.x <= r.left + 8 && where.y <= r.top + 8))
            cursor = 7;
        else if (where.x >= r.right - h || where.x <= r.left + h)
            cursor = 5;
        else if (where.y >= r.bottom - h || where.y <= r.top + h)
            cursor = 6;
        else
            cursor = 9;
    }
    if (auto* frame = dynamic_cast<CFrame*>(findParentOfClass(CFrame::kClassName))) frame->setCursor(cursor);
    return true;
}

// Puts the cursor back, since no further move reaches this view to do it.
bool KeyZonesView::mouseExited(const UPoint& where) {
    if (auto* frame = dynamic_cast<CFrame*>(findParentOfClass(CFrame::kClassName))) frame->setCursor(0);
    return true;
}

bool KeyZonesView::attached(CView* parent) {
    // Loads only what is missing, so attaching again does not leak a reference.
    for (int32 i = 0; i < 3; ++i)
        if (!stripBitmaps[i]) stripBitmaps[i] = CBitmap::fromId(kStripBitmapIds[i]);
    const double scale = getScale();
    // setZoom chose from empty slots if it ran before the bitmaps were loaded. Without this second
    // choice draw() would find no strip and return at once.
    stripBitmap = stripBitmaps[scale <= 0.25 ? 0 : scale <= 0.5 ? 1 : 2];
    return true;
}

// Leaves the view ready to be attached again. stripBitmap points at one of the released bitmaps
// and must be cleared with them, because draw() tests it.
bool KeyZonesView::removed(CView* parent) {
    for (CBitmap*& bitmap : stripBitmaps)
        if (bitmap) {
            bitmap->release();
            bitmap = nullptr;
        }
    stripBitmap = nullptr;
    // Still set only when the view goes away in the middle of a press, since mouse() clears it at
    // the end.
    if (undoTaken) {
        if (sampler && sampler->getClipboard()) sampler->getClipboard()->storeUndo(nullptr);
        undoTaken = false;
    }
    return true;
}

void KeyZonesView::setViewSize(CRect& rect) {
    CView::setViewSize(rect);
    updateZoom(initialWidth);
}

// Paints from back to front: strip, grid, zones, then the velocity labels, which stay readable
// over the zones. The strip bitmap is needed even in macro mode, where it is not painted, as its
// absence ends the method.
void KeyZonesView::draw(CDrawContext* context) {
    if (!stripBitmap || !context) return;
    drawStrips(context);
    drawGrid(context);
    context->setLineStyle(0);
    context->setFont(kLabelFont);
    drawZones(context, sampler ? sampler->getCurrentProgram() : nullptr);
    if (!(macroMode & 1)) drawLabels(context);
    CView::draw(context);
}

void KeyZonesView::drawStrips(CDrawContext* context) {
    const int32 width = getWidth(), height = getHeight();
    if (macroMode & 1) {
        context->setFillColor(kMacroBackground);
        context->fillRect(toContext(0, 0, width, height));
        return;
    }
    const int32 tile = stripBitmap->getWidth();
    // A width of zero would keep the loop below from ever advancing.
    if (tile <= 0) return;
    // Offset of the first visible key within its octave. From key 62, which is 2 within the
    // octave, the first tile starts at the pixel of that third key; the following tiles start at
    // 0.
    int32 from = int32(pianoUnits(getFirstKey() % 12) * getScale());
    // Rounding may put the offset on or past the tile's end, which would make the first part empty
    // or negative and stall the loop.
    if (from >= tile) from = 0;
    for (int32 x = 0; x < width;) {
        const int32 part = std::min(tile - from, width - x);
        stripBitmap->draw(context, toContext(x, 0, x + part, height), UPoint(from, 0));
        x += part;
        from = 0;
    }
}

// With at least 6 pixels per velocity each row gets a line, and multiples of 8 take the band
// colour. Below that there is a line every 8 rows, counted from the first visible velocity and not
// from multiples of 8. drawLabels walks the same positions so that ticks and lines coincide.
void KeyZonesView::drawGrid(CDrawContext* context) {
    const int32 width = getWidth(), height = getHeight();
    const double p = pixelsPerVelocity;
    context->setLineStyle((macroMode & 1) ? 1 : 0);
    if (p >= 6) {
        double y = height - 1 - p;
        for (int32 v = firstVelocity + 1; y > 0 && v <= 128; ++v, y -= p) {
            context->setFrameColor(v % 8 ? kGridGrey : gridBand(v - 1));
            line(context, 0, int32(y), width - 1, int32(y));
        }
    } else {
        double y = height - 1;
        for (int32 row = firstVelocity - 1; y >= 0 && row <= 127; row += 8, y -= 8 * p) {
            context->setFrameColor(gridBand(row));
            line(context, 0, int32(y), width - 1, int32(y));
        }
    }
}

void KeyZonesView::drawLabels(CDrawContext* context) {
    const int32 width = getWidth(), height = getHeight();
    const double p = pixelsPerVelocity;
    context->setFont(kLabelFont);
    context->setFontColor(kLabelText);
    char text[16];
    // Draws a tick of 20 pixels at the right edge and, on request, the number beside it. It leaves
    // the light label colour set for the next call.
    auto label = [&](int32 v, int32 y, const CColor& tick, bool withText) {
        context->setFrameColor(tick);
        line(context, width - 21, y, width - 1, y);
        if (!withText) return;
        std::snprintf(text, sizeof text, "%3d", v);
        // A dark shadow keeps the light text readable over the white lanes of the strip.
        context->setFontColor(kLabelShadow);
        context->drawString(text, toContext(width - 20, y - 12, width, y + 8), 0, 0);
        context->setFontColor(kLabelText);
        context->drawString(text, toContext(width - 21, y - 13, width - 1, y + 7), 0, 0);
    };
    if (p >= 6) {
        double y = height - 1 - p;
        for (int32 v = firstVelocity + 1; y > 0 && v <= 127; ++v, y -= p)
            label(v, int32(y), v % 8 == 0 ? kTickRed : kTickBlack, p >= 25 || v % 8 == 0);
    } else {
        double y = height - 1;
        for (int32 v = firstVelocity; y >= 0 && v <= 127; v += 8, y -= 8 * p)
            label(v, int32(y), kTickBlack, true);
    }
}

// Fills come first, muted zones lowest and normal ones highest, then overlaps, then frames and
// names, so that no fill covers a frame.
void KeyZonesView::drawZones(CDrawContext* context, VstSamplerPatch* program) {
    if (!program) return;
    folderDepth = 0;
    std::vector<CRect> normal, muted, checked;
    collectZoneRects(program, normal, muted, checked);
    context->setFillColor(kMutedColor);
    fillZoneRects(context, muted, false);
    context->setFillColor(kCheckGroupColor);
    fillZoneRects(context, checked, false);
    context->setFillColor(kZoneColor);
    fillZoneRects(context, normal, patternFill);
    drawOverlaps(context, program);
    // Needed between the two passes: overlaps are listed with flag 1, and so are frames of
    // selected zones. Two selected zones with equal boxes overlap in just that box, and a leftover
    // entry would suppress their frame.
    OverlapSampleFacet::clearAll();
    folderDepth = 0;
    drawZoneFrames(context, program);
    OverlapSampleFacet::clearAll();
    folderDepth = 0;
}

// Sorts the visible zones of the folder tree into three lists by fill colour; a muted zone goes to
// the muted list even when it is in the check group.
void KeyZonesView::collectZoneRects(VstSamplerPatch* folder, std::vector<CRect>& normal, std::vector<CRect>& muted,
                                    std::vector<CRect>& checked) {
    for (int32 i = folder->getChildCount() - 1; i >= 0; --i) {
        VstSamplerPatch* child = folder->getChild(i);
        if (child && !child->isHidden()) collectZoneRects(child, normal, muted, checked);
    }
    const CRect client(0, 0, getWidth(), getHeight());
    for (int32 i = folder->getZoneCount() - 1; i >= 0; --i) {
        VstSample* zone = folder->getZone(i);
        if (!zone) continue;
        CRect r;
        getZoneRect(r, zone);
        // getZoneRect gives the last pixels inside; one more makes the edges exclusive, so that
        // neighbouring zones touch and can be joined.
        r.right += 1;
        r.bottom += 1;
        // Clipping to the view first also lets zones that differ only outside it join, and the
        // empty results are dropped below.
        r = CRect(std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
                  std::min(r.bottom, client.bottom));
        if (r.right <= r.left || r.bottom <= r.top) continue;
        insertRect(zone->isMuted() ? muted : isInCheckGroup(zone) ? checked : normal, r);
    }
}

namespace {

bool contains(const CRect& outer, const CRect& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// One rectangle holds the other, or they share two opposite edges and meet along the others.
bool joinable(const CRect& a, const CRect& b) {
    if (contains(a, b)) return true;
    if (a.left == b.left && a.right == b.right && a.top <= b.bottom && b.top <= a.bottom) return true;
    return a.top == b.top && a.bottom == b.bottom && a.left <= b.right && b.left <= a.right;
}

// Covers no more than the two together when they share opposite edges and touch: (0, 0, 10, 20)
// and (10, 0, 30, 20) become (0, 0, 30, 20).
CRect unite(const CRect& a, const CRect& b) {
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

} // namespace

// Joins with the first match and stops. The grown rectangle may now fit others in the list;
// mergeRects finds those later.
void KeyZonesView::insertRect(std::vector<CRect>& list, const CRect& rect) {
    for (CRect& listed : list)
        if (joinable(listed, rect)) {
            listed = unite(listed, rect);
            return;
        }
    list.push_back(rect);
}

void KeyZonesView::mergeRects(std::vector<CRect>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size();)
            if (joinable(list[i], list[j])) {
                list[i] = unite(list[i], list[j]);
                // The next entry moves into place j, so j does not advance here. Entries already
                // passed are not tried again with the grown rectangle, which is why fillZoneRects
                // repeats the whole pass.
                list.erase(list.begin() + std::ptrdiff_t(j));
            } else {
                ++j;
            }
}

void KeyZonesView::fillZoneRects(CDrawContext* context, std::vector<CRect>& list, bool banded) {
    // Repeats until a pass joins nothing. A pass can only shorten the list, so the loop ends, and
    // an empty list skips it.
    for (size_t count = 0; count != list.size();) {
        count = list.size();
        mergeRects(list);
    }
    if (!banded) {
        for (const CRect& r : list)
            context->fillRect(toContext(r));
        return;
    }
    const double height = getHeight(), p = pixelsPerVelocity, f = firstVelocity;
    // Bottom y of rows 96, 64 and 32: the band edges from the top down.
    const int32 edges[3] = {int32(height - (96 - f) * p), int32(height - (64 - f) * p), int32(height - (32 - f) * p)};
    for (const CRect& r : list) {
        int32 top = r.top;
        for (int32 band = 3; band >= 0 && top < r.bottom; --band) {
            // With edges at 64, 128 and 192, a rectangle from 100 to 200 has nothing in band 3,
            // then gets 100-128 in band 2, 128-192 in band 1 and 192-200 in band 0. The max keeps
            // a band that lies wholly above the rectangle empty.
            const int32 bottom = band > 0 ? std::min(r.bottom, std::max(top, edges[3 - band])) : r.bottom;
            if (bottom > top) {
                context->setFillColor(kBandColors[band]);
                context->fillRect(toContext(r.left, top, r.right, bottom));
            }
            top = bottom;
        }
    }
}

// Compares the zones within one folder, so zones of different folders are not marked as
// overlapping. The work grows with the square of the count, hence the limit below; the children
// have been handled by then, so a large folder does not stop them.
void KeyZonesView::drawOverlaps(CDrawContext* context, VstSamplerPatch* folder) {
    if (folder->isHidden()) return;
    for (int32 i = folder->getChildCount() - 1; i >= 0; --i)
        if (VstSamplerPatch* child = folder->getChild(i)) {
            ++folderDepth;
            drawOverlaps(context, child);
            --folderDepth;
        }
    const int32 count = folder->getZoneCount();
    if (count >= kManyZones) return;
    for (int32 i = count - 1; i >= 0; --i) {
        VstSample* zone = folder->getZone(i);
        if (!zone) continue;
        const Box a = boxOf(zone);
        if (a.highKey < getFirstKey() - 1 || a.lowKey > lastKey) continue;
        // Starting the partner below i meets each pair once and never pairs a zone with itself.
        for (int32 j = 0; j < i; ++j) {
            VstSample* other = folder->getZone(j);
            if (!other) continue;
            const Box b = boxOf(other);
            if (a.lowKey <= b.highKey && b.lowKey <= a.highKey && a.lowVelocity <= b.highVelocity &&
                b.lowVelocity <= a.highVelocity)
                drawOverlap(context, zone, other);
        }
    }
}

// Paints the part two zones share and crosses it out where either has a crossfade. The caller must
// have checked that the boxes meet, as the cut is not tested for being empty.
void KeyZonesView::drawOverlap(CDrawContext* context, VstSample* first, VstSample* second) {
    const Box a = boxOf(first), b = boxOf(second);
    const Box cut{std::max(a.lowKey, b.lowKey), std::min(a.highKey, b.highKey), std::max(a.lowVelocity, b.lowVelocity),
                  std::min(a.highVelocity, b.highVelocity)};
    if (cut.highKey < getFirstKey() - 1 || cut.lowKey > lastKey || cut.highVelocity < firstVelocity) return;
    // Three zones on one box make three pairs with the same cut. Painting it once keeps the
    // translucent fill from building up; the first pair met decides the tint and the cross.
    if (!OverlapSampleFacet::addOnce(cut.lowKey, cut.highKey, cut.lowVelocity, cut.highVelocity, 1)) return;
    const double height = getHeight(), p = pixelsPerVelocity, f = firstVelocity;
    auto rowTop = [&](int32 v) { return int32(height - (v - f + 1) * p); };
    auto rowBottom = [&](int32 v) { return int32(height - (v - f) * p); };
    CRect r(int32(getStripeX(cut.lowKey)), rowTop(cut.highVelocity), int32(getStripeX(cut.highKey + 1)),
            rowBottom(cut.lowVelocity));
    const bool muted = first->isMuted() || second->isMuted();
    // Raises the red part by three quarters when either zone is muted, for example 21 to 36, with
    // 255 as the limit.
    auto tint = [muted](CColor color) {
        if (muted) color.red = uint8_t(std::min(int32(color.red * 1.75), 255));
        return color;
    };
    if (patternFill) {
        for (int32 band = 0; band < 4; ++band) {
            // Splits the cut at the band limits: velocities 20-70 give 20-31, 32-63 and 64-70, and
            // band 3 is skipped because its low of 96 lies above 70.
            const int32 low = std::max(cut.lowVelocity, band * 32), high = std::min(cut.highVelocity, band * 32 + 31);
            if (low > high) continue;
            context->setFillColor(tint(kOverlapBands[band]));
            context->fillRect(toContext(r.left, rowTop(high), r.right, rowBottom(low)));
        }
    } else {
        context->setFillColor(tint(kOverlapColor));
        context->fillRect(toContext(r));
    }
    r = CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    auto keyFade = [](const VstSample* z) { return z->keyCrossfadeLow < z->keyCrossfadeHigh; };
    auto velocityFade = [](const VstSample* z) { return z->velocityCrossfadeLow < z->velocityCrossfadeHigh; };
    // A fade counts when its low end is below its high end. A key fade in either zone decides the
    // colour even if there is a velocity fade as well.
    const bool keyCross = keyFade(first) || keyFade(second);
    if (!keyCross && !velocityFade(first) && !velocityFade(second)) return;
    context->setFrameColor(keyCross ? kKeyFadeCross : kVelocityFadeCross);
    line(context, r.left, r.top, r.right, r.bottom);
    line(context, r.left, r.bottom, r.right, r.top);
}

// Children are drawn before the folder's own zones, and those from last to first, so the folder's
// own zones end up on top, as findZone prefers them. A hidden folder hides its whole subtree.
void KeyZonesView::drawZoneFrames(CDrawContext* context, VstSamplerPatch* folder) {
    if (folder->isHidden()) return;
    for (int32 i = 0; i < folder->getChildCount(); ++i)
        if (VstSamplerPatch* child = folder->getChild(i)) {
            ++folderDepth;
            drawZoneFrames(context, child);
            --folderDepth;
        }
    const int32 count = folder->getZoneCount();
    for (int32 i = count - 1; i >= 0; --i)
        if (VstSample* zone = folder->getZone(i)) drawZoneFrame(context, zone, count >= kManyZones);
}

void KeyZonesView::drawZoneFrame(CDrawContext* context, VstSample* zone, bool many) {
    const Box box = boxOf(zone);
    if (box.highKey < getFirstKey() - 1 || box.lowKey > lastKey || box.highVelocity < firstVelocity) return;
    // Zones with equal boxes are framed and named once, but a selected and an unselected one both
    // get through, so a selection is not lost beneath its twin.
    if (!OverlapSampleFacet::addOnce(box.lowKey, box.highKey, box.lowVelocity, box.highVelocity,
                                     zone->isSelected() ? 1 : 0))
        return;
    CRect r;
    getZoneRect(r, zone);
    if (r.right < 0 || r.left > getWidth() || r.bottom < 0 || r.top > getHeight()) return;
    // The name goes first so that the frame and selection marks drawn below stay on top of it;
    // smaller zones have no room for text.
    if (r.getWidth() > 15 && r.getHeight() > 10) drawName(context, zone, r);

    const CRect frame(r.left + 1, r.top + 1, r.right, r.bottom);
    // Small zones and those of large folders get a single rectangle instead of the light and dark
    // edges, which need four lines.
    const bool simple = frame.getWidth() <= 5 || frame.getHeight() <= 5 || many;
    if (simple) {
        context->setFrameColor(folderDepth > 0 ? kFolderEdge : kSimpleFrame);
        context->drawRect(toContext(frame));
    } else {
        // Edges far outside the view are drawn from just outside it.
        const int32 left = std::max(frame.left, -1), top = std::max(frame.top, -1);
        const int32 right = std::min(frame.right, getWidth() + 1), bottom = std::min(frame.bottom, getHeight() + 1);
        context->setFrameColor(folderDepth > 0 ? kFolderEdge : kLightEdge);
        line(context, left, bottom - 1, left, top);
        line(context, left, top, right, top);
        context->setFrameColor(kDarkEdge);
        line(context, right, top, right, bottom);
        line(context, right, bottom, left + 1, bottom);
    }
    if (sampler && sampler->getCurrentSample() == zone) {
        context->setFrameColor(kCurrentZoneColor);
        context->drawRect(toContext(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1));
    }
    if (!zone->isSelected() || (macroMode & 1)) return;
    context->setFrameColor(folderDepth > 0 ? kFolderSelection : kSelectionColor);
    context->drawRect(toContext(frame));
    // One pixel larger all round, so that the corner marks stand out from the frame. They sit at
    // the bottom right and top left, the corners where pressZone starts a two-edge resize; a
    // simple frame gets just the first.
    const CRect grown(frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1);
    const int32 side = cornerSide();
    const int32 across = std::min(side, grown.getWidth());
    context->setFillColor(kSelectionColor);
    context->fillRect(toContext(grown.right - across, grown.bottom - side, grown.right, grown.bottom));
    if (!simple) context->fillRect(toContext(grown.left, grown.top, grown.left + across, grown.top + side));
}

void KeyZonesView::drawName(CDrawContext* context, VstSample* zone, const CRect& zoneRect) {
    char name[VstSampleParameters::kNameSize + 1];
    // The stored name may fill its array without a terminator, so it is copied whole and ended
    // here.
    std::memcpy(name, zone->name, sizeof zone->name);
    name[sizeof zone->name] = 0;
    if (!name[0]) return;
    const CRect r(zoneRect.left + 1, zoneRect.top, zoneRect.right + 1, zoneRect.bottom);
    context->setFont((macroMode & 1) ? kMacroNameFont : kLabelFont);
    context->setFontColor(patternFill ? kNameText : kNameTextPlain);
    context->setFillColor(kNameBackground);
    UDrawDevice* port = context->getPort();
    // Without a port the width counts as zero and the name is written across.
    const int32 textWidth = port ? port->getStringWidth(name) : 0;
    // A name up to 3 pixels wider than the zone is still written across; wider ones become a
    // column of single characters.
    if (textWidth - 4 < r.getWidth()) {
        if (patternFill) {
            const int32 middle = (r.top + r.bottom) / 2;
            const int32 left = std::max(r.left, (r.left + r.right - textWidth) / 2 - 1);
            const int32 right = std::min(r.right, (r.left + r.right + textWidth) / 2 + 1);
            context->fillRect(toContext(left, middle - 6, right, middle + 6));
        }
        context->drawString(name, toContext(r), 0, 0);
    } else {
        std::vector<std::string> glyphs;
        // Each character takes 9 pixels: a zone 50 pixels high has room for 5, which make a column
        // of 5 * 9 + 1 = 46 pixels centred on the zone.
        verticalName(name, r.getHeight() / 9, glyphs);
        const int32 n = int32(glyphs.size());
        const int32 columnHeight = n * 9 + 1;
        const int32 left = (r.left + r.right) / 2 - 5;
        const int32 top = (r.top + r.bottom) / 2 - columnHeight / 2;
        if (patternFill) context->fillRect(toContext(left, top, left + 10, top + columnHeight));
        for (int32 i = 0; i < n; ++i)
            context->drawString(glyphs[size_t(i)].c_str(), toContext(left, top + i * 9, left + 10, top + i * 9 + 10), 0,
                                0);
    }
    context->setFont(kLabelFont);
}

// Splits the name into whole UTF-8 characters, so that no glyph is drawn from half a sequence, and
// stops after the given count without marking the cut. Brackets, hyphens and underscores become
// blanks in the column.
void KeyZonesView::verticalName(const char* name, int32 most, std::vector<std::string>& out) {
    out.clear();
    for (const char* c = name; c && *c && int32(out.size()) < most;) {
        const int32 length = sequenceLength(c);
        std::string glyph(c, size_t(length));
        if (length == 1 && std::strchr("()-_", glyph[0])) glyph[0] = ' ';
        out.push_back(std::move(glyph));
        c += length;
    }
}

bool KeyZonesView::dragEnter(const UPoint& where, UDragPack* pack) {
    if (!pack || !getMouseEnabled()) return false;
    ImportItems* items = ImportItems::fromDataPackage(pack, sampler);
    if (!items) return false;
    // The feedback takes over the reference on the items, so they are not released here. Its
    // options stay at their starting values until the first draw.
    pack->setFeedback(new KeyZonesDragFeedback(items, sampler));
    return true;
}

bool KeyZonesView::dragLeave(const UPoint& where, UDragPack* pack) {
    dragState = kDragNone;
    return true;
}

// Imports with the options that the last feedback draw left, so the drop position is not evaluated
// again. Returns 2 when the import was posted and 0 when it was refused or failed.
int32 KeyZonesView::receiveDrop(const UPoint& where, UDragPack* pack) {
    dragState = kDragNone;
    if (UWindow* window = getWindow()) window->activate();
    auto* feedback = pack ? dynamic_cast<KeyZonesDragFeedback*>(pack->getFeedback()) : nullptr;
    if (!feedback || !getMouseEnabled() || !feedback->getItems() || !feedback->getOptions().targetPatch) return 0;
    feedback->getOptions().noDialogs = true;
    return ImportItems::postImport(feedback->getItems(), &feedback->getOptions()) ? 2 : 0;
}

// Chooses the text by what is going on: an import drag over this view first, then a mouse drag by
// its dragState, otherwise the zone under the pointer. The point includes the frame's origin,
// which is subtracted before the view's mappings are used.
void KeyZonesView::getToolTip(FString& out, const UPoint& where) {
    toolTip = "";
    UDragPack* drag = UDragPack::current;
    if (auto* feedback = drag && drag->getTargetView() == this
                             ? dynamic_cast<KeyZonesDragFeedback*>(drag->getFeedback())
                             : nullptr) {
        feedback->getOptions().describe(toolTip);
        out = toolTip;
        return;
    }
    const int32 x = where.x - getFrame().left, y = where.y - getFrame().top;
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight()) {
        out = toolTip;
        return;
    }
    const int32 key = keyAt(x);
    const int32 velocity = std::clamp(velocityAt(y), 0, 127);
    char a[kNoteNameSize], b[kNoteNameSize], c[kNoteNameSize];
    char text[1024];
    char point[128];
    getNoteName(key, a);
    std::snprintf(point, sizeof point, "Key: %s (%d), Vel.:%d", a, key, velocity);
    // The four fields change meaning with the drag. A move keeps its starting low key and velocity
    // in left and top and the present ones in right and bottom; a rubber band keeps the low bounds
    // in left and top and the high ones in right and bottom.
    const int32 fromKey = dragInfo.left, fromVelocity = dragInfo.top, toKey = dragInfo.right,
                toVelocity = dragInfo.bottom;
    switch (dragState) {
    case kDragResize:
        std::snprintf(text, sizeof text, "Resize Sample(s)\n%s", point);
        break;
    case kDragMove:
        getNoteName(fromKey, a);
        getNoteName(toKey, b);
        std::snprintf(text, sizeof text,
                      "Move Sample(s)\nFrom Key: %s (%d), Vel.:%d\nTo     Key: %s (%d), Vel.: %d  (%d %d)", a, fromKey,
                      fromVelocity, b, toKey, toVelocity, toKey - fromKey, toVelocity - fromVelocity);
        break;
    case kDragRubberBand:
        getNoteName(fromKey, a);
        getNoteName(toKey, b);
        std::snprintf(text, sizeof text, "Sample(s) Selection\nKey: [%s - %s] (%d - %d)\nVel.: [%d - %d]", a, b,
                      fromKey, toKey, fromVelocity, toVelocity);
        break;
    default: {
        text[0] = 0;
        VstSamplerPatch* folder = sampler ? sampler->getCurrentProgram() : nullptr;
        // The search may move folder to a child, so it is given a local pointer.
        if (VstSample* zone = findZone(folder, key, velocity)) {
            char name[VstSampleParameters::kNameSize + 1];
            std::memcpy(name, zone->name, sizeof zone->name);
            name[sizeof zone->name] = 0;
            char start[256] = {}, end[256] = {};
            zone->getParameterDisplay(0, start);
            zone->getParameterDisplay(1, end);
            const Box box = boxOf(zone);
            getNoteName(box.lowKey, a);
            getNoteName(box.highKey, b);
            getNoteName(clampKey(zone->rootKey), c);
            std::snprintf(text, sizeof text, "%s [%s-%s]\nKey:[%s-%s] R:%s Vel.:[%d-%d]\n", name, start, end, a, b, c,
                          box.lowVelocity, box.highVelocity);
        }
        // The position line is appended to the zone text, or stands alone when there is no zone;
        // the limit leaves room for the terminator.
        std::strncat(text, point, sizeof text - std::strlen(text) - 1);
        break;
    }
    }
    toolTip = text;
    out = toolTip;
}

void KeyZonesView::idleStep() {
    if (findParentOfClass(CFrame::kClassName)) CFrame::doIdleStuff();
}

void KeyZonesView::requestZoom(const KeyZoneZoom& zoom) {
    IVsEditor* editor = sampler ? sampler->getSamplerEditor() : nullptr;
    const int32 before = getFirstKey(), beforeVelocity = firstVelocity;
    if (editor) editor->setKeyZoneZoom(zoom);
    // Without an editor, or one that keeps the record, the view follows it itself.
    if (!editor || (getFirstKey() == before && firstVelocity == beforeVelocity)) setZoom(zoom);
}

// The editor is told about the current zone only; other zones of the group change without a
// notice.
void KeyZonesView::zoneMoved(VstSample* zone) {
    if (sampler && zone == sampler->getCurrentSample())
        if (IVsEditor* editor = sampler->getSamplerEditor()) editor->samplerChanged(IVsEditor::kCurrentZoneChanged);
}

// Shifts the selected zones of a folder tree. The steps are passed by value, so each folder limits
// them for its own zones, and the children get the steps as they were before this folder's limit.
void KeyZonesView::moveSelectedZones(VstSamplerPatch* folder, int32 keyDelta, int32 velocityDelta, bool moveRootKey) {
    if (!folder) return;
    for (int32 i = 0; i < folder->getChildCount(); ++i)
        if (VstSamplerPatch* child = folder->getChild(i))
            moveSelectedZones(child, keyDelta, velocityDelta, moveRootKey);
    for (int32 i = 0; i < folder->getZoneCount(); ++i) {
        VstSample* zone = folder->getZone(i);
        if (!zone || !zone->isSelected()) continue;
        // The limit is found for the whole group before any zone moves, so distances within it are
        // kept: with low keys 2 and 10 and a step of -5, both move by -2, to 0 and 8. Limiting
        // zone by zone would squeeze them together.
        const Box box = boxOf(zone);
        if (box.lowKey + keyDelta < 0) keyDelta = -box.lowKey;
        if (box.highKey + keyDelta > 127) keyDelta = 127 - box.highKey;
        if (box.lowVelocity + velocityDelta < 0) velocityDelta = -box.lowVelocity;
        if (box.highVelocity + velocityDelta > 127) velocityDelta = 127 - box.highVelocity;
    }
    for (int32 i = 0; i < folder->getZoneCount(); ++i) {
        VstSample* zone = folder->getZone(i);
        if (!zone || !zone->isSelected()) continue;
        const Box box = boxOf(zone);
        // The bound moving away from the other goes first, so that low never passes high.
        const float lowKey = (box.lowKey + keyDelta) / 127.f, highKey = (box.highKey + keyDelta) / 127.f;
        const float lowVelocity = (box.lowVelocity + velocityDelta) / 127.f;
        const float highVelocity = (box.highVelocity + velocityDelta) / 127.f;
        if (keyDelta > 0) zone->setParameter(kNoteHighParameter, highKey);
        zone->setParameter(kNoteLowParameter, lowKey);
        zone->setParameter(kNoteHighParameter, highKey);
        if (velocityDelta > 0) zone->setParameter(kVelocityHighParameter, highVelocity);
        zone->setParameter(kVelocityLowParameter, lowVelocity);
        zone->setParameter(kVelocityHighParameter, highVelocity);
        // The root key is clamped on its own and does not limit the group, so at the ends of the
        // keyboard it can lose its distance to the zone.
        if (moveRootKey) zone->setParameter(kRootKeyParameter, clampKey(zone->rootKey + keyDelta) / 127.f);
        zoneMoved(zone);
    }
    setDirty(true);
}

void KeyZonesView::resizeSelectedZones(VstSamplerPatch* folder, int32 lowKeyDelta, int32 highKeyDelta,
                                       int32 lowVelocityDelta, int32 highVelocityDelta) {
    if (!folder) return;
    for (int32 i = 0; i < folder->getChildCount(); ++i)
        if (VstSamplerPatch* child = folder->getChild(i))
            resizeSelectedZones(child, lowKeyDelta, highKeyDelta, lowVelocityDelta, highVelocityDelta);
    for (int32 i = 0; i < folder->getZoneCount(); ++i) {
        VstSample* zone = folder->getZone(i);
        if (!zone || !zone->isSelected()) continue;
        const Box box = boxOf(zone);
        // Here each zone is limited by itself. Low stops at the old high, and high then stops at
        // the new low, so a zone shrinks to one key at the least: 40-50 with a low step of 20
        // becomes 50-50.
        const int32 lowKey = std::max(std::min(box.lowKey + lowKeyDelta, box.highKey), 0);
        const int32 highKey = std::min(std::max(box.highKey + highKeyDelta, lowKey), 127);
        const int32 lowVelocity = std::max(std::min(box.lowVelocity + lowVelocityDelta, box.highVelocity), 0);
        const int32 highVelocity = std::min(std::max(box.highVelocity + highVelocityDelta, lowVelocity), 127);
        zone->setParameter(kNoteLowParameter, lowKey / 127.f);
        zone->setParameter(kNoteHighParameter, highKey / 127.f);
        zone->setParameter(kVelocityLowParameter, lowVelocity / 127.f);
        zone->setParameter(kVelocityHighParameter, highVelocity / 127.f);
        zoneMoved(zone);
    }
    setDirty(true);
}

// Scrolls the keys so that the zone, or without one the folder's own zones, lie in the middle. The
// zoom amount stays, and the result is false when nothing was found to show.
bool KeyZonesView::centerZone(VstSamplerPatch* folder, VstSample* zone) {
    if (!folder) return false;
    KeyZoneZoom zoom = getZoom();
    const int32 span = keyAt(getWidth() - 1) - keyAt(0);
    if (!zone) {
        int32 lowest = 128, highest = -1;
        for (int32 i = 0; i < folder->getZoneCount(); ++i)
            if (VstSample* z = folder->getZone(i)) {
                const Box box = boxOf(z);
                lowest = std::min(lowest, box.lowKey);
                highest = std::max(highest, box.highKey);
            }
        if (lowest <= 126 && highest > 0) {
            // With zones from 36 to 84 and 48 keys across the view, the position is (60 - 24) /
            // 128, so the view starts at key 36. The max holds low zones at key 0.
            zoom.xPosition = std::max(0, (lowest + highest) / 2 - span / 2) / 128.0;
            requestZoom(zoom);
            return true;
        }
        // Reached when the folder has no zones or their extent lies entirely at one end of the
        // keyboard; the last zone then stands in.
        zone = folder->getZoneCount() > 0 ? folder->getZone(folder->getZoneCount() - 1) : nullptr;
        if (!zone) return false;
    }
    for (int32 i = 0; i < folder->getChildCount(); ++i)
        if (VstSamplerPatch* child = folder->getChild(i))
            if (centerZone(child, zone)) return true;
    if (folder->indexOfZone(zone) < 0) return false;
    const Box box = boxOf(zone);
    // Uses halves where the group case uses whole keys. A zone that starts at key 0 is shown from
    // the very start, even if its middle would ask for more.
    zoom.xPosition = box.lowKey == 0 ? 0.0 : std::max(0.0, ((box.highKey + box.lowKey) * 0.5 - span * 0.5) / 128.0);
    requestZoom(zoom);
    return true;
}

// Scrolls while the button is held within 10 pixels of the left or right edge, for a drag run by
// the caller. Returns false at once when the press is elsewhere. The callback runs when the
// pointer moves and once more at the end, so the caller always sees the final position.
bool KeyZonesView::trackEdgeScroll(void (*callback)(void*), CDrawContext* context, UPoint& where) {
    if (!context) return false;
    const int32 x = where.x - getFrame().left, width = getWidth();
    if (x > 10 && x < width - 10) return false;
    resetEdgeTrack();
    // The pointer is followed at the offset it had to the point.
    const UPoint start = pointerNow(context);
    const UPoint offset(x - start.x, where.y - getFrame().top - start.y);
    UPoint last = start;
    while (buttonHeld()) {
        const UPoint now = pointerNow(context);
        const int32 px = now.x + offset.x;
        UPoint step;
        if (px <= 10 && getFirstKey() > 0)
            step = UPoint(-1, edgeTrack.top + 1);
        else if (px >= width - 10)
            step = UPoint(edgeTrack.right, edgeTrack.top + 1);
        else
            break;
        autoScroll(step);
        setDirty(true);
        trackStep();
        if (callback && (now.x != last.x || now.y != last.y)) callback(context);
        last = now;
    }
    if (callback) callback(context);
    return true;
}

// Scrolls by how far the point lies outside the view. edgeTrack remembers the last distance on
// each side: a pointer that stays or moves further out scrolls again, while one moving back in
// skips a call. The result says that a zoom was asked for, not that the view moved.
bool KeyZonesView::autoScroll(UPoint& where) {
    const int32 width = getWidth(), height = getHeight();
    const double scale = getScale(), p = pixelsPerVelocity;
    bool scrolled = false;
    // setZoom asks for no redraw while this is set, so it must be cleared before returning.
    scrolling = true;
    auto scrollKeys = [&](int32 firstKey) {
        KeyZoneZoom zoom = getZoom();
        zoom.xPosition = firstKey / 128.0;
        requestZoom(zoom);
        lastKey = std::min(getKeyAt(width), 127);
        scrolled = true;
    };
    // The first velocity a record asks for; the record is handed over and read back.
    auto scrollVelocities = [&](int32 first) {
        KeyZoneZoom zoom = getZoom();
        zoom.yPosition = (127 - first) / 127.0 * 0.9 + 0.1;
        requestZoom(zoom);
        scrolled = true;
    };
    if (where.x <= edgeTrack.left && getFirstKey() > 0) {
        edgeTrack.left = where.x;
        // Grows with the distance: 200 pixels outside at scale 1 move 5 keys, and anything under
        // 80 moves 1.
        const int32 step = std::max(1, int32(-where.x * 0.025 * scale));
        scrollKeys(std::max(0, getFirstKey() - step));
    } else {
        edgeTrack.left = where.x >= 0 ? -1 : where.x;
    }
    if (where.x >= edgeTrack.right && getFirstKey() <= 126) {
        edgeTrack.right = where.x;
        const int32 step = std::max(1, int32((where.x - width) * 0.025 * scale));
        scrollKeys(std::min(127, getFirstKey() + step));
    } else {
        edgeTrack.right = std::max(where.x, width + 1);
    }
    if (where.y <= edgeTrack.top && firstVelocity <= 126) {
        edgeTrack.top = where.y;
        // setZoom may stop short of the target, since it keeps the view filled up to velocity 127.
        // The step grows until the target is reached or 128 steps have been tried, so a view that
        // cannot scroll further does not hang.
        for (double s = std::max(1.0, -where.y * p / 500); s <= 128; s += 1) {
            const int32 target = std::min(127, firstVelocity + int32(s));
            scrollVelocities(target);
            if (firstVelocity >= target || firstVelocity > 126) break;
        }
    } else {
        edgeTrack.top = where.y >= 0 ? -1 : where.y;
    }
    // Bounded as the upward loop is: a record that never moves the first velocity ends here too.
    if (where.y >= edgeTrack.bottom && firstVelocity > 0) {
        edgeTrack.bottom = where.y;
        for (double s = std::max(1.0, (where.y - height) * p / 500); s <= 128; s += 1) {
            const int32 target = std::max(0, firstVelocity - int32(s));
            scrollVelocities(target);
            if (firstVelocity <= target || firstVelocity == 0) break;
        }
    } else {
        edgeTrack.bottom = std::max(where.y, height + 1);
    }
    scrolling = false;
    return scrolled;
}

// Returns 1 for a key it has used and -1 to let others have it. Codes 11 and 13 scroll, and 12 and
// 14 step to the previous or next zone.
int32 KeyZonesView::onKeyDown(VstKeyCode& key) {
    if (!getMouseEnabled()) return -1;
    const int32 width = getWidth(), height = getHeight();
    const bool command = (key.modifier & 8) != 0, shift = (key.modifier & 1) != 0;
    if (key.virt == 11 || key.virt == 13) {
        // One pixel inside the limits on the left and top, so neither direction scrolls; the lines
        // below replace just the coordinate that should.
        UPoint where(edgeTrack.left + 1, edgeTrack.top + 1);
        if (command)
            where = UPoint(edgeTrack.left + 1, key.virt == 11 ? height + 1 : -1);
        else
            where = UPoint(key.virt == 11 ? -1 : width + 1, edgeTrack.top + 1);
        autoScroll(where);
        setDirty(true);
        idleStep();
        return 1;
    }
    if ((key.virt == 12 || key.virt == 14) && (key.modifier & ~1) == 0) {
        VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
        if (!program) return 1;
        VstSample* current = sampler->getCurrentSample();
        // Stepping stays within the folder that holds the current zone, and falls back to the
        // program when there is none.
        VstSamplerPatch* folder = program;
        if (current && program->indexOfZone(current) < 0)
            if (VstSamplerPatch* own = folderOf(program, current)) folder = own;
        const int32 count = folder->getZoneCount();
        if (count == 0) return 1;
        const int32 index = current ? folder->indexOfZone(current) : -1;
        // Wraps at both ends: with 5 zones, going back from 0 gives 4 and going on from 4 gives 0.
        // Without a current zone the index is -1, which leads to the last or the first zone.
        const int32 next = key.virt == 12 ? (index <= 0 ? count - 1 : index - 1) : (index + 1) % count;
        VstSample* zone = folder->getZone(next);
        if (!zone) return 1;
        // With Shift the earlier selection stays, so repeated steps extend it.
        if (!shift) folder->deselectAllZones();
        sampler->setCurrentSample(zone);
        sampler->selectSample(zone, true, true);
        const Box box = boxOf(zone);
        // A zone that lies fully inside the visible keys is left where it is, so the view does not
        // jump with each step.
        if (box.lowKey <= getFirstKey() || box.highKey >= lastKey) centerZone(folder, zone);
        setDirty(true);
        return 1;
    }
    return -1;
}

// Scrolls one small step per event; only the sign of the distance counts. With the Command bit it
// scrolls the velocities, otherwise the keys.
bool KeyZonesView::onWheel(CDrawContext* context, UPoint& where, float distance) {
    if (!getMouseEnabled()) return false;
    const int32 buttons = context ? context->getMouseButtons() : 0;
    UPoint to(edgeTrack.left + 1, edgeTrack.top + 1);
    if (buttons & 16)
        to = UPoint(edgeTrack.left + 1, distance >= 0 ? -1 : getHeight() + 1);
    else
        to = UPoint(distance > 0 ? -1 : getWidth() + 1, edgeTrack.top + 1);
    autoScroll(to);
    setDirty(true);
    idleStep();
    return true;
}

namespace {
constexpr int32 kButtonLeft = 1, kButtonRight = 4, kButtonShift = 8, kButtonCommand = 16, kButtonOption = 32,
                kButtonControl = 64;
// Edges a resize drag moves.
constexpr int32 kLowKeyEdge = 1, kHighKeyEdge = 2, kLowVelocityEdge = 4, kHighVelocityEdge = 8;
} // namespace

// Drags run on the left or middle button. With neither held the loops end before their first pass,
// so a plain click moves nothing.
bool KeyZonesView::buttonHeld() {
    return (UController::getButtonState() & (UController::kLeftButton | UController::kMiddleButton)) != 0;
}

// A drag loop does not return to the caller until release, so idle work such as redrawing must be
// run from inside it, once per pass.
void KeyZonesView::trackStep() {
    if (UController* controller = UController::getController()) controller->idleWhileTracking();
    idleStep();
}

// Reads the live position, since the point given to mouse() stays that of the press.
UPoint KeyZonesView::pointerNow(CDrawContext* context) {
    UPoint at;
    context->getMouseLocation(at);
    return UPoint(at.x - getFrame().left, at.y - getFrame().top);
}

// Stores the state once per press, and must be called before the first change. Later calls do
// nothing, so undoing goes back to the start of the drag and not to its last step.
void KeyZonesView::takeUndo(VstSamplerPatch* folder) {
    if (undoTaken) return;
    if (sampler && sampler->getClipboard()) sampler->getClipboard()->storeUndo(folder);
    undoTaken = true;
}

// Entry point of a press; it returns only when the gesture is over. A zone under the pointer goes
// to pressZone. On empty ground a right press opens the program menu, while a left one clears the
// selection and then renames on a double click or draws a rubber band.
void KeyZonesView::mouse(CDrawContext* context, UPoint& where) {
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    if (!context || !getMouseEnabled() || !program) return;
    const UPoint local(where.x - getFrame().left, where.y - getFrame().top);
    const int32 buttons = context->getMouseButtons();
    const int32 key = keyAt(local.x);
    const int32 velocity = std::min(velocityAt(local.y), 127);
    const bool right = (buttons & (kButtonRight | kButtonControl)) != 0;
    IVsEditor* editor = sampler->getSamplerEditor();
    resetEdgeTrack();
    undoTaken = false;
    // The strip of the velocity labels is the program's.
    if (right && local.x > getWidth() - 13) {
        if (editorCommands) editorCommands->showProgramMenu(program);
    } else {
        // A copy, because findZone moves it to the folder it searched last; after a miss the code
        // goes on with program.
        VstSamplerPatch* folder = program;
        if (VstSample* zone = findZone(folder, key, velocity))
            pressZone(context, folder, zone, local, key, velocity);
        else if (right) {
            if (editorCommands) editorCommands->showProgramMenu(program);
        } else {
            bool cleared = false;
            {
                // The guard ends with the block, before idleStep, so that the idle work does not
                // run with the editor marked busy.
                VsEditorBusyGuard busy(editor);
                cleared = program->deselectAll();
                if (cleared && editor) editor->samplerChanged(IVsEditor::kCurrentZoneChanged);
            }
            if (cleared) {
                setDirty(true);
                idleStep();
            }
            if (context->waitDoubleClick()) {
                if (editorCommands) editorCommands->performProgramCommand(program, "Program", "Rename");
            } else {
                rubberBand(context, program, key, velocity, false, true);
            }
        }
    }
    if (auto* frame = dynamic_cast<CFrame*>(findParentOfClass(CFrame::kClassName))) frame->setCursor(0);
    // Catches drags that leave their state set, such as move and resize, and redraws once without
    // it.
    if (dragState != kDragNone) {
        dragState = kDragNone;
        setDirty(true);
    }
    undoTaken = false;
}

// Decides what a press on a zone does, in order: Command toggles, right opens the menu, then
// selection, double click, splits, and last the drag by position. folder must be the one that
// holds the zone. mouseMoved repeats the position tests for the cursor.
void KeyZonesView::pressZone(CDrawContext* context, VstSamplerPatch* folder, VstSample* zone, const UPoint& local,
                             int32 key, int32 velocity) {
    const int32 buttons = context->getMouseButtons();
    const bool right = (buttons & (kButtonRight | kButtonControl)) != 0;
    const bool splitAtKey = buttons == (kButtonLeft | kButtonCommand | kButtonOption);
    const bool splitAtVelocity = buttons == (kButtonLeft | kButtonShift | kButtonCommand | kButtonOption);
    // A press on a zone already selected keeps the group, so that the whole group can be dragged.
    if (!zone->isSelected() && !(buttons & kButtonCommand) && !right) sampler->deselectAllPrograms();
    if ((buttons & kButtonCommand) && (buttons & kButtonLeft) && !splitAtKey && !splitAtVelocity) {
        const bool selected = !zone->isSelected();
        sampler->selectSample(zone, selected, true);
        if (selected) sampler->setCurrentSample(zone);
        // The band carries on with the zone's new state: starting on an unselected zone adds what
        // it passes, starting on a selected one removes it.
        rubberBand(context, folder, key, velocity, true, selected);
        return;
    }
    if (right) {
        if (editorCommands) editorCommands->showZoneMenu(zone);
        return;
    }
    {
        IVsEditor* editor = sampler->getSamplerEditor();
        VsEditorBusyGuard busy(editor);
        sampler->setCurrentSample(zone);
        if (sampler->selectSample(zone, true, true)) setDirty(true);
        if (editor) editor->samplerChanged(IVsEditor::kCurrentZoneChanged);
    }
    idleStep();
    if (context->waitDoubleClick()) {
        if (editorCommands) editorCommands->performCommand("Sample", "Rename");
        return;
    }
    // Comes after the selection, so a locked view still lets zones be chosen and renamed but not
    // split or dragged.
    if (locked) return;
    // The splits take no drag.
    if (splitAtKey || splitAtVelocity) {
        if (editorCommands) editorCommands->splitZones(key, velocity, splitAtKey ? 0 : 2);
        return;
    }
    CRect r;
    getZoneRect(r, zone);
    const int32 h = handleWidth();
    const bool all = (buttons & kButtonShift) != 0;
    // Without the left button the press is a move wherever it lands, so the edges do not get in
    // the way.
    if (!(buttons & kButtonLeft))
        moveDrag(context, folder, zone, local);
    else if (local.x >= r.right - 8 && local.y >= r.bottom - 8)
        resizeDrag(context, folder, zone, kHighKeyEdge | kLowVelocityEdge, all);
    else if (local.x <= r.left + 8 && local.y <= r.top + 8)
        resizeDrag(context, folder, zone, kLowKeyEdge | kHighVelocityEdge, all);
    else if (local.x >= r.right - h || local.x <= r.left + h)
        resizeDrag(context, folder, zone, local.x < r.right - 8 ? kLowKeyEdge : kHighKeyEdge, all);
    else if (local.y >= r.bottom - h || local.y <= r.top + h)
        resizeDrag(context, folder, zone, local.y < r.bottom - 8 ? kHighVelocityEdge : kLowVelocityEdge, all);
    else
        moveDrag(context, folder, zone, local);
}

// Moves the selected zones of the whole program with the pointer. Each pass works out where the
// pressed zone should be from the press position, then takes the step from where it is now, so
// rounding and limits do not add up over the drag.
void KeyZonesView::moveDrag(CDrawContext* context, VstSamplerPatch* folder, VstSample* zone, const UPoint& press) {
    const int32 startButtons = context->getMouseButtons();
    // With the option a move needs Shift held at the press, and there is no fine mode then.
    const bool shiftOnly = sampler && sampler->moveOnlyWithShift;
    if (shiftOnly && !(startButtons & kButtonShift)) return;
    CRect r;
    getZoneRect(r, zone);
    const Box start = boxOf(zone);
    VstSamplerPatch* target = folder->getProgram() ? folder->getProgram() : folder;
    dragInfo = CRect(start.lowKey, start.lowVelocity, 0, 0);
    bool fine = false, lockChosen = false, lockKeys = false;
    int32 fineX = 0, fineY = 0;
    while (buttonHeld()) {
        UPoint at = pointerNow(context);
        autoScroll(at);
        const int32 buttons = context->getMouseButtons();
        // The wanted left edge, one pixel further in so that it falls inside the key and not on
        // its border.
        int32 xl = r.left + (at.x - press.x) + 1;
        int32 yt = r.top + (at.y - press.y) + 1;
        // Holding Shift switches to fine movement from the present point, without a jump. It then
        // lasts until release: with fineX 100, a wanted 140 becomes 110.
        if (!fine && !shiftOnly && (buttons & kButtonShift)) {
            fine = true;
            fineX = xl;
            fineY = yt;
        }
        if (fine) {
            xl = fineX + (xl - fineX) / 4;
            yt = fineY + (yt - fineY) / 6;
        }
        xl = std::min(xl, getWidth());
        int32 newLow = keyAt(xl);
        // Keeps the zone's width at the top end: a zone of 60-71 can start at 116 at most.
        newLow = std::min(newLow, 127 - (start.highKey - start.lowKey));
        const Box now = boxOf(zone);
        int32 keyDelta = newLow - now.lowKey;
        const int32 u = std::min(velocityAt(yt), 127);
        // The high velocity may not fall below the zone's height, so the low one stays at 0 or
        // above: a zone of 20-60 stops at 0-40. Below the view the first visible velocity is used.
        const int32 newHigh = u < firstVelocity ? firstVelocity : std::max(u, start.highVelocity - start.lowVelocity);
        int32 velocityDelta = std::min(newHigh, 127) - now.highVelocity;
        if (buttons & kButtonCommand) {
            // Command holds the move to one axis, chosen by the larger first step, with keys
            // winning a tie. Letting go of Command frees it, and pressing it again chooses anew.
            if (!lockChosen && (keyDelta || velocityDelta)) {
                lockChosen = true;
                lockKeys = std::abs(keyDelta) >= std::abs(velocityDelta);
            }
            if (lockChosen) (lockKeys ? velocityDelta : keyDelta) = 0;
        } else {
            lockChosen = false;
        }
        if (keyDelta || velocityDelta) {
            IVsEditor* editor = sampler->getSamplerEditor();
            // The earlier busy state is put back afterwards, since the editor may have been busy
            // before this step.
            const bool wasBusy = editor ? editor->isBusy() : false;
            if (editor) editor->setBusy(true);
            takeUndo(target);
            dragState = kDragMove;
            sampler->setCurrentSample(zone);
            // Holding Option leaves the root keys where they are.
            moveSelectedZones(target, keyDelta, velocityDelta, !(buttons & kButtonOption));
            sampler->patchChanged(folder, false);
            if (editor) editor->setBusy(wasBusy);
            dragInfo.right = zone->keyLow;
            dragInfo.bottom = zone->velocityLow;
        }
        trackStep();
    }
}

// Drags the given edges of a zone. With all set, the selected zones of the program change by the
// same steps; otherwise the folder's selection is reduced to this zone first. The box is read
// again in each pass, so the steps count from the present bounds.
void KeyZonesView::resizeDrag(CDrawContext* context, VstSamplerPatch* folder, VstSample* zone, int32 edges, bool all) {
    VstSamplerPatch* target = folder->getProgram() ? folder->getProgram() : folder;
    if (!all) {
        folder->deselectAllZones();
        zone->setSelected(true);
    }
    while (buttonHeld()) {
        UPoint at = pointerNow(context);
        autoScroll(at);
        const int32 key = at.x >= 0 ? keyAt(at.x) : 0;
        const int32 velocity = std::clamp(velocityAt(at.y), 0, 127);
        const Box box = boxOf(zone);
        Box want = box;
        // A dragged edge stops at the opposite one: with a zone of 40-50, pulling the low key to
        // 60 gives 50-50, not a swapped range.
        if (edges & kHighKeyEdge) want.highKey = std::max(key, box.lowKey);
        if (edges & kLowKeyEdge) want.lowKey = std::min(key, box.highKey);
        if (edges & kHighVelocityEdge) want.highVelocity = std::max(velocity, box.lowVelocity);
        if (edges & kLowVelocityEdge) want.lowVelocity = std::min(velocity, box.highVelocity);
        if (want.lowKey != box.lowKey || want.highKey != box.highKey || want.lowVelocity != box.lowVelocity ||
            want.highVelocity != box.highVelocity) {
            takeUndo(folder);
            if (all) {
                resizeSelectedZones(target, want.lowKey - box.lowKey, want.highKey - box.highKey,
                                    want.lowVelocity - box.lowVelocity, want.highVelocity - box.highVelocity);
            } else {
                zone->setParameter(kNoteLowParameter, want.lowKey / 127.f);
                zone->setParameter(kNoteHighParameter, want.highKey / 127.f);
                zone->setParameter(kVelocityLowParameter, want.lowVelocity / 127.f);
                zone->setParameter(kVelocityHighParameter, want.highVelocity / 127.f);
                zoneMoved(zone);
            }
            sampler->patchChanged(folder, false);
            dragState = kDragResize;
            setDirty(true);
        }
        trackStep();
    }
}

// Selects the zones between the press and the pointer. With add set, zones in the range take the
// given state and the rest keep theirs; otherwise the selection becomes the range alone. The start
// is held as key and velocity, so it stays on its spot when the view scrolls.
void KeyZonesView::rubberBand(CDrawContext* context, VstSamplerPatch* folder, int32 key, int32 velocity, bool add,
                              bool select) {
    dragState = kDragRubberBand;
    dragInfo = CRect(key, velocity, key, velocity);
    context->setFrameColor(CColor{255, 255, 255, 255});
    // No key or velocity is -1, so the first pass always selects, even if the pointer has not
    // moved.
    int32 lastKeySeen = -1, lastVelocitySeen = -1;
    URubberBand* band = nullptr;
    while (buttonHeld()) {
        UPoint at = pointerNow(context);
        const int32 firstBefore = getFirstKey();
        // autoScroll reports requests as well as real movement, so the first key is compared to
        // avoid needless redraws.
        const bool scrolled = autoScroll(at) && getFirstKey() != firstBefore;
        const int32 k = std::clamp(at.x >= 0 ? keyAt(at.x) : 0, 0, 127);
        const int32 v = std::clamp(velocityAt(at.y), 0, 127);
        if (scrolled || k != lastKeySeen || v != lastVelocitySeen) {
            lastKeySeen = k;
            lastVelocitySeen = v;
            const int32 lowKey = std::min(key, k), highKey = std::max(key, k);
            const int32 lowVelocity = std::min(velocity, v), highVelocity = std::max(velocity, v);
            // Keeps inclusive bounds for the tooltip, while the selection calls below are given
            // the upper bounds plus one.
            dragInfo = CRect(lowKey, lowVelocity, highKey, highVelocity);
            const bool changed =
                add ? folder->selectZonesInRange(lowKey, highKey + 1, lowVelocity, highVelocity + 1, select)
                    : folder->selectOnlyZonesInRange(lowKey, highKey + 1, lowVelocity, highVelocity + 1, true);
            if (changed || scrolled) setDirty(true);
            if (changed)
                if (IVsEditor* editor = sampler->getSamplerEditor())
                    editor->samplerChanged(IVsEditor::kCurrentZoneChanged);
            trackStep();
            // The toolkit's band shows the range over the view, in its parent's coordinates.
            CRect area;
            getRangeRect(area, VstZoneRanges{lowKey, highKey, lowVelocity, highVelocity});
            const int32 w = getWidth(), h = getHeight();
            // Scrolling can carry the start far outside the view, so the band is cut to the
            // visible part before it is shifted to the parent's coordinates.
            area = CRect(std::clamp(area.left, 0, w), std::clamp(area.top, 0, h), std::clamp(area.right, 0, w),
                         std::clamp(area.bottom, 0, h));
            area.offsetBy(getFrame().left, getFrame().top);
            const UPoint anchor(at.x + getFrame().left, at.y + getFrame().top);
            if (UView* parent = getParent()) {
                // Created on first use and kept for the rest of the drag; later passes just move
                // it. Without a parent there is no band, but the selection still works.
                if (!band) band = new URubberBand(parent, area, anchor, kRubberBandStyle);
                band->setRect(area, anchor, true);
            }
            continue;
        }
        trackStep();
    }
    if (band) band->release();
    setDirty(true);
    dragState = kDragNone;
}
