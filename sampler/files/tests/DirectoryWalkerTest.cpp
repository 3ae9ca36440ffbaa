/*
 * Checks DirectoryWalker against a real tree of files, folders, links and a pipe. SetUp builds the
 * tree, walk() drains one walker into a set of paths, and the tests compare that set with the
 * expected one. The order in which entries arrive is therefore not tested.
 */
#include "sampler/files/DirectoryWalker.h"

#include "framework/files/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

class DirectoryWalkerTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        folder("walk/Drums");
        folder("walk/Keys");
        folder("elsewhere/Linked Folder");
        touch("walk/a.wav");
        touch("walk/b.aif");
        touch("elsewhere/target.wav");
        // A working link is expected under the path of its target, so "walk/folder alias" has to
        // come back as "elsewhere/Linked Folder/".
        link(at("elsewhere/Linked Folder"), "walk/folder alias");
        link(at("elsewhere/target.wav"), "walk/file alias");
        // The broken link, the two links that point at each other and the pipe appear in none of
        // the expected sets, so the walker has to skip them without failing.
        link(at("elsewhere/nothing"), "walk/broken alias");
        link(at("walk/loop b"), "walk/loop a");
        link(at("walk/loop a"), "walk/loop b");
        mkfifo(at("walk/pipe").c_str(), 0600);
    }

    std::set<std::string> walk(const std::string& folderText, int32 flags) {
        std::set<std::string> found;
        DirectoryWalker walker(VstPath(folderText.c_str()), flags);
        VstPath entry;
        while (walker.next(entry)) {
            // insert() reports false for a path already in the set, so an entry delivered twice
            // fails the test.
            EXPECT_TRUE(found.insert(entry.getPath()).second) << entry.getPath();
            if (found.size() > 100) break;
        }
        return found;
    }
};

TEST_F(DirectoryWalkerTest, FlagsChooseFoldersFilesOrBoth) {
    const std::set<std::string> folders = {at("walk/Drums/"), at("walk/Keys/"), at("elsewhere/Linked Folder/")};
    const std::set<std::string> files = {at("walk/a.wav"), at("walk/b.aif"), at("elsewhere/target.wav")};
    std::set<std::string> both = folders;
    both.insert(files.begin(), files.end());

    EXPECT_EQ(walk(at("walk"), DirectoryWalker::kFolders), folders);
    EXPECT_EQ(walk(at("walk/"), DirectoryWalker::kFolders), folders);
    EXPECT_EQ(walk(at("walk"), DirectoryWalker::kFiles), files);
    EXPECT_EQ(walk(at("walk"), DirectoryWalker::kFolders | DirectoryWalker::kFiles), both);
    // The value 2 selects neither folders nor files.
    EXPECT_TRUE(walk(at("walk"), 2).empty());
}

TEST_F(DirectoryWalkerTest, MissingFoldersAndNamesThatDoNotFitGiveNothing) {
    EXPECT_TRUE(walk(at("absent"), 5).empty());
    EXPECT_TRUE(walk(at("walk/a.wav"), 5).empty());
    EXPECT_TRUE(walk("", 5).empty());
    DirectoryWalker missing(VstPath(at("absent").c_str()), 5);
    EXPECT_EQ(missing.getCount(), -1);

    // A name that makes the path 1024 bytes long or more is passed over, the next one is not.
    std::string deep = "walk";
    // Each round adds 101 characters, so the folder path ends up 900 to 1000 long. The
    // 200-character name then passes the limit, while "/short.wav" adds 10 and stays at 1010 or
    // less.
    while (at(deep).size() < 900) {
        deep += "/" + std::string(100, 'd');
        folder(deep);
    }
    touch(deep + "/" + std::string(200, 'n'));
    touch(deep + "/short.wav");
    EXPECT_EQ(walk(at(deep), DirectoryWalker::kFiles), std::set<std::string>{at(deep + "/short.wav")});
}

} // namespace
