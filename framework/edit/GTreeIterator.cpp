/*
 * Walks tree entries depth first in either direction, keeping a stack of parent entries instead of
 * recursing. stepForward, stepBack and descendToLast make single moves that may land on a rejected
 * entry, and next, previous, reset and toLast repeat them until accepts passes one. Once the walk
 * runs off either end it stays done until reset or toLast positions it again.
 */
#include "framework/edit/GTreeIterator.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeInformer.h"

GTreeIterator::GTreeIterator(GTree* tree, uint32 flags)
    : tree(tree), flags(flags), start(tree ? tree->root : nullptr), childMode(false) {
    reset();
}

GTreeIterator::GTreeIterator(GTree* tree, GTreeEntry* entry, uint32 flags)
    : tree(tree), flags(flags), start(entry), childMode(true) {
    reset();
}

bool GTreeIterator::accepts(GTreeEntry* entry) const {
    if ((flags & kIterInformerFilter) && tree && tree->informer && !tree->informer->accept(entry)) return false;
    if ((flags & kIterFoldersOnly) && !(entry->flags & GTreeEntry::kEntryFolder)) return false;
    if ((flags & kIterObjectsOnly) && !entry->dataObject) return false;
    return true;
}

bool GTreeIterator::canDescend(GTreeEntry* entry) const {
    if (!(flags & kIterDescend)) return false;
    if ((flags & kIterExpandedOnly) && !(entry->flags & GTreeEntry::kEntryExpanded)) return false;
    // Without the informer filter a rejected entry is still entered, so kWalkObjects skips an
    // entry with no data object but finds those below it. With the filter, rejecting an entry
    // hides its whole subtree.
    return !(flags & kIterInformerFilter) || accepts(entry);
}

GTreeEntry* GTreeIterator::stepForward(GTreeEntry* entry) {
    if (!entry) return nullptr;
    if (entry->hasSubEntries() && canDescend(entry)) {
        parents.push_back(entry);
        return entry->firstSubEntry();
    }
    // The start level has no siblings in the tree form (the root stands in no list), and the
    // start entry itself is never on the stack in the entry form.
    GTreeEntry* next = entry->nextSibling();
    // Climbs until an ancestor has a next sibling. With a root holding A (a1, a2) and B, leaving
    // a2 pops A and yields B.
    while (!next && !parents.empty()) {
        GTreeEntry* up = parents.back();
        parents.pop_back();
        next = up->nextSibling();
    }
    return next;
}

GTreeEntry* GTreeIterator::descendToLast(GTreeEntry* entry) {
    while (entry->hasSubEntries() && canDescend(entry)) {
        parents.push_back(entry);
        entry = entry->lastSubEntry();
    }
    return entry;
}

GTreeEntry* GTreeIterator::stepBack(GTreeEntry* entry) {
    if (!entry) return nullptr;
    // Going back, a sibling's deepest last descendant comes before the sibling itself, mirroring
    // the forward order.
    if (GTreeEntry* sibling = entry->previousSibling()) return descendToLast(sibling);
    if (parents.empty()) return nullptr;
    GTreeEntry* up = parents.back();
    parents.pop_back();
    return up;
}

GTreeEntry* GTreeIterator::next() {
    GTreeEntry* result = currentEntry;
    if (!result) return nullptr;
    // The position and the stack move on before the return, so getDepth must be read before next
    // to get the returned entry's depth.
    GTreeEntry* entry = stepForward(result);
    while (entry && !accepts(entry))
        entry = stepForward(entry);
    currentEntry = entry;
    return result;
}

GTreeEntry* GTreeIterator::previous() {
    GTreeEntry* result = currentEntry;
    if (!result) return nullptr;
    GTreeEntry* entry = stepBack(result);
    while (entry && !accepts(entry))
        entry = stepBack(entry);
    currentEntry = entry;
    return result;
}

void GTreeIterator::reset() {
    parents.clear();
    currentEntry = childMode ? (start ? start->firstSubEntry() : nullptr) : start;
    while (currentEntry && !accepts(currentEntry))
        currentEntry = stepForward(currentEntry);
}

void GTreeIterator::toLast() {
    parents.clear();
    currentEntry = childMode ? (start ? start->lastSubEntry() : nullptr) : start;
    if (currentEntry) currentEntry = descendToLast(currentEntry);
    while (currentEntry && !accepts(currentEntry))
        currentEntry = stepBack(currentEntry);
}
