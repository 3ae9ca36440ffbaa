/*
 * Tests a preset bank with folders: numbering, storing and recalling device states, and the forms
 * in which a bank is saved. Presets belong to one bank or folder with local indexes, while flat
 * indexes run through the bank and then its folders. Banks opened on the same ID find the same
 * folders again, which several tests use. The fixture derives from BaseFolders, and the presets
 * are small attribute sets or snapshots of a test device.
 */
#include "host/devices/nodes/PPresetBank.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/files/tests/BaseFolders.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UCommonDialog.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace devicetest;

namespace {

// Returns a new preset with one reference, which belongs to the caller.
FAttribPreset* presetOf(int64 level) {
    auto* preset = new FAttribPreset;
    preset->setInt("Level", level);
    return preset;
}

class PresetBankTest : public BaseFolders {
protected:
    // Presets stored straight into a bank's list, named "<prefix><n>".
    static void fill(PPresetBank* bank, const char* prefix, int count, int64 firstLevel) {
        // The preset list is reached through PHostPresets, so fill expects banks and folders of
        // that type.
        auto* host = static_cast<PHostPresets*>(bank);
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            // A failed ASSERT leaves only this helper, not the calling test; the count checks in
            // the test would then fail as well.
            ASSERT_GE(host->getPresetList()->addPreset(presetOf(firstLevel + i), name.c_str(), true, -1), 0);
        }
    }
};

TEST_F(PresetBankTest, FlatNumberingRunsThroughTheFoldersInChildOrder) {
    auto* bank = new PHostPresets("Synth", "Synth", 0);
    fill(bank, "p", 3, 0);
    PPresetBank* first = bank->newFolder("F1");
    PPresetBank* second = bank->newFolder("F2");
    ASSERT_TRUE(first && second);
    // The bank holds 0 to 2, F1 holds 3 and 4, F2 holds 5 to 8. Flat index 5 is therefore preset 0
    // of F2, and 9 is past the end.
    fill(first, "a", 2, 10);
    fill(second, "b", 4, 20);

    EXPECT_EQ(bank->countFolders(), 2);
    EXPECT_EQ(bank->countAllPresets(), 9);
    int32 local = -1;
    EXPECT_EQ(bank->locatePreset(5, local), second);
    EXPECT_EQ(local, 0);
    EXPECT_EQ(bank->locatePreset(3, local), first);
    EXPECT_EQ(local, 0);
    EXPECT_EQ(bank->locatePreset(9, local), nullptr);
    EXPECT_EQ(bank->locatePreset(-1, local), nullptr);
    EXPECT_EQ(second->getFlatOffset(), 5);
    EXPECT_EQ(first->toFlatIndex(1), 4);
    // F1 has two presets, so a local index of 3 gives -1 and does not run on into F2.
    EXPECT_EQ(first->toFlatIndex(3), -1);

    // A preset is found by its content, whatever its file is called.
    FAttribPreset* same = presetOf(21);
    // Level 21 is b1, local index 1 in F2, which gives flat index 5 + 1 = 6.
    EXPECT_EQ(second->findPreset(same), 1);
    EXPECT_EQ(bank->flatIndexOfPreset(same), 6);
    // The name search covers the bank's own presets and leaves out folders, unlike
    // flatIndexOfPreset, which does find this one.
    EXPECT_STREQ(bank->findPresetName(same), nullptr);
    EXPECT_STREQ(second->findPresetName(same), "b1");
    // One additional attribute is enough to end the match, so the complete content has to agree.
    same->setInt("Other", 1);
    EXPECT_EQ(bank->flatIndexOfPreset(same), -1);
    same->release();

    // A second bank on the same ID builds the same folders.
    auto* again = new PHostPresets("Synth", "Synth", 0);
    EXPECT_EQ(again->countAllPresets(), 9);
    again->release();
    bank->release();
}

TEST_F(PresetBankTest, StoreRecallAndRemoveThroughADeviceSnapshot) {
    auto* bank = new PHostPresets("Synth", "Keys", 3);
    TestDevice device("Synth");
    device.volume.setValue(40);
    EXPECT_TRUE(bank->storePreset(&device, "Forty"));
    ASSERT_EQ(bank->countPresets(), 1);
    EXPECT_STREQ(bank->getPresetName(0), "Forty");

    // Without a name the user is asked; a cancelled question still answers true.
    UCommonDialog::scriptAnswer(std::nullopt);
    EXPECT_TRUE(bank->storePreset(&device, nullptr));
    EXPECT_EQ(bank->countPresets(), 1);
    device.volume.setValue(70);
    UCommonDialog::scriptAnswer(std::string("Seventy"));
    EXPECT_TRUE(bank->storePreset(&device, nullptr));
    ASSERT_EQ(bank->countPresets(), 2);

    // Volume is set to 0 first, so a state recalled by mistake would show. Index -1 is accepted
    // and changes nothing.
    device.volume.setValue(0);
    EXPECT_TRUE(bank->recallPreset(-1, &device));
    EXPECT_EQ(device.volume.getValue(), 0);
    // The order of the two presets in the list is not assumed, so the index is found by name.
    const int32 forty = std::strcmp(bank->getPresetName(0), "Forty") == 0 ? 0 : 1;
    EXPECT_TRUE(bank->recallPreset(forty, &device));
    EXPECT_EQ(device.volume.getValue(), 40);
    EXPECT_FALSE(bank->recallPreset(5, &device));
    EXPECT_FALSE(bank->recallPreset(forty, nullptr));

    // The stored snapshot is what the device writes now.
    FAttributes* stored = bank->loadPreset(forty);
    ASSERT_TRUE(stored);
    EXPECT_EQ(bank->findPreset(stored), forty);
    CmLinkedList gone;
    // An owning list releases its entries when it is destroyed, so neither of the two objects is
    // released by hand.
    gone.setOwnership(CmContainer::kOwning);
    gone.add(stored); // the list takes the reference
    gone.add(new CmString("not a preset"));
    // Entries that are not presets are passed over: the count drops from 2 to 1 and the answer is
    // still true.
    EXPECT_TRUE(bank->removePresets(&gone));
    EXPECT_EQ(bank->countPresets(), 1);
    EXPECT_FALSE(bank->removePresets(nullptr));
    bank->release();
}

TEST_F(PresetBankTest, StoredFormsAndCopies) {
    auto* bank = new PHostPresets("Pads", "Pads", 7);
    bank->newFolder("Warm");

    FMemoryStream stream;
    {
        // The inner block ends the writing archive before the stream is rewound and read by
        // another one.
        FNewArchive out(&stream, true);
        ASSERT_TRUE(bank->write(out));
    }
    stream.seek(0, 0);
    {
        PHostPresets copy;
        FNewArchive in(&stream, false);
        ASSERT_TRUE(copy.read(in));
        EXPECT_STREQ(copy.getBankName(), "Pads");
        EXPECT_STREQ(copy.getBankID(), "Pads");
        EXPECT_EQ(copy.getStorageType(), 7);
        EXPECT_EQ(copy.countFolders(), 1);
    }
    // Versions up to 100 are read, above refused.
    for (const auto& [version, readable] : {std::pair{100u, true}, std::pair{101u, false}}) {
        FMemoryStream bytes;
        bytes.writeInt32u(version);
        FString("Old").writeStream(bytes);
        bytes.writeInt32(1);
        FString("Pads").writeStream(bytes);
        bytes.seek(0, 0);
        PHostPresets read;
        FNewArchive in(&bytes, false);
        EXPECT_EQ(read.read(in), readable) << version;
    }

    FAttributes attributes;
    ASSERT_TRUE(bank->storeAttributes(attributes));
    PHostPresets loaded;
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_STREQ(loaded.getBankName(), "Pads");
    EXPECT_EQ(loaded.getStorageType(), 7);
    EXPECT_EQ(loaded.countFolders(), 1);
    FAttributes noID;
    noID.setString("Bank Name", "X", true);
    PHostPresets withoutID;
    // Without an ID the bank stays usable but empty: the ID is an empty string, not null, and
    // there are no presets.
    withoutID.loadAttributes(noID);
    EXPECT_STREQ(withoutID.getBankID(), "");
    EXPECT_EQ(withoutID.countPresets(), 0);

    // A clone of the root holds the list with a reference of its own: both can go.
    auto* clone = static_cast<PHostPresets*>(bank->clone());
    EXPECT_EQ(clone->getPresetList(), bank->getPresetList());
    bank->release();
    // The bank is gone by now, so this call works only because the clone keeps the shared list
    // alive.
    EXPECT_EQ(clone->countPresets(), 0);
    clone->release();

    // A folder lets its sub-list alone; the root gives its list back.
    auto* root = new PHostPresets("Pads", "Pads", 7);
    PPresetBank* folder = root->getFolder(0);
    ASSERT_TRUE(folder);
    // The folder now has two references, one of the test and one from its time as a child. Removal
    // does not drop the latter, so two releases follow.
    folder->addRef();
    root->removeChild(folder);
    folder->release();
    folder->release();
    EXPECT_EQ(root->countFolders(), 0);
    root->release();
}

} // namespace
