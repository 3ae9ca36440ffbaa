#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

class ArchiveInfo;
class CmContainer;
class FPath;

// The descriptions of every archive the user has added, kept as the XML attribute file
// "archives" in the user data folder. One instance at a time, shared by its users through
// getInstance; the release of the last reference saves the list.
class ArchiveInfoCache : public CmObject {
    CM_DECLARE_CLASS(ArchiveInfoCache, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kFileName = "archives";
    static constexpr const char* kRootElement = "ArchiveList";
    static constexpr const char* kListKey = "descriptions";
    // The reverse-domain part of the legacy preferences domain.
    static constexpr const char* kLegacyDomainPrefix = "org.morvantic";

    // Paths of archives an older installation kept in the platform's preferences; this platform
    // has none unless a source is installed.
    using LegacyListSource = void (*)(const char* domain, CmContainer& nativePaths);
    static inline LegacyListSource legacyListSource = nullptr;

    // The cache with one more reference for the caller: made and loaded on first use.
    static ArchiveInfoCache* getInstance(bool importLegacy);
    // The module-wide cache, no reference added; null when none exists.
    static ArchiveInfoCache* peekInstance();

    // The name of the installed content ("Noname" until the module start-up sets it).
    static void setContentName(const char* name);
    static const FString& getContentName();
    // The legacy preferences domain: prefix, '.', the content name lower-cased with '_' for blanks.
    static void getLegacyDomain(FString& out);

    ArchiveInfoCache();
    ArchiveInfoCache(const ArchiveInfoCache&) = delete;
    ArchiveInfoCache& operator=(const ArchiveInfoCache&) = delete;
    ~ArchiveInfoCache() override;
    CmObject* clone() const override { return nullptr; }

    // The last release of the module-wide cache saves the stored list first.
    uint32 decRef() override;

    ArchiveInfo* findByPath(const FPath* path) const;
    ArchiveInfo* findByToken(const char* token) const;
    // Appends with a new reference; a description with an equal path is replaced. Nothing for a
    // description without path.
    void add(ArchiveInfo* info);
    bool removeByPath(const FPath* path);
    int32 collectPaths(CmContainer& container) const;
    void copyInto(CmContainer& container) const;

    // Reads the stored list and cleans it up (missing files, paths seen twice, GUIDs seen twice);
    // with importLegacy the legacy list follows. False when no stored list was read.
    bool load(bool importLegacy);
    bool save();
    void importLegacyList();

    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    const CmLinkedList& getDescriptions() const { return descriptions; }
    const CmLinkedList& getMissingArchives() const { return missingArchives; }

private:
    void cleanUp();

    CmLinkedList descriptions;
    CmLinkedList missingArchives;
};
