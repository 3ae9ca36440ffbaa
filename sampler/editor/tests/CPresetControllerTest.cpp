// The preset controller a page binds to its preset menu, name field and buttons.

#include "sampler/editor/CPresetController.h"

#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "sampler/editor/PresetStore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A page whose state is one text; it can refuse loads and stores.
class TextPage : public IPresetTarget {
public:
    // Logs the call before it can refuse, so a refused request is recorded too. The form is
    // operation, entry name and kind: a load of "Factory" reads "0:Factory:7", where 7 is the last
    // argument SetUp gives the controller. Refusal covers only store and load; other operations
    // succeed.
    bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) override {
        calls.push_back(std::to_string(operation) + ":" + entry->name + ":" + std::to_string(kind));
        if (operation == kStore) {
            if (refuse) return false;
            auto* preset = new KeptPreset("Text");
            entry->setObject(preset);
            // The text is kept under the new preset object, so a later load finds it through
            // entry->preset whatever the entry is called.
            stored[preset] = state;
            return true;
        }
        if (operation == kLoad) {
            if (refuse) return false;
            // A preset that was not stored through this page, such as the factory one, has no text
            // here, so loading it makes the state empty.
            if (entry->preset) state = stored[entry->preset];
        }
        return true;
    }
    std::string state = "page";
    bool refuse = false;
    std::vector<std::string> calls;
    std::map<CPresetObject*, std::string> stored;
};

// The name field's commit key is the test's to choose.
class TestPresetController : public CPresetController {
public:
    using CPresetController::CPresetController;
    bool committed = false;

protected:
    bool nameEditCommitted() const override { return committed; }
};

// The controller is built on the store and the page, so TearDown releases it while both members
// still exist.
class CPresetControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.setRootName("Korvel_Presets");
        store.registerCategory(3, "Megatrigg", KeptPreset::create);
        store.registerCategory(5, "Other", KeptPreset::create);
        // A factory preset first, as the factory file comes first.
        store.addPreset(3, "Factory", new KeptPreset("Text"))->flags |= PresetEntry::kFactory;
        // Clears what the setup itself may have marked, so a later isModified can be credited to
        // the test's own stores.
        store.setModified(false);
        controller = new TestPresetController(store, 3, &page, 7);
    }
    void TearDown() override { controller->release(); }
    UStringValue* name() { return static_cast<UStringValue*>(controller->getValue("presetName")); }
    UStringListValue* list() { return static_cast<UStringListValue*>(controller->getValue("presetList")); }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int32 i = 0; i < list()->getCount(); i++)
            out.emplace_back(list()->getStringAt(i));
        return out;
    }
    // The commit flag is set only while fromString runs, because the controller asks
    // nameEditCommitted during that change. Left set, it would turn later changes of the field
    // into commits.
    void type(const char* text, bool returnKey) {
        controller->committed = returnKey;
        name()->fromString(text);
        controller->committed = false;
    }
    void press(const char* button) { controller->getValue(button)->setAndNotify(1); }

    PresetStore store;
    TextPage page;
    TestPresetController* controller = nullptr;
};

TEST_F(CPresetControllerTest, ANameStoresOnlyOnReturnAndOverwritesInPlaceOrAppends) {
    EXPECT_STREQ(name()->getText().str(), "-");
    EXPECT_EQ(names(), std::vector<std::string>{"Factory"});
    EXPECT_EQ(list()->getValue(), -1);

    type("Lead", false);
    EXPECT_EQ(store.getPresetCount(3), 1) << "leaving the field stores nothing";
    EXPECT_STREQ(name()->getText().str(), "Lead");
    // The field already shows "Lead", so Return has to store even when the text does not change.
    type("Lead", true);
    ASSERT_EQ(store.getPresetCount(3), 2);
    EXPECT_EQ(controller->getSelection(), 1);
    EXPECT_EQ(list()->getValue(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Factory", "Lead"}));
    EXPECT_TRUE(store.isModified());

    page.state = "pad state";
    type("Pad", true);
    // "Pad" is the selected preset at this point, so this shows that the typed name, not the
    // selection, decides which entry is overwritten.
    page.state = "lead again";
    type("Lead", true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Factory", "Lead", "Pad"})) << "overwritten in place";
    EXPECT_EQ(controller->getSelection(), 1);
    EXPECT_EQ(page.stored[store.getPreset(3, 1)->preset], "lead again");

    // The add button stores under the shown name; '"', '<' and '>' become '_'.
    name()->setText("<\"x\">");
    press("addPreset");
    EXPECT_EQ(controller->getValue("addPreset")->getValue(), 0) << "the button is set back";
    EXPECT_EQ(names().back(), "__x__");
    // "-" is what the field shows when nothing is selected, so it counts as no name, just like an
    // empty text.
    for (const char* nothing : {"-", ""}) {
        const int32 count = store.getPresetCount(3);
        type(nothing, true);
        press("addPreset");
        EXPECT_EQ(store.getPresetCount(3), count) << '"' << nothing << '"';
    }
}

TEST_F(CPresetControllerTest, FactoryPresetsLoadButAreNeitherOverwrittenNorRemoved) {
    page.state = "user";
    type("Mine", true);
    // Drops the logged store of "Mine", so the next comparison sees the load alone.
    page.calls.clear();
    list()->setAndNotify(0);
    EXPECT_EQ(controller->getSelection(), 0);
    EXPECT_STREQ(name()->getText().str(), "Factory");
    EXPECT_EQ(page.calls, std::vector<std::string>{"0:Factory:7"});

    // The typed name matches the factory entry, which must neither change nor gain a second entry
    // beside it: the count stays at "Factory" and "Mine".
    type("Factory", true);
    press("removePreset");
    EXPECT_EQ(store.getPresetCount(3), 2);
    EXPECT_EQ(page.calls.size(), 1u) << "the page is asked nothing for a factory preset";

    // A refused load keeps the selection and shows it again.
    page.refuse = true;
    list()->setAndNotify(1);
    EXPECT_EQ(controller->getSelection(), 0);
    EXPECT_EQ(list()->getValue(), 0);
    // A refused store takes a new entry away again.
    type("Refused", true);
    EXPECT_EQ(store.getPresetCount(3), 2);
    page.refuse = false;

    // With refusal off the load goes through and selects "Mine", the user preset that the button
    // then removes.
    list()->setAndNotify(1);
    press("removePreset");
    EXPECT_EQ(store.getPresetCount(3), 1);
    EXPECT_EQ(controller->getSelection(), -1);
    EXPECT_STREQ(name()->getText().str(), "-");
    EXPECT_EQ(names(), std::vector<std::string>{"Factory"});
    EXPECT_EQ(page.calls.back(), "2:Mine:7");
    // Nothing selected: the button does nothing.
    const size_t calls = page.calls.size();
    press("removePreset");
    EXPECT_EQ(store.getPresetCount(3), 1);
    EXPECT_EQ(page.calls.size(), calls);
}

TEST_F(CPresetControllerTest, SetCategoryAlwaysShowsNoSelectionAndLongNamesKeepWholeCharacters) {
    controller->setCategory(5);
    EXPECT_STREQ(name()->getText().str(), "-");
    EXPECT_EQ(controller->getSelection(), -1);
    EXPECT_TRUE(names().empty());
    controller->setCategory(3);
    list()->setAndNotify(0);
    // Selecting an entry first makes the reset visible: setting the same category again must still
    // drop the selection.
    controller->setCategory(3);
    EXPECT_STREQ(name()->getText().str(), "-");
    EXPECT_EQ(controller->getSelection(), -1);

    // 300 characters of two bytes each: the stored name ends on a character boundary.
    std::string longName;
    for (int i = 0; i < 300; i++)
        longName += "\xC3\xA9";
    type(longName.c_str(), true);
    ASSERT_EQ(store.getPresetCount(3), 2);
    const std::string stored = store.getPreset(3, 1)->name;
    // The name has 600 bytes. 254 bytes are 127 whole characters; a 255th would be the first half
    // of the next one.
    EXPECT_EQ(stored.size(), 254u);
    EXPECT_EQ(stored, longName.substr(0, 254));
}

} // namespace
