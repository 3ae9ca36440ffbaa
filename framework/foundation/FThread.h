#pragma once

#include "framework/foundation/FCondition.h"
#include "framework/foundation/FTypes.h"

#include <pthread.h>

// Base of every background thread. start creates the thread held at a gate, gives it its priority
// level and its name, then lets it run `run`. Destroying the object does not end the thread:
// subclasses stop their loop by a flag of their own and join before they go away. Every thread
// object is listed in a process-wide list while it exists.
class FThread {
public:
    // Six levels, from background work to time-critical.
    enum : int32 { kLowestPriority = 0, kDefaultPriority = 2, kHighestPriority = 5 };

    FThread();
    virtual ~FThread();
    FThread(const FThread&) = delete;
    FThread& operator=(const FThread&) = delete;

    // The thread's body; its result is the thread's exit value.
    virtual int32 run() { return 0; }
    // A display name; null when the class has none.
    virtual const char* getName() const { return nullptr; }

    // Creates the thread and lets it run; the name labels the system thread. False when the thread
    // could not be made, or this object has made one already.
    bool start(const char* name);
    // Stores the level and applies it to a running thread at once; false when there is no thread
    // (start applies it). Levels outside 0 to 5 are stored and change no scheduling.
    bool setPriority(int32 level);
    int32 getPriority() const { return level; }
    // True at once when never started; else waits for the end and answers whether that worked.
    bool join();
    // Asks the running thread to stop at its next cancellation point.
    void cancel();
    // Null before start.
    pthread_t getHandle() const { return handle; }

    // Blocks the calling thread; a negative time blocks for ever.
    static void sleep(int32 milliseconds);

    // The process-wide list of thread objects.
    static int32 countThreads();
    static bool isListed(const FThread* thread);

protected:
    // Stands for the calling thread: started, with its handle, never started again or joined.
    void adoptCallingThread();

private:
    static void* entry(void* thread);
    void applyPriority();

    int32 level = kDefaultPriority;
    bool started = false;
    pthread_t handle{};
    bool created = false;
    bool joined = false;
    // Holds the new thread until start has set it up.
    FCondition startGate;
};
