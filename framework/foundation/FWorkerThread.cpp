#include "framework/foundation/FWorkerThread.h"

#include "framework/foundation/FScopedLock.h"

#include <new>

FWorkerThread::FWorkerThread(const char* threadName, int32 level) : startLevel(level), name(threadName) {}

FWorkerThread::~FWorkerThread() {
    while (auto* record = static_cast<FWorkRecord*>(queue.takeFirst()))
        dispose(record);
}

void FWorkerThread::dispose(FWorkRecord* record) {
    record->job->free();
    delete record;
}

bool FWorkerThread::addJob(FWorkClass* job, int32 parameter) {
    return addRecord(job, parameter, false);
}

bool FWorkerThread::addJobFirst(FWorkClass* job, int32 parameter) {
    return addRecord(job, parameter, true);
}

bool FWorkerThread::addRecord(FWorkClass* job, int32 parameter, bool first) {
    if (!job) return false;
    auto* record = new (std::nothrow) FWorkRecord{job, parameter};
    if (!record) return false;
    {
        // The first job starts the thread under the lock, so two first jobs added at once cannot
        // both start it, and terminate sees a thread that is either made or not.
        FScopedLock hold(queue.getLock());
        if (notStarted) {
            // Stored before start, which applies it.
            setPriority(first ? startLevel : kLowestPriority);
            if (!start("Worker Thread")) {
                delete record;
                return false;
            }
            notStarted = false;
        }
        if (!(first ? queue.prepend(record) : queue.append(record))) {
            delete record;
            return false;
        }
    }
    wake.signalAll();
    return true;
}

int32 FWorkerThread::run() {
    for (;;) {
        if (stop.load(std::memory_order_acquire)) return 0;
        // Checked before every job, also when the thread was idle when paused, so jobs queued
        // while paused stay queued.
        if (paused.load(std::memory_order_acquire)) {
            pauseGate.wait();
            continue;
        }
        FWorkRecord* record;
        {
            FScopedLock hold(queue.getLock());
            record = static_cast<FWorkRecord*>(queue.takeFirst());
            current = record;
            outcome = kFree;
        }
        if (!record) {
            wake.wait();
            continue;
        }
        record->job->perform(record->parameter);
        // The record stays current until here, so cancelling it while perform runs never frees it.
        FScopedLock hold(queue.getLock());
        current = nullptr;
        if (outcome == kRequeue && !stop.load(std::memory_order_acquire) && queue.prepend(record)) continue;
        dispose(record);
    }
}

void FWorkerThread::cancelCurrent(bool discard) {
    FScopedLock hold(queue.getLock());
    if (!current || outcome != kFree) return;
    current->job->cancel();
    outcome = discard ? kDiscard : kRequeue;
}

void FWorkerThread::pause() {
    if (paused.load(std::memory_order_acquire)) return;
    pauseGate.reset();
    paused.store(true, std::memory_order_release);
}

void FWorkerThread::resume() {
    if (!paused.exchange(false, std::memory_order_acq_rel)) return;
    pauseGate.signalAll();
}

void FWorkerThread::terminate() {
    stop.store(true, std::memory_order_release);
    paused.store(false, std::memory_order_release);
    bool running;
    {
        FScopedLock hold(queue.getLock());
        // A job queued again by cancelCurrent counts as waiting: it was cancelled once already.
        if (current && outcome == kFree) current->job->cancel();
        if (outcome == kRequeue) outcome = kDiscard;
        while (auto* record = static_cast<FWorkRecord*>(queue.takeFirst())) {
            record->job->cancel();
            dispose(record);
        }
        running = !notStarted;
    }
    wake.signalAll();
    pauseGate.signalAll();
    // A thread that may still run keeps its object.
    if (running && !join()) return;
    delete this;
}
