/*
 * Drives UPresetListValue, which presents a whole tree of presets as one integer: choosing an
 * index loads that preset, and extra rows after the presets can run commands. Name prompts and
 * alerts are scripted, so a test queues its answers before the call that uses them up, then reads
 * back the questions and messages. These queues and logs are static and outlive a test, which is
 * why the fixture clears them. Selections load through a recording storage, into the attributes of
 * a target, or by replacing the target object itself, and the last tests repeat the work on
 * presets kept as files.
 */
#include "framework/ui/values/UPresetListValue.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FNPath.h"
#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/IPresetStorage.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UPresetController.h"
#include "framework/ui/values/UPresetControllerHook.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Hands out numbered texts as presets and counts what it loads.
class CountingStorage : public IPresetStorage {
public:
    CmObject* savePreset(CmObject* context) override {
        // Counts before the failure check, so a failed save uses up a number too. The first text
        // handed out is "state 1".
        ++saves;
        return failSave ? nullptr : new CmString(("state " + std::to_string(saves)).c_str());
    }
    bool loadPreset(CmObject* context, CmObject* object) override {
        // A null object or one of another class is logged as "?", so the cast is reached only for
        // a real CmString.
        loaded.push_back(object && object->isKindOf("CmString") ? static_cast<CmString*>(object)->str() : "?");
        return true;
    }
    int saves = 0;
    bool failSave = false;
    std::vector<std::string> loaded;
};

// A root with A, B (read only) and sub-lists X (c, d) and Y (e), every preset a text.
class PresetListTest : public ::testing::Test {
protected:
    // Gives the flat indexes the tests rely on: A 0, B 1, c 2, d 3, e 4. The third argument of
    // addPreset is the writable flag, which is false for B alone.
    PresetListTest() {
        UAlert::clearShownMessages();
        UAlert::clearScriptedAnswers();
        UCommonDialog::clearScript();
        UCommonDialog::clearQuestions();
        root.addPreset(new CmString("a"), "A", true, -1);
        root.addPreset(new CmString("b"), "B", false, -1);
        FPresetList* x = root.newSubList("X");
        x->addPreset(new CmString("c"), "c", true, -1);
        x->addPreset(new CmString("d"), "d", true, -1);
        y = root.newSubList("Y");
        y->addPreset(new CmString("e"), "e", true, -1);
    }
    // Drops answers a test left unused, for instance after a failed ASSERT. The logs of messages
    // and questions stay until the next constructor clears them.
    ~PresetListTest() override {
        UAlert::clearScriptedAnswers();
        UCommonDialog::clearScript();
    }
    static std::string text(const UValue& value) {
        FTypes::String out;
        value.toString(out);
        return out.str();
    }
    // The caller owns the returned reference and must release it before the test ends, because the
    // value works on root, storage and recorder, which belong to the fixture. The recorder is
    // attached before any selection, so it hears the first one.
    UPresetListValue* storageValue() {
        auto* value = new UPresetListValue(nullptr, &root, &storage);
        value->setImmediate(true);
        value->addDependent(&recorder);
        return value;
    }

    FPresetList root{"Root"};
    FPresetList* y = nullptr;
    CountingStorage storage;
    ValueRecorder recorder;
};

// A list's own presets are counted before those of its sub-lists, and the sub-lists follow in the
// order they were added. Y starts at 4: two presets in the root plus two in X.
TEST_F(PresetListTest, TheTreeIsNumberedFlatBreadthFirst) {
    UPresetListValue* value = storageValue();
    EXPECT_EQ(value->getPresetCount(), 5);
    EXPECT_EQ(value->getListOffset(&root), 0);
    EXPECT_EQ(value->getListOffset(y), 4);
    FPresetList other("Other");
    // A list outside the tree gives -1, which cannot be mistaken for an offset because the root
    // itself starts at 0.
    EXPECT_EQ(value->getListOffset(&other), -1);
    const char* expected[] = {"A", "B", "X - c", "X - d", "Y - e"};
    for (int32 i = 0; i < 5; ++i) {
        value->setValue(i);
        EXPECT_EQ(text(*value), expected[i]) << i;
    }
    int32 at = 0;
    // Five presets make 0 to 4 the valid indexes, so 5 and -1 find no list. For 4 the result is
    // the list that holds the preset, and at receives the position inside it: 4 minus Y's offset 4
    // is 0.
    EXPECT_EQ(UPresetListValue::resolveIndex(5, &root, at), nullptr);
    EXPECT_EQ(UPresetListValue::resolveIndex(-1, &root, at), nullptr);
    EXPECT_EQ(UPresetListValue::resolveIndex(4, &root, at), y);
    EXPECT_EQ(at, 0);
    // Selecting nothing shows "-" and loads nothing, so the storage log ends with exactly the five
    // loads of the loop.
    value->setValue(-1);
    EXPECT_EQ(text(*value), "-");
    EXPECT_EQ(storage.loaded, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    value->release();
}

TEST_F(PresetListTest, AnUnnamedPresetShowsItsNumber) {
    // The number shown is the flat index plus one, not the position in the sub-list: this is the
    // first preset of Y, but index 4 makes it "Preset 5".
    y->renamePreset(0, "");
    UPresetListValue* value = storageValue();
    value->setValue(4);
    EXPECT_EQ(text(*value), "Y - Preset 5");
    value->release();
}

TEST_F(PresetListTest, HookCommandsFollowThePresets) {
    UPresetListValue* value = storageValue();
    auto* hook = new UPresetControllerHook(value);
    // The cast picks the hook interface among the base classes of the object. The test then gives
    // up its own reference, and the rows keep working because the value holds the hook.
    value->addHook(static_cast<IPresetValueHook*>(hook));
    hook->release();
    // The hook adds four rows after the presets 0 to 4. Row 5 is the separator, 6 stores and 7
    // removes.
    EXPECT_EQ(value->getMax(), 8);
    // With notifications off the index is only stored, so the text of a command row can be read
    // without running the command.
    value->enableNotifications(false);
    value->setValue(5);
    value->enableNotifications(true);
    EXPECT_EQ(text(*value), "~-~");
    value->enableNotifications(false);
    value->setValue(6);
    value->enableNotifications(true);
    EXPECT_EQ(text(*value), "Store Preset");

    // The remove row removes the selected preset; the separator row does nothing.
    value->setValue(0);
    value->setValue(5);
    EXPECT_EQ(value->getValue(), 0);
    value->setValue(7);
    EXPECT_EQ(value->getValue(), -1);
    EXPECT_EQ(root.getPresetCount(), 1);
    value->release();
}

TEST_F(PresetListTest, ReselectingReloadsWithoutAChangeNotice) {
    UPresetListValue* value = storageValue();
    value->setValue(1);
    EXPECT_EQ(recorder.count("update 1 @B"), 1);
    // Choosing the same preset again must reload it, so that a user can return to the stored state
    // after changing something. The storage sees a second "b" while the recorder still holds one
    // entry.
    value->setValue(1);
    EXPECT_EQ(recorder.log.size(), 1u);
    EXPECT_EQ(storage.loaded, (std::vector<std::string>{"b", "b"}));
    // Out of range is bounded to the last preset.
    value->setValue(99);
    EXPECT_EQ(value->getValue(), 4);
    value->release();
}

TEST_F(PresetListTest, WithNotificationsOffTheSelectionIsStoredOnly) {
    UPresetListValue* value = storageValue();
    value->enableNotifications(false);
    // The lower bound depends on the notification state: 0 while they are off and -1, meaning no
    // selection, while they are on.
    EXPECT_EQ(value->getMin(), 0);
    // 7 is past the last preset, yet it is neither bounded to 4 nor loaded. This is what lets the
    // rows of a hook be addressed in this state.
    value->setValue(7);
    EXPECT_EQ(value->getValue(), 7);
    EXPECT_TRUE(storage.loaded.empty());
    value->enableNotifications(true);
    EXPECT_EQ(value->getMin(), -1);
    value->release();
}

TEST_F(PresetListTest, StoringUnderAReadOnlyNameAsksAgainOrStopsOnCancel) {
    UPresetListValue* value = storageValue();
    // Answers are used in order. "B" meets the read-only preset, alert answer 1 opens the prompt
    // again, and "New" is free.
    UCommonDialog::scriptAnswer("B");
    UCommonDialog::scriptAnswer("New");
    UAlert::scriptAnswers({1});
    ASSERT_TRUE(value->storePreset(nullptr));
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0],
              "There already is a preset named\n\"B\"!\nIt is read only. You can not overwrite it!");
    EXPECT_EQ(UCommonDialog::getQuestions().size(), 2u);
    EXPECT_EQ(UCommonDialog::getQuestions()[0].title, "Type In Preset Name");
    EXPECT_EQ(UCommonDialog::getQuestions()[0].label, "Name");
    EXPECT_EQ(root.getPresetCount(), 3);
    // The new preset joins the root's own presets behind A and B, so it takes flat index 2 and the
    // presets of X and Y each move up by one.
    EXPECT_EQ(value->getValue(), 2);
    EXPECT_EQ(text(*value), "New");

    UCommonDialog::scriptAnswer("B");
    // Answer 2 gives up instead of asking again, so one scripted name is enough. The argument of
    // storePreset becomes the title of the prompt, and null selects the default title.
    UAlert::scriptAnswers({2});
    EXPECT_FALSE(value->storePreset("Title"));
    EXPECT_EQ(root.getPresetCount(), 3);
    EXPECT_EQ(UCommonDialog::getQuestions().back().title, "Title");

    // An empty name asks again; a cancelled dialog stores nothing.
    UCommonDialog::scriptAnswer("");
    EXPECT_FALSE(value->storePreset(nullptr));
    EXPECT_EQ(root.getPresetCount(), 3);
    // The state is saved before the name is asked for, so a failed save ends the store without any
    // question.
    storage.failSave = true;
    const size_t asked = UCommonDialog::getQuestions().size();
    EXPECT_FALSE(value->storePreset(nullptr));
    EXPECT_EQ(UCommonDialog::getQuestions().size(), asked);
    value->release();
}

TEST_F(PresetListTest, OverwriteKeepsTheOldPosition) {
    // Z gives A successors. Had the overwrite removed A and appended the new preset, it would end
    // at index 2 instead of 0.
    root.addPreset(new CmString("z"), "Z", true, -1);
    UPresetListValue* value = storageValue();
    value->setValue(0);
    UCommonDialog::scriptAnswer("A");
    // For a writable preset answer 1 means overwrite, whereas for a read-only one it means ask
    // again.
    UAlert::scriptAnswers({1});
    ASSERT_TRUE(value->storePreset(nullptr));
    // The prompt starts with the name of the selected preset, so confirming it unchanged leads to
    // the overwrite question.
    EXPECT_EQ(UCommonDialog::getQuestions()[0].initial, "A");
    EXPECT_EQ(UAlert::getShownMessages()[0], "There already is a preset named\n\"A\"!\nDo you want to overwrite it?");
    EXPECT_EQ(root.getPresetCount(), 3);
    EXPECT_STREQ(root.getPresetName(0), "A");
    EXPECT_STREQ(static_cast<CmString*>(root.getPresetObject(0))->str(), "state 1");
    EXPECT_EQ(value->getValue(), 0);
    value->release();
}

TEST_F(PresetListTest, RenamesAskForAFreeName) {
    UPresetListValue* value = storageValue();
    value->setValue(0);
    // A preset's own name does not count as taken, so confirming it unchanged succeeds without an
    // alert.
    UCommonDialog::scriptAnswer("A");
    EXPECT_TRUE(value->renamePreset());
    EXPECT_TRUE(UAlert::getShownMessages().empty());

    // Another preset's name, writable or not, is never overwritten by a rename.
    UCommonDialog::scriptAnswer("B");
    UAlert::scriptAnswers({1});
    UCommonDialog::scriptAnswer("Alpha");
    EXPECT_TRUE(value->renamePreset());
    EXPECT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_STREQ(root.getPresetName(0), "Alpha");

    value->setValue(1);
    EXPECT_FALSE(value->isPresetWritable());
    EXPECT_FALSE(value->renamePreset());
    // Typing a text into the value renames the selected preset and obeys the same write
    // protection: B keeps its name, while the writable preset at 0 becomes "Gamma".
    value->fromString("Beta");
    EXPECT_STREQ(root.getPresetName(1), "B");
    value->setValue(0);
    value->fromString("Gamma");
    EXPECT_STREQ(root.getPresetName(0), "Gamma");
    value->release();
}

TEST_F(PresetListTest, RemovingAReadOnlyPresetClearsTheSelectionOnly) {
    UPresetListValue* value = storageValue();
    // With nothing selected there is nothing to remove. With B selected the call also returns
    // false, but it still resets the selection to -1.
    EXPECT_FALSE(value->removePreset());
    value->setValue(1);
    EXPECT_FALSE(value->removePreset());
    EXPECT_EQ(value->getValue(), -1);
    EXPECT_EQ(root.getPresetCount(), 2);
    value->setValue(0);
    EXPECT_TRUE(value->removePreset());
    EXPECT_EQ(root.getPresetCount(), 1);
    value->release();
}

TEST_F(PresetListTest, AttributeModeStoresAndLoadsTheTargetsState) {
    UIntValue target(0, 100);
    target.setValue(42);
    FPresetList list("Values");
    auto* value = new UPresetListValue(&target, &list, UPresetListValue::kModeAttributes);
    UCommonDialog::scriptAnswer("Answer");
    ASSERT_TRUE(value->storePreset(nullptr));
    ASSERT_TRUE(list.getPresetObject(0)->isKindOf("FAttributes"));
    target.setValue(7);
    // Leaves the stored preset and selects it again, which writes the saved 42 back over the 7.
    value->setValue(-1);
    value->setValue(0);
    EXPECT_EQ(target.getValue(), 42);

    // A preset that holds no attributes cannot be loaded in this mode.
    list.addPreset(new CmString("x"), "Text", true, -1);
    // A failed load resets the selection to -1 and leaves the target at 42, so the value never
    // shows a preset that is not in effect.
    value->setValue(1);
    EXPECT_EQ(value->getValue(), -1);
    EXPECT_EQ(UAlert::getShownMessages().back(), "Preset is invalid!");
    EXPECT_EQ(target.getValue(), 42);
    value->release();
}

// Hears what its preset pointer tells it.
class PointerOwner : public CmObject {
public:
    // Keeps the sender only, which is enough to tell which object became the new target.
    void update(CmObject* sender, int32 message) override { senders.push_back(sender); }
    std::vector<CmObject*> senders;
};

TEST_F(PresetListTest, ObjectModeReplacesTheTargetForEveryOwner) {
    auto* target = new CmString("b");
    PointerOwner other;
    // A second pointer to the same target stands for another owner. Replacing the target through
    // the value must reach this pointer too.
    FPresetPointer otherPointer(target, &other);
    auto* value = new UPresetListValue(target, &root, UPresetListValue::kModeObject);
    // The preset equal to the target is selected at once.
    EXPECT_EQ(value->getValue(), 1);
    // Ends the test's own reference. Later steps fetch the target through otherPointer, since
    // selecting a preset puts another object in its place.
    target->release();

    value->setValue(0);
    CmObject* now = otherPointer.getTarget();
    ASSERT_NE(now, nullptr);
    // The new target equals the preset but is a separate object, so editing the target cannot
    // alter the stored preset.
    EXPECT_NE(now, root.getPresetObject(0));
    EXPECT_STREQ(static_cast<CmString*>(now)->str(), "a");
    EXPECT_EQ(value->getTarget(), now);
    ASSERT_EQ(other.senders.size(), 1u);
    EXPECT_EQ(other.senders[0], now);

    // A change of the target re-selects the root's preset equal to it.
    static_cast<CmString*>(now)->assign("b");
    // Delivers the change by hand. The target now reads "b", which equals preset B, so the
    // selection moves from 0 to 1.
    value->update(now, 1);
    EXPECT_EQ(value->getValue(), 1);

    // Stored presets of this mode are copies of the target.
    UCommonDialog::scriptAnswer("Copy");
    ASSERT_TRUE(value->storePreset(nullptr));
    EXPECT_NE(root.getPresetObject(2), now);
    EXPECT_TRUE(root.getPresetObject(2)->isEqual(now));
    value->release();
}

TEST_F(PresetListTest, MenusCarryTheFlatIndexes) {
    UPresetListValue* value = storageValue();
    value->setValue(3);
    UMenu* menu = value->createMenu();
    ASSERT_NE(menu, nullptr);
    // Sub-menus X and Y first, then the root's presets.
    ASSERT_EQ(menu->countItems(), 4);
    EXPECT_STREQ(menu->getItem(0)->getTitle(), "X");
    EXPECT_STREQ(menu->getItem(2)->getTitle(), "A");
    // The tag of an item is its flat index, and the search also covers sub-menus: 3 is d, the
    // second item of X.
    auto* d = static_cast<UCommandMenuItem*>(menu->findItemByTag(3));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->getTitle(), "d");
    EXPECT_TRUE(d->isChecked());
    menu->release();

    // A menu choice arrives as a message that carries the flat index, so 4 selects e without going
    // through its sub-menu.
    FMessage select(UPresetListValue::kMenuSelect);
    select.setInt(UPresetListValue::kTagArgument, 4);
    EXPECT_EQ(value->notify(&select), 1);
    EXPECT_EQ(value->getValue(), 4);
    FMessage other("Other");
    EXPECT_EQ(value->notify(&other), 1);
    EXPECT_EQ(UPresetListValue::buildPresetMenu(nullptr, 0, nullptr, nullptr, true), nullptr);
    value->release();
}

TEST_F(PresetListTest, ControllerOffersTheValueAndItsCommands) {
    // The reference made by storageValue is handed over with the value, so releasing the
    // controller is the only release here.
    auto* controller = new UPresetController(storageValue());
    EXPECT_EQ(controller->getValue("preset list"), controller->getListValue());
    UValue* store = controller->getValue("store preset");
    ASSERT_NE(store, nullptr);
    // A command value is made once and returned again for the same name. Names are matched with
    // their case.
    EXPECT_EQ(controller->getValue("store preset"), store);
    EXPECT_EQ(controller->getValue("Store Preset"), nullptr);
    UCommonDialog::scriptAnswer("Pressed");
    // A press sends 1 and then 0. Only the 1 stores, so the root grows from two presets to three
    // and not to four.
    store->setAndNotify(1);
    store->setAndNotify(0);
    EXPECT_EQ(root.getPresetCount(), 3);
    controller->getListValue()->setValue(2);
    controller->getValue("remove preset")->setAndNotify(1);
    EXPECT_EQ(root.getPresetCount(), 2);
    controller->release();
}

TEST_F(PresetListTest, LongNamesAreStoredAndTheirQuestionsCut) {
    UPresetListValue* value = storageValue();
    const std::string longName(2000, 'n');
    UCommonDialog::scriptAnswer(longName);
    // The name itself is stored at its full 2000 characters. Only the text of the alert is
    // limited, to 1023 characters.
    ASSERT_TRUE(value->storePreset(nullptr));
    EXPECT_EQ(text(*value), longName);
    UCommonDialog::scriptAnswer(longName);
    UAlert::scriptAnswers({2});
    EXPECT_FALSE(value->storePreset(nullptr));
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0].size(), 1023u);
    value->release();
}

class FilePresetListTest : public TempFolder {};

TEST_F(FilePresetListTest, FilePresetsStoreLoadAndRefuseBadFiles) {
    UAlert::clearShownMessages();
    UCommonDialog::clearScript();
    FNPath folder(at("Presets").c_str(), FPath::kFolder);
    auto* list = new FFilePresetList(folder);
    CountingStorage storage;
    auto* value = new UPresetListValue(nullptr, list, &storage);
    // The value holds its own reference to the list, so the plain pointer stays usable until value
    // is released.
    list->release();

    UCommonDialog::scriptAnswer("First");
    ASSERT_TRUE(value->storePreset(nullptr));
    // A name with a path separator is refused. The state was saved before the name was checked, so
    // this attempt still uses up "state 2".
    UCommonDialog::scriptAnswer("a/b");
    EXPECT_FALSE(value->storePreset(nullptr));
    EXPECT_EQ(list->getPresetCount(), 1);

    // Overwriting a file preset: the new content replaces the old under the same name.
    UCommonDialog::scriptAnswer("First");
    UAlert::scriptAnswers({1});
    ASSERT_TRUE(value->storePreset(nullptr));
    EXPECT_EQ(list->getPresetCount(), 1);
    // Selecting the preset anew loads the overwritten content. It is "state 3" because the refused
    // name already took number 2.
    value->setValue(-1);
    value->setValue(0);
    ASSERT_FALSE(storage.loaded.empty());
    EXPECT_EQ(storage.loaded.back(), "state 3");

    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the next list reads the folder.
    std::ofstream(at("Presets/Broken.xml")) << "not xml";
    auto* fresh = new FFilePresetList(folder);
    auto* reader = new UPresetListValue(nullptr, fresh, &storage);
    fresh->release();
    // Index 0 of the new list is the broken file. It is listed like any other preset, and the
    // error appears only when it is selected.
    reader->setValue(0);
    EXPECT_EQ(reader->getValue(), -1);
    EXPECT_EQ(UAlert::getShownMessages().back(), "Preset is invalid!");
    reader->release();
    value->release();
}

} // namespace
