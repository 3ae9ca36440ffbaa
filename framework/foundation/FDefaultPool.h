#pragma once

#include "framework/foundation/IDefaultPool2.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmObject.h"

class FAttributes;
class FDefaults;

// The defaults store: the program's persistent settings in named, versioned groups, kept in the
// settings file "Defaults" (root element "Defaults") of the preferences folder, with the bundle's
// copy read where the preferences hold none. Besides the groups it saves the state of registered
// objects (auto-savers) under their class names and runs registered functions before every save
// and after the load. One global pool serves the whole program; it is not reference counted.
//
// A group asked for under another version than the stored one replaces it with an empty group;
// every operation without a version works on version 0. Used from the main thread only.
class FDefaultPool : public CmObject, public IDefaultPool2 {
    CM_DECLARE_CLASS(FDefaultPool, CmObject)
    CM_DECLARE_CLONE(FDefaultPool)
public:
    using Hook = void (*)();

    static constexpr const char* kFileName = "Defaults";
    static constexpr const char* kRootName = "Defaults";
    static constexpr const char* kEntriesMember = "Entries";
    static constexpr const char* kAutoSaversMember = "AutoSavers";
    static constexpr const char* kAutoSaverMember = "AutoSaver";
    // Appended to the application's name to name the older binary file.
    static constexpr const char* kBinaryFileSuffix = " Defaults";
    static constexpr int32 kMagicDef1 = 0x44454631;
    static constexpr int32 kMagicDef2 = 0x44454632;
    enum : int32 { kTagInteger = 0, kTagObject = 1, kTagFloat = 2, kTagString = 3 };

    FDefaultPool();
    // Copies of the groups and the registrations, the state flags and the imported version; not
    // the attributes of an unfinished load.
    FDefaultPool(const FDefaultPool& other);
    FDefaultPool& operator=(const FDefaultPool&) = delete;
    ~FDefaultPool() override;

    // The pool ids answer the IDefaultPool2 part.
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    uint32 incRef() override { return 1; }
    uint32 decRef() override { return 1; }

    // "Entries" with one set per group that holds values, and "AutoSavers" when any object is
    // registered.
    bool storeAttributes(FAttributes& attributes) override;
    // Replaces the groups by those of the tree and keeps its "AutoSavers" for finishLoad.
    bool loadAttributes(FAttributes& attributes) override;

    // IDefaultPool2.
    bool setInt(const char* group, const char* key, int32 value) override;
    bool getInt(const char* group, const char* key, int32& out) override;
    bool setFloat(const char* group, const char* key, double value) override;
    bool getFloat(const char* group, const char* key, double& out) override;
    bool setString(const char* group, const char* key, const char* text) override;
    const char* getString(const char* group, const char* key) override;
    bool setObject(const char* group, const char* key, FUnknown* object) override;
    FUnknown* getObject(const char* group, const char* key) override;

    // The group of that name and version; a stored group of that name under another version is
    // deleted first. Made (and inserted by name) when missing and create is set. Null when closed
    // or for a null or empty name.
    FDefaults* getDefaults(const char* name, int32 version, bool create);
    // Deletes the first group with that name and version.
    void removeDefaults(const char* name, int32 version);
    // In the group of that version, made when missing.
    CmObject* getObject(const char* group, const char* key, const char* kind, int32 version);
    // The group takes over the caller's reference; on false the caller keeps it.
    bool setObject(const char* group, const char* key, CmObject* object, int32 version);
    bool getInt64(const char* group, const char* key, int64& out);
    bool setInt64(const char* group, const char* key, int64 value);

    // Registers an object whose state is saved with the pool; not retained, registered until
    // close. Objects registered before finishLoad get their stored state back there.
    void addAutoSaver(CmObject* object);
    // Reads the file; false (groups unchanged) when it is missing or unreadable. Temporary files
    // of saves cut short long ago go first.
    bool load();
    // Restores the auto-savers, runs the after-load hooks and lets later saves write; true.
    bool finishLoad();
    // Writes the file after the before-save hooks (with runHooks). False, with nothing written,
    // before finishLoad and after close; false when the file could not be written (the previous
    // file then stays), which the user is told (an alert, and a line on stderr) once until a save
    // succeeds again.
    bool save(bool runHooks);
    // Deletes every group and forgets the auto-savers for good.
    void close();
    // Imports the older binary file (the application's name with " Defaults", in the preferences
    // folder): 'DEF1', or 'DEF2' with a file version up to maxVersion. An imported file is
    // deleted; a refused one stays. True when a file was imported.
    bool importBinaryDefaults(int32 maxVersion);

    static void addBeforeSaveHook(Hook hook);
    static void addAfterLoadHook(Hook hook);

    // The process-wide pool, made at load; null once it has been destroyed at exit.
    static FDefaultPool* getGlobal();

    bool isLoaded() const { return loaded; }
    bool isClosed() const { return closed; }
    int32 getImportedVersion() const { return importedVersion; }
    const CmLinkedList& getGroups() const { return groups; }

private:
    // The binary records of the imported auto-saver block, read into the registered objects.
    void restoreImportedAutoSavers();
    void setPending(FAttributes* attributes);
    void reportSaveFailure();

    CmLinkedList groups;
    CmLinkedList autoSavers;
    FAttributes* pending = nullptr;
    bool loaded = false;
    bool closed = false;
    bool saveFailureShown = false;
    int32 importedVersion = -1;
};

// The plug-in application object's part in the defaults' life, each called after the base
// application's own step (null: the global pool). Its defaults-loading step:
bool loadApplicationDefaults(FDefaultPool* pool = nullptr);
// Its initialisation step:
bool finishApplicationDefaults(FDefaultPool* pool = nullptr);
// Its destructor: saves with the hooks, then closes the pool.
void closeApplicationDefaults(FDefaultPool* pool = nullptr);
