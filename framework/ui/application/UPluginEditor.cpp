#include "framework/ui/application/UPluginEditor.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatEvents.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {
std::atomic<int32> liveEditors{0};
// The first skin load's answer: -1 before it, else 0 or 1.
int32 skinLoaded = -1;

// Toward zero, and a distance that is no number or beyond the integers as none or the largest.
int64 wheelSteps(float distance) {
    if (std::isnan(distance)) return 0;
    constexpr float kLimit = float(std::numeric_limits<int32>::max());
    if (distance >= kLimit) return std::numeric_limits<int32>::max();
    if (distance <= -kLimit) return -std::numeric_limits<int32>::max();
    return int64(distance);
}

// A host runs its own loop, never the one of this module: with a window system of the module's
// own, the idle step takes what it sent, hands on the events waiting now (those their handlers
// post wait for the next step) and puts what the windows drew.
void pumpOwnWindowSystem() {
    if (!plat::windowBackend()) return;
    plat::pollBackend();
    for (int32 waiting = plat::mainQueue().count(); waiting > 0; --waiting) {
        const plat::EventRef event = plat::mainQueue().receive({}, 0, true);
        if (!event) break;
        plat::dispatcherTarget().send(*event);
    }
    plat::updateWindows();
    plat::pollBackend();
}
} // namespace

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
    // The step runs at most every few ticks; earlier calls leave the window as it is. A due time
    // far ahead (the clock went back) goes to the step, which forgets it.
    const int32 ahead = int32(uint32(UController::getNextIdleTime()) - UController::getTicks());
    if (ahead > 5 && ahead <= 10) return;
    {
        UDrawingSuspender suspended(window, false);
        controller->runIdle();
    }
    // Drawn with drawing on: what the step invalidated reaches the screen in the same step.
    pumpOwnWindowSystem();
}

bool UPluginEditor::keyDown(const UKeyCode& key) {
    UController* controller = UController::getController();
    return controller && controller->dispatchKeyDown(key);
}

bool UPluginEditor::keyUp(const UKeyCode& key) {
    UController* controller = UController::getController();
    return controller && controller->dispatchKeyUp(key);
}

UView* UPluginEditor::findWheelTarget(UView* root, UPoint where) {
    UView* target = root;
    FMessage wants("WantsWheel");
    for (bool descended = true; target && descended;) {
        descended = false;
        for (UView* child = target->getLastChild(); child; child = target->getPreviousChild(child)) {
            if (!child->isVisible() || !child->getFrame().pointInside(where)) continue;
            if (child->notify(&wants) < 0) continue;
            child->parentToLocal(where);
            target = child;
            descended = true;
            break;
        }
    }
    return target;
}

bool UPluginEditor::onWheel(float distance) {
    if (!window) return false;
    UPoint where;
    window->getMousePosition(where);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", wheelSteps(distance));
    if (UController* controller = UController::getController()) controller->updateModifiers();
    for (UView* view = findWheelTarget(window, where); view; view = view->getParent())
        if (view->notify(&wheel) == 1) return true;
    return false;
}

void UPluginEditor::draw(const URect& updateRect) {
    if (window) window->draw(updateRect);
}

bool UPluginEditor::mouseDown(const UPoint& where) {
    return window && window->mouseDown(where);
}

bool UPluginEditor::loadSkinOnce(FPath* path) {
    if (skinLoaded >= 0) return skinLoaded == 1;
    UApplication* application = UApplication::getApplication();
    // Without an application nothing was tried: a later call tries.
    if (!application) return false;
    const bool loaded = path ? application->loadSkin(path, true) : application->loadSkin(true);
    skinLoaded = loaded ? 1 : 0;
    return loaded;
}

void UPluginEditor::forgetSkinLoad() {
    skinLoaded = -1;
}

bool UPluginEditor::reloadSkin() {
    UHostWindow* parent = window ? hostWindow : nullptr;
    const bool wasOpen = window != nullptr;
    if (wasOpen) close();
    const bool reloaded = UIWizard::getInstance()->reload();
    if (wasOpen) reopen(parent);
    return reloaded;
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
