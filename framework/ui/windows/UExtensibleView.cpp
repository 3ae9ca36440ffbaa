/*
 * Opens and closes a second view beside a base view as a value switches. A change of the value
 * reaches update, which calls extend or retract. extend has the wizard build the extension, works
 * out both frames and attachments and then tells the controller; retract removes what was added
 * and gives the space back. In resize mode resizeTo carries the change up through the ancestors
 * and returns what the topmost view allowed. Frames are stored and loaded only while an extension
 * is present.
 */
#include "framework/ui/windows/UExtensibleView.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/USeparatorView.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>

namespace {

// Four attachment bits; the switch in extend clears one of them for the part that is to keep its
// size.
constexpr int16 kAttachAll = 0xF00;
// Stored frames beyond this are damage, not layouts.
constexpr int32 kMaxStoredCoordinate = 1 << 20;

// Suspends the window's drawing for its life, then repaints when it was not suspended before.
class DrawingBracket {
public:
    // A view that is in no window leaves the pointer null, and the bracket then does nothing at
    // either end.
    explicit DrawingBracket(UView* view) : window(view->getWindow()) {
        if (!window) return;
        wasSuspended = window->isDrawingSuspended();
        window->setDrawingSuspended(true);
    }
    // Brackets nest: an inner one finds drawing already suspended, puts that state back and does
    // not repaint, so the outermost one updates the window once.
    ~DrawingBracket() {
        if (!window) return;
        window->setDrawingSuspended(wasSuspended);
        if (!wasSuspended) window->update(true);
    }
    DrawingBracket(const DrawingBracket&) = delete;
    DrawingBracket& operator=(const DrawingBracket&) = delete;

private:
    UWindow* window;
    bool wasSuspended = false;
};

int32 childIndex(UView* parent, UView* child) {
    for (int32 i = 0; i < parent->countChildren(); i++)
        if (parent->getChild(i) == child) return i;
    return -1;
}

// Grows the view and its ancestors by (dx, dy); the topmost one answers the change it took. Each
// view goes back to its place among its siblings, so drawing and tab order stay.
void growBy(UView* view, int32& dx, int32& dy) {
    // The recursion climbs first and resizes on the way back. dx and dy are references, so if 120
    // is asked and the topmost view takes 80, each view below grows by 80 too.
    UView* parent = view->getParent();
    if (!parent) {
        const URect before = view->getFrame();
        view->setFrame(URect(before.left, before.top, before.right + dx, before.bottom + dy), true);
        dx = view->getFrame().getWidth() - before.getWidth();
        dy = view->getFrame().getHeight() - before.getHeight();
        return;
    }
    const int32 index = childIndex(parent, view);
    // While the view is out of its parent, the parent's resize cannot lay it out as a child, so
    // the change is applied to it only once, below. Its reference is not released here, as it goes
    // straight back in.
    parent->removeView(view);
    growBy(parent, dx, dy);
    const URect f = view->getFrame();
    view->setFrame(URect(f.left, f.top, f.right + dx, f.bottom + dy), true);
    parent->insertView(std::min(index, parent->countChildren()), view);
}

bool storedRectFits(const URect& r) {
    // Left and top need no upper test, being held to right and bottom. Empty frames pass.
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= kMaxStoredCoordinate &&
           r.bottom <= kMaxStoredCoordinate;
}

} // namespace

UExtensibleView::UExtensibleView(const URect& frame, UValue* switchValue, int32 styleBits, UView* base,
                                 IController* owner, const char* extensionTemplate)
    : UView(frame), value(switchValue), style(styleBits), baseView(base), controller(owner),
      extension(extensionTemplate ? extensionTemplate : "") {
    if (controller) controller->addRef();
    if (!(style & kSeparator)) flags |= kStoresState;
    if (baseView) {
        URect bounds;
        getClientBounds(bounds);
        baseView->setFrame(bounds, true);
        baseView->setAttachment(kAttachAll);
        addView(baseView);
    }
    if (value) {
        value->addRef();
        value->addDependent(this);
        // A value that is already on sends no change message, so the constructor has to extend by
        // itself.
        if (value->getValue() != 0) {
            extend();
            // Here frame is the constructor's parameter, not the member extend has just enlarged.
            // The frame passed in is therefore the size of the open view, and the growth is taken
            // back.
            if (style & kResize) setFrame(frame, false);
        }
    }
}

UExtensibleView::~UExtensibleView() {
    // The value is null here if update has already let go of it.
    if (value) {
        value->removeDependent(this);
        value->release();
    }
    if (controller) controller->release();
}

UView* UExtensibleView::findExtension() const {
    for (int32 i = 0; i < countChildren(); i++) {
        UView* child = getChild(i);
        // The extension is known only by exclusion, so a further child of another type could be
        // taken for it.
        if (child != baseView && !child->isTypeOf("USeparatorView")) return child;
    }
    return nullptr;
}

void UExtensibleView::resizeTo(UView* view, URect& frame) {
    if (!view) return;
    const URect& f = view->getFrame();
    // The differences are taken before growBy runs, because f refers to the view's frame, which
    // growBy changes.
    int32 dx = frame.getWidth() - f.getWidth(), dy = frame.getHeight() - f.getHeight();
    growBy(view, dx, dy);
    const URect& reached = view->getFrame();
    frame.right = frame.left + reached.getWidth();
    frame.bottom = frame.top + reached.getHeight();
}

void UExtensibleView::extend() {
    // A second child means the view is already extended, so repeated calls change nothing.
    if (!controller || countChildren() > 1 || !baseView) return;
    UIWizard* wizard = UIWizard::getCurrent() ? UIWizard::getCurrent() : UIWizard::getInstance();
    UView* ext = wizard ? wizard->createView(extension.str() ? extension.str() : "", controller) : nullptr;
    if (!ext) return;
    // Holds the view while it is taken out of its parent and while the controller is notified; the
    // bracket ends before the matching release.
    addRef();
    {
        DrawingBracket bracket(this);
        invalidateAll();
        const int32 w = getWidth(), h = getHeight();
        const int32 ew = ext->getFrame().getWidth(), eh = ext->getFrame().getHeight();
        const bool resize = (style & kResize) != 0;
        URect base(0, 0, w, h), ex(0, 0, 0, 0);
        int32 direction = 0;
        // The first side bit found wins, in the order left, right, bottom, top. For a view 200
        // wide and an extension 80 wide on the right, resizing gives the base 0 to 200 and the
        // extension 200 to 280. Without resizing the extension gets 120 to 200, and one 300 wide
        // would start at 10, leaving kMinBase to the base.
        if (style & kLeft) {
            direction = kLeft;
            ex = resize ? URect(0, 0, ew, h) : URect(0, 0, std::min(ew, w - kMinBase), h);
            if (resize) base = URect(ew, 0, ew + w, h);
        } else if (style & kRight) {
            direction = kRight;
            ex = resize ? URect(w, 0, w + ew, h) : URect(std::max(w - ew, kMinBase), 0, w, h);
        } else if (style & kBottom) {
            direction = kBottom;
            ex = resize ? URect(0, h, w, h + eh) : URect(0, std::max(h - eh, kMinBase), w, h);
        } else if (style & kTop) {
            direction = kTop;
            ex = resize ? URect(0, 0, w, eh) : URect(0, 0, w, std::min(eh, h - kMinBase));
            if (resize) base = URect(0, eh, w, eh + h);
        }
        // The part that keeps its size on its side; the other stretches.
        const bool fixedBase = (style & kInverse) && !(style & kSeparator);
        int16 fixed = kAttachAll;
        switch (direction) {
        case kLeft:
            fixed = fixedBase ? 0xE00 : 0xB00;
            break;
        case kRight:
            fixed = fixedBase ? 0xB00 : 0xE00;
            break;
        case kBottom:
            fixed = fixedBase ? 0x700 : 0xD00;
            break;
        case kTop:
            fixed = fixedBase ? 0xD00 : 0x700;
            break;
        default:
            break;
        }
        baseView->setAttachment(fixedBase ? fixed : kAttachAll);
        ext->setAttachment(fixedBase ? kAttachAll : fixed);
        if (resize) {
            URect all(base);
            all.join(ex);
            // The frames of both parts are already worked out, so the view must not lay out its
            // children from their attachments while it grows.
            setChildLayoutSuspended(true);
            URect target(frame.left, frame.top, frame.left + all.getWidth(), frame.top + all.getHeight());
            resizeTo(this, target);
            setChildLayoutSuspended(false);
        } else if (direction) {
            // The extension has its place inside the unchanged frame, and the base view now gives
            // up that strip: in the example above its right edge moves from 200 to 120.
            switch (direction) {
            case kLeft:
                base.left = std::max(base.left, ex.right);
                break;
            case kRight:
                base.right = std::min(base.right, ex.left);
                break;
            case kBottom:
                base.bottom = std::min(base.bottom, ex.top);
                break;
            case kTop:
                base.top = std::max(base.top, ex.bottom);
                break;
            default:
                break;
            }
        }
        baseView->setFrame(base, true);
        ext->setFrame(ex, true);
        addView(ext);
        if ((style & kSeparator) && direction) {
            // The separator is given the left or upper part first, so the two swap for kLeft and
            // kTop. kRight with neither kFullSeparator nor kInverse gives 0x40 + 0x100 + 0x8 =
            // 0x148.
            int32 bits = 0x40 | ((style & kFullSeparator) ? 0 : 0x100) | ((style & kInverse) ? 0x20 : 0);
            UView *first = baseView, *second = ext;
            switch (direction) {
            case kLeft:
                first = ext, second = baseView, bits |= 0x10;
                break;
            case kRight:
                bits |= 0x8;
                break;
            case kBottom:
                bits |= 0x9;
                break;
            case kTop:
                first = ext, second = baseView, bits |= 0x11;
                break;
            default:
                break;
            }
            addView(new USeparatorView(first, second, bits, nullptr));
        }
        // Sent with all parts in place but drawing still suspended, so what the controller changes
        // in reply falls into the same repaint.
        FMessage added("View Added");
        controller->notify(&added);
    }
    release();
}

void UExtensibleView::retract() {
    if (!baseView) return;
    addRef();
    {
        DrawingBracket bracket(this);
        invalidateAll();
        // Runs backward because each removal shifts the children after it.
        for (int32 i = countChildren() - 1; i >= 0; i--) {
            UView* child = getChild(i);
            if (child == baseView) continue;
            // The controller hears of the extension while it is still a child and still
            // referenced. Separators go without a message.
            if (controller && !child->isTypeOf("USeparatorView")) {
                FMessage reset("Reset State");
                reset.setObject("Parent", child, 0);
                controller->notify(&reset);
            }
            if (removeView(child)) child->release();
        }
        if (style & kResize) {
            setChildLayoutSuspended(true);
            // The view shrinks to the base view's present size, not the one it had before
            // extending, so a moved separator has a lasting effect.
            URect target(frame.left, frame.top, frame.left + baseView->getWidth(), frame.top + baseView->getHeight());
            resizeTo(this, target);
            // target now holds the size reached: if 200 was asked but the topmost view stopped the
            // change at 220, the base view fills 220. It also returns to the origin after kLeft or
            // kTop.
            baseView->setFrame(URect(0, 0, target.getWidth(), target.getHeight()), true);
            baseView->setAttachment(kAttachAll);
            setChildLayoutSuspended(false);
        } else {
            URect bounds;
            getClientBounds(bounds);
            baseView->setFrame(bounds, true);
            baseView->setAttachment(kAttachAll);
        }
    }
    release();
}

void UExtensibleView::update(CmObject* sender, int32 message) {
    if (!value || sender != value) return;
    // The value announces its end: the view drops its reference and the pointer, and from then on
    // only direct calls extend or retract it.
    if (message == 2) {
        value->removeDependent(this);
        value->release();
        value = nullptr;
    } else if (message == 1) {
        if (value->getValue() > 0)
            extend();
        else
            retract();
    }
}

bool UExtensibleView::storeAttributes(FAttributes& attributes) {
    UView* ext = findExtension();
    if (!ext || !baseView) return true;
    URect base(baseView->getFrame()), extended(ext->getFrame());
    attributes.storeObject("BaseViewRect", &base);
    attributes.storeObject("ExtendedViewRect", &extended);
    return true;
}

bool UExtensibleView::loadAttributes(FAttributes& attributes) {
    UView* ext = findExtension();
    // Without an extension there is nothing to place and stored frames are ignored, so the view
    // has to be extended before its state is loaded.
    if (!ext || !baseView) return true;
    URect base, extended;
    if (!attributes.restoreObject("BaseViewRect", &base) || !attributes.restoreObject("ExtendedViewRect", &extended))
        return false;
    // Both frames are read and checked before either is applied, so a failed load leaves the
    // layout as it was.
    if (!storedRectFits(base) || !storedRectFits(extended)) return false;
    setChildLayoutSuspended(true);
    baseView->setFrame(base, true);
    ext->setFrame(extended, true);
    setChildLayoutSuspended(false);
    return true;
}
