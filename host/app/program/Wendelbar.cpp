// The standalone program: raises the process limits the instrument needs, then runs the
// application. A headless run takes key strokes from SAMPLER_INPUT_KEYS once it has started.
#include "host/app/WendelbarApplication.h"
#include "platform/PlatInput.h"
#include "platform/PlatLimits.h"

#include <cstdio>
#include <cstdlib>

namespace {

void postScriptedKeys() {
    const char* keys = std::getenv("SAMPLER_INPUT_KEYS");
    if (keys && plat::inject::postKeys(keys) < 0) std::fprintf(stderr, "wendelbar: cannot type \"%s\"\n", keys);
}

} // namespace

int main(int, char**) {
    plat::raiseOpenFileLimit(10240);
    plat::raiseStackLimit();
    WendelbarApplication::afterStartup = postScriptedKeys;
    return WendelbarApplication::runProgram();
}
