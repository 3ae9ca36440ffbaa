#pragma once

#include "framework/foundation/FCondition.h"
#include "framework/foundation/FLockedPointerQueue.h"
#include "framework/foundation/FThread.h"
#include "framework/foundation/FWorkClass.h"
#include "framework/foundation/IWorkerThread.h"
#include "framework/object/FString.h"

#include <atomic>

// Runs queued jobs one after another on a background thread of its own. The thread starts with
// the first job and ends only through terminate, which also deletes the object; so worker threads
// are made with new and never destroyed otherwise.
class FWorkerThread : public FThread, public IWorkerThread {
public:
    // The thread is not started yet; startLevel is the level addJobFirst starts it with.
    explicit FWorkerThread(const char* name = nullptr, int32 startLevel = kDefaultPriority);

    const char* getName() const override { return name.str(); }
    int32 run() override;

    // Appends the job; the first job starts the thread at level 0. False (the job stays the
    // caller's) for a null job, when memory is short or the thread cannot be started.
    bool addJob(FWorkClass* job, int32 parameter) override;
    // As addJob, but ahead of every waiting job (not of the running one); the first job starts the
    // thread at the start level.
    bool addJobFirst(FWorkClass* job, int32 parameter);
    // Cancels the running job and frees every waiting one unperformed, joins the thread and
    // deletes this object. Not to be called from a job of this worker.
    void terminate() override;
    // The running job completes; no further job starts until resume.
    void pause() override;
    void resume() override;
    // Asks the running job to cancel. With discard the job is freed once its perform has
    // returned; otherwise it is queued again ahead of every waiting job and performed anew.
    void cancelCurrent(bool discard);

    bool isPaused() const { return paused.load(std::memory_order_acquire); }
    // Jobs waiting, the running one not counted.
    int32 countWaitingJobs() { return queue.getCount(); }

protected:
    // Reached only through terminate. Frees whatever is still queued, unperformed.
    ~FWorkerThread() override;

private:
    // What becomes of the running job once its perform returns.
    enum Outcome { kFree, kDiscard, kRequeue };

    bool addRecord(FWorkClass* job, int32 parameter, bool first);
    // Frees a job and its record.
    static void dispose(FWorkRecord* record);

    FCondition wake;
    FCondition pauseGate;
    // Its lock also guards current, outcome and the start of the thread.
    FLockedPointerQueue queue;
    bool notStarted = true;
    std::atomic<bool> stop{false};
    std::atomic<bool> paused{false};
    int32 startLevel;
    FWorkRecord* current = nullptr;
    Outcome outcome = kFree;
    FString name;
};
