#pragma once

#include "framework/foundation/FLock.h"
#include "framework/object/CmArray.h"

class CmBuffer;

// Spare memory blocks for code that repeatedly needs a scratch buffer of about the same size.
// Blocks are handed out first fit in the order they came back, and kept until trim; pooled blocks
// are empty (fill size 0). Any thread may use a pool; the process has one for everybody.
class CmBufferPool {
public:
    CmBufferPool();
    // Releases every pooled buffer.
    ~CmBufferPool();
    CmBufferPool(const CmBufferPool&) = delete;
    CmBufferPool& operator=(const CmBufferPool&) = delete;

    // Gives buffer at least minSize bytes: a buffer without memory takes the first pooled block
    // large enough, then any buffer grows to minSize when it is smaller. Nothing for minSize 0.
    void acquire(CmBuffer& buffer, uint32 minSize);
    // Pools the buffer's memory, leaving it without; a buffer without memory is left alone.
    void recycle(CmBuffer& buffer);
    // Releases the last pooled buffers until at most keep remain; nothing for a negative keep.
    void trim(int32 keep);
    // The first pooled buffer of at least minSize bytes, else a new buffer of minSize bytes; the
    // caller owns the reference.
    CmBuffer* acquireBuffer(uint32 minSize);
    // Takes over the caller's reference: a buffer with memory is pooled, one without is released.
    // Null is ignored.
    void releaseBuffer(CmBuffer* buffer);

    int32 getCount();
    // The size of the pooled block at index; 0 outside the pool.
    uint32 getBlockSize(int32 index);

    static CmBufferPool& getInstance();

private:
    // Takes out the first pooled buffer of at least minSize bytes, without releasing it; null when
    // none is large enough. Called with the lock held.
    CmBuffer* takeFirstFit(uint32 minSize);
    // Appends under the lock; releases the buffer when it cannot be stored.
    void pool(CmBuffer* buffer);

    // Holds each pooled buffer with one reference; owning only while it releases them.
    CmArray blocks{0, 10};
    FLock lock{"FLock"};
};
