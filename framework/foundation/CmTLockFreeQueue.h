#pragma once

#include "framework/foundation/FTypes.h"

#include <atomic>
#include <new>

// A fixed ring of slots with a write index the producer advances and a read index the consumer
// advances; empty when both are equal, so at most capacity - 1 slots are in use at once. The
// producer publishes a filled slot with a release store of the write index, which the consumer's
// acquire load pairs with (and the other way round for a slot the consumer has emptied), so one
// producer thread and one consumer thread need no lock.
template <class T> class CmTRingBuffer {
public:
    // Capacity slots of our own; capacity 0 when it is not positive or memory is short.
    explicit CmTRingBuffer(int32 capacity) {
        if (capacity > 0) {
            slots = new (std::nothrow) T[capacity]();
            if (slots) this->capacity = capacity;
        }
        ownsSlots = true;
    }
    // Over the caller's slots, which stay the caller's.
    CmTRingBuffer(T* storage, int32 capacity) {
        if (storage && capacity > 0) {
            slots = storage;
            this->capacity = capacity;
        }
    }
    CmTRingBuffer(const CmTRingBuffer&) = delete;
    CmTRingBuffer& operator=(const CmTRingBuffer&) = delete;
    virtual ~CmTRingBuffer() {
        if (ownsSlots) delete[] slots;
        slots = nullptr;
        capacity = 0;
        writeIndex.store(0, std::memory_order_relaxed);
        readIndex.store(0, std::memory_order_relaxed);
    }

    int32 getCapacity() const { return capacity; }
    int32 getReadIndex() const { return readIndex.load(std::memory_order_acquire); }
    int32 getWriteIndex() const { return writeIndex.load(std::memory_order_acquire); }
    bool isEmpty() const {
        return readIndex.load(std::memory_order_acquire) == writeIndex.load(std::memory_order_acquire);
    }
    bool isFull() const {
        return capacity == 0 ||
               advance(writeIndex.load(std::memory_order_acquire)) == readIndex.load(std::memory_order_acquire);
    }

    // Producer only: stores the item behind the others; false when the ring is full.
    bool put(const T& item) {
        const int32 write = writeIndex.load(std::memory_order_relaxed);
        const int32 next = advance(write);
        if (capacity == 0 || next == readIndex.load(std::memory_order_acquire)) return false;
        slots[write] = item;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Consumer only: takes the oldest item; false when the ring is empty.
    bool get(T& item) {
        const int32 read = readIndex.load(std::memory_order_relaxed);
        if (read == writeIndex.load(std::memory_order_acquire)) return false;
        item = slots[read];
        readIndex.store(advance(read), std::memory_order_release);
        return true;
    }

private:
    int32 advance(int32 index) const { return index + 1 >= capacity ? 0 : index + 1; }

    T* slots = nullptr;
    int32 capacity = 0;
    std::atomic<int32> writeIndex{0};
    std::atomic<int32> readIndex{0};
    bool ownsSlots = false;
};

// A fixed-capacity queue that hands items from one producer thread to one consumer thread without
// a lock. Whatever is still queued when it goes is simply forgotten; FLockFreeQueue disposes of it.
template <class T> class CmTLockFreeQueue {
public:
    explicit CmTLockFreeQueue(int32 capacity) : ring(capacity) {}
    virtual ~CmTLockFreeQueue() = default;
    CmTLockFreeQueue(const CmTLockFreeQueue&) = delete;
    CmTLockFreeQueue& operator=(const CmTLockFreeQueue&) = delete;

    // Producer only; false when full.
    bool append(const T& item) { return ring.put(item); }
    // Consumer only; false when empty.
    bool takeFirst(T& item) { return ring.get(item); }
    bool isEmpty() const { return ring.isEmpty(); }
    bool isFull() const { return ring.isFull(); }
    int32 getCapacity() const { return ring.getCapacity(); }

protected:
    CmTRingBuffer<T> ring;
};
