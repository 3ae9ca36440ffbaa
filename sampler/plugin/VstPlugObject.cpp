/*
 * Keeps one module-wide tally of living objects, raised by both constructors and lowered by the
 * destructor, and takes heap blocks from the counted allocator; the tally guards no other data, so
 * relaxed atomic order is enough.
 */
#include "sampler/plugin/VstPlugObject.h"

#include "sampler/dsp/CountedMemory.h"

#include <atomic>

namespace {
std::atomic<int32> liveObjects{0};
} // namespace

VstPlugObject::VstPlugObject() {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

VstPlugObject::VstPlugObject(const VstPlugObject& other) : CmObject(other) {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

VstPlugObject::~VstPlugObject() {
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

int32 VstPlugObject::getLiveCount() {
    return liveObjects.load(std::memory_order_relaxed);
}

void* VstPlugObject::operator new(size_t bytes) {
    return countedNew(bytes);
}

void VstPlugObject::operator delete(void* block) {
    countedDelete(block);
}
