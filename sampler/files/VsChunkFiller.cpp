#include "sampler/files/VsChunkFiller.h"

#include <atomic>

namespace {

std::atomic<uint32> nextSeed{0x9E3779B9u};

} // namespace

VsChunkFiller::VsChunkFiller() {
    state = nextSeed.fetch_add(0x6D2B79F5u, std::memory_order_relaxed) | 1u;
}

void VsChunkFiller::fill(uint8* out, int64 count) {
    if (!out || count <= 0) return;
    out[0] = 0xFF;
    // xorshift32: cheap and never zero once seeded odd.
    for (int64 i = 1; i < count; i++) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // A draw scaled by 255 and truncated, as the chunks' rule has it: 0..254.
        out[i] = uint8((uint64(state) * 255u) >> 32);
    }
}

void VsChunkFiller::restartSequence(uint32 seed) {
    nextSeed.store(seed, std::memory_order_relaxed);
}
