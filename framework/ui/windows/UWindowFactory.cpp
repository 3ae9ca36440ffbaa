/*
 * Makes windows from stored attributes and writes their state back, with one factory for each kind
 * of window. A factory enters itself into the window manager on construction, after which the
 * manager finds it by ID or by the window it claims. The base class drives the restoring sequence
 * around newWindow(), and the plug-in variant takes its answers from a reference-counted external
 * factory.
 */
#include "framework/ui/windows/UWindowFactory.h"

#include "framework/attributes/FAttributes.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/IWindowManager.h"
#include "framework/ui/windows/UWindowManager.h"

#include <cstring>

UWindowFactory::UWindowFactory() {
    UWindowManager::instance()->addFactory(this);
    registered = true;
}

UWindowFactory::~UWindowFactory() {
    // A factory the manager still lists would be called after it is gone.
    if (registered)
        if (UWindowManager* manager = UWindowManager::getInstanceIfAny()) manager->removeFactory(this);
}

UWindow* UWindowFactory::createWindow(FAttributes* state, int32 context) {
    UWindow* window = newWindow(context);
    if (!window) return nullptr;
    // Drawing is held back while the attributes load, so the half-restored window is not drawn;
    // the earlier setting returns afterwards, and the update is made only if drawing was on
    // before.
    const bool wasSuspended = window->isDrawingSuspended();
    window->setDrawingSuspended(true);
    if (state) window->loadAttributes(*state);
    window->setStateRestored(true);
    window->setDrawingSuspended(wasSuspended);
    if (!wasSuspended) window->update(true);
    window->show();
    return window;
}

bool UWindowFactory::storeWindowState(UWindow* window, FAttributes* into, int32) {
    return window && into && window->storeAttributes(*into);
}

// --- plug-in factories ---

UPlugWindowFactory::UPlugWindowFactory(IWindowFactory* factory) : plugFactory(factory) {
    if (plugFactory) plugFactory->addRef();
}

UPlugWindowFactory::~UPlugWindowFactory() {
    if (plugFactory) plugFactory->release();
}

const char* UPlugWindowFactory::getID() {
    return plugFactory ? plugFactory->getName() : nullptr;
}

bool UPlugWindowFactory::ownsWindow(UWindow* window) {
    const char* id = getID();
    return window && id && window->getStorageName() == id;
}

bool UPlugWindowFactory::isManaged(UWindow* window, int32 context) {
    return plugFactory && plugFactory->checkWindow(window ? static_cast<IWindow*>(window) : nullptr, context) == 0;
}

UWindow* UPlugWindowFactory::newWindow(int32 context) {
    FUnknown* made = plugFactory ? plugFactory->createWindow(context) : nullptr;
    CmObject* object = CmObject::fromUnknown(made);
    // A usable window keeps the reference the plug-in made, which passes to the caller; anything
    // else is released below.
    if (object && object->isKindOf("UWindow")) return static_cast<UWindow*>(object);
    // Not a window this manager can use: what the plug-in made goes again.
    if (made) made->release();
    return nullptr;
}

bool UPlugWindowFactory::storeWindowState(UWindow* window, FAttributes* into, int32 context) {
    // Windows the plug-in does not accept are not stored, even when ownsWindow() claims them.
    return isManaged(window, context) && UWindowFactory::storeWindowState(window, into, context);
}
