#pragma once

#include "framework/attributes/FAttributes.h"
#include "framework/ui/values/IPresetStorage.h"
#include "framework/ui/values/UPresetListValue.h"
#include "host/devices/nodes/FNode.h"

class CmContainer;
class FArchive;
class FPresetList;
class PDeviceNode;
class PPresetEditController;

// The attribute tree of one stored preset: a device node's snapshot.
class FAttribPreset : public FAttributes {
    CM_DECLARE_CLASS(FAttribPreset, FAttributes)
    CM_DECLARE_CLASS_RECORD()
public:
    FAttribPreset() = default;
    FAttribPreset(const FAttribPreset& other) : FAttributes(other) {}
    CmObject* clone() const override { return new FAttribPreset(*this); }
};

// A device's named collection of presets in folders. The node's children are its folder banks;
// the presets of a bank and all its folders form one flat numbering: the bank's own presets, then
// each folder's, recursively in child order.
class PPresetBank : public FNode {
    CM_DECLARE_CLASS(PPresetBank, FNode)
    CM_DECLARE_CLASS_RECORD()
public:
    PPresetBank() = default;
    PPresetBank(const char* name, FNode* parent) : FNode(name, parent) {}
    PPresetBank(const PPresetBank& other) : FNode(other), spare(other.spare) {}
    // Tells the dependents (the choice values) at once that the bank goes (2).
    ~PPresetBank() override;

    virtual int32 getBankKind() = 0;
    virtual const char* getBankID() { return nullptr; }
    virtual bool canRename() { return false; }
    virtual bool rename(const char* text);
    virtual void setBankName(const char* text) { setName(text); }
    virtual const char* getBankName() { return getName().str(); }
    virtual int32 countPresets() = 0;
    virtual const char* getPresetName(int32 index) = 0;
    virtual bool canRenamePresets() { return false; }
    virtual bool renamePreset(const char* text, int32 index) { return false; }
    // A negative index is nothing to recall (true); else the node's preset choice shows it.
    virtual bool recallPreset(int32 index, PDeviceNode* node);
    virtual bool willRecall(int32 index, PDeviceNode* node, CmObject* preset);
    virtual bool didRecall(int32 index, PDeviceNode* node, CmObject* preset);
    virtual int32 getCurrentPreset(PDeviceNode* node) = 0;
    virtual bool storePreset(PDeviceNode* node, const char* name) { return false; }
    virtual bool replacePreset(int32 index, PDeviceNode* node, const char* name) { return false; }
    virtual bool removePreset(int32 index) { return false; }
    // Each attribute tree of the container that is found here is removed; false when empty.
    virtual bool removePresets(CmContainer* presets);
    virtual bool canRemovePreset(int32 index) { return false; }
    virtual PPresetEditController* createPresetEditor(int32 index) { return nullptr; }
    virtual bool isPresetEditable() { return false; }
    // A new reference for the caller; null when the index holds no attribute tree.
    virtual FAttributes* loadPreset(int32 index) { return nullptr; }
    // The local index whose stored archive bytes equal the preset's; -1 when none does.
    virtual int32 findPreset(FAttributes* preset) { return -1; }
    virtual bool applyPreset(FAttributes* preset, PDeviceNode* node) { return false; }
    virtual const char* findPresetName(FAttributes* preset) { return nullptr; }
    virtual int32 getPresetFlags() { return -1; }
    virtual int32 countFolders() { return countChildren(); }
    virtual PPresetBank* getFolder(int32 index);
    virtual PPresetBank* newFolder(const char* name) { return nullptr; }
    virtual bool canDeleteFolders() { return false; }
    virtual bool canRenameFolders() { return false; }
    virtual bool canCreateFolders() { return false; }
    virtual bool showsFolders() { return true; }

    int32 countAllPresets();
    // The bank holding flat number n and the index in it; null (index 0) when none does.
    PPresetBank* locatePreset(int32 flat, int32& localIndex);
    int32 getFlatOffset();
    // -1 for an index beyond this bank's own presets.
    int32 toFlatIndex(int32 localIndex);
    int32 flatIndexOfPreset(FAttributes* preset);
    void getLastChange(int32& position, int32& count) const;
    // Tells the root's dependents (changed 1) that count presets came (or, negative, went) at the
    // flat position.
    void announceChange(int32 position, int32 count);
    int32 getSpare() const { return spare; }

private:
    int32 spare = 0;
    int32 changePosition = 0;
    int32 changeCount = 0;
};

// The host's bank: presets are the files of a folder-backed preset list, folders its sub-lists.
class PHostPresets : public PPresetBank, public IPresetStorage, public IPresetNameCallback {
    CM_DECLARE_CLASS(PHostPresets, PPresetBank)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr int32 kBankKind = 2;
    static constexpr uint32 kNewestVersion = 100;

    PHostPresets() = default;
    PHostPresets(const char* name, const char* bankID, int32 storageType);
    PHostPresets(const char* name, const char* bankID, int32 storageType, int32& folderCount);
    // A folder on a sub-list of the parent's list; the list stays the parent list's.
    PHostPresets(FPresetList* subList, PHostPresets* parent);
    // The list is shared with a reference of the copy's own.
    PHostPresets(const PHostPresets& other);
    PHostPresets& operator=(const PHostPresets&) = delete;
    ~PHostPresets() override;
    CmObject* clone() const override { return new PHostPresets(*this); }

    int32 getBankKind() override { return kBankKind; }
    const char* getBankID() override { return bankID.str(); }
    int32 countPresets() override;
    const char* getPresetName(int32 index) override;
    bool recallPreset(int32 index, PDeviceNode* node) override;
    int32 getCurrentPreset(PDeviceNode* node) override { return 0; }
    // The answer is true whatever the store did, once there is a node and a list.
    bool storePreset(PDeviceNode* node, const char* name) override;
    bool replacePreset(int32 index, PDeviceNode* node, const char* name) override;
    bool removePreset(int32 index) override;
    FAttributes* loadPreset(int32 index) override;
    int32 findPreset(FAttributes* preset) override;
    bool applyPreset(FAttributes* preset, PDeviceNode* node) override;
    const char* findPresetName(FAttributes* preset) override;
    PPresetBank* newFolder(const char* name) override;
    bool canRenameFolders() override { return false; }
    bool canCreateFolders() override { return true; }

    CmObject* savePreset(CmObject* context) override;
    bool loadPreset(CmObject* context, CmObject* object) override { return false; }
    bool getPresetName(CmObject* target, FTypes::String& name) override;

    // Version 0, name, storage type, bank ID; versions above 100 are refused.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "Bank Name", "Storage Type", "Bank ID".
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    int32 getStorageType() const { return storageType; }
    // A root bank's list is fetched from the preset pool at first need.
    FPresetList* getPresetList();

private:
    bool isRoot() { return !getParent(); }
    int32 buildFolders();

    int32 storageType = 0;
    FString bankID;
    FPresetList* presetList = nullptr;
    bool ownsList = false;
    const char* pendingName = nullptr;
};
