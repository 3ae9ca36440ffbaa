/*
 * Builds content containers from small file sets and checks how the browser nodes made for them
 * behave: naming, listing, menus, mounting, removal, import and filtering. The fixture sets up a
 * file system, the node types, the description cache and a root that records refresh requests. Its
 * helpers turn names and bytes into a container, and rootFor puts a node on top of it. The tests
 * then look at the nodes from outside, through child names, menu titles, notify results and the
 * recorded refreshes.
 */
#include "sampler/editor/browser/ArchiveListNode.h"
#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/ImportNodeFilter.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "platform/PlatFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The values go into the XML unescaped, so names passed in must not contain quotes, ampersands or
// angle brackets.
std::string descriptionXml(const char* friendlyName, const char* shortName, const char* guid) {
    std::string xml = "<ArchiveInfo>\r\n";
    xml += std::string("\t<info name=\"FriendlyName\" value=\"") + friendlyName + "\"/>\r\n";
    xml += std::string("\t<info name=\"ShortName\" value=\"") + shortName + "\"/>\r\n";
    xml += "\t<info name=\"Manufacturer\" value=\"Morvantic\"/>\r\n";
    xml += std::string("\t<info name=\"GUID\" value=\"") + guid + "\"/>\r\n</ArchiveInfo>\r\n";
    return xml;
}

// The token is the GUID without its braces and hyphens. Tests compare against both, so the two
// constants have to change together.
constexpr const char* kPianoGuid = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
constexpr const char* kPianoToken = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";
constexpr const char* kBassGuid = "{1A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

// A root that counts the rows it is asked to read again.
class CountingRoot : public RootNode {
public:
    CountingRoot() : RootNode(nullptr, "root") {}
    // Records the request without rereading anything. Repeats are kept in call order, so a test
    // can check how often a row was refreshed as well as which row it was.
    void refreshNode(BrowserNode* node) override { refreshed.push_back(node); }
    std::vector<BrowserNode*> refreshed;
};

// The list owns the nodes that getChildren makes and lets go of them at the end of the function,
// so the names are copied out as strings.
std::vector<std::string> childNames(BrowserNode* node) {
    CmLinkedList children;
    children.setOwnership(CmContainer::kOwning);
    node->getChildren(children);
    std::vector<std::string> names;
    for (int32 i = 0; i < children.getCount(); ++i)
        names.push_back(static_cast<BrowserNode*>(children.at(i))->getName().str());
    return names;
}

std::vector<std::string> menuTitles(UContextMenu& menu) {
    std::vector<std::string> titles;
    for (int32 i = 0; i < menu.getMenu()->getItems().getCount(); ++i)
        titles.push_back(static_cast<UMenuItem*>(menu.getMenu()->getItems().at(i))->getTitle());
    return titles;
}

} // namespace

// Gives the tests a sampler host with redirected folders, a global file system and registered node
// types. Tests release the archive, list and filter nodes they make; the fixture releases the root
// and the cache.
class ArchiveNodesTest : public SamplerHost {
protected:
    // The folder variables are redirected before the file system and the cache are created, so
    // that neither can pick up the real folders of the user running the tests.
    void SetUp() override {
        SamplerHost::SetUp();
        const char* names[] = {plat::kPreferencesFolderVariable, plat::kTemporaryFolderVariable,
                               plat::kContentsFolderVariable};
        const char* places[] = {"prefs", "temp", "contents"};
        for (int i = 0; i < 3; ++i) {
            // The old value is copied because a later setenv may invalidate the string getenv
            // returned. Null records that the variable was not set at all, which differs from an
            // empty value and makes TearDown unset it.
            const char* old = std::getenv(names[i]);
            previous[i] = old ? std::make_unique<std::string>(old) : nullptr;
            setenv(names[i], at(places[i]).c_str(), 1);
        }
        folder("contents");
        fileSystem = std::make_unique<FVstFileSystem>();
        // With this flag a mounted archive gets its description entered, which the naming tests
        // rely on.
        fileSystem->flags = FVstFileSystem::describeOnMount;
        IVstFileSystem::setGlobal(fileSystem.get());
        VstFileTypes::unregisterNodes();
        VstFileTypes::registerAll();
        ArchiveRoot::registerNodeType();
        root = new CountingRoot;
        root->setObject("ImportController", new ImportController(sampler), 1);
        cache = ArchiveInfoCache::getInstance(true);
    }
    // Takes things down roughly in reverse: the root and the cache are released while the file
    // system still exists, and the environment is put back only after all of them are gone.
    void TearDown() override {
        root->release();
        cache->release();
        ArchiveRoot::unregisterNodeType();
        VstFileTypes::unregisterNodes();
        fileSystem.reset();
        const char* names[] = {plat::kPreferencesFolderVariable, plat::kTemporaryFolderVariable,
                               plat::kContentsFolderVariable};
        for (int i = 0; i < 3; ++i)
            if (previous[i])
                setenv(names[i], previous[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        SamplerHost::TearDown();
    }

    std::string content(const std::string& file) const {
        // Binary mode keeps the bytes exact, since they are packed into containers and written out
        // again. A file that cannot be opened gives an empty string.
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // A program file of that category, as bytes.
    std::string programOf(int16 main, int16 sub) {
        // The same scratch file is overwritten by each call, so its bytes are read back and
        // returned before the next category is written. The sampler's current program supplies the
        // content; only the category differs between calls.
        VstPath path(at("scratch.fxp").c_str());
        EXPECT_TRUE(sampler->saveProgramFile(&path, sampler->getCurrentProgram()));
        VsPatchCategory category{main, sub};
        EXPECT_TRUE(programFileCategory(&path, category, true, sampler));
        return content(at("scratch.fxp"));
    }
    // A content file built from the files given (relative path, content).
    std::string makeContent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        // The source files get a folder of their own, so that the container written beside it does
        // not become part of its own input.
        const std::string source = "src-" + name;
        folder(source);
        for (const auto& [relative, bytes] : files) {
            // A relative path may name a sub folder, as "Samples/c3.wav" does, and that folder has
            // to exist before the file is written.
            std::filesystem::create_directories(std::filesystem::path(at(source + "/" + relative)).parent_path());
            touch(source + "/" + relative, bytes);
        }
        FNPath container(at(name).c_str(), FPath::kFile);
        FNPath sourceFolder(at(source).c_str(), FPath::kFolder);
        FResourceArchive archive(&container);
        EXPECT_TRUE(archive.build(&sourceFolder, FResourceArchive::kIncludeSubFolders, nullptr, nullptr));
        archive.close();
        return at(name);
    }
    // The caller releases the node. The parent matters to the tests: under the list node an
    // archive offers other menu items than under the plain root.
    ArchiveRoot* rootFor(const std::string& file, BrowserNode* parent = nullptr) {
        return new ArchiveRoot(parent ? parent : root, new FNPath(file.c_str(), FPath::kFile));
    }
    // The standard example: a description, a program of category 13/1 and a sample in a sub
    // folder. Tests rely on these values, for instance when filtering by category 13.
    std::string piano() {
        return makeContent("Piano.ksb", {{"archive.xml", descriptionXml("Grand Piano", "Piano", kPianoGuid)},
                                         {"Soft.fxp", programOf(13, 1)},
                                         {"Samples/c3.wav", "C3"}});
    }

    std::unique_ptr<std::string> previous[3];
    std::unique_ptr<FVstFileSystem> fileSystem;
    CountingRoot* root = nullptr;
    ArchiveInfoCache* cache = nullptr;
};

TEST_F(ArchiveNodesTest, AnArchiveRootIsNamedListedAndDescribedFromItsArchive) {
    ArchiveRoot* archive = rootFor(piano());
    ASSERT_TRUE(archive->isMounted());
    EXPECT_STREQ(archive->getArchiveToken().str(), kPianoToken);
    EXPECT_STREQ(archive->getName().str(), "Grand Piano");
    EXPECT_STREQ(archive->getTypeName(), "KorvelPlayer Content File");
    FTypes::String info;
    EXPECT_TRUE(archive->getInfo(info));
    EXPECT_STREQ(info.str(), "Name: Grand Piano (Piano) Man.: Morvantic");
    // Folders first, then the files as their usual rows, by archive URL.
    EXPECT_EQ(childNames(archive), (std::vector<std::string>{"Samples", "Soft"}));
    CmLinkedList children;
    children.setOwnership(CmContainer::kOwning);
    archive->getChildren(children);
    ASSERT_EQ(children.getCount(), 2);
    EXPECT_TRUE(children.at(0)->isKindOf("ArchiveFolder"));
    EXPECT_TRUE(children.at(1)->isKindOf("VstFileNode"));
    FTypes::String url;
    static_cast<BrowserNode*>(children.at(1))->getPath()->getFullPath(url);
    // The URL is built from the token, not from the place of the container on disk.
    EXPECT_EQ(std::string(url.str()), std::string("archive://") + kPianoToken + "/Soft.fxp");
    EXPECT_EQ(childNames(static_cast<BrowserNode*>(children.at(0))), std::vector<std::string>{"c3.wav"});

    // The About item replaces the standard properties; no removal outside the list node.
    UContextMenu menu("", nullptr);
    EXPECT_TRUE(archive->addHeaderMenuItems(&menu));
    archive->addContextMenuItems(&menu);
    EXPECT_EQ(menuTitles(menu), (std::vector<std::string>{"About Grand Piano", "~-~"}));

    // Without a description in the cache the token names it.
    FNPath path(at("Piano.ksb").c_str(), FPath::kFile);
    // Dropping the cache entry does not rename the node by itself; updateName has to run. After
    // that the name is the token URL, and the About item is gone because there is no description
    // to show.
    ASSERT_TRUE(cache->removeByPath(&path));
    archive->updateName();
    EXPECT_EQ(std::string(archive->getName().str()), std::string("archive://") + kPianoToken);
    UContextMenu plain("", nullptr);
    EXPECT_FALSE(archive->addHeaderMenuItems(&plain));
    archive->release();
}

TEST_F(ArchiveNodesTest, ContentThatCannotBeMountedIsMarkedInItsName) {
    const std::string good = piano();
    const std::string whole = content(good);
    touch("Drums.ksb", "not a container");
    // Two kinds of damage are covered: text that was no container to begin with, and a real
    // container cut to its first third, whose beginning still looks right.
    touch("Cut.ksb", whole.substr(0, whole.size() / 3));
    for (const char* name : {"Drums", "Cut"}) {
        ArchiveRoot* archive = rootFor(at(std::string(name) + ".ksb"));
        EXPECT_FALSE(archive->isMounted()) << name;
        // The test skin has no "icon.ksb.broken".
        EXPECT_EQ(std::string(archive->getName().str()), std::string(name) + " (!)");
        EXPECT_TRUE(childNames(archive).empty());
        ImportOptions options(sampler);
        CmLinkedList items, rest;
        items.add(archive);
        EXPECT_FALSE(archive->importItems(&items, &rest, &options));
        archive->release();
    }
}

TEST_F(ArchiveNodesTest, TheListNodeShowsMountedArchivesOrTheirCategories) {
    const std::string pianoFile = piano();
    const std::string bassFile =
        makeContent("Bass.ksb", {{"archive.xml", descriptionXml("Deep Bass", "Bass", kBassGuid)},
                                 {"Finger.fxp", programOf(3, 2)},
                                 {"Plain.fxp", programOf(0, 0)},
                                 {"Odd.fxp", programOf(99, 1)}});
    for (const std::string& file : {pianoFile, bassFile}) {
        FString token;
        ASSERT_TRUE(fileSystem->mountArchive(FNPath(file.c_str(), FPath::kFile), token, false));
    }
    // This file is not mounted, so neither of the two views may show a row for it.
    touch("Gone.ksb", "not a container");

    auto* list = new ArchiveListNode(root, "import 1");
    EXPECT_STREQ(list->getName().str(), "KorvelPlayer Content");
    ASSERT_TRUE(list->isShowingCategories());
    VsPatchCategory bass{3, 2};
    const std::string bassName = std::string("Bass - ") + getSubCategoryName(bass, false);
    VsPatchCategory pianoCategory{13, 1};
    const std::string pianoName = std::string("Piano - ") + getSubCategoryName(pianoCategory, false);
    // The rows come in the numeric order of their categories, 0/0, 3/2, 13/1 and 99/1. Plain text
    // order would put the "?" row before "Bass".
    EXPECT_EQ(childNames(list),
              (std::vector<std::string>{"(No category)", bassName, pianoName, "? Unknown Category: 99,1"}));
    CmLinkedList categories;
    categories.setOwnership(CmContainer::kOwning);
    list->getChildren(categories);
    // Row 1 is category 3/2, which holds just the one program of the bass archive. Row 3 is the
    // unknown category, for which there is no icon.
    EXPECT_EQ(childNames(static_cast<BrowserNode*>(categories.at(1))), std::vector<std::string>{"Finger"});
    EXPECT_EQ(static_cast<BrowserNode*>(categories.at(3))->getIcon(), nullptr);

    list->setShowCategories(false);
    // The archives appear in the order they were mounted; sorted by name, "Deep Bass" would come
    // first.
    EXPECT_EQ(childNames(list), (std::vector<std::string>{"Grand Piano", "Deep Bass"}));
    list->release();

    // The choice is kept in the settings group.
    auto* again = new ArchiveListNode(root, "import 1");
    EXPECT_FALSE(again->isShowingCategories());
    again->release();
}

TEST_F(ArchiveNodesTest, RemovingAnArchiveFromTheListHoldsItsNodeUntilDelivered) {
    const std::string file = piano();
    auto* list = new ArchiveListNode(root, "import 1");
    // The parent is the list node here, which is what makes the node offer its removal in place of
    // the About item.
    ArchiveRoot* archive = rootFor(file, list);
    UContextMenu menu("", nullptr);
    archive->addContextMenuItems(&menu);
    ASSERT_EQ(menuTitles(menu), (std::vector<std::string>{"Remove from KorvelPlayer Content", "~-~"}));
    EXPECT_TRUE(static_cast<UMenuItem*>(menu.getMenu()->getItems().at(0))->isEnabled());

    FMessage select("MenuSelect");
    select.setInt("Tag", ArchiveRoot::kRemoveTag);
    EXPECT_EQ(archive->notify(&select), 1);
    // The row goes away before the message arrives.
    archive->release();
    // notify only queued the removal, so the work happens here. The test has already given up its
    // reference, and the pending message must have kept the node alive until now.
    FMessenger::instance->dispatch();
    FNPath path(file.c_str(), FPath::kFile);
    EXPECT_EQ(cache->findByPath(&path), nullptr);
    EXPECT_EQ(fileSystem->getMountedArchives().getCount(), 0);
    // The refresh goes to the list that loses the row, not to the row that was removed.
    EXPECT_EQ(root->refreshed, std::vector<BrowserNode*>{list});
    list->setShowCategories(false);
    EXPECT_TRUE(childNames(list).empty());
    list->release();
}

TEST_F(ArchiveNodesTest, FileSystemChangesOfOtherArchivesAreIgnored) {
    ArchiveRoot* archive = rootFor(piano());
    // Three messages are tried: a foreign token, no token and the archive's own. Only the last is
    // handled and leads to a refresh.
    FMessage other(FVstFileSystem::kChangedMessage);
    other.setString("token", "FFFF");
    EXPECT_EQ(archive->notify(&other), 0);
    FMessage empty(FVstFileSystem::kChangedMessage);
    EXPECT_EQ(archive->notify(&empty), 0);
    EXPECT_TRUE(root->refreshed.empty());
    FMessage own(FVstFileSystem::kChangedMessage);
    own.setString("token", kPianoToken);
    EXPECT_EQ(archive->notify(&own), 1);
    EXPECT_EQ(root->refreshed, std::vector<BrowserNode*>{archive});
    // Its own unmount does not refresh it twice.
    FMessage unmount("MenuSelect");
    unmount.setInt("Tag", ArchiveRoot::kUnmountTag);
    archive->notify(&unmount);
    EXPECT_FALSE(archive->isMounted());
    // One refresh came from the message above and one from the unmount, which makes 2. A third
    // would mean that the node also reacted to the change message its own unmount caused.
    EXPECT_EQ(root->refreshed.size(), 2u);
    archive->release();
}

TEST_F(ArchiveNodesTest, ImportingAnArchiveLoadsItsBank) {
    VstSamplerPatch* programs[128] = {};
    for (int32 i = 0; i < 128; ++i)
        programs[i] = sampler->getProgram(i);
    programs[7]->setName("Seventh");
    VstPath bankPath(at("all.fxb").c_str());
    ASSERT_TRUE(sampler->saveBankFile(&bankPath, programs));
    // The rename after saving makes the final check meaningful: "Seventh" can only come back if
    // the bank inside the archive was really loaded.
    programs[7]->setName("Changed");
    const std::string file = makeContent(
        "Kit.ksb", {{"archive.xml", descriptionXml("Kit", "Kit", kPianoGuid)}, {"all.fxb", content(at("all.fxb"))}});
    ArchiveRoot* archive = rootFor(file);
    ASSERT_TRUE(archive->isMounted());
    ImportOptions options(sampler);
    CmLinkedList items, rest;
    items.add(archive);
    EXPECT_TRUE(archive->importItems(&items, &rest, &options));
    EXPECT_STREQ(sampler->getProgram(7)->getName(), "Seventh");
    archive->release();
}

TEST_F(ArchiveNodesTest, TheImportFilterPassesArchivesThatHoldTheCategory) {
    ArchiveRoot* archive = rootFor(piano());
    auto* filter = new ImportNodeFilter;
    filter->setTypeEnabled(&ArchiveRoot::contentFileType(), true);
    EXPECT_TRUE(filter->accept(archive));
    // A sub category of -1 accepts any, so 13/-1 and 13/1 both match the program of category 13/1,
    // while 3/-1 finds nothing in the archive.
    filter->setCategory(13, -1);
    EXPECT_TRUE(filter->accept(archive));
    filter->setCategory(13, 1);
    EXPECT_TRUE(filter->accept(archive));
    filter->setCategory(3, -1);
    EXPECT_FALSE(filter->accept(archive));
    // The matching category is set again together with the disabled type, so the refusal can only
    // be due to the type.
    filter->setTypeEnabled(&ArchiveRoot::contentFileType(), false);
    filter->setCategory(13, -1);
    EXPECT_FALSE(filter->accept(archive));
    archive->release();
    filter->release();
}

TEST_F(ArchiveNodesTest, CategoryNodesFollowTheFilterAndTheTable) {
    auto* filter = new ImportNodeFilter;
    struct Case {
        // The code holds the category in its upper 16 bits and the sub category in the lower ones:
        // 3 << 16 | 2 is 196610 and stands for 3/2.
        int32 code;
        int16 category, sub;
        bool programsOn, passes;
    };
    // With -1/-1 no category is chosen and the program type alone decides, as the first two rows
    // show. Once a category is chosen it decides, and the third row passes although programs are
    // off. A chosen sub category must match too, so 3/5 fails against 3/2.
    const Case cases[] = {
        {3 << 16 | 2, -1, -1, true, true}, {3 << 16 | 2, -1, -1, false, false}, {3 << 16 | 2, 3, -1, false, true},
        {3 << 16 | 5, 3, -1, true, true},  {3 << 16 | 2, 3, 2, true, true},     {3 << 16 | 5, 3, 2, true, false},
        {4 << 16 | 2, 3, -1, true, false},
    };
    for (const Case& c : cases) {
        filter->setTypeEnabled(&VstFileTypes::program(), c.programsOn);
        filter->setCategory(c.category, c.sub);
        auto* node = new ArchiveCategoryNode(root, c.code);
        EXPECT_EQ(node->passesFilter(filter), c.passes) << c.code << " " << c.category << "/" << c.sub;
        node->release();
    }
    filter->release();
    EXPECT_STREQ(ArchiveCategoryNode::nameOf(0).str(), "(No category)");
    EXPECT_STREQ(ArchiveCategoryNode::nameOf(99 << 16 | 1).str(), "? Unknown Category: 99,1");
    // A known category with a sub category outside the table counts as unknown too, and both
    // numbers are shown.
    EXPECT_STREQ(ArchiveCategoryNode::nameOf(3 << 16 | 999).str(), "? Unknown Category: 3,999");
}
