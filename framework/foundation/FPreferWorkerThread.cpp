/*
 * Runs queued jobs one at a time on a thread of its own. addJobFor appends a record and its owner
 * to two lists kept in step; run takes the front pair under the lock, performs the job outside it,
 * then frees job, record and owner reference. prefer reorders the two lists, while pause,
 * cancelAll and terminate cancel the current job through the same locked state.
 */
#include "framework/foundation/FPreferWorkerThread.h"

#include "framework/foundation/FScopedLock.h"
#include "framework/object/CmObject.h"

#include <new>

namespace {

// The owner's reference goes last, as in run, so the owner outlives its job.
void dropPair(FWorkRecord* record, CmObject* owner) {
    record->job->cancel();
    record->job->free();
    delete record;
    if (owner) owner->decRef();
}

} // namespace

FPreferWorkerThread::FPreferWorkerThread(const char* threadName) : name(threadName) {}

FPreferWorkerThread::~FPreferWorkerThread() {
    FScopedLock hold(lock);
    dropWaiting();
}

void FPreferWorkerThread::dropWaiting() {
    while (!records.isEmpty())
        dropPair(static_cast<FWorkRecord*>(records.removeFirst()), static_cast<CmObject*>(owners.removeFirst()));
}

// A false return does not free the job, which stays the caller's; only the record made here is
// deleted.
bool FPreferWorkerThread::addJobFor(FWorkClass* job, int32 parameter, CmObject* owner) {
    if (!job) return false;
    auto* record = new (std::nothrow) FWorkRecord{job, parameter};
    if (!record) return false;
    bool idle;
    {
        FScopedLock hold(lock);
        // Only waiting owners are listed, so an owner whose job is running can queue one more.
        // Jobs without an owner are not limited.
        if (owner && owners.contains(owner)) {
            delete record;
            return false;
        }
        if (notStarted) {
            setPriority(kLowestPriority);
            if (!start("ForArbeiter")) {
                delete record;
                return false;
            }
            notStarted = false;
        }
        if (!records.add(record)) {
            delete record;
            return false;
        }
        if (!owners.add(owner)) {
            records.removeLast();
            delete record;
            return false;
        }
        // Added before the lock is released: the worker cannot take the pair, and drop this
        // reference, any earlier.
        if (owner) owner->incRef();
        // A busy thread takes the job when its current one ends; a paused one waits for resume.
        idle = !current && !paused.load(std::memory_order_acquire);
    }
    if (idle) wake.signalAll();
    return true;
}

bool FPreferWorkerThread::prefer(CmObject* owner) {
    if (!owner) return false;
    FScopedLock hold(lock);
    if (owner == currentOwner) return true;
    int32 index = owners.indexOf(owner);
    if (index < 0) return false;
    if (index == 0) return true;
    void* record = records.at(index);
    // The nodes in front are made before the old ones go, so a short memory loses nothing.
    if (!records.prepend(record)) return false;
    if (!owners.prepend(owner)) {
        records.removeFirst();
        return false;
    }
    // The copy in front has moved the old pair up by one: an owner found at 2 now stands at 0 and
    // 3, so 3 goes.
    records.removeAt(index + 1);
    owners.removeAt(index + 1);
    return true;
}

bool FPreferWorkerThread::hasOwner(CmObject* owner) {
    FScopedLock hold(lock);
    return owners.contains(owner);
}

int32 FPreferWorkerThread::countWaitingJobs() {
    FScopedLock hold(lock);
    return records.getCount();
}

bool FPreferWorkerThread::waitWhilePaused() {
    while (paused.load(std::memory_order_acquire) && !stop.load(std::memory_order_acquire)) {
        wake.wait();
        wake.reset();
    }
    return !stop.load(std::memory_order_acquire);
}

int32 FPreferWorkerThread::run() {
    for (;;) {
        if (!waitWhilePaused()) return 0;
        FWorkRecord* record;
        {
            FScopedLock hold(lock);
            record = static_cast<FWorkRecord*>(records.removeFirst());
            current = record;
            // The owner moves to currentOwner with its reference, which lets prefer recognise the
            // running job.
            currentOwner = record ? static_cast<CmObject*>(owners.removeFirst()) : nullptr;
        }
        if (!record) {
            wake.wait();
            continue;
        }
        record->job->perform(record->parameter);
        // Taken out of current under the lock before the job is freed, so a cancel from another
        // thread never reaches a freed job.
        CmObject* owner;
        {
            FScopedLock hold(lock);
            current = nullptr;
            owner = currentOwner;
            currentOwner = nullptr;
        }
        record->job->free();
        delete record;
        if (owner) owner->decRef();
        if (!waitWhilePaused()) return 0;
    }
}

void FPreferWorkerThread::cancelAll() {
    paused.store(false, std::memory_order_release);
    {
        FScopedLock hold(lock);
        if (current) current->job->cancel();
        dropWaiting();
    }
    wake.signalAll();
}

void FPreferWorkerThread::pause() {
    FScopedLock hold(lock);
    if (current) current->job->cancel();
    paused.store(true, std::memory_order_release);
}

void FPreferWorkerThread::resume() {
    if (!paused.exchange(false, std::memory_order_acq_rel)) return;
    wake.signalAll();
}

void FPreferWorkerThread::terminate() {
    // stop is set before paused is cleared, so a thread leaving its pause finds it and ends
    // instead of starting another job.
    stop.store(true, std::memory_order_release);
    paused.store(false, std::memory_order_release);
    bool running;
    {
        FScopedLock hold(lock);
        if (current) current->job->cancel();
        dropWaiting();
        running = !notStarted;
    }
    wake.signalAll();
    // When the join fails the thread may still use the object, so it is left undeleted.
    if (running && !join()) return;
    delete this;
}
