#include "framework/foundation/FSemaphore.h"

#include "platform/PlatThread.h"

#include <limits>

FSemaphore::FSemaphore(int32 initialCount) : count(initialCount) {
    if (initialCount < 0) return;
    valid = pthread_mutex_init(&mutex, nullptr) == 0;
}

FSemaphore::~FSemaphore() {
    if (valid) pthread_mutex_destroy(&mutex);
}

bool FSemaphore::wait(int32 milliseconds) {
    if (!valid) return false;
    plat::MutexHold hold(mutex);
    if (count > 0 && !head) {
        --count;
        return true;
    }
    if (milliseconds == 0) return false;

    // Leaves the queue on every way out, time-out and cancellation included, unless a unit was
    // handed over (which already took it out).
    struct Queued {
        FSemaphore& semaphore;
        Waiter waiter{nullptr, false, {}};
        bool ready;
        explicit Queued(FSemaphore& owner) : semaphore(owner), ready(plat::initMonotonicCondition(waiter.wake)) {
            if (!ready) return;
            if (semaphore.tail)
                semaphore.tail->next = &waiter;
            else
                semaphore.head = &waiter;
            semaphore.tail = &waiter;
        }
        ~Queued() {
            if (!ready) return;
            if (!waiter.granted) semaphore.unlink(&waiter);
            pthread_cond_destroy(&waiter.wake);
        }
    } queued(*this);
    if (!queued.ready) return false;

    timespec deadline{};
    if (milliseconds > 0) deadline = plat::monotonicDeadline(milliseconds);
    while (!queued.waiter.granted) {
        if (milliseconds < 0)
            pthread_cond_wait(&queued.waiter.wake, &mutex);
        else if (plat::waitCondition(queued.waiter.wake, mutex, deadline) != 0 && !queued.waiter.granted)
            return false;
    }
    return true;
}

void FSemaphore::signal(int32 n) {
    if (!valid || n < 1) return;
    plat::MutexHold hold(mutex);
    for (; n > 0 && head; --n) {
        Waiter* waiter = head;
        head = waiter->next;
        if (!head) tail = nullptr;
        waiter->granted = true;
        pthread_cond_signal(&waiter->wake);
    }
    count = n > std::numeric_limits<int32>::max() - count ? std::numeric_limits<int32>::max() : count + n;
}

void FSemaphore::unlink(Waiter* waiter) {
    Waiter* before = nullptr;
    for (Waiter* at = head; at; before = at, at = at->next) {
        if (at != waiter) continue;
        if (before)
            before->next = at->next;
        else
            head = at->next;
        if (tail == at) tail = before;
        return;
    }
}
