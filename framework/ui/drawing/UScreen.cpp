/*
 * Ties a window to the context it is drawn through, either handed in or begun here. A screen built
 * on a window registers as its current screen, and the destructor withdraws it. Screens begun
 * during an idle timer are also held in a shared list until flushScreens.
 */
#include "framework/ui/drawing/UScreen.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <vector>

namespace {
// Main thread only, like all drawing.
std::vector<UScreen*> flushList;
} // namespace

UScreen::UScreen() = default;

UScreen::UScreen(UWindow* screenWindow, plat::Context* given) : window(screenWindow) {
    if (!window) return;
    owner = window;
    contextState = &window->getContextState();
    if (given) {
        owning = false;
        context = given;
        saveBaseState();
    } else {
        auto* native = static_cast<plat::NativeWindow*>(window->getNativeWindow());
        begun = plat::beginWindowContext(native);
        context = begun.get();
        if (context) {
            // A 400 by 300 context starts with the clip (0, 0, 400, 300); a given context leaves
            // the window's state as it is.
            contextState->reset();
            contextState->clip = URect(0, 0, context->width(), context->height());
            saveBaseState();
        }
        UCarbonEventHandler* handler = UCarbonEventHandler::getInstance();
        if (handler && handler->isInIdleTimer()) keepUntilFlush(this);
    }
    window->setCurrentScreen(this);
}

UScreen::UScreen(UWindow* screenWindow, NoContext) : window(screenWindow) {
    if (!window) return;
    owner = window;
    contextState = &window->getContextState();
    window->setCurrentScreen(this);
}

UScreen::~UScreen() {
    std::erase(flushList, this);
    if (context) {
        // Must precede endWindowContext, since context may point into begun.
        context->synchronize();
        context->restoreGState();
    }
    context = nullptr;
    plat::endWindowContext(begun);
    // A later screen may have taken the place; it stays registered.
    if (window && window->getCurrentScreen() == this) window->setCurrentScreen(nullptr);
}

void UScreen::keepUntilFlush(UScreen* screen) {
    // One reference per listed screen, matching the single release in flushScreens.
    if (!screen || std::find(flushList.begin(), flushList.end(), screen) != flushList.end()) return;
    screen->addRef();
    flushList.push_back(screen);
}

void UScreen::flushScreens() {
    std::vector<UScreen*> detached;
    // Emptied first, because a release can run the destructor, which erases from flushList during
    // the loop.
    detached.swap(flushList);
    for (UScreen* screen : detached)
        screen->release();
}

int32 UScreen::countFlushList() {
    return int32(flushList.size());
}
