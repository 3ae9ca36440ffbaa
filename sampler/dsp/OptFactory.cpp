/*
 * Gives the behaviour without a module: load refuses, create returns the fallback and the text is
 * empty.
 */
#include "sampler/dsp/OptFactory.h"

#include "framework/foundation/FSharedLibrary.h"

OptFactory::OptFactory() = default;

OptFactory::~OptFactory() {
    OptFactory::unload();
}

bool OptFactory::load(const char*) {
    unload();
    return false;
}

void OptFactory::unload() {
    if (module) module->unload();
    module.reset();
    // This points into the unloaded module, so it must go too.
    createEntry = nullptr;
}

void* OptFactory::create(void* fallback, int32) {
    return fallback;
}

bool OptFactory::getInfoText(int32, char* buffer, int32 size) {
    if (buffer && size > 0) buffer[0] = 0;
    return false;
}

bool OptFactory::isLoaded() {
    return module != nullptr;
}
