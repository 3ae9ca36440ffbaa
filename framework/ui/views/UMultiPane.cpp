/*
 * Keeps all panes in one list and attaches just the shown one as a child view. Tab clicks, the
 * stepping keys and changes of the bound value lead to setActivePane, which swaps the child and
 * writes the index back to the value. updateTabs works out tabWidth and tabStrip, which both
 * drawing and hit testing read, so it has to run again whenever panes come or go, on attaching and
 * on resizing. updateClientRect reserves the room beside the tabs from the same height metric.
 */
#include "framework/ui/views/UMultiPane.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/drawing/UTransform2D.h"
#include "framework/ui/drawing/UWrappedText.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatThemeTabs.h"

#include <algorithm>

namespace {

constexpr int32 kTabHeightMetric = 12, kTabOverlapMetric = 14, kTabFont = 10, kLabelColor = 20, kWindowBrush = 17;
// These are bits of state, not of style, and the values differ: kNoTabs is 0x4 in the style but
// kStateNoTabs is 0x2 here.
constexpr uint16 kStatePlainFitting = 0x1, kStateNoTabs = 0x2, kStateNoFrame = 0x4, kStateValueDriven = 0x8;
constexpr uint8 kTabKey = 2;

// From this system version on, the tabs sit centred across the pane's edge. updateClientRect and
// updateTabs must both follow this answer, or the tabs would cover the panes.
bool tabsStraddle() {
    return plat::systemVersion() >= 0x1040;
}

// The rect in device coordinates with the port's clip applied to the device; null without one.
plat::Context* themeContext(UDrawPort& port, const URect& rect, plat::GRect& out) {
    UPhysicalDrawDevice* device = port.getPhysicalDevice();
    if (!device) return nullptr;
    URect mapped(rect);
    port.getTransform().mapRect(mapped);
    // The theme calls draw straight into the context, so the port's clip has to be put on the
    // device first.
    if (!device->applyClip()) return nullptr;
    out = {double(mapped.left), double(mapped.top), double(mapped.getWidth()), double(mapped.getHeight())};
    return device->getContext();
}

} // namespace

UMultiPane::UMultiPane(const URect& frameRect, int32 styleBits) : UView(frameRect), style(styleBits) {
    if (style & kNoTabs) state |= kStateNoTabs;
    if (style & kNoPaneFrame) state |= kStateNoFrame;
    if (style & kPlainFitting) state |= kStatePlainFitting;
    if (style & kValueDriven) state |= kStateValueDriven;
    // The base constructor cannot reach this class's override, so the client area is computed
    // here, once the style is known.
    updateClientRect();
    setWantsFocus(true);
}

UMultiPane::~UMultiPane() {
    // The shown pane is both a child and in the list. It leaves the list here, so that the second
    // loop does not release it again.
    while (UView* child = getFirstChild()) {
        panes.remove(child);
        UView::removeView(child);
        child->release();
    }
    while (CmObject* pane = panes.at(0)) {
        panes.remove(pane);
        pane->release();
    }
    setValue(nullptr);
}

int32 UMultiPane::tabHeight() const {
    return schemeOrStandard(this)->getMetric(kTabHeightMetric);
}

int32 UMultiPane::tabOverlap() const {
    return schemeOrStandard(this)->getMetric(kTabOverlapMetric);
}

// Answers null for an index outside the list, including the -1 that activeIndex starts with;
// setActivePane relies on this to show nothing.
UView* UMultiPane::getPane(int32 index) const {
    return index >= 0 && index < panes.getCount() ? static_cast<UView*>(panes.at(index)) : nullptr;
}

const UBrush& UMultiPane::getBackground() const {
    return schemeOrStandard(this)->getBrush(kWindowBrush);
}

// For a frame of 200 by 100 and a tab height of 20, top tabs give (8, 24, 192, 92) and bottom tabs
// give (8, 4, 192, 72). Straddling tabs move the tab side in by 10 more, to a top of 34 or a
// bottom of 62.
void UMultiPane::updateClientRect() {
    const int32 w = frame.getWidth(), h = frame.getHeight(), th = tabHeight();
    clientRect = URect(8, 4, w - 8, h - 8);
    if (topTabs())
        clientRect.top = th + 4;
    else if (bottomTabs())
        clientRect.bottom = h - th - 8;
    // Tabs that straddle the pane area's edge take half their height more.
    if (tabsStraddle() && topTabs()) clientRect.top += th / 2;
    if (tabsStraddle() && bottomTabs()) clientRect.bottom -= th / 2;
}

void UMultiPane::updateTabs() {
    // Calls made before the view can receive attach events do nothing; attached() makes up for
    // them.
    if (!canReceiveAttachEvents() || (state & kStateNoTabs)) return;
    const int32 w = frame.getWidth(), th = tabHeight(), count = panes.getCount();
    if (fixedTabWidth > 0) {
        tabWidth = fixedTabWidth;
    } else {
        UFont font(schemeOrStandard(this)->getFont(kTabFont));
        // Style 1 is what drawTabs gives the active tab, so a name is measured as it looks when
        // its tab is in front.
        font.setStyle(1);
        int32 widest = 0;
        for (int32 i = 0; i < count; i++) {
            const FString& name = getPane(i)->getName();
            widest = std::max(widest, measureStringWidth(font, name.isEmpty() ? "" : name.str()));
        }
        if (widest != 0) widest += 18;
        // All tabs share one width, cut down when they would not fit together: four tabs of 118
        // need 472, so in a frame of 400 each gets 100. The product is taken in 64 bits so that it
        // cannot overflow.
        if (count > 0 && int64(widest) * count > w) widest = w / count;
        tabWidth = widest;
    }
    tabStrip = URect(8, 0, w - 16, frame.getHeight());
    if (topTabs())
        tabStrip.bottom = th;
    else
        tabStrip.top = frame.getHeight() - th;
    // Straddling tabs are centred: three of 80 in a width of 400 run from 80 to 320. The half
    // height moves the strip towards the pane, by the amount updateClientRect allows for.
    if (tabsStraddle()) {
        tabStrip.left = (w - tabWidth * count) / 2;
        tabStrip.right = tabStrip.left + tabWidth * count;
        if (topTabs()) tabStrip.offsetBy(0, th / 2);
        if (bottomTabs()) tabStrip.offsetBy(0, -(th / 2));
    }
}

// Tabs of 80 in a strip starting at 80 put index 2 at 240 to 320. The overlap that drawTabs adds
// is left out, so clicks on it do not count as tab clicks. The index is not checked.
void UMultiPane::getTabRect(int32 index, URect& out) const {
    out =
        URect(tabStrip.left + index * tabWidth, tabStrip.top, tabStrip.left + (index + 1) * tabWidth, tabStrip.bottom);
}

// With three tabs, index 0 is first, 1 is middle and 2 is last; a single tab has a position of its
// own.
int32 UMultiPane::getTabPosition(int32 index, int32 count) {
    if (count < 2) return plat::kTabOnly;
    if (index == 0) return plat::kTabFirst;
    return index < count - 1 ? plat::kTabMiddle : plat::kTabLast;
}

bool UMultiPane::drawBackground(const URect&) {
    UDrawPort port(this);
    port.useFrameCoordinates();
    const int32 w = frame.getWidth(), h = frame.getHeight(), th = tabHeight();
    URect area(8, 0, w - 8, h);
    if (topTabs()) {
        area.top = th;
        area.bottom = h - 8;
    } else if (bottomTabs()) {
        area.bottom = h - th;
        area.top = 8;
    }
    // The pane goes first, so that the tabs, which reach over its edge, are drawn on top. With
    // straddling top tabs of height 20, the pane starts at 20 and the strip runs from 10 to 30.
    if (!(state & kStateNoFrame)) drawTabPane(port, area, topTabs(), activeFlag);
    if (!(state & kStateNoTabs)) drawTabs(port);
    return true;
}

void UMultiPane::drawTabPane(UDrawPort& port, const URect& area, bool top, bool windowActive) {
    plat::GRect r;
    if (plat::Context* context = themeContext(port, area, r))
        plat::drawThemeTabPane(context, r, windowActive ? 1 : 0, top ? plat::kTabNorth : plat::kTabSouth);
}

void UMultiPane::drawTab(UDrawPort& port, const URect& tab, bool top, int32 index, int32 active, int32 count,
                         bool windowActive) {
    URect saved;
    port.getClipRect(saved);
    port.setClipRect(URect(tab.left - 1, tab.top, tab.right, tab.bottom));
    plat::ThemeTabInfo info;
    const bool front = index == active;
    info.style = windowActive ? (front ? plat::kTabFront : plat::kTabNonFront)
                              : (front ? plat::kTabFrontInactive : plat::kTabNonFrontInactive);
    info.direction = top ? plat::kTabNorth : plat::kTabSouth;
    // Neighbours must not both draw the line between them. With tab 1 active out of four, tab 1
    // draws both its separators, tab 2 draws none because its left one is already there, and tabs
    // 0 and 3 draw their leading one.
    info.adornment = front                 ? (plat::kTabLeadingSeparator | plat::kTabTrailingSeparator)
                     : index == active + 1 ? 0
                                           : plat::kTabLeadingSeparator;
    info.position = getTabPosition(index, count);
    plat::GRect r;
    if (plat::Context* context = themeContext(port, tab, r)) plat::drawThemeTab(context, r, info);
    port.setClipRect(saved);
}

void UMultiPane::drawTabs(UDrawPort& port) {
    URect r(tabStrip);
    // Each tab is lengthened towards the pane by the overlap; r then becomes the first tab and
    // moves on by one width per pass.
    if (topTabs())
        r.bottom += tabOverlap();
    else
        r.top -= tabOverlap();
    r.right = r.left + tabWidth;
    const UFontTable* table = UFontTable::getInstance();
    UFont font =
        table && table->getDefaultFont() ? UFont(*table->getDefaultFont()) : schemeOrStandard(this)->getFont(kTabFont);
    font.setSize(12);
    font.setColor(schemeOrStandard(this)->getColor(kLabelColor));
    port.setFont(font);
    URect saved;
    port.getClipRect(saved);
    const int32 count = panes.getCount();
    for (int32 i = 0; i < count; i++) {
        // drawTab sets its own clip and puts this one back, which keeps the label inside its tab.
        port.setClipRect(r);
        drawTab(port, r, topTabs(), i, activeIndex, count, activeFlag);
        URect text(r);
        text.bottom -= 2;
        font.setStyle(i == activeIndex ? 1 : 0);
        port.setFont(font);
        const FString& name = getPane(i)->getName();
        const char* label = name.isEmpty() ? "" : name.str();
        // A label wider than the whole tab is shortened to fit two pixels inside each edge.
        if (r.getWidth() < port.getStringWidth(label)) {
            text.left += 2;
            text.right -= 2;
            FString shortened(label);
            truncateStringToFit(port, shortened, text, 1);
            port.drawStringInRect(shortened.str(), text, 1, 0);
        } else {
            port.drawStringInRect(label, text, 0, 0);
        }
        r.offsetBy(tabWidth, 0);
    }
    port.setClipRect(saved);
}

// Suspends drawing so that taking out the old pane and putting in the new one show as one change.
// The qualified base calls matter: this class's own addView and removeView would edit the list as
// well.
void UMultiPane::setActivePane(int32 index) {
    UWindow* window = getWindow();
    if (window) window->setDrawingSuspended(true);
    while (UView* child = getFirstChild())
        UView::removeView(child);
    if (UView* pane = getPane(index)) {
        UView::addView(pane);
        FMessage message("SetActivePane");
        message.setObject("View", pane, 0);
        message.setInt("Index", index);
        pane->notify(&message);
    }
    // The index is stored before the value is told. The notification can come back through
    // update(), which then finds both equal and stops instead of switching again.
    activeIndex = index;
    if (value) value->setAndNotify(index);
    if (window && window->isDrawingSuspended()) {
        window->setDrawingSuspended(false);
        window->update(true);
    }
}

bool UMultiPane::addView(UView* pane) {
    if (!pane) return false;
    panes.add(pane);
    // The first pane is shown at once, except when the value drives the choice; attached() then
    // shows the one it names.
    if (countChildren() == 0 && !(state & kStateValueDriven)) setActivePane(0);
    updateTabs();
    // The maximum is only ever raised: with a third pane, 1 becomes 2, while a larger one stays.
    if (value && value->getMax() < panes.getCount() - 1) value->setMax(panes.getCount() - 1);
    return true;
}

bool UMultiPane::removeView(UView* pane) {
    const int32 index = panes.indexOf(pane);
    if (index < 0) return false;
    if (index == activeIndex) {
        // The pane must be off the list before setActivePane(0), so that index 0 means the first
        // of the remaining panes.
        panes.remove(pane);
        UView::removeView(pane);
        setActivePane(0);
    } else {
        panes.remove(pane);
        // The shown pane keeps its index in the list, and the bound value follows it.
        if (index < activeIndex) {
            // With C shown from A, B, C, removing A moves it from 2 to 1. Counting down before
            // notifying keeps update() from switching panes.
            activeIndex--;
            if (value) value->setAndNotify(activeIndex);
        }
    }
    updateTabs();
    return false;
}

void UMultiPane::setValue(UValue* newValue) {
    if (value) {
        value->removeDependent(this);
        value->release();
    }
    value = newValue;
    if (!value) return;
    // The range is widened and the index written before this view becomes a dependent, so it does
    // not hear its own changes. An index of -1 is not written.
    if (value->getMax() < panes.getCount() - 1) value->setMax(panes.getCount() - 1);
    if (activeIndex >= 0) value->setValue(activeIndex);
    value->incRef();
    value->addDependent(this);
}

void UMultiPane::update(CmObject* sender, int32) {
    if (!value || sender != value) return;
    const int32 v = value->getValue();
    if (v == activeIndex) return;
    setActivePane(v);
    invalidateFrame();
}

bool UMultiPane::setActive(bool active) {
    if (active != activeFlag) {
        activeFlag = active;
        invalidateFrame();
    }
    return UView::setActive(active);
}

bool UMultiPane::attached(UView* to) {
    if ((state & kStateValueDriven) && value) setActivePane(value->getValue());
    updateTabs();
    activeFlag = true;
    // The pane is told again with "onAttach" set, which lets it tell an attach from a switch. A
    // value-driven pane has just had the plain message too.
    if (UView* first = getFirstChild()) {
        FMessage message("SetActivePane");
        message.setInt("Index", activeIndex);
        message.setInt("onAttach", 1);
        first->notify(&message);
    }
    return UView::attached(to);
}

bool UMultiPane::sizeChanged(const URect& oldClientRect) {
    updateTabs();
    updateClientRect();
    // Every pane, shown or not, follows its attachment.
    CmLinkedList* shown = children;
    // The swap lasts for the base call alone; left in place, hidden panes would count as children.
    children = &panes;
    UView::sizeChanged(oldClientRect);
    children = shown;
    return true;
}

void UMultiPane::sizeToFit(int32 marginX, int32 marginY) {
    if (state & kStatePlainFitting) {
        UView::sizeToFit(marginX, marginY);
        return;
    }
    // Top and bottom start inverted so that the first pane replaces them, while left and right
    // start with the total tab width, so the result is never narrower than the tabs.
    URect u(0, 30000, tabWidth * panes.getCount(), -30000);
    for (int32 i = 0; i < panes.getCount(); i++) {
        const URect& f = getPane(i)->getFrame();
        u.left = std::min(u.left, f.left);
        u.top = std::min(u.top, f.top);
        u.right = std::max(u.right, f.right);
        u.bottom = std::max(u.bottom, f.bottom);
    }
    URect r(frame);
    // A negative margin keeps that edge, without the 8 pixels.
    if (marginY >= 0) r.bottom = frame.top + u.bottom + marginY + (frame.getHeight() - getHeight()) + 8;
    // With panes reaching to 300, a margin of 10 and a frame 16 wider than getWidth(), the new
    // width is 300 + 10 + 16 + 8 = 334.
    if (marginX >= 0) r.right = frame.left + u.right + marginX + (frame.getWidth() - getWidth()) + 8;
    if (r == frame) return;
    if (parent)
        parent->setChildFrame(this, r, isVisible());
    else
        setFrame(r, false);
}

bool UMultiPane::mouseDownOutsideClient(const UPoint& where) {
    // A disabled value locks the tabs: the click counts as handled, but nothing switches.
    if (value && !value->isEnabled()) return true;
    const int32 count = panes.getCount();
    if (count == 0) return false;
    for (int32 i = 0; i < count; i++) {
        URect tab;
        getTabRect(i, tab);
        if (!tab.pointInside(where)) continue;
        setActivePane(i);
        invalidateFrame();
        if (UWindow* window = getWindow()) window->update(true);
        return true;
    }
    return false;
}

bool UMultiPane::keyDown(const UKeyCode& key) {
    if (key.virtualKey == kTabKey && (key.modifiers & UKeyCode::kCommand)) {
        const int32 count = panes.getCount();
        // Without panes there is nothing to step to.
        if (count == 0) return true;
        // Stepping back adds count - 1 rather than subtracting, which keeps the remainder from
        // going negative: from pane 0 of three, (0 + 2) % 3 gives 2.
        const int32 step = (key.modifiers & UKeyCode::kShift) ? count - 1 : 1;
        setActivePane(activeIndex < 0 ? 0 : (activeIndex + step) % count);
        invalidateFrame();
        return true;
    }
    return UView::keyDown(key);
}
