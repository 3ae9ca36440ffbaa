/*
 * Threads a free list through one preallocated array: takeNode pops the front, returnNode pushes
 * there, and resetNodes rebuilds the chain and moves the generation on so that groups can notice.
 */
#include "sampler/dsp/VsVoiceGroupPool.h"

#include "sampler/dsp/CountedMemory.h"

#include <functional>
#include <new>

VsVoiceGroupPool::VsVoiceGroupPool()
    : nodes(static_cast<VsVoiceGroupNode*>(countedNew(sizeof(VsVoiceGroupNode) * kStorageCount))) {
    // Every slot is constructed, though resetNodes chains just the first 512 of the 514.
    for (int32 i = 0; i < kStorageCount; i++)
        new (&nodes[i]) VsVoiceGroupNode{};
    resetNodes();
}

VsVoiceGroupPool::~VsVoiceGroupPool() {
    countedDelete(nodes);
}

void VsVoiceGroupPool::resetNodes() {
    for (int32 i = 0; i < kNodeCount; i++) {
        nodes[i] = VsVoiceGroupNode{};
        nodes[i].next = i + 1 < kNodeCount ? &nodes[i + 1] : nullptr;
        nodes[i].pooled = true;
    }
    freeList = &nodes[0];
    generation++;
}

VsVoiceGroupNode* VsVoiceGroupPool::takeNode() {
    VsVoiceGroupNode* node = freeList;
    if (!node) return nullptr;
    freeList = node->next;
    *node = VsVoiceGroupNode{};
    return node;
}

void VsVoiceGroupPool::returnNode(VsVoiceGroupNode* node) {
    // Pushing a node that is already free would link the list into a loop.
    if (!node || node->pooled || !owns(node)) return;
    *node = VsVoiceGroupNode{};
    node->pooled = true;
    node->next = freeList;
    freeList = node;
}

int32 VsVoiceGroupPool::getFreeCount() const {
    int32 count = 0;
    for (const VsVoiceGroupNode* node = freeList; node; node = node->next)
        count++;
    return count;
}

bool VsVoiceGroupPool::owns(const VsVoiceGroupNode* node) const {
    // std::less gives a total order even for pointers into different arrays, where the built-in
    // operator promises none.
    std::less<const VsVoiceGroupNode*> before;
    return !before(node, nodes) && before(node, nodes + kNodeCount);
}
