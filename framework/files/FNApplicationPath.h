#pragma once

#include "framework/files/FNPath.h"

// The path of a program, with the process it was last started as. There is no way here to bring
// another program's window to the front: a program this process started that still runs counts
// as activated.
class FNApplicationPath : public FNPath {
    CM_DECLARE_CLASS(FNApplicationPath, FNPath)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FNApplicationPath)
public:
    static constexpr int32 kProcessBufferSize = 32;
    // Results of activateOrLaunch.
    enum : int32 { kLaunched = 0, kLaunchFailed = -1 };

    FNApplicationPath();
    explicit FNApplicationPath(const FPath& other);
    FNApplicationPath(const FNApplicationPath& other);
    FNApplicationPath& operator=(const FNApplicationPath&) = delete;

    // The running process, else a new one; true on success.
    bool activate();
    // Always a new process.
    bool launchNewInstance();
    // 0 when the program runs or was started.
    int32 activateOrLaunch();

    // The process id kept in the process buffer; 0 before a launch.
    long getProcessId() const;

private:
    bool launch();

    uint8 process[kProcessBufferSize];
};
