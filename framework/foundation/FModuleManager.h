#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

class CmTime;
class FDefaults;
class FFileType;
class FModuleBase;
class FPath;
class UMenu;
class UStringListValue;

// Finds module bundles below a folder and keeps one module object per bundle. What a subclass
// learns about a bundle is cached in the defaults store, in a group per bundle (see getCacheKey)
// checked against the modification time of the bundle's code, so that later runs need not load
// the bundle again. Used on the main thread only.
class FModuleManager {
public:
    static constexpr int32 kCacheVersion = 1;
    static constexpr const char* kLastModifiedKey = "LastModified";
    static constexpr const char* kSeparatorEntry = "~-~";

    // The module folder is named relative to the program's "Contents" folder.
    explicit FModuleManager(const char* folderName);
    FModuleManager(const FModuleManager&) = delete;
    FModuleManager& operator=(const FModuleManager&) = delete;
    virtual ~FModuleManager();

    // The static "Module" file type (extension "bundle").
    virtual const FFileType& getModuleFileType();
    static FFileType& moduleFileType();
    // A package, or an item of the module file type. Bundles are folders here, so a folder
    // named with the module extension is one too.
    virtual bool isModule(FPath* path);
    // The module object for a path; the base makes none.
    virtual FModuleBase* createModule(FPath* path);
    // Fills the module from its cache group; the base has no cache (false).
    virtual bool restoreModule(FDefaults* group, FModuleBase* module);
    // Examines the module and writes what it learnt into its cache group, which is null when the
    // defaults store hands out none (the module is then examined without caching); the base
    // accepts every module.
    virtual bool storeModule(FDefaults* group, FModuleBase* module);

    // Scans the module folder inside the program's "Contents" folder once per manager; the
    // number of modules accepted (0 for every later call).
    int32 scan();
    int32 rescan();
    // Accepts the items below the folder that are of the file type (modules without a type);
    // the number accepted.
    int32 scanFolder(FPath* folder, const FFileType* type);
    // Creates and accepts the module for one path; false when refused or already there.
    bool addModule(FPath* path);

    // The name of the module's cache group: "<folder name>/<sub-folders>/<base name>" inside the
    // manager's folder, "<folder name>\<base name>" anywhere else.
    void getCacheKey(FModuleBase* module, FTypes::String& out) const;
    // Where the path lies below the folder being scanned ("" directly in it); false outside a
    // scan or outside the folder.
    bool getRelativeLocation(FPath* path, FTypes::String& out) const;

    int32 countModules() const { return modules.getCount(); }
    FModuleBase* getModule(int32 index) const;
    // Takes the module out of the list; the caller gets the list's reference.
    FModuleBase* removeModule(int32 index);
    int32 indexOf(const char* name) const;
    FModuleBase* findModule(const char* name) const;
    // A new list of the module names, after first and the separator entry when first is given.
    UStringListValue* createNameList(const char* first) const;
    // A new menu with one command per module: titled with its name, tagged with its position,
    // sent to the target.
    UMenu* createModuleMenu(CmObject* target) const;

    const FString& getFolderName() const { return folderName; }
    bool isScanned() const { return scanned; }
    const CmLinkedList& getModules() const { return modules; }

protected:
    // The time of the module's code on disk (a bundle's executable, else the item itself).
    static bool getModificationTime(FModuleBase* module, CmTime& time);
    // A folder named with the module file type's extension.
    static bool isBundleFolder(FPath* path);

    CmLinkedList modules;
    FString folderName;
    int32 cacheVersion = kCacheVersion;
    bool scanned = false;
    FPath* currentFolder = nullptr;

private:
    bool acceptModule(FPath* path);
    // "<Contents>/<folder name>".
    void getOwnFolder(FTypes::String& out) const;
};
