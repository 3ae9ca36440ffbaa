/*
 * Runs the folder scan through its modal dialog and checks what ends up in the content database,
 * and also how paths are revealed in the browser tree. A hook in the modal loop takes the place of
 * the user: it watches the dialog, works on the database between passes and ends a loop that runs
 * too long. Results are read back as file paths and as the type mask kept for a folder.
 */
#include "sampler/editor/browser/AutoBrowseController.h"

#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/tests/AutoBrowseTestSupport.h"
#include "sampler/editor/browser/VstFileNode.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/files/FNPath.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/skin/UProgressBar.h"
#include "framework/ui/views/UWindow.h"
#include "framework/net/FUrl.h"
#include "sampler/editor/browser/BrowserNode.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/menus/UPathController.h"
#include "framework/ui/application/tests/ControllerTestSupport.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSqlite.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Combines the controller fixture with a fresh content database and adds a temporary folder whose
// files the tests create. Each test starts with its own dialog templates and no recorded alerts.
class AutoBrowseControllerTest : public ControllerFixture, public FreshContentDatabase {
protected:
    AutoBrowseControllerTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "autobrowse-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        // The temporary folder can itself lie behind a symbolic link. Resolving it here lets the
        // paths that the tests build match those in the database.
        root = std::filesystem::canonical(pattern);
        UIWizard::getInstance()->addDescriptionText(
            "<skin><templates>"
            "<template name=\"autoBrowseScan\" size=\"0,0,300,80\" buttons=\"cancel\">"
            "<progressbar name=\"progress\" size=\"8,8,200,10\"/></template>"
            "<template name=\"autoBrowseUser\" size=\"0,0,300,80\" buttons=\"cancel\"/>"
            "</templates></skin>");
        // Recorded alerts outlast a test, and one test expects exactly one message.
        plat::clearShownAlerts();
        UAlert::clearShownMessages();
    }
    ~AutoBrowseControllerTest() override {
        // The hook may refer to local variables of a test that has ended, so it is removed before
        // anything else.
        plat::setModalLoopHook(nullptr);
        UIWizard::deleteInstance();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void file(const std::string& relative) {
        const std::filesystem::path at = root / relative;
        std::filesystem::create_directories(at.parent_path());
        std::ofstream(at) << "data";
    }
    // Runs one scan of the folder through the dialog's modal loop.
    bool scan(const std::filesystem::path& folder) {
        int passes = 0;
        plat::setModalLoopHook([&](plat::WindowRef native) {
            // The limit turns a walk that does not end into a failed test instead of a hanging
            // one.
            if (++passes > 2000000) plat::quitAppModalLoop(native);
            // The walk's bars run indeterminate while it runs.
            if (UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow()) {
                CmArray bars;
                dialog->collectViews("UProgressBar", &bars, true);
                for (int32 i = 0; i < bars.getCount(); ++i)
                    if (static_cast<UProgressBar*>(bars.at(i))->getStyle() & UNativeProgressBar::kIndeterminate)
                        indeterminateSeen = true;
            }
        });
        auto* controller = new AutoBrowseController(nullptr);
        FNPath path(folder.c_str(), FPath::kFolder);
        controller->addFolder(path);
        const bool answer = controller->run();
        EXPECT_FALSE(controller->isRunning()) << "the walk finished before the dialog closed";
        controller->release();
        return answer;
    }
    static std::vector<std::string> files() { return filePaths(); }
    int64_t mask(const std::filesystem::path& folder) {
        AutoBrowseDB* db = AutoBrowseDB::instance();
        // The walk uses the same database from another thread, so the lock is held for as long as
        // the query lives.
        std::lock_guard<std::recursive_mutex> guard(db->getLock());
        Sqlite::Query row(*db->getDatabase(), "SELECT fileTypes FROM files WHERE path = ?1");
        row.bindVariable(1, folder.string());
        // The value -1 means that the folder has no row, which is different from a row whose mask
        // is 0.
        return row.next() ? row.getInt(0) : -1;
    }
    std::string at(const std::string& relative) const { return (root / relative).string(); }

    std::filesystem::path root;
    bool indeterminateSeen = false;
};

TEST_F(AutoBrowseControllerTest, AScanEntersEveryBrowsableFileOnceAndFollowsNoLink) {
    file("A/x.wav");
    file("A/sub/Loop.AIFF");
    file("A/readme.txt");
    file("A/.hidden/h.wav");
    file("B/y.wav");
    std::filesystem::create_symlink(root, root / "A" / "loop");          // a cycle
    std::filesystem::create_symlink(root / "B", root / "A" / "toB");     // a folder elsewhere
    // Each link would show if it were followed: the first would make the walk circular, the other
    // two would bring y.wav into the list.
    std::filesystem::create_symlink(root / "B/y.wav", root / "A/y.wav"); // a file elsewhere
    EXPECT_TRUE(scan(root / "A"));
    EXPECT_TRUE(indeterminateSeen);
    EXPECT_EQ(files(), (std::vector<std::string>{at("A/sub/Loop.AIFF"), at("A/x.wav")}));
    // The sub folder holds one AIFF file and gets 16. Its parent adds 8 for the WAV file, giving
    // 24, so a mask covers the folders below as well.
    EXPECT_EQ(mask(root / "A" / "sub"), 16);
    EXPECT_EQ(mask(root / "A"), 16 | 8);
    EXPECT_EQ(mask(root), 16 | 8) << "the ancestors take the walk's codes";

    // A second folder beside it: the common parent holds the union; a rescan forgets what went.
    EXPECT_TRUE(scan(root / "B"));
    // Folder B has only a WAV file, code 8. The parent staying at 24 shows that a scan adds to the
    // mask of a common ancestor and does not replace it.
    EXPECT_EQ(mask(root), 16 | 8);
    std::filesystem::remove(root / "A/x.wav");
    EXPECT_TRUE(scan(root / "A"));
    // The rescan of A drops its deleted file but leaves the entry from B, which lies outside the
    // scanned folder.
    EXPECT_EQ(files(), (std::vector<std::string>{at("A/sub/Loop.AIFF"), at("B/y.wav")}));
}

TEST_F(AutoBrowseControllerTest, TheMainThreadQueriesAndRenamesWhileTheWalkWrites) {
    for (int folder = 0; folder < 10; ++folder)
        for (int i = 0; i < 30; ++i)
            file("W/f" + std::to_string(folder) + "/s" + std::to_string(i) + ".wav");
    // This entry lies outside the scanned folder, so the walk has no reason to touch it while the
    // hook renames it.
    addFile("/elsewhere/one.wav");
    FNPath one("/elsewhere/one.wav", FPath::kFile), two("/elsewhere/two.wav", FPath::kFile);
    AutoBrowseDB* db = AutoBrowseDB::instance();
    int passes = 0, renames = 0;
    plat::setModalLoopHook([&](plat::WindowRef native) {
        if (++passes > 2000000) plat::quitAppModalLoop(native);
        // The dialog's own thread reads and writes the database between its passes.
        const bool forward = renames % 2 == 0;
        if (db->renamePath(forward ? one : two, forward ? two : one)) ++renames;
        db->findId(forward ? two : one);
    });
    auto* controller = new AutoBrowseController(nullptr);
    FNPath folder(at("W").c_str(), FPath::kFolder);
    controller->addFolder(folder);
    EXPECT_TRUE(controller->run());
    controller->release();
    EXPECT_GT(renames, 0);
    const std::vector<std::string> all = files();
    // Ten folders of 30 files make 300, plus the renamed entry.
    EXPECT_EQ(all.size(), 301u) << "every file of the walk and the renamed one";
}

TEST_F(AutoBrowseControllerTest, AStartFolderThatDoesNotExistIsToldAndNothingIsScanned) {
    plat::setModalLoopHook([](plat::WindowRef native) {
        // The user presses start at once.
        static int passes = 0;
        if (++passes > 2000000) plat::quitAppModalLoop(native);
    });
    auto* controller = new AutoBrowseController(nullptr);
    FNPath* missing = new FNPath(at("nowhere").c_str(), FPath::kFolder);
    controller->getStartFolder()->setPath(missing);
    missing->release();
    // Posted before run, the message waits until the modal loop delivers it, which has the effect
    // of pressing start straight away.
    FMessenger::instance->post(controller, new FMessage("restore"));
    controller->run();
    controller->release();
    const std::vector<std::string> shown = UAlert::getShownMessages();
    // The count is asserted first because the next lines index the message.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].find("The Folder "), 0u) << shown[0];
    EXPECT_NE(shown[0].find("\n does not exist."), std::string::npos);
    EXPECT_TRUE(files().empty());
}

TEST_F(AutoBrowseControllerTest, RevealingMakesTheMissingChainFoldersFirstAndFindsItAgain) {
    auto* rootNode = new BrowserNode(nullptr, "root");
    // The tree adopts the nodes, so releasing the tree at the end is enough. It also sorts its
    // entries, which the order of names below depends on.
    auto* tree = new GTree(nullptr, rootNode, GTree::kTreeAdoptObjects | GTree::kTreeSortEntries);
    FNPath samples("/Volumes/A/Samples", FPath::kFolder);
    EXPECT_EQ(AutoBrowseController::revealPath(tree, samples, false), nullptr) << "nothing without create";
    GTreeEntry* made = AutoBrowseController::revealPath(tree, samples, true);
    ASSERT_NE(made, nullptr);
    std::vector<std::string> chain;
    // Walks from the new entry up to the hidden root, putting each path in front so that the chain
    // reads from the top down. The ancestors must be expanded for the entry to be visible; the
    // entry itself need not be.
    for (GTreeEntry* entry = made; entry && entry != tree->root; entry = entry->getParentEntry()) {
        chain.insert(chain.begin(), FPath::fullTextOf(static_cast<BrowserNode*>(entry->dataObject)->getPath()));
        EXPECT_TRUE((entry->flags & GTreeEntry::kEntryExpanded) || entry == made) << chain.front();
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"/", "/Volumes", "/Volumes/A", "/Volumes/A/Samples"}));
    EXPECT_EQ(AutoBrowseController::revealPath(tree, samples, true), made) << "found, not made twice";
    // A file beside the folder sorts after it; a folder sorts before the file.
    FNPath wav("/Volumes/A/kick.wav", FPath::kFile), drums("/Volumes/A/Zdrums", FPath::kFolder);
    ASSERT_NE(AutoBrowseController::revealPath(tree, wav, true), nullptr);
    ASSERT_NE(AutoBrowseController::revealPath(tree, drums, true), nullptr);
    // The file was added before Zdrums yet comes after it, so the order is that of the sorting,
    // not of insertion. Sorted by letter alone, without regard to case, kick.wav would be first.
    GTreeEntry* a = made->getParentEntry();
    std::vector<std::string> names;
    for (int32 i = 0; i < a->countSubEntries(false); ++i)
        names.push_back(static_cast<BrowserNode*>(a->subEntryAt(i)->dataObject)->getName().str());
    EXPECT_EQ(names, (std::vector<std::string>{"Samples", "Zdrums", "kick.wav"}));
    // An archive root goes below "KorvelPlayer Content".
    FUrl archiveRoot("archive", "T", "");
    // An archive URL has no folder chain on disk, so its entry is expected directly below the
    // content row, which is made along with it.
    GTreeEntry* archive = AutoBrowseController::revealPath(tree, archiveRoot, true);
    ASSERT_NE(archive, nullptr);
    EXPECT_STREQ(static_cast<BrowserNode*>(archive->getParentEntry()->dataObject)->getName().str(),
                 "KorvelPlayer Content");
    tree->release();
}

TEST_F(AutoBrowseControllerTest, TheSkipListNamesTheNetworkFolders) {
    const CmLinkedList& skip = AutoBrowseController::getSkipList();
    // The paths are compared as text and in list order, so the folders need not exist on the
    // machine that runs the test.
    ASSERT_EQ(skip.getCount(), 3);
    std::vector<std::string> names;
    for (int32 i = 0; i < skip.getCount(); ++i)
        names.push_back(FPath::fullTextOf(static_cast<FPath*>(skip.at(i))));
    EXPECT_EQ(names, (std::vector<std::string>{"/Network", "/Servers", "/automount"}));
}

} // namespace
