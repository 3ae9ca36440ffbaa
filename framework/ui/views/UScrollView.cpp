/*
 * Scrolling here is driven by two UScrollValue objects, one per axis. Wheel, panning, paging and
 * drag scrolling change a value; its notification reaches UScrollView::update, which turns it into
 * pixels, shifts the content's frame inside the clip view and then copies or repaints. Sizes flow
 * the other way: a new content, clip or step size passes through updateScrollBars, which may add
 * or remove bars, and updateScrollRanges, which writes limits and steps back into the values.
 * Layout reads the style bits, not the bar pointers, so the bits must be changed before any
 * rectangle is computed.
 */
#include "framework/ui/views/UScrollView.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32 kScrollBarMetric = 6, kHeaderMetric = 15, kClipBrush = 22, kScrollBarKind = 4;
// Tested against the window's style in computeCornerReserve, not against the scroll view's own
// style bits.
constexpr int32 kSizeBoxStyle = 0x800;
constexpr int32 kPanCursor = 5;

int32 ceilDiv(int32 a, int32 b) {
    // Toward plus infinity for either sign of a; b > 0.
    const int64 q = int64(a) / b, r = int64(a) % b;
    // Division truncates toward zero, so only a positive remainder needs the extra one: 7 / 3
    // gives 2 rest 1, hence 3, while -7 / 3 gives -2 rest -1 and stays -2.
    return int32(r > 0 ? q + 1 : q);
}

// Saturates instead of wrapping, so a sum or product formed in 64 bits ends at the nearest int32
// limit.
int32 clampToInt32(int64 v) {
    return int32(std::clamp<int64>(v, INT32_MIN, INT32_MAX));
}

// A tracking loop's step also takes the mouse events, or the release that ends it is never seen.
bool defaultTrackingStep() {
    if (UController* controller = UController::getController()) controller->idleWhileTracking();
    return true;
}

// Shared by all scroll views and by runTrackingStep. It is never null, because setTrackingStep
// replaces null with the default, so callers invoke it unchecked.
UScrollView::TrackingStep trackingStep = defaultTrackingStep;

bool pageScrollView(UView* view, int32 amount) {
    // The kind test has to come before the cast, since the hook receives a plain UView. False
    // tells the caller that nothing was paged.
    return view && view->isKindOf("UScrollView") && static_cast<UScrollView*>(view)->scrollByPage(amount);
}

// The base keyDown pages the nearest scroll view through this hook.
[[maybe_unused]] const bool pageScrollerInstalled = (UView::setPageScroller(pageScrollView), true);

} // namespace

// --- the clip view ---

UScrollView* UScrollClient::scrollView() const {
    // Null when the clip view is detached or sits in another kind of parent; the callers below
    // test for that.
    return parent && parent->isKindOf("UScrollView") ? static_cast<UScrollView*>(parent) : nullptr;
}

int32 UScrollClient::notify(FMessage* message) {
    // Only a message whose BaseView is this clip view is passed down. One based on another view
    // gets 0, as does one that arrives while there is no content.
    if (message && message->hasName("ContextMenu") && message->getObject("BaseView") == this)
        if (UView* first = getFirstChild()) return first->notify(message);
    return 0;
}

// Paints the background first and the children after it through UView::draw. The inner scope ends
// the port before the children are drawn.
bool UScrollClient::draw(const URect& updateRect) {
    UScrollView* owner = scrollView();
    const uint32 style = owner ? owner->getStyle() : 0;
    {
        UDrawPort port(this);
        if (style & UScrollView::kStripsOnly) {
            port.setBrush(background);
            // With no child the content rectangle equals the whole area, so all four strips have
            // no width or height and nothing is filled.
            const URect f(0, 0, frame.getWidth(), frame.getHeight());
            UView* c = getFirstChild();
            const URect cr = c ? c->getFrame() : f;
            // The strips surround the content and may overlap in the corners. In a 100 x 80 clip
            // with content (10, 5, 90, 60) they are x 0 to 10, y 0 to 5, x 90 to 100 and y 60 to
            // 80; the content's own area is never filled, which avoids painting it twice.
            const URect strips[] = {URect(f.left, f.top, cr.left, f.bottom), URect(f.left, f.top, f.right, cr.top),
                                    URect(cr.right, f.top, f.right, f.bottom),
                                    URect(f.left, cr.bottom, f.right, f.bottom)};
            for (const URect& s : strips)
                if (!s.isEmpty()) port.fillRect(s);
        } else if (!(style & UScrollView::kTransparent)) {
            port.setBrush(background);
            port.fillRect(updateRect);
        }
    }
    return UView::draw(updateRect);
}

bool UScrollClient::redraw(const URect& rect) {
    if (!isVisible()) return true;
    // While drawing is suspended the rectangle is only recorded as invalid, and true still reports
    // the request as handled.
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    UScrollView* owner = scrollView();
    if (!owner) return true;
    if (owner->getStyle() & UScrollView::kTransparent) {
        // What the content does not cover is erased with the window's background.
        URect rest(rect);
        if (UView* c = getFirstChild()) {
            const URect& cf = c->getFrame();
            if (cf.contains(rest)) rest = URect();
            // The remainder can shrink along an axis only if the content spans it fully on the
            // other one; otherwise what is left would not be a rectangle. For rect (0, 0, 100, 50)
            // and content (-20, 0, 60, 50), rest.left becomes 60 and just x 60 to 100 is erased.
            // Content that covers merely a corner leaves the rectangle whole.
            if (cf.top <= rest.top && cf.bottom >= rest.bottom) {
                if (cf.left <= rest.left && cf.right > rest.left) rest.left = cf.right;
                if (cf.right >= rest.right && cf.left < rest.right) rest.right = cf.left;
            }
            if (cf.left <= rest.left && cf.right >= rest.right) {
                if (cf.top <= rest.top && cf.bottom > rest.top) rest.top = cf.bottom;
                if (cf.bottom >= rest.bottom && cf.top < rest.bottom) rest.bottom = cf.top;
            }
        }
        if (!rest.isEmpty()) {
            UDrawPort port(this);
            port.eraseRect(rest);
        }
    }
    draw(rect);
    return true;
}

bool UScrollClient::sizeChanged(const URect& oldClientRect) {
    if (UView* first = getFirstChild()) {
        FMessage message("UpdateSize");
        first->notify(&message);
    }
    return UView::sizeChanged(oldClientRect);
}

// Setting a content frame through this method also re-evaluates bars and ranges. Scrolling calls
// setFrame on the content itself, so a mere move does not go through here.
bool UScrollClient::setChildFrame(UView* child, const URect& rect, bool invalidate) {
    if (child) child->setFrame(rect, invalidate);
    if (UScrollView* owner = scrollView()) owner->updateScrollBars();
    return true;
}

// --- construction ---

UScrollView::UScrollView(const URect& frameRect, int32 styleBits, UView* contentView, int32 header)
    : UView(frameRect), style(uint32(styleBits)) {
    headerHeight = header == -1 ? schemeOrStandard(nullptr)->getMetric(kHeaderMetric) : header;
    // A virtual call inside a constructor runs this class's version, not a subclass's override.
    updateClientRect();
    URect area;
    // The area depends on the style bits and headerHeight, so both are set before the clip view is
    // made.
    clip = new UScrollClient(getClientArea(area));
    clip->background = schemeOrStandard(clip)->getBrush(kClipBrush);
    clip->setAttachment(int16(kAttachMask));
    if (contentView) {
        clip->addView(contentView);
        content = contentView;
    }
    addView(clip);
    // The values must exist before the bars, because createBar hands them to the new controls.
    // Registering as a dependent is what brings later changes to update. The reference from new
    // belongs to this view until replaceValue or the destructor releases it.
    horizontalValue = new UScrollValue;
    horizontalValue->addDependent(this);
    verticalValue = new UScrollValue;
    verticalValue->addDependent(this);
    if (style & kHorizontalBar) createBar(false);
    if (style & kVerticalBar) createBar(true);
    updateScrollBars();
}

UScrollView::~UScrollView() {
    for (UScrollValue* value : {horizontalValue, verticalValue}) {
        if (!value) continue;
        // Others may hold references to a value and keep it alive, so the dependency is removed
        // before the release; otherwise a later change would notify a destroyed view.
        value->removeDependent(this);
        value->release();
    }
    // Changes already queued for this view are dropped as well, since removing the dependencies
    // does not cover a delivery that is still waiting.
    if (FDependencies* dependencies = FDependencies::instance) dependencies->removeDeferredChanges(this);
}

void UScrollView::installPageScroller() {
    UView::setPageScroller(pageScrollView);
}

bool UScrollView::runTrackingStep() {
    return trackingStep();
}

void UScrollView::setTrackingStep(TrackingStep step) {
    trackingStep = step ? step : defaultTrackingStep;
}

// --- content, header and values ---

bool UScrollView::setContentView(UView* view) {
    if (!clip) return false;
    if (content) clip->removeView(content);
    content = nullptr;
    // A null view, or one the clip view refuses, leaves content null; the result is true in both
    // cases because the old content has been taken out.
    if (view && clip->addView(view)) content = view;
    updateScrollBars();
    return true;
}

bool UScrollView::setHeaderView(UView* view) {
    // Without the header style the call is refused and the present header stays untouched.
    if (!(style & kHeader)) return false;
    if (header) {
        removeView(header);
        header->release();
    }
    header = nullptr;
    if (view && addView(view)) header = view;
    return true;
}

void UScrollView::setHeaderHeight(int32 pixels) {
    headerHeight = pixels;
    URect r;
    // The clip view is resized first because the ranges are computed from its height. The vertical
    // bar follows, since its top edge starts below the header.
    if (clip) clip->setFrame(getClientArea(r), true);
    updateScrollBars();
    if (verticalBar) verticalBar->setFrame(getVerticalBarRect(r), true);
}

void UScrollView::replaceValue(UScrollValue*& slot, UScrollValue* value, UControl* bar) {
    // Setting the same value again must stop here: the release below could drop its last reference
    // before addRef is reached.
    if (value == slot) return;
    if (slot) {
        slot->removeDependent(this);
        slot->release();
    }
    slot = value;
    if (value) {
        // The view takes a reference of its own, so the caller keeps the one it had.
        value->addRef();
        value->addDependent(this);
        if (bar) bar->setValue(value);
    }
    updateScrollBars();
}

void UScrollView::setHorizontalValue(UScrollValue* value) {
    replaceValue(horizontalValue, value, horizontalBar);
}

void UScrollView::setVerticalValue(UScrollValue* value) {
    replaceValue(verticalValue, value, verticalBar);
}

void UScrollView::setHorizontalPosition(int32 value) {
    // Counted in the value's own units, which are scroll steps when a step above 0 is set and
    // pixels otherwise. The content moves once the value's notification reaches update.
    if (horizontalValue) horizontalValue->setValue(value);
}

void UScrollView::setVerticalPosition(int32 value) {
    if (verticalValue) verticalValue->setValue(value);
}

int32 UScrollView::getHorizontalPosition() const {
    return horizontalValue ? horizontalValue->getValue() : 0;
}

int32 UScrollView::getVerticalPosition() const {
    return verticalValue ? verticalValue->getValue() : 0;
}

bool UScrollView::setScrollStep(int32 x, int32 y) {
    stepX = x;
    stepY = y;
    updateScrollBars();
    return true;
}

void UScrollView::setWheelStep(int32 x, int32 y) {
    wheelStepX = x;
    wheelStepY = y;
}

int32 UScrollView::getVisibleWidth() const {
    return clip ? clip->getFrame().getWidth() : 0;
}

int32 UScrollView::getVisibleHeight() const {
    return clip ? clip->getFrame().getHeight() : 0;
}

void UScrollView::setBackground(const UBrush& brush) {
    // Just stores the brush; nothing is invalidated, so the new background shows when the clip
    // view is next painted.
    if (clip) clip->background = brush;
}

const UBrush& UScrollView::getClientBackground() const {
    return clip ? clip->background : getBackground();
}

// --- layout ---

void UScrollView::updateClientRect() {
    // The border wins when both frame styles are set, giving an inset of 2 rather than 1.
    const int32 inset = (style & kBorder) ? 2 : (style & kThinFrame) ? 1 : 0;
    clientRect = URect(inset, inset, frame.getWidth() - inset, frame.getHeight() - inset);
}

int32 UScrollView::barWidth() const {
    return schemeOrStandard(this)->getMetric(kScrollBarMetric);
}

// What remains for the clip view after the header and the bars. A 200 x 100 view with a header of
// 15, both bar bits and a bar width of 16 gives (0, 15, 184, 84). The bits count even before the
// bar controls exist.
URect& UScrollView::getClientArea(URect& out) const {
    const int32 b = barWidth();
    out = URect(0, (style & kHeader) ? headerHeight : 0, getWidth(), getHeight());
    if (style & kHorizontalBar) out.bottom -= b;
    if (style & kVerticalBar) out.right -= b;
    return out;
}

void UScrollView::computeCornerReserve() {
    cornerReserve = false;
    UWindow* window = getWindow();
    // No corner is kept free outside a window, when this view is itself the window, or when the
    // window lacks the size box style.
    if (!window || static_cast<UView*>(window) == this || !(window->getStyle() & kSizeBoxStyle)) return;
    const int32 b = barWidth();
    UPoint corner(getWidth(), getHeight());
    localToWindow(corner);
    const URect& wc = window->getClientRect();
    // True when the view's lower right corner falls inside the window's last b pixels on both
    // axes. With a client area of 300 x 200 and b = 16, a corner at (290, 195) reserves the space,
    // while one at (284, 195) does not because the comparison is strict.
    cornerReserve = corner.x > wc.right - b && corner.y > wc.bottom - b;
}

// Also refreshes cornerReserve, which drawBackground reads later. Without the bar's style bit the
// result has no height. For a 200 x 100 view with both bars, b = 16 and a left margin of 30 it is
// (30, 84, 184, 100). The default margin of -1 changes nothing.
URect& UScrollView::getHorizontalBarRect(URect& out) {
    computeCornerReserve();
    const int32 w = getWidth(), h = getHeight(), b = barWidth();
    out = URect(0, h, w, h);
    if (style & kHorizontalBar) out.top = h - b;
    if ((style & kVerticalBar) || cornerReserve) out.right -= b;
    if (barMargins.right > 0) out.right -= barMargins.right;
    if (barMargins.left > 0) out.left += barMargins.left;
    return out;
}

// Mirrors the horizontal version, with the header height as the upper end. The lower end gives way
// to the horizontal bar or the reserved corner, which are subtracted once even when both apply.
URect& UScrollView::getVerticalBarRect(URect& out) {
    computeCornerReserve();
    const int32 w = getWidth(), h = getHeight(), b = barWidth();
    out = URect(w, (style & kHeader) ? headerHeight : 0, w, h);
    if ((style & kHorizontalBar) || cornerReserve) out.bottom = h - b;
    if (style & kVerticalBar) out.left = w - b;
    if (barMargins.bottom > 0) out.bottom -= barMargins.bottom;
    if (barMargins.top > 0) out.top += barMargins.top;
    return out;
}

void UScrollView::setHorizontalBarMargins(int32 left, int32 right) {
    if (left >= -1) barMargins.left = left;
    if (right >= -1) barMargins.right = right;
    URect r;
    // The bar is placed before updateScrollBars runs, so the frame already reflects the new
    // margins.
    if (horizontalBar) horizontalBar->setFrame(getHorizontalBarRect(r), true);
    updateScrollBars();
}

void UScrollView::setVerticalBarMargins(int32 top, int32 bottom) {
    if (top >= -1) barMargins.top = top;
    if (bottom >= -1) barMargins.bottom = bottom;
    URect r;
    if (verticalBar) verticalBar->setFrame(getVerticalBarRect(r), true);
    updateScrollBars();
}

void UScrollView::createBar(bool vertical) {
    UScrollValue* value = vertical ? verticalValue : horizontalValue;
    // A provisional limit; updateScrollRanges overwrites it with one derived from the content when
    // it next runs.
    if (value) value->setMax(10);
    URect r;
    UView* made = schemeOrStandard(this)->createControl(
        kScrollBarKind, vertical ? getVerticalBarRect(r) : getHorizontalBarRect(r), vertical ? 1 : 0, value, nullptr);
    if (!made) return;
    // The scheme returns a plain view, so its kind is checked before the cast. A view of another
    // kind is released, and the bar pointer stays null.
    if (!made->isKindOf("UControl")) {
        made->release();
        return;
    }
    auto* bar = static_cast<UControl*>(made);
    const int32 origin = clip ? -(vertical ? clip->getFrame().top : clip->getFrame().left) : 0;
    const int32 step = vertical ? stepY : stepX;
    bar->setIntValue(step > 0 ? ceilDiv(origin, step) : origin);
    bar->setAttachment(int16(vertical ? 0xE00 : 0xD00));
    addView(bar);
    (vertical ? verticalBar : horizontalBar) = bar;
}

URect UScrollView::fitBarToNeighbours(const URect& rect, bool vertical) {
    URect r(rect);
    // The vertical bar is fitted only once it exists; the horizontal case has no such condition.
    if (vertical && (!countChildren() || !verticalBar)) return r;
    const int32 nearMargin = vertical ? barMargins.top : barMargins.left;
    const int32 farMargin = vertical ? barMargins.bottom : barMargins.right;
    auto length = [&]() { return vertical ? r.getHeight() : r.getWidth(); };
    auto showOrHide = [&](int32 from, int32 to, bool wide) {
        for (int32 i = 0; i < countChildren(); i++) {
            UView* child = getChild(i);
            // The clip view and the bars are skipped, as hiding them would take away the scroll
            // view's own parts.
            if (child == clip || child == horizontalBar || child == verticalBar) continue;
            const int32 edge = vertical ? child->getFrame().top : child->getFrame().left;
            if (edge < from || edge >= to) continue;
            if (child->isVisible() != wide) wide ? child->show() : child->hide();
        }
    };
    // Each margin is judged by the length at that moment, so the near end can decide the far one.
    // A bar from 30 to 85 with margins 30 and 20 is 55 long: the near views are hidden and the bar
    // starts at 0. Now 85 long, it passes the far test, so the far views are shown and the right
    // end stays at 85.
    if (nearMargin > 0) {
        const bool wide = length() > 59;
        showOrHide(0, nearMargin, wide);
        if (!wide) (vertical ? r.top : r.left) = 0;
    }
    if (farMargin > 0) {
        const bool wide = length() > 59;
        const int32 farEdge = vertical ? r.bottom : r.right;
        showOrHide(farEdge, farEdge + farMargin, wide);
        if (!wide) (vertical ? r.bottom : r.right) += farMargin;
    }
    return r;
}

bool UScrollView::addScrollBars(int32 bits) {
    // Set before anything is measured, because getClientArea and the bar rectangles look at these
    // bits.
    style |= uint32(bits);
    bool added = false;
    URect r;
    if ((bits & kHorizontalBar) && !horizontalBar) {
        createBar(false);
        // The bar that was already there is placed again, since it must now leave room for the new
        // one.
        if (verticalBar) verticalBar->setFrame(getVerticalBarRect(r), true);
        added = true;
    }
    if ((bits & kVerticalBar) && !verticalBar) {
        createBar(true);
        if (horizontalBar) horizontalBar->setFrame(getHorizontalBarRect(r), true);
        added = true;
    }
    if (added) {
        if (clip) clip->setFrame(getClientArea(r), true);
        // Calling updateScrollBars here would judge the automatic bars again in the middle of a
        // change; refreshing the ranges is enough.
        updateScrollRanges();
    }
    // An exact comparison: the refit runs for kFitBars alone, not for a combination with bar bits.
    if (bits == int32(kFitBars)) {
        if (horizontalBar) horizontalBar->setFrame(fitBarToNeighbours(getHorizontalBarRect(r), false), true);
        if (verticalBar) verticalBar->setFrame(fitBarToNeighbours(getVerticalBarRect(r), true), true);
    }
    return added;
}

bool UScrollView::removeScrollBars(int32 bits) {
    style &= ~uint32(bits);
    // Copied before the values go to 0, because that change can move the content through update.
    // The copy is brought to the origin on each removed axis and applied at the end.
    URect contentFrame = content ? content->getFrame() : URect();
    bool removed = false;
    URect r;
    if ((bits & kHorizontalBar) && horizontalBar) {
        if (horizontalValue) horizontalValue->setValue(0);
        contentFrame.offsetBy(-contentFrame.left, 0);
        UControl* bar = horizontalBar;
        // The pointer is cleared before the view is removed, so code reached from removeView no
        // longer finds the departing bar.
        horizontalBar = nullptr;
        removeView(bar);
        bar->release();
        if (verticalBar) verticalBar->setFrame(getVerticalBarRect(r), true);
        removed = true;
    }
    if ((bits & kVerticalBar) && verticalBar) {
        if (verticalValue) verticalValue->setValue(0);
        contentFrame.offsetBy(0, -contentFrame.top);
        UControl* bar = verticalBar;
        verticalBar = nullptr;
        removeView(bar);
        bar->release();
        if (horizontalBar) horizontalBar->setFrame(getHorizontalBarRect(r), true);
        removed = true;
    }
    if (!removed) return false;
    URect area;
    getClientArea(area);
    if (clip) clip->setFrame(area, true);
    if (content) {
        // Content smaller than the enlarged area is stretched to fill it: 150 wide in an area of
        // 200 becomes 200. Larger content keeps its size.
        if (contentFrame.getWidth() < area.getWidth()) contentFrame.right = contentFrame.left + area.getWidth();
        if (contentFrame.getHeight() < area.getHeight()) contentFrame.bottom = contentFrame.top + area.getHeight();
        content->setFrame(contentFrame, true);
    }
    updateScrollRanges();
    return true;
}

void UScrollView::updateScrollBars() {
    if (!content || !clip || (style & kNoAutoBars)) return;
    int32 add = 0, remove = 0;
    const int32 clipW = clip->getWidth(), clipH = clip->getHeight();
    const int32 contentW = content->getFrame().getWidth(), contentH = content->getFrame().getHeight();
    // The gap of 16 keeps a bar from flickering on and off. With a clip width of 100, content of
    // 100 or less removes the bar, 101 to 116 leaves things as they are, and 117 or more adds one.
    if (style & kAutoHorizontalBar) {
        if (clipW >= contentW && horizontalBar) remove |= kHorizontalBar;
        if (clipW < contentW - 16 && !horizontalBar) add |= kHorizontalBar;
    }
    if (style & kAutoVerticalBar) {
        if (clipH >= contentH && verticalBar) remove |= kVerticalBar;
        if (clipH < contentH - 16 && !verticalBar) add |= kVerticalBar;
    }
    // Both helpers refresh the ranges themselves, hence the early returns. When one axis needs a
    // bar and the other should lose one, the addition goes first and the removal waits for a later
    // call.
    if (add && addScrollBars(add)) return;
    if (remove && removeScrollBars(remove)) return;
    updateScrollRanges();
}

void UScrollView::updateScrollRanges() {
    if (!clip) return;
    struct Axis {
        UScrollValue* value;
        int32 visible, content, step;
    };
    const int32 contentW = content ? content->getFrame().getWidth() : 0;
    const int32 contentH = content ? content->getFrame().getHeight() : 0;
    // Without a step, 200 visible pixels of 1000 give line step 40, page step 180 and maximum 800.
    // With a step of 16 the content rounds up to 63 units and the visible part down to 12, giving
    // 1, 11 and 51. These opposite roundings keep the end reachable: 51 * 16 = 816 leaves 184
    // pixels, which fit in 200.
    for (Axis a : {Axis{horizontalValue, clip->getWidth(), contentW, stepX},
                   Axis{verticalValue, clip->getHeight(), contentH, stepY}}) {
        if (!a.value) continue;
        if (a.step > 0) {
            a.content = ceilDiv(a.content, a.step);
            a.visible /= a.step;
        }
        // Empty content or a clip view smaller than one unit counts as 1, so the maximum below
        // comes out as 0 or more.
        a.visible = std::max(a.visible, 1);
        a.content = std::max(a.content, 1);
        a.value->setLineStep(a.step <= 0 ? a.visible / 5 : 1);
        a.value->setPageStep(a.visible - a.visible / 10);
        const int32 visibleSize = std::min(a.visible, a.content);
        a.value->setVisibleSize(visibleSize);
        a.value->setMax(a.content - visibleSize);
    }
}

// --- drawing ---

bool UScrollView::drawBackground(const URect&) {
    if (!(style & (kBorder | kThinFrame))) return true;
    UDrawPort port(this);
    // The frame lies in the inset around the client rectangle, so it is drawn in frame
    // coordinates.
    port.useFrameCoordinates();
    const URect all(0, 0, frame.getWidth(), frame.getHeight());
    if (style & kBorder)
        schemeOrStandard(this)->drawThemeFrame(port, all, cornerReserve || (horizontalBar && verticalBar));
    if (style & kThinFrame) schemeOrStandard(this)->drawTitledFrame(port, all, nullptr);
    return true;
}

bool UScrollView::redraw(const URect& rect) {
    if (!isVisible()) return true;
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    {
        UDrawPort port(this);
        if (!(style & kTransparent)) {
            port.setBrush(getClientBackground());
            port.fillRect(rect);
        }
    }
    draw(rect);
    return true;
}

bool UScrollView::sizeChanged(const URect& oldClientRect) {
    UView::sizeChanged(oldClientRect);
    UWindow* window = getWindow();
    if (!window) {
        updateScrollBars();
        return true;
    }
    // Several frames change below; suspending the window turns their repaints into invalidations.
    // The former state is put back at the end, so a suspension begun by a caller survives.
    const bool wasSuspended = window->isDrawingSuspended();
    window->setDrawingSuspended(true);
    updateScrollBars();
    URect r;
    if (horizontalBar) horizontalBar->setFrame(fitBarToNeighbours(getHorizontalBarRect(r), false), true);
    if (verticalBar) verticalBar->setFrame(fitBarToNeighbours(getVerticalBarRect(r), true), true);
    if (horizontalBar && verticalBar) {
        const int32 w = getWidth(), h = getHeight(), b = barWidth();
        // The square where the bars meet belongs to neither of them, so it is invalidated
        // separately.
        URect corner(w - b, h - b, w, h);
        if (style & kBorder) {
            corner.right += 2;
            corner.bottom += 2;
        }
        // Growth extends the square back to its former place. From width 200 to 230 with b = 16,
        // the left edge moves from 214 to 184, which is where the old corner began.
        const int32 grewX = w - oldClientRect.getWidth(), grewY = h - oldClientRect.getHeight();
        if (grewX > 0) corner.left -= grewX;
        if (grewY > 0) corner.top -= grewY;
        UPoint offset;
        getWindowOffset(offset);
        corner.offsetBy(offset.x, offset.y);
        window->invalidate(corner);
    }
    window->setDrawingSuspended(wasSuspended);
    return true;
}

// --- scrolling ---

void UScrollView::update(CmObject*, int32) {
    // The sender is ignored and both axes are examined, so one call can apply a change on each.
    if (!content) return;
    int32 dx = 0, dy = 0;
    if (horizontalValue) {
        // Units become pixels here; the 64-bit product is clamped, so a large position times the
        // step cannot wrap.
        const int32 pixels = clampToInt32(int64(horizontalValue->getValue()) * (stepX > 0 ? stepX : 1));
        if (pixels != appliedX) {
            appliedX = pixels;
            // Measured from where the content really is, not from the previous position. With the
            // left edge at -100 and a new position of 120, dx is 20 and the frame moves to -120.
            dx = appliedX + content->getFrame().left;
        }
    }
    if (verticalValue) {
        const int32 pixels = clampToInt32(int64(verticalValue->getValue()) * (stepY > 0 ? stepY : 1));
        if (pixels != appliedY) {
            appliedY = pixels;
            dy = appliedY + content->getFrame().top;
        }
    }
    const bool visible = isVisible();
    if (dx || dy) {
        UWindow* window = getWindow();
        // The header follows sideways movement only, and only with the kHeaderScrolls style.
        if (dx && header && (style & kHeaderScrolls)) moveHeader(dx, visible, window);
        applyScroll(dx, dy);
    }
    // Other content may now lie under a mouse that has not moved, so a mouse move is triggered
    // through the messenger instead of being handled inside this notification.
    if (FMessenger* messenger = FMessenger::instance)
        if (UController* controller = UController::getController())
            messenger->post(static_cast<CmObject*>(controller), new FMessage("triggerMouseMove"));
}

void UScrollView::redrawThroughOffscreen(UView* view, const URect& rect) {
    URect update(rect);
    // The port is not used by name but must live through the redraw. It receives the address of
    // update, so the redraw uses the rectangle as the port left it.
    UDrawPort scope(view, new UOffscreen(view, rect), &update, 0);
    view->redraw(update);
}

void UScrollView::moveHeader(int32 dx, bool visible, UWindow* window) {
    // The window is updated while the header is still at its old position, before its frame
    // changes.
    if (window && !window->isDrawingSuspended() && visible) window->update(true);
    URect f(header->getFrame());
    f.offsetBy(-dx, 0);
    // False suppresses the automatic invalidation; the branches below choose how the header is
    // repainted.
    header->setFrame(f, false);
    if (!visible || !window) {
        header->invalidateAll();
    } else if (window->isDrawingSuspended() || (style & kNoScreenCopy)) {
        header->invalidateAll();
    } else {
        URect vis;
        if (header->getVisibleRect(vis)) redrawThroughOffscreen(header, vis);
    }
}

void UScrollView::applyScroll(int32 dx, int32 dy) {
    UWindow* window = getWindow();
    if (UController* controller = UController::getController()) {
        auto* editor = dynamic_cast<UView*>(controller->getTextEditFocus());
        // An edit inside this scroll view is ended before the content moves beneath it, unless
        // kKeepTextEdit is set. An edit elsewhere is left alone.
        if (editor && !(style & kKeepTextEdit) && editor->isDescendantOf(this)) {
            controller->endTextEdit(window);
            window->update(true);
        }
    }
    URect f(content->getFrame());
    // Positive distances move the content left and up, which shows what lies further right and
    // down.
    f.offsetBy(-dx, -dy);
    content->setFrame(f, false);
    if (!window || !isVisible()) return;
    // Suspended drawing only marks the clip view; kNoScreenCopy marks it and updates the window at
    // once; otherwise the pixels are copied.
    if (window->isDrawingSuspended()) {
        clip->invalidateAll();
    } else if (style & kNoScreenCopy) {
        clip->invalidateAll();
        window->update(true);
    } else {
        scrollClipPixels(dx, dy);
    }
}

void UScrollView::scrollClipPixels(int32 dx, int32 dy) {
    UWindow* window = getWindow();
    URect moved(clip->getFrame());
    // Copying pays only if part of the old picture stays in view. A clip view 200 wide scrolled by
    // 50 keeps 150 columns; scrolled by 250 it keeps none and is painted afresh.
    moved.offsetBy(dx, dy);
    URect overlap;
    if (moved.intersection(clip->getFrame(), overlap) && !overlap.isEmpty()) {
        URect vis;
        clip->getVisibleRect(vis);
        UDrawPort port(clip);
        port.scrollRect(vis, UPoint(-dx, -dy));
    } else if (style & kTransparent) {
        clip->invalidateAll();
        window->update(true);
    } else {
        redrawThroughOffscreen(clip, URect(0, 0, clip->getWidth(), clip->getHeight()));
    }
}

bool UScrollView::scrollBy(int32 direction, bool page) {
    UScrollValue* value = nullptr;
    if (direction == 1 || direction == -1)
        value = horizontalValue;
    else if (direction == 2 || direction == -2)
        value = verticalValue;
    else
        return false;
    // True means that the axis has a value to scroll, not that the position changed. Any direction
    // other than 1, -1, 2 or -2 has been refused above.
    if (!value) return false;
    const int32 step = page ? value->getPageStep() : value->getLineStep();
    value->setValue(clampToInt32(int64(value->getValue()) + (direction < 0 ? -int64(step) : int64(step))));
    return true;
}

bool UScrollView::scrollByPage(int32 direction) {
    return scrollBy(direction, true);
}

bool UScrollView::scrollByLine(int32 direction) {
    return scrollBy(direction, false);
}

bool UScrollView::hitTestContent(UPoint& point) const {
    if (!content || !clip) return false;
    // The conversions must follow the nesting, scroll view to clip view to content. The point
    // stays converted even when the hit test fails.
    clip->parentToLocal(point);
    content->parentToLocal(point);
    return content->hitTest(point);
}

int32 UScrollView::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("Wheel")) {
        // A wheel message counts as handled even when wheel finds nothing to scroll, so it never
        // reaches the content.
        wheel(message);
        return 1;
    }
    if (!content || message->hasName("ContextMenu")) return 0;
    return content->notify(message);
}

void UScrollView::wheel(FMessage* message) {
    if (!clip) return;
    const int32 modifiers = UController::getCurrentModifiers();
    // The vertical axis is the default. A missing vertical value, modifier bit 1 or 4,
    // kWheelHorizontal or an Axis of 2 selects the horizontal one.
    const bool vertical =
        verticalValue && !(modifiers & (1 | 4)) && !(style & kWheelHorizontal) && message->getInt("Axis") != 2;
    UScrollValue* value = vertical ? verticalValue : horizontalValue;
    if (!value) return;
    const int32 unit = vertical ? stepY : stepX;
    const int32 wheelStep = vertical ? wheelStepY : wheelStepX;
    int64 step;
    // The step is in units of the value. A wheel step of 48 pixels with a unit of 16 gives 3.
    // Without a wheel step, a clip height of 200 gives 200 / 5 = 40 pixels, or with that unit 12 /
    // 5 = 2 units.
    if (wheelStep > 0)
        step = unit > 0 ? wheelStep / unit : wheelStep;
    else
        step = (unit > 0 ? (vertical ? clip->getHeight() : clip->getWidth()) / unit
                         : (vertical ? clip->getHeight() : clip->getWidth())) /
               5;
    // A unit larger than the notch would round the step to nothing: one unit at least.
    step = std::max<int64>(step, 1);
    if (!vertical && wheelStep <= 0) step = -step;
    // Limiting the distance to 32 bits keeps its product with the step within 64 bits.
    const int64 distance = std::clamp<int64>(message->getInt("Distance"), INT32_MIN, INT32_MAX);
    // A positive distance moves back: position 100, step 40 and distance 1 give 60. On the
    // horizontal axis without a wheel step the sign was turned, giving 140.
    value->setAndNotify(clampToInt32(int64(value->getValue()) - step * distance));
}

bool UScrollView::mouseDown(const UPoint& where) {
    UController* controller = UController::getController();
    if (!controller || !(controller->getClickButtons() & UController::kMiddleButton)) return UView::mouseDown(where);
    return pan(where);
}

bool UScrollView::pan(const UPoint& down) {
    UWindow* window = getWindow();
    if (!window) return false;
    // Used without a check because mouseDown, which calls pan, has already found a controller.
    UController* controller = UController::getController();
    FMessage will("WillScroll");
    window->notify(&will);
    // Each move is computed from these starting positions, not from the last one, so rounding or a
    // limit reached on the way adds up to no drift. Start 100, press at y 50 and mouse at y 30
    // give 120.
    const int32 startX = horizontalValue ? horizontalValue->getValue() : 0;
    const int32 startY = verticalValue ? verticalValue->getValue() : 0;
    UCursor* kept = controller->getCursor();
    // This reference keeps the old cursor alive while the hand is shown; the setCursor call after
    // the loop takes it over.
    if (kept) kept->addRef();
    // setCursor takes the reference getCursor gave.
    if (UCursor* hand = UCursor::getCursor(kPanCursor)) setCursor(hand);
    UPoint last = down;
    for (;;) {
        UPoint mouse;
        getMousePosition(mouse);
        if (mouse != last) {
            if (verticalValue) verticalValue->setAndNotify(clampToInt32(int64(startY) + down.y - mouse.y));
            if (horizontalValue) horizontalValue->setAndNotify(clampToInt32(int64(startX) + down.x - mouse.x));
            last = mouse;
        }
        // The button is tested first, so no further step runs after the release. A step that
        // returns false ends the loop even with the button down.
        if (!getMouseButtons() || !trackingStep()) break;
    }
    if (kept) setCursor(kept);
    FMessage done("ScrollDone");
    window->notify(&done);
    return true;
}

// --- the drag auto-scroller ---

void UScroller::reset() {
    scrollView = nullptr;
    deltaX = deltaY = 0;
}

bool UScroller::axisDelta(UScrollValue* value, int32 step, int32 pos0, int32 near, int32 far, int32 visNear,
                          int32 visFar, int32& delta) {
    delta = 0;
    // Nothing to do is a success with delta 0; false is kept for an axis that must wait. If both
    // edges are passed, the near one is chosen below.
    if (!value || !(near < visNear || far > visFar)) return true;
    const int64 pos = step > 0 ? int64(pos0) * step : pos0;
    int64 distance, target;
    if (near < visNear) {
        // The distance is how far the margin reaches past the visible edge. With the edge at 200,
        // the mouse at 190 and a margin of 20, far is 210 and the distance 10, so position 100
        // aims for 110.
        distance = int64(visNear) - near;
        target = pos - distance;
    } else {
        distance = int64(far) - visFar;
        target = pos + distance;
    }
    // Goes to the nearest unit. Position 5 with step 16 is pixel 80; a distance of 10 gives (90 +
    // 8) / 16 = 6, while a distance of 5 gives 93 / 16 = 5 and no change.
    if (step > 0) target = (target + step / 2) / step;
    if (IScrollSnapper* snapper = value->getSnapper()) {
        // The distance is passed as a share of the margin, here 10 / 20 = 0.5. A margin of 0
        // counts as 1.0, which also avoids a division by zero.
        if (!value->allowAutoStep(margin > 0 ? double(distance) / margin : 1.0)) return false;
        target = snapper->snap(clampToInt32(target), target > pos ? 2 : 1);
    }
    // Bounding before the subtraction makes the change 0 at the end of the range, so
    // auto-scrolling stops there.
    delta = value->bound(clampToInt32(target)) - value->getValue();
    return true;
}

bool UScroller::computeScroll(UView* view) {
    // Clears the previous result, so a search that fails leaves no old scroll view for scroll to
    // act on.
    reset();
    for (;;) {
        if (!view) return false;
        UView* p = view->getParent();
        if (!p) return false;
        if (p->isKindOf("UScrollView")) {
            scrollView = static_cast<UScrollView*>(p);
            break;
        }
        UView* g = p->getParent();
        if (!g) return false;
        if (g->isKindOf("UScrollView")) {
            scrollView = static_cast<UScrollView*>(g);
            break;
        }
        // The walk climbs two levels per round, testing parent and grandparent. From a view
        // directly in the content it reaches the clip view, whose parent is the scroll view; from
        // one level deeper it reaches the content, whose grandparent is. Either way view ends
        // inside the scroll view, and its visible part is measured below.
        view = g;
    }
    URect v;
    view->getVisibleRect(v);
    UPoint m;
    view->getMousePosition(m);
    const URect s(m.x - margin, m.y - margin, m.x + margin, m.y + margin);
    UScrollValue* vertical = scrollView->getVerticalValue();
    UScrollValue* horizontal = scrollView->getHorizontalValue();
    if (!axisDelta(vertical, scrollView->getScrollStepY(), vertical ? vertical->getValue() : 0, s.top, s.bottom, v.top,
                   v.bottom, deltaY)) {
        // If one axis has to wait, both do, so a diagonal drag does not advance on one axis alone.
        deltaX = deltaY = 0;
        return false;
    }
    if (!axisDelta(horizontal, scrollView->getScrollStepX(), horizontal ? horizontal->getValue() : 0, s.left, s.right,
                   v.left, v.right, deltaX)) {
        deltaX = deltaY = 0;
        return false;
    }
    return deltaX != 0 || deltaY != 0;
}

void UScroller::scroll() {
    // The changes are not cleared afterwards, so calling this again without computeScroll applies
    // the same amounts once more.
    if (!scrollView) return;
    if (deltaX)
        if (UScrollValue* h = scrollView->getHorizontalValue()) h->setAndNotify(h->getValue() + deltaX);
    if (deltaY)
        if (UScrollValue* v = scrollView->getVerticalValue()) v->setAndNotify(v->getValue() + deltaY);
    // Delivers deferred changes before returning, so dependents that were waiting hear of the new
    // position now.
    FDependencies::instance->deliverDeferredChanges(nullptr);
}

UScrollView* UScrollValueWatch::start(const UView* view, CmObject* newDependent) {
    stop();
    auto* scrollView = static_cast<UScrollView*>(view ? view->findScrollView() : nullptr);
    // The scroll view found is returned even without a dependent, but then nothing is watched.
    if (!scrollView || !newDependent) return scrollView;
    dependent = newDependent;
    values[0] = scrollView->getHorizontalValue();
    values[1] = scrollView->getVerticalValue();
    for (UScrollValue* value : values) {
        if (!value) continue;
        value->addRef();
        value->addDependent(dependent);
    }
    return scrollView;
}

void UScrollValueWatch::stop() {
    for (UScrollValue*& value : values) {
        if (!value) continue;
        // The dependency goes before the reference, as the release may destroy the value. Cleared
        // slots make a second call harmless, which matters because start and the destructor both
        // call stop.
        value->removeDependent(dependent);
        value->release();
        value = nullptr;
    }
    dependent = nullptr;
}

bool UScrollValueWatch::isWatched(const CmObject* sender) const {
    // The test for null is needed: an empty slot is null too, and a null sender would otherwise
    // match it.
    return sender && (sender == values[0] || sender == values[1]);
}
