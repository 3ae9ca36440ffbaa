#pragma once

#include "framework/foundation/FTypes.h"

#include <atomic>

// Where the main thread hands work to the audio thread between two audio calls. Each audio call
// (processEvents, process) is bracketed by a Call; the main thread's runAtBoundary hands over a
// job that the next call runs before it touches the engine, and returns once that call has ended.
// What the job replaced is then used by no audio call any more and can be freed on the main thread.
//
// When no audio call comes (the host is not processing), the main thread holds the audio side out
// and runs the job itself: a call that begins meanwhile is told to leave the engine alone. The
// audio thread never waits; only the main thread does.
class VsBlockBoundary {
public:
    // Work done at a boundary, on the audio thread or under the hold: it allocates nothing, takes
    // no lock and does not wait.
    class Job {
    public:
        virtual ~Job() = default;
        virtual void run() = 0;
    };

    // How long after the last audio call the main thread still waits for the next one.
    static constexpr int32 kStallMilliseconds = 50;

    // Audio thread: one audio call. False while the main thread holds the engine: the call must
    // not touch it.
    class Call {
    public:
        explicit Call(VsBlockBoundary& owner) : boundary(owner), admitted(owner.enter()) {}
        ~Call() { boundary.leave(); }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        explicit operator bool() const { return admitted; }

    private:
        VsBlockBoundary& boundary;
        const bool admitted;
    };

    // Main thread: the job runs at the start of the next audio call, or here when no call has come
    // for stallMilliseconds; returns when it ran and the call that ran it has ended.
    void runAtBoundary(Job& job, int32 stallMilliseconds = kStallMilliseconds);

private:
    bool enter();
    void leave();
    // Keeps new audio calls out, waits until the one that runs (if any) has ended, then runs the
    // job unless a call took it first.
    void runHeld(Job& job);
    static int64 now();

    // Odd while an audio call runs.
    std::atomic<uint32> calls{0};
    // When the last audio call ended (steady clock, milliseconds); never before the first.
    std::atomic<int64> lastCall{-1};
    std::atomic<bool> held{false};
    std::atomic<Job*> pending{nullptr};
    std::atomic<Job*> finished{nullptr};
    // The job the running call ran (audio thread).
    Job* ran = nullptr;
};
