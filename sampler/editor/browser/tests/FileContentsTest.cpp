/*
 * Browses program files, banks and kit scripts as nodes, and imports from them. The sampler writes
 * a file, a node is built on its path, getChildren lists what the file holds, and getZone on a
 * zone node reaches the loaded zone, with the samples checked through the sampler's editor if one
 * is set. While that runs the samples pool is scoped to the browsed program, and several tests
 * check that the scope is the root patch again afterwards. Lists of children own their nodes,
 * whereas file nodes are released by the test.
 */
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstSampleNode.h"
#include "sampler/dsp/Alternate.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatFileDialogs.h"
#include "framework/object/CmLinkedList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class FileContentsTest : public SamplerHost {
protected:
    void SetUp() override {
        SamplerHost::SetUp();
        root = new RootNode(nullptr, "root");
        // Nodes built under this root can reach the controller through it. The kit script test
        // shows the other case, where a node without a parent lists nothing.
        root->setObject("ImportController", new ImportController(sampler), 1);
    }
    void TearDown() override {
        root->release();
        SamplerHost::TearDown();
    }
    // A program file with zones A, B, C and one folder holding zone D.
    std::string writeProgram(const std::string& name) {
        VstSamplerPatch* program = sampler->getProgram(5);
        // The slot is cleared first, so the file holds just what is added below, whatever the slot
        // held before.
        program->reset(false);
        program->setName("Kit");
        for (const char* zoneName : {"A", "B", "C"})
            addZone(program, 50)->setName(zoneName);
        // A folder is itself a patch inside the program. D belongs to it, so the program has three
        // zones and one child, and a listing of the file has four entries.
        VstSamplerPatch* folder = program->addFolder();
        folder->setName("Toms");
        addZone(folder, 50)->setName("D");
        VstPath file(at(name).c_str());
        EXPECT_TRUE(sampler->saveProgramFile(&file, program));
        return at(name);
    }
    // Asks the node for its children anew on each call and copies their names. The list owns the
    // children, so they are given up on return and only the strings remain.
    std::vector<std::string> names(BrowserNode* node) {
        CmLinkedList children;
        children.setOwnership(CmContainer::kOwning);
        node->getChildren(children);
        std::vector<std::string> out;
        for (int32 i = 0; i < children.getCount(); i++)
            out.push_back(static_cast<BrowserNode*>(children.at(i))->getName().str());
        return out;
    }
    RootNode* root = nullptr;
};

TEST_F(FileContentsTest, AProgramFileListsItsZonesThenItsFoldersAndAZoneNodeFindsItsZone) {
    auto* file = new VstProgramNode(root, new FNPath(writeProgram("kit.fxp").c_str(), FPath::kFile));
    EXPECT_EQ(names(file), (std::vector<std::string>{"A", "B", "C", "Toms"}));
    CmLinkedList children;
    children.setOwnership(CmContainer::kOwning);
    file->getChildren(children);
    // Stops on a wrong count, because the lines below index the list and cast its entries by
    // position.
    ASSERT_EQ(children.getCount(), 4);
    auto* first = static_cast<VstSampleNode*>(children.at(0));
    ASSERT_NE(first->getZone(), nullptr);
    char zoneName[64] = {};
    first->getZone()->getName(zoneName);
    EXPECT_STREQ(zoneName, "A");
    EXPECT_EQ(names(static_cast<BrowserNode*>(children.at(3))), (std::vector<std::string>{"D"}));
    // The setting is static and applies to other program nodes too, so it has to be switched back
    // or later tests would list nothing.
    VstFileNode::setProgramChildrenHidden(true);
    EXPECT_TRUE(names(file).empty());
    VstFileNode::setProgramChildrenHidden(false);
    file->release();
}

TEST_F(FileContentsTest, ABankListsItsPrograms) {
    VstSamplerPatch* programs[128] = {};
    // saveBankFile takes a table of 128 programs, so each entry is filled.
    for (int32 i = 0; i < 128; i++)
        programs[i] = sampler->getProgram(i);
    programs[1]->setName("Second");
    addZone(programs[1], 50);
    VstPath bankPath(at("all.fxb").c_str());
    ASSERT_TRUE(sampler->saveBankFile(&bankPath, programs));
    auto* bank = new VstBankNode(root, new FNPath(at("all.fxb").c_str(), FPath::kFile));
    const std::vector<std::string> listed = names(bank);
    // Programs without zones are listed too: only the second one was given a zone here, yet 128
    // names come back.
    ASSERT_EQ(listed.size(), 128u);
    EXPECT_EQ(listed[1], "Second");
    bank->release();
}

// Cut anywhere, a file lists what it holds up to the cut and no more: never a crash or overrun.
TEST_F(FileContentsTest, FilesCutAtEveryByteListWithoutFault) {
    const std::string whole = writeProgram("whole.fxp");
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    const std::string cut = at("cut.fxp");
    // Short files are cut at each length from 0 to 64, then the step grows with the size: 2 bytes
    // from 64 on, 101 bytes at 6400. That covers the header densely and keeps the number of rounds
    // small.
    for (size_t size = 0; size < bytes.size(); size += 1 + size / 64) {
        std::ofstream(cut, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(size));
        auto* file = new VstProgramNode(root, new FNPath(cut.c_str(), FPath::kFile));
        // The whole file lists four entries, so a cut one may list fewer but not more.
        EXPECT_LE(names(file).size(), 4u) << size;
        file->release();
    }
}

// Zone nodes add selected copies to the target; a program node replaces the target's contents;
// a bank node replaces every program.
TEST_F(FileContentsTest, ZoneProgramAndBankNodesImportTheirKind) {
    auto* file = new VstProgramNode(root, new FNPath(writeProgram("kit.fxp").c_str(), FPath::kFile));
    CmLinkedList children;
    children.setOwnership(CmContainer::kOwning);
    file->getChildren(children);
    ASSERT_EQ(children.getCount(), 4);
    VstSamplerPatch* target = sampler->getCurrentProgram();
    target->reset(false);
    ImportOptions options(sampler);
    {
        ImportItems items(&children);
        // The two zone nodes A and B; the folder and C stay behind.
        items.getItems().removeAll();
        for (int32 i = 0; i < 2; i++) {
            // A and B now stand in two lists, so each needs a further reference before the second
            // list takes it.
            children.at(i)->incRef();
            items.getItems().add(children.at(i));
        }
        EXPECT_TRUE(items.import(&options));
    }
    // The target was empty, so it holds the copies of A and B alone, and both are left selected.
    ASSERT_EQ(target->getZoneCount(), 2);
    EXPECT_EQ(target->getSelectedZoneCount(), 2);

    {
        ImportItems items;
        // Added without an extra reference, unlike the zone nodes above; the test goes on using
        // the node and releases it at the end.
        items.getItems().add(file);
        options.merge = false;
        EXPECT_TRUE(items.import(&options));
    }
    // The two zones from before are gone: three are here instead of five, and the folder with D
    // came along as the one child.
    EXPECT_EQ(target->getZoneCount(), 3);
    EXPECT_EQ(target->getChildCount(), 1);

    VstSamplerPatch* programs[128] = {};
    for (int32 i = 0; i < 128; i++)
        programs[i] = sampler->getProgram(i);
    programs[7]->setName("Seventh");
    VstPath bankPath(at("all.fxb").c_str());
    ASSERT_TRUE(sampler->saveBankFile(&bankPath, programs));
    // Renamed after the bank was saved, so the name Seventh can only return through the import.
    programs[7]->setName("Changed");
    auto* bank = new VstBankNode(root, new FNPath(at("all.fxb").c_str(), FPath::kFile));
    {
        ImportItems items;
        items.getItems().add(bank);
        items.getItems().add(file);
        EXPECT_TRUE(items.import(&options));
    }
    EXPECT_STREQ(sampler->getProgram(7)->getName(), "Seventh");
    bank->release();
    file->release();
}

namespace {

using Bytes = std::vector<uint8>;

// Fields of program files are big-endian.
int32 bigAt(const Bytes& b, size_t at) {
    // Each byte is widened to uint32 before the shift, so a high first byte does not overflow a
    // signed int. The bytes 00 00 10 11 give 4113. The caller must make sure that four bytes are
    // there.
    return int32(uint32(b[at]) << 24 | uint32(b[at + 1]) << 16 | uint32(b[at + 2]) << 8 | uint32(b[at + 3]));
}
// The inverse of bigAt: the shift runs 24, 16, 8, 0, so the highest byte comes first.
void putBig(Bytes& b, size_t at, int32 value) {
    for (int i = 0; i < 4; i++)
        b[at + size_t(i)] = uint8(uint32(value) >> (24 - 8 * i));
}

// A patch chunk of the present layout at offset rewritten as one of an older version, folders
// included: from 4119 down the level goes, from 4114 down the user-parameter set (of
// parameterSetSize bytes, a default set's); answers the chunk's new length.
size_t makeOlder(Bytes& bytes, size_t offset, int32 version, size_t parameterSetSize) {
    // Fields counted from the start of the chunk: length at 4, version at 8, number of zones at
    // 16, number of folders at 20. The zones start at 2048, followed by the folders.
    const int32 zones = bigAt(bytes, offset + 16), folders = bigAt(bytes, offset + 20);
    putBig(bytes, offset + 8, version);
    // The length field does not count the first 8 bytes of the chunk, hence the 8 added here and
    // for each nested chunk below.
    size_t end = offset + 8 + size_t(bigAt(bytes, offset + 4));
    size_t at = offset + 2048;
    for (int32 z = 0; z < zones; z++)
        at += 8 + size_t(bigAt(bytes, at + 4));
    for (int32 f = 0; f < folders; f++) {
        // Read before the recursive call, which writes a new length into the same field.
        const size_t was = 8 + size_t(bigAt(bytes, at + 4));
        const size_t now = makeOlder(bytes, at, version, parameterSetSize);
        // The folder has shrunk inside this chunk, so the end moves back by the difference and the
        // walk goes on from the folder's new length.
        end -= was - now;
        at += now;
    }
    // The parts to drop lie at the very end of the chunk: 4 bytes for version 4115, and
    // parameterSetSize more for 4114 and 4113. The folders are handled first because end is right
    // only once they have shrunk.
    size_t cut = 4;
    if (version <= 4114) cut += parameterSetSize;
    bytes.erase(bytes.begin() + long(end - cut), bytes.begin() + long(end));
    end -= cut;
    // Written last, when both the folders' losses and this chunk's own cut are included in end.
    putBig(bytes, offset + 4, int32(end - offset - 8));
    return end - offset;
}

} // namespace

TEST_F(FileContentsTest, ProgramsOfTheLayouts4113To4115ListTheirZonesAndFolders) {
    VstSamplerPatch* program = sampler->getProgram(5);
    program->reset(false);
    program->setName("Kit");
    for (const char* zoneName : {"A", "B", "C"})
        addZone(program, 50)->setName(zoneName);
    program->getAlternate(true)->addEntry("alt", 2);
    VstSamplerPatch* folder = program->addFolder();
    folder->setName("Toms");
    addZone(folder, 50)->setName("D");
    VstPath file(at("new.fxp").c_str());
    ASSERT_TRUE(sampler->saveProgramFile(&file, program));
    std::ifstream in(at("new.fxp"), std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both checks guard the fixed offsets used below: a 60-byte header, then the patch chunk with
    // its 2048 bytes before the first zone.
    ASSERT_GT(written.size(), 60u + 2048u);
    ASSERT_EQ(bigAt(written, 60), 0x4B6F5061) << "the patch chunk follows the program header";
    // Writes a default parameter set to memory only to learn how many bytes it takes, since that
    // many have to be cut from each patch.
    VstMemoryStream parameters;
    parameters.setByteSwap(true);
    VsUserParamSet empty;
    ASSERT_TRUE(empty.write(parameters));
    for (int32 version : {4113, 4114, 4115}) {
        Bytes older = written;
        const size_t before = size_t(bigAt(older, 56));
        const size_t length = makeOlder(older, 60, version, size_t(parameters.getSize()));
        // For 4115 the folder and the program lose 4 bytes each, so 8 are removed. For 4114 and
        // 4113 each also loses one parameter set.
        const size_t removed = size_t(bigAt(written, 64)) + 8 - length;
        // Two sizes in the header enclose the patch chunk, at 56 and at 4. Both must shrink by the
        // same amount or the file would claim more bytes than it has.
        putBig(older, 56, int32(before - removed));
        putBig(older, 4, int32(size_t(bigAt(written, 4)) - removed));
        const std::string name = at("v" + std::to_string(version) + ".fxp");
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(older.data()), std::streamsize(older.size()));
        auto* node = new VstProgramNode(root, new FNPath(name.c_str(), FPath::kFile));
        CmLinkedList children;
        children.setOwnership(CmContainer::kOwning);
        node->getChildren(children);
        std::vector<std::string> listed;
        for (int32 i = 0; i < children.getCount(); i++)
            listed.push_back(static_cast<BrowserNode*>(children.at(i))->getName().str());
        EXPECT_EQ(listed, (std::vector<std::string>{"A", "B", "C", "Toms"})) << version;
        // A plain condition instead of an ASSERT, so that a wrong count still reaches the release
        // below.
        if (children.getCount() == 4) {
            EXPECT_EQ(names(static_cast<BrowserNode*>(children.at(3))), (std::vector<std::string>{"D"})) << version;
        }
        node->release();
    }
}

TEST_F(FileContentsTest, AKitScriptListsTheZonesOfAScratchImportThatKeepsNothingLoaded) {
    folder("Samples");
    writeWav(at("Samples/kick.wav"), 2000, 44100.0, 0.0);
    // The first line is the script's heading and each further line is one pad. The 36 in the Kick
    // line is the low key expected below.
    touch("kit.txt", "vst samples,Kit,Samples,unused,\n1,0,0,38,Kick,kick.wav,0,0,36,40,1,1,0,0,\n"
                     "2,0,0,40,Snare,kick.wav,0,0,0,0,1,1,0,0,\n");
    const int32 zonesBefore = sampler->getCurrentProgram()->getZoneCount();
    auto* script = new QD7ScriptNode(root, new FNPath(at("kit.txt").c_str(), FPath::kFile));
    // Listing twice shows that a second request gives the same two zones and does not add to the
    // first import.
    for (int32 listing = 0; listing < 2; listing++) {
        CmLinkedList children;
        children.setOwnership(CmContainer::kOwning);
        script->getChildren(children);
        ASSERT_EQ(children.getCount(), 2) << listing;
        EXPECT_STREQ(static_cast<BrowserNode*>(children.at(0))->getName().str(), "Kick");
        EXPECT_STREQ(static_cast<BrowserNode*>(children.at(1))->getName().str(), "Snare");
        auto* kick = static_cast<VstSampleNode*>(children.at(0));
        ASSERT_NE(kick->getZone(), nullptr);
        EXPECT_EQ(kick->getZone()->keyLow, 36);
        // The zones belong to the program the script loaded for itself, not to one of the
        // sampler's own programs.
        EXPECT_EQ(kick->getZone()->getPatch(), script->getLoadedProgram());
        for (int32 z = 0; z < script->getLoadedProgram()->getZoneCount(); z++)
            EXPECT_EQ(script->getLoadedProgram()->getZone(z)->getStream(), nullptr) << "listing loads no sample";
    }
    EXPECT_EQ(sampler->getCurrentProgram()->getZoneCount(), zonesBefore) << "the scratch import touches no program";
    EXPECT_EQ(sampler->getSamplesPool()->getScope(), sampler->getRootPatch());
    // Without an import controller nothing is listed.
    auto* alone = new QD7ScriptNode(nullptr, new FNPath(at("kit.txt").c_str(), FPath::kFile));
    CmLinkedList none;
    none.setOwnership(CmContainer::kOwning);
    alone->getChildren(none);
    EXPECT_EQ(none.getCount(), 0);
    alone->release();
    script->release();
}

namespace {

// Notes what the loaded program's check asks, with the pool's scope and the stored path then.
class CheckingEditor : public NotedEditor {
public:
    explicit CheckingEditor(VstSampler* owner) : sampler(owner) {}
    // Notes the state at the moment of the question. The scope has to be taken down here because
    // it is reset before the test can look, and the path is copied with null turned into an empty
    // string.
    int32 offerSampleSearch(const char* path, int32 flags) override {
        files.push_back(path ? path : "");
        scopes.push_back(sampler->getSamplesPool()->getScope());
        stored = sampler->getRememberedFile()->getPath() ? sampler->getRememberedFile()->getPath() : "";
        return 1;
    }
    VstSampler* sampler;
    std::vector<std::string> files;
    std::vector<VstSamplerPatch*> scopes;
    std::string stored;
};

} // namespace

TEST_F(FileContentsTest, ALoadedProgramHasItsSamplesCheckedFromTheFilesStoredPath) {
    const std::string path = writeProgram("kit.fxp");
    CheckingEditor editor(sampler);
    sampler->setSamplerEditor(&editor);
    auto* file = new VstProgramNode(root, new FNPath(path.c_str(), FPath::kFile));
    CmLinkedList children;
    children.setOwnership(CmContainer::kOwning);
    file->getChildren(children);
    // The order matters: listing the children asks the editor nothing, and the first getZone below
    // does. The stored path therefore has to be set before that call to be seen by the check.
    file->setStoredPath("/old/place/kit.fxp");
    ASSERT_EQ(children.getCount(), 4);
    VstSamplerPatch* loaded = static_cast<VstSampleNode*>(children.at(1))->getZone()->getPatch();
    ASSERT_NE(loaded, nullptr);
    // The question names the file where it lies now, while the sampler remembers the path stored
    // for it.
    EXPECT_EQ(editor.files, std::vector<std::string>{path});
    EXPECT_EQ(editor.scopes, std::vector<VstSamplerPatch*>{loaded}) << "checked with the pool scoped to it";
    EXPECT_EQ(editor.stored, "/old/place/kit.fxp");
    EXPECT_EQ(sampler->getSamplesPool()->getScope(), sampler->getRootPatch()) << "the scope is reset";
    // Read once: a second zone asks nothing again.
    static_cast<VstSampleNode*>(children.at(2))->getZone();
    EXPECT_EQ(editor.files.size(), 1u);
    // The editor is a local object, so the sampler must not keep a pointer to it after the test.
    sampler->setSamplerEditor(nullptr);
    file->release();
}

// "Locate..." and "Search in Directories..." of a browsed zone are the editor's: the zone's
// sample is found again, with the pool scoped to the browsed program only meanwhile.
TEST_F(FileContentsTest, AZoneNodeLocatesOrSearchesItsSampleThroughTheEditor) {
    plat::clearAlertAnswers();
    plat::clearNavScripts();
    VstSamplerPatch* program = sampler->getProgram(5);
    program->reset(false);
    const std::string sample = addZone(program, 100)->getSamplePath()->getPath();
    program->getZone(0)->setName("A");
    VstPath file(at("kit.fxp").c_str());
    ASSERT_TRUE(sampler->saveProgramFile(&file, program));
    folder("found");
    // Moves the sample after the program was saved, so the path in the file no longer leads to it
    // and it has to be found again under the same name.
    std::filesystem::rename(sample, at("found/" + std::filesystem::path(sample).filename().string()));
    KorvelEditor editor(sampler);
    sampler->setSamplerEditor(&editor);
    // Turns off the question about other extensions and the search for them, so that no further
    // alert uses up the scripted answers.
    FDefaultPool::getGlobal()->setInt("search", "DontAskForExtensionSwap", 1);
    FDefaultPool::getGlobal()->setInt("search", "SearchWithExtensionSwap", 0);
    // Tag 101 is answered with the folder to search in, tag 100 with the sample file itself. Both
    // must end at the file in the found folder.
    struct Case {
        int64 tag;
        std::string chosen;
    } cases[] = {{101, at("found")}, {100, at("found/" + std::filesystem::path(sample).filename().string())}};
    for (const Case& c : cases) {
        // A fresh node for each case loads the program again, so the second case does not start
        // with the path the first one found.
        auto* node = new VstProgramNode(root, new FNPath(at("kit.fxp").c_str(), FPath::kFile));
        CmLinkedList children;
        children.setOwnership(CmContainer::kOwning);
        node->getChildren(children);
        ASSERT_EQ(children.getCount(), 1);
        auto* zoneNode = static_cast<VstSampleNode*>(children.at(0));
        // The check of the browsed program's samples asks first: not now.
        plat::pushAlertAnswer({plat::AlertAnswer::kButton, 3});
        VstSample* zone = zoneNode->getZone();
        ASSERT_NE(zone, nullptr);
        plat::pushNavScript({{}, false, {c.chosen}, "", 0});
        FMessage select("MenuSelect");
        select.setInt("Tag", c.tag);
        EXPECT_EQ(zoneNode->notify(&select), 1) << c.tag;
        EXPECT_NE(std::string(zone->getSamplePath()->getPath()).find("/found/"), std::string::npos)
            << c.tag << " " << zone->getSamplePath()->getPath();
        EXPECT_EQ(sampler->getSamplesPool()->getScope(), sampler->getRootPatch()) << c.tag;
        node->release();
    }
    sampler->setSamplerEditor(nullptr);
    // The defaults pool and the platform's answer queues are global, so they are cleared again for
    // the tests that follow.
    FDefaultPool::getGlobal()->removeDefaults("search", 0);
    plat::clearAlertAnswers();
    plat::clearNavScripts();
}
