#pragma once

#include "framework/object/CmILinkedList.h"
#include "sampler/files/VstPath.h"

// One recorded copy: the source path and the path the file was copied to.
class PathEntry : public CmILink {
    CM_DECLARE_CLASS(PathEntry, CmILink)
public:
    // Copies the source and takes a reference to the target.
    PathEntry(const VstPath& source, VstPath* target);
    PathEntry(const PathEntry& other);
    PathEntry& operator=(const PathEntry&) = delete;
    // Releases the target.
    ~PathEntry() override;
    CmObject* clone() const override { return new PathEntry(*this); }

    const VstPath& getKey() const { return key; }
    VstPath* getValue() const { return value; }

private:
    VstPath key;
    VstPath* value;
};

// The owning list of a path map's entries in the order they were added; searched linearly.
class VstPathHashMap : public CmILinkedList {
    CM_DECLARE_CLASS(VstPathHashMap, CmILinkedList)
public:
    VstPathHashMap() { setOwnership(1); }
    CmObject* clone() const override { return nullptr; }
};

// Which sample file was copied where while a program is saved with its samples, so that a file
// several zones use is copied once and every zone points at the same copy.
class VstPathMap {
public:
    VstPathMap();
    VstPathMap(const VstPathMap&) = delete;
    VstPathMap& operator=(const VstPathMap&) = delete;
    // Deletes every entry, releasing its target.
    virtual ~VstPathMap();

    // The target of the first entry whose source equals source, or null; not the caller's.
    VstPath* find(const VstPath& source) const;
    // Appends an entry with a copy of source and a reference to target; false for a null target.
    bool add(const VstPath& source, VstPath* target);
    // Adds a new copy of target, which the entry alone holds.
    bool addCopy(const VstPath& source, const VstPath& target);
    void clear();
    int32 getCount() const;

private:
    VstPathHashMap* entries;
};
