/*
 * Starts the application inside a host and ties the defaults store to its life: read after the
 * base pre-initialization, completed after the base start, saved and closed by the destructor.
 * initialize runs the sequence, and the schemes come first in it.
 */
#include "framework/ui/application/UPluginApplication.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UScheme.h"

UPluginApplication::~UPluginApplication() {
    // The store is shared, so an application object that is not the current one, such as a clone,
    // leaves it open.
    if (getApplication() != this) return;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        pool->save(true);
        pool->close();
    }
}

void UPluginApplication::started() {
    UApplication::started();
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->finishLoad();
}

bool UPluginApplication::preInitialize() {
    const bool ran = UApplication::preInitialize();
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->load();
    return ran;
}

bool UPluginApplication::createSchemes() {
    if (!UScheme::getApplicationScheme()) {
        auto* scheme = new UScheme;
        UScheme::setApplicationScheme(scheme);
        scheme->release();
    }
    UScheme* window = UScheme::getApplicationScheme();
    if (!UScheme::getDialogScheme()) UScheme::setDialogScheme(window);
    if (!UScheme::getSelectorScheme()) UScheme::setSelectorScheme(window);
    UScheme::setCurrentScheme(window);
    return true;
}

bool UPluginApplication::initialize() {
    initSchemes();
    // The answer is not used: only a missing or quitting controller, or a failing initializer,
    // stops the start.
    preInitialize();
    UController* controller = UController::getController();
    if (!controller || controller->isQuitting()) {
        clearStartupHooks();
        return false;
    }
    if (!FInitializer::runAll()) return false;
    controller->setApplication(this);
    started();
    return true;
}
