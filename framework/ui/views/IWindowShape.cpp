#include "framework/ui/views/IWindowShape.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/views/UWindow.h"

int32 UWindowShape::standardApplied = 0;

void UWindowShape::applyTo(UWindow*) {
    ++appliedCount;
    if (!fromBitmap) ++standardApplied;
}

UWindowShape::UWindowShape(UBitmap* bitmap, const UColor& color) : mask(color), fromBitmap(true) {
    if (bitmap) bitmapSize = UPoint(bitmap->getWidth(), bitmap->getHeight());
}

UComplexWindowShape::~UComplexWindowShape() {
    for (Part& part : parts)
        part.shape->release();
}

bool UComplexWindowShape::addShape(UWindowShape* shape, int32 attach, const UPoint& offset) {
    if (!shape) return false;
    parts.push_back({shape, attach, offset});
    return true;
}

void UComplexWindowShape::applyTo(UWindow* window) {
    if (!window) return;
    const URect& frame = window->getFrame();
    layoutSize = UPoint(frame.getWidth(), frame.getHeight());
}

UWindowShape* UComplexWindowShape::getShape(int32 index) const {
    return index >= 0 && index < countShapes() ? parts[size_t(index)].shape : nullptr;
}

int32 UComplexWindowShape::getAttachment(int32 index) const {
    return index >= 0 && index < countShapes() ? parts[size_t(index)].attach : 0;
}

const UPoint& UComplexWindowShape::getOffset(int32 index) const {
    static const UPoint none;
    return index >= 0 && index < countShapes() ? parts[size_t(index)].offset : none;
}

UPoint UComplexWindowShape::getPosition(int32 index) const {
    if (index < 0 || index >= countShapes()) return UPoint();
    const Part& part = parts[size_t(index)];
    return UPoint(((part.attach & kAttachRight) ? layoutSize.x : 0) + part.offset.x,
                  ((part.attach & kAttachBottom) ? layoutSize.y : 0) + part.offset.y);
}
