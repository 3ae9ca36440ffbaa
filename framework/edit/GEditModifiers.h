#pragma once

#include "framework/foundation/FTypes.h"

#include <memory>
#include <string>
#include <vector>

// A named group of user-configurable modifier entries: each entry has a name and its modifier
// bits (1 Shift, 2 Option, 4 Command, 8 Control), the defaults until the user changes them.
class GEditModifiers {
public:
    explicit GEditModifiers(const char* groupName) : name(groupName ? groupName : "") {}

    const std::string& getName() const { return name; }
    void addEntry(const char* entry, int32 defaultModifiers);
    // False when the group has no such entry.
    bool getModifiers(const char* entry, int32& out) const;
    bool setModifiers(const char* entry, int32 modifiers);
    int32 countEntries() const { return int32(entries.size()); }

private:
    struct Entry {
        std::string name;
        int32 modifiers;
    };
    std::string name;
    std::vector<Entry> entries;
};

// The global pool of modifier groups.
class GEditModifierPool {
public:
    static GEditModifierPool& get();
    // Takes the group; a group of the same name is replaced.
    void addGroup(std::unique_ptr<GEditModifiers> group);
    GEditModifiers* findGroup(const char* groupName) const;
    // The modifiers configured for the entry of the group; -1 when there is none.
    int32 getModifiers(const char* groupName, const char* entry) const;
    void removeAll() { groups.clear(); }

private:
    std::vector<std::unique_ptr<GEditModifiers>> groups;
};
