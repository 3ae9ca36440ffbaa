#pragma once

#include "framework/foundation/FTypes.h"

// A job for a worker thread. perform runs on the worker; free deletes the job once it has been
// performed or dropped; cancel asks a running or waiting job to stop soon (jobs that loop set a
// flag of their own that perform checks).
class FWorkClass {
public:
    FWorkClass() = default;
    FWorkClass(const FWorkClass&) = delete;
    FWorkClass& operator=(const FWorkClass&) = delete;

    virtual void perform(int32 parameter) = 0;
    virtual void free() { delete this; }
    // May be called from any thread, also while perform runs.
    virtual void cancel() {}

protected:
    virtual ~FWorkClass() = default;
};

// A queued job with the parameter perform is called with.
struct FWorkRecord {
    FWorkClass* job;
    int32 parameter;
};
