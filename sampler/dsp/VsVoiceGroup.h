#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/dsp/VsVoiceGroupPool.h"
#include "sampler/plugin/VstPlugObject.h"

class Voice;

// Limits how many voices of a set of zones sound at once: a voice that joins beyond the
// polyphony makes one member give way (oldest, quietest, or by key split). Members are nodes
// borrowed from the shared pool; a stolen member stays counted until its voice leaves.
class VsVoiceGroup : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VsVoiceGroup, VstPlugObject)
    enum : int32 { kStealOldest = 0, kStealQuietest = 1, kStealKeySplit = 2 };

    VsVoiceGroup(VsVoiceGroupPool* pool, int32 polyphony);
    // Gives its nodes back to the pool.
    ~VsVoiceGroup() override;
    VsVoiceGroup(const VsVoiceGroup&) = delete;
    VsVoiceGroup& operator=(const VsVoiceGroup&) = delete;

    // Every member node back to the pool.
    void clear();
    // The voice joins; null when the voice is null or the pool has no node left.
    VsVoiceGroupNode* addVoice(Voice* voice);
    // The voice leaves; nothing for null or a node that is not a member.
    void removeNode(VsVoiceGroupNode* node);

    VsVoiceGroupPool* getPool() const { return pool; }
    int32 getPolyphony() const { return polyphony; }
    void setPolyphony(int32 count) { polyphony = count; }
    // 0 oldest first, 1 quietest, any other value key split.
    int32 getStealMode() const { return stealMode; }
    void setStealMode(int32 mode) { stealMode = mode; }
    int32 getCount() const { return isCurrent() ? count : 0; }
    bool isOverLimit() const { return overLimit; }
    // The newest and the oldest member.
    VsVoiceGroupNode* getHead() const { return isCurrent() ? head : nullptr; }
    VsVoiceGroupNode* getTail() const { return isCurrent() ? tail : nullptr; }

private:
    // False once the pool reset its nodes under the group.
    bool isCurrent() const { return pool && generation == pool->getGeneration(); }
    void forgetStaleMembers();
    VsVoiceGroupNode* chooseVictim() const;

    VsVoiceGroupPool* pool;
    VsVoiceGroupNode* head = nullptr;
    VsVoiceGroupNode* tail = nullptr;
    int32 polyphony;
    int32 count = 0;
    int32 stealMode = kStealOldest;
    bool overLimit = false;
    uint32 generation;
};
