#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VstPlugObject.h"

class Voice;
class VsVoiceGroup;

// A voice's membership of one voice group; the node points to its voice without owning it.
struct VsVoiceGroupNode {
    Voice* voice;
    VsVoiceGroupNode* next;
    VsVoiceGroupNode* previous;
    // Chosen to give way; the voice keeps its node while it fades.
    bool stolen;
    // The group the node belongs to, null while it is free or taken but not yet joined.
    VsVoiceGroup* group;
    // On the pool's free list, so that a node is never pushed there twice.
    bool pooled;
};

// The fixed store of group nodes that every voice group of the engine borrows from, so joining
// and leaving a group never allocate. It also holds the key split of the groups' split stealing.
class VsVoiceGroupPool : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VsVoiceGroupPool, VstPlugObject)
    static constexpr int32 kStorageCount = 514;
    static constexpr int32 kNodeCount = 512;

    VsVoiceGroupPool();
    ~VsVoiceGroupPool() override;
    VsVoiceGroupPool(const VsVoiceGroupPool&) = delete;
    VsVoiceGroupPool& operator=(const VsVoiceGroupPool&) = delete;

    // Every node free again; each group forgets its members at its next call.
    void resetNodes();
    // A free node with its fields cleared, or null when none is left.
    VsVoiceGroupNode* takeNode();
    // Nothing for null, a node already free or one that is not from this pool.
    void returnNode(VsVoiceGroupNode* node);

    int32 getFreeCount() const;
    int32 getSplitKey() const { return splitKey; }
    void setSplitKey(int32 key) { splitKey = static_cast<int16>(key); }
    int32 getMinimumLowVoices() const { return minimumLowVoices; }
    void setMinimumLowVoices(int32 count) { minimumLowVoices = static_cast<int16>(count); }
    // Grows with every resetNodes.
    uint32 getGeneration() const { return generation; }

private:
    bool owns(const VsVoiceGroupNode* node) const;

    VsVoiceGroupNode* nodes;
    VsVoiceGroupNode* freeList = nullptr;
    int16 splitKey = 60;
    int16 minimumLowVoices = 3;
    uint32 generation = 0;
};
