/*
 * Runs the bulk commands of ImportController against real files and compares the bytes on disk,
 * the returned counts and the messages shown. A test writes program files, puts rows for them into
 * the shared selection, queues the answers the command will ask for, and only then calls the
 * command. The answers have to be queued first because alerts and file selectors take them from
 * static queues. Afterwards getChangedRows tells which rows the command wants read again.
 */
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UFileSelector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A native file system whose copies fail, as on a full disk.
class FailingCopies : public FNFileSystem {
public:
    // Reports the failure both ways, through the null result and through the error code, which is
    // written only if the caller passed a place for it.
    FPath* copy(FPath*, FPath*, UProgressHook*, int32* error) override {
        if (error) *error = 28;
        return nullptr;
    }
};

// Byte offset from the start of the file; the field takes bytes 20 to 23. oldProgramFile writes it
// and isOldForm reads it, so both must agree on it.
constexpr uint32 kFormatVersionOffset = 20;

} // namespace

class BulkCommandsTest : public SamplerHost {
protected:
    void SetUp() override {
        SamplerHost::SetUp();
        // The registry is static, so it is emptied before registering in case an earlier test left
        // entries in it.
        VstFileTypes::unregisterNodes();
        VstFileTypes::registerAll();
        root = new RootNode(nullptr, "root");
        controller = new ImportController(sampler);
        // The fixture never releases the controller itself. The raw pointer is for calls made
        // while root is alive.
        root->setObject("ImportController", controller, 1);
        UAlert::clearScriptedAnswers();
        UAlert::clearShownMessages();
        UFileSelector::clearAnswers();
        // The list owns its rows, so a test adds a freshly made node and does not release it.
        selection.setOwnership(CmContainer::kOwning);
    }
    void TearDown() override {
        // The rows were created with root as their parent, so they are dropped before root is
        // released.
        selection.removeAll();
        root->release();
        VstFileTypes::unregisterNodes();
        UAlert::clearScriptedAnswers();
        SamplerHost::TearDown();
    }

    // Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened
    // gives an empty string.
    std::string content(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(at(relative)); }
    // A program file in an older form: its format version field reads 0xEEEEEEEE.
    std::string oldProgramFile(const std::string& relative) {
        // Creates the parent folders, so a nested name such as Lib/A/Deep/d.fxp works without
        // further set-up.
        std::filesystem::create_directories(std::filesystem::path(at(relative)).parent_path());
        VstPath path(at(relative).c_str());
        EXPECT_TRUE(sampler->saveProgramFile(&path, sampler->getCurrentProgram()));
        std::string bytes = content(relative);
        // Overwrites four bytes in place, so the length and everything outside the field stay as
        // saved. The returned bytes are what a test later compares a backup or an untouched file
        // with.
        bytes.replace(kFormatVersionOffset, 4, "\xEE\xEE\xEE\xEE");
        touch(relative, bytes);
        return bytes;
    }
    bool isOldForm(const std::string& relative) const {
        // substr throws when the file is shorter than 20 bytes, and a missing file reads as empty,
        // so ask this only of files that exist.
        return content(relative).substr(kFormatVersionOffset, 4) == "\xEE\xEE\xEE\xEE";
    }
    BrowserNode* fileRow(const std::string& relative) {
        FNPath path(at(relative).c_str(), FPath::kFile);
        BrowserNode* node = FileNode::createNode(root, &path);
        EXPECT_NE(node, nullptr) << relative;
        if (node) selection.add(node);
        return node;
    }
    BrowserNode* folderRow(const std::string& relative) {
        auto* node = new FolderNode(root, new FNPath(at(relative).c_str(), FPath::kFolder));
        selection.add(node);
        return node;
    }
    // Queues one answer, for the one warning that a repair shows first: 1 rewrites after making a
    // copy, 2 rewrites without a copy, 3 cancels. Returns the number of files repaired.
    int32 repair(int32 answer) {
        UAlert::scriptAnswers({answer});
        return controller->repairFxpFiles(&selection);
    }

    RootNode* root = nullptr;
    ImportController* controller = nullptr;
    CmLinkedList selection{};
};

TEST_F(BulkCommandsTest, RepairWithACopyKeepsTheOldFileBesideUnderANewName) {
    const std::string old = oldProgramFile("Bass.fxp");
    const std::string oldPiano = oldProgramFile("oldPiano.fxp");
    BrowserNode* bass = fileRow("Bass.fxp");
    BrowserNode* piano = fileRow("oldPiano.fxp");
    // Both rows are repaired. Bass.fxp is copied to oldBass.fxp, while oldPiano.fxp already has
    // the prefix, so its copy keeps the name and takes a number.
    EXPECT_EQ(repair(1), 2);
    EXPECT_EQ(content("oldBass.fxp"), old);
    EXPECT_NE(content("Bass.fxp"), old);
    EXPECT_FALSE(isOldForm("Bass.fxp"));
    // A name that begins with the prefix gets no second one.
    EXPECT_EQ(content("oldPiano-01.fxp"), oldPiano);
    EXPECT_FALSE(exists("oldoldPiano.fxp"));
    // The rows come back in the order in which they were selected.
    EXPECT_EQ(controller->getChangedRows(), (std::vector<BrowserNode*>{bass, piano}));

    const std::string repaired = content("Bass.fxp");
    // A file already in the present form is still backed up and rewritten. Since oldBass.fxp is
    // taken, the second copy becomes oldBass-01.fxp and the first backup keeps the original bytes.
    EXPECT_EQ(repair(1), 2);
    EXPECT_EQ(content("oldBass.fxp"), old);
    EXPECT_EQ(content("oldBass-01.fxp"), repaired);
    EXPECT_TRUE(UAlert::getShownMessages().size() == 2u); // the two warnings, no failure list
}

TEST_F(BulkCommandsTest, RepairAnswersAndFilesThatMustStayAsTheyAre) {
    const std::string old = oldProgramFile("Bass.fxp");
    fileRow("Bass.fxp");
    // Cancel touches nothing; Continue rewrites without a copy.
    EXPECT_EQ(repair(3), 0);
    EXPECT_EQ(content("Bass.fxp"), old);
    EXPECT_EQ(repair(2), 1);
    EXPECT_NE(content("Bass.fxp"), old);
    EXPECT_FALSE(exists("oldBass.fxp"));

    // A read-only file is left alone and named.
    const std::string locked = oldProgramFile("Locked.fxp");
    // Bass.fxp has to leave the selection, or it would be repaired too and the count would be 1
    // instead of 0.
    selection.removeAll();
    fileRow("Locked.fxp");
    chmod(at("Locked.fxp").c_str(), 0444);
    UAlert::clearShownMessages();
    EXPECT_EQ(repair(2), 0);
    EXPECT_EQ(content("Locked.fxp"), locked);
    // Stops here if the count is wrong, because the next line indexes the second message: entry 0
    // is the warning, entry 1 the list of failures.
    ASSERT_EQ(UAlert::getShownMessages().size(), 2u);
    EXPECT_NE(UAlert::getShownMessages()[1].find("Locked.fxp"), std::string::npos);
    EXPECT_TRUE(controller->getChangedRows().empty());
    chmod(at("Locked.fxp").c_str(), 0644);

    // A damaged program file is not rewritten.
    const std::string damaged("CcnK\0\0\0\x10"
                              "FPCh",
                              12);
    // The size field reads 16 but only four bytes follow it. The explicit length of 12 keeps the
    // zero bytes in the string, and the literal is split because the F of FPCh would otherwise be
    // read as another hex digit of \x10.
    touch("Broken.fxp", damaged);
    selection.removeAll();
    // Built directly instead of through fileRow, so the test does not depend on createNode giving
    // a node for a damaged file.
    selection.add(new VstFileNode(root, new FNPath(at("Broken.fxp").c_str(), FPath::kFile)));
    EXPECT_EQ(repair(2), 0);
    EXPECT_EQ(content("Broken.fxp"), damaged);
}

TEST_F(BulkCommandsTest, AFailedBackupLeavesTheFileUnrepaired) {
    const std::string old = oldProgramFile("Bass.fxp");
    fileRow("Bass.fxp");
    FFileSystem* installed = FNFileSystem::getGlobal();
    FailingCopies failing;
    FNFileSystem::setGlobal(&failing);
    // The result is kept and the file system put back before any check runs. A failing ASSERT
    // leaves the function at once, and the global would then point at a destroyed local.
    const int32 repaired = repair(1);
    FNFileSystem::setGlobal(installed);
    EXPECT_EQ(repaired, 0);
    EXPECT_EQ(content("Bass.fxp"), old);
    EXPECT_FALSE(exists("oldBass.fxp"));
    ASSERT_EQ(UAlert::getShownMessages().size(), 2u);
    EXPECT_NE(UAlert::getShownMessages()[1].find("Bass.fxp"), std::string::npos);
}

TEST_F(BulkCommandsTest, AFolderIsRepairedThroughoutWithoutFollowingLinks) {
    folder("Lib/A/Deep");
    folder("Lib/B");
    folder("Outside");
    const std::vector<std::string> inside = {"Lib/top.fxp", "Lib/A/a.fxp", "Lib/A/Deep/d.fxp", "Lib/B/b.fxp"};
    for (const std::string& file : inside)
        oldProgramFile(file);
    const std::string outside = oldProgramFile("Outside/o.fxp");
    std::filesystem::create_directory_symlink(at("Outside"), at("Lib/B/out"));
    // This link leads back to an ancestor, so a walk that followed links would go round in it. The
    // link above would bring in a file from outside the folder.
    std::filesystem::create_directory_symlink(at("Lib"), at("Lib/A/Deep/loop"));
    touch("Lib/A/notes.txt", "not a program");
    BrowserNode* lib = folderRow("Lib");
    // Breadth first: a folder's files, then its sub-folders, each by name.
    std::vector<std::string> order;
    FNPath libPath(at("Lib").c_str(), FPath::kFolder);
    // Lib gives top.fxp, the next level gives a.fxp and b.fxp, and only then comes Deep with
    // d.fxp. A depth-first walk would put d.fxp before b.fxp.
    ImportController::listProgramFiles(&libPath, order);
    std::vector<std::string> expected;
    for (const char* file : {"Lib/top.fxp", "Lib/A/a.fxp", "Lib/B/b.fxp", "Lib/A/Deep/d.fxp"})
        expected.push_back(at(file));
    EXPECT_EQ(order, expected);

    // Four files are counted: notes.txt is passed over, and o.fxp would make it five if the link
    // were followed.
    EXPECT_EQ(repair(2), int32(inside.size()));
    for (const std::string& file : inside)
        EXPECT_FALSE(isOldForm(file)) << file;
    EXPECT_EQ(content("Outside/o.fxp"), outside);
    EXPECT_TRUE(isOldForm("Outside/o.fxp"));
    EXPECT_EQ(content("Lib/A/notes.txt"), "not a program");
    // Only the folder's row is read again.
    EXPECT_EQ(controller->getChangedRows(), std::vector<BrowserNode*>{lib});
}

TEST_F(BulkCommandsTest, RegionXmlBecomesAProgramFileBesideIt) {
    touch("Strings.xml", "<?xml version=\"1.0\"?>\r<vst-xml version=\"1.0\"></vst-xml>");
    touch("Notes.xml", "plain text");
    // Both files have the right extension, but only Strings.xml holds XML, so one of the two is
    // converted.
    UFileSelector::pushAnswer({{at("Strings.xml"), at("Notes.xml")}, 0, 0});
    EXPECT_EQ(controller->convertXmlFiles(), 1);
    EXPECT_TRUE(exists("Strings.fxp"));
    EXPECT_FALSE(exists("Notes.fxp"));
    EXPECT_TRUE(exists("Strings.xml"));
    VstPath written(at("Strings.fxp").c_str());
    EXPECT_TRUE(isProgramFile(&written, sampler));

    UFileSelector::pushAnswer({{at("Strings.xml")}, 0, 0});
    // Strings.fxp exists from the first round, so the new file gets a number instead of replacing
    // it.
    EXPECT_EQ(controller->convertXmlFiles(), 1);
    EXPECT_TRUE(exists("Strings-01.fxp"));

    // Nothing chosen, nothing written; a huge file is not read.
    EXPECT_EQ(controller->convertXmlFiles(), 0);
    touch("Huge.xml", "<?xml version=\"1.0\"?>");
    // Grows the file to 209,715,200 bytes while its start still looks like XML, so its size is
    // what keeps it from being read.
    std::filesystem::resize_file(at("Huge.xml"), uintmax_t(200) * 1024 * 1024);
    UFileSelector::pushAnswer({{at("Huge.xml")}, 0, 0});
    EXPECT_EQ(controller->convertXmlFiles(), 0);
    EXPECT_FALSE(exists("Huge.fxp"));
}

TEST_F(BulkCommandsTest, ACategoryGoesIntoEveryProgramOfAFolderAndIntoAProgramRow) {
    folder("Lib/Sub");
    oldProgramFile("Lib/one.fxp");
    oldProgramFile("Lib/Sub/two.fxp");
    oldProgramFile("Single.fxp");
    BrowserNode* lib = folderRow("Lib");
    BrowserNode* single = fileRow("Single.fxp");
    const short pair[2] = {3, 2};
    // The pair is main category, then sub-category. The count is of files, two below Lib and one
    // from the single row, whereas getChangedRows lists the two selected rows.
    EXPECT_EQ(controller->assignCategory(&selection, pair), 3);
    for (const char* file : {"Lib/one.fxp", "Lib/Sub/two.fxp", "Single.fxp"}) {
        VstPath path(at(file).c_str());
        VsPatchCategory read;
        ASSERT_TRUE(programFileCategory(&path, read, false, sampler)) << file;
        EXPECT_EQ(read.main, 3) << file;
        EXPECT_EQ(read.sub, 2) << file;
    }
    EXPECT_EQ(controller->getChangedRows(), (std::vector<BrowserNode*>{lib, single}));
}

// With an editor the page repairs through it: one load-and-save path, which tidies the names and
// asks about the samples the program cannot find.
TEST_F(BulkCommandsTest, WithAnEditorTheRepairIsTheEditorsAndTidiesNamesAndAsksForMissingSamples) {
    VstSamplerPatch* program = sampler->getCurrentProgram();
    program->reset(false);
    program->setName("  Bass  ");
    VstSample* zone = addZone(program, 100);
    zone->setName(" Kick\t");
    // The path is copied into a string because the file is deleted after the program has been
    // saved, which leaves the program pointing at a missing sample.
    const std::string sampleFile = zone->getSamplePath()->getPath();
    VstPath path(at("Bass.fxp").c_str());
    ASSERT_TRUE(sampler->saveProgramFile(&path, program));
    std::filesystem::remove(sampleFile);
    fileRow("Bass.fxp");
    KorvelEditor editor(sampler);
    sampler->setSamplerEditor(&editor);
    // Continue without a copy, then Cancel the search for the missing sample.
    UAlert::scriptAnswers({2, 3});
    EXPECT_EQ(controller->repairFxpFiles(&selection), 1);
    // The editor is a local object, so the sampler has to let go of it before an ASSERT can end
    // the test.
    sampler->setSamplerEditor(nullptr);
    const std::vector<std::string> shown = UAlert::getShownMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find("could not be found (1 samples)"), std::string::npos) << shown[1];

    // Reads the file into a program slot so that the names checked come from the disk: the spaces
    // round Bass and the tab after Kick must be gone there.
    VstSamplerPatch* reread = sampler->getProgram(9);
    ASSERT_TRUE(sampler->readProgramFile(&path, reread, false));
    EXPECT_STREQ(reread->getName(), "Bass");
    ASSERT_EQ(reread->getZoneCount(), 1);
    char name[64] = {};
    reread->getZone(0)->getName(name);
    EXPECT_STREQ(name, "Kick");
}
