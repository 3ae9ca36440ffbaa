/*
 * Keeps the selected objects in a linked list and mirrors its length in the inherited size, which
 * an addition or a single removal adjusts only when the list reports success. Announcements depend
 * on the notifying flag, so callers can mute a series of changes and announce it once.
 */
#include "framework/edit/GSelectionList.h"

CM_IMPLEMENT_CLASS(GSelectionList, GSelection, 0)

GSelectionList::GSelectionList(const GSelectionList& other) : GSelection(other), items(other.items) {
    // The inherited size is set from the copied list, so both agree from the start.
    size = items.getCount();
}

GSelectionList::~GSelectionList() = default;

bool GSelectionList::add(CmObject* obj) {
    if (contains(obj)) return false;
    const bool added = items.add(obj);
    if (added) size++;
    announce();
    return added;
}

bool GSelectionList::remove(CmObject* obj) {
    const bool removed = items.remove(obj);
    if (removed) size--;
    announce();
    return removed;
}

bool GSelectionList::removeCurrent(CmIterator& iterator) {
    const bool removed = items.removeCurrent(iterator);
    if (removed) size--;
    announce();
    return removed;
}

void GSelectionList::removeAll() {
    items.removeAll();
    size = 0;
    announce();
}

bool GSelectionList::contains(CmObject* obj) const {
    return obj && items.containsPointer(obj);
}

CmIterator* GSelectionList::newIterator() const {
    return items.newIterator();
}
