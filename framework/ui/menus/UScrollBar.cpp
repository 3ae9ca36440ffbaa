#include "framework/ui/menus/UScrollBar.h"

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/menus/UScrollValue.h"

#include <algorithm>

namespace {
constexpr uint32 kTrackColor = 0xE0E0E0u, kThumbColor = 0x909090u, kEdgeColor = 0xA0A0A0u;
} // namespace

UScrollBar::UScrollBar(const URect& frame, int32 style, UValue* v) : UControl(frame, v), style(style) {
    flags &= ~kWantsFocus;
    if (!v) {
        auto* own = new UScrollValue;
        setValue(own);
        own->release();
    }
}

UScrollBar::UScrollBar(const UScrollBar& other) : UControl(other), style(other.style) {}

UScrollBar::~UScrollBar() = default;

void UScrollBar::setValue(UValue* newValue) {
    UControl::setValue(newValue);
}

void UScrollBar::update(CmObject* sender, int32 message) {
    if (message == kDestroyed) {
        UControl::update(sender, message);
        return;
    }
    invalidateAll();
}

URect UScrollBar::getThumbRect() const {
    URect track(0, 0, getWidth(), getHeight());
    if (!value) return track;
    const int64 range = int64(value->getMax()) - value->getMin();
    auto* scroll = value->isKindOf("UScrollValue") ? static_cast<UScrollValue*>(value) : nullptr;
    const int64 visible = scroll && scroll->getVisibleSize() > 0 ? scroll->getVisibleSize() : 1;
    if (range <= 0) return track;
    const int32 length = isVertical() ? track.getHeight() : track.getWidth();
    const int32 thumb = std::max(int32(8), int32(int64(length) * visible / (visible + range)));
    const int32 start = int32(int64(length - thumb) * (int64(value->getValue()) - value->getMin()) / range);
    if (isVertical()) return URect(0, start, track.right, start + thumb);
    return URect(start, 0, start + thumb, track.bottom);
}

bool UScrollBar::draw(const URect&) {
    UDrawPort port(this);
    const URect track(0, 0, getWidth(), getHeight());
    port.setBrush(UBrush(UColor(kTrackColor)));
    port.fillRect(track);
    port.setPen(UPen(UColor(kEdgeColor)));
    port.frameRect(track);
    port.setBrush(UBrush(UColor(kThumbColor)));
    URect thumb = getThumbRect();
    thumb.insetBy(2, 2);
    port.fillRect(thumb);
    return true;
}

bool UScrollBar::mouseDown(const UPoint& where) {
    auto* scroll = value && value->isKindOf("UScrollValue") ? static_cast<UScrollValue*>(value) : nullptr;
    if (!scroll || isDisabled()) return false;
    const URect thumb = getThumbRect();
    const int32 at = isVertical() ? where.y : where.x;
    const int32 before = isVertical() ? thumb.top : thumb.left, after = isVertical() ? thumb.bottom : thumb.right;
    if (at < before)
        scroll->setAndNotify(scroll->getValue() - scroll->getPageStep());
    else if (at >= after)
        scroll->setAndNotify(scroll->getValue() + scroll->getPageStep());
    return true;
}
