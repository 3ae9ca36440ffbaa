#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

#include <string>
#include <vector>

class FFileType;
class FNPath;
class FPath;
class FPresetPool;

// A named object kept in a preset list. The object (retained) is the preset's content; in a
// folder-backed list it is the path of the preset's file.
class FPreset : public CmObject {
    CM_DECLARE_CLASS(FPreset, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kModifiable = 1, kRenamed = 2 };

    FPreset() = default;
    // Takes over the caller's reference; modifiable.
    FPreset(CmObject* content, const char* presetName);
    FPreset(const FPreset& other);
    FPreset& operator=(const FPreset&) = delete;
    ~FPreset() override;
    CmObject* clone() const override { return new FPreset(*this); }

    int32 compare(const CmObject* other) const override;
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    // Takes over the caller's reference.
    void setObject(CmObject* content);

    FString name;
    CmObject* object = nullptr;
    int32 flags = 0;
};

// A named list of presets and sub lists, stored with the other plain lists in the RAM presets
// file. Out-of-range indices answer 0, false or null.
class FPresetList : public CmObject {
    CM_DECLARE_CLASS(FPresetList, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kPlain = 0, kOwnFile = 1, kFolder = 2 };

    explicit FPresetList(const char* listId = nullptr);
    FPresetList(const FPresetList& other);
    FPresetList& operator=(const FPresetList&) = delete;
    CmObject* clone() const override { return new FPresetList(*this); }

    // The ID, then the modifiable presets as a list.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "ID", "Presets" (the modifiable presets with objects), "SubLists" (those storing anything).
    bool storeAttributes(FAttributes& attributes) override;
    // False when "ID" is missing.
    bool loadAttributes(FAttributes& attributes) override;

    virtual int32 getPresetCount();
    virtual const char* getPresetName(int32 index);
    // No reference added (a folder-backed list adds one for the caller).
    virtual CmObject* getPresetObject(int32 index);
    virtual bool renamePreset(int32 index, const char* newName);
    virtual bool isModifiable(int32 index);
    virtual bool isRenamed(int32 index);
    virtual FPreset* clearRenamed(int32 index);
    // Takes over the caller's reference; -1 appends. The new position.
    virtual int32 addPreset(CmObject* content, const char* presetName, bool modifiable, int32 index);
    virtual bool removePreset(int32 index);
    virtual bool removeFixedPresets();
    virtual bool collectObjects(CmContainer* out);
    virtual void retain() {}
    virtual void releaseFromPool() {}
    virtual int32 getSubListCount();
    virtual FPresetList* getSubList(int32 index);
    virtual FPresetList* findSubList(const char* name);
    virtual FPresetList* newSubList(const char* name);
    virtual int32 getKind() const { return kPlain; }

    // The source's presets go to the target (no duplicate check); sub lists merge by ID.
    static void merge(FPresetList* target, FPresetList* source);
    void removeAll();
    // Copies of the other list's ID, presets and sub lists in place of this list's.
    void assignFrom(const FPresetList& other);
    // Whether storeAttributes would write a preset or a sub list.
    bool hasStorable() const;

    const FString& getId() const { return id; }

protected:
    FPreset* presetAt(int32 index) const;

    FString id;
    CmArray presets{0, 10};
    CmArray subLists{0, 10};
};

// A list stored in a file of its own, named by its ID with the extension "pxml".
class FPresetListOwnFile : public FPresetList {
    CM_DECLARE_CLASS(FPresetListOwnFile, FPresetList)
    CM_DECLARE_CLASS_RECORD()
public:
    explicit FPresetListOwnFile(const char* listId = nullptr) : FPresetList(listId) {}
    FPresetListOwnFile(const FPresetListOwnFile& other) = default;
    CmObject* clone() const override { return new FPresetListOwnFile(*this); }
    int32 getKind() const override { return kOwnFile; }
};

// A list on a folder: every preset is an XML file, every sub list a sub folder. The folder is read
// once, at the first question; every change goes to disk at once. Preset and sub-list names must
// be plain file names.
class FFilePresetList : public FPresetList {
    CM_DECLARE_CLASS(FFilePresetList, FPresetList)
    CM_DECLARE_CLASS_RECORD()
public:
    FFilePresetList();
    // The root prefix is the folder's name with blanks as '_' unless given.
    explicit FFilePresetList(const FNPath& folderPath, const char* rootPrefix = nullptr);
    FFilePresetList(const FFilePresetList& other);
    FFilePresetList& operator=(const FFilePresetList&) = delete;
    ~FFilePresetList() override;
    CmObject* clone() const override { return new FFilePresetList(*this); }

    int32 getPresetCount() override;
    const char* getPresetName(int32 index) override;
    CmObject* getPresetObject(int32 index) override;
    bool renamePreset(int32 index, const char* newName) override;
    bool isModifiable(int32 index) override;
    bool isRenamed(int32 index) override;
    FPreset* clearRenamed(int32 index) override;
    int32 addPreset(CmObject* content, const char* presetName, bool modifiable, int32 index) override;
    bool removePreset(int32 index) override;
    bool collectObjects(CmContainer* out) override { return false; }
    void retain() override { addRef(); }
    void releaseFromPool() override;
    int32 getSubListCount() override;
    FPresetList* getSubList(int32 index) override;
    FPresetList* findSubList(const char* name) override;
    FPresetList* newSubList(const char* name) override;
    int32 getKind() const override { return kFolder; }

    const FString& getRootPrefix() const { return prefix; }
    FNPath* getFolder() const { return folder; }

private:
    void scan();
    FString rootElement() const;

    FNPath* folder = nullptr;
    bool scanned = true;
    FString prefix;
};

// All preset lists of the program: plain and own-file lists, saved before every save of the
// defaults, and the folder-backed lists in use.
class FPresetPool : public CmObject {
    CM_DECLARE_CLASS(FPresetPool, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    using LoadHook = void (*)();
    static constexpr const char* kFolderName = "Presets";
    static constexpr const char* kRamPresetsName = "RAMPresets";
    static constexpr const char* kRootElement = "Presets";
    static constexpr const char* kLegacyFileName = "Presets2.bin";

    FPresetPool();
    FPresetPool(const FPresetPool& other);
    FPresetPool& operator=(const FPresetPool&) = delete;
    ~FPresetPool() override;
    CmObject* clone() const override { return new FPresetPool(*this); }

    static FPresetPool& getGlobal();
    static const FFileType& presetFileType();
    static const FFileType& presetListFileType();

    // Kinds 0 and 1: the pool's list (no reference added); kind 2: a folder-backed list under
    // parent (or the user's "Presets" folder) with a reference for the caller, who gives it back
    // through releaseFromPool. Null for a folder list whose name is no plain name.
    FPresetList* getPresetList(const char* name, int32 kind, FPath* parent);
    FPresetList* findOrCreateList(const char* listId, bool ownFile);
    void forgetFileList(FPresetList* list) { fileLists.remove(list); }

    // The defaults hooks of the global pool.
    static void loadAll();
    static void saveAll();
    // Loading order: the user's folder, else the bundle's, else "Presets2.bin" of the bundle.
    bool loadFrom(const FNPath& userFolder, const FNPath& bundleFolder, const FNPath& legacyFile);
    bool loadFolder(const FNPath& folder);
    bool saveFolder(const FNPath& folder);
    static void addLoadHook(LoadHook hook);

    // Read only: lists merged by ID into the plain lists.
    bool read(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    int32 countLists() const { return lists.getCount(); }
    FPresetList* getList(int32 index) const { return static_cast<FPresetList*>(lists.at(index)); }

private:
    CmLinkedList lists;
    CmLinkedList fileLists;
    // List files whose lists were merged into plain lists: their presets now live in the RAM
    // presets file, so the files go once that file is saved.
    std::vector<std::string> absorbedFiles;
};
