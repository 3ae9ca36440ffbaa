#include "sampler/engine/VsBlockBoundary.h"

#include <chrono>
#include <thread>

int64 VsBlockBoundary::now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool VsBlockBoundary::enter() {
    // The count goes odd before the hold is read: a hold set before this read keeps the call out,
    // one set after it waits for the call (both sides are sequentially consistent).
    calls.fetch_add(1, std::memory_order_seq_cst);
    if (held.load(std::memory_order_seq_cst)) return false;
    if (Job* job = pending.exchange(nullptr, std::memory_order_acq_rel)) {
        job->run();
        ran = job;
    }
    return true;
}

void VsBlockBoundary::leave() {
    if (ran) {
        finished.store(ran, std::memory_order_release);
        ran = nullptr;
    }
    lastCall.store(now(), std::memory_order_relaxed);
    calls.fetch_add(1, std::memory_order_release);
}

void VsBlockBoundary::runHeld(Job& job) {
    held.store(true, std::memory_order_seq_cst);
    const uint32 seen = calls.load(std::memory_order_seq_cst);
    if (seen & 1) {
        while (calls.load(std::memory_order_acquire) == seen)
            std::this_thread::yield();
    }
    if (pending.exchange(nullptr, std::memory_order_acq_rel) == &job) job.run();
    held.store(false, std::memory_order_seq_cst);
}

void VsBlockBoundary::runAtBoundary(Job& job, int32 stallMilliseconds) {
    pending.store(&job, std::memory_order_release);
    uint32 seen = calls.load(std::memory_order_acquire);
    const int64 last = lastCall.load(std::memory_order_relaxed);
    // Without a call under way or a recent one, the host is not processing: nothing to wait for.
    int64 since = (seen & 1) || (last >= 0 && now() - last < stallMilliseconds) ? now() : -1;
    while (since >= 0 && finished.load(std::memory_order_acquire) != &job) {
        const uint32 count = calls.load(std::memory_order_acquire);
        if (count != seen) {
            seen = count;
            since = now();
        } else if (now() - since >= stallMilliseconds) {
            since = -1;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // A call that took the job has ended once the hold is in place; else the job runs here.
    if (finished.load(std::memory_order_acquire) != &job) runHeld(job);
    finished.store(nullptr, std::memory_order_relaxed);
}
