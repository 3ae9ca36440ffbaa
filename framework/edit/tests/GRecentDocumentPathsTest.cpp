/*
 * Tests a list of recently used documents that puts the newest path first, holds one path fewer
 * than its limit and can be stored as attributes or in a binary archive. The fixture makes real
 * files, because loading keeps just the paths whose files exist. A test adds files by index, then
 * compares the names read back from the head of the list with the expected ones. The loading tests
 * delete a file between storing and loading, so that order of steps must stay.
 */
#include "framework/edit/GRecentDocumentPaths.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Existing files "doc0" .. "docN" in a fresh folder, and a list of limit 10 without target.
class RecentPaths : public ::testing::Test {
protected:
    RecentPaths() {
        // A folder left behind by an earlier process with the same id would bring old files along,
        // so it goes first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~RecentPaths() override { std::filesystem::remove_all(folder); }

    // With create set to false the path is only spelled out, so a test can delete that file
    // without making it anew.
    std::string file(int index, bool create = true) const {
        const std::string path = folder + "/doc" + std::to_string(index);
        if (create) std::ofstream(path) << "x";
        return path;
    }
    bool add(int index) {
        // This path is gone when add() returns, while names() reads the entries later, so the
        // tests rely on the list keeping a copy of its own.
        FNPath path(file(index).c_str(), FPath::kFile);
        return list.addPath(&path);
    }
    // The cast is unchecked, so call this only while the list holds nothing but paths.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (CmLinkedListNode* node = list.getPaths().getHead(); node; node = node->next)
            out.push_back(static_cast<FPath*>(node->element)->getName().str());
        return out;
    }
    static std::vector<std::string> docs(std::initializer_list<int> indices) {
        std::vector<std::string> out;
        for (int i : indices)
            out.push_back("doc" + std::to_string(i));
        return out;
    }

    std::string folder =
        (std::filesystem::temp_directory_path() / ("recent-paths-" + std::to_string(::getpid()))).string();
    GRecentDocumentPaths list;
};

} // namespace

TEST_F(RecentPaths, TheNineNewestStayNewestFirst) {
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(add(i));
    EXPECT_EQ(names(), docs({9, 8, 7, 6, 5, 4, 3, 2, 1}));
    // The first of nine again: the list is full, so its last goes, and nothing else moves.
    EXPECT_TRUE(add(9));
    EXPECT_EQ(names(), docs({9, 8, 7, 6, 5, 4, 3, 2}));
    // One already third moves to the front.
    EXPECT_TRUE(add(7));
    EXPECT_EQ(names(), docs({7, 9, 8, 6, 5, 4, 3, 2}));
    // doc7 is already first and there is room left, so nothing changes and the answer is false,
    // unlike the repeated doc9 above, where the last path had to go.
    EXPECT_FALSE(add(7));
    EXPECT_FALSE(list.addPath(nullptr));
}

// setLimit trims to one path fewer than the limit, so 3 leaves two of five. At limit 1 that means
// none, yet a path added afterwards is still held until the next one replaces it.
TEST_F(RecentPaths, LimitsAreKeptAtOneOrMoreAndNeverLoop) {
    for (int i = 0; i < 5; ++i)
        add(i);
    list.setLimit(3);
    EXPECT_EQ(names(), docs({4, 3}));
    // Each round starts with paths left over from before, so the empty list shows that setLimit
    // itself cleared it.
    for (int32 limit : {0, -5, 1}) {
        list.setLimit(limit);
        EXPECT_EQ(list.getLimit(), 1);
        EXPECT_TRUE(names().empty());
        EXPECT_TRUE(add(1));
        EXPECT_TRUE(add(2));
        EXPECT_EQ(names(), docs({2}));
    }
}

TEST_F(RecentPaths, TheAttributeFormKeepsExistingFilesUpToTheLimit) {
    for (int i = 0; i < 3; ++i)
        add(i);
    FAttributes stored;
    ASSERT_TRUE(list.storeAttributes(stored));
    EXPECT_EQ(stored.getListCount("Paths"), 3);
    // Deleted after storing, so doc1 is among the three stored paths and it is loading that leaves
    // it out.
    std::filesystem::remove(file(1, false));
    GRecentDocumentPaths loaded;
    ASSERT_TRUE(loaded.loadAttributes(stored));
    std::vector<std::string> out;
    for (CmLinkedListNode* node = loaded.getPaths().getHead(); node; node = node->next)
        out.push_back(static_cast<FPath*>(node->element)->getName().str());
    EXPECT_EQ(out, docs({2, 0}));

    // A stored list of 10 000 paths keeps at most the limit's room.
    FAttributes many;
    // All entries name the same existing file, so the count of 9 also shows that loading does not
    // merge equal paths.
    for (int i = 0; i < 10000; ++i) {
        FNPath path(file(0).c_str(), FPath::kFile);
        many.queueStoredObject("Paths", &path, false);
    }
    many.queueString("Other", "x", true);
    ASSERT_TRUE(loaded.loadAttributes(many));
    EXPECT_EQ(loaded.getPaths().getCount(), 9);
}

TEST_F(RecentPaths, TheBinaryFormDropsWhatIsNoPathOfAnExistingFile) {
    for (int i = 0; i < 3; ++i)
        add(i);
    // A stranger in the stored list: something that is no path at all.
    list.getPaths().add(new CmString("/etc/passwd"));
    auto* stream = new FMemoryStream;
    {
        FSimpleArchive writer(stream, true);
        ASSERT_TRUE(writer.writeObject(&list, true));
    }
    std::filesystem::remove(file(0, false));
    stream->seek(0, 0);
    GRecentDocumentPaths* read = nullptr;
    {
        FSimpleArchive reader(stream, false);
        CmObject* object = reader.readObject("GRecentDocumentPaths", true);
        ASSERT_NE(object, nullptr);
        read = static_cast<GRecentDocumentPaths*>(object);
    }
    std::vector<std::string> out;
    for (CmLinkedListNode* node = read->getPaths().getHead(); node; node = node->next) {
        // Checked before the cast below, which would be invalid for a string that got through.
        ASSERT_TRUE(node->element->isKindOf("FNPath"));
        out.push_back(static_cast<FPath*>(node->element)->getName().str());
    }
    EXPECT_EQ(out, docs({2, 1}));
    read->release();

    // Cut short: no crash, a failed read.
    const int64 size = stream->getSize();
    // The cuts leave nothing, three bytes, half, and all but the last byte.
    for (int64 cut : {int64(0), int64(3), size / 2, size - 1}) {
        auto* part = new FMemoryStream;
        stream->seek(0, 0);
        std::vector<char> bytes(static_cast<size_t>(size));
        stream->read(bytes.data(), int32(size));
        part->write(bytes.data(), int32(cut));
        part->seek(0, 0);
        FSimpleArchive reader(part, false);
        CmObject* object = reader.readObject("GRecentDocumentPaths", true);
        EXPECT_EQ(object, nullptr) << cut;
        if (object) object->release();
        part->release();
    }
    stream->release();
}

// Both menu messages count as handled, answer 1, even when there is nothing to do: tag 0 names
// doc0 but no target is set, and tag 50 lies beyond the single entry.
TEST_F(RecentPaths, AMenuChoiceWithoutTargetOrPathDoesNothing) {
    add(0);
    FMessage select("MenuSelect");
    select.setInt("Tag", 0);
    EXPECT_EQ(list.notify(&select), 1);
    select.setInt("Tag", 50);
    EXPECT_EQ(list.notify(&select), 1);
    FMessage can("MenuCanSelect");
    EXPECT_EQ(list.notify(&can), 1);
    FMessage other("Other");
    EXPECT_EQ(list.notify(&other), 0);
}
