/*
 * Lays out the views of a settings group in a row or column and fits the sizes around them when
 * items come, go or are dragged. An inserted or removed item first trades space with a sizable
 * neighbour; if none can take the change, growBy resizes the group, and that change travels
 * through nested groups in setChildFrame and on to the ancestors in growAncestors.
 * updateSizeLimits then turns the children's limits into limits of the window. Limits travel as a
 * URect of minimum width, minimum height, maximum width and maximum height, with four zeros
 * meaning no limits. A splitter drag changes just the two views beside it.
 */
#include "framework/ui/controls/UCustomGroupView.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32 kUnbounded = UCustomGroupView::kUnbounded;
// Every child gets the cross size of the largest; the layouter's own resizing leaves the
// children's attachments alone.
constexpr int32 kGroupLayout = 0x108, kColumnLayout = 0x2, kRowLayout = 0x1;

// Adds in 64 bits so that the sum cannot overflow. A result at or above kUnbounded becomes
// kUnbounded, so adding a margin to an unbounded limit leaves it unbounded.
int32 saturatedAdd(int32 value, int32 add) {
    const int64 sum = int64(value) + add;
    return sum >= kUnbounded ? kUnbounded : int32(std::max<int64>(sum, INT32_MIN));
}

bool noLimits(const URect& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The union of the frames of the template's view children.
URect extentOf(const FTemplateNode& node) {
    URect extent;
    for (int32 i = 0; i < node.countChildren(); ++i) {
        const FTagNode* child = node.getChild(i);
        if (!child->isKindOfType(FTagNode::kView)) continue;
        const URect r = static_cast<const FViewNode*>(child)->getRect();
        if (r.isEmpty()) continue;
        // The first frame replaces the empty start rect instead of being joined to it. Frames (10,
        // 10, 50, 30) and (50, 10, 90, 40) give (10, 10, 90, 40).
        if (extent.isEmpty())
            extent = r;
        else
            extent.join(r);
    }
    return extent;
}

// A template without a size of its own is measured by its view children.
URect frameOrExtent(const FTemplateNode& node) {
    const URect frame = node.getRect();
    return frame.isEmpty() ? extentOf(node) : frame;
}

bool isGroupView(const UView* view) {
    return view && view->isKindOf("UCustomGroupView");
}

bool isCustomView(const UView* view) {
    return view && (view->isKindOf("UCustomView") || view->isKindOf("UExtCustomView"));
}

// Whether the view stretches with the ancestor: it and every view between them are attached to
// both edges of the axis (bits).
bool followsAlong(const UView* view, const UView* ancestor, uint32 bits) {
    for (const UView* v = view; v && v != ancestor; v = v->getParent())
        if ((v->getAttachment() & bits) != bits) return false;
    return true;
}

// Sets the view's frame with its children's layout held back.
void setFrameHeld(UView* view, const URect& frame) {
    view->setChildLayoutSuspended(true);
    view->setFrame(frame, true);
    view->setChildLayoutSuspended(false);
}
} // namespace

// Holds a reference on the settings group and enters itself as the group's view. Without a group
// the layout is a row, in line with isVertical answering false.
UCustomGroupView::UCustomGroupView(UCustomSettingsGroup* shown, bool withSeparators)
    : URowColumn(URect(), kGroupLayout | (shown && shown->isVertical() ? kColumnLayout : kRowLayout)), group(shown),
      separators(withSeparators) {
    items.setOwnership(CmContainer::kShared);
    if (group) {
        group->addRef();
        group->view = this;
    }
}

// The copy shares the group and takes its own reference, but group->view keeps pointing at the
// view it had.
UCustomGroupView::UCustomGroupView(const UCustomGroupView& other)
    : URowColumn(other), group(other.group), items(other.items), separators(other.separators) {
    if (group) group->addRef();
}

UCustomGroupView::~UCustomGroupView() {
    // A size limit message still waiting for this view must not arrive after it is gone. The
    // messenger itself may already be gone, hence the test.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    if (group) {
        // A copy, or a view that was replaced since, must not clear the pointer to another view.
        if (group->view == this) group->view = nullptr;
        group->release();
    }
}

bool UCustomGroupView::isVertical() const {
    return group && group->isVertical();
}

URect UCustomGroupView::extendedAlong(const URect& r, int32 delta) const {
    URect out(r);
    if (isVertical())
        out.bottom += delta;
    else
        out.right += delta;
    return out;
}

// Lets the limits be updated by message as well as by direct call; other messages are answered
// with 0.
int32 UCustomGroupView::notify(FMessage* message) {
    if (message && message->hasName(kUpdateSizeLimits)) {
        updateSizeLimits();
        return 1;
    }
    return 0;
}

UExtCustomSettingsItem* UCustomGroupView::findItemByView(const UView* view) const {
    if (!view) return nullptr;
    for (int32 i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UExtCustomSettingsItem*>(items.at(i));
        if (item->view == view) return item;
    }
    return nullptr;
}

bool UCustomGroupView::isGroupPart(const UView* view) const {
    return isGroupView(view) || findItemByView(view);
}

// Looks the item up by name and tries its alternative name if that finds nothing. The result is
// null without a wizard or description, and callers then treat the item as having no template
// limits.
const FTemplateNode* UCustomGroupView::findItemTemplate(const UExtCustomSettingsItem* item) {
    UIWizard* wizard = UIWizard::peekInstance();
    const UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    if (!item || !description) return nullptr;
    const FTemplateNode* found = item->name.str() ? description->findTemplate(item->name.str()) : nullptr;
    if (!found && !item->alternative.isEmpty()) found = description->findTemplate(item->alternative.str());
    return found;
}

int32 UCustomGroupView::getChildrenExtent() const {
    int32 sum = 0;
    for (UView* child = getFirstChild(); child; child = getNextChild(child))
        sum += along(child->getFrame());
    return sum;
}

// The length of the group not covered by children; negative when they reach beyond it.
int32 UCustomGroupView::getFreeSpace() const {
    return along(URect(0, 0, getWidth(), getHeight())) - getChildrenExtent();
}

// Chooses the limits in order: a nested group reports its own, an item that is not sizable or has
// no template is fixed at its current size, and a template's size limit comes next. Failing these,
// they are derived from the template's size and the current one.
void UCustomGroupView::getChildLimits(URect& out, UView* child) const {
    if (isGroupView(child)) {
        static_cast<UCustomGroupView*>(child)->getLimits(out);
        return;
    }
    const int32 w = child->getFrame().getWidth(), h = child->getFrame().getHeight();
    const UExtCustomSettingsItem* item = findItemByView(child);
    const FTemplateNode* node = item ? findItemTemplate(item) : nullptr;
    if (!node || !item->isSizable()) {
        out = URect(w, h, w, h);
        return;
    }
    const URect limit = node->getSizeLimit();
    if (!noLimits(limit)) {
        out = limit;
        return;
    }
    const URect t = frameOrExtent(*node);
    // A child of 120 x 40 with a template of 100 x 60, attached at the right but not at the
    // bottom, gets minimum 100 x 40, unbounded maximum width and maximum height 40.
    out = URect(std::min(w, t.getWidth()), std::min(h, t.getHeight()), w, h);
    if (child->getAttachment() & kAttachRight) out.right = kUnbounded;
    if (child->getAttachment() & kAttachBottom) out.bottom = kUnbounded;
}

// Combines the children's limits. Along the axis the minimums add up, and the maximum is the
// largest child maximum, raised to that sum if it is lower. Across the axis the smallest minimum
// and the smallest maximum count. In a column, children (100, 50, 100, 50) and (80, 30, unbounded,
// unbounded) give (80, 80, 100, unbounded).
void UCustomGroupView::getLimits(URect& out) const {
    if (countChildren() == 0) {
        out = URect(0, 0, 0, 0);
        return;
    }
    const bool vertical = isVertical();
    // (minimum width, minimum height, maximum width, maximum height)
    out = vertical ? URect(kUnbounded, 0, kUnbounded, 0) : URect(0, kUnbounded, 0, kUnbounded);
    for (UView* child = getFirstChild(); child; child = getNextChild(child)) {
        URect c;
        getChildLimits(c, child);
        if (noLimits(c)) continue;
        int32& minAlong = vertical ? out.top : out.left;
        int32& maxAlong = vertical ? out.bottom : out.right;
        int32& minAcross = vertical ? out.left : out.top;
        int32& maxAcross = vertical ? out.right : out.bottom;
        const int32 childMinAlong = vertical ? c.top : c.left, childMaxAlong = vertical ? c.bottom : c.right;
        const int32 childMinAcross = vertical ? c.left : c.top, childMaxAcross = vertical ? c.right : c.bottom;
        minAlong = saturatedAdd(minAlong, childMinAlong);
        maxAlong = std::max({maxAlong, minAlong, childMaxAlong});
        minAcross = std::min(minAcross, childMinAcross);
        maxAcross = std::min(maxAcross, childMaxAcross);
    }
    // Still at the start values, so no child had limits to give; this is reported as no limits.
    if (out == URect(kUnbounded, 0, kUnbounded, 0) || out == URect(0, kUnbounded, 0, kUnbounded))
        out = URect(0, 0, 0, 0);
}

void UCustomGroupView::updateSizeLimits() {
    // A nested group hands the call up, so the window gets its limits from the outermost group,
    // which takes in the nested ones.
    if (isGroupView(getParent())) {
        static_cast<UCustomGroupView*>(getParent())->updateSizeLimits();
        return;
    }
    UWindow* window = getWindow();
    if (!window) return;
    URect l;
    getLimits(l);
    // Content without limits (every item hidden) constrains the window no more than a child
    // without limits constrains its group: the offsets below would turn it into a fixed size.
    if (noLimits(l)) return;
    UPoint offset(0, 0);
    localToWindow(offset);
    l = URect(saturatedAdd(l.left, offset.x), saturatedAdd(l.top, offset.y), saturatedAdd(l.right, offset.x),
              saturatedAdd(l.bottom, offset.y));
    // Decided before the margins are added, on the limits of the content plus its offset in the
    // window.
    const bool unbounded = l.right == kUnbounded && l.bottom == kUnbounded;
    const bool wasMaximized = window->isMaximized() && !unbounded;
    // A window whose content is bounded must not stay maximized. The old limits are lifted before
    // it is restored so that they cannot hold its frame, and the custom view gets back the frame
    // it had, with its children's layout held meanwhile.
    if (wasMaximized) {
        UView* custom = findParentOfClass("UCustomView");
        if (!custom) custom = findParentOfClass("UExtCustomView");
        const URect kept = custom ? custom->getFrame() : URect();
        if (custom) custom->setChildLayoutSuspended(true);
        window->setSizeLimits(URect(0, 0, kUnbounded, kUnbounded));
        window->setMaximized(false);
        if (custom) {
            custom->setFrame(kept, true);
            custom->setChildLayoutSuspended(false);
        }
    }
    window->setZoomable(unbounded);
    UPoint corner(getWidth(), getHeight());
    localToWindow(corner);
    // The margin right of and below the group, measured after a maximized window was restored. For
    // a group of 300 x 200 at (10, 20) in a window of 330 x 240, dx and dy are both 20, so a
    // minimum width of 100 becomes 100 + 10 + 20 = 130.
    const int32 dx = window->getWidth() - corner.x, dy = window->getHeight() - corner.y;
    l = URect(saturatedAdd(l.left, dx), saturatedAdd(l.top, dy), saturatedAdd(l.right, dx), saturatedAdd(l.bottom, dy));
    window->setChildLayoutSuspended(true);
    window->setSizeLimits(l);
    window->setChildLayoutSuspended(false);
    if (wasMaximized) {
        const URect& f = window->getFrame();
        // A window that was maximized ends at the minimum size of the new limits, with its corner
        // in place.
        window->setFrame(URect(f.left, f.top, f.left + l.left, f.top + l.top), true);
    }
}

// Gives the whole delta to the first sizable item that can take it and returns delta, or returns 0
// if none can; it is not split between items. Growing is not checked against a maximum. Shrinking
// must stay within the template's minimum: an item 120 wide with a minimum of 100 refuses -30, and
// the next one is tried.
int32 UCustomGroupView::resizeSizableItem(int32 delta) {
    for (UView* child = getFirstChild(); child; child = getNextChild(child)) {
        const UExtCustomSettingsItem* item = findItemByView(child);
        if (!item || !item->isSizable()) continue;
        const URect candidate = extendedAlong(child->getFrame(), delta);
        bool fits = delta >= 0;
        if (!fits) {
            const FTemplateNode* node = findItemTemplate(item);
            if (!node) {
                // Without a template there is no minimum to keep.
                fits = true;
            } else {
                const URect limit = node->getSizeLimit();
                const URect t = frameOrExtent(*node);
                const int32 minWidth = noLimits(limit) ? t.getWidth() : limit.left;
                const int32 minHeight = noLimits(limit) ? t.getHeight() : limit.top;
                fits = candidate.getWidth() >= minWidth && candidate.getHeight() >= minHeight;
            }
        }
        if (!fits) continue;
        // Calls UView's version directly, so that the row or column does not react with a layout
        // of its own.
        UView::setChildFrame(child, candidate, true);
        return delta;
    }
    return 0;
}

int32 UCustomGroupView::shrinkSizableItem(int32 amount) {
    return std::abs(resizeSizableItem(-amount));
}

// Resizes the group along its axis, also by a negative delta. Going through the parent's
// setChildFrame lets an enclosing group adapt its other children and its own size. The group's
// children are held meanwhile, as callers place them themselves.
void UCustomGroupView::growBy(int32 delta) {
    const URect grown = extendedAlong(getFrame(), delta);
    setChildLayoutSuspended(true);
    if (UView* parent = getParent())
        parent->setChildFrame(this, grown, true);
    else
        setFrame(grown, true);
    setChildLayoutSuspended(false);
}

// Appends the item and its view without fitting sizes or updating limits; insertItem does both.
void UCustomGroupView::addItem(UExtCustomSettingsItem* item) {
    if (!item) return;
    items.add(item);
    if (item->view) addView(item->view);
}

void UCustomGroupView::insertItem(UExtCustomSettingsItem* item, int32 index) {
    if (!item) return;
    // An index outside the list, including one equal to its count, appends.
    if (index < 0 || index >= items.getCount())
        items.add(item);
    else
        items.insertAt(index, item);
    UView* itemView = item->view;
    if (!itemView) return;
    const int32 d = along(itemView->getFrame());
    int32 free = getFreeSpace();
    auto setAlong = [&](int32 size) {
        URect f = itemView->getFrame();
        if (isVertical())
            f.bottom = f.top + size;
        else
            f.right = f.left + size;
        itemView->setFrame(f, false);
    };
    // Take a group of 300 with children using 280 and a new item of 50. A sizable neighbour gives
    // up the full 50 if it can. If not, a sizable new item is cut to the 20 that are free, and one
    // of fixed size makes the group grow by 30.
    if (d > free) {
        const int32 f = shrinkSizableItem(d);
        if (f < d) {
            // Reached with f = 0, since shrinkSizableItem yields the full amount or nothing.
            free += f;
            if (free > 0 && item->isSizable())
                setAlong(free);
            else
                growBy(d - free);
        }
    } else if (d < free && item->isSizable()) {
        setAlong(free);
    }
    // A sizable item is also stretched across the axis to the group's full width or height; a
    // larger one is left as it is.
    if (item->isSizable() && across(itemView->getFrame()) < across(URect(0, 0, getWidth(), getHeight()))) {
        URect f = itemView->getFrame();
        if (isVertical())
            f.right = f.left + getWidth();
        else
            f.bottom = f.top + getHeight();
        itemView->setFrame(f, false);
    }
    // Items without a view are counted in items but not among the children, so the index is held
    // to the number of children.
    insertViewAt(itemView, std::min(index < 0 ? countChildren() : index, countChildren()));
    updateSizeLimits();
}

// Gives the item's space to a sizable neighbour, or shrinks the group by it if there is none. For
// an item of 50, resizeSizableItem returns 50 and nothing more is needed, or 0 and growBy gets
// -50.
void UCustomGroupView::removeItem(UExtCustomSettingsItem* item) {
    if (!item) return;
    if (UView* itemView = item->view) {
        const int32 s = along(itemView->getFrame());
        // Plain removal: the row's own pass would shrink the group around the rest already, and
        // the shrink below would take the item's size off a second time.
        UView::removeView(itemView);
        itemView->release();
        // The pointer goes together with the reference released above; findItemByView can then no
        // longer match this item.
        item->view = nullptr;
        const int32 r = resizeSizableItem(s);
        if (r < s) growBy(r - s);
        layout(this);
        updateSizeLimits();
    }
    const int32 at = [&] {
        for (int32 i = 0; i < items.getCount(); ++i)
            if (items.at(i) == item) return i;
        return -1;
    }();
    // Left to the end, because the list shares ownership and removing the entry may drop the last
    // reference to the item.
    if (at >= 0) items.removeAt(at);
}

// Frames of plain children are left to the row or column. When a nested group changes, its
// siblings are brought to one common cross size, this group is fitted around them, and the
// difference is passed on to an enclosing group or to the ancestors.
bool UCustomGroupView::setChildFrame(UView* child, const URect& requested, bool invalidate) {
    if (!isGroupView(child)) return URowColumn::setChildFrame(child, requested, invalidate);
    const bool empty = requested.isEmpty();
    URect frame(requested);
    if (empty) {
        frame.right = frame.left;
        frame.bottom = frame.top;
    }
    const auto* childGroup = static_cast<UCustomGroupView*>(child);
    const URect before = child->getFrame();
    // Measured along the nested group's own axis, which may run across this one. A row inside a
    // column that gets narrower therefore counts as shrunk.
    const int32 ownAlongBefore = childGroup->isVertical() ? before.getHeight() : before.getWidth();
    UView::setChildFrame(child, frame, invalidate);
    int32 largest = 0, smallest = kUnbounded;
    for (UView* each = getFirstChild(); each; each = getNextChild(each)) {
        largest = std::max(largest, across(each->getFrame()));
        smallest = std::min(smallest, across(each->getFrame()));
    }
    if (smallest == kUnbounded) smallest = 0;
    const int32 used = getChildrenExtent();
    const int32 ownAlongAfter = childGroup->isVertical() ? frame.getHeight() : frame.getWidth();
    const bool shrunk = ownAlongAfter < ownAlongBefore;
    int32 cross = largest;
    if (!empty) {
        // In a column whose nested row goes from 300 to 250, the other children follow down to
        // 250; if the row grows to 350, they are widened to 350. Taking the largest in both cases
        // would let a sibling still at 300 undo the shrinking.
        cross = shrunk ? smallest : largest;
        for (UView* each = getFirstChild(); each; each = getNextChild(each)) {
            if (across(each->getFrame()) == cross) continue;
            URect f = each->getFrame();
            if (isVertical())
                f.right = f.left + cross;
            else
                f.bottom = f.top + cross;
            UView::setChildFrame(each, f, invalidate);
        }
    }
    const URect& own = getFrame();
    const URect wanted = isVertical() ? URect(own.left, own.top, own.left + cross, own.top + used)
                                      : URect(own.left, own.top, own.left + used, own.top + cross);
    if (wanted != own) {
        // Worked out before the frame is set, as the ancestors need the difference between the old
        // and the new size.
        const int32 dx = wanted.getWidth() - own.getWidth(), dy = wanted.getHeight() - own.getHeight();
        setChildLayoutSuspended(true);
        if (isGroupView(getParent())) {
            // The enclosing group runs this same method, so the change climbs until a group
            // without a group as parent is reached.
            getParent()->setChildFrame(this, wanted, invalidate);
        } else {
            setFrame(wanted, invalidate);
            growAncestors(getParent(), dx, dy);
        }
        setChildLayoutSuspended(false);
    }
    layout(this);
    return true;
}

// Adds dx and dy to the size of each view from start up to and including the nearest custom view,
// then to the top-most ancestor where that one stretches along. Without a custom view on the way,
// the walk goes on to the top.
void UCustomGroupView::growAncestors(UView* start, int32 dx, int32 dy) {
    for (UView* view = start; view; view = view->getParent()) {
        // The old limits could hold the window at its former size. insertItem and removeItem call
        // updateSizeLimits after the resizing.
        if (view->isKindOf("UWindow")) static_cast<UWindow*>(view)->setSizeLimits(URect(0, 0, kUnbounded, kUnbounded));
        const URect& f = view->getFrame();
        const URect grown(f.left, f.top, f.right + dx, f.bottom + dy);
        setFrameHeld(view, grown);
        if (!isCustomView(view)) continue;
        UView* top = view;
        while (top->getParent())
            top = top->getParent();
        if (top == view) return;
        // The top-most ancestor grows along an axis only where the custom view grows with it
        // (stretched by its attachments at every level between them): a custom view placed in a
        // page of fixed size changes the page's layout, not the size of the page's window.
        const int32 topDx = followsAlong(view, top, kAttachLeft | kAttachRight) ? dx : 0;
        const int32 topDy = followsAlong(view, top, kAttachTop | kAttachBottom) ? dy : 0;
        if (topDx == 0 && topDy == 0) return;
        if (top->isKindOf("UWindow")) static_cast<UWindow*>(top)->setSizeLimits(URect(0, 0, kUnbounded, kUnbounded));
        const URect& tf = top->getFrame();
        setFrameHeld(top, URect(tf.left, tf.top, tf.right + topDx, tf.bottom + topDy));
        // Set again after the top-most ancestor was resized, so that the grown frame is the one
        // that stands.
        setFrameHeld(view, grown);
        return;
    }
}

void UCustomGroupView::collectChildrenAt(const URect& area, CmLinkedList& out) const {
    for (UView* child = getFirstChild(); child; child = getNextChild(child)) {
        const URect& f = child->getFrame();
        if (f.isEmpty()) continue;
        // Touching edges count as meeting.
        if (f.left <= area.right && area.left <= f.right && f.top <= area.bottom && area.top <= f.bottom)
            out.add(child);
    }
}

// Finds the two children whose common edge lies within kSplitterSlop of the point and returns them
// in order along the axis. It also sets the splitter cursor on success and resets it on failure,
// so that even a mere query such as isOnSplitter changes the cursor. On failure both pointers are
// null.
bool UCustomGroupView::findSplitter(const UPoint& where, UView*& before, UView*& after) {
    before = after = nullptr;
    CmLinkedList near;
    // The list borrows the children and must not release them when it goes out of scope.
    near.setOwnership(CmContainer::kNone);
    collectChildrenAt(
        URect(where.x - kSplitterSlop, where.y - kSplitterSlop, where.x + kSplitterSlop, where.y + kSplitterSlop),
        near);
    // One child means the point is inside it, and three or more leave no clear pair. With children
    // at 0..100 and 100..200, a point at 100 meets both.
    if (near.getCount() == 2) {
        auto* first = static_cast<UView*>(near.at(0));
        auto* second = static_cast<UView*>(near.at(1));
        const int32 a = isVertical() ? first->getFrame().top : first->getFrame().left;
        const int32 b = isVertical() ? second->getFrame().top : second->getFrame().left;
        before = b < a ? second : first;
        after = b < a ? first : second;
        // Both sides must be item views or nested groups; the edge of another child is no
        // splitter.
        if (isGroupPart(before) && isGroupPart(after)) {
            setCursor(UCursor::getCursor(isVertical() ? kVerticalSplitterCursor : kHorizontalSplitterCursor));
            return true;
        }
    }
    before = after = nullptr;
    if (UController* controller = UController::getController())
        if (controller->getCursorOwner() == this) controller->resetCursor();
    return false;
}

bool UCustomGroupView::isOnSplitter(const UPoint& where) {
    UView *before = nullptr, *after = nullptr;
    return findSplitter(where, before, after);
}

bool UCustomGroupView::mouseMoved(const UPoint& where) {
    // Without separators the search is skipped, and with it the change of cursor.
    return separators && isOnSplitter(where);
}

bool UCustomGroupView::mouseEntered(const UPoint& where) {
    return separators && isOnSplitter(where);
}

bool UCustomGroupView::mouseExited(const UPoint&) {
    if (UController* controller = UController::getController())
        if (controller->getCursorOwner() == this) controller->resetCursor();
    return true;
}

void UCustomGroupView::constrainChildFrame(URect& frame, UView* child) const {
    URect limits;
    getChildLimits(limits, child);
    // A child without limits takes the frame as requested. With limits (100, 40, 200, 40), a frame
    // of 250 x 30 becomes 200 x 40, its top left corner unchanged.
    if (noLimits(limits)) return;
    // Below the minimum: the minimum; then a maximum below it, or a width above the maximum,
    // gives the maximum.
    const int32 width = std::min(std::max(frame.getWidth(), limits.left), limits.right);
    const int32 height = std::min(std::max(frame.getHeight(), limits.top), limits.bottom);
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
}

bool UCustomGroupView::mouseDown(const UPoint& where) {
    // Children get the click first; a drag starts if none of them took it.
    if (UView::mouseDown(where)) return true;
    UView *before = nullptr, *after = nullptr;
    if (!separators || !findSplitter(where, before, after)) return false;
    // Keeps this view alive during the drag, since trackStep may run code that drops other
    // references to it. The release after the loop matches it.
    addRef();
    UPoint last(where);
    while (getMouseButtons() && UControl::trackStep()) {
        UPoint p;
        getMousePosition(p);
        const int32 delta = isVertical() ? p.y - last.y : p.x - last.x;
        if (delta == 0) continue;
        // Each step measures from the last mouse position and works on the current frames, so the
        // deltas do not add up twice.
        last = p;
        // The edge moves and the outer ends stay: frames 0..100 and 100..200 with a delta of 10
        // become 0..110 and 110..200, before the limits are applied.
        URect first = extendedAlong(before->getFrame(), delta);
        URect second = after->getFrame();
        if (isVertical())
            second.top += delta;
        else
            second.left += delta;
        constrainChildFrame(first, before);
        constrainChildFrame(second, after);
        if (first == before->getFrame() && second == after->getFrame()) continue;
        UWindow* window = getWindow();
        // Drawing is held so that both frames change in one repaint. If it was suspended before,
        // that is left to whoever did it.
        const bool wasSuspended = window && window->isDrawingSuspended();
        if (window && !wasSuspended) window->setDrawingSuspended(true);
        // UView's version leaves the group's own size and the other children alone, which the
        // override above would change for a nested group.
        UView::setChildFrame(before, first, true);
        UView::setChildFrame(after, second, true);
        if (window && !wasSuspended) {
            window->setDrawingSuspended(false);
            window->update(true);
        }
    }
    release();
    return true;
}
