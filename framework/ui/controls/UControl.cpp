#include "framework/ui/controls/UControl.h"

#include "framework/edit/GEditModifiers.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/values/UValue.h"

#include <memory>

namespace {

// The controls' editing modifiers: Command resets a value to its default.
bool registerControlModifiers() {
    auto group = std::make_unique<GEditModifiers>(UControl::kModifierGroup);
    group->addEntry(UControl::kResetEntry, 4);
    GEditModifierPool::get().addGroup(std::move(group));
    return true;
}

FInitializer controlInitializer(registerControlModifiers, "UControl", nullptr);

} // namespace

UControl::UControl(const URect& rect, UValue* v, const char* text) : UView(rect, text), value(v) {
    flags |= kWantsFocus;
    if (value) value->addRef();
}

UControl::UControl(const UControl& other) : UView(other), value(other.value) {
    if (value) value->addRef();
}

UControl::~UControl() {
    if (value) value->release();
}

void UControl::enable(bool state) {
    if (value) value->setEnabled(state);
    setEnabled(state);
}

int32 UControl::getTag() const {
    return value ? value->getTag() : 0;
}

int32 UControl::getIntValue() const {
    return value ? value->getValue() : 0;
}

void UControl::setController(CmObject* controller, int32 tag) {
    if (value) value->setController(controller, tag, false);
}

bool UControl::mouseDown(const UPoint& where) {
    UController* controller = UController::getController();
    if (value && controller && controller->getClickCount() == 1) {
        const int32 reset = GEditModifierPool::get().getModifiers(kModifierGroup, kResetEntry);
        if (reset > 0 && controller->getModifiers() == reset && value->resetToDefault()) return true;
    }
    return UView::mouseDown(where);
}
