/*
 * Shows one of a view's children at a time, picked by an integer value, and can fit itself and its
 * ancestors to that child. Value changes, added children and attaching all pass through update,
 * which copies the enabled state and lets choose switch the children. Resizing runs from the
 * inside out: the view first, then its ancestors up to the window, then the native controls.
 * Messages take a separate path, in which notify looks up the child itself. The factory at the end
 * builds the view from a skin node.
 */
#include "framework/ui/windows/UAlternateView.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/URowColumn.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstring>

UAlternateView::UAlternateView(const URect& frame, UValue* value, int32 flags) : UControl(frame, value), flags(flags) {
    // Set once here, because update skips copying the value's enabled state under this flag.
    if (flags & kAlwaysActive) setEnabled(true);
}

void UAlternateView::update(CmObject* sender, int32 message) {
    // addView and attached pass getValue() as the sender, which is null for a view without a
    // value. The null test sends that case to the base class, so getValue() can be used freely
    // below.
    if (!sender || sender != getValue()) return UControl::update(sender, message);
    if (message != kChanged) return UControl::update(sender, message);
    if (!(flags & kAlwaysActive)) setEnabled(getValue()->isEnabled());
    if (countChildren() > 0) choose();
    if (UWindow* window = getWindow()) window->update(true);
}

void UAlternateView::choose() {
    UValue* value = getValue();
    // With a minimum of 2 and a value of 4 the children stand at 2, 3 and 4, so the third is
    // shown. A value beyond the last child hides them all and leaves shown null.
    const int32 chosen = value->getValue();
    int32 position = value->getMin();
    UView* shown = nullptr;
    for (UView* child = getFirstChild(); child; child = getNextChild(child), ++position) {
        if (position == chosen) {
            child->show();
            child->setEnabled(true);
            shown = child;
            continue;
        }
        // A focus inside goes before its view hides.
        UController* controller = UController::getController();
        // The local pointer keeps the focus view at hand after the controller has dropped it, so
        // that its window and the view itself can still be told.
        if (UView* focus = controller ? controller->getFocus() : nullptr; focus && isAncestorOf(focus)) {
            controller->setFocus(UController::kDropFocus);
            if (UWindow* window = focus->getWindow()) window->setFocusView(nullptr);
            focus->focusLost();
        }
        child->hide();
        child->setEnabled(false);
    }
    if (!(flags & kResizeToChild)) return;
    const URect& f = frame;
    // The child's right and bottom are relative to this view, so its offset counts as a margin. A
    // frame at 10, 20 with a child of 5, 5, 105, 55 becomes 10, 20, 115, 75. With no child shown
    // the frame shrinks to nothing at the same corner.
    const URect next = shown ? URect(f.left, f.top, f.left + shown->getFrame().right, f.top + shown->getFrame().bottom)
                             : URect(f.left, f.top, f.left, f.top);
    // The former state is put back afterwards, so a suspension set by a caller survives this
    // resize.
    const bool suspended = (getFlags() & kChildLayoutSuspended) != 0;
    setChildLayoutSuspended(true);
    setFrame(next, true);
    setChildLayoutSuspended(suspended);
    if (flags & kResizeParents) resizeAncestors();
}

// Goes from the parent outwards, so that an ancestor measures children that already have their new
// size. The window itself keeps its frame.
void UAlternateView::resizeAncestors() {
    UWindow* window = getWindow();
    for (UView* ancestor = getParent(); ancestor && ancestor != window; ancestor = ancestor->getParent()) {
        const bool suspended = (ancestor->getFlags() & kChildLayoutSuspended) != 0;
        ancestor->setChildLayoutSuspended(true);
        if (ancestor->isKindOf("URowColumn")) {
            static_cast<URowColumn*>(ancestor)->layout(ancestor);
        } else {
            // This sets the frame without invalidating, hence the separate invalidateAll.
            resizeToFitChildren(ancestor, 0, 0);
            ancestor->invalidateAll();
        }
        ancestor->setChildLayoutSuspended(suspended);
    }
    if (!window) return;
    // Native controls follow their new places.
    CmArray dialogControls;
    window->collectViews("UDialogControl", &dialogControls, true);
    for (int32 i = 0; i < dialogControls.getCount(); ++i) {
        auto* control = static_cast<UView*>(dialogControls.at(i));
        control->sizeChanged(control->getClientRect());
    }
}

int32 UAlternateView::notify(FMessage* message) {
    if (message && message->getName().compare("Wheel") == 0) return 0;
    // Without a value the position is -1, which matches no child, and the message goes to
    // UControl.
    const int32 position = getValue() ? getValue()->getValue() : -1;
    int32 index = 0;
    for (UView* child = getFirstChild(); child; child = getNextChild(child), ++index)
        if (index == position) return child->notify(message);
    return UControl::notify(message);
}

bool UAlternateView::addView(UView* child) {
    const bool added = UView::addView(child);
    update(getValue(), kChanged);
    return added;
}

bool UAlternateView::attached(UView* parent) {
    update(getValue(), kChanged);
    return UView::attached(parent);
}

void resizeToFitChildren(UView* view, int32 extraWidth, int32 extraHeight) {
    if (!view || view->countChildren() == 0) return;
    // The start values are inverted so that the first child replaces them.
    URect u(30000, 30000, -30000, -30000);
    for (UView* child = view->getFirstChild(); child; child = view->getNextChild(child)) {
        const URect& f = child->getFrame();
        u.left = std::min(u.left, f.left);
        u.top = std::min(u.top, f.top);
        u.right = std::max(u.right, f.right);
        u.bottom = std::max(u.bottom, f.bottom);
    }
    const URect& frame = view->getFrame();
    const URect& client = view->getClientRect();
    URect next(frame);
    // Only the far edges count. For a frame of 0, 0, 120, 100 with a client area 4 smaller both
    // ways, a child ending at 80, 50 and extras of 10 give a right edge of 94 and a bottom of 64.
    if (extraHeight >= 0) next.bottom = frame.top + u.bottom + extraHeight + (frame.getHeight() - client.getHeight());
    if (extraWidth >= 0) next.right = frame.left + u.right + extraWidth + (frame.getWidth() - client.getWidth());
    if (!(next == frame)) view->setFrame(next, false);
}

UView* alternativeControlFactory(FViewNode* node, IController* controller) {
    if (!node) return nullptr;
    UValue* value = nullptr;
    if (controller && !node->getName().isEmpty())
        value = dynamic_cast<UValue*>(controller->getValue(node->getName().str()));
    const char* style = nullptr;
    if (node->getType() == FTagNode::kControl)
        if (const CmArray* attributes = static_cast<FControlNode*>(node)->getAttributes())
            style = FTagNode::getAttribute(*attributes, "style");
    int32 flags = 0;
    // The words are searched for anywhere in the text, so both may stand in it in any order.
    if (style && std::strstr(style, "resizeToChild")) flags |= UAlternateView::kResizeToChild;
    if (style && std::strstr(style, "resizeToParents")) flags |= UAlternateView::kResizeParents;
    return new UAlternateView(node->getRect(), value, flags);
}

bool registerAlternativeControlClass() {
    static const bool registered = UIWizard::registerControlClass("alternative", &alternativeControlFactory);
    return registered;
}
