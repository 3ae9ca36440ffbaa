/*
 * Exercises sets of modifier-key combinations, the global pool that holds them, and the preference
 * page that stores and edits them. Reading the page's defaults writes the XML file's combinations
 * into the global pool. Creating its view sets up a separate edit pool, which the view's
 * assignments and the reset change. Only applying carries those edits into the global pool, and
 * closing the view drops the edit pool. The tests therefore keep to the order read, create view,
 * edit, apply, release view, report it closed.
 */
#include "framework/edit/GEditModifierPreference.h"
#include "framework/edit/GEditModifierView.h"
#include "framework/edit/GEditModifiers.h"
#include "framework/edit/tests/PreferenceTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UStringList.h"
#include "platform/PlatAlerts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class GEditModifiersTest : public PreferenceFixture {
protected:
    // Alert answers and shown alerts are shared state in plat, so leftovers from an earlier test
    // are cleared first. The three combinations 2, 3 and 4 are the registered values that the
    // tests below compare against.
    GEditModifiersTest() {
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        dragDrop = new GEditModifiers("Drag & Drop");
        dragDrop->setModifiers("Copy", 2);
        dragDrop->setModifiers("Shared Copy", 3);
        dragDrop->setModifiers("Constraint Direction", 4);
        pool().add(dragDrop);
    }
    // The pool is a singleton that outlives the fixture, so the set has to be taken out again.
    // This needs dragDrop to point at the set that is in the pool at that moment.
    ~GEditModifiersTest() override {
        pool().remove(dragDrop);
        plat::clearAlertAnswers();
    }
    static GEditModifierPool& pool() { return GEditModifierPool::getModifierPool(); }
    // A file that can't be opened yields an empty string, so a search in the result then fails
    // instead of the helper.
    std::string fileText() {
        std::ifstream in(root + "/prefs/Edit Modifiers.xml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // page reads it. Opening it truncates, so each call replaces the former content. The prefs
    // folder must already exist, as a stream doesn't create it.
    void writeFile(const std::string& text) { std::ofstream(root + "/prefs/Edit Modifiers.xml") << text; }
    // The page's "Assign" with these keys held, on the action of that row.
    void assign(GEditModifierView* view, int32 row, int32 keys) {
        controller.setModifiers(keys);
        // The idle call comes after the keys change and before the press, which gives the view its
        // chance to notice the held keys.
        view->idle(0);
        view->getMatrix()->deselectAll();
        view->getMatrix()->selectRow(row);
        // A bare value with the button's tag is enough to act as the button, since the view is
        // called directly.
        UValue press;
        press.setTag(GEditModifierView::kAssignTag);
        view->update(&press, 1);
    }
    // Shows the set in the page as the category list would.
    void choose(GEditModifierView* view, const char* setName) {
        // A name that isn't in the list leaves the selection as it was, so callers check the
        // current set afterwards.
        UStringList* list = view->getCategories();
        for (int32 i = 0; i < list->getCount(); ++i)
            if (list->getString(i) == setName) list->selectRow(i);
    }

    // The set in the global pool, not the page's editable copy of it. The last test points it at a
    // clone.
    GEditModifiers* dragDrop = nullptr;
};

TEST_F(GEditModifiersTest, CombinationsAreWrittenInTheFixedOrderAndReadBySubstrings) {
    struct Row {
        int32 combination;
        const char* text;
    };
    // The values are sums of bits: Shift 1, Option 2, Command 4, Control 8. The text follows
    // another order, with Command before Option, so 15 is not spelled in the order of its bits. 5
    // is 1 + 4, "Shift+Command"; 10 is 2 + 8, "Option+Control".
    for (const Row& row : {Row{0, "none"}, Row{15, "Shift+Command+Option+Control"}, Row{5, "Shift+Command"},
                           Row{10, "Option+Control"}}) {
        FTypes::String text;
        GEditModifiers::combinationToText(row.combination, text);
        EXPECT_STREQ(text.str(), row.text);
        EXPECT_EQ(GEditModifiers::combinationFromText(row.text), row.combination);
    }
    struct Read {
        const char* text;
        int32 combination;
    };
    // Reading accepts other names and any order: "Alt+Ctrl" is 2 + 4 = 6. "Ctrl" counts as Command
    // (4), whereas "Control" and "Meta" give 8. Text without a known name gives 0, the same as
    // "none".
    for (const Read& read :
         {Read{"Alt+Ctrl", 6}, Read{"Option+Command", 6}, Read{"Meta", 8}, Read{"bogus", 0}, Read{"", 0}}) {
        EXPECT_EQ(GEditModifiers::combinationFromText(read.text), read.combination) << read.text;
    }
    EXPECT_EQ(GEditModifiers::combinationFromText(nullptr), 0);
}

TEST_F(GEditModifiersTest, ActionsListSortedAndTheFileKeepsOneGroupPerSet) {
    // The fixture registers Copy first, so this order can only come from sorting.
    const char* sorted[] = {"Constraint Direction", "Copy", "Shared Copy"};
    ASSERT_EQ(dragDrop->countActions(), 3);
    for (int32 i = 0; i < 3; ++i)
        EXPECT_STREQ(dragDrop->getActionName(i), sorted[i]);
    // Index 3 is one past the last action: the name is null and the indexed setter refuses instead
    // of adding an action.
    EXPECT_EQ(dragDrop->getActionName(3), nullptr);
    EXPECT_FALSE(dragDrop->setModifiersAt(3, 1));

    auto* page = new GEditModifierPreference;
    page->readDefaults();
    // 15 and 0 are the two ends of the range. The 0 matters because an unassigned action has to be
    // written as "none"; if it were left out, the read below could not turn 3 back into 0.
    dragDrop->setModifiers("Copy", 15);
    dragDrop->setModifiers("Shared Copy", 0);
    page->writeDefaults();
    const std::string text = fileText();
    EXPECT_NE(text.find("EditModifiers"), std::string::npos);
    EXPECT_NE(text.find("Shift+Command+Option+Control"), std::string::npos) << text;
    EXPECT_NE(text.find("none"), std::string::npos);
    EXPECT_NE(text.find("Reset to Default Value"), std::string::npos) << "the controls' set too";

    // The old values go back into memory so that the 15 and 0 found afterwards must have come from
    // the file.
    dragDrop->setModifiers("Copy", 2);
    dragDrop->setModifiers("Shared Copy", 3);
    page->readDefaults();
    EXPECT_EQ(dragDrop->getModifiers("Copy"), 15);
    EXPECT_EQ(dragDrop->getModifiers("Shared Copy"), 0);
    EXPECT_EQ(dragDrop->getModifiers("Constraint Direction"), 4);
    page->release();
}

TEST_F(GEditModifiersTest, MissingMalformedAndForeignFilesLeaveTheRegisteredCombinations) {
    auto* page = new GEditModifierPreference;
    page->readDefaults();
    EXPECT_EQ(dragDrop->getModifiers("Copy"), 2) << "no file";
    // A tag cut off in the middle, text that isn't XML and an empty file: each must leave Copy at
    // its registered 2.
    for (const char* text : {"<EditModifiers><Drag", "not xml at all", ""}) {
        writeFile(text);
        page->readDefaults();
        EXPECT_EQ(dragDrop->getModifiers("Copy"), 2) << text;
    }
    // Unknown sets and actions are ignored; known ones take their text.
    auto* attributes = new FAttributes;
    auto* known = new FAttributes;
    known->setString("Copy", "Shift", true);
    known->setString("Teleport", "Control", true);
    attributes->setAttributes("Drag & Drop", known, 1);
    auto* unknown = new FAttributes;
    unknown->setString("Anything", "Shift", true);
    attributes->setAttributes("Nobody's Set", unknown, 1);
    // The file name given here is the one fileText and writeFile use, without folder and
    // extension.
    ASSERT_TRUE(saveAttributesToXmlFile("Edit Modifiers", "EditModifiers", *attributes, false));
    attributes->release();
    page->readDefaults();
    EXPECT_EQ(dragDrop->getModifiers("Copy"), 1);
    EXPECT_FALSE(dragDrop->hasAction("Teleport"));
    EXPECT_EQ(pool().find("Nobody's Set"), nullptr);
    page->release();
}

TEST_F(GEditModifiersTest, AssignTakesTheHeldKeysAndAsksBeforeTakingThemFromAnotherAction) {
    auto* page = new GEditModifierPreference;
    page->readDefaults();
    UView* made = page->createView(URect(0, 0, 300, 240));
    auto* view = dynamic_cast<GEditModifierView*>(made);
    ASSERT_NE(view, nullptr);
    // The requested width of 300 comes out as 350, so the view doesn't accept a frame that narrow.
    EXPECT_EQ(view->getFrame().getWidth(), 350);
    choose(view, "Drag & Drop");
    // The view must work on the edit pool's copy. If it held dragDrop itself, edits would take
    // effect without Apply.
    ASSERT_EQ(view->getCurrentSet(), page->getEditPool()->find("Drag & Drop"));
    EXPECT_EQ(view->getMatrix()->getRowCount(), 3);
    GEditModifiers* edited = view->getCurrentSet();

    // The last three fields are the combinations expected after the step, and each step starts
    // from the result of the one before. Overwriting in the second step gives Copy the 4 and
    // leaves Constraint Direction with 0. In the last step Shared Copy becomes 0 as well, without
    // a question: several actions may be unassigned at once.
    struct Step {
        int32 row, keys;
        int32 answer; // 0: no question expected
        int32 constraint, copy, shared;
    };
    // Rows: 0 Constraint Direction, 1 Copy, 2 Shared Copy.
    const Step steps[] = {{1, 4, 2, 4, 2, 3},  // Command is Constraint Direction's: Cancel
                          {1, 4, 1, 0, 4, 3},  // Overwrite
                          {1, 4, 0, 0, 4, 3},  // the same combination again: no question
                          {2, 0, 0, 0, 4, 0}}; // no key held: unassigned
    for (const Step& step : steps) {
        plat::clearShownAlerts();
        // The question is asked and answered inside the assign call, so the answer has to be
        // queued beforehand. Button 1 overwrites and button 2 cancels.
        if (step.answer) plat::pushAlertAnswer({plat::AlertAnswer::kButton, step.answer});
        assign(view, step.row, step.keys);
        ASSERT_EQ(plat::shownAlerts().size(), step.answer ? 1u : 0u);
        if (step.answer) {
            EXPECT_EQ(plat::shownAlerts()[0].message,
                      "This modifier combination is used by Constraint Direction.\nDo you want to overwrite it?");
            EXPECT_EQ(plat::shownAlerts()[0].defaultText, "Overwrite");
        }
        EXPECT_EQ(edited->getModifiers("Constraint Direction"), step.constraint);
        EXPECT_EQ(edited->getModifiers("Copy"), step.copy);
        EXPECT_EQ(edited->getModifiers("Shared Copy"), step.shared);
    }
    // The last step held no key. The display then stays empty instead of showing the "none" used
    // in the file.
    FTypes::String held;
    view->getModifierDisplay()->getText(held);
    EXPECT_STREQ(held.str(), "");

    // Closed without Apply: the global pool never saw the edits.
    made->release();
    // The page has to be told that its view is gone; after this call the edit pool no longer
    // exists.
    page->viewClosed();
    EXPECT_EQ(page->getEditPool(), nullptr);
    EXPECT_EQ(dragDrop->getModifiers("Copy"), 2);
    EXPECT_EQ(dragDrop->getModifiers("Constraint Direction"), 4);

    // Apply copies the edit pool into the global one.
    made = page->createView(URect(0, 0, 400, 240));
    // The new view brought a new edit pool, so the set must be looked up again; pointers into the
    // former pool are no longer usable.
    page->getEditPool()->find("Drag & Drop")->setModifiers("Copy", 8);
    page->applyEdit();
    EXPECT_EQ(dragDrop->getModifiers("Copy"), 8);
    made->release();
    page->viewClosed();
    page->release();
}

TEST_F(GEditModifiersTest, ResetRestoresTheRegisteredCombinationsNotTheFilesAndClicksUseTheStoredOne) {
    auto* attributes = new FAttributes;
    auto* drag = new FAttributes;
    // The file says 8 for Copy and 3 for the reset click, while the registered values are 2 and 4.
    // With all four different, each check shows which source was used.
    drag->setString("Copy", "Control", true);
    attributes->setAttributes("Drag & Drop", drag, 1);
    auto* controls = new FAttributes;
    controls->setString("Reset to Default Value", "Shift+Option", true);
    attributes->setAttributes("Controls", controls, 1);
    ASSERT_TRUE(saveAttributesToXmlFile("Edit Modifiers", "EditModifiers", *attributes, false));
    attributes->release();

    auto* page = new GEditModifierPreference;
    page->readDefaults();
    EXPECT_EQ(dragDrop->getModifiers("Copy"), 8);
    // The registered combinations have to be kept somewhere once the file has overwritten the
    // global pool; the reset further down depends on that.
    ASSERT_NE(GEditModifierPreference::getFactoryPool(), nullptr);

    // A click on a value control with the stored combination resets it.
    auto* value = new UIntDefValue(0, 10, 3);
    value->setValue(8);
    UControl control(URect(0, 0, 10, 10), value);
    // The control goes on using the value after this release, so it holds a reference of its own.
    value->release();
    controller.setMouseButtons(1);
    // 4 is the registered combination, which the file replaced by 3. The click must therefore fail
    // with 4 and succeed with 3, taking the value from 8 back to its default 3.
    controller.setModifiers(4);
    EXPECT_FALSE(control.handleResetClick());
    controller.setModifiers(3);
    EXPECT_TRUE(control.handleResetClick());
    EXPECT_EQ(control.getIntValue(), 3);

    UView* made = page->createView(URect(0, 0, 400, 240));
    // Resetting changes the edit pool only; the global pool follows with applyEdit.
    page->resetToDefault();
    EXPECT_EQ(page->getEditPool()->find("Drag & Drop")->getModifiers("Copy"), 2);
    EXPECT_EQ(page->getEditPool()->find("Controls")->getModifiers("Reset to Default Value"), 4);
    page->applyEdit();
    // Applying also puts the "Controls" set back to its registered value. The fixture doesn't
    // register that set, so it would not restore it either.
    EXPECT_EQ(pool().lookUp("Controls", "Reset to Default Value"), 4);
    made->release();
    page->viewClosed();
    page->release();
}

TEST_F(GEditModifiersTest, TheFirstSetRegistersThePageWhenEnabled) {
    // The global pool starts empty for this: its sets are put aside and back.
    GEditModifierPool saved(pool());
    // From here until dragDrop is assigned again, the set it pointed to is no longer in the pool.
    while (pool().getCount() > 0)
        pool().remove(pool().at(0));
    // Enabling has to come before the first set is added, because that addition is what registers
    // the page.
    enableModifierPreference();
    auto* first = new GEditModifiers("Select Tool");
    pool().add(first);
    // Preference paths are arrays of names that end with a null pointer.
    const char* editing[] = {"Editing", "Tool Modifiers", nullptr};
    auto* page = dynamic_cast<GEditModifierPreference*>(manager->findPreference(editing));
    ASSERT_NE(page, nullptr);
    FString key;
    EXPECT_TRUE(page->getPresetKey(key));
    EXPECT_STREQ(key.str(), "Edit Modifiers");
    pool().add(new GEditModifiers("Size Objects"));
    const char* folder[] = {"Editing", nullptr};
    EXPECT_EQ(manager->findFolder(folder, false)->countSubEntries(false), 1) << "once";
    // The sets added by this test go out first, so that the pool ends up with just the ones put
    // aside. Clones go back in, since saved keeps its own sets.
    while (pool().getCount() > 0)
        pool().remove(pool().at(0));
    for (int32 i = 0; i < saved.getCount(); ++i)
        pool().add(static_cast<GEditModifiers*>(saved.at(i)->clone()));
    // The fixture's destructor removes whatever this points to, so it must be the clone now in the
    // pool.
    dragDrop = pool().find("Drag & Drop");
}

} // namespace
