#pragma once

#include "framework/foundation/FCondition.h"
#include "framework/foundation/FLock.h"
#include "framework/foundation/FLockedPointerQueue.h"
#include "framework/foundation/FThread.h"
#include "framework/foundation/FWorkClass.h"
#include "framework/foundation/IWorkerThread.h"
#include "framework/object/FString.h"

#include <atomic>

class CmObject;

// A worker thread whose jobs may have an owner: each owner has at most one job waiting, keeps a
// reference while it waits or runs, and can have its job moved to the front. Like FWorkerThread it
// starts with the first job and ends only through terminate, which deletes the object.
class FPreferWorkerThread : public FThread, public IWorkerThread {
public:
    explicit FPreferWorkerThread(const char* name = nullptr);

    const char* getName() const override { return name.str(); }
    int32 run() override;

    bool addJob(FWorkClass* job, int32 parameter) override { return addJobFor(job, parameter, nullptr); }
    // False (nothing kept) for a null job, when the owner already has a job waiting, when memory
    // is short or the thread cannot be started. Otherwise the owner gets a reference until its job
    // has run or been dropped.
    bool addJobFor(FWorkClass* job, int32 parameter, CmObject* owner);
    // Moves the owner's waiting job ahead of all others; true also when its job is the one running.
    // False for null and for an owner without a job.
    bool prefer(CmObject* owner);
    // Whether a waiting job has this owner.
    bool hasOwner(CmObject* owner);
    // Cancels the running job, drops every waiting one unperformed (releasing their owners), joins
    // the thread and deletes this object. Not to be called from a job of this worker.
    void terminate() override;
    // Ends pausing, cancels the running job and drops every waiting one; the running job finishes
    // on the worker thread.
    void cancelAll();
    // Cancels the running job; no further job starts until resume.
    void pause() override;
    void resume() override;

    bool isPaused() const { return paused.load(std::memory_order_acquire); }
    int32 countWaitingJobs();

protected:
    // Reached only through terminate. Drops whatever is still queued.
    ~FPreferWorkerThread() override;

private:
    // Drops every waiting pair; called with the lock held.
    void dropWaiting();
    // Sleeps while paused; false when the thread must stop.
    bool waitWhilePaused();

    // Signalled when jobs arrive, on resume and when the thread must stop.
    FCondition wake;
    // Job records and their owners (null for none), kept in step; guarded by lock.
    FPointerList records;
    FPointerList owners;
    FLock lock{"FLock"};
    bool notStarted = true;
    std::atomic<bool> stop{false};
    std::atomic<bool> paused{false};
    FWorkRecord* current = nullptr;
    CmObject* currentOwner = nullptr;
    FString name;
};
