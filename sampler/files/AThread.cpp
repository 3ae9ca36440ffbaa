/*
 * Runs a subclass's body on one pthread and manages what that thread needs. The running flag is
 * both the state and the stop request: start sets it and makes the semaphores, mutex and thread,
 * while stop clears it, wakes the body, waits for the done signal that entry raises, and joins.
 */
#include "sampler/files/AThread.h"

#include "framework/foundation/FSemaphore.h"

#include <new>

AThread::AThread() = default;

AThread::~AThread() {
    // The subclass part is already gone here, so a subclass whose body uses its own members must
    // stop the thread in its own destructor.
    if (running.load(std::memory_order_acquire)) stop();
}

bool AThread::start() {
    if (running.load(std::memory_order_acquire)) return true;
    // Set before the thread exists, because the body may ask isRunning at once and would otherwise
    // return.
    running.store(true, std::memory_order_release);
    startSignal.reset(new (std::nothrow) FSemaphore(0));
    doneSignal.reset(new (std::nothrow) FSemaphore(0));
    timer.reset(new (std::nothrow) FSemaphore(0));
    bool made =
        startSignal && startSignal->isValid() && doneSignal && doneSignal->isValid() && timer && timer->isValid();
    if (made) {
        mutexMade = pthread_mutex_init(&mutex, nullptr) == 0;
        made = mutexMade;
    }
    if (made) {
        if (failThread) {
            // The forced failure applies to one start only.
            failThread = false;
            made = false;
        } else {
            made = pthread_create(&thread, nullptr, &AThread::entry, this) == 0;
        }
    }
    if (made) return true;
    if (mutexMade) pthread_mutex_destroy(&mutex);
    mutexMade = false;
    destroySignals();
    running.store(false, std::memory_order_release);
    return false;
}

void* AThread::entry(void* object) {
    AThread* self = static_cast<AThread*>(object);
    self->run();
    self->signalDone();
    return nullptr;
}

void AThread::stop() {
    if (!running.load(std::memory_order_acquire)) return;
    running.store(false, std::memory_order_release);
    // A body still waiting for its start signal wakes, sees the stop and returns.
    signalStart();
    // A body that called stop would be waiting for itself, since entry signals done after run
    // returns.
    waitDone();
    // The body has returned: joining (rather than cancelling) gives the thread's resources back.
    pthread_join(thread, nullptr);
    // The mutex and signals go after the join, as entry still uses doneSignal once run is over.
    if (mutexMade) pthread_mutex_destroy(&mutex);
    mutexMade = false;
    destroySignals();
}

void AThread::destroySignals() {
    timer.reset();
    doneSignal.reset();
    startSignal.reset();
}

void AThread::signalStart() {
    if (startSignal) startSignal->signal(1);
}

bool AThread::waitStart() {
    if (startSignal) startSignal->wait(-1);
    return isRunning();
}

void AThread::signalDone() {
    if (doneSignal) doneSignal->signal(1);
}

void AThread::waitDone() {
    if (doneSignal) doneSignal->wait(-1);
}

void AThread::lock() {
    if (mutexMade) pthread_mutex_lock(&mutex);
}

void AThread::unlock() {
    if (mutexMade) pthread_mutex_unlock(&mutex);
}

void AThread::sleep(int32 milliseconds) {
    if (timer) timer->wait(milliseconds != 0 ? milliseconds : -1);
}
