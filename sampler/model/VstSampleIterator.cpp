/*
 * Resumes a tree walk on each call without a stack: the constructor resets every node's cursor and
 * numbers the children, then next() descends, takes a zone, or moves to a sibling or back up.
 * Child lists must stay unchanged during a walk, because the stored positions are not renumbered.
 */
#include "sampler/model/VstSampleIterator.h"

#include "sampler/model/VstSamplerPatch.h"

VstSampleIterator::VstSampleIterator(VstSamplerPatch* start) : root(start), current(start) {
    if (!root) return;
    prepare(root);
    root->iterationPosition = 0;
    root->iterationCursor = 0;
}

// Resets only the nodes below the given one, so the constructor sets the root's own fields.
void VstSampleIterator::prepare(VstSamplerPatch* node) {
    for (int32 c = 0; c < node->getChildCount(); c++) {
        VstSamplerPatch* child = node->getChild(c);
        prepare(child);
        child->iterationCursor = 0;
        child->iterationPosition = c + 1;
    }
}

VstSample* VstSampleIterator::takeZone(VstSamplerPatch* node) {
    if (node->iterationCursor >= node->getZoneCount()) return nullptr;
    // Advancing past 0 also marks the node as entered, which keeps next() from descending into its
    // children again.
    return node->getZone(node->iterationCursor++);
}

VstSample* VstSampleIterator::next() {
    while (current) {
        // Down to the first leaf of a node not entered yet.
        while (current->iterationCursor == 0 && current->getChildCount() > 0) {
            parent = current;
            current = current->getChild(0);
        }
        if (VstSample* zone = takeZone(current)) return zone;
        if (!parent) break;
        for (;;) {
            // Positions are 1-based: the child at the current's position is the one after it.
            VstSamplerPatch* sibling = parent->getChild(current->iterationPosition);
            if (sibling == current) {
                current = nullptr;
                return nullptr;
            }
            if (sibling) {
                current = sibling;
                break;
            }
            // The parent's children are done: its own zones follow.
            current = parent;
            // A parent without own zones keeps cursor 0, but this inner loop goes straight on to
            // its sibling, so its children are not repeated.
            VstSample* zone = takeZone(current);
            // Stopping at root confines the walk to the subtree, even when root has a parent.
            parent = current == root ? nullptr : current->getParent();
            if (zone) return zone;
            if (current == root || !parent) {
                current = nullptr;
                return nullptr;
            }
        }
    }
    current = nullptr;
    return nullptr;
}

int32 VstSampleIterator::getCurrentPosition() const {
    return current ? current->iterationPosition : 0;
}

int32 VstSampleIterator::getCurrentZoneIndex() const {
    // Already advanced by takeZone: 1 after a node's first zone.
    return current ? current->iterationCursor : 0;
}
