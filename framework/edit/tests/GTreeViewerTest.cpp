/*
 * Drives a tree viewer in a window and checks what comes out: painted pixels, row geometry, mouse
 * and key handling, renaming, Edit actions, drag and drop, and a tree that changes under the
 * viewer. A test calls showTree() with its options, sends input through tap(), key(), sendEdit()
 * or a MouseScript, then reads the selection, the informer's log or the tree. Expected values rest
 * on one tree: Root holds Fruit (apple, apricot, banana), Tools (Hammer with claw, then saw) and
 * readme, in that row order. Tree changes reach the viewer late, so tests call deliverChanges() or
 * updateSize() first, or skip them to test the gap.
 */
#include "framework/edit/GTreeViewer.h"

#include "framework/edit/GTreeViewPopupSelector.h"

#include "framework/edit/tests/ViewerTestSupport.h"

#include <algorithm>
#include <functional>

namespace {

// Adds one helper to ViewerFixture. The tree, viewer, informer, window and processor come from the
// base and are shared by the steps of a test.
class GTreeViewerTest : public ViewerFixture {
protected:
    // Undo puts entries back where the commands put them; the order is not the point here.
    std::vector<std::string> sortedSubTexts(GTreeEntry* entry) {
        // Sorts a copy of the texts, so banana, apple and apple, banana compare equal after an
        // undo. Tests that check positions call subTexts() directly.
        std::vector<std::string> texts = subTexts(*tree, entry);
        std::sort(texts.begin(), texts.end());
        return texts;
    }
};

// --- looks ---

TEST_F(GTreeViewerTest, TheLooksOfATreeViewMatchTheirGoldens) {
    // One picture to compare: the golden's name, the arguments for showTree(), and whether the
    // round also needs a selected row and a drop target.
    struct Look {
        const char* golden;
        int32 options;
        bool columns;
        bool selectAndDrop;
    };
    const Look looks[] = {
        {"tree-view-default", 0, true, false},
        {"tree-view-no-icons-connector-lines", GTreeViewerBase::kTreeNoIcons, false, false},
        {"tree-view-grid-lines", GTreeViewerBase::kTreeColumnLines | GTreeViewerBase::kTreeRowLines, true, false},
        {"tree-view-hidden-root", GTreeViewerBase::kTreeHideRoot, false, false},
        {"tree-view-selected-and-drop-target", 0, false, true},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.golden);
        // Has to come first in the round, because it supplies the viewer and informer that the
        // selection and the drop target work on.
        showTree(look.options, look.columns);
        if (look.selectAndDrop) {
            select(apricot);
            informer->dropTarget = hammer;
        }
        EXPECT_TRUE(matchesGolden(look.golden, window));
        // Each round takes down what showTree() made, so the next look starts with a window and
        // informer of its own. The pointer is set to null because the informer may be gone after
        // the release.
        informer->dropTarget = nullptr;
        window->close();
        windows.clear();
        releaseObject(informer);
        informer = nullptr;
    }
}

// --- geometry ---

TEST_F(GTreeViewerTest, RowsAreSixteenPixelsBelowTheMarginAndAHiddenRootLiesAboveIt) {
    showTree(GTreeViewerBase::kTreeHideRoot);
    struct Case {
        int32 y, row;
    };
    // The first row covers y 6 to 21 and the second starts at 22. Above the margin, -9 still gives
    // row 0, as (-9 - 6) / 16 truncates to 0, while -10 gives exactly -1, the place of the hidden
    // root.
    for (const Case& c : {Case{6, 0}, Case{6 - 15, 0}, Case{6 - 16, -1}, Case{21, 0}, Case{22, 1}})
        EXPECT_EQ(viewer->getRowAt(c.y), c.row) << "y " << c.y;
    GTreeRow first;
    first.row = 0;
    ASSERT_TRUE(viewer->locateRow(first));
    EXPECT_EQ(first.entry, fruit) << "the root is never a row";
    // Fruit with its three entries makes 4 rows, Tools with Hammer, claw and saw another 4, and
    // readme the ninth. The hidden root has no index and answers -1.
    EXPECT_EQ(viewer->getRowCount(), 9);
    EXPECT_EQ(viewer->indexOfEntry(tree->root), -1);
}

// Paints the leaf icon in one pure colour and counts that colour in a snapshot, so the drawn size
// can be read back without knowing where the icons lie. This works as long as nothing else in the
// window is painted 0xFF0000.
TEST_F(GTreeViewerTest, AnIconOfAnySizeFitsTheIconCellOfItsRow) {
    for (const UPoint& size : {UPoint(64, 40), UPoint(12, 10)}) {
        SCOPED_TRACE(size.x);
        showTree(0);
        // The reference to the old icon is given up before the pointer is overwritten, since
        // nothing here could release it afterwards.
        informer->leafIcon->release();
        informer->leafIcon = paintBitmap(size.x, size.y, [&](UDrawPort& port) {
            port.setBrush(UBrush(UColor(0xFF0000u)));
            port.fillRect(URect(0, 0, size.x, size.y));
        });
        int32 leaves = 0;
        for (int32 i = 0; i < viewer->getRowCount(); i++) {
            GTreeRow row;
            row.row = i;
            ASSERT_TRUE(viewer->locateRow(row));
            // The cast yields null for an entry whose data object is no TestNode. Folders are left
            // out too, because the replaced bitmap is the icon of leaves.
            const auto* node = dynamic_cast<TestNode*>(row.entry->dataObject);
            if (node && !node->folder) leaves++;
        }
        ASSERT_GT(leaves, 1);
        const Pixels shown = snapshot(window);
        int32 across = 0, count = 0;
        for (int32 y = 0; y < shown.height; y++)
            for (int32 x = 0, run = 0; x < shown.width; x++) {
                // run counts matching pixels side by side and starts at 0 on each line, so across
                // ends as the widest line of an icon. Icons of different rows lie below one
                // another and cannot lengthen it.
                const bool icon = shown.at(x, y) == 0xFF0000u;
                run = icon ? run + 1 : 0;
                across = std::max(across, run);
                count += icon;
            }
        // A large icon is scaled into 16 x 16; a small one keeps its size.
        const int32 width = size.x > 20 ? 16 : size.x, height = size.x > 20 ? 16 : size.y;
        // Width and area together pin down the shape. The 12 x 10 icon must give a run of 12 and
        // 120 pixels per leaf; the 64 x 40 one a run of 16 and 256 pixels per leaf.
        EXPECT_EQ(across, width);
        EXPECT_EQ(count, leaves * width * height);
        window->close();
        windows.clear();
        releaseObject(informer);
        informer = nullptr;
    }
}

// --- mouse ---

TEST_F(GTreeViewerTest, TheExpanderBoxGrownByTwoPixelsTogglesItsRow) {
    showTree(0);
    GTreeRow row;
    row.entry = tools;
    ASSERT_TRUE(viewer->locateRow(row));
    URect box;
    ASSERT_TRUE(viewer->getExpanderBox(row, box));
    EXPECT_EQ(box.getWidth(), 9);
    MouseScript mouse(viewer, clock);
    // With 2 pixels added on each side, presses from left - 2 to right + 1 count, right being the
    // first pixel outside the box. Toggling Tools changes the rows below it, so the same box stays
    // valid for all three clicks.
    EXPECT_TRUE(mouse.click(UPoint(box.left - 2, box.top - 2)));
    EXPECT_FALSE(tools->flags & GTreeEntry::kEntryExpanded) << "the corner of the grown box collapses";
    // Tools is collapsed at this point. If this press toggled it, the flag would be set again, so
    // the clear flag shows that the press missed.
    mouse.click(UPoint(box.left - 3, box.top + 4));
    EXPECT_FALSE(tools->flags & GTreeEntry::kEntryExpanded) << "a pixel further out is no expander press";
    mouse.click(UPoint(box.right + 1, box.bottom + 1));
    EXPECT_TRUE(tools->flags & GTreeEntry::kEntryExpanded);
}

// claw lies two levels down, inside Hammer inside Tools. Collapsing Tools takes away the anchor's
// row, so the anchor, the selection and the current folder have to move up to Tools, the nearest
// entry that still has a row.
TEST_F(GTreeViewerTest, CollapsingTheFolderThatHoldsTheAnchorMovesSelectionAndCurrentFolderToIt) {
    showTree(0);
    select(claw);
    ASSERT_EQ(anchorText(), "claw");
    GTreeRow row;
    row.entry = tools;
    ASSERT_TRUE(viewer->locateRow(row));
    URect box;
    ASSERT_TRUE(viewer->getExpanderBox(row, box));
    MouseScript mouse(viewer, clock);
    mouse.click(UPoint(box.left + 4, box.top + 4));
    EXPECT_EQ(anchorText(), "Tools");
    EXPECT_EQ(selectedTexts(), std::vector<std::string>{"Tools"});
    EXPECT_EQ(viewer->getCurrentFolder(), tools);
    EXPECT_TRUE(tools->flags & GTreeEntry::kEntryCurrentFolder);
    // Hammer is the folder of the claw selected before. It would keep the flag if the viewer
    // marked the new folder without clearing the old one.
    EXPECT_FALSE(hammer->flags & GTreeEntry::kEntryCurrentFolder) << "the mark moved";
}

TEST_F(GTreeViewerTest, CommandTogglesShiftExtendsAndTheRubberBandSelectsTheRowsItCrosses) {
    showTree(GTreeViewerBase::kTreeMultiSelect | GTreeViewerBase::kTreeRubberBand);
    select(apple);
    tap(pointOn(banana), UKeyCode::kCommand);
    EXPECT_EQ(selectedTexts(), (std::vector<std::string>{"apple", "banana"}));
    tap(pointOn(apple), UKeyCode::kCommand);
    EXPECT_EQ(selectedTexts(), std::vector<std::string>{"banana"}) << "a second Command click deselects";
    select(apple);
    tap(pointOn(banana), UKeyCode::kShift);
    EXPECT_EQ(selectedTexts(), (std::vector<std::string>{"apple", "apricot", "banana"}));
    // readme is selected first so that the result also shows the band replacing an older
    // selection: readme must not be in it.
    select(readme);
    const UPoint start = pointBeside(apple);
    MouseScript band(viewer, clock);
    // The moves are queued before click(), which presses the button and lets the tracking loop
    // play them back. The band goes from apple down to the height of banana and so crosses three
    // rows.
    band.moveTo(start.x, start.y + 8).moveTo(start.x, pointOn(banana).y);
    band.click(start);
    EXPECT_EQ(selectedTexts(), (std::vector<std::string>{"apple", "apricot", "banana"}));
}

TEST_F(GTreeViewerTest, EntrySelectedReachesTheWindowOnlyWhenTheViewerAsksForIt) {
    showTree(0);
    tap(pointOn(apple));
    // The flag is not set yet, so the selection of apple must not show up at the window.
    EXPECT_TRUE(window->entries.empty());
    viewer->setViewerFlag(GViewer::kViewerNotifyEntrySelected, true);
    tap(pointOn(banana));
    // Key 14 is Down, and the row after banana is Tools. A selection made by key has to be
    // reported just like one made by click.
    key(14);
    ASSERT_EQ(window->entries.size(), 2u);
    EXPECT_EQ(window->entries[0], banana);
    EXPECT_EQ(window->entries[1], tools);
}

TEST_F(GTreeViewerTest, ASetStopEndsTheClickTrackingAtItsNextPass) {
    showTree(GTreeViewerBase::kTreeMultiSelect);
    const UPoint start = pointBeside(apple);
    MouseScript mouse(viewer, clock);
    // The script sets the global stop first and moves down to banana last. If tracking overlooked
    // the stop, it would play the move as well, and the selection would no longer be apple alone.
    mouse.then([] { gTreeTrackingStop = true; }).hold().hold().hold().moveTo(start.x, pointOn(banana).y);
    mouse.click(start);
    EXPECT_GT(mouse.getStepsLeft(), 0) << "the loop ended before the script did";
    EXPECT_EQ(selectedTexts(), std::vector<std::string>{"apple"});
    // The flag is global, so one left set would also end the next tracking, in this viewer or
    // another.
    EXPECT_FALSE(gTreeTrackingStop) << "the stop is used up";
}

// --- keys ---

TEST_F(GTreeViewerTest, KeysMoveAndExtendTheSelection) {
    showTree(GTreeViewerBase::kTreeMultiSelect);
    constexpr uint8 kReturn = 4, kEsc = 6, kEnd = 9, kHome = 10, kLeft = 11, kUp = 12, kRight = 13, kDown = 14,
                    kPageUp = 15, kPageDown = 16, kShift = UKeyCode::kShift;
    // from is selected before the key is sent, and handled is what key() must return. selection
    // lists the texts in the order the selection holds them, so Shift Up from apricot expects
    // apricot before apple.
    struct Case {
        const char* name;
        GTreeEntry* from;
        uint8 key, modifiers;
        bool handled;
        std::vector<std::string> selection;
    };
    const Case cases[] = {
        {"Down", apple, kDown, 0, true, {"apricot"}},
        {"Up", apple, kUp, 0, true, {"Fruit"}},
        {"Up at the top stays", tree->root, kUp, 0, true, {"Root"}},
        {"Home", banana, kHome, 0, true, {"Root"}},
        {"End", apple, kEnd, 0, true, {"readme"}},
        {"Page Down stops at the last row", apple, kPageDown, 0, true, {"readme"}},
        {"Page Up stops at row 0", banana, kPageUp, 0, true, {"Root"}},
        {"Shift Down extends", apple, kDown, kShift, true, {"apple", "apricot"}},
        {"Shift Up extends upwards", apricot, kUp, kShift, true, {"apricot", "apple"}},
        {"Shift Page Down changes nothing", apple, kPageDown, kShift, true, {"apple"}},
        {"Left on a leaf selects the parent", apple, kLeft, 0, true, {"Fruit"}},
        {"Right on an expanded folder steps down", fruit, kRight, 0, true, {"apple"}},
        {"Left on an expanded folder collapses it", hammer, kLeft, 0, true, {"Hammer"}},
        {"Return opens the anchor", apple, kReturn, 0, true, {"apple"}},
        {"Esc outside a pop-up is not taken", apple, kEsc, 0, false, {"apple"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may collapse a folder, as Left on Hammer does, so each one starts from a fully
        // expanded tree. updateSize() then brings the rows in line with the tree before select()
        // needs them.
        tree->expandAll(true);
        viewer->updateSize(true, true);
        select(c.from);
        EXPECT_EQ(key(c.key, c.modifiers), c.handled);
        EXPECT_EQ(selectedTexts(), c.selection);
        // Lets go of an edit control in case the key opened one, so that the next case does not
        // send its key while an edit is open.
        viewer->setEditControl(nullptr);
    }
    select(hammer);
    key(kLeft);
    EXPECT_FALSE(hammer->flags & GTreeEntry::kEntryExpanded) << "Left collapsed it";
    key(kUp, kShift);
    select(apple);
    // Two Shift Downs from apple reach banana and select three rows. Shift Up then takes banana
    // off again, because apple stays the fixed end of the range.
    key(kDown, kShift);
    key(kDown, kShift);
    key(kUp, kShift);
    EXPECT_EQ(selectedTexts(), (std::vector<std::string>{"apple", "apricot"})) << "the range shrinks from below";
}

// Typed characters join into a prefix until the pause gets too long: after a, a pause of 500 still
// lets p make ap, while after 1200 the r starts a new prefix. With the root hidden, r must find
// readme and not Root.
TEST_F(GTreeViewerTest, TypeAheadSelectsTheFirstMatchAndALatePauseStartsAgain) {
    showTree(GTreeViewerBase::kTreeTypeAhead | GTreeViewerBase::kTreeHideRoot);
    select(readme);
    EXPECT_TRUE(key(0, 0, 'a'));
    EXPECT_EQ(anchorText(), "apple");
    clock.advance(500);
    EXPECT_TRUE(key(0, 0, 'p'));
    EXPECT_EQ(anchorText(), "apple") << "\"ap\" still matches the first";
    clock.advance(1200);
    EXPECT_TRUE(key(0, 0, 'r'));
    EXPECT_EQ(anchorText(), "readme") << "after a long pause \"r\" starts again";
    // x follows r without a pause, so the search is for rx, which no row starts with.
    EXPECT_FALSE(key(0, 0, 'x'));
    select(saw);
    // Collapsing through the tree and not through the viewer leaves saw as the anchor although it
    // has no row any more. The search then has no row to go on from.
    tree->setExpanded(tools, false);
    viewer->updateSize(true, true);
    clock.advance(1200);
    EXPECT_FALSE(key(0, 0, 'q')) << "nothing matches, the hidden root's text included";
    // f comes right after the q that failed, without a pause. A character that matches nothing
    // must therefore not stay in the prefix, as qf would find no row.
    EXPECT_TRUE(key(0, 0, 'f'));
    EXPECT_EQ(anchorText(), "Fruit") << "an unlisted anchor restarts at the first row";
}

// clear() leaves the root, and kTreeHideRoot keeps that out of the rows, so the viewer has none at
// all. Each kind of input has to cope with finding no row and no anchor.
TEST_F(GTreeViewerTest, ATreeWithoutRowsTakesKeysClicksAndDropsQuietly) {
    tree->clear();
    showTree(GTreeViewerBase::kTreeHideRoot | GTreeViewerBase::kTreeMultiSelect);
    EXPECT_EQ(viewer->getRowCount(), 0);
    for (uint8 each : {9, 10, 11, 12, 13, 14, 15, 16})
        key(each);
    EXPECT_EQ(selected()->getCount(), 0);
    MouseScript mouse(viewer, clock);
    EXPECT_FALSE(mouse.click(UPoint(30, 30)));
    // The pack starts with the reference from new, which the test gives back itself after the last
    // use. The same holds for the packs in the other tests.
    auto* pack = new UDragPack(nullptr, nullptr, 0);
    EXPECT_FALSE(viewer->canAcceptDrop(UPoint(30, 30), pack));
    pack->release();
    EXPECT_EQ(sendEdit("Interpret", "Delete"), 0);
}

// --- renaming ---

TEST_F(GTreeViewerTest, AClickOnTheSelectedTextRenamesThroughTheInformerOnce) {
    showTree(0);
    // Sorting is switched on for the tree and for Fruit, so the rename has to move the entry.
    // cherry takes over apple's place at the front and must end up last.
    tree->flags |= GTree::kTreeSortEntries;
    fruit->flags |= GTreeEntry::kEntrySorted;
    select(apple);
    tap(pointOn(apple));
    UTextEdit* edit = viewer->getEditControl();
    ASSERT_NE(edit, nullptr) << "the click on the selected text opened the edit control";
    ASSERT_TRUE(edit->isEditing());
    plat::setEditFieldText(edit->getCell().getField(), "cherry");
    // Key 4 is Return and commits the text. The dispatch after it delivers the queued messages,
    // and the edit control is expected to be gone once they have run.
    edit->keyDown(UKeyCode(0, 4, 0));
    FMessenger::instance->dispatch();
    EXPECT_EQ(informer->log, std::vector<std::string>{"rename cherry"});
    EXPECT_EQ(viewer->getEditControl(), nullptr);
    EXPECT_EQ(subTexts(*tree, fruit), (std::vector<std::string>{"apricot", "banana", "cherry"})) << "re-sorted";
}

// Key 6 is Esc and throws away a real change; key 4 commits a text that is the same as before or
// empty. In each case the log stays empty and the entry keeps its text.
TEST_F(GTreeViewerTest, EscAnUnchangedOrAnEmptyTextNeverReachTheInformer) {
    showTree(0);
    struct Case {
        const char* name;
        const char* typed;
        uint8 key;
    };
    for (const Case& c : {Case{"Esc", "cherry", 6}, Case{"unchanged", "apple", 4}, Case{"empty", "", 4}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(viewer->beginEditEntry(apple));
        UTextEdit* edit = viewer->getEditControl();
        ASSERT_NE(edit, nullptr);
        plat::setEditFieldText(edit->getCell().getField(), c.typed);
        edit->keyDown(UKeyCode(0, c.key, 0));
        FMessenger::instance->dispatch();
        EXPECT_EQ(viewer->getEditControl(), nullptr);
    }
    EXPECT_TRUE(informer->log.empty());
    EXPECT_EQ(std::string(tree->getText(apple)), "apple");
}

TEST_F(GTreeViewerTest, TheEditTagCounterWrapsFromMinusTenThousandToMinusOneThousand) {
    // The counter belongs to the class, not to a viewer, so edits in other tests may have moved
    // it. From the reset on, 9000 calls hand out -1000 down to -9999, as -1000 - 8999 = -9999, and
    // the next call wraps.
    GTreeViewerBase::resetEditTag();
    int32 last = 0;
    for (int32 i = 0; i < 9000; ++i)
        last = GTreeViewerBase::nextEditTag();
    EXPECT_EQ(last, -9999);
    EXPECT_EQ(GTreeViewerBase::nextEditTag(), -1000);
}

// --- Edit actions ---

TEST_F(GTreeViewerTest, CanInterpretAnswersForTheEditActions) {
    showTree(GTreeViewerBase::kTreeMultiSelect, false, GTreeInformer::kInformerClipboard);
    // The clipboard is shared by the program. Entries left in it by another test could make Paste
    // answer 1.
    UClipboard::instance->removeAll();
    // answer is 1 if the action can run in the viewer's present state and 0 if it cannot. An
    // unknown name such as Rotate also gives 0.
    struct Case {
        const char* name;
        bool withSelection;
        int32 answer;
    };
    const Case cases[] = {
        {"Delete", false, 0},     {"Delete", true, 1}, {"Select All", false, 1}, {"Select None", false, 0},
        {"Select None", true, 1}, {"Copy", false, 0},  {"Copy", true, 1},        {"Paste", true, 0},
        {"Open", true, 1},        {"Open", false, 0},  {"Cut", true, 0},         {"Rotate", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.withSelection ? " with" : " without") + " a selection");
        // The viewer is shared by the cases, so a case without a selection must undo what an
        // earlier select(apple) left behind. Otherwise that selection would decide the answer.
        if (c.withSelection)
            select(apple);
        else
            viewer->showEntry(nullptr, false, false), viewer->selectAll(false);
        EXPECT_EQ(sendEdit("CanInterpret", c.name), c.answer);
    }
    auto* category = new GAction("Window", "Close");
    FMessage asking("CanInterpret");
    asking.setObject(GAction::kActionArgument, category, 1);
    EXPECT_EQ(viewer->notify(&asking), 0) << "another category";
    FMessage bare("CanInterpret");
    EXPECT_EQ(viewer->notify(&bare), -1) << "no action";
}

// Both removals go into one macro, so the undo stack holds one entry and a single undo() restores
// both rows. apple was first in Fruit; with apple and banana gone, apricot holds that place and
// becomes the selection.
TEST_F(GTreeViewerTest, DeletingTwoRowsIsOneMacroWhoseUndoBringsBothBack) {
    showTree(GTreeViewerBase::kTreeMultiSelect);
    select(apple);
    tap(pointOn(banana), UKeyCode::kCommand);
    ASSERT_EQ(selected()->getCount(), 2);
    EXPECT_EQ(sendEdit("Interpret", "Delete"), 1);
    EXPECT_EQ(subTexts(*tree, fruit), std::vector<std::string>{"apricot"});
    EXPECT_EQ(processor->getUndoStack().getCount(), 1);
    EXPECT_EQ(selectedTexts(), std::vector<std::string>{"apricot"}) << "the first deleted row's place";
    processor->undo();
    deliverChanges();
    EXPECT_EQ(sortedSubTexts(fruit), (std::vector<std::string>{"apple", "apricot", "banana"}));
}

// Copy stores apple, then banana. Paste adds them behind claw from the last to the first, so
// banana comes before apple, and both inserts form one undo step.
TEST_F(GTreeViewerTest, CopyThenPasteOnAFolderInsertsInReverseClipboardOrder) {
    showTree(GTreeViewerBase::kTreeMultiSelect, false, GTreeInformer::kInformerClipboard);
    select(apple);
    tap(pointOn(banana), UKeyCode::kCommand);
    EXPECT_EQ(sendEdit("Interpret", "Copy"), 1);
    ASSERT_EQ(UClipboard::instance->getCount(), 2);
    select(hammer);
    EXPECT_EQ(sendEdit("CanInterpret", "Paste"), 1);
    EXPECT_EQ(sendEdit("Interpret", "Paste"), 1);
    EXPECT_EQ(subTexts(*tree, hammer), (std::vector<std::string>{"claw", "banana", "apple"}));
    processor->undo();
    EXPECT_EQ(subTexts(*tree, hammer), std::vector<std::string>{"claw"}) << "one undo takes both out";
}

// Select All takes the siblings of the anchor, here the three entries of Fruit, and returns 2
// where Select None and Open return 1. The viewer shows the root, so selecting all rows would give
// a longer list.
TEST_F(GTreeViewerTest, SelectAllSelectNoneAndOpenWithKindFour) {
    showTree(GTreeViewerBase::kTreeMultiSelect);
    select(apricot);
    EXPECT_EQ(sendEdit("Interpret", "Select All"), 2);
    EXPECT_EQ(selectedTexts(), (std::vector<std::string>{"apple", "apricot", "banana"})) << "the siblings";
    EXPECT_EQ(sendEdit("Interpret", "Select None"), 1);
    EXPECT_EQ(selected()->getCount(), 0);
    select(saw);
    EXPECT_EQ(sendEdit("Interpret", "Open"), 1);
    EXPECT_EQ(informer->log, std::vector<std::string>{"cell saw 0 4"});
}

// --- drag and drop ---

TEST_F(GTreeViewerTest, TwoRowsDroppedOnAFolderRowAreOneMoveThatUndoes) {
    showTree(GTreeViewerBase::kTreeMultiSelect);
    select(apple);
    tap(pointOn(banana), UKeyCode::kCommand);
    // The pack names the viewer as its source, so the drop is a move of its own rows and not the
    // arrival of foreign data.
    auto* pack = new UDragPack(selected(), viewer, 0);
    const UPoint onHammer = pointOn(hammer);
    EXPECT_TRUE(viewer->canAcceptDrop(onHammer, pack));
    // canAcceptDrop() leaves the target in the informer while the drag hovers. receiveDrop() has
    // to clear it, or Hammer would go on being painted as the drop target.
    EXPECT_EQ(informer->dropTarget, hammer);
    EXPECT_EQ(viewer->receiveDrop(onHammer, pack), 1);
    pack->release();
    EXPECT_EQ(informer->dropTarget, nullptr);
    // Moved rows keep the order of the selection behind claw, unlike pasted ones, which come in
    // reverse.
    EXPECT_EQ(subTexts(*tree, hammer), (std::vector<std::string>{"claw", "apple", "banana"}));
    ASSERT_EQ(processor->getUndoStack().getCount(), 1);
    processor->undo();
    EXPECT_EQ(sortedSubTexts(fruit), (std::vector<std::string>{"apple", "apricot", "banana"}));
    EXPECT_EQ(subTexts(*tree, hammer), std::vector<std::string>{"claw"});
}

// getRowTop() of the row count is the top of the row that would follow the last one, so 3 pixels
// further down lies empty space. The root is set as target there although the answer is false, so
// the answer alone does not tell whether a target was set.
TEST_F(GTreeViewerTest, ADropBelowTheLastRowTargetsTheRootWhileTrackingAnswersFalse) {
    showTree(0);
    select(apple);
    auto* pack = new UDragPack(selected(), viewer, 0);
    EXPECT_FALSE(viewer->canAcceptDrop(UPoint(40, viewer->getRowTop(viewer->getRowCount()) + 3), pack));
    EXPECT_EQ(informer->dropTarget, tree->root);
    pack->release();
}

// 300 more rows of 16 pixels add 4800 pixels, which makes the selection taller than the view. The
// drag image must be cut down to the visible part and still not be empty.
TEST_F(GTreeViewerTest, TheDragImageOfALongSelectionStaysWithinTheVisibleRect) {
    // emplace_back() returns the stored pointer, so a node is recorded in the fixture and handed
    // to the tree in one step.
    for (int32 i = 0; i < 300; ++i)
        tree->insertObject(tools, nodes.emplace_back(new TestNode(("tool " + std::to_string(i)).c_str(), false)),
                           nullptr, -1);
    showTree(GTreeViewerBase::kTreeMultiSelect, false, GTreeInformer::kInformerCrossSelect);
    viewer->selectAll(true);
    URect whole, visible;
    viewer->getSelectionRect(selected(), whole);
    viewer->getVisibleRect(visible);
    ASSERT_GT(whole.getHeight(), visible.getHeight());
    viewer->startDrag();
    const URect& image = viewer->getLastDragImageRect();
    EXPECT_FALSE(image.isEmpty());
    EXPECT_TRUE(visible.contains(image));
    EXPECT_EQ(informer->dropTarget, nullptr);
}

// --- the tree changing under the viewer ---

TEST_F(GTreeViewerTest, EntriesFreedBeforeTheTreeAnnouncesItAreNeverFollowed) {
    showTree(GTreeViewerBase::kTreeMultiSelect);
    // One kind of input that runs after the entries are freed and before the viewer is told. At
    // that moment the selection, the anchor, the drop target and the open edit were all set up
    // with freed entries.
    struct Step {
        const char* name;
        std::function<void()> use;
    };
    const Step steps[] = {
        {"a key", [&] { key(14); }},
        {"Delete", [&] { sendEdit("Interpret", "Delete"); }},
        {"a drag",
         [&] {
             auto* pack = new UDragPack(selected(), viewer, 0);
             viewer->canAcceptDrop(UPoint(40, 30), pack);
             viewer->receiveDrop(UPoint(40, 30), pack);
             pack->release();
         }},
        {"a click", [&] { tap(UPoint(40, 30)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        GTreeEntry* box = tree->insertFolder(tree->root, "Box", -1);
        GTreeEntry* inside = tree->insertFolder(box, "inside", -1);
        tree->insertFolder(inside, "deep", -1);
        tree->expandAll(true);
        viewer->updateSize(true, true);
        select(inside);
        // The selection now holds a child and its parent, and both go when Box is removed.
        selected()->add(box);
        informer->dropTarget = inside;
        ASSERT_TRUE(viewer->beginEditEntry(inside));
        tree->removeEntry(box);
        step.use();
        // inside points to a freed entry by now. It serves as an address to look for and must not
        // be dereferenced.
        EXPECT_FALSE(selected()->holdsEntry(inside));
        EXPECT_NE(viewer->getAnchor(), inside);
        // The late announcement is delivered at the end of the round, so the next one builds its
        // new Box with a viewer that is up to date.
        deliverChanges();
    }
}

// Setting what is already set is the case in which letting go of the old object first could free
// it before it is taken again. The columns must also keep both their entries.
TEST_F(GTreeViewerTest, SettingTheSameToolOrColumnsAgainKeepsThem) {
    showTree(0, true);
    auto* tool = new GTool;
    viewer->setTool(tool);
    viewer->setTool(tool);
    EXPECT_EQ(viewer->getOwnTool(), tool);
    EXPECT_EQ(tool->getViewer(), viewer);
    UColumnList* list = viewer->getColumns();
    ASSERT_NE(list, nullptr);
    viewer->setColumns(list);
    EXPECT_EQ(viewer->getColumns(), list);
    EXPECT_EQ(list->getCount(), 2);
    // The viewer gives up the tool first; release() then returns the reference that the test got
    // from new.
    viewer->setTool(nullptr);
    tool->release();
}

// Both viewers use the same informer and have apple selected, so adding each viewer's selection
// without a check would give two entries.
TEST_F(GTreeViewerTest, CollectSelectionAddsAnEntrySelectedInTwoViewersOnce) {
    showTree(0);
    // This viewer is never put into a window, so the test owns it and releases it itself.
    auto* second = new GTreeViewer(URect(0, 0, 100, 100), informer, 0);
    select(apple);
    second->showEntry(apple, false, false);
    CmLinkedList out;
    EXPECT_TRUE(informer->collectSelection(&out, true, nullptr));
    EXPECT_EQ(out.getCount(), 1);
    second->release();
}

// --- the pop-up tree selector ---

TEST_F(GTreeViewerTest, ThePopupSelectorFollowsTheMouseStartsAtTheAnchorAndTogglesExpanders) {
    showTree(0);
    select(apricot);
    GTreeViewPopupSelector selector(view);
    int32 item = -1, column = -1;
    ASSERT_TRUE(selector.getSelectedItem(&item, &column));
    EXPECT_EQ(item, viewer->indexOfEntry(apricot)) << "the focus entry's row";
    // The selector takes points in the coordinates of its own view, while pointOn() and
    // getExpanderBox() answer in those of the viewer. The way round through the window works
    // because both views lie in the same one.
    auto inView = [&](const UPoint& inViewer) {
        UPoint p(inViewer);
        viewer->localToWindow(p);
        view->windowToLocal(p);
        return p;
    };
    ASSERT_TRUE(selector.findItemAt(inView(pointOn(saw)), &item, &column));
    EXPECT_EQ(item, viewer->indexOfEntry(saw));
    selector.setItemSelected(item, column, true);
    EXPECT_EQ(selectedTexts(), std::vector<std::string>{"saw"});
    GTreeRow row;
    row.entry = hammer;
    ASSERT_TRUE(viewer->locateRow(row));
    URect box;
    ASSERT_TRUE(viewer->getExpanderBox(row, box));
    // hitTestItem() uses up a press on the expander: it answers true, toggles Hammer and leaves
    // the selection alone. On a row's text it answers false, which leaves the choice to the
    // caller.
    EXPECT_TRUE(selector.hitTestItem(inView(UPoint(box.left + 4, box.top + 4))));
    EXPECT_FALSE(hammer->flags & GTreeEntry::kEntryExpanded);
    EXPECT_EQ(selectedTexts(), std::vector<std::string>{"saw"}) << "nothing chosen";
    EXPECT_FALSE(selector.hitTestItem(inView(pointOn(saw)))) << "a press on a row is the selector's own";
}

// --- bad input ---

TEST_F(GTreeViewerTest, OddTreesAndInformerAnswersAreShownAndUsedWithoutHarm) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a root-only tree", [&] { tree->clear(); }},
        {"empty row texts",
         [&] {
             for (TestNode* node : nodes)
                 node->setName("");
         }},
        {"icons answered with -1", [&] { informer->iconAnswer = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showTree(GTreeViewerBase::kTreeMultiSelect | GTreeViewerBase::kTreeTypeAhead, true);
        // Runs after showTree(), since it changes the tree, the nodes or the informer that the
        // open viewer already works with.
        c.prepare();
        deliverChanges();
        viewer->updateSize(true, true);
        snapshot(window);
        // The results are not compared; a round passes if painting and each input come back.
        // Return, key 4, comes last so that it acts on whatever row the moves ended on.
        for (uint8 each : {9, 10, 11, 12, 13, 14, 15, 16, 4})
            key(each);
        key(0, 0, 'a');
        tap(UPoint(30, 25));
        // The second tap meets the same point again, by then possibly on the text of a selected
        // row, which is the click that starts a rename.
        tap(UPoint(30, 25));
        sendEdit("Interpret", "Select All");
        auto* pack = new UDragPack(selected(), viewer, 0);
        viewer->canAcceptDrop(UPoint(30, 40), pack);
        viewer->receiveDrop(UPoint(30, 40), pack);
        pack->release();
        sendEdit("Interpret", "Delete");
        snapshot(window);
        window->close();
        windows.clear();
        releaseObject(informer);
        informer = nullptr;
    }
}

// 10002 is the 10000 parts plus Hammer and saw. claw is no sibling of saw, so it is not selected
// and travels inside Hammer. Crate therefore counts 10002 direct entries after the move, and Tools
// is left with none.
TEST_F(GTreeViewerTest, TenThousandSelectedRowsAreDraggedAndMovedAtOnce) {
    GTreeEntry* crate = tree->insertFolder(tree->root, "Crate", -1);
    for (int32 i = 0; i < 10000; ++i)
        tree->insertObject(tools, nodes.emplace_back(new TestNode(("part " + std::to_string(i)).c_str(), false)),
                           nullptr, -1);
    showTree(GTreeViewerBase::kTreeMultiSelect);
    select(saw);
    sendEdit("Interpret", "Select All");
    ASSERT_EQ(selected()->getCount(), 10002) << "Hammer, saw and the parts";
    viewer->startDrag();
    // At 16 pixels a row the selection is about 160000 pixels tall, so an image of the whole of it
    // would be far beyond this limit.
    EXPECT_LE(viewer->getLastDragImageRect().getHeight(), 200);
    auto* pack = new UDragPack(selected(), viewer, 0);
    // Adding 8 to the row's top gives the middle of its 16 pixels, well away from the neighbouring
    // rows.
    const UPoint onCrate = UPoint(30, viewer->getRowTop(viewer->indexOfEntry(crate)) + 8);
    EXPECT_TRUE(viewer->canAcceptDrop(onCrate, pack));
    EXPECT_EQ(viewer->receiveDrop(onCrate, pack), 1);
    pack->release();
    EXPECT_EQ(crate->countSubEntries(false), 10002);
    EXPECT_FALSE(tools->hasSubEntries());
}

// The edit belongs to apricot and the drag hovers over Hammer when clear() frees both. Painting,
// the two drag calls and the closing of the edit all come before deliverChanges(), so each has to
// notice by itself that its entry is gone.
TEST_F(GTreeViewerTest, ClearingTheTreeWhileAnEditIsOpenAndADragHoversLeavesNothingStale) {
    showTree(GTreeViewerBase::kTreeMultiSelect);
    select(apricot);
    ASSERT_TRUE(viewer->beginEditEntry(apricot));
    auto* pack = new UDragPack(selected(), viewer, 0);
    ASSERT_TRUE(viewer->canAcceptDrop(pointOn(hammer), pack));
    tree->clear();
    snapshot(window);
    EXPECT_FALSE(viewer->canAcceptDrop(pointOn(tree->root), pack));
    EXPECT_EQ(viewer->receiveDrop(UPoint(30, 30), pack), 0);
    pack->release();
    // Closing the edit must not commit its text, as the entry it would rename no longer exists.
    viewer->setEditControl(nullptr);
    EXPECT_TRUE(informer->log.empty()) << "no rename of a freed row";
    deliverChanges();
    EXPECT_EQ(viewer->getAnchor(), nullptr);
    EXPECT_EQ(selected()->getCount(), 0);
}

// newFolder() inserts the entry behind saw through the processor, makes it the anchor and opens
// its name for editing. One undo takes the insert back.
TEST_F(GTreeViewerTest, ANewFolderIsOneUndoableInsertThatOpensItsNameForEditing) {
    showTree(0);
    viewer->newFolder(tools);
    ASSERT_EQ(subTexts(*tree, tools), (std::vector<std::string>{"Hammer", "saw", "New Folder"}));
    EXPECT_EQ(anchorText(), "New Folder");
    ASSERT_NE(viewer->getEditControl(), nullptr) << "renaming starts on it";
    EXPECT_EQ(std::string(processor->getUndoAction()->getTitle().str()), "Create Folder");
    // The edit is closed before undo() removes the entry it belongs to.
    viewer->setEditControl(nullptr);
    processor->undo();
    deliverChanges();
    EXPECT_EQ(subTexts(*tree, tools), (std::vector<std::string>{"Hammer", "saw"}));
    EXPECT_EQ(viewer->getAnchor(), nullptr) << "the undone folder is no anchor any more";
}

TEST_F(GTreeViewerTest, AContextClickOnAnUnselectedRowSelectsItFirst) {
    showTree(0);
    select(apple);
    auto context = [&](GTreeEntry* entry) {
        FMessage message("ContextMenu");
        message.setObject("Where", new UPoint(pointOn(entry)), 1);
        // Reports that no mouse button is held, so that state left by an earlier click cannot
        // affect how the message is handled.
        plat::setCurrentButtons(0);
        return viewer->notify(&message);
    };
    EXPECT_EQ(context(banana), 0) << "the click only selected";
    EXPECT_EQ(selectedTexts(), std::vector<std::string>{"banana"});
    // The return value is left unchecked, because it differs in meaning from the first click. What
    // counts is that banana stays selected.
    context(banana);
    EXPECT_EQ(selectedTexts(), std::vector<std::string>{"banana"}) << "a selected row keeps the selection";
}

// --- lifetime ---

TEST_F(GTreeViewerTest, ACopyOfAViewerHoldsItsOwnReferences) {
    showTree(0, true);
    // The count has to rise while the copy exists and be back at this value after its release. A
    // copy that took no reference but gave one up would leave the original with too few.
    const uint32 before = informer->getRefCount();
    auto* copy = static_cast<GTreeViewer*>(viewer->clone());
    EXPECT_EQ(copy->getInformer(), informer);
    EXPECT_EQ(copy->getColumns(), viewer->getColumns());
    EXPECT_GT(informer->getRefCount(), before);
    copy->release();
    EXPECT_EQ(informer->getRefCount(), before);
    EXPECT_EQ(viewer->getColumns()->getCount(), 2) << "the original's columns are still there";
    snapshot(window);
}

TEST_F(GTreeViewerTest, AViewerGoingAwayDropsOnlyItsOwnQueuedMessages) {
    showTree(0);
    // Counts its deliveries. It lives on the stack, so its message has to be delivered before the
    // test ends, which the last dispatch does.
    struct Receiver : CmObject {
        int32 notify(FMessage* message) override { return ++received, 1; }
        int32 received = 0;
    } bystander;
    FMessenger::instance->post(&bystander, new FMessage("Later"));
    // This message is addressed to the viewer and waits behind the bystander's. If it stayed
    // queued after the viewer is gone, the dispatch below would deliver it to a freed object.
    auto* reset = new FMessage("ResetEditControl");
    reset->setInt("Tag", -1000);
    FMessenger::instance->post(viewer, reset);
    window->close();
    windows.clear();
    EXPECT_EQ(bystander.received, 0) << "nothing was delivered while the viewer went";
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(&bystander));
    FMessenger::instance->dispatch();
    EXPECT_EQ(bystander.received, 1);
}

} // namespace
