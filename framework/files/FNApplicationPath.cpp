/*
 * Starts a program from its path and keeps the process id in the first bytes of a buffer, where
 * activate looks it up to decide whether a new start is needed.
 */
#include "framework/files/FNApplicationPath.h"

#include "platform/PlatOpen.h"

#include <cstring>

CM_IMPLEMENT_CLASS(FNApplicationPath, FNPath, 0)

FNApplicationPath::FNApplicationPath() : FNPath(kFile) {
    std::memset(process, 0, sizeof(process));
}

FNApplicationPath::FNApplicationPath(const FPath& other) : FNApplicationPath() {
    assign(other);
}

FNApplicationPath::FNApplicationPath(const FNApplicationPath& other) : FNPath(other) {
    // The copy refers to the same started process as its source.
    std::memcpy(process, other.process, sizeof(process));
}

long FNApplicationPath::getProcessId() const {
    long id = 0;
    std::memcpy(&id, process, sizeof(id));
    return id;
}

bool FNApplicationPath::launch() {
    FString text;
    if (!getNativeText(text) || text.isEmpty()) return false;
    const long id = plat::launchProgram({text.str()});
    if (id == 0) return false;
    // Reached only after a successful start, so a failed one keeps the earlier id.
    std::memcpy(process, &id, sizeof(id));
    return true;
}

bool FNApplicationPath::activate() {
    return plat::isProgramRunning(getProcessId()) || launch();
}

bool FNApplicationPath::launchNewInstance() {
    return launch();
}

int32 FNApplicationPath::activateOrLaunch() {
    return activate() || launch() ? kLaunched : kLaunchFailed;
}
