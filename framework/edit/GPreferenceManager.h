#pragma once

#include "framework/edit/GTreeInformer.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class CmContainer;
class GPreference;
class GTree;
class GTreeEntry;

// The registry of a program's preference items: a tree of folders under the root "Preferences"
// that owns the items. It runs the items' defaults-store reads and writes from the store's hooks,
// is their preset form, makes commands of category "Preferences" for switch and list items, and
// opens the preference editor.
class GPreferenceManager : public CmObject {
    CM_DECLARE_CLASS(GPreferenceManager, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GPreferenceManager)
public:
    static constexpr const char* kCommandCategory = "Preferences";
    static constexpr int32 kPopupMilliseconds = 2200;
    // Message texts: at most this many characters.
    static constexpr int32 kMessageSize = 1024;

    GPreferenceManager();
    // Shares the tree.
    GPreferenceManager(const GPreferenceManager& other);
    GPreferenceManager& operator=(const GPreferenceManager&) = delete;
    ~GPreferenceManager() override;

    // A path is a null-terminated array of folder texts below the root, root-most first. Takes
    // over the caller's reference on the item, releasing it on failure.
    bool addPreference(const char* const* path, GPreference* item, const char* sortKey = nullptr);
    GTreeEntry* findFolder(const char* const* path, bool create);
    // The item the path names (the last text names the item itself).
    CmObject* findPreference(const char* const* path);
    bool collectPreferences(const char* const* path, CmContainer* out);
    void setCommandsEnabled(bool state);
    bool areCommandsEnabled() const { return commandsEnabled; }
    void setPresetsEnabled(bool state) { presetsEnabled = state; }
    bool arePresetsEnabled() const { return presetsEnabled; }
    void setStoreMarkedOnly(bool state) { storeMarkedOnly = state; }
    bool isStoreMarkedOnly() const { return storeMarkedOnly; }
    void readAllDefaults();
    void writeAllDefaults();
    GTree* getTree() const { return tree; }

    // Runs the preference editor modally, focused on the entry of the page path ("Folder-Sub")
    // when there is one.
    virtual void showEditor(const char* pagePath);

    // The preset form: one nested set per item with a preset key.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    // "CanInterpret" and "Interpret" of the commands of category "Preferences".
    int32 notify(FMessage* message) override;

    // The entry's path below the root, folder texts joined by '-'; false when none can be made.
    static bool getPagePath(GTree* tree, GTreeEntry* entry, FString& out);
    // The entries the editor can focus, in order: depth first, without the root and without
    // entries that have neither sub-entries nor kEntryFolder.
    static void collectFocusOrder(GTree* tree, CmContainer& out);

protected:
    // The short message after a command; a test sees what is shown.
    virtual void showPopupMessage(const char* text, int32 milliseconds);

private:
    void storeItem(FAttributes& attributes, CmObject* object);

    GTree* tree = nullptr;
    bool presetsEnabled = false;
    bool storeMarkedOnly = false;
    bool commandsEnabled = false;
};

// The process's manager; null in programs without preferences, so every registration tests it.
extern GPreferenceManager* gPreferenceManager;

// The informer through which the preference editor shows the manager's tree, with the "Store"
// mark column (column 1).
class GTreePrefInformer : public GTreeInformer {
public:
    explicit GTreePrefInformer(GTree* tree)
        : GTreeInformer(tree, kInformerNoRename | kInformerNoMove | kInformerNoCellClick) {}
    GTreePrefInformer(const GTreePrefInformer& other) = default;
    CmObject* clone() const override { return new GTreePrefInformer(*this); }

    bool drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32 row) override;
    bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) override;
    void setFlags(int32 bits) { flags = bits; }
    int32 getFlags() const { return flags; }
};

// Formats a translated text that takes one "%s": only when its placeholders are those of its key,
// else the key's own text is the format. The result is cut to size - 1 characters.
void formatTranslated(const char* key, const char* argument, FTypes::String& out, int32 size);
