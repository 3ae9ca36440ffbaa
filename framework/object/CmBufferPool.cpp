/*
 * Lends out spare CmBuffer blocks so that scratch memory is reused. Returned memory enters through
 * pool, and acquire and acquireBuffer take it out again through takeFirstFit. The array normally
 * runs in mode kNone, so a block taken out carries the pool's reference to its new holder; trim
 * and the destructor switch to kOwning while they release. Apart from construction and
 * destruction, the array is touched only under the lock.
 */
#include "framework/object/CmBufferPool.h"

#include "framework/foundation/FScopedLock.h"
#include "framework/object/CmBuffer.h"

#include <new>

namespace {
// Made at load, so that the first user pays nothing.
struct GlobalPoolCreation {
    GlobalPoolCreation() { CmBufferPool::getInstance(); }
} globalPoolCreation;
} // namespace

CmBufferPool::CmBufferPool() {
    blocks.setOwnership(CmContainer::kNone);
}

CmBufferPool::~CmBufferPool() {
    blocks.setOwnership(CmContainer::kOwning);
    blocks.removeAll();
}

CmBufferPool& CmBufferPool::getInstance() {
    static CmBufferPool instance;
    return instance;
}

CmBuffer* CmBufferPool::takeFirstFit(uint32 minSize) {
    // First fit, not best fit: with blocks of 100, 500 and 300 bytes, a request for 200 takes the
    // 500.
    for (int32 i = 0; i < blocks.getCount(); ++i) {
        auto* block = static_cast<CmBuffer*>(blocks.at(i));
        if (block->getSize() >= minSize) {
            blocks.removeAt(i);
            return block;
        }
    }
    return nullptr;
}

void CmBufferPool::pool(CmBuffer* buffer) {
    buffer->clear();
    {
        FScopedLock hold(lock);
        if (blocks.add(buffer)) return;
    }
    buffer->decRef();
}

void CmBufferPool::acquire(CmBuffer& buffer, uint32 minSize) {
    if (minSize == 0) return;
    if (!buffer.getData()) {
        CmBuffer* block;
        {
            FScopedLock hold(lock);
            block = takeFirstFit(minSize);
        }
        if (block) {
            buffer.take(*block);
            // The memory now belongs to buffer; this drops the pool's reference on the emptied
            // block.
            block->decRef();
        }
    }
    buffer.grow(minSize);
}

void CmBufferPool::recycle(CmBuffer& buffer) {
    if (!buffer.getData()) return;
    auto* block = new (std::nothrow) CmBuffer;
    if (!block) return;
    block->take(buffer);
    pool(block);
}

void CmBufferPool::trim(int32 keep) {
    if (keep < 0) return;
    FScopedLock hold(lock);
    blocks.setOwnership(CmContainer::kOwning);
    while (blocks.getCount() > keep)
        blocks.removeAt(blocks.getCount() - 1);
    // Back to kNone before the lock opens, or the next takeFirstFit would release the block it
    // returns.
    blocks.setOwnership(CmContainer::kNone);
}

CmBuffer* CmBufferPool::acquireBuffer(uint32 minSize) {
    if (minSize != 0) {
        FScopedLock hold(lock);
        if (CmBuffer* block = takeFirstFit(minSize)) return block;
    }
    return new (std::nothrow) CmBuffer(minSize);
}

void CmBufferPool::releaseBuffer(CmBuffer* buffer) {
    if (!buffer) return;
    // takeFirstFit is only called for a nonzero size, so a pooled block without memory would never
    // be handed out.
    if (buffer->getData())
        pool(buffer);
    else
        buffer->decRef();
}

int32 CmBufferPool::getCount() {
    FScopedLock hold(lock);
    return blocks.getCount();
}

uint32 CmBufferPool::getBlockSize(int32 index) {
    FScopedLock hold(lock);
    auto* block = static_cast<CmBuffer*>(blocks.at(index));
    return block ? block->getSize() : 0;
}
