#pragma once

#include "framework/foundation/FPresetPointer.h"
#include "framework/ui/values/UValue.h"

class FPresetList;
class IList;
class IPresetStorage;
class IPresetValueHook;
class UMenu;

// Supplies a preset name in place of the name dialog; name clashes are then refused.
class IPresetNameCallback {
public:
    virtual bool getPresetName(CmObject* target, FTypes::String& name) = 0;

    virtual ~IPresetNameCallback() = default;
};

// A preset list tree as a value: the integer is the selected preset's index in one flat numbering
// of the tree (the root's presets, then the sub-lists' breadth first), followed by one separator
// and the command rows of each hook. Selecting a preset loads it into the target or the storage.
class UPresetListValue : public UValue {
    CM_DECLARE_CLASS(UPresetListValue, UValue)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int16 { kModeObject = 0, kModeAttributes = 1, kModeStorage = 2 };
    // A storage without context gets the preset's name as its context.
    enum : uint32 { kNameAsContext = 0x1000000 };
    static constexpr const char* kMenuSelect = "MenuSelect";
    static constexpr const char* kTagArgument = "Tag";

    // No list: what the class registry makes.
    UPresetListValue();
    UPresetListValue(CmObject* context, FPresetList* list, IPresetStorage* storage);
    // With a target the preset equal to it is selected at once.
    UPresetListValue(CmObject* target, FPresetList* list, int16 mode);
    UPresetListValue(const UPresetListValue&) = delete;
    UPresetListValue& operator=(const UPresetListValue&) = delete;
    ~UPresetListValue() override;
    // The list, the hooks and the target belong to one value: copies are refused.
    CmObject* clone() const override { return nullptr; }

    // Selects and loads a preset, or runs a hook's command.
    void setValue(int32 value) override;
    int32 getValue() const override { return selection; }
    // 0 while notifications are off, so that an option menu lists no "-" entry.
    int32 getMin() const override;
    int32 getMax() const override;
    int32 getValueType() const override { return kTypeInteger; }
    void toString(FTypes::String& out) const override;
    // Renames the selected writable preset, without dialog or name check.
    void fromString(const char* text) override;
    // "MenuSelect" selects its "Tag"; every message counts as handled.
    int32 notify(FMessage* message) override;
    // Re-selects the root's preset equal to a changed target.
    void update(CmObject* sender, int32 message) override;

    virtual bool storePreset(const char* title);
    // The list's answer; the selection clears in every case.
    virtual bool removePreset();
    virtual bool renamePreset();
    virtual bool isPresetWritable();

    void addHook(FUnknown* hook);
    UMenu* createMenu();
    int32 getPresetCount() const;
    // 0 for the root; -1 for a list not in the tree.
    int32 getListOffset(FPresetList* list) const;
    void setNameCallback(IPresetNameCallback* source) { nameCallback = source; }
    CmObject* getTarget() const { return target.getTarget(); }
    FPresetList* getPresetList() const { return presetList; }
    int16 getMode() const { return mode; }
    void setNameAsContext(bool state) { setFlag(kNameAsContext, state); }

    // The list holding flat index and the index inside it; null for a negative index or no root.
    static FPresetList* resolveIndex(int32 index, FPresetList* root, int32& indexInList);
    // One sub-menu per sub-list and one item per preset, tagged with its flat index.
    static UMenu* buildPresetMenu(FPresetList* root, int32 current, CmObject* target, UMenu* menu, bool separatorFirst);
    // The chosen preset's object from a pop-up at the screen point; null when nothing was chosen.
    static CmObject* choosePreset(int32 x, int32 y, FPresetList* root);

private:
    void load();
    bool showInvalid();
    int32 checkPresetName(FPresetList* list, const char* name, bool overwriteAllowed);
    bool askName(const char* title, const char* initial, FTypes::String& name);
    int32 addOverwriting(FPresetList* list, CmObject* object, const char* name, int32 replaced);
    // The hook of a hook row with one reference, and the command (-1 for its separator).
    IPresetValueHook* hookAt(int32 row, int32& command) const;

    int32 selection = -1;
    int16 mode = kModeStorage;
    FPresetPointer target;
    CmObject* context = nullptr;
    FPresetList* presetList = nullptr;
    IPresetStorage* storage = nullptr;
    IList* hooks = nullptr;
    IPresetNameCallback* nameCallback = nullptr;
};
