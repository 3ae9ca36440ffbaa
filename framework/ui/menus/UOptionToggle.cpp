#include "framework/ui/menus/UOptionToggle.h"

#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

namespace {

constexpr int32 kStylePlain = 1;

UValue* ownToggleValue(UValue* value) {
    return value ? value : new UValue;
}

} // namespace

UOptionToggle::UOptionToggle(const URect& frame, int32 styleBits, UValue* v, const char* text, int32 width)
    : UTextDisplay(frame, styleBits, ownToggleValue(v), text, width) {
    // The toggle holds the only reference to a value it made.
    if (!v) value->release();
    UTextDisplay::sizeToFit(0, 0);
    UTextDisplay::updateClientRect();
}

bool UOptionToggle::mouseDown(const UPoint&) {
    if (!value->isEnabled()) return true;
    UValue* target = value;
    target->addRef();
    addRef();
    const bool brackets = target->isEditBracketing();
    if (brackets) {
        target->beginEdit();
        target->setAndNotify(target->getValue());
    }
    if (target->getValue() >= target->getMax())
        target->setAndNotify(target->getMin());
    else if (target->getStyle() == kStylePlain)
        target->setAndNotify(target->getMax());
    else
        target->increment();
    if (brackets) {
        redraw(URect(0, 0, getWidth(), getHeight()));
        while (getMouseButtons() != 0)
            if (!trackStep()) break;
        target->endEdit();
        target->setAndNotify(target->getValue());
    }
    release();
    target->release();
    return true;
}
