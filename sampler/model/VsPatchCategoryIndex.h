#pragma once

#include "framework/object/CmILinkedList.h"
#include "framework/object/CmObject.h"
#include "sampler/files/VsPatchCategory.h"

#include <string>
#include <utility>
#include <vector>

class FMessage;
class VstFileStream;
class VstPath;

// One entry of a category index: a program file's path inside its archive and its category pair.
class CategoryEntry : public CmILink {
    CM_DECLARE_CLASS(CategoryEntry, CmILink)
public:
    CategoryEntry(const char* name, VsPatchCategory category) : name(name ? name : ""), category(category) {}
    CmObject* clone() const override { return new CategoryEntry(name.c_str(), category); }
    const std::string& getName() const { return name; }
    VsPatchCategory getCategory() const { return category; }

private:
    std::string name;
    VsPatchCategory category;
};

// One archive's category index, as the archive's "patchcategories.bin" stores it: the magic
// 0x74614350 ("PCat" in Intel order), version 1, the entry count, then per entry the name with its
// zero byte and the two 16-bit codes, all in the machine's own order.
class VsPatchCategoryIndex : public CmObject {
    CM_DECLARE_CLASS(VsPatchCategoryIndex, CmObject)
public:
    static constexpr int32 kMagic = 0x74614350;
    static constexpr int32 kVersion = 1;
    static constexpr int32 kMaxNameLength = 4095;
    static constexpr const char* kFileName = "patchcategories.bin";

    VsPatchCategoryIndex() = default;
    ~VsPatchCategoryIndex() override;
    VsPatchCategoryIndex(const VsPatchCategoryIndex&) = delete;
    VsPatchCategoryIndex& operator=(const VsPatchCategoryIndex&) = delete;
    CmObject* clone() const override { return nullptr; }
    using CmObject::read;
    using CmObject::write;

    // Created empty on demand.
    CmILinkedList* getEntries();
    bool isEmpty() const;
    void addEntry(const char* name, VsPatchCategory category);
    bool find(const char* name, VsPatchCategory& out) const;
    // False for another magic or version, a count the stream cannot hold, or entries cut short;
    // the list then holds nothing.
    bool read(VstFileStream& stream);
    bool write(VstFileStream& stream);

    // The index of the mounted archive token: the per-user copy "<token>.bin" in "Patch
    // Categories" when it is not older than the archive's index file (a stale or unreadable copy
    // is deleted), else the archive's own file, which then refreshes the copy.
    bool load(const char* token);
    // Entries whose program file in the archive is newer than its index file, or all of them
    // when the archive has no index file; entries of missing files stay.
    void dropOutdated(const char* token);

private:
    CmILinkedList* entries = nullptr;
};

class FVstFileSystem;

// The indexes of every mounted archive, following the plug-in file system's "Vst File System
// Changed" and "Vst File System Killed" messages; one per process.
class VsPatchCategoryCache : public CmObject {
    CM_DECLARE_CLASS(VsPatchCategoryCache, CmObject)
public:
    VsPatchCategoryCache() = default;
    ~VsPatchCategoryCache() override;
    VsPatchCategoryCache(const VsPatchCategoryCache&) = delete;
    VsPatchCategoryCache& operator=(const VsPatchCategoryCache&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The process-wide cache.
    static VsPatchCategoryCache* instance();
    // Becomes one of the file system's receivers (until it is killed).
    void attach(FVstFileSystem* fileSystem);
    // The category of an "archive" URL whose archive has an index.
    bool lookup(const VstPath& path, VsPatchCategory& out) const;
    int32 notify(FMessage* message) override;
    bool hasIndex(const char* token) const;

private:
    FVstFileSystem* fileSystem = nullptr;
    std::vector<std::pair<std::string, VsPatchCategoryIndex*>> indexes;
};
