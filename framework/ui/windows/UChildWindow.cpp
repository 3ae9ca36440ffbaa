#include "framework/ui/windows/UChildWindow.h"

#include "platform/PlatWindows.h"

bool UChildWindow::setContentSize(int32 width, int32 height) {
    if (width != getWidth() || height != getHeight()) {
        frame.right = frame.left + width;
        frame.bottom = frame.top + height;
        updateClientRect();
    }
    return true;
}

void UChildWindow::resizeTo(int32 width, int32 height) {
    if (width == getWidth() && height == getHeight()) return;
    frame = URect(0, 0, width, height);
    updateClientRect();
}

bool UChildWindow::createNativeWindow() {
    return createNativeWindowOfClass(plat::kWindowDocument, attributesFromStyle());
}
