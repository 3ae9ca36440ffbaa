#include "sampler/dsp/VsChangeGate.h"

#include <thread>

VsChangeGate::Scope::Scope(const VsChangeGate& gate) : gate(gate) {
    // Paired with enter: either processing sees the mark or this sees busy.
    gate.changing.fetch_add(1, std::memory_order_seq_cst);
    while (gate.busy.load(std::memory_order_seq_cst))
        std::this_thread::yield();
}

VsChangeGate::Scope::~Scope() {
    gate.changing.fetch_sub(1, std::memory_order_release);
}

bool VsChangeGate::enter() {
    busy.store(true, std::memory_order_seq_cst);
    if (changing.load(std::memory_order_seq_cst) == 0) return true;
    busy.store(false, std::memory_order_release);
    return false;
}
