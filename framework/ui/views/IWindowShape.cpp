/*
 * Implements reference-counted window shapes: a single shape built from nothing, a rectangle or a
 * bitmap, and a composite made of several shapes. The composite keeps its parts as child views of
 * a private root view, so position and attachment live in those views and are read back from them.
 * Applying a single shape updates counters, while applying the composite fits the root to the
 * window's size.
 */
#include "framework/ui/views/IWindowShape.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/ObjectCount.h"

#include <cstring>

namespace {

// FUnknown and IWindowShape; kNoInterface and null for any other identifier.
int32 answerShape(IWindowShape* shape, const TUID iid, void** obj) {
    // Without an output pointer there is nothing to clear, so this check comes before the other
    // paths, which write to it.
    if (!obj) return kNoInterface;
    if (iid && (std::memcmp(iid, FUnknown::iid.getData(), sizeof(TUID)) == 0 ||
                std::memcmp(iid, IWindowShape::iid.getData(), sizeof(TUID)) == 0)) {
        // The caller receives its own reference and has to release it.
        shape->addRef();
        *obj = shape;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace

// Shared by the UWindowShape objects; it counts uses of shapes made by the default constructor.
int32 UWindowShape::standardApplied = 0;

UWindowShape::UWindowShape() {
    incrementObjectCount(this);
}

UWindowShape::UWindowShape(const URect&) : fromRect(true) {
    incrementObjectCount(this);
}

UWindowShape::UWindowShape(UBitmap* bitmap, const UColor& color) : mask(color), fromBitmap(true) {
    // Without a bitmap the size keeps its default, but the shape still counts as made from a
    // bitmap.
    if (bitmap) bitmapSize = UPoint(bitmap->getWidth(), bitmap->getHeight());
    incrementObjectCount(this);
}

UWindowShape::~UWindowShape() {
    decrementObjectCount();
}

int32 UWindowShape::queryInterface(const TUID iid, void** obj) {
    return answerShape(this, iid, obj);
}

uint32 UWindowShape::release() {
    if (--refCount > 0) return uint32(refCount);
    delete this;
    // The object is gone at this point, so a constant is returned instead of the member.
    return 0;
}

void UWindowShape::applyTo(UWindow* window) {
    // The native window keeps its outline.
    if (window) (void)window->getNativeWindow();
    // Counted even when window is null.
    ++appliedCount;
    if (!fromBitmap && !fromRect) ++standardApplied;
}

UShapeArea::~UShapeArea() {
    // The area gives up its reference to the shape when its view is destroyed.
    if (shape) shape->release();
}

// New areas are placed against this initial size until applyTo gives the root the size of a
// window.
UComplexWindowShape::UComplexWindowShape() : areaRoot(new UView(URect(0, 0, kInitialSize, kInitialSize))) {
    incrementObjectCount(this);
}

UComplexWindowShape::~UComplexWindowShape() {
    areaRoot->release();
    decrementObjectCount();
}

int32 UComplexWindowShape::queryInterface(const TUID iid, void** obj) {
    return answerShape(this, iid, obj);
}

uint32 UComplexWindowShape::release() {
    if (--refCount > 0) return uint32(refCount);
    delete this;
    return 0;
}

bool UComplexWindowShape::addArea(UWindowShape* shape, int16 attachment, const UPoint* offset) {
    if (!shape) return false;
    auto* view = new UShapeArea(shape);
    areaRoot->addView(view);
    URect r = view->getFrame();
    const URect& root = areaRoot->getFrame();
    // Moves the area so that its right edge meets the root's: with a root 300 wide and an area
    // from 0 to 50, it shifts by 250 and ends at 300. The offset is added afterwards, so an x of
    // -10 puts its left edge at 240.
    if (attachment & kAttachRight) r.offsetBy(root.right - r.right, 0);
    if (attachment & kAttachBottom) r.offsetBy(0, root.bottom - r.bottom);
    if (offset) r.offsetBy(offset->x, offset->y);
    view->setFrame(r, true);
    view->setAttachment(attachment);
    return true;
}

void UComplexWindowShape::applyTo(UWindow* window) {
    if (!window) return;
    const URect& frame = window->getFrame();
    // Only the window's width and height are taken; the root itself starts at 0, 0 wherever the
    // window stands.
    areaRoot->setFrame(URect(0, 0, frame.getWidth(), frame.getHeight()), true);
    // No outline is handed to the native window.
    (void)window->getNativeWindow();
}

UShapeArea* UComplexWindowShape::area(int32 index) const {
    if (index < 0 || index >= countShapes()) return nullptr;
    // The cast relies on the root's children being UShapeArea views, which is what addArea puts
    // there.
    return static_cast<UShapeArea*>(areaRoot->getChild(index));
}

UWindowShape* UComplexWindowShape::getShape(int32 index) const {
    UShapeArea* found = area(index);
    return found ? static_cast<UWindowShape*>(found->getShape()) : nullptr;
}

int32 UComplexWindowShape::getAttachment(int32 index) const {
    UShapeArea* found = area(index);
    // A 0 can mean an invalid index as well as an area without attachment.
    return found ? int32(found->getAttachment()) : 0;
}

UPoint UComplexWindowShape::getPosition(int32 index) const {
    UShapeArea* found = area(index);
    // Reads the view's present frame, not the offset once given to addArea; an invalid index gives
    // a default point.
    return found ? UPoint(found->getFrame().left, found->getFrame().top) : UPoint();
}
