#include "framework/ui/application/UPluginEditor.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/views/UWindow.h"

#include <atomic>

namespace {
std::atomic<int32> liveEditors{0};
}

UPluginEditor::UPluginEditor() {
    liveEditors.fetch_add(1, std::memory_order_relaxed);
}

UPluginEditor::~UPluginEditor() {
    setWindow(nullptr);
    liveEditors.fetch_sub(1, std::memory_order_relaxed);
}

int32 UPluginEditor::getLiveCount() {
    return liveEditors.load(std::memory_order_relaxed);
}

void UPluginEditor::idle() {
    ++idleSteps;
    UController* controller = UController::getController();
    if (!controller) return;
    // The step runs at most every few ticks; earlier calls leave the window as it is.
    const int32 ahead = int32(uint32(UController::getNextIdleTime()) - UController::getTicks());
    if (ahead > 5) return;
    UDrawingSuspender suspended(window, false);
    controller->runIdle();
}

void UPluginEditor::close() {
    setWindow(nullptr);
}

void UPluginEditor::setWindow(UWindow* newWindow) {
    if (window == newWindow) return;
    // Closing gives back the reference the editor held.
    if (window) window->close();
    window = newWindow;
}
