/*
 * Drives the browser page against real files in a temporary folder and checks both the rows it
 * lists and what its operations leave on disk. The fixture builds a page over that folder; tests
 * create files, fill tree rows, take the nodes behind them and send these menu tags, deletions or
 * drops. Dialog and alert answers are scripted before the operation that asks, and the questions
 * and messages shown are read back afterwards. Scripts, registered types, environment variables,
 * defaults and the observer are shared by the whole process, so the fixture resets them around
 * each test. The last test works without the page and checks only the colours an informer takes
 * from the current scheme.
 */
#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/BrowserInformer.h"
#include "sampler/editor/browser/BrowserNodeFilter.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/application/UDesktop.h"
#include "platform/PlatWindows.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Registered and unregistered by address, and used by the same address as keys for the filter, so
// both must outlive each page.
FFileType wavType("Wave File", nullptr, "wav");
FFileType aifType("AIFF File", nullptr, "aif");

// Factory handed to the registry for both types, so wav and aif rows are the same kind of node and
// differ only by type.
BrowserNode* makeFileNode(BrowserNode* parent, FPath* path) {
    return new FileNode(parent, path);
}

// Filled by the observer below as "operation path", for example "rename /tmp/x/files/one.wav". The
// observer is a plain function with no room for a fixture pointer, hence the list at namespace
// scope.
std::vector<std::string> reported;
void recordReport(const char* operation, const FPath* path, const FPath*) {
    reported.push_back(std::string(operation) + " " + FPath::fullTextOf(path));
}

// A page over a temporary folder with the types wav and aif registered; every answer scripted.
class BrowserFixture : public ControlFixture {
protected:
    // Order matters here: types are registered and the folder exists before the page and its nodes
    // are made, and the observer is set last, after the old records are cleared.
    BrowserFixture() {
        // The start-up hooks registered the sampler's own file nodes; this page lists its own types.
        VstFileTypes::unregisterNodes();
        FileNode::registerFileType(&wavType, makeFileNode, nullptr);
        FileNode::registerFileType(&aifType, makeFileNode, nullptr);
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders. The remove_all below clears what a crashed run with the same id may
        // have left.
        folder = fs::temp_directory_path() / ("browser-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        // Only "files" is listed by the page. The trash and the mount table sit beside it, so they
        // never turn up as rows or upset the expected names.
        fs::create_directories(folder / "files");
        ::setenv("SAMPLER_TRASH_DIR", (folder / "trash").c_str(), 1);
        page = new BrowserController(new BrowserNodeFilter, "browserPage");
        rootNode = new RootNode(page, "root");
        auto* path = new FNPath((folder / "files").c_str(), FPath::kFolder);
        top = new FolderNode(rootNode, path);
        // The controller and parent links are set once more after setRoot, so top hangs below
        // rootNode when the test starts.
        page->setRoot(top);
        rootNode->setController(page);
        top->setParent(rootNode);
        // These lists are static and outlive a test. Anything left over would shift the message
        // counts, or answer a question meant for a later script entry.
        UAlert::clearShownMessages();
        UAlert::clearScriptedAnswers();
        UCommonDialog::clearScript();
        UCommonDialog::clearQuestions();
        reported.clear();
        AutoBrowseDB::setObserver(recordReport);
    }
    ~BrowserFixture() override {
        // The modal hook goes first so that nothing during the teardown is answered by it. The
        // page and nodes are released while their file types are still registered, and the folder
        // is deleted last.
        plat::setModalLoopHook(nullptr);
        ::unsetenv("SAMPLER_MOUNT_TABLE");
        // Defaults live in a global pool, so a choice stored by one test would otherwise still
        // hold in the next.
        FDefaultPool::getGlobal()->removeDefaults("browser", 0);
        AutoBrowseDB::setObserver(nullptr);
        page->release();
        rootNode->release();
        FileNode::unregisterFileType(&wavType);
        FileNode::unregisterFileType(&aifType);
        ::unsetenv("SAMPLER_TRASH_DIR");
        fs::remove_all(folder);
    }

    // The name may hold folders, as in "volA/one.wav"; missing ones are created. The stream is a
    // temporary, so the contents are flushed and the file closed before the path is returned.
    fs::path file(const std::string& name, const std::string& contents = "x") {
        fs::path path = folder / "files" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << contents;
        return path;
    }
    GTree* tree() {
        // Called for its effect alone, ahead of getTree; the result is not needed.
        page->getInformer();
        return page->getTree();
    }
    // The names of a row's children, listed and sorted by the tree.
    std::vector<std::string> childNames(GTreeEntry* entry) {
        // Gives the rows as listed, without asking the informer's accept, so types switched off in
        // the filter still count here.
        tree()->fill(entry);
        std::vector<std::string> names;
        for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling())
            names.push_back(static_cast<BrowserNode*>(sub->dataObject)->getName().str());
        return names;
    }
    // Fills the parent first, so a test can reach a row without listing its names beforehand.
    // Returns null when no child has exactly this name, case included.
    GTreeEntry* row(GTreeEntry* parent, const std::string& name) {
        tree()->fill(parent);
        for (GTreeEntry* sub = parent->firstSubEntry(); sub; sub = sub->nextSibling())
            if (static_cast<BrowserNode*>(sub->dataObject)->getName() == name.c_str()) return sub;
        return nullptr;
    }
    // The entry must not be null: a row that was not found has to be caught before it gets here.
    BrowserNode* nodeOf(GTreeEntry* entry) { return static_cast<BrowserNode*>(entry->dataObject); }
    // Stands in for picking a context menu item. The tests use tag 101 for a new folder and 102
    // for rename. Any dialog answer must be scripted before this call, since the node asks while
    // it handles the message.
    void sendMenu(BrowserNode* node, int32 tag) {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        node->notify(&message);
    }

    // Root of everything the test writes: "files" is what the page shows, "trash" takes deleted
    // items, and some tests add "mounts".
    fs::path folder;
    // The destructor releases page and rootNode; top has no release of its own there.
    BrowserController* page = nullptr;
    RootNode* rootNode = nullptr;
    FolderNode* top = nullptr;
};

// "apple.aif" between "A.wav" and "Banana.wav" is the telling case: ordering by byte value would
// put it last, after both capitals.
TEST_F(BrowserFixture, ListsFoldersFirstAndNamesWithoutCaseSkippingHiddenAndUnregistered) {
    file("A.wav");
    file("apple.aif");
    file("Banana.wav");
    file(".hidden.wav");
    file("notes.txt");
    fs::create_directories(folder / "files" / "b");
    file("empty/.dot.wav");
    file("empty/readme.txt");
    GTreeEntry* root = tree()->root;
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"b", "empty", "A.wav", "apple.aif", "Banana.wav"}));

    GTreeEntry* empty = row(root, "empty");
    BrowserNode* node = nodeOf(empty);
    // Before the folder is listed the answer is a guess: it holds two files, though neither can be
    // shown. Listing it finds no rows, and from then on both forms of the question say no.
    EXPECT_TRUE(node->hasChildren(false));
    EXPECT_TRUE(node->hasChildren(true));
    EXPECT_TRUE(childNames(empty).empty());
    EXPECT_FALSE(node->hasChildren(false));
    EXPECT_FALSE(node->hasChildren(true));
}

TEST_F(BrowserFixture, FilterKeepsFoldersAndTheSwitchedOnTypes) {
    file("a.wav");
    file("b.aif");
    fs::create_directories(folder / "files" / "sub");
    GTreeEntry* root = tree()->root;
    childNames(root);
    BrowserNodeFilter* filter = page->getFilter();
    // Walks the rows already in the tree and asks accept for each. Nothing is filled again, so a
    // changed result comes from the filter and not from a new listing.
    auto shown = [&] {
        std::vector<std::string> names;
        for (GTreeEntry* sub = root->firstSubEntry(); sub; sub = sub->nextSibling())
            if (page->getInformer()->accept(sub)) names.push_back(nodeOf(sub)->getName().str());
        return names;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"sub", "a.wav", "b.aif"}));
    filter->removeAllTypes();
    // Folders pass even with no type switched on; otherwise files further down could not be
    // reached.
    EXPECT_EQ(shown(), (std::vector<std::string>{"sub"}));
    filter->setTypeEnabled(&wavType, true);
    // Enabling the same type twice must not add it twice, or the count below would be 2.
    filter->setTypeEnabled(&wavType, true);
    EXPECT_EQ(filter->countTypes(), 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"sub", "a.wav"}));

    // The generation tells others that the filter changed. Starting from 5, say, it stays 5
    // through the quiet change, then reaches 7 once quiet mode has ended and aif is switched off.
    const int32 generation = filter->getGeneration();
    filter->setQuiet(true);
    filter->setTypeEnabled(&aifType, true);
    EXPECT_EQ(filter->getGeneration(), generation);
    filter->setQuiet(false);
    filter->setTypeEnabled(&aifType, false);
    EXPECT_EQ(filter->getGeneration(), generation + 2);
}

TEST_F(BrowserFixture, CommandSwitchesEveryTypeWithOneSwitch) {
    BrowserNodeFilter* filter = page->getFilter();
    UValue* wav = page->getFileTypeValues().getValue("wav");
    ASSERT_NE(wav, nullptr);
    // Setting the value and calling update by hand plays the part of a click on the switch.
    // Without Command only the wav type follows.
    wav->setValue(0);
    page->update(wav, kChanged);
    EXPECT_FALSE(filter->isTypeEnabled(&wavType));
    EXPECT_TRUE(filter->isTypeEnabled(&aifType));
    // With Command held, the new state of the one switch goes to all types. Aif is already on at
    // this point, so the later step that switches off both is the one that proves it.
    controller.setModifiers(UKeyCode::kCommand);
    wav->setValue(1);
    page->update(wav, kChanged);
    EXPECT_TRUE(filter->isTypeEnabled(&wavType));
    EXPECT_TRUE(filter->isTypeEnabled(&aifType));
    wav->setValue(0);
    page->update(wav, kChanged);
    EXPECT_FALSE(filter->isTypeEnabled(&wavType));
    EXPECT_FALSE(filter->isTypeEnabled(&aifType));
    // Modifier state belongs to the controller, so it is put back once the Command part is over.
    controller.setModifiers(0);
}

TEST_F(BrowserFixture, TypesWithoutASwitchOnThePageStayShown) {
    BrowserNodeFilter* filter = page->getFilter();
    // Both types start switched off, so aif coming back on can only be the work of
    // namedViewCreated.
    page->setTypesEnabled(page->getFileTypes(), false);
    // The page's skin has a switch for wav only: a control holds its value.
    UValue* wav = page->getFileTypeValues().getValue("wav");
    // The extra reference makes wav's value look held by a control, while aif's has no such
    // holder. The decRef at the end balances it.
    wav->incRef();
    const int32 generation = filter->getGeneration();
    page->namedViewCreated(nullptr, nullptr);
    EXPECT_FALSE(filter->isTypeEnabled(&wavType)) << "left as the user set it";
    EXPECT_TRUE(filter->isTypeEnabled(&aifType)) << "no switch: always shown";
    EXPECT_EQ(filter->getGeneration(), generation) << "quietly, while the page is built";
    EXPECT_FALSE(filter->isQuiet());
    wav->decRef();
}

TEST_F(BrowserFixture, NameFilterNarrowsFilesAndFolders) {
    file("Kick 01.wav");
    file("BigKick.aif");
    file("Snare.wav");
    fs::create_directories(folder / "files" / "Loops");
    BrowserInformer* informer = page->getInformer();
    // Set before the first fill, because this filter works while rows are listed. "kick" matches
    // anywhere in a name and in either case, and the folder "Loops" is dropped too.
    informer->setNameFilter("kick");
    EXPECT_EQ(childNames(tree()->root), (std::vector<std::string>{"BigKick.aif", "Kick 01.wav"}));
}

// The command is sent to a file, so the new folder belongs in the folder that holds it, next to
// "one.wav".
TEST_F(BrowserFixture, NewFolderBesideAFileTakesAUniqueName) {
    file("one.wav");
    fs::create_directories(folder / "files" / "New Folder");
    GTreeEntry* root = tree()->root;
    BrowserNode* fileNode = nodeOf(row(root, "one.wav"));
    // An empty answer cancels the dialog. The first round only captures the proposed name: "New
    // Folder" is taken, so a number is added and "New Folder-01" is offered.
    UCommonDialog::scriptAnswer(std::nullopt);
    sendMenu(fileNode, 101);
    ASSERT_EQ(UCommonDialog::getQuestions().size(), 1u);
    const std::string proposed = UCommonDialog::getQuestions()[0].initial;
    EXPECT_EQ(proposed, "New Folder-01");
    UCommonDialog::scriptAnswer(proposed);
    sendMenu(fileNode, 101);
    EXPECT_TRUE(fs::is_directory(folder / "files" / proposed));
    // The new row has to be in the tree as well as on disk, although root was filled before the
    // folder was created.
    EXPECT_NE(row(root, proposed), nullptr);
}

TEST_F(BrowserFixture, TypedNamesNeverLeaveTheFolder) {
    file("one.wav");
    BrowserNode* fileNode = nodeOf(row(tree()->root, "one.wav"));
    // Path separators, the two dot names and an empty name are refused by both commands. Each
    // round gives one alert for rename and one for new folder, hence 2.
    for (const char* typed : {"../escape", "a/b", "..", ".", ""}) {
        SCOPED_TRACE(typed);
        UAlert::clearShownMessages();
        UCommonDialog::scriptAnswer(std::string(typed));
        sendMenu(fileNode, 102);
        UCommonDialog::scriptAnswer(std::string(typed));
        sendMenu(fileNode, 101);
        EXPECT_EQ(UAlert::getShownMessages().size(), 2u);
        EXPECT_TRUE(fs::exists(folder / "files" / "one.wav"));
    }
    // "../escape" taken literally would land beside "files", which is why the check looks there.
    EXPECT_FALSE(fs::exists(folder / "escape"));
    // Only "one.wav" may be left. A folder made from a name such as "a/b" would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "files"), fs::directory_iterator()), 1);
}

TEST_F(BrowserFixture, OddItemsNeitherEndTheListingNorBreakOperations) {
    file("z.wav");
    // The target does not exist, so the link appears in the directory but cannot be followed. Its
    // name sorts before "z.wav", so a listing that gave up on it could lose the rest.
    fs::create_symlink(folder / "files" / "missing", folder / "files" / "a-broken.wav");
    // The byte 0xff never occurs in valid UTF-8. The space after it also ends the hex escape,
    // which would otherwise swallow any hex digits that follow.
    file(std::string("bad\xff name.wav"));
    fs::create_directories(folder / "files" / "loop");
    // Makes a cycle: files/loop/back is "files" again, so a walk without a memory of visited
    // folders would go on through loop/back/loop/back.
    fs::create_directory_symlink(folder / "files", folder / "files" / "loop" / "back");
    GTreeEntry* root = tree()->root;
    const std::vector<std::string> names = childNames(root);
    EXPECT_NE(std::find(names.begin(), names.end(), "z.wav"), names.end()) << "listed past the broken link";
    EXPECT_EQ(std::find(names.begin(), names.end(), "a-broken.wav"), names.end());

    // The link cycle is listed a level at a time; whole-branch walks stop at the folder seen before.
    page->expandAll(true);
    EXPECT_TRUE(root->flags & GTreeEntry::kEntryExpanded);

    // Items gone between listing and operation: a clear message or nothing, never a crash.
    BrowserNode* gone = nodeOf(row(root, "z.wav"));
    fs::remove(folder / "files" / "z.wav");
    UCommonDialog::scriptAnswer(std::string("y.wav"));
    sendMenu(gone, 102);
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], "Could not rename this file.");
    // The node keeps its old name when the rename on disk fails, so the row and the node still
    // agree.
    EXPECT_EQ(gone->getName(), "z.wav");
    CmLinkedList nodes, deleted, remaining;
    nodes.add(gone);
    // Answer 1 confirms the deletion, so the empty deleted list comes from the failure and not
    // from a refusal.
    UAlert::scriptAnswers({1});
    gone->deleteNodes(&nodes, &deleted, &remaining);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_NE(row(root, "z.wav"), nullptr) << "the row stays";
}

TEST_F(BrowserFixture, RenameKeepsBothFilesWhenTheNameIsTaken) {
    file("one.wav", "first");
    file("two.wav", "second");
    BrowserNode* one = nodeOf(row(tree()->root, "one.wav"));
    // Entering the present name again is no conflict with itself: no alert and, as the single
    // record at the end shows, no report.
    UCommonDialog::scriptAnswer(std::string("one.wav"));
    sendMenu(one, 102);
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    UCommonDialog::scriptAnswer(std::string("two.wav"));
    sendMenu(one, 102);
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], "Could not rename this file.");
    std::ifstream first(folder / "files" / "one.wav"), second(folder / "files" / "two.wav");
    std::string a, b;
    // Each file holds one word, so a plain extraction reads it whole. Comparing contents catches
    // an overwrite that a check for existence would miss.
    first >> a;
    second >> b;
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second");
    UCommonDialog::scriptAnswer(std::string("three.wav"));
    sendMenu(one, 102);
    EXPECT_EQ(one->getName(), "three.wav");
    EXPECT_TRUE(fs::exists(folder / "files" / "three.wav"));
    // Three renames were tried and only the successful one is recorded, under the path the file
    // had before.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "rename " + (folder / "files" / "one.wav").string());
}

TEST_F(BrowserFixture, DeleteAsksByNameOrCountAndTrashesWithRecords) {
    file("a.wav");
    file("b.wav");
    file("c.wav");
    GTreeEntry* root = tree()->root;
    CmLinkedList one, three, deleted, remaining;
    one.add(nodeOf(row(root, "a.wav")));
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        three.add(nodeOf(row(root, name)));
    // Answer 2 declines and 1 confirms. The nodes to delete come from the list, so top can run the
    // operation for its children.
    UAlert::scriptAnswers({2});
    top->deleteNodes(&one, &deleted, &remaining);
    UAlert::scriptAnswers({1});
    top->deleteNodes(&three, &deleted, &remaining);
    const auto messages = UAlert::getShownMessages();
    ASSERT_EQ(messages.size(), 2u);
    // One item is asked about by name, several by their number.
    EXPECT_EQ(messages[0], "Do you really want to delete a.wav from Disk?");
    EXPECT_EQ(messages[1], "Do you really want delete 3 items from Disk?");
    EXPECT_EQ(deleted.getCount(), 3);
    EXPECT_TRUE(remaining.isEmpty());
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        EXPECT_FALSE(fs::exists(folder / "files" / name));
        // Each trashed item is a pair: the file under "files" and a record under "info" with
        // ".trashinfo" added to the full name, as in "a.wav.trashinfo".
        EXPECT_TRUE(fs::exists(folder / "trash" / "files" / name));
        EXPECT_TRUE(fs::exists(folder / "trash" / "info" / (std::string(name) + ".trashinfo")));
    }
    EXPECT_EQ(reported.size(), 3u);
}

// Presses the check box (when tick) and then the button of the own alert a drop question uses.
void answerOwnAlert(int32 button, bool tick) {
    // The hook runs later, when the alert enters its modal loop, so button and tick are captured
    // by value. It stays installed for further alerts until replaced or set to null.
    plat::setModalLoopHook([=](plat::WindowRef) {
        auto* alert = dynamic_cast<UAlert*>(UDesktop::getDesktop()->getFrontModalWindow());
        ASSERT_NE(alert, nullptr);
        CmArray controls;
        // Only views of class UControl are collected, which is what the static_cast below relies
        // on.
        alert->collectViews("UControl", &controls, true);
        // Presses the first control with this tag by setting its value to 1 and notifying, as a
        // click would. Does nothing if no control has the tag.
        auto press = [&](int32 tag) {
            for (int32 i = 0; i < controls.getCount(); ++i)
                if (auto* control = static_cast<UControl*>(controls.at(i)); control->getTag() == tag)
                    return control->getValue()->setAndNotify(1);
        };
        // Ticked before the button, because pressing the button answers the alert and the box must
        // be read in its final state.
        if (tick) press(UAlert::kCheckBoxTag);
        press(button);
    });
}

TEST_F(BrowserFixture, DropsMoveOnlyWithShiftAndAskUntilTicked) {
    file("a.wav");
    file("b.wav");
    fs::create_directories(folder / "files" / "target");
    GTreeEntry* root = tree()->root;
    BrowserNode* source = nodeOf(row(root, "a.wav"));
    BrowserNode* target = nodeOf(row(root, "target"));
    controller.setModifiers(0);
    // Null asks whether a drop is possible at all, before an item is known; the modifier decides
    // that too.
    EXPECT_FALSE(target->canAcceptDrop(nullptr));
    EXPECT_FALSE(target->canAcceptDrop(source));
    controller.setModifiers(UKeyCode::kShift);
    EXPECT_TRUE(target->canAcceptDrop(nullptr));
    EXPECT_TRUE(target->canAcceptDrop(source));
    CmLinkedList dropped;
    dropped.add(source);
    // Button 2 cancels: the file stays where it was, but the question still counts as a shown
    // message.
    answerOwnAlert(2, false);
    target->acceptDrop(&dropped);
    EXPECT_TRUE(fs::exists(folder / "files" / "a.wav")) << "cancelled";
    answerOwnAlert(1, true);
    target->acceptDrop(&dropped);
    EXPECT_TRUE(fs::exists(folder / "files" / "target" / "a.wav"));
    EXPECT_FALSE(fs::exists(folder / "files" / "a.wav"));
    // The same node moves under the target, so pointers to it, such as source here, stay good
    // after the drop.
    EXPECT_EQ(source->getParent(), target);
    EXPECT_TRUE(page->hasLoadedChildren(target));
    const auto messages = UAlert::getShownMessages();
    ASSERT_EQ(messages.size(), 2u);
    // Index 1 is the confirmed question; index 0 belongs to the cancelled one. The text names the
    // target and then lists the dropped paths, one per line.
    EXPECT_EQ(messages[1], "Do you want to move this file(s)/folder(s) into\n" +
                               (folder / "files" / "target").string() + ":\n\n" +
                               (folder / "files" / "a.wav").string() + "\n");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "rename " + (folder / "files" / "a.wav").string());

    // Ticked once: the next drop is not asked, and an item gone meanwhile is skipped quietly.
    plat::setModalLoopHook(nullptr);
    CmLinkedList next;
    next.add(nodeOf(row(root, "b.wav")));
    fs::remove(folder / "files" / "b.wav");
    target->acceptDrop(&next);
    // Still the two messages from before: neither a question nor a failure alert was added.
    EXPECT_EQ(UAlert::getShownMessages().size(), 2u);
}

TEST_F(BrowserFixture, DropFromAnotherVolumeCopiesEveryItemAndListsFailures) {
    file("volA/one.wav", "1");
    file("volB/two.wav", "2");
    file("volB/three.wav", "3");
    fs::create_directories(folder / "files" / "volA" / "dest");
    // Written in the layout of a Linux mount table: device, mount point, file system and options,
    // then two numbers. Different devices make volA and volB count as separate volumes although
    // both lie in one temporary folder.
    std::ofstream(folder / "mounts") << "/dev/sda1 / ext4 rw 0 0\n/dev/sdy1 " << (folder / "files" / "volA").string()
                                     << " ext4 rw 0 0\n/dev/sdz1 " << (folder / "files" / "volB").string()
                                     << " ext4 rw 0 0\n";
    ::setenv("SAMPLER_MOUNT_TABLE", (folder / "mounts").c_str(), 1);
    CmLinkedList volumes;
    DriveNode::addVolumes(rootNode, volumes);
    std::vector<std::string> names;
    for (int32 i = 0; i < volumes.getCount(); ++i)
        names.push_back(static_cast<BrowserNode*>(volumes.at(i))->getName().str());
    // The list now owns the volume nodes and frees them when it goes out of scope; the names were
    // copied out above.
    volumes.setOwnership(CmContainer::kOwning);
    // One for each line of the table: "/", volA and volB.
    EXPECT_EQ(names.size(), 3u);

    GTreeEntry* root = tree()->root;
    GTreeEntry* volA = row(root, "volA");
    GTreeEntry* volB = row(root, "volB");
    BrowserNode* dest = nodeOf(row(volA, "dest"));
    CmLinkedList dropped;
    dropped.add(nodeOf(row(volA, "one.wav")));
    dropped.add(nodeOf(row(volB, "two.wav")));
    dropped.add(nodeOf(row(volB, "three.wav")));
    // A folder already named "three.wav" in the target makes that one copy fail, while the other
    // two can succeed.
    fs::create_directories(folder / "files" / "volA" / "dest" / "three.wav");
    controller.setModifiers(UKeyCode::kShift);
    answerOwnAlert(1, false);
    dest->acceptDrop(&dropped);
    // "one.wav" is on the target's own volume and Shift is held, yet it is copied: one item from
    // another volume turns the whole drop into a copy.
    EXPECT_TRUE(fs::exists(folder / "files" / "volA" / "one.wav")) << "copied, not moved";
    EXPECT_TRUE(fs::exists(folder / "files" / "volA" / "dest" / "one.wav"));
    EXPECT_TRUE(fs::exists(folder / "files" / "volA" / "dest" / "two.wav"));
    const auto messages = UAlert::getShownMessages();
    ASSERT_EQ(messages.size(), 2u);
    // A search limited to position 0 tests that the message starts with this text.
    EXPECT_EQ(messages[0].rfind("Do you want to copy this file(s)/folder(s) to\n", 0), 0u);
    // The failure alert comes once, after the question, and lists only "three.wav"; the items that
    // were copied are left out.
    EXPECT_EQ(messages[1], "These file(s) or folder(s) could not be copied to \n" +
                               (folder / "files" / "volA" / "dest").string() + ":\n\n" +
                               (folder / "files" / "volB" / "three.wav").string() + "\n");
}

TEST_F(BrowserFixture, VolumeRowsOfferOnlyNewFolderAndTrashPerVolume) {
    file("volA/a.wav");
    std::ofstream(folder / "mounts") << "/dev/sda1 / ext4 rw 0 0\n/dev/sdy1 " << (folder / "files" / "volA").string()
                                     << " ext4 rw 0 0\n";
    ::setenv("SAMPLER_MOUNT_TABLE", (folder / "mounts").c_str(), 1);
    // Made directly and not taken from a tree row, so the test holds it and releases it at the
    // end.
    auto* drive = new DriveNode(rootNode, new FNPath((folder / "files" / "volA").c_str(), FPath::kFolder));
    // Builds a fresh menu for each node and returns its titles in order, so the items of two nodes
    // never mix.
    auto titles = [](BrowserNode* node) {
        UContextMenu menu("menu", nullptr);
        node->addContextMenuItems(&menu);
        std::vector<std::string> out;
        for (int32 i = 0; i < menu.getMenu()->countItems(); ++i)
            out.push_back(menu.getMenu()->getItem(i)->getTitle());
        return out;
    };
    const std::vector<std::string> driveItems = titles(drive);
    // Stops the test here if the menu is empty, since the next check reads the first title.
    ASSERT_FALSE(driveItems.empty());
    EXPECT_EQ(driveItems[0], "New Folder");
    for (const std::string& title : driveItems) {
        EXPECT_NE(title, "Rename");
        EXPECT_NE(title, "Delete from Disk");
    }
    CmLinkedList children;
    drive->getChildren(children);
    children.setOwnership(CmContainer::kOwning);
    ASSERT_EQ(children.getCount(), 1);
    auto* fileNode = static_cast<BrowserNode*>(children.at(0));
    const std::vector<std::string> fileItems = titles(fileNode);
    EXPECT_NE(std::find(fileItems.begin(), fileItems.end(), "Rename"), fileItems.end());

    CmLinkedList one, deleted, remaining;
    one.add(fileNode);
    UAlert::scriptAnswers({1});
    fileNode->deleteNodes(&one, &deleted, &remaining);
    // The volume's own trash folder carries the user id, for example ".Trash-1000". The file goes
    // there although the fixture has set a trash folder through the environment, so it never
    // leaves its volume.
    const std::string trash = ".Trash-" + std::to_string(::getuid());
    EXPECT_TRUE(fs::exists(folder / "files" / "volA" / trash / "files" / "a.wav"));
    EXPECT_TRUE(fs::exists(folder / "files" / "volA" / trash / "info" / "a.wav.trashinfo"));
    drive->release();
}

// The informer's look, as the viewers read it.
class LookOfInformer : public BrowserInformer {
public:
    using BrowserInformer::BrowserInformer;
    const GTreeAppearance& look() const { return appearance; }
};

TEST(BrowserInformerLook, TheSchemesBrowserColoursNameTheRowTextAndTheAppearance) {
    auto* scheme = new UScheme;
    scheme->setNamedColor("browserText", UColor(0x123456u));
    scheme->setNamedColor("browserSelectback", UColor(0x654321u));
    // The current scheme is global. It is kept here and put back before the test scheme is
    // released, so the global never points to a released object.
    UScheme* before = UScheme::getCurrentScheme();
    UScheme::setCurrentScheme(scheme);
    {
        // Created only after the test scheme is current, so that its colours are the ones found.
        // No page or tree is needed for this, hence the two nulls.
        auto* informer = new LookOfInformer(nullptr, nullptr);
        // The mask keeps the three colour bytes and drops the top one, which the named colours
        // above do not specify.
        EXPECT_EQ(informer->getFont()->getColor().getRGB() & 0xFFFFFFu, 0x123456u);
        EXPECT_EQ(informer->look().selectBackColor.getRGB() & 0xFFFFFFu, 0x654321u);
        informer->release();
    }
    UScheme::setCurrentScheme(before);
    scheme->release();
}

} // namespace
