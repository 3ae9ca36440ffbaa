// The standalone program: raises the process limits the instrument needs, then runs the
// application.
#include "host/app/WendelbarApplication.h"
#include "platform/PlatLimits.h"

int main(int, char**) {
    plat::raiseOpenFileLimit(10240);
    plat::raiseStackLimit();
    return WendelbarApplication::runProgram();
}
