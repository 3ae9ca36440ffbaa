/*
 * Keeps a doubly linked list of member nodes, newest at the head, and makes a member give way when
 * a join takes the count past the polyphony. Calls that change the list first compare generations
 * with the pool, because a pool reset takes the nodes back without telling the group. A stolen
 * member stays linked and counted until its node is removed, so the count can exceed the polyphony
 * for a while.
 */
#include "sampler/dsp/VsVoiceGroup.h"

#include "sampler/dsp/Voice.h"

VsVoiceGroup::VsVoiceGroup(VsVoiceGroupPool* nodePool, int32 voices)
    : pool(nodePool), polyphony(voices), generation(nodePool ? nodePool->getGeneration() : 0) {}

VsVoiceGroup::~VsVoiceGroup() {
    clear();
}

void VsVoiceGroup::forgetStaleMembers() {
    if (!pool || isCurrent()) return;
    // The reset has already put these nodes on the free list, so the links are dropped, not
    // returned.
    head = tail = nullptr;
    count = 0;
    generation = pool->getGeneration();
}

void VsVoiceGroup::clear() {
    forgetStaleMembers();
    for (VsVoiceGroupNode* node = head; node;) {
        // Read before returnNode, which clears the node and reuses its next for the free list.
        VsVoiceGroupNode* next = node->next;
        pool->returnNode(node);
        node = next;
    }
    head = tail = nullptr;
    count = 0;
}

VsVoiceGroupNode* VsVoiceGroup::chooseVictim() const {
    VsVoiceGroupNode* oldest = nullptr;
    for (VsVoiceGroupNode* node = tail; node && !oldest; node = node->previous) {
        if (!node->stolen) oldest = node;
    }
    if (stealMode == kStealOldest) return oldest;
    VsVoiceGroupNode* victim = nullptr;
    if (stealMode == kStealQuietest) {
        // The oldest member sets the bar and only a strictly quieter one beats it: with 0.5 at the
        // tail and 0.6 and 0.7 elsewhere, no victim is found and the oldest unstolen member goes.
        double bound = tail->voice->getAmplitude();
        for (VsVoiceGroupNode* node = head; node; node = node->next) {
            if (!node->stolen && node->voice->getAmplitude() < bound) {
                victim = node;
                bound = node->voice->getAmplitude();
            }
        }
    } else {
        VsVoiceGroupNode* quietestLow = nullptr;
        VsVoiceGroupNode* quietestHigh = nullptr;
        int32 lowCount = 0;
        for (VsVoiceGroupNode* node = head; node; node = node->next) {
            if (node->stolen) continue;
            bool low = node->voice->getKey() < pool->getSplitKey();
            VsVoiceGroupNode*& quietest = low ? quietestLow : quietestHigh;
            if (low) lowCount++;
            if (!quietest || node->voice->getAmplitude() < quietest->voice->getAmplitude()) quietest = node;
        }
        // With a minimum of 3 and the low side no louder, four low members give up their quietest,
        // while at three the quietest high one goes instead.
        if (quietestLow && quietestHigh && quietestLow->voice->getAmplitude() > quietestHigh->voice->getAmplitude())
            victim = quietestHigh;
        else if (lowCount > pool->getMinimumLowVoices())
            victim = quietestLow;
        else if (quietestHigh)
            victim = quietestHigh;
        else
            victim = quietestLow;
    }
    return victim ? victim : oldest;
}

VsVoiceGroupNode* VsVoiceGroup::addVoice(Voice* voice) {
    if (!voice || !pool) return nullptr;
    forgetStaleMembers();
    VsVoiceGroupNode* node = pool->takeNode();
    if (!node) return nullptr;
    node->voice = voice;
    node->group = this;
    if (count <= 0) {
        head = tail = node;
        count = 1;
        return node;
    }
    count++;
    // The newcomer is counted but not yet linked, so chooseVictim cannot pick its node.
    if (count > polyphony) {
        overLimit = true;
        if (VsVoiceGroupNode* victim = chooseVictim()) {
            victim->stolen = true;
            // Whatever the answer, the victim keeps its node until its voice leaves, so no node
            // goes back to the pool twice.
            if (victim->voice != voice) victim->voice->steal();
        }
    }
    node->next = head;
    head->previous = node;
    head = node;
    return node;
}

void VsVoiceGroup::removeNode(VsVoiceGroupNode* node) {
    forgetStaleMembers();
    // A reset clears each node's group, so a node left from before it stops here.
    if (!node || node->group != this) return;
    if (node->previous)
        node->previous->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail = node->previous;
    count--;
    pool->returnNode(node);
}
