/*
 * Exercises ImportController with a running plug-in instance, a page built from skin text and real
 * files on disk, then checks the trees, the stored defaults, the menus and the audio output. The
 * fixture's constructor prepares the environment, the plug-in, the node types and the defaults.
 * openPage then creates the page and sets the viewer pointers, so the helpers that read the tree
 * work only between openPage and closePage. Tests change a value and pass it to update, or hand a
 * message straight to notify. What survives from one opening to the next lies in the global
 * FDefaultPool.
 */
#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/AudioFileNode.h"
#include "sampler/editor/browser/BrowseTree.h"
#include "sampler/editor/browser/BrowserInformer.h"
#include "sampler/editor/browser/FavoritesController.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/ISampleNode.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/ImportNodeFilter.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/VsToolTipDisplay.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GFolderViewer.h"
#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/AutoBrowseNode.h"
#include "sampler/editor/browser/tests/AutoBrowseTestSupport.h"

#include "framework/edit/GSelectionList.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Titles come in menu order, and an untitled item gives an empty string, so positions in the
// result match positions in the menu.
std::vector<std::string> titlesOf(UMenu* menu) {
    std::vector<std::string> titles;
    for (int32 i = 0; i < menu->getItems().getCount(); ++i) {
        auto* item = static_cast<UMenuItem*>(menu->getItems().at(i));
        titles.push_back(item->getTitle() ? item->getTitle() : "");
    }
    return titles;
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    // The old value is copied before setenv runs, because the text getenv points to may change or
    // go once the variable is set again. Only the pointer to the variable's name is kept, so it
    // must outlive the object, as a string literal does.
    ScopedVariable(const char* variable, const std::string& value) : name(variable) {
        const char* old = std::getenv(variable);
        if (old) previous = std::make_unique<std::string>(old);
        setenv(variable, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again instead of being left empty, since
    // getenv tells the two apart.
    ~ScopedVariable() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    // A copy would put the old value back a second time, possibly after someone else has set the
    // variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    // Null means the variable was not set when the object was made.
    std::unique_ptr<std::string> previous;
};

} // namespace

// The import page over a temporary home folder holding Samples / { kick.wav, snare.wav },
// Programs / { a.fxp, b.fxp } and a second volume, shown in a window from a small skin.
class ImportPageTest : public ControlFixture {
protected:
    // The folder's name holds the process id and the test's name, so tests running at the same
    // time in separate processes do not share files. The environment variables are set before the
    // plug-in is created, so code that reads them from then on sees the temporary folder.
    ImportPageTest()
        : folder(fs::temp_directory_path() / ("import-page-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          wizard(false) {
        // Files left behind under the same name would show up as extra rows and upset the exact
        // lists the tests compare.
        fs::remove_all(folder);
        fs::create_directories(folder / "home" / "Samples");
        fs::create_directories(folder / "home" / "Programs");
        fs::create_directories(folder / "volume");
        writeWav((folder / "home" / "Samples" / "kick.wav").string(), 4000, 44100.0, 440.0);
        writeWav((folder / "home" / "Samples" / "snare.wav").string(), 4000, 44100.0, 220.0);
        // One line in the form of a Unix mount table: device, mount point, file system type,
        // options and two numbers. The unnamed stream is destroyed at the end of the statement, so
        // the file is complete before anything reads it.
        std::ofstream(folder / "mounts") << "/dev/sdy1 " << (folder / "volume").string() << " ext4 rw 0 0\n";
        home = std::make_unique<ScopedVariable>("HOME", (folder / "home").string());
        mounts = std::make_unique<ScopedVariable>("SAMPLER_MOUNT_TABLE", (folder / "mounts").string());

        // The answer is in place before the plug-in receives the callback, since it may ask from
        // its constructor onwards.
        host.answer(audioMasterVersion, 2400);
        sampler = new VstSampler(ScriptedHost::callback);
        effect = sampler->getAeffect();
        // Rate and block size are given before processing is switched on by effMainsChanged. The
        // 64 frames announced here are the block length loudness() asks for.
        send(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        send(effSetBlockSize, 0, 64);
        send(effOpen);
        send(effMainsChanged, 0, 1);
        // The channel pointers below point into these vectors, so outputs must not be resized
        // afterwards. Each channel has 4096 frames, well above the 64 written per call.
        outputs.assign(size_t(effect->numOutputs), std::vector<float>(4096, 0.0f));
        for (auto& channel : outputs)
            pointers.push_back(channel.data());
        // The plug-in writes both program files itself from its current program, so it has to be
        // open by now and the Programs folder has to exist.
        for (const char* name : {"a.fxp", "b.fxp"}) {
            VstPath path((folder / "home" / "Programs" / name).c_str());
            EXPECT_TRUE(sampler->saveProgramFile(&path, sampler->getCurrentProgram()));
        }
        // The registrations are static and outlive a test, so they are dropped first and made anew
        // to give every test the same start.
        VstFileTypes::unregisterNodes();
        ArchiveRoot::unregisterNodeType();
        VstFileTypes::registerAll();
        ArchiveRoot::registerNodeType();
        // The pool is shared by the whole process. Without this, settings saved when an earlier
        // test closed its page would be loaded by this one.
        FDefaultPool::getGlobal()->removeDefaults("import", 0);
        // Each numbered tree has a section of its own, from "import 1" to "import 6", beside the
        // page's general "import" section.
        for (int i = 1; i <= 6; ++i)
            FDefaultPool::getGlobal()->removeDefaults(("import " + std::to_string(i)).c_str(), 0);
        // Only the two lists and the sample information get views. Other values, such as
        // "autoPlay" or "filter", have no control in this skin and are reached through getValue.
        EXPECT_TRUE(wizard.addDescriptionText(
            "<skin><templates><template name=\"ImportPage\" size=\"0,0,400,330\">"
            "<view name=\"tree\" size=\"0,0,180,300\"/><view name=\"folder\" size=\"185,0,400,300\"/>"
            "<controller name=\"sampleInfo\"><text name=\"name\" size=\"4,306,180,18\" style=\"border\"/>"
            "<text name=\"channels\" size=\"190,306,100,18\" style=\"border\"/>"
            "<text name=\"pitch\" size=\"295,306,100,18\" style=\"border\"/></controller>"
            "</template></templates></skin>"));
    }
    // The page goes first, while the plug-in and the node types it works with still exist.
    // Processing is switched off before effClose, after which neither sampler nor effect is
    // touched. HOME and the mount table are restored only after this body, when the members are
    // destroyed.
    ~ImportPageTest() override {
        closePage();
        send(effMainsChanged, 0, 0);
        send(effClose);
        VstFileTypes::unregisterNodes();
        ArchiveRoot::unregisterNodeType();
        fs::remove_all(folder);
    }

    // Any earlier page must be closed first, because the pointer is overwritten here. The window
    // rectangle spans 400 by 330, which is the template's size. A viewer of an unexpected class
    // leaves its pointer null.
    void openPage() {
        page = new ImportController(sampler, "import");
        view = wizard.createView("ImportPage", page);
        showInWindow(view, URect(100, 100, 500, 430));
        treeViewer = dynamic_cast<GTreeViewer*>(page->getTreeViewer());
        folderViewer = dynamic_cast<GFolderViewer*>(page->getFolderViewer());
    }
    // May be called twice, as happens when a test closes the page and the destructor does so
    // again: the window list is then empty and page is null. treeViewer and folderViewer keep
    // their old values, so they must not be used until openPage has set them again.
    void closePage() {
        for (UWindow* window : windows)
            window->close();
        windows.clear();
        if (page) page->release();
        page = nullptr;
    }
    VstIntPtr send(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // Renders four blocks of 64 frames, 256 in all or about 5.8 ms at 44100 Hz, and returns the
    // highest absolute value in the first output channel. Each call moves the plug-in's audio on
    // by that much.
    float loudness() {
        float peak = 0.0f;
        for (int i = 0; i < 4; ++i) {
            effect->processReplacing(effect, nullptr, pointers.data(), 64);
            for (int32 f = 0; f < 64; ++f)
                peak = std::max(peak, std::abs(outputs[0][size_t(f)]));
        }
        return peak;
    }
    GTree* tree() { return page->getTree(); }
    // Fills the parent before searching, so rows not listed so far are found too. Returns null
    // when no row has the name. The parent itself must not be null, so nested calls depend on the
    // outer row being there.
    GTreeEntry* row(GTreeEntry* parent, const std::string& name) {
        tree()->fill(parent);
        for (GTreeEntry* sub = parent->firstSubEntry(); sub; sub = sub->nextSibling())
            if (auto* node = dynamic_cast<BrowserNode*>(sub->dataObject); node && node->getName() == name.c_str())
                return sub;
        return nullptr;
    }
    // Lists the rows in tree order after filling the parent. Unlike row(), it takes for granted
    // that each row holds a BrowserNode.
    std::vector<std::string> names(GTreeEntry* parent) {
        tree()->fill(parent);
        std::vector<std::string> out;
        for (GTreeEntry* sub = parent->firstSubEntry(); sub; sub = sub->nextSibling())
            out.push_back(static_cast<BrowserNode*>(sub->dataObject)->getName().str());
        return out;
    }
    BrowserNode* nodeOf(GTreeEntry* entry) { return static_cast<BrowserNode*>(entry->dataObject); }
    // A missing value and a value without text both give an empty string, so an expected empty
    // text does not prove that the value exists.
    std::string text(UValueContainer* controller, const char* name) {
        FTypes::String out;
        if (UValue* value = controller->getValue(name)) value->toString(out);
        return out.str() ? out.str() : "";
    }
    // Depends on the home folder being the first row, which the first test checks, and on the root
    // having been listed already, as nothing is filled here.
    GTreeEntry* homeRow() { return tree()->root->firstSubEntry(); }
    // Setting the value is followed by update, which is how the page gets to act on the change. A
    // failed assertion leaves only this helper, and the calling test goes on.
    void set(const char* name, int32 state) {
        UValue* value = page->getValue(name);
        ASSERT_NE(value, nullptr) << name;
        value->setValue(state);
        page->update(value, 0);
    }

    fs::path folder;
    // Members are destroyed after the destructor's body, so both variables still hold the test's
    // paths while the page and the plug-in shut down.
    std::unique_ptr<ScopedVariable> home, mounts;
    UIWizard wizard;
    ScriptedHost host;
    VstSampler* sampler = nullptr;
    AEffect* effect = nullptr;
    std::vector<std::vector<float>> outputs;
    // Points into the buffers of outputs, one pointer per channel, in the form processReplacing
    // expects.
    std::vector<float*> pointers;
    // Holds the reference that closePage releases, and is null whenever no page is open.
    ImportController* page = nullptr;
    UView* view = nullptr;
    GTreeViewer* treeViewer = nullptr;
    GFolderViewer* folderViewer = nullptr;
};

// Other rows may stand between the home folder and the content row, depending on the machine, so
// only the first, the last and the presence of the volume are checked.
TEST_F(ImportPageTest, AFirstStartShowsFileBrowserOneWithHomeVolumesAndContent) {
    openPage();
    ASSERT_NE(treeViewer, nullptr);
    EXPECT_EQ(page->getCurrentTree(), 1);
    EXPECT_EQ(text(page, "treeTitle"), "File Browser 1");
    const std::vector<std::string> top = names(tree()->root);
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(top.front(), "home");
    EXPECT_EQ(top.back(), "KorvelPlayer Content");
    EXPECT_NE(std::find(top.begin(), top.end(), "volume"), top.end());
    EXPECT_EQ(names(row(homeRow(), "Samples")), (std::vector<std::string>{"kick.wav", "snare.wav"}));
    // The category values read 0 while the filter tests no category.
    EXPECT_EQ(page->getValue("progCategory")->getValue(), 0);
    auto* filter = dynamic_cast<ImportNodeFilter*>(page->getFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getCategory(), -1);
    EXPECT_TRUE(filter->isTypeEnabled(&ArchiveRoot::contentFileType()));
    set("progCategory", 3);
    EXPECT_EQ(filter->getCategory(), 3);
    // Choosing a category leaves the subcategory open. That is -1 in the filter and in the value
    // alike, whereas "progCategory" reads 0 when nothing is chosen.
    EXPECT_EQ(filter->getSubCategory(), -1);
    EXPECT_EQ(page->getValue("progSubCategory")->getValue(), -1);
}

// The audition volume the page opens with, after the defaults are loaded: 800 on a first start,
// and what an earlier file holds as an integer.
TEST_F(ImportPageTest, TheAuditionVolumeOpensAtItsStoredLevel) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    // Here -1 means that nothing is stored: setInt is skipped and 800 is expected. The round with
    // 450 stores that integer and expects 450.0 from the value.
    for (const int32 stored : {-1, 800, 450}) {
        SCOPED_TRACE(stored);
        // Clears what closing the page in the round before may have saved, which would otherwise
        // count as a stored volume in this round.
        pool->removeDefaults("import", 0);
        if (stored >= 0) pool->setInt("import", "volume", stored);
        pool->finishLoad();
        openPage();
        EXPECT_FLOAT_EQ(page->getValue("volume")->getFloatValue(), stored < 0 ? 800.0f : float(stored));
        closePage();
    }
}

// Follows one audition through selecting, reselecting, leaving for a folder and losing its row,
// then turns to the play buttons. Sound is judged by loudness(): above 0.01 counts as playing,
// below 0.0001 as silent.
TEST_F(ImportPageTest, AutoPlayAuditionsEachNewSampleAndLetsGoOfTheOld) {
    openPage();
    set("autoPlay", 1);
    GTreeEntry* samples = row(homeRow(), "Samples");
    BrowserNode* kick = nodeOf(row(samples, "kick.wav"));
    page->nodeSelected(kick, folderViewer, true);
    ISampleNode* current = page->getCurrentSample();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(text(&page->getSampleInfo(), "name"), "kick.wav");
    EXPECT_GT(loudness(), 0.01f);
    // The same row again changes nothing.
    page->nodeSelected(kick, folderViewer, true);
    // Comparing pointers shows that the sample in use is the same object and was not opened anew.
    EXPECT_EQ(page->getCurrentSample(), current);
    // A folder row lets go of the audition and shows no selection.
    page->nodeSelected(nodeOf(samples), folderViewer, true);
    EXPECT_EQ(page->getCurrentSample(), nullptr);
    EXPECT_EQ(text(&page->getSampleInfo(), "name"), "No Selection");
    EXPECT_LT(loudness(), 0.0001f);

    // The auditioned row leaves the tree; the next selection is safe.
    page->nodeSelected(kick, folderViewer, true);
    // The node in kick belonged to a row that is now gone, so kick is not used from here on. row()
    // fills the folder again to find the other sample.
    samples->clearSubEntries();
    GTreeEntry* fresh = row(samples, "snare.wav");
    page->nodeSelected(nodeOf(fresh), folderViewer, true);
    EXPECT_EQ(text(&page->getSampleInfo(), "name"), "snare.wav");

    // "play" without "autoPlay" auditions until it is switched off; "loopPlay" stops and rewinds.
    set("autoPlay", 0);
    EXPECT_LT(loudness(), 0.0001f);
    // Moved away from zero so that the 0 expected after "loopPlay" cannot just be the value the
    // page opened with.
    page->getValue("position")->setFloatValue(500.0f, false);
    set("play", 1);
    EXPECT_GT(loudness(), 0.01f);
    set("play", 0);
    EXPECT_LT(loudness(), 0.0001f);
    set("loopPlay", 1);
    EXPECT_EQ(page->getValue("position")->getFloatValue(), 0.0f);
    EXPECT_FLOAT_EQ(page->getValue("volume")->getFloatValue(), 800.0f);
}

TEST_F(ImportPageTest, TheStoredFileTypesSwitchTheOthersOffAndAreWrittenBackInRegistryOrder) {
    // Stored as wav before fxp on purpose: the text expected after closing has them the other way
    // round, which shows that it is built anew and not just kept.
    FDefaultPool::getGlobal()->setString("import", "fileTypes", "(wav)(fxp)");
    openPage();
    // Checks both directions: the two named types must be enabled and every other registered type
    // must be disabled.
    for (FFileType* type : page->getFileTypes()) {
        const std::string extension = type->getExtension().str();
        EXPECT_EQ(page->getFilter()->isTypeEnabled(type), extension == "fxp" || extension == "wav") << extension;
    }
    set("autoPlay", 1);
    // No update call follows, so the 500 found after reopening has to come from the value as it
    // stands when the page closes.
    page->getValue("volume")->setFloatValue(500.0f, false);
    closePage();
    const char* stored = FDefaultPool::getGlobal()->getString("import", "fileTypes");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored, "(fxp)(wav)");
    openPage();
    EXPECT_EQ(page->getValue("autoPlay")->getValue(), 1);
    EXPECT_FLOAT_EQ(page->getValue("volume")->getFloatValue(), 500.0f);
}

TEST_F(ImportPageTest, TheContextMenuOffersFolderAndProgramEntries) {
    openPage();
    GTreeEntry* programs = row(homeRow(), "Programs");
    // The rows to select, and the titles the menu has to end with.
    struct Case {
        std::vector<GTreeEntry*> rows;
        std::vector<std::string> tail;
    };
    // Program rows are named without their extension, so a.fxp is looked up as "a", while samples
    // keep theirs, as in "kick.wav".
    const Case cases[] = {
        {{programs}, {"~-~", "Add to Favorites", "Convert Korvel XML Files to FXP Files", "Assign to Category"}},
        {{row(programs, "a"), row(programs, "b")}, {"~-~", "Repair FXP Files", "Assign to Category"}},
        {{row(row(homeRow(), "Samples"), "kick.wav")}, {"~-~", "Import"}},
    };
    for (const Case& c : cases) {
        GSelectionList selection;
        for (GTreeEntry* each : c.rows)
            selection.add(each->dataObject);
        UContextMenu menu("", nullptr);
        page->buildContextMenu(&menu, nullptr, &selection, nodeOf(c.rows[0]));
        std::vector<std::string> titles = titlesOf(menu.getMenu());
        ASSERT_GE(titles.size(), c.tail.size());
        // Compares only the end of the menu: for a tail of three titles it starts three before the
        // last. The size check above keeps that start from falling before the beginning.
        EXPECT_EQ(std::vector<std::string>(titles.end() - std::ptrdiff_t(c.tail.size()), titles.end()), c.tail);
        EXPECT_NE(std::find(titles.begin(), titles.end(), "Import"), titles.end()) << "every choice of rows imports";
    }
}

// File browser 2 has its auto browse counterpart in tree 5, three numbers higher, and the disc
// tree is number 0. Each tree has to keep its own rows and selection while another is shown.
TEST_F(ImportPageTest, SwitchingToAutoBrowseAndBackKeepsEachTreesRowsAndStoredState) {
    openPage();
    set("browseFiles2", 1);
    EXPECT_EQ(page->getCurrentTree(), 2);
    EXPECT_EQ(text(page, "treeTitle"), "File Browser 2");
    GTreeEntry* samples = row(homeRow(), "Samples");
    tree()->setExpanded(samples, true);
    CmLinkedList selected;
    selected.add(samples);
    treeViewer->selectEntries(&selected, true);
    // Kept to compare by address later: the same first row after coming back means the tree was
    // not built again.
    GTreeEntry* firstRow = tree()->root->firstSubEntry();

    set("autoBrowse", 1);
    EXPECT_EQ(page->getCurrentTree(), 5);
    EXPECT_EQ(text(page, "treeTitle"), "Auto Browse 2");
    EXPECT_EQ(names(tree()->root), std::vector<std::string>{"KorvelPlayer Content"});
    set("autoBrowse", 0);
    EXPECT_EQ(page->getCurrentTree(), 2);
    EXPECT_EQ(tree()->root->firstSubEntry(), firstRow);
    EXPECT_EQ(treeViewer->getAnchor(), samples);
    EXPECT_EQ(page->getValue("browseFiles2")->getValue(), 1);
    // The disc button while the disc tree is shown changes nothing.
    set("browseDisc", 1);
    EXPECT_EQ(page->getCurrentTree(), 0);
    set("browseDisc", 1);
    EXPECT_EQ(page->getCurrentTree(), 0);
    set("browseFiles2", 1);
    closePage();
    // The path is looked for in the section of tree 2, the tree in which Samples was selected.
    const char* stored = FDefaultPool::getGlobal()->getString("import 2", "browsePath");
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(std::string(stored).find("Samples"), std::string::npos);

    openPage();
    EXPECT_STREQ(page->getBrowseTree(2)->browsePath.str(), stored);
    closePage();
    // With this setting the page opens without the stored location, although the path was saved
    // just as before.
    FDefaultPool::getGlobal()->setInt("import", "dropLastLocations", 1);
    openPage();
    EXPECT_TRUE(page->getBrowseTree(2)->browsePath.isEmpty());
}

TEST_F(ImportPageTest, VolumesComingAndGoingUpdateTheFileBrowsers) {
    openPage();
    set("browseFiles2", 1);
    // Called only to fill the root of tree 2, so that there is a volume row in it before the tree
    // is hidden.
    names(tree()->root);
    set("browseFiles1", 1);
    FNPath volume((folder / "volume").string().append("/").c_str(), FPath::kFolder);
    // Tree 2 is not the one shown, so its rows are counted in the entries it keeps, while the
    // visible tree 1 is searched through row().
    const auto countVolumeRows = [&](CmLinkedList& entries) {
        int count = 0;
        for (CmLinkedListNode* each = entries.getHead(); each; each = each->next)
            if (nodeOf(static_cast<GTreeEntry*>(each->element))->getName() == "volume") ++count;
        return count;
    };
    ASSERT_EQ(countVolumeRows(page->getBrowseTree(2)->entries), 1);
    ASSERT_EQ(row(tree()->root, "volume") != nullptr, true);

    FMessage unmount(FNFileSystem::kVolumeUnmountMessage);
    // The message refers to a path on the stack. That works because it is handed to notify
    // directly and not queued.
    unmount.setObject(FNFileSystem::kRootPathKey, &volume, 0);
    EXPECT_EQ(page->notify(&unmount), 1);
    EXPECT_EQ(row(tree()->root, "volume"), nullptr);
    EXPECT_EQ(countVolumeRows(page->getBrowseTree(2)->entries), 0);

    FMessage mount(FNFileSystem::kVolumeMountMessage);
    mount.setObject(FNFileSystem::kRootPathKey, &volume, 0);
    EXPECT_EQ(page->notify(&mount), 1);
    EXPECT_NE(row(tree()->root, "volume"), nullptr);
    // Exactly one row: the hidden tree gets the volume back, and gets it once.
    EXPECT_EQ(countVolumeRows(page->getBrowseTree(2)->entries), 1);
    // Tree 3 was never built: nothing is added to it.
    EXPECT_TRUE(page->getBrowseTree(3)->entries.isEmpty());
}

// A volume mounted while the page is open: the idle step's look at the mount table posts the
// volume event, which reaches the page as "VolMount" through the native file system's listeners;
// unmounted, its row goes again.
TEST_F(ImportPageTest, AVolumeMountedAndUnmountedReachesTheFileBrowserThroughTheIdleStep) {
    // Installed again, the handlers watch the test's mount table from now on.
    UCarbonEventHandler::removeApplicationHandlers();
    UCarbonEventHandler::installApplicationHandlers();
    openPage();
    set("browseFiles1", 1);
    names(tree()->root);
    fs::create_directories(folder / "usb");
    const std::string before = "/dev/sdy1 " + (folder / "volume").string() + " ext4 rw 0 0\n";
    // Follows the order in which the news travels: time passes, the idle run looks at the mount
    // table, the posted event is dispatched, and then the messenger delivers what came of it.
    // Leaving out a stage would keep the change from reaching the page.
    auto step = [&] {
        clock.advance(1100);
        UController::getController()->runIdle();
        dispatchAll();
        FMessenger::instance->dispatch();
    };
    // The usb folder exists by now but is not in the mount table, so no row may appear yet.
    step();
    EXPECT_EQ(row(tree()->root, "usb"), nullptr);
    // Opening the stream empties the file, so the first volume's line is written again; without it
    // that volume would seem to be unmounted too.
    std::ofstream(folder / "mounts") << before << "/dev/sdz1 " << (folder / "usb").string() << " vfat rw 0 0\n";
    step();
    EXPECT_NE(row(tree()->root, "usb"), nullptr) << "mounted";
    std::ofstream(folder / "mounts") << before;
    step();
    EXPECT_EQ(row(tree()->root, "usb"), nullptr) << "unmounted";
    EXPECT_NE(row(tree()->root, "volume"), nullptr);
    // The handlers would otherwise go on watching a mount table that is deleted with the test's
    // folder.
    UCarbonEventHandler::removeApplicationHandlers();
}

// The row chosen in the focused viewer shows its information in the editor's information line.
TEST_F(ImportPageTest, TheSelectedRowsInformationGoesToTheEditorsTipDisplay) {
    // A minimal editor that hands out its tip display under the name "tipDisplay" and null for
    // every other name, a null name included.
    struct TipEditor : IVsEditor, IController {
        VsToolTipDisplay tips;
        CmObject* getValue(const char*) override { return nullptr; }
        IController* getController(const char* name) override {
            return name && std::string(name) == "tipDisplay" ? &tips : nullptr;
        }
    } editor;
    sampler->setSamplerEditor(&editor);
    // The page goes before the editor does.
    auto* self = this;
    // Runs even when an assertion leaves the test early. Being declared after the editor, it is
    // destroyed before it, so the page is closed and the sampler lets go of the pointer while the
    // editor still exists.
    struct Detach {
        // The pointer has the type of the generated test class, because C++ does not allow the
        // fixture's protected members to be reached from here through a pointer to the fixture
        // class.
        decltype(self) test;
        ~Detach() {
            test->closePage();
            test->sampler->setSamplerEditor(nullptr);
        }
    } detach{this};
    openPage();
    GTreeEntry* samples = row(homeRow(), "Samples");
    // Selecting the folder makes the folder viewer show its contents, without which locateRow
    // could not find the sample's row.
    page->selectNode(nodeOf(samples));
    GTreeRow kick;
    kick.entry = row(samples, "kick.wav");
    ASSERT_TRUE(folderViewer->locateRow(kick));
    // The focus is set before the row is reported, since only the focused viewer's selection
    // reaches the tip display.
    UController::getController()->setFocus(folderViewer);
    folderViewer->selectRow(kick, false);
    page->nodeSelected(nodeOf(kick.entry), folderViewer, true);
    FTypes::String expected;
    ASSERT_TRUE(nodeOf(kick.entry)->getInfo(expected));
    EXPECT_STREQ(editor.tips.getTipValue()->getText().str(), expected.str());
    // Without the focus nothing is shown.
    editor.tips.getTipValue()->setText("");
    UController::getController()->setFocus(UController::kDropFocus);
    page->nodeSelected(nodeOf(kick.entry), folderViewer, true);
    EXPECT_STREQ(editor.tips.getTipValue()->getText().str(), "");
}

TEST_F(ImportPageTest, DiscNodesFillTheDiscTree) {
    openPage();
    CmLinkedList nodes;
    nodes.setOwnership(CmContainer::kOwning);
    // An ordinary folder plays the part of a disc's contents, so its rows can be checked against
    // known files.
    nodes.add(new FolderNode(nullptr, new FNPath((folder / "home" / "Samples").c_str(), FPath::kFolder)));
    FMessage open("openDiscNodes");
    open.setObject("nodes", &nodes, 0);
    open.setString("treeTitle", "Audio CD");
    EXPECT_EQ(page->notify(&open), 1);
    EXPECT_EQ(page->getCurrentTree(), 0);
    EXPECT_EQ(text(page, "treeTitle"), "Audio CD");
    EXPECT_EQ(names(tree()->root), std::vector<std::string>{"Samples"});
    EXPECT_EQ(names(tree()->root->firstSubEntry()), (std::vector<std::string>{"kick.wav", "snare.wav"}));
}

// The path is revealed in whichever browser is shown: tree 3 is current before the message and is
// still current after it.
TEST_F(ImportPageTest, AFavouriteRevealsItsPathInFileBrowserOne) {
    openPage();
    set("browseFiles3", 1);
    FNPath samples((folder / "home" / "Samples").c_str(), FPath::kFolder);
    FMessage chosen("favoriteSelected");
    chosen.setObject("path", &samples, 0);
    EXPECT_EQ(page->notify(&chosen), 1);
    EXPECT_EQ(page->getCurrentTree(), 3);
    ASSERT_NE(treeViewer->getAnchor(), nullptr);
    EXPECT_STREQ(nodeOf(treeViewer->getAnchor())->getName().str(), "Samples");
    // A folder that is not listed yet gets a row that lists what it holds.
    fs::create_directories(folder / "home" / "Later" / "Inner");
    FNPath later((folder / "home" / "Later" / "Inner").c_str(), FPath::kFolder);
    GTreeEntry* found = page->findRow(&later, true);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(nodeOf(found)->isKindOf("FolderNode"));
}

TEST_F(ImportPageTest, PageRendersASelectedSample) {
    openPage();
    GTreeEntry* samples = row(homeRow(), "Samples");
    page->selectNode(nodeOf(samples));
    GTreeRow kick;
    kick.entry = row(samples, "kick.wav");
    ASSERT_TRUE(folderViewer->locateRow(kick));
    // Marks the row in the list for the picture. The page is then told of the node directly, which
    // fills the sample information drawn below the lists.
    folderViewer->selectRow(kick, false);
    page->nodeSelected(nodeOf(kick.entry), folderViewer, true);
    EXPECT_EQ(text(&page->getSampleInfo(), "name"), "kick.wav");
    EXPECT_TRUE(matchesGolden("import-page", windows.front()));
}

TEST_F(ImportPageTest, TheImportButtonAndTheBrowserCommandsActOnTheFocusedSelection) {
    openPage();
    // The page accepts each of these commands with nothing selected. The conversion command's name
    // differs from the title the context menu shows for it.
    for (const char* name : {"Add to Favorites", "Import", "Repair FXP Files", "Convert XML Files to FXP Files"}) {
        GAction action("Browser", name);
        FMessage can(GCommandManager::kCanInterpret);
        can.setObject(GAction::kActionArgument, &action, 0);
        EXPECT_EQ(page->notify(&can), 1) << name;
    }
    GTreeEntry* samples = row(homeRow(), "Samples");
    page->selectNode(nodeOf(samples));
    GTreeRow kick;
    kick.entry = row(samples, "kick.wav");
    ASSERT_TRUE(folderViewer->locateRow(kick));
    folderViewer->selectRow(kick, false);
    UController::getController()->setFocus(folderViewer);
    ASSERT_EQ(page->getFocusViewer(), folderViewer);
    VstSamplerPatch* program = sampler->getCurrentProgram();
    // Empties the program, so the single zone counted later can only come from the import.
    program->reset(false);
    // The click on the button takes the keyboard from the list; the rows chosen there import.
    UController::getController()->setFocus(UController::kDropFocus);
    // With no control focused, the page still names the list that had the focus last, and the
    // import takes its rows from there.
    ASSERT_EQ(page->getFocusViewer(), folderViewer);
    set("import", 1);
    ASSERT_TRUE(FMessenger::instance->hasPendingMessages(nullptr));
    // The import waits out the dispatch that follows its posting.
    FMessenger::instance->dispatch();
    FMessenger::instance->dispatch();
    EXPECT_EQ(program->getZoneCount(), 1);

    // "Add to Favorites" takes folders of the focused selection only.
    GAction add("Browser", "Add to Favorites");
    FMessage interpret(GCommandManager::kInterpret);
    interpret.setObject(GAction::kActionArgument, &add, 0);
    // The favourites menu is static and may hold entries already, so the test compares with this
    // count instead of a fixed number.
    const int32 before = FavoritesController::getMenu()->getItems().getCount();
    // The command counts as handled, yet the selected row is a sample and not a folder, so the
    // menu does not grow.
    EXPECT_EQ(page->notify(&interpret), 1);
    EXPECT_EQ(FavoritesController::getMenu()->getItems().getCount(), before);
    // A folder chosen in the tree is added, as its context menu's item adds it.
    CmLinkedList selected;
    selected.add(samples);
    treeViewer->selectEntries(&selected, true);
    UController::getController()->setFocus(treeViewer);
    ASSERT_EQ(page->getFocusViewer(), treeViewer);
    EXPECT_EQ(page->notify(&interpret), 1);
    ASSERT_EQ(FavoritesController::getMenu()->getItems().getCount(), before + 1);
    // A new favourite goes to the end, so the count from before is its index.
    auto* added = static_cast<UMenuItem*>(FavoritesController::getMenu()->getItems().at(before));
    EXPECT_STREQ(added->getTitle(), "Samples");
    UController::getController()->setFocus(UController::kDropFocus);
}

// The name filter narrows the folder shown and gives its rows back when it is cleared; a path
// typed into it shows that folder instead of hiding every row.
TEST_F(ImportPageTest, TheNameFilterHidesRowsUntilClearedAndATypedPathShowsItsFolder) {
    fs::create_directories(folder / "home" / "Samples" / "Loops");
    openPage();
    GTreeEntry* samples = row(homeRow(), "Samples");
    page->selectNode(nodeOf(samples));
    // Asks for the anchor on each call, because a typed path moves the selection to another
    // folder.
    auto listed = [&] { return names(treeViewer->getAnchor()); };
    ASSERT_EQ(listed(), (std::vector<std::string>{"Loops", "kick.wav", "snare.wav"}));
    const auto filter = [&](const char* text) {
        UValue* value = page->getValue("filter");
        value->fromString(text);
        page->update(value, 0);
    };
    // Case does not matter: "KICK" finds kick.wav. The folder Loops is hidden along with the
    // sample that does not match.
    filter("KICK");
    EXPECT_EQ(listed(), (std::vector<std::string>{"kick.wav"}));
    filter("nothing of that name");
    EXPECT_TRUE(listed().empty());
    // The folder is not taken for an empty one: its expander stays and lists it again.
    EXPECT_NE(nodeOf(treeViewer->getAnchor())->getChildState(), BrowserNode::kNoChildren);
    filter("");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Loops", "kick.wav", "snare.wav"}));

    const std::string programs = (folder / "home" / "Programs").string();
    // Three ways to reach the same folder: its full path, a path from the home folder with a slash
    // at the end, and the path of a file in it. The "~" is resolved to the test's own home folder.
    for (const std::string& typed : {programs, std::string("~/Programs/"), programs + "/a.fxp"}) {
        SCOPED_TRACE(typed);
        // Goes back to Samples in each round, so finding Programs selected proves that this
        // round's text led there.
        page->selectNode(nodeOf(samples));
        filter(typed.c_str());
        ASSERT_NE(treeViewer->getAnchor(), nullptr);
        EXPECT_STREQ(nodeOf(treeViewer->getAnchor())->getName().str(), "Programs");
        EXPECT_EQ(listed(), (std::vector<std::string>{"a", "b"}));
        filter("");
    }
    // A path that leads nowhere hides nothing.
    page->selectNode(nodeOf(samples));
    filter((folder / "nowhere").c_str());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Loops", "kick.wav", "snare.wav"}));
}

TEST_F(ImportPageTest, TheStoredRowIsFocusedAgainUnderTheWaitCursor) {
    fs::create_directories(folder / "home" / "Samples");
    openPage();
    GTreeEntry* samples = row(homeRow(), "Samples");
    CmLinkedList selected;
    selected.add(samples);
    treeViewer->selectEntries(&selected, true);
    closePage();
    openPage();
    // Drops the cursor changes made while opening, so that the first and last entries below belong
    // to the restore alone.
    controller.waitCursors.clear();
    FMessage restore("restoreFocusEntry");
    EXPECT_EQ(page->notify(&restore), 1);
    GTreeEntry* anchor = treeViewer->getAnchor();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(nodeOf(anchor)->getName(), "Samples");
    ASSERT_GE(controller.waitCursors.size(), 2u);
    EXPECT_TRUE(controller.waitCursors.front()) << "on for the restore";
    EXPECT_FALSE(controller.waitCursors.back()) << "and off again after it";
    EXPECT_FALSE(controller.isWaitCursor());
}

TEST_F(ImportPageTest, AStoredPathThatNoLongerLeadsToARowLeavesTheSelectionAlone) {
    // A row name holding the separator, and a row that is gone.
    fs::create_directories(folder / "home" / "a\\b");
    // The first path splits into the steps "a" and "b", though the folder is one row whose name
    // contains the separator. The second names a folder that does not exist, and the third holds
    // separators and no names at all.
    for (const char* stored : {"IMPORT\\home\\a\\b", "IMPORT\\home\\Gone\\Deeper", "\\\\\\"}) {
        FDefaultPool::getGlobal()->setString("import 1", "browsePath", stored);
        FDefaultPool::getGlobal()->setInt("import 1", "treeScrollV", 40);
        openPage();
        FMessage restore("restoreFocusEntry");
        EXPECT_EQ(page->notify(&restore), 1);
        GTreeEntry* anchor = treeViewer->getAnchor();
        // No selection at all is fine; what must not happen is that a row named "b" is selected.
        EXPECT_TRUE(!anchor || nodeOf(anchor)->getName() != "b") << stored;
        closePage();
    }
}

TEST_F(ImportPageTest, TheAutoBrowseTreeListsTheDatabaseAndRemovingItsOnlyFolderDropsTheWholeBranch) {
    FreshContentDatabase content;
    const std::string samples = (folder / "home" / "Samples").string();
    // Only kick.wav is entered in the database, so the branch down to Samples holds a single file.
    FreshContentDatabase::addFile((samples + "/kick.wav").c_str());
    openPage();
    set("autoBrowse", 1);
    const std::vector<std::string> top = names(tree()->root);
    EXPECT_EQ(top, (std::vector<std::string>{"KorvelPlayer Content", "/"})) << "the disk root from the database";
    FNPath samplesPath(samples.c_str(), FPath::kFolder);
    // Walks down to the folder's row from the database's root row, which has to be reused: the
    // list of top rows is compared again below.
    GTreeEntry* entry = AutoBrowseController::revealPath(tree(), samplesPath, true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(names(tree()->root), top) << "the database's root row is found, not made again";
    auto* node = dynamic_cast<AutoBrowseNode*>(nodeOf(entry));
    ASSERT_NE(node, nullptr);
    CmLinkedList chosen, deleted, remaining;
    chosen.add(node);
    // Takes the chosen nodes in the first list and reports through the other two: the rows to drop
    // and those that stay.
    node->deleteNodes(&chosen, &deleted, &remaining);
    ASSERT_EQ(deleted.getCount(), 1);
    // No folder on the way up holds anything else, so the removal climbs from Samples to "/", and
    // that one row stands for the whole branch.
    EXPECT_EQ(FPath::fullTextOf(static_cast<BrowserNode*>(deleted.at(0))->getPath()), "/")
        << "the highest row below the tree's root that held nothing else";
    EXPECT_TRUE(FreshContentDatabase::filePaths().empty());
    EXPECT_EQ(remaining.getCount(), 0);
    // Closed here because the content database is a local object and would otherwise be gone
    // before the page.
    closePage();
}
