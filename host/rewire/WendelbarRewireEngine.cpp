#include "host/rewire/WendelbarRewireEngine.h"

bool WendelbarRewireEngine::open() {
    opened = false;
    return opened;
}

void WendelbarRewireEngine::close() {
    opened = false;
    plug = nullptr;
}
