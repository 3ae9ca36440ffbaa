#include "framework/ui/menus/UTextButton.h"

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/values/UIntValue.h"

UTextButton::UTextButton(const URect& frame, int32 styleBits, UValue* v, const char* title)
    : UControl(frame, v, title), style(styleBits) {
    if (!v) {
        auto* own = new UIntValue(0, 1);
        setValue(own);
        own->release();
    }
}

bool UTextButton::mouseDown(const UPoint&) {
    if (isDisabled() || !value) return false;
    value->setAndNotify(value->getMax());
    return true;
}

bool UTextButton::draw(const URect&) {
    UDrawPort port(this);
    const URect r(0, 0, getWidth(), getHeight());
    port.setBrush(UBrush(UColor(isDefault() ? 0xD8E4F8u : 0xF2F2F2u)));
    port.fillRect(r);
    port.setPen(UPen(UColor(isDefault() ? 0x3060C0u : 0x909090u)));
    port.frameRect(r);
    port.drawStringInRect(name.isEmpty() ? "" : name.str(), r, 0, 0);
    return true;
}
