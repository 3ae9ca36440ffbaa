#pragma once

#include "framework/foundation/FTypes.h"

#include <atomic>

// The hand-shake between the audio thread and edits of something it reads: the audio thread
// enters without waiting and is refused while an edit is under way; an edit (a Scope, on any other
// thread) waits until the audio thread has left and keeps it out until the edit is done.
class VsChangeGate {
public:
    // Marks an edit and waits until processing has left; nests.
    class Scope {
    public:
        explicit Scope(const VsChangeGate& gate);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const VsChangeGate& gate;
    };

    // Audio thread: false (and busy clear) while an edit is under way.
    bool enter();
    void leave() { busy.store(false, std::memory_order_release); }
    bool isBusy() const { return busy.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int32> changing{0};
    std::atomic<bool> busy{false};
};
