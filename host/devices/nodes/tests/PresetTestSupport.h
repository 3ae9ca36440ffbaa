/*
 * Supplies the preset tests with a bank kept in plain vectors and a device that owns one. Presets
 * are just names, folders are child banks, and every valid recall is noted so that a test can
 * check what the device was asked for. The device releases its choice value before its bank,
 * because the value watches the bank. Tests may change the vectors directly, but listeners learn
 * of a change only through announceChange.
 */
#pragma once

#include "framework/object/CmString.h"
#include "host/devices/nodes/PPresetBank.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"

#include <string>
#include <vector>

namespace presettest {

// A bank held in memory: named presets, folders as child banks, the recalls it was asked for.
class MemoryBank : public PPresetBank {
public:
    explicit MemoryBank(const char* name, FNode* parent = nullptr) : PPresetBank(name, parent) {}
    CmObject* clone() const override { return nullptr; }

    int32 getBankKind() override { return 1; }
    int32 countPresets() override { return int32(names.size()); }
    // The pointer leads into the stored string, so it is good only until names is changed.
    const char* getPresetName(int32 index) override {
        return index >= 0 && index < countPresets() ? names[size_t(index)].c_str() : nullptr;
    }
    int32 getCurrentPreset(PDeviceNode*) override { return currentAnswer; }
    bool recallPreset(int32 index, PDeviceNode* node) override {
        if (index < 0 || index >= countPresets()) return false;
        // Noted before the base class acts, so the list shows the request whatever the base
        // answers. Indexes out of range are refused without a note.
        recalled.push_back(index);
        return PPresetBank::recallPreset(index, node);
    }
    bool canRename() override { return renamable; }
    bool canRenamePresets() override { return renamable; }
    bool renamePreset(const char* text, int32 index) override {
        if (!renamable || index < 0 || index >= countPresets() || !text) return false;
        names[size_t(index)] = text;
        return true;
    }
    bool canRemovePreset(int32 index) override { return index >= 0 && index < countPresets(); }
    bool removePreset(int32 index) override {
        if (!canRemovePreset(index)) return false;
        names.erase(names.begin() + index);
        // Listeners count in flat numbers, so the bank's own index is shifted by the flat number
        // of its first preset: in a folder starting at 3, removing index 1 announces 4. The name
        // is erased first, so that a listener asking back sees the shortened bank.
        announceChange(toFlatIndex(0) + index, -1);
        return true;
    }
    // The preset's name stands for its content.
    FAttributes* loadPreset(int32 index) override {
        // The caller receives a new object and has to release it. An index out of range gives
        // null.
        if (index < 0 || index >= countPresets()) return nullptr;
        auto* preset = new FAttribPreset;
        preset->setString("Name", names[size_t(index)].c_str(), true);
        return preset;
    }
    int32 findPreset(FAttributes* preset) override {
        FString name;
        if (!preset || !preset->getString("Name", name)) return -1;
        // Names need not be unique; with duplicates the first one is found, whichever of them was
        // loaded.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name.str()) return int32(i);
        return -1;
    }
    bool storePreset(PDeviceNode* node, const char* name) override {
        // Only null turns into "New"; an empty name is stored as it is. The node is not used.
        names.push_back(name ? name : "New");
        return true;
    }
    PPresetBank* newFolder(const char* name) override { return name && *name ? folder(name) : nullptr; }
    bool canCreateFolders() override { return true; }

    // The returned pointer is borrowed from this bank and must not be released by the caller.
    MemoryBank* folder(const char* name) {
        auto* sub = new MemoryBank(name);
        // The children take over the reference.
        addChild(sub);
        return sub;
    }
    MemoryBank* fill(const char* prefix, int count) {
        // Numbering starts at 0 in each call and the names are appended, so two calls with the
        // same prefix produce duplicates. No change is announced, so a choice value already made
        // is not told of the new presets.
        for (int i = 0; i < count; ++i)
            names.push_back(prefix + std::to_string(i));
        return this;
    }

    std::vector<std::string> names;
    std::vector<int32> recalled;
    // The answer to getCurrentPreset for any node. A test sets it; recalling a preset does not
    // change it here.
    int32 currentAnswer = 0;
    bool renamable = true;
};

// A device whose preset bank is a memory bank.
class BankDevice : public devicetest::TestDevice {
public:
    // The bank is called "Synth" whatever name the device gets.
    explicit BankDevice(const char* name = "Synth") : TestDevice(name) { bank = new MemoryBank("Synth"); }
    ~BankDevice() override {
        releaseChoice();
        bank->release();
    }
    int32 countPresetBanks() override { return bank ? 1 : 0; }
    PPresetBank* getPresetBank(int32 index) override { return index == 0 ? bank : nullptr; }
    // The choice value goes before the bank it watches.
    void releaseChoice() {
        // Clearing the pointer lets a test release the value early, with the destructor calling
        // this again later.
        releaseObject(presetChoice);
        presetChoice = nullptr;
    }
    // Owned: created with the device, and its reference is given up in the destructor.
    MemoryBank* bank;
};

} // namespace presettest
