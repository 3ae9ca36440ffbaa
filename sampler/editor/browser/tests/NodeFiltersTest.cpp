/*
 * Checks which browser rows the import and content filters let through for a given program
 * category, sub-category and set of enabled file types. The fixture builds one fixed list of rows,
 * partly on files in a temporary folder, and the tests compare the filter's answers, in list
 * order, with written-out booleans. A row's position in that list is the sole link to its
 * expectation, so the order of creation matters. The second test also looks at the filter's change
 * counter and at its clone.
 */
#include "sampler/editor/browser/AudioFileNode.h"
#include "sampler/editor/browser/ContentNodeFilter.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/ImportNodeFilter.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/model/VstSamplerPatch.h"

#include "framework/files/FNPath.h"
#include "framework/files/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row of a content archive's folder.
class ArchiveFolder : public BrowserNode {
    CM_DECLARE_CLASS(ArchiveFolder, BrowserNode)
public:
    ArchiveFolder() : BrowserNode(nullptr, "archive folder") {}
};

} // namespace

class NodeFiltersTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        VstFileTypes::registerAll();
        VstFileTypes::unregisterNodes();
        folder("Kits");
        touch("kick.wav", "RIFF");
        touch("all.fxb", "CcnK");
        nodes.push_back(new FolderNode(nullptr, new FNPath(at("Kits").c_str(), FPath::kFolder)));
        nodes.push_back(new AudioFileNode(nullptr, new FNPath(at("kick.wav").c_str(), FPath::kFile)));
        nodes.push_back(new VstBankNode(nullptr, new FNPath(at("all.fxb").c_str(), FPath::kFile)));
        // 3/1 and 4/2 each differ from 3/2 in one half, so a filter that ignored the main or the
        // sub part would give a different row of answers.
        for (auto [main, sub] : {std::pair<int16, int16>{3, 2}, {3, 1}, {4, 2}}) {
            auto* program = new VstSamplerPatch(nullptr, nullptr, "p");
            program->setCategory(main, sub);
            auto* node = new VstPatchProgramNode(nullptr, program);
            // The fixture gives up its own reference here; from now on the program is reached
            // through its node.
            program->release();
            nodes.push_back(node);
        }
        // Stays last: the final boolean of an expected row belongs to it, and it is the one row on
        // which the two filters disagree.
        nodes.push_back(new ArchiveFolder);
    }
    void TearDown() override {
        for (BrowserNode* node : nodes)
            node->release();
        TempFolder::TearDown();
    }
    // Which of folder, audio, bank, program 3/2, program 3/1, program 4/2, archive folder pass.
    std::vector<bool> passing(BrowserNodeFilter& filter) {
        std::vector<bool> out;
        for (BrowserNode* node : nodes)
            out.push_back(filter.accept(node));
        return out;
    }
    std::vector<BrowserNode*> nodes;
};

TEST_F(NodeFiltersTest, CategoriesHideAudioAndOtherProgramsButKeepFoldersAndBanks) {
    struct Case {
        int16 main, sub;
        bool content;
        std::vector<bool> pass;
    };
    // -1 means no restriction: 3/-1 passes programs 3/2 and 3/1, while 3/2 passes just the first.
    // Audio passes only when no category is set; banks pass in each case.
    const Case cases[] = {
        {-1, -1, false, {true, true, true, true, true, true, true}},
        {3, -1, false, {true, false, true, true, true, false, true}},
        {3, 2, false, {true, false, true, true, false, false, true}},
        {4, -1, false, {true, false, true, false, false, true, true}},
        {-1, -1, true, {true, true, true, true, true, true, false}},
        {3, 2, true, {true, false, true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        ImportNodeFilter import;
        ContentNodeFilter content;
        ImportNodeFilter& filter = c.content ? content : import;
        for (FFileType* type : {&VstFileTypes::wave(), &VstFileTypes::bank(), &VstFileTypes::program()})
            filter.setTypeEnabled(type, true);
        // Setting 3/-1 first and then sub-category 2 has to end at 3/2, so both setters take part.
        filter.setCategory(c.main, -1);
        filter.setSubCategory(c.sub);
        EXPECT_EQ(passing(filter), c.pass) << c.main << "/" << c.sub << (c.content ? " content" : "");
    }
}

TEST_F(NodeFiltersTest, FilesOfTypesSwitchedOffAndChangesAreAnnounced) {
    ImportNodeFilter filter;
    filter.setTypeEnabled(&VstFileTypes::program(), true);
    // Read after the type switch, so the difference below comes from setCategory alone: one call
    // that sets both parts moves the counter by two.
    const int32 generation = filter.getGeneration();
    filter.setCategory(3, 2);
    EXPECT_EQ(filter.getGeneration(), generation + 2);
    // With just the program type on, audio and bank drop out even though a bank passes any
    // category; both folder rows are untouched by the type switches.
    EXPECT_EQ(passing(filter), (std::vector<bool>{true, false, false, true, false, false, true}));
    auto* copy = static_cast<ImportNodeFilter*>(filter.clone());
    EXPECT_EQ(copy->getCategory(), 3);
    EXPECT_EQ(copy->getSubCategory(), 2);
    EXPECT_TRUE(copy->isKindOf("BrowserNodeFilter"));
    copy->release();
}
