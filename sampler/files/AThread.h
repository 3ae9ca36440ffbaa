#pragma once

#include "framework/foundation/FTypes.h"

#include <atomic>
#include <memory>
#include <pthread.h>

class FSemaphore;

// A worker thread that runs a subclass's body once, with a mutex and two signals the owner and the
// body hand control to each other with. The body returns once isRunning answers false; stop
// waits for that. The object can be started again after a stop.
class AThread {
public:
    AThread();
    virtual ~AThread();
    AThread(const AThread&) = delete;
    AThread& operator=(const AThread&) = delete;

    // True at once when running; false when a signal or the thread could not be made (everything
    // made so far is undone and a later start tries again).
    virtual bool start();
    // Clears the running mark and waits until the body has returned.
    virtual void stop();
    virtual bool isRunning() { return running.load(std::memory_order_acquire); }
    virtual void signalStart();
    // Answers isRunning after the wait.
    virtual bool waitStart();
    virtual void signalDone();
    virtual void waitDone();
    virtual void onIdle() {}
    virtual void lock();
    virtual void unlock();
    // Waits that many milliseconds; 0 waits until the object goes (the timer is never signalled).
    virtual void sleep(int32 milliseconds);

    // The body, run once per start on the thread.
    virtual void run() = 0;

protected:
    // Test seam: makes the thread creation of the next start fail.
    void failNextThreadCreation() { failThread = true; }
    bool hasSignals() const { return startSignal != nullptr; }

private:
    static void* entry(void* object);
    void destroySignals();

    std::atomic<bool> running{false};
    pthread_t thread{};
    pthread_mutex_t mutex;
    bool mutexMade = false;
    std::unique_ptr<FSemaphore> startSignal;
    std::unique_ptr<FSemaphore> doneSignal;
    std::unique_ptr<FSemaphore> timer;
    bool failThread = false;
};
