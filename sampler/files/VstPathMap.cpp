/*
 * Keeps a list that ties a source path to the path it was copied to, searched from the front by
 * exact text. An entry owns a copy of its source and one reference to its target, which its
 * destructor gives back.
 */
#include "sampler/files/VstPathMap.h"

// The key keeps the source's text exactly, so that the same source always finds it again.
PathEntry::PathEntry(const VstPath& source, VstPath* target) : value(target) {
    key.setRawPath(source.getPath());
    if (value) value->addRef();
}

PathEntry::PathEntry(const PathEntry& other) : CmILink(other), key(other.key), value(other.value) {
    if (value) value->addRef();
}

PathEntry::~PathEntry() {
    releaseObject(value);
}

VstPathMap::VstPathMap() : entries(new VstPathHashMap) {}

VstPathMap::~VstPathMap() {
    entries->release();
}

VstPath* VstPathMap::find(const VstPath& source) const {
    for (CmILink* link = entries->getHead(); link; link = link->getNext()) {
        // A source without text matches nothing, since VstPath's == needs text on both sides. Of
        // two entries for one source the earlier wins.
        const PathEntry* entry = static_cast<const PathEntry*>(link);
        if (entry->getKey() == source) return entry->getValue();
    }
    return nullptr;
}

bool VstPathMap::add(const VstPath& source, VstPath* target) {
    if (!target) return false;
    PathEntry* entry = new PathEntry(source, target);
    if (entries->add(entry)) return true;
    entry->release();
    return false;
}

bool VstPathMap::addCopy(const VstPath& source, const VstPath& target) {
    VstPath* copy = new VstPath(target);
    const bool added = add(source, copy);
    // Drops the creating reference: the entry keeps its own.
    copy->release();
    return added;
}

void VstPathMap::clear() {
    entries->removeAll();
}

int32 VstPathMap::getCount() const {
    return entries->getCount();
}
