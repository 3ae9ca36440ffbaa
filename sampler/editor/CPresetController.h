#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/UValueContainer.h"

class CPresetObject;
class PresetStore;
struct PresetEntry;

// A list of stored presets a preset controller drives; it refers to the store's entries and owns
// none of them.
class IPresetList {
public:
    virtual ~IPresetList() = default;
    // Deletes the list.
    static void release(IPresetList* list) { delete list; }
    virtual int32 getCategory() const { return -1; }
    virtual void setCategory(int32 category) {}
    virtual int32 getCount() = 0;
    virtual PresetEntry* at(int32 index) = 0;
    // The first entry of exactly that name, -1 when none.
    virtual int32 indexOf(const char* name) = 0;
    virtual PresetEntry* add(const char* name, CPresetObject* object) = 0;
    virtual void removeAt(int32 index) = 0;
    // Marks the underlying store changed.
    virtual void setModified() = 0;
};

// One category of a preset store as a list.
class CPresetCategoryList : public IPresetList {
public:
    CPresetCategoryList(PresetStore& store, int32 category) : store(store), category(category) {}
    int32 getCategory() const override { return category; }
    void setCategory(int32 newCategory) override { category = newCategory; }
    int32 getCount() override;
    PresetEntry* at(int32 index) override;
    int32 indexOf(const char* name) override;
    PresetEntry* add(const char* name, CPresetObject* object) override;
    void removeAt(int32 index) override;
    void setModified() override;

private:
    PresetStore& store;
    int32 category;
};

// The page whose state a preset controller loads and stores.
class IPresetTarget {
public:
    enum Operation : int32 { kLoad = 0, kStore = 1, kRemove = 2 };
    virtual ~IPresetTarget() = default;
    // kLoad applies the entry's object (null: nothing, true); kStore hands a new object made from
    // the page to the entry; kRemove: the entry is about to go. False refuses.
    virtual bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) = 0;
};

// The selection in a preset list and what naming, storing and removing do with it: factory
// presets load but are never overwritten or removed; the page only converts its state.
class CPresetControllerBase {
public:
    // Takes over the list.
    CPresetControllerBase(IPresetList* list, IPresetTarget* target, int32 kind)
        : list(list), target(target), kind(kind) {}
    CPresetControllerBase(const CPresetControllerBase&) = delete;
    CPresetControllerBase& operator=(const CPresetControllerBase&) = delete;
    virtual ~CPresetControllerBase() { IPresetList::release(list); }

    // Switches the list to the category; nothing is selected afterwards and the name shows "-".
    virtual void setCategory(int32 category);
    virtual int32 getPresetCount() { return list ? list->getCount() : 0; }
    virtual PresetEntry* getPreset(int32 index) { return list ? list->at(index) : nullptr; }
    // Stores the page under the name shown; a known user preset is overwritten in place.
    virtual void storePreset();
    virtual bool loadPreset(int32 index);
    virtual bool removeSelectedPreset();
    virtual void setPresetName(const char* name) = 0;
    // Into a buffer of kNameSize bytes.
    virtual void getPresetName(char* buffer) = 0;
    virtual void presetListChanged(int32 index) {}

    // Shows which preset matches the page (-1 none) without asking the page.
    void select(int32 index);
    int32 getSelection() const { return selection; }
    IPresetList* getList() const { return list; }

    static constexpr int32 kNameSize = 256;
    // '"', '<' and '>' become '_'.
    static void sanitizePresetName(char* name);

protected:
    IPresetList* list;
    IPresetTarget* target;
    int32 kind;
    int32 selection = -1;
};

// The preset controller a page offers to its skin: "presetName" (the selected name, "-" for none,
// stored on Return or Enter), "addPreset", "removePreset" and "presetList" (the names; its value
// the selection).
class CPresetController : public CmObject, public CPresetControllerBase, public UValueContainer {
    CM_DECLARE_CLASS(CPresetController, CmObject)
public:
    enum Tag : int32 { kListTag = 0, kNameTag = 1, kAddTag = 2, kRemoveTag = 3 };

    CPresetController(PresetStore& store, int32 category, IPresetTarget* target, int32 kind);
    CPresetController(IPresetList* list, IPresetTarget* target, int32 kind);
    CPresetController(const CPresetController&) = delete;
    CPresetController& operator=(const CPresetController&) = delete;
    ~CPresetController() override = default;
    // A copy would share the owned list: cloning is refused.
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }

    void setPresetName(const char* name) override;
    void getPresetName(char* buffer) override;
    void presetListChanged(int32 index) override;
    void update(CmObject* sender, int32 message) override;

protected:
    // Whether the name edit that just ended was committed with Return or Enter.
    virtual bool nameEditCommitted() const;

private:
    void addValues();
};
