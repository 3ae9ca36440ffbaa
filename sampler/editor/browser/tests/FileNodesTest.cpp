#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/AudioFileNode.h"
#include "sampler/editor/browser/ICategoryNode.h"
#include "sampler/editor/browser/IProgramItem.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstSampleNode.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/plugin/VstSamplerID.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UDataPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A program or bank file header: "CcnK", size, kind, version, plug-in identifier, then padding.
std::string fxFile(const char* kind, int32 id) {
    std::string bytes;
    auto word = [&bytes](uint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char(v >> shift));
    };
    bytes += "CcnK";
    word(100);
    bytes += kind;
    word(1);
    word(uint32(id));
    bytes.append(64, '\0');
    return bytes;
}

bool answers(CmObject* node, const FUID& iid) {
    void* answer = nullptr;
    if (node->queryInterface(iid.getData(), &answer) != kResultOk) return false;
    static_cast<FUnknown*>(answer)->release();
    return true;
}

} // namespace

class FileNodesTest : public SamplerHost {
protected:
    void SetUp() override {
        SamplerHost::SetUp();
        VstFileTypes::unregisterNodes();
        // Only the sampler's own file types; the start-up hooks of other tests may have added more.
        ArchiveRoot::unregisterNodeType();
        VstFileTypes::registerAll();
        root = new RootNode(nullptr, "root");
        controller = new ImportController(sampler);
        root->setObject("ImportController", controller, 1);
        program = sampler->getCurrentProgram();
    }
    void TearDown() override {
        root->release();
        VstFileTypes::unregisterNodes();
        SamplerHost::TearDown();
    }
    // The node the registry makes for a file of that content, or null.
    BrowserNode* nodeFor(const std::string& name, const std::string& content) {
        touch(name, content);
        FNPath path(at(name).c_str(), FPath::kFile);
        return FileNode::createNode(root, &path);
    }
    std::string wav(const std::string& name, int32 frames) {
        writeWav(at(name), frames, 44100.0, 0.0);
        return at(name);
    }

    RootNode* root = nullptr;
    ImportController* controller = nullptr;
    VstSamplerPatch* program = nullptr;
};

TEST_F(FileNodesTest, TheRegistryListsTheTypesInOrder) {
    CmLinkedList types;
    FileNode::getFileTypes(types);
    std::vector<std::string> names;
    for (int32 i = 0; i < types.getCount(); i++)
        names.push_back(static_cast<FFileType*>(types.at(i))->getDescription().str());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Effect Bank", "Effect Program", "QD7/QD5 File", "Wave File", "AIFF File",
                                        "AIFC File", "REX File", "REX2 File", "SoundDesigner II File"}));
}

TEST_F(FileNodesTest, FilesBecomeNodesOfTheirKindOnlyWhenTheirContentAgrees) {
    const int32 own = VstSamplerID::getUniqueID();
    struct Case {
        const char* name;
        std::string content;
        const char* kind; // null: no node
        const char* nodeName;
    };
    const Case cases[] = {
        {"kit.txt", "vst samples\n1,2,3,\n", "QD7ScriptNode", "kit.txt"},
        {"short.txt", "vst samples\n", nullptr, nullptr},
        {"notes.txt", "some notes on the kit, long enough", nullptr, nullptr},
        {"own.fxp", fxFile("FPCh", own), "VstProgramNode", "own"},
        {"foreign.fxp", fxFile("FPCh", own + 1), nullptr, nullptr},
        {"bankasprogram.fxp", fxFile("FBCh", own), nullptr, nullptr},
        {"cut.fxp", "CcnK", nullptr, nullptr},
        {"own.fxb", fxFile("FBCh", own), "VstBankNode", "own"},
        {"tone.wav", "RIFF", "AudioFileNode", "tone.wav"},
    };
    for (const Case& c : cases) {
        BrowserNode* node = nodeFor(c.name, c.content);
        if (!c.kind) {
            EXPECT_EQ(node, nullptr) << c.name;
        } else if (!node) {
            ADD_FAILURE() << "no node for " << c.name;
        } else {
            EXPECT_TRUE(node->isTypeOf(c.kind)) << c.name << " " << node->getClassName();
            EXPECT_STREQ(node->getName().str(), c.nodeName);
        }
        releaseObject(node);
    }
    // Paths inside content archives are not opened.
    FPath inside("archive://content/Pads/warm.fxp", FPath::kFile);
    EXPECT_TRUE(VstFileTypes::checkProgramFile(&inside));
    EXPECT_TRUE(VstFileTypes::checkBankFile(&inside));
}

TEST_F(FileNodesTest, NodesAnswerTheirInterfaces) {
    touch("p.fxp", fxFile("FPCh", VstSamplerID::getUniqueID()));
    touch("b.fxb", fxFile("FBCh", VstSamplerID::getUniqueID()));
    auto* audio = new AudioFileNode(root, new FNPath(wav("a.wav", 10).c_str(), FPath::kFile));
    auto* patch = new VstPatchNode(root, "folder");
    auto* bankProgram = new VstPatchProgramNode(root, "program");
    auto* programFile = new VstProgramNode(root, new FNPath(at("p.fxp").c_str(), FPath::kFile));
    auto* bank = new VstBankNode(root, new FNPath(at("b.fxb").c_str(), FPath::kFile));
    auto* zone = new VstSampleNode(patch, "zone", 0);
    struct Case {
        CmObject* node;
        bool sample, import, category, programItem;
    };
    const Case cases[] = {
        {audio, true, true, false, false},      {patch, false, true, false, true},
        {bankProgram, false, true, true, true}, {programFile, false, true, true, true},
        {bank, false, true, false, true},       {zone, true, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answers(c.node, ISampleNode::iid), c.sample) << c.node->getClassName();
        EXPECT_EQ(answers(c.node, IImportItem::iid), c.import) << c.node->getClassName();
        EXPECT_EQ(answers(c.node, ICategoryNode::iid), c.category) << c.node->getClassName();
        EXPECT_EQ(answers(c.node, IProgramItem::iid), c.programItem) << c.node->getClassName();
        c.node->release();
    }
}

TEST_F(FileNodesTest, PatchNodesCountThePatchNodesAboveThem) {
    std::vector<VstPatchNode*> chain;
    BrowserNode* parent = root;
    for (int i = 0; i < 6; i++) {
        chain.push_back(new VstPatchNode(parent, "f"));
        parent = chain.back();
    }
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(chain[size_t(i)]->getPatchDepth(), i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->release();
}

// A failed read is not cached as a success: every later read fails too.
TEST_F(FileNodesTest, CategoriesComeFromTheProgramOrTheFileAndAFailedReadStaysFailed) {
    touch("broken.fxp", "CcnK");
    auto* file = new VstProgramNode(root, new FNPath(at("broken.fxp").c_str(), FPath::kFile));
    VsPatchCategory pair;
    EXPECT_FALSE(file->getCategory(pair));
    EXPECT_FALSE(file->getCategory(pair));
    file->release();

    auto* inBank = new VstPatchProgramNode(root, "program");
    EXPECT_FALSE(inBank->getCategory(pair));
    program->setCategory(3, 2);
    inBank->setLoadedProgram(program);
    ASSERT_TRUE(inBank->getCategory(pair));
    EXPECT_EQ(pair, (VsPatchCategory{3, 2}));
    // No file to write to; the program takes it all the same.
    EXPECT_FALSE(inBank->setCategory({4, 1}));
    EXPECT_EQ(program->getMainCategory(), 4);
    inBank->release();
}

TEST_F(FileNodesTest, AudioFilesDescribeAndPreviewThroughAZoneTheyGiveBack) {
    VstSamplesPool* pool = sampler->getSamplesPool();
    const int32 zonesBefore = pool->getZoneCount();
    auto* node = new AudioFileNode(root, new FNPath(wav("tone.wav", 1001).c_str(), FPath::kFile));
    SampleInfo info;
    ASSERT_TRUE(node->getSampleInfo(info));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sampleSize, 16);
    EXPECT_FLOAT_EQ(info.sampleRate, 44100.0f);
    EXPECT_EQ(info.start, 0u);
    EXPECT_EQ(info.end, 1000);

    struct Case {
        float start;
        double frame;
    };
    for (const Case& c : {Case{0.5f, 500.0}, Case{1.0f, 0.0}, Case{2.0f, 0.0}, Case{0.0f, 0.0}}) {
        node->preview(sampler, c.start, 0.5f, false);
        EXPECT_EQ(node->getPreviewZone()->sampleStart, c.frame) << c.start;
    }
    EXPECT_EQ(pool->getZoneCount(), zonesBefore + 1);
    node->releasePreview(sampler);
    EXPECT_EQ(pool->getZoneCount(), zonesBefore);
    node->getPreviewZone();
    // The node's end gives its zone back too.
    node->release();
    EXPECT_EQ(pool->getZoneCount(), zonesBefore);

    auto* orphan = new AudioFileNode(nullptr, new FNPath(at("tone.wav").c_str(), FPath::kFile));
    EXPECT_FALSE(orphan->getSampleInfo(info));
    orphan->release();
}

// Three WAV files and a folder of one more, dropped: one nested run imports all four.
TEST_F(FileNodesTest, DroppedFilesAndAFolderArriveSelectedAfterTheSkippedDispatch) {
    UConverter converter;
    ASSERT_TRUE(registerImportConverters());
    std::filesystem::create_directories(at("more"));
    UDataPackage package;
    for (const std::string& file : {wav("a.wav", 100), wav("b.wav", 100), wav("c.wav", 100)}) {
        auto* path = new FNPath(file.c_str(), FPath::kFile);
        package.add(path);
        path->release();
    }
    wav("more/d.wav", 100);
    auto* folder = new FNPath(at("more").c_str(), FPath::kFolder);
    package.add(folder);
    folder->release();

    ImportItems* items = ImportItems::fromDataPackage(&package, sampler);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->getItemCount(), 4);
    ImportOptions options(sampler);
    options.noDialogs = true;
    options.mappingMode = ImportOptions::kMapChromatic;
    FMessenger::instance->dispatch();
    ASSERT_TRUE(ImportItems::postImport(items, &options));
    items->release();
    FMessenger::instance->dispatch();
    EXPECT_EQ(program->getZoneCount(), 0);
    FMessenger::instance->dispatch();
    ASSERT_EQ(program->getZoneCount(), 4);
    EXPECT_EQ(program->getSelectedZoneCount(), 4);
    std::vector<int32> lows;
    for (int32 i = 0; i < 4; i++)
        lows.push_back(program->getZone(i)->keyLow);
    std::sort(lows.begin(), lows.end());
    EXPECT_EQ(lows, (std::vector<int32>{36, 37, 38, 39}));
}

// The two hooks live in units that nothing else of a test program calls by name: run as CTest
// runs each test, in a fresh process, they are still listed and register both kinds of file.
TEST(BrowserStartUpHooks, TheFileNodeAndArchiveHooksAreLinkedIntoTheProgram) {
    if (FInitializer::haveRun()) GTEST_SKIP() << "the start-up hooks already ran in this process";
    VstFileTypes::unregisterNodes();
    ArchiveRoot::unregisterNodeType();
    ASSERT_TRUE(FInitializer::runAll());
    CmLinkedList types;
    FileNode::getFileTypes(types);
    std::vector<std::string> names;
    for (int32 i = 0; i < types.getCount(); i++)
        names.push_back(static_cast<FFileType*>(types.at(i))->getDescription().str());
    for (const char* wanted : {"Effect Program", "Effect Bank", "QD7/QD5 File", "KorvelPlayer Content File"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    VstFileTypes::unregisterNodes();
    ArchiveRoot::unregisterNodeType();
}
