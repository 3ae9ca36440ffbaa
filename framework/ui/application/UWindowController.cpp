#include "framework/ui/application/UWindowController.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>

namespace {

constexpr int32 kOpacityStyle = 0x40000000;

} // namespace

UWindowController::UWindowController()
    : minimizeValue(new UValue), maximizeValue(new UValue), closeValue(new UValue), titleValue(new UStringValue),
      opacityValue(new UIntValue(0, 100)) {
    depend(true);
}

UWindowController::UWindowController(const UWindowController& other)
    : FController(other), minimizeValue(other.minimizeValue), maximizeValue(other.maximizeValue),
      closeValue(other.closeValue), titleValue(other.titleValue), opacityValue(other.opacityValue),
      ownerController(other.ownerController) {
    for (CmObject* value : {static_cast<CmObject*>(minimizeValue), static_cast<CmObject*>(maximizeValue),
                            static_cast<CmObject*>(closeValue), static_cast<CmObject*>(titleValue),
                            static_cast<CmObject*>(opacityValue)})
        value->addRef();
    depend(true);
}

UWindowController::~UWindowController() {
    depend(false);
    minimizeValue->release();
    maximizeValue->release();
    closeValue->release();
    titleValue->release();
    opacityValue->release();
}

void UWindowController::depend(bool state) {
    for (UValue* value : {minimizeValue, maximizeValue, closeValue, static_cast<UValue*>(opacityValue)})
        state ? value->addDependent(this) : value->removeDependent(this);
}

CmObject* UWindowController::getValue(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "window.minimize") == 0) return minimizeValue;
    if (std::strcmp(name, "window.maximize") == 0) return maximizeValue;
    if (std::strcmp(name, "window.close") == 0) return closeValue;
    if (std::strcmp(name, "window.title") == 0) return titleValue;
    if (std::strcmp(name, "window.opacity") == 0) return opacityValue;
    return nullptr;
}

UWindow* UWindowController::getWindow() const {
    UDesktop* desktop = UDesktop::getDesktop();
    return ownerController && desktop ? desktop->findWindowByController(ownerController) : nullptr;
}

int32 UWindowController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MsgWindowMaximized")) {
        maximizeValue->setValue(int32(message->getInt("state")));
        return 1;
    }
    if (message->hasName("MsgWindowSized")) {
        if (auto* window = dynamic_cast<UWindow*>(message->getObject("Window")))
            maximizeValue->setValue(window->isMaximized() ? 1 : 0);
        return 1;
    }
    if (message->hasName("MsgWindowTitle")) {
        if (UWindow* window = getWindow()) titleValue->setText(window->getName().str());
        return 1;
    }
    return 0;
}

void UWindowController::update(CmObject* sender, int32 message) {
    UWindow* window = getWindow();
    if (!window) return;
    if (sender == minimizeValue) {
        if (minimizeValue->getValue() == 0 && (window->getStyle() & UWindow::kCollapseBox)) window->setMinimized(true);
    } else if (sender == maximizeValue) {
        if (window->getStyle() & UWindow::kZoomBox) {
            const bool wanted = maximizeValue->getValue() != 0;
            if (wanted != window->isMaximized()) window->setMaximized(wanted);
        } else if (maximizeValue->getValue() != 0) {
            maximizeValue->setValue(0);
        }
    } else if (sender == closeValue) {
        if (closeValue->getValue() == 0) window->postCloseMessage();
    } else if (sender == opacityValue) {
        if (window->getStyle() & kOpacityStyle) window->setOpacity(opacityValue->getNormalized());
    }
}
