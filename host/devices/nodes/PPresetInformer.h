#pragma once

#include "framework/edit/GTreeInformer.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/object/FString.h"

class GTreeEntry;
class PDeviceNode;
class PPresetBank;

// One preset as a tree row: the bank holding it (not referenced), its name and local index.
class PBrowsePreset : public CmObject {
    CM_DECLARE_CLASS(PBrowsePreset, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    PBrowsePreset() = default;
    PBrowsePreset(PPresetBank* bank, const char* name, int32 index) : bank(bank), name(name), index(index) {}
    PBrowsePreset(const PBrowsePreset& other)
        : CmObject(other), bank(other.bank), name(other.name), index(other.index) {}
    CmObject* clone() const override { return new PBrowsePreset(*this); }

    PPresetBank* bank = nullptr;
    FString name;
    int32 index = 0;
};

// The tree adapter shared by the preset browser and the bank editor: device nodes hold banks,
// banks hold their folders and then their presets.
class PPresetInformerBase : public GTreeInformer {
    CM_DECLARE_CLASS(PPresetInformerBase, GTreeInformer)
public:
    // Builds its own tree on the root object (which it holds a reference on).
    PPresetInformerBase(CmObject* rootObject, int32 flags);
    PPresetInformerBase(const PPresetInformerBase& other);
    CmObject* clone() const override { return new PPresetInformerBase(*this); }
    ~PPresetInformerBase() override;

    const char* getText(CmObject* object) override;
    int32 getIcon(CmObject* object, bool open, UBitmap** out) override;
    bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap** out) override;
    bool setupColumns(CmObject* object, UColumnList* columns, bool forFolder) override;
    bool isFolder(CmObject* object, GTreeEntry* parent) override { return isContainer(object); }
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override;
    int32 hasChildren(CmObject* object, bool foldersOnly) override;

    virtual bool isContainer(CmObject* object);
    // The nearest device node from the entry up through its parents.
    virtual PDeviceNode* getDeviceNode(GTreeEntry* entry);
    PPresetBank* findBank(GTreeEntry* entry);
    CmObject* getRootObject() const { return rootObject; }

protected:
    CmObject* rootObject = nullptr;
};

class PPresetChoiceInformer;

// Accepts the row of the current preset.
class ActivePresetFilter : public GTreeEntryMatcher {
public:
    explicit ActivePresetFilter(PPresetChoiceInformer* informer) : informer(informer) {}
    bool matches(GTreeEntry* entry) override;

private:
    PPresetChoiceInformer* informer;
};

// The browser's adapter: the node's bank, filtered by one text shared by every browser, with a
// selection that is recalled (or a folder that is opened) after a short pause in the user's
// clicks.
class PPresetChoiceInformer : public PPresetInformerBase {
    CM_DECLARE_CLASS(PPresetChoiceInformer, PPresetInformerBase)
public:
    enum : int32 { kPendingSelection = 0x20 };
    // Quiet times after the last click before a selected preset is recalled or a folder opens.
    static constexpr uint32 kRecallDelay = 100;
    static constexpr uint32 kExpandDelay = 600;

    PPresetChoiceInformer(PDeviceNode* node, PPresetBank* bank);
    PPresetChoiceInformer(const PPresetChoiceInformer& other);
    CmObject* clone() const override { return new PPresetChoiceInformer(*this); }
    ~PPresetChoiceInformer() override;

    static const FString& getFilterText();
    // Sets the shared text without touching any tree (tests, start-up).
    static void resetFilterText(const char* text);

    bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap** out) override;
    bool isContainer(CmObject* object) override;
    int32 hasChildren(CmObject* object, bool foldersOnly) override;
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override;
    bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) override;
    void selectionChanged(GViewer* viewer) override;
    bool canRename(CmObject* object) override { return false; }
    PDeviceNode* getDeviceNode(GTreeEntry* entry) override;
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

    void setFilter(const char* text);
    // Opens the rows and selects the current preset in every viewer.
    void showCurrent();
    bool isCurrentPreset(GTreeEntry* entry);
    bool recallEntry(GTreeEntry* entry);
    // The idle step's work; public so that a scripted clock can drive it.
    void idle();
    // The clicks' reference time the idle delays count from.
    void touch();

    // The k-th preset of the bank that the filter lets through, as a new row object; null past
    // the last.
    PBrowsePreset* matchingPreset(PPresetBank* bank, int32 k);
    int32 countMatching(PPresetBank* bank);
    void collectBanks(PPresetBank* bank, CmContainer* out);
    int32 getState() const { return state; }

private:
    static bool containsFilter(const char* text);
    bool bankNameMatches(PPresetBank* bank);
    void redrawViewers(bool resize);
    void closePopup();

    PDeviceNode* node = nullptr;
    int32 state = 0;
    uint32 referenceTime = 0;
};

class GTreeView;

// The bank editor's adapter: the banks of a device node with their folders and presets, which
// may be renamed and deleted while the tree is editable.
class PDeviceBankInformer : public PPresetInformerBase {
    CM_DECLARE_CLASS(PDeviceBankInformer, PPresetInformerBase)
public:
    explicit PDeviceBankInformer(CmObject* root);
    PDeviceBankInformer(const PDeviceBankInformer& other) = default;
    CmObject* clone() const override { return new PDeviceBankInformer(*this); }

    bool rename(GTreeEntry* entry, const char* newName) override;
    // 1 when the presets went; -1 while read only, for rows of several parents, or when nothing
    // could be removed.
    int32 deleteEntries(CmContainer* entries) override;
    bool canDrop(CmObject* dragged, CmObject* target) override { return false; }
    bool canDrag(CmObject* object, bool nested) override { return false; }
    bool moveEntries(CmContainer* entries, GTreeEntry* target) override { return false; }
    bool canRename(CmObject* object) override { return editable; }
    void selectionChanged(GViewer* viewer) override;

    void setEditable(bool flag);
    bool isEditable() const { return editable; }
    GTreeView* treeView = nullptr;

private:
    bool editable = true;
};
