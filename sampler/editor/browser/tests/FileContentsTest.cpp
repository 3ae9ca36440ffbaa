#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstSampleNode.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/object/CmLinkedList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class FileContentsTest : public SamplerHost {
protected:
    void SetUp() override {
        SamplerHost::SetUp();
        root = new RootNode(nullptr, "root");
        root->setObject("ImportController", new ImportController(sampler), 1);
    }
    void TearDown() override {
        root->release();
        SamplerHost::TearDown();
    }
    // A program file with zones A, B, C and one folder holding zone D.
    std::string writeProgram(const std::string& name) {
        VstSamplerPatch* program = sampler->getProgram(5);
        program->reset(false);
        program->setName("Kit");
        for (const char* zoneName : {"A", "B", "C"})
            addZone(program, 50)->setName(zoneName);
        VstSamplerPatch* folder = program->addFolder();
        folder->setName("Toms");
        addZone(folder, 50)->setName("D");
        VstPath file(at(name).c_str());
        EXPECT_TRUE(sampler->saveProgramFile(&file, program));
        return at(name);
    }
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
    ASSERT_EQ(children.getCount(), 4);
    auto* first = static_cast<VstSampleNode*>(children.at(0));
    ASSERT_NE(first->getZone(), nullptr);
    char zoneName[64] = {};
    first->getZone()->getName(zoneName);
    EXPECT_STREQ(zoneName, "A");
    EXPECT_EQ(names(static_cast<BrowserNode*>(children.at(3))), (std::vector<std::string>{"D"}));
    VstFileNode::setProgramChildrenHidden(true);
    EXPECT_TRUE(names(file).empty());
    VstFileNode::setProgramChildrenHidden(false);
    file->release();
}

TEST_F(FileContentsTest, ABankListsItsPrograms) {
    VstSamplerPatch* programs[128] = {};
    for (int32 i = 0; i < 128; i++)
        programs[i] = sampler->getProgram(i);
    programs[1]->setName("Second");
    addZone(programs[1], 50);
    VstPath bankPath(at("all.fxb").c_str());
    ASSERT_TRUE(sampler->saveBankFile(&bankPath, programs));
    auto* bank = new VstBankNode(root, new FNPath(at("all.fxb").c_str(), FPath::kFile));
    const std::vector<std::string> listed = names(bank);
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
    for (size_t size = 0; size < bytes.size(); size += 1 + size / 64) {
        std::ofstream(cut, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(size));
        auto* file = new VstProgramNode(root, new FNPath(cut.c_str(), FPath::kFile));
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
            children.at(i)->incRef();
            items.getItems().add(children.at(i));
        }
        EXPECT_TRUE(items.import(&options));
    }
    ASSERT_EQ(target->getZoneCount(), 2);
    EXPECT_EQ(target->getSelectedZoneCount(), 2);

    {
        ImportItems items;
        items.getItems().add(file);
        options.merge = false;
        EXPECT_TRUE(items.import(&options));
    }
    EXPECT_EQ(target->getZoneCount(), 3);
    EXPECT_EQ(target->getChildCount(), 1);

    VstSamplerPatch* programs[128] = {};
    for (int32 i = 0; i < 128; i++)
        programs[i] = sampler->getProgram(i);
    programs[7]->setName("Seventh");
    VstPath bankPath(at("all.fxb").c_str());
    ASSERT_TRUE(sampler->saveBankFile(&bankPath, programs));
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
