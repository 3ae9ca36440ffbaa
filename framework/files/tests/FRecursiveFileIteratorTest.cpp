/*
 * Walks real folder trees built in a temporary folder and checks which entries the recursive
 * iterator answers, in what order, and what it does at links, locked folders and missing start
 * folders. The fixture turns each walk into a list of relative paths. Since the file system
 * decides the order within a folder, tests compare sorted lists, sets or counts unless the order
 * is forced. The last test replaces the source of volumes, a setting shared by all iterators, and
 * has to put it back.
 */
#include "framework/files/FRecursiveFileIterator.h"

#include "framework/files/FArchiveManager.h"
#include "framework/files/FFileStream.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNPath.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::string fullOf(const FPath* path) {
    FString text;
    path->getFullPath(text);
    return text.str();
}

class FRecursiveFileIteratorTest : public TempFolder {
protected:
    // Returns a new path that the tests never release themselves: they hand it straight to an
    // iterator or to an owning list.
    FNPath* folderPath(const std::string& relative) const { return new FNPath(at(relative).c_str(), FPath::kFolder); }
    // The walk as paths relative to the temporary folder.
    std::vector<std::string> walk(FRecursiveFileIterator& it) const {
        std::vector<std::string> seen;
        while (FPath* entry = it.next()) {
            std::string full = fullOf(entry);
            // Cuts off the temporary folder and its slash, so "<root>/a/b" is kept as "a/b". An
            // entry from outside that folder stays whole and shows up as such.
            seen.push_back(full.compare(0, root.size() + 1, root + "/") == 0 ? full.substr(root.size() + 1) : full);
            // Stops a walk that goes round in circles, so that it ends as a failed test instead of
            // running forever.
            if (seen.size() > 1000) break;
        }
        return seen;
    }
    // The names of a folder in the system's order.
    std::vector<std::string> systemOrder(const std::string& relative) const {
        FNPath where(at(relative).c_str(), FPath::kFolder);
        // A plain listing of one folder, without its subfolders.
        FNFileIterator it(&where, false);
        std::vector<std::string> names;
        while (!it.isAtEnd())
            if (FPath* entry = it.next()) names.push_back(entry->getName().str());
        return names;
    }
};

// The walk cut into consecutive groups of the given sizes, each as a set.
std::vector<std::set<std::string>> groups(const std::vector<std::string>& seen, const std::vector<size_t>& sizes) {
    std::vector<std::set<std::string>> cut;
    size_t at = 0;
    for (size_t n : sizes) {
        std::set<std::string> group;
        // A walk that is too short gives smaller groups, which then fail the comparison, instead
        // of a read past the end. For example, x, y, z with the sizes 2 and 1 become {x, y} and
        // {z}.
        for (size_t i = 0; i < n && at < seen.size(); i++)
            group.insert(seen[at++]);
        cut.push_back(group);
    }
    return cut;
}

} // namespace

TEST_F(FRecursiveFileIteratorTest, ListsAFolderBeforeItsSubFoldersAndTheLastFoundFirst) {
    folder("a/b/d");
    folder("a/c");
    touch("a/b/fb");
    touch("a/c/fc");
    touch("a/b/d/fd");

    FRecursiveFileIterator it(folderPath("a"));
    std::vector<std::string> seen = walk(it);
    ASSERT_EQ(seen.size(), 6u);
    std::vector<std::string> top = systemOrder("a");
    ASSERT_EQ(top.size(), 2u);
    std::vector<std::set<std::string>> expected;
    // Subfolders wait on a stack. If the system lists b before c, then c was found last and is
    // walked first; in the other order b comes first, and its own subfolder d is walked before c.
    // Within a group the order is left open.
    if (top.front() == "b")
        expected = {{"a/b", "a/c"}, {"a/c/fc"}, {"a/b/d", "a/b/fb"}, {"a/b/d/fd"}};
    else
        expected = {{"a/b", "a/c"}, {"a/b/d", "a/b/fb"}, {"a/b/d/fd"}, {"a/c/fc"}};
    // The group sizes come from the expected sets, so both orders share this line: 2, 1, 2, 1 or
    // 2, 2, 1, 1.
    EXPECT_EQ(groups(seen, {2, expected[1].size(), expected[2].size(), expected[3].size()}), expected);
    EXPECT_EQ(it.getUnreadableCount(), 0);

    it.rewind();
    EXPECT_EQ(walk(it), seen) << "rewind walks the same tree again";
}

TEST_F(FRecursiveFileIteratorTest, AnswersHiddenFoldersWithoutWalkingIntoThem) {
    // The leading dot makes the folder hidden: it is answered itself, but the file in it must not
    // appear.
    folder("top/.secret");
    touch("top/.secret/inside");
    touch("top/shown");
    FRecursiveFileIterator it(folderPath("top"));
    std::vector<std::string> seen = walk(it);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"top/.secret", "top/shown"}));
}

TEST_F(FRecursiveFileIteratorTest, EndsOnLinksThatLeadBackUpTheTree) {
    folder("t/sub");
    touch("t/sub/file");
    // The target is relative to the folder that holds the link: seen from t/sub, ".." is t and
    // "../.." is the temporary folder itself.
    link("..", "t/sub/up");     // to its parent
    link("../..", "t/sub/top"); // above the start
    link("sub", "t/again");     // a second way into sub
    FRecursiveFileIterator it(folderPath("t"));
    std::vector<std::string> seen = walk(it);
    ASSERT_LT(seen.size(), 1000u) << "the walk ran away";
    // A multiset keeps duplicates, which a set would swallow, so an entry listed twice is noticed.
    std::multiset<std::string> counted(seen.begin(), seen.end());
    for (const char* once : {"t/sub", "t/again", "t/sub/file", "t/sub/up", "t/sub/top"})
        EXPECT_EQ(counted.count(once), 1u) << once;
    // sub is listed once, through whichever way came first; nothing of t is listed twice.
    EXPECT_EQ(counted.count("t/again/file") + counted.count("t/sub/file"), 1u);
}

TEST_F(FRecursiveFileIteratorTest, GoesOnPastBrokenLinks) {
    folder("w/deeper");
    touch("w/deeper/found");
    // Files made before and after the link make it likely that some are listed behind it, whatever
    // order the system uses. A walk that ended at the broken link would then miss them.
    for (int i = 0; i < 10; i++)
        touch("w/before" + std::to_string(i));
    link("nothing-here", "w/broken");
    for (int i = 0; i < 10; i++)
        touch("w/after" + std::to_string(i));
    FRecursiveFileIterator it(folderPath("w"));
    std::vector<std::string> seen = walk(it);
    EXPECT_EQ(seen.size(), 22u) << "20 files, the folder and its file; only the broken link is missing";
    EXPECT_NE(std::find(seen.begin(), seen.end(), "w/deeper/found"), seen.end());
}

TEST_F(FRecursiveFileIteratorTest, SkipsFoldersItCannotReadAndSaysSo) {
    folder("p/open");
    folder("p/closed");
    touch("p/open/visible");
    touch("p/closed/unseen");
    lock("p/closed");
    std::string start = at("p");
    std::string rootText = root;
    EXPECT_TRUE(asUnprivileged([&] {
        FRecursiveFileIterator it(new FNPath(start.c_str(), FPath::kFolder));
        std::set<std::string> seen;
        while (FPath* entry = it.next())
            seen.insert(fullOf(entry).substr(rootText.size() + 1));
        // The locked folder is still answered as an entry of p; only its content is missing. It
        // counts as one unreadable folder, and its error can still be asked for after the walk.
        return seen == std::set<std::string>{"p/open", "p/closed", "p/open/visible"} && it.getUnreadableCount() == 1 &&
               it.getLastFolderError() == FFileStream::kNotPermitted;
    }));
}

TEST_F(FRecursiveFileIteratorTest, WalksStartFoldersInOrderAndSkipsMissingOnes) {
    folder("one");
    folder("two");
    touch("one/x");
    touch("two/y");
    CmLinkedList starts;
    starts.setOwnership(CmContainer::kOwning);
    starts.add(folderPath("two"));
    // This folder is never created: the walk has to pass over it and go on with "one".
    starts.add(folderPath("gone"));
    starts.add(folderPath("one"));
    FRecursiveFileIterator it(&starts);
    // Each start folder holds a single file, so here the exact order can be compared.
    EXPECT_EQ(walk(it), (std::vector<std::string>{"two/y", "one/x"}));
    EXPECT_EQ(starts.getSize(), 3) << "the container keeps its own";

    folder("three");
    touch("three/z");
    it.addFolder(folderPath("three"));
    EXPECT_EQ(it.next(), nullptr) << "a new start folder waits for the rewind";
    it.rewind();
    EXPECT_EQ(walk(it), (std::vector<std::string>{"two/y", "one/x", "three/z"}));
    EXPECT_EQ(it.current(), nullptr);
}

namespace {
// The collector is a plain function without state of its own, so these globals carry the masks out
// and the folder in.
std::vector<int32> askedMasks;
std::string volumeRoot;
void testVolumes(CmContainer* out, int32 kindMask) {
    askedMasks.push_back(kindMask);
    if (kindMask & FRecursiveFileIterator::kHardDisk) out->add(new FNPath(volumeRoot.c_str(), FPath::kFolder));
}
} // namespace

TEST_F(FRecursiveFileIteratorTest, AsksForVolumesWithoutStartFolders) {
    folder("volume");
    touch("volume/file");
    volumeRoot = at("volume");
    askedMasks.clear();
    FRecursiveFileIterator::setVolumeCollector(testVolumes);
    {
        // The cast picks the constructor for a single path; a bare nullptr would also fit the one
        // that takes a container.
        FRecursiveFileIterator all(static_cast<FPath*>(nullptr));
        EXPECT_EQ(walk(all), std::vector<std::string>{"volume/file"});
        FRecursiveFileIterator archivesOnly{int32(FRecursiveFileIterator::kMountedArchive)};
        EXPECT_EQ(archivesOnly.next(), nullptr);
        CmLinkedList none;
        FRecursiveFileIterator fromEmpty(&none);
        // As with addFolder, volumes added after the end of a walk are seen only after a rewind.
        archivesOnly.addVolumes(FRecursiveFileIterator::kHardDisk);
        archivesOnly.rewind();
        EXPECT_EQ(walk(archivesOnly), std::vector<std::string>{"volume/file"});
    }
    // The collector is shared, so leaving it in place would reach iterators made later.
    FRecursiveFileIterator::setVolumeCollector(nullptr);
    // One question each: for the null path, the archive mask, the empty list and addVolumes. The
    // iterator on the empty list is never walked, so its question comes from the constructor; the
    // rewind asks nothing. 126 is the sum of the bits from 2 to 64.
    EXPECT_EQ(askedMasks, (std::vector<int32>{126, 64, 126, 2}));

    // Built in: mounted archives only for mask 64, the root folder for hard disks.
    CmLinkedList out;
    out.setOwnership(CmContainer::kOwning);
    FRecursiveFileIterator::collectVolumes(&out, FRecursiveFileIterator::kHardDisk);
    ASSERT_EQ(out.getSize(), 1);
    EXPECT_EQ(fullOf(static_cast<FPath*>(out.at(0))), "/");
    // Without this the root folder from the first call would be counted among the mounts.
    out.removeAll();
    FRecursiveFileIterator::collectVolumes(&out, FRecursiveFileIterator::kMountedArchive);
    EXPECT_EQ(out.getSize(), FArchiveManager::instance()->countMounts());
}
