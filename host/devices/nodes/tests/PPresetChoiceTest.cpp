/*
 * Exercises the preset chooser from end to end: the value that holds a flat preset number, the
 * control that answers a click with a menu or a browser window, and the informer that feeds the
 * browser's tree. The tests build a BankDevice with an in-memory bank, act on the value, control
 * or informer, and then read the bank's list of recalls to see what reached the device. Menu
 * choices and the filter text are shared by the whole process, so the fixture resets both around
 * each test. Menus are answered from a queue filled beforehand, and pauses are made by advancing a
 * test clock and calling idle by hand.
 */
#include "host/devices/nodes/PPresetChoice.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UPopupMenuValue.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/values/UMenuValue.h"
#include "host/devices/nodes/PPresetChoiceValue.h"
#include "host/devices/nodes/PPresetInformer.h"
#include "host/devices/nodes/tests/PresetTestSupport.h"
#include "platform/PlatMenus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace presettest;

namespace {

// Panel supplies the control itself, PopupPresetBrowser the window it opens. The popup's 230 width
// is the one browserFrame returns, and its 300 height splits into 20 for the filter line and 280
// for the tree.
constexpr const char* kSkin =
    "<skin><templates>"
    "<template name=\"Panel\" size=\"0,0,200,40\">"
    "<control class=\"PresetChoice\" name=\"Presets\" size=\"10,10,120,16\"/></template>"
    "<template name=\"PopupPresetBrowser\" size=\"0,0,230,300\">"
    "<edit name=\"filter\" size=\"0,0,230,20\"/><view name=\"tree\" size=\"0,20,230,280\"/></template>"
    "</templates></skin>";

// Depth first, the first view of that class below root.
UView* findKind(UView* root, const char* kind) {
    // The root itself counts as a match, and null is accepted and gives null. The caller gets a
    // plain pointer into the view tree, without a reference of its own.
    if (!root) return nullptr;
    if (root->isKindOf(kind)) return root;
    for (int32 i = 0; i < root->countChildren(); ++i)
        if (UView* found = findKind(root->getChild(i), kind)) return found;
    return nullptr;
}

class PresetChoiceTest : public ControlFixture {
protected:
    // Clearing before as well as after keeps a test independent of queued menu choices or filter
    // text that earlier code in the process left behind.
    PresetChoiceTest() {
        plat::clearMenuChoices();
        PPresetChoiceInformer::resetFilterText("");
    }
    ~PresetChoiceTest() override {
        PPresetChoiceInformer::resetFilterText("");
        plat::clearMenuChoices();
    }
    // The cast is unchecked. It suits nodes with a preset bank; a node without one answers null,
    // which comes through as null.
    PPresetChoiceValue* choiceOf(PDeviceNode& node) { return static_cast<PPresetChoiceValue*>(node.getPresetChoice()); }

    // The texts of the rows under an entry, depth first, as "depth text".
    static std::vector<std::string> rows(GTreeInformer* informer, GTreeEntry* entry, bool expand) {
        std::vector<std::string> out;
        std::function<void(GTreeEntry*, int)> walk = [&](GTreeEntry* e, int depth) {
            // Filling each entry just before its children are walked lets the recursion reach
            // every level. With expand false, the walk lists just what the tree already holds.
            if (expand) informer->getTree()->fill(e);
            for (GTreeEntry* sub = e->firstSubEntry(); sub; sub = sub->nextSibling()) {
                const char* text = informer->getText(sub->dataObject);
                out.push_back(std::to_string(depth) + " " + (text ? text : "?"));
                walk(sub, depth + 1);
            }
        };
        // The starting entry is not listed itself: its direct children get depth 0, their children
        // depth 1.
        walk(entry, 0);
        return out;
    }
    static GTreeEntry* findRow(GTreeInformer* informer, const char* text) {
        GTree* tree = informer->getTree();
        // Rows exist only once their parent is filled, so the whole tree is filled before the
        // search. The first row with exactly this text wins, which means that tests need distinct
        // names to address a certain row.
        tree->fillAll();
        for (GTreeEntry* e = tree->root; e; e = e->nextInBranch(tree->root)) {
            const char* shown = e->dataObject ? informer->getText(e->dataObject) : nullptr;
            if (shown && std::string(shown) == text) return e;
        }
        return nullptr;
    }
};

TEST_F(PresetChoiceTest, TheValueFollowsTheBanksInsertionsAndRemovals) {
    BankDevice device;
    device.bank->fill("p", 10);
    // Set before the choice value is first asked for, because the value takes its starting number
    // from the bank's answer.
    device.bank->currentAnswer = 1;
    PPresetChoiceValue* value = choiceOf(device);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->getValue(), 1) << "starts at the bank's current preset";
    EXPECT_EQ(value->getMax(), 9);
    EXPECT_EQ(value->getController(), &device);

    struct Case {
        int32 current, position, count, expected;
    };
    // Removing 2-4 while 3 is current asks the bank; 7 moves down to 4; insertions move those at
    // or after the position.
    for (const Case& c :
         {Case{3, 2, -3, 1}, Case{7, 2, -3, 4}, Case{1, 2, -3, 1}, Case{5, 5, 2, 7}, Case{4, 5, 2, 4}}) {
        // Setting the value again makes the cases independent. The announcement leaves the ten
        // names in place, so the upper bound stays 9 throughout. Two cases end at 1 for different
        // reasons: from 3 the preset itself is gone and the bank's currentAnswer of 1 is taken,
        // while from 1 the removal starts behind it and nothing moves.
        value->setValue(c.current);
        device.bank->announceChange(c.position, c.count);
        EXPECT_EQ(value->getValue(), c.expected) << c.current << " " << c.position << " " << c.count;
    }

    FTypes::String text;
    value->setValue(2);
    value->toString(text);
    EXPECT_STREQ(text.str(), "p2");
    // The override changes just the shown text; the number stays 2 until the next setValue.
    value->setOverrideText("edited");
    value->toString(text);
    EXPECT_STREQ(text.str(), "edited");
    value->setValue(3);
    value->toString(text);
    EXPECT_STREQ(text.str(), "p3") << "a new number drops the override text";
    // Text entry renames the preset the value stands at, here number 3, rather than searching for
    // a preset of that name.
    value->fromString("Renamed");
    EXPECT_EQ(device.bank->names[3], "Renamed");
    value->setValue(50);
    EXPECT_EQ(value->getValue(), 9) << "bounded to the bank";

    // Choosing a number recalls it through the node.
    value->setAndNotify(4);
    // Calling back() on an empty vector is undefined, so this check has to stop the test first.
    ASSERT_FALSE(device.bank->recalled.empty());
    EXPECT_EQ(device.bank->recalled.back(), 4);

    // A bank that goes leaves a value that knows nothing more of it.
    auto* lone = new PPresetChoiceValue;
    lone->setNode(&device);
    auto* shortLived = new MemoryBank("Gone");
    EXPECT_TRUE(lone->setBank(shortLived, 0));
    // This gives up the last reference, so the bank is destroyed here. The value must therefore
    // watch the bank without holding a reference, and drop its pointer when the bank goes.
    shortLived->release();
    EXPECT_EQ(lone->getBank(), nullptr);
    lone->toString(text);
    EXPECT_STREQ(text.str(), "");
    EXPECT_EQ(lone->getMax(), 0);
    // Detaching from a bank is reported as false, where attaching one above gave true.
    EXPECT_FALSE(lone->setBank(nullptr, 0));
    lone->release();
}

TEST_F(PresetChoiceTest, ANodeWithoutBankHasNoChoiceAndTheControlIgnoresClicks) {
    devicetest::TestDevice plain("Plain");
    plat::clearShownMenus();
    // No bank means no choice value at all, so the control made below has to fall back on a plain
    // string value. A click must then return false and show no menu.
    EXPECT_EQ(plain.getPresetChoice(), nullptr);
    auto* control = new PPresetChoice(URect(0, 0, 100, 16), 0, &plain);
    ASSERT_TRUE(control->UControl::getValue());
    EXPECT_TRUE(control->UControl::getValue()->isKindOf("UStringValue"));
    EXPECT_FALSE(control->doPresetChoice());
    EXPECT_EQ(plat::shownMenus().size(), 0u);
    control->release();
}

TEST_F(PresetChoiceTest, ThirtyPresetsGiveTheMenuMoreOrAFolderTheBrowser) {
    BankDevice device;
    auto* control = new PPresetChoice(URect(0, 0, 100, 16), 0, &device);
    // Thirty is the largest flat bank still shown as a menu; the one extra preset below makes 31
    // and tips it over to the browser.
    device.bank->fill("p", 30);
    EXPECT_FALSE(control->wantsBrowser(device.bank));
    device.bank->fill("q", 1);
    EXPECT_TRUE(control->wantsBrowser(device.bank));
    // Back to three presets, far below the limit, so that the folder alone decides. It counts
    // although it holds no presets.
    device.bank->names.resize(3);
    device.bank->folder("Leads");
    EXPECT_TRUE(control->wantsBrowser(device.bank));
    control->release();
}

TEST_F(PresetChoiceTest, TheMenuTicksTheCurrentPresetAndChoosingRecallsIt) {
    BankDevice device;
    device.bank->fill("p", 3);
    MemoryBank* leads = device.bank->folder("Leads");
    leads->fill("lead", 2);
    device.bank->folder("Empty");
    // Flat numbers: p0-p2 are 0-2, lead0-lead1 3-4. The menu shows the folders first.
    auto* menu = new UMenu("");
    // Tags start at 1 and follow the order of the menu, not the flat numbers. Leads comes first,
    // so lead0 and lead1 get tags 1 and 2, then p0 to p2 get 3 to 5. Flat number 4 is lead1, hence
    // the returned tag 2. flatIndexOfTag goes the other way, and tag 6, past the last preset,
    // gives -1.
    EXPECT_EQ(PPresetChoice::buildMenu(device.bank, menu, 4), 2);
    // Four items are the Leads submenu and the three presets of the bank itself.
    ASSERT_EQ(menu->getItems().getCount(), 4) << "the empty folder is dropped";
    auto* sub = static_cast<UMenu*>(menu->getItems().at(0));
    EXPECT_STREQ(sub->getTitle(), "Leads");
    EXPECT_EQ(PPresetChoice::flatIndexOfTag(device.bank, 1), 3);
    EXPECT_EQ(PPresetChoice::flatIndexOfTag(device.bank, 2), 4);
    EXPECT_EQ(PPresetChoice::flatIndexOfTag(device.bank, 3), 0);
    EXPECT_EQ(PPresetChoice::flatIndexOfTag(device.bank, 6), -1);
    menu->release();

    // A plain bank: the current preset is ticked in the shown menu, the choice is recalled.
    BankDevice small("Small");
    // Five presets without folders stay under the browser's limit, so the click takes the menu
    // path.
    small.bank->fill("s", 5);
    choiceOf(small)->setValue(2);
    auto* control = new PPresetChoice(URect(0, 0, 100, 16), 0, &small);
    plat::clearShownMenus();
    // The choice has to be queued before the click, since doPresetChoice shows the menu and
    // handles its result before it returns.
    plat::pushMenuChoice("s4");
    EXPECT_TRUE(control->doPresetChoice());
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    EXPECT_EQ(plat::shownMenus()[0].chosen, "s4");
    EXPECT_EQ(choiceOf(small)->getValue(), 4);
    ASSERT_FALSE(small.bank->recalled.empty());
    EXPECT_EQ(small.bank->recalled.back(), 4);
    // Dismissed: nothing changes.
    EXPECT_TRUE(control->doPresetChoice());
    // The queue is empty by now, so the second menu ends without a choice. doPresetChoice still
    // returns true: it tells that a menu was shown, not that something was picked.
    EXPECT_EQ(choiceOf(small)->getValue(), 4);
    control->release();
}

TEST_F(PresetChoiceTest, TheBrowserOpensBelowOrAboveTheControl) {
    struct Case {
        int32 y, top, height;
    };
    // A desktop 800 high: room below is min(400, 800 - y); under 240 the browser goes above.
    for (const Case& c : {Case{700, 282, 400}, Case{100, 100, 400}, Case{500, 500, 300}, Case{561, 143, 400}}) {
        // At y 500 there is room for 300, enough to stay below at that reduced height. At 561 only
        // 239 is left, one under the limit, so the frame goes above with its full 400: top 143
        // puts its bottom at 543, which is 18 over the given point. At 700 the same rule gives 282
        // to 682.
        const URect frame = PPresetChoice::browserFrame(UPoint(40, c.y), 800);
        EXPECT_EQ(frame.top, c.top) << c.y;
        EXPECT_EQ(frame.getHeight(), c.height) << c.y;
        EXPECT_EQ(frame.getWidth(), 230);
        EXPECT_EQ(frame.left, 40);
    }
}

TEST_F(PresetChoiceTest, TheFilterListsFoldersNamingItWholeElseOnlyMatchingNames) {
    BankDevice device;
    device.bank->names = {"PAD one", "Bass"};
    MemoryBank* warm = device.bank->folder("Warm Pads");
    warm->names = {"Strings", "Choir"};
    MemoryBank* inner = warm->folder("Inner");
    inner->names = {"Deep"};
    MemoryBank* leads = device.bank->folder("Leads");
    leads->names = {"Soft pad", "Lead", "Sawpad"};
    device.bank->folder("Keys")->names = {"Piano"};

    auto* informer = new PPresetChoiceInformer(&device, device.bank);
    // Without a filter: folders, then presets.
    EXPECT_EQ(
        rows(informer, informer->getTree()->root, true),
        (std::vector<std::string>{"0 Warm Pads", "1 Inner", "2 Deep", "1 Strings", "1 Choir", "0 Leads", "1 Soft pad",
                                  "1 Lead", "1 Sawpad", "0 Keys", "1 Piano", "0 PAD one", "0 Bass"}));

    // "pad" occurs in the folder name Warm Pads, so all of that folder is listed, even Strings and
    // the nested Deep. Leads does not contain it and shrinks to its matching presets, while Keys
    // has no match at all and vanishes. "PAD one" shows that case is ignored.
    PPresetChoiceInformer::resetFilterText("pad");
    // The filter text is static and knows no tree, so rows filled under the former text have to be
    // forgotten before the tree is read again.
    informer->getTree()->forgetFilled();
    EXPECT_EQ(rows(informer, informer->getTree()->root, true),
              (std::vector<std::string>{"0 Warm Pads", "1 Inner", "2 Deep", "1 Strings", "1 Choir", "0 Leads",
                                        "1 Soft pad", "1 Sawpad", "0 PAD one"}));
    EXPECT_EQ(informer->countMatching(leads), 2);
    // The argument counts among the matches, but the result carries its place in the bank: match 1
    // of Leads is Sawpad, whose index is 2 because "Lead" lies between. Recalls need the bank's
    // index.
    PBrowsePreset* second = informer->matchingPreset(leads, 1);
    ASSERT_TRUE(second);
    EXPECT_STREQ(second->name.str(), "Sawpad");
    EXPECT_EQ(second->index, 2);
    // matchingPreset hands over a reference, which the caller must release.
    second->release();
    EXPECT_EQ(informer->matchingPreset(leads, 2), nullptr);

    // Texts with pattern characters are plain texts.
    for (const char* odd : {"%", "[.*", "%s%n", "\\"}) {
        // These would be wildcards, broken expressions or format directives if the filter were
        // read as a pattern. No name contains them literally, so each must give an empty list.
        PPresetChoiceInformer::resetFilterText(odd);
        informer->getTree()->forgetFilled();
        EXPECT_TRUE(rows(informer, informer->getTree()->root, true).empty()) << odd;
    }
    leads->names.push_back("100% [.*]");
    // The same characters must still find a name that really contains them, here in the middle of
    // "100% [.*]".
    PPresetChoiceInformer::resetFilterText("% [.");
    informer->getTree()->forgetFilled();
    EXPECT_EQ(rows(informer, informer->getTree()->root, true), (std::vector<std::string>{"0 Leads", "1 100% [.*]"}));
    informer->release();
}

TEST_F(PresetChoiceTest, TheFilterIgnoresCaseWithoutTouchingTheProcessDefault) {
    BankDevice device;
    device.bank->names = {"Big PAD"};
    auto* informer = new PPresetChoiceInformer(&device, device.bank);
    // Case sensitivity of strings is a setting for the whole process. The filter must find "PAD"
    // under either setting and leave it as it was, because flipping it would change comparisons
    // elsewhere.
    FTypes::String::setDefaultCaseSensitive(true);
    PPresetChoiceInformer::resetFilterText("pad");
    EXPECT_EQ(informer->countMatching(device.bank), 1);
    EXPECT_TRUE(FTypes::String::getDefaultCaseSensitive());
    FTypes::String::setDefaultCaseSensitive(false);
    EXPECT_EQ(informer->countMatching(device.bank), 1);
    EXPECT_FALSE(FTypes::String::getDefaultCaseSensitive());
    // Puts the setting back to true for the tests that run later.
    FTypes::String::setDefaultCaseSensitive(true);
    informer->release();
}

TEST_F(PresetChoiceTest, LargeAndDeepBanksStayBounded) {
    BankDevice device;
    device.bank->fill("preset ", 10000);
    MemoryBank* deepest = device.bank;
    // Each folder is created inside the one before, giving a chain 100 levels deep with a single
    // preset at its end.
    for (int i = 0; i < 100; ++i)
        deepest = deepest->folder(("level " + std::to_string(i)).c_str());
    deepest->names = {"bottom pad"};
    auto* informer = new PPresetChoiceInformer(&device, device.bank);
    PPresetChoiceInformer::resetFilterText("bottom");
    CmLinkedList top;
    // Only the innermost folder holds a match. Listing the 99 folders above it would make the user
    // open each in turn, so getChildren answers with that one folder directly.
    ASSERT_TRUE(informer->getChildren(device.bank, &top, nullptr));
    ASSERT_EQ(top.getCount(), 1);
    EXPECT_EQ(top.getHead()->element, deepest) << "pass-through banks are skipped down to the match";
    // The list does not release its elements: the caller gives up each reference first, then
    // removeAll drops the nodes.
    top.getHead()->element->release();
    top.removeAll();
    PPresetChoiceInformer::resetFilterText("preset 999");
    CmLinkedList matches;
    ASSERT_TRUE(informer->getChildren(device.bank, &matches, nullptr));
    // "preset 999" and "preset 9990" to "preset 9999".
    EXPECT_EQ(matches.getCount(), 11);
    for (CmLinkedListNode* n = matches.getHead(); n; n = n->next)
        n->element->release();
    matches.removeAll();
    informer->release();

    auto* menu = new UMenu("");
    PPresetChoice::buildMenu(device.bank, menu, 10000);
    // The 10000 presets of the top bank, one submenu for each of the 100 folders, and the one
    // preset at the bottom.
    EXPECT_EQ(menu->countAllItems(), 10000 + 100 + 1);
    // Folders come first in the menu, so "bottom pad" has tag 1. In flat numbers it follows the
    // top bank's own 0 to 9999, which makes it 10000.
    EXPECT_EQ(PPresetChoice::flatIndexOfTag(device.bank, 1), 10000);
    menu->release();
}

TEST_F(PresetChoiceTest, SelectionIsRecalledAfterAPauseAndFoldersOpenLater) {
    BankDevice device;
    device.bank->names = {"One", "Two", "Three"};
    device.bank->folder("Folder")->names = {"Inside"};
    PPresetChoiceValue* value = choiceOf(device);
    auto* informer = new PPresetChoiceInformer(&device, device.bank);
    auto* view = new GTreeView(URect(0, 0, 230, 300), informer, 2, 1026, 16);
    showInWindow(view, URect(100, 100, 330, 400));
    GTreeViewer* viewer = view->getTreeViewer();
    ASSERT_TRUE(viewer);
    informer->getTree()->fillAll();

    // Selects a row by its text and then reports the change to the informer directly, which starts
    // the pause that idle later measures. The text must name an existing row, as a null entry
    // would otherwise be added.
    auto select = [&](const char* text) {
        CmArray entries(0, 2);
        entries.add(findRow(informer, text));
        viewer->selectEntries(&entries, false);
        entries.removeAll();
        informer->selectionChanged(viewer);
    };

    select("Three");
    EXPECT_TRUE(informer->getState() & PPresetChoiceInformer::kPendingSelection);
    // The pause must be longer than 100 ms, so exactly 100 still leaves the selection pending and
    // one more millisecond recalls it. This keeps a quick walk through the rows from loading every
    // preset passed.
    clock.advance(100);
    informer->idle();
    EXPECT_TRUE(device.bank->recalled.empty()) << "not before more than 100 ms";
    EXPECT_TRUE(informer->getState() & PPresetChoiceInformer::kPendingSelection);
    clock.advance(1);
    informer->idle();
    ASSERT_EQ(device.bank->recalled.size(), 1u);
    EXPECT_EQ(device.bank->recalled.back(), 2);
    EXPECT_EQ(value->getValue(), 2);
    EXPECT_FALSE(informer->getState() & PPresetChoiceInformer::kPendingSelection);

    // A folder row: too early for opening, and the pending selection is dropped.
    GTreeEntry* folder = findRow(informer, "Folder");
    // Gives the folder a known closed state, so that an expanded flag seen later can only come
    // from idle.
    informer->getTree()->setExpanded(folder, false);
    select("Folder");
    // 300 ms is past the pause for recalling a preset but too short for opening a folder. This
    // idle call uses up the selection, so the 600 ms that follow cannot add up with it.
    clock.advance(300);
    informer->idle();
    EXPECT_FALSE(folder->flags & GTreeEntry::kEntryExpanded);
    EXPECT_FALSE(informer->getState() & PPresetChoiceInformer::kPendingSelection);
    clock.advance(600);
    informer->idle();
    EXPECT_FALSE(folder->flags & GTreeEntry::kEntryExpanded) << "nothing pending any more";
    select("Folder");
    // The full wait passes in one step before idle is called, so the selection is still pending
    // when the folder becomes due.
    clock.advance(601);
    informer->idle();
    EXPECT_TRUE(folder->flags & GTreeEntry::kEntryExpanded);

    // Clicking the current preset closes without a recall; another one recalls it.
    GTreeEntry* current = findRow(informer, "Three");
    // "Three" has index 2, the value recalled above.
    EXPECT_TRUE(informer->isCurrentPreset(current));
    EXPECT_TRUE(informer->cellClicked(current, nullptr, 0, viewer, 0));
    // The count stays at 1: the click is accepted, but the preset already in use is not loaded
    // again.
    EXPECT_EQ(device.bank->recalled.size(), 1u);
    EXPECT_TRUE(informer->cellClicked(findRow(informer, "One"), nullptr, 0, viewer, 0));
    EXPECT_EQ(device.bank->recalled.back(), 0);
    EXPECT_EQ(value->getValue(), 0);

    // The filter in use shows the current row selected.
    informer->setFilter("o");
    // The current preset is now "One", which also passes the filter "o" whatever its case, so it
    // has a row that can be selected.
    CmLinkedList selected;
    informer->collectSelection(&selected, true, nullptr);
    ASSERT_EQ(selected.getCount(), 1);
    auto* shown = static_cast<PBrowsePreset*>(selected.getHead()->element);
    EXPECT_STREQ(shown->name.str(), "One");
    selected.removeAll();
    informer->release();
}

TEST_F(PresetChoiceTest, PopupMenuValueSetsTheChosenTagAndEmptiesTheMenu) {
    auto* value = new UMenuValue(nullptr, true);
    UMenu* menu = value->getUMenu();
    menu->addCommand("First", 10);
    menu->addCommand("Second", 20);
    // The value starts at a tag other than the one to be chosen, so the change to 20 shows that
    // the choice arrived.
    value->setValue(10);
    plat::clearShownMenus();
    plat::pushMenuChoice("Second");
    EXPECT_GE(popupMenuValue(UPoint(10, 10), value, true), 0);
    EXPECT_EQ(value->getValue(), 20);
    // Showing the menu uses up its items, so whoever wants to show it again has to add them anew,
    // as done below.
    EXPECT_EQ(menu->getItems().getCount(), 0);
    menu->addCommand("First", 10);
    menu->addCommand("Second", 20);
    // Nothing is queued now, so the menu is dismissed. A negative result stands for no choice, the
    // same answer a null value gives, and the tag set before remains.
    EXPECT_LT(popupMenuValue(UPoint(10, 10), value, true), 0) << "dismissed";
    EXPECT_EQ(value->getValue(), 20);
    EXPECT_LT(popupMenuValue(UPoint(10, 10), nullptr, true), 0);
    value->release();
}

TEST_F(PresetChoiceTest, TheSkinMakesTheControlAndTheBrowser) {
    // The wizard is a single shared instance. The description set here is taken away again at the
    // end, so these templates do not reach other tests.
    UIWizard::getInstance()->setDescription(new UIDescription);
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(kSkin));
    BankDevice device;
    device.bank->fill("p", 20);
    device.bank->folder("Pads")->fill("pad", 3);
    // p0 to p19 take the flat numbers 0 to 19 and the folder's presets 20 to 22, so 21 is pad1.
    choiceOf(device)->setValue(21);
    UView* panel = UIWizard::getInstance()->createView("Panel", &device);
    ASSERT_TRUE(panel);
    auto* control = static_cast<PPresetChoice*>(findKind(panel, "PPresetChoice"));
    ASSERT_TRUE(control);
    // The control must share the device's own choice value, not hold a copy, so that changes made
    // on either side are seen by the other.
    EXPECT_EQ(control->UControl::getValue(), device.getPresetChoice());
    FTypes::String shown;
    device.getPresetChoice()->toString(shown);
    EXPECT_STREQ(shown.str(), "pad1");
    showInWindow(panel, URect(100, 100, 300, 140));

    // Set before the browser opens, since its edit field takes over the text last used. The
    // current preset pad1 passes this filter and can therefore be selected in the tree.
    PPresetChoiceInformer::resetFilterText("pad");
    UWindow* popup = control->openBrowser(UPoint(110, 126));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(control->getTreeViewer());
    auto* filter = static_cast<UTextEdit*>(findKind(popup, "UTextEdit"));
    ASSERT_TRUE(filter);
    FTypes::String text;
    filter->UControl::getValue()->toString(text);
    EXPECT_STREQ(text.str(), "pad");
    // The current preset is the one selected.
    CmLinkedList selected;
    control->getInformer()->collectSelection(&selected, true, nullptr);
    ASSERT_EQ(selected.getCount(), 1);
    EXPECT_STREQ(static_cast<PBrowsePreset*>(selected.getHead()->element)->name.str(), "pad1");
    selected.removeAll();
    // The popup closes before the window with the control that opened it. Messages are dispatched
    // while the device, its choice value and the description still exist, and those go last.
    popup->close();
    for (UWindow* window : windows)
        window->close();
    windows.clear();
    FMessenger::instance->dispatch();
    device.releaseChoice();
    UIWizard::getInstance()->setDescription(nullptr);
}

} // namespace
