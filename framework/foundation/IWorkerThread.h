#pragma once

#include "framework/foundation/FTypes.h"

class FWorkClass;

// What every worker thread offers: queueing a job, and stopping, pausing and resuming the thread.
class IWorkerThread {
public:
    // Takes over the job on success; on false the job stays the caller's.
    virtual bool addJob(FWorkClass* job, int32 parameter) = 0;
    // Drops every waiting job, stops and joins the thread and deletes the worker object.
    virtual void terminate() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

protected:
    ~IWorkerThread() = default;
};
