/*
 * Checks preset lists and the pool that saves and loads them, using real files in a temporary
 * directory. Most tests follow one path: fill a pool, save it to a folder, then load that folder
 * into a new pool and compare names and contents. Plain lists share RAMPresets.xml, while a list
 * with its own file is written to a .pxml file named after its ID. Other tests cover lists whose
 * presets are single files in a folder, and the order in which user folder, bundle folder and
 * binary file are tried.
 */
#include "framework/foundation/FPreset.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FNewArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test its own directory, created before it and removed with all its contents
// afterwards, so the tests can reuse the same file names without seeing each other's files.
class FPresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "presets-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs the string's
        // writable buffer, and root can be taken from pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    FNPath folder(const std::string& relative) const { return FNPath((root + "/" + relative).c_str(), FPath::kFolder); }
    // A file that can't be opened gives an empty string, so a search in the result fails the test
    // instead of crashing it.
    std::string read(const std::string& relative) const {
        std::ifstream in(root + "/" + relative);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string root;
};

// Answers "(none)" for null and for an object that is not a CmString. It does not release the
// object; a caller that owns it must do so.
std::string textOf(CmObject* object) {
    return object && object->isKindOf("CmString") ? static_cast<CmString*>(object)->str() : "(none)";
}

} // namespace

TEST_F(FPresetTest, AddingAtAPosition) {
    FPresetList list("Pads");
    for (const char* name : {"a", "b", "c"})
        list.addPreset(new CmString(name), name, true, -1);
    // Position 0 inserts in front and moves the others up, while -1 appends. The list becomes
    // first, a, b, c, and the next append therefore answers index 4.
    EXPECT_EQ(list.addPreset(new CmString("first"), "first", true, 0), 0);
    EXPECT_STREQ(list.getPresetName(0), "first");
    EXPECT_EQ(list.addPreset(new CmString("last"), "last", false, -1), 4);
    // The third argument of addPreset decides this: "last" was added with false, so removePreset
    // refuses it and only removeFixedPresets takes it out, leaving four presets.
    EXPECT_FALSE(list.removePreset(4)) << "fixed";
    EXPECT_TRUE(list.removeFixedPresets());
    EXPECT_EQ(list.getPresetCount(), 4);
    EXPECT_EQ(list.getPresetName(9), nullptr);
    EXPECT_TRUE(list.renamePreset(1, "A"));
    EXPECT_TRUE(list.isRenamed(1));
    EXPECT_FALSE(list.isRenamed(9));

    FPresetList fresh("Three");
    for (const char* name : {"a", "b", "c"})
        fresh.addPreset(new CmString(name), name, true, -1);
    EXPECT_EQ(fresh.addPreset(new CmString("d"), "d", true, -1), 3);
}

TEST_F(FPresetTest, ASecondRunReadsWhatTheFirstSaved) {
    // The test creates neither prefs nor Presets, so saving has to make both levels.
    const FNPath user = folder("prefs/Presets");
    {
        FPresetPool pool;
        FPresetList* plain = pool.findOrCreateList("Synth", false);
        plain->addPreset(new CmString("warm"), "Warm", true, -1);
        plain->addPreset(new CmString("fixed"), "Fixed", false, -1);
        plain->newSubList("Leads")->addPreset(new CmString("saw"), "Saw", true, -1);
        pool.findOrCreateList("Empty", false);
        pool.findOrCreateList("Drums", true)->addPreset(new CmString("kick"), "Kick", true, -1);
        ASSERT_TRUE(pool.saveFolder(user));
    }
    EXPECT_TRUE(fs::exists(root + "/prefs/Presets/RAMPresets.xml"));
    EXPECT_TRUE(fs::exists(root + "/prefs/Presets/Drums.pxml"));
    // No temporary file may remain beside the main file once the save has succeeded.
    EXPECT_FALSE(fs::exists(root + "/prefs/Presets/RAMPresets.xml.tmp"));

    FPresetPool second;
    ASSERT_TRUE(second.loadFolder(user));
    FPresetList* synth = second.findOrCreateList("Synth", false);
    ASSERT_EQ(synth->getPresetCount(), 1) << "fixed presets never reach the file";
    EXPECT_STREQ(synth->getPresetName(0), "Warm");
    EXPECT_EQ(textOf(synth->getPresetObject(0)), "warm");
    ASSERT_TRUE(synth->findSubList("Leads"));
    EXPECT_EQ(textOf(synth->findSubList("Leads")->getPresetObject(0)), "saw");
    FPresetList* drums = second.findOrCreateList("Drums", true);
    EXPECT_EQ(drums->getKind(), FPresetList::kOwnFile);
    EXPECT_EQ(textOf(drums->getPresetObject(0)), "kick");
    // Counted after the lookups above, which would have added any missing list. Synth and Drums
    // make two; the sub-list Leads does not count as a list of the pool.
    EXPECT_EQ(second.countLists(), 2) << "the empty list was not written";
}

TEST_F(FPresetTest, AListFileMergedIntoAPlainListDoesNotMultiply) {
    const FNPath user = folder("Presets");
    {
        FPresetPool pool;
        pool.findOrCreateList("Keys", true)->addPreset(new CmString("rhodes"), "Rhodes", true, -1);
        pool.saveFolder(user);
    }
    // Each round loads what the round before saved. If the merged list went to the main file while
    // its own file stayed, every load would add the preset again; one preset and no Keys.pxml
    // after three rounds show that it does not.
    for (int run = 0; run < 3; ++run) {
        FPresetPool pool;
        pool.findOrCreateList("Keys", false); // a plain list of that ID exists already
        // loadFolder stands on the left so that it runs in every round. Its result is ignored only
        // in the first, when the folder was written by a pool that had nothing but a list with its
        // own file.
        ASSERT_TRUE(pool.loadFolder(user) || run == 0);
        pool.saveFolder(user);
    }
    FPresetPool last;
    last.loadFolder(user);
    EXPECT_EQ(last.findOrCreateList("Keys", false)->getPresetCount(), 1);
    EXPECT_FALSE(fs::exists(root + "/Presets/Keys.pxml"));
}

TEST_F(FPresetTest, ListFilesNamingOtherPathsAreIgnored) {
    fs::create_directories(root + "/Presets");
    std::ofstream(root + "/Presets/RAMPresets.xml") << "";
    {
        FPresetPool pool;
        pool.findOrCreateList("ok", true)->addPreset(new CmString("x"), "X", true, -1);
        pool.saveFolder(folder("Presets"));
    }
    // The same list under a crafted ID.
    std::string text = read("Presets/ok.pxml");
    const std::string quoted = "\"ok\"";
    const size_t at = text.find(quoted);
    // Must stop the test here, because replace would throw if it were given npos as the position.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, quoted.size(), "\"../evil\"");
    // Leaves the altered text as the only list file in the folder, so a count of zero proves that
    // its ID was refused.
    fs::remove(root + "/Presets/ok.pxml");
    std::ofstream(root + "/Presets/crafted.pxml") << text;

    FPresetPool pool;
    pool.loadFolder(folder("Presets"));
    EXPECT_EQ(pool.countLists(), 0);
    // The same ID now enters through the pool's own call instead of a file. Joined to the Presets
    // folder it would name evil.pxml in the root, which must not appear.
    pool.findOrCreateList("../evil", true)->addPreset(new CmString("y"), "Y", true, -1);
    pool.saveFolder(folder("Presets"));
    EXPECT_FALSE(fs::exists(root + "/evil.pxml"));
}

TEST_F(FPresetTest, FolderBackedLists) {
    fs::create_directories(root + "/Presets/My Sets/Sub");
    // This pool is shared by the whole process, so each getPresetList call here is matched by one
    // releaseFromPool; the second request returns the same list and is given back at once.
    FPresetPool& pool = FPresetPool::getGlobal();
    FNPath parent(root.c_str(), FPath::kFolder);
    FPresetList* list = pool.getPresetList("My Sets", FPresetList::kFolder, &parent);
    ASSERT_TRUE(list);
    FPresetList* again = pool.getPresetList("My Sets", FPresetList::kFolder, &parent);
    EXPECT_EQ(again, list);
    again->releaseFromPool();
    auto* files = static_cast<FFilePresetList*>(list);
    EXPECT_STREQ(files->getRootPrefix().str(), "My_Sets");

    // Position 5 lies beyond the end of an empty list, and the preset lands at index 0.
    EXPECT_EQ(list->addPreset(new CmString("bright"), "Bright Pad", true, 5), 0);
    EXPECT_EQ(list->addPreset(new CmString("again"), "Bright Pad", true, -1), -1) << "the file exists";
    // The preset name becomes a file name, so a name with a separator and the name ".." are both
    // refused with -1, and renaming below follows the same rule.
    EXPECT_EQ(list->addPreset(new CmString("x"), "a/b", true, -1), -1);
    EXPECT_EQ(list->addPreset(new CmString("x"), "..", true, -1), -1);
    EXPECT_NE(read("Presets/My Sets/Bright Pad.xml").find("My_SetsPreset"), std::string::npos);
    EXPECT_EQ(list->newSubList("../up"), nullptr);
    // The one sub-list is the directory Sub made at the start; the refused name added nothing.
    EXPECT_EQ(list->getSubListCount(), 1);

    // A new list on the folder sees the file.
    FNPath setsFolder((root + "/Presets/My Sets").c_str(), FPath::kFolder);
    FFilePresetList reread(setsFolder);
    ASSERT_EQ(reread.getPresetCount(), 1);
    EXPECT_STREQ(reread.getPresetName(0), "Bright Pad");
    // A list backed by files hands over an object that the caller must release, unlike the lists
    // in the earlier tests, whose objects are only looked at.
    CmObject* content = reread.getPresetObject(0);
    EXPECT_EQ(textOf(content), "bright");
    releaseObject(content);
    EXPECT_FALSE(reread.renamePreset(0, "../Dark"));
    ASSERT_TRUE(reread.renamePreset(0, "Dark"));
    EXPECT_TRUE(fs::exists(root + "/Presets/My Sets/Dark.xml"));
    EXPECT_FALSE(fs::exists(root + "/Presets/My Sets/Bright Pad.xml"));
    EXPECT_TRUE(reread.removePreset(0));
    EXPECT_FALSE(fs::exists(root + "/Presets/My Sets/Dark.xml"));
    list->releaseFromPool();
}

TEST_F(FPresetTest, LoadOrder) {
    const FNPath user = folder("user/Presets");
    const FNPath bundle = folder("bundle/Presets");
    const FNPath legacy((root + "/bundle/Presets2.bin").c_str(), FPath::kFile);
    {
        FPresetPool pool;
        pool.findOrCreateList("FromBundle", false)->addPreset(new CmString("b"), "B", true, -1);
        pool.saveFolder(bundle);
    }
    {
        // The user's folder is made from the bundle's.
        FPresetPool pool;
        EXPECT_TRUE(pool.loadFrom(user, bundle, legacy));
        EXPECT_TRUE(fs::exists(root + "/user/Presets/RAMPresets.xml"));
        EXPECT_EQ(pool.findOrCreateList("FromBundle", false)->getPresetCount(), 1);
    }
    fs::remove_all(root + "/user");
    // Removes only the Presets folder. The bundle directory itself has to stay, as the binary file
    // is about to be written into it.
    fs::remove_all(root + "/bundle/Presets");
    {
        // Only the binary file is left: it is read and kept.
        FPresetList stored("Legacy");
        stored.addPreset(new CmString("old"), "Old", true, -1);
        CmLinkedList lists;
        lists.add(&stored);
        // openWrite takes a pointer to a path that is not const, so it gets a copy of legacy.
        FNPath file(legacy);
        FStream* stream = FNFileSystem::getNative().openWrite(&file, FFileSystem::kModeWrite, nullptr);
        ASSERT_TRUE(stream);
        {
            // The inner block ends the archive's life before the stream it writes to is closed.
            FNewArchive archive(stream, true);
            ASSERT_TRUE(lists.write(archive));
        }
        FNFileSystem::getNative().closeStream(stream);
        lists.removeAll();
    }
    FPresetPool pool;
    EXPECT_TRUE(pool.loadFrom(user, bundle, legacy));
    EXPECT_EQ(textOf(pool.findOrCreateList("Legacy", false)->getPresetObject(0)), "old");
    // Reading the binary file must not use it up.
    EXPECT_TRUE(fs::exists(root + "/bundle/Presets2.bin"));
}
