/*
 * Checks how a native folder listing is read, described, replayed and offered to components, using
 * real files in a temporary folder. The tests build the disk content first, because an iterator
 * reads its folder once and notices later changes only after setFolder() is called again. Entries
 * come from next(), where null means either the end or one entry that cannot be described, so full
 * walks loop on isAtEnd() and not on the pointer. The path returned belongs to the iterator, which
 * is why listAll() copies what it needs into Seen values.
 */
#include "framework/files/FNFileIterator.h"

#include "framework/files/FFileStream.h"
#include "framework/files/IPath2.h"
#include "framework/foundation/FClassRegistry.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Plain copies of what one entry answered, so the checks can run after the iterator is gone:
// list() destroys its iterator on return.
struct Seen {
    int16 kind;
    bool visible;
    std::string unixType;
    std::string dosType;
    // Taken from getVolumeReference(), which holds the byte count for a listed file: 5 for one
    // containing "hello".
    int32 size;
    std::string full;
    bool link;
};

std::string fullOf(const FPath* path) {
    FString text;
    path->getFullPath(text);
    return text.str();
}

// Every entry by name, past entries that cannot be described.
std::map<std::string, Seen> listAll(FNFileIterator& it) {
    std::map<std::string, Seen> seen;
    while (!it.isAtEnd()) {
        FPath* entry = it.next();
        // Skipped and not treated as the end, since a broken link in the middle of a folder gives
        // null while entries are still to come.
        if (!entry) continue;
        const FFileType& type = entry->getStoredFileType();
        // isLink() speaks of the entry just returned, so it has to be read before the next call of
        // next().
        seen[entry->getName().str()] = {entry->getKind(),
                                        entry->isVisible(),
                                        type.getUnixExtension().str(),
                                        type.getExtension().str(),
                                        static_cast<FNPath*>(entry)->getVolumeReference(),
                                        fullOf(entry),
                                        it.isLink()};
    }
    return seen;
}

class FNFileIteratorTest : public TempFolder {
protected:
    std::map<std::string, Seen> list(const std::string& relative, bool resolveAliases = false) {
        // Declared before the iterator so that it outlives it: the iterator keeps the folder by
        // pointer, as getFolder() shows in the clone test.
        FNPath where(at(relative).c_str(), FPath::kFolder);
        FNFileIterator it(&where, resolveAliases);
        return listAll(it);
    }
};

} // namespace

TEST_F(FNFileIteratorTest, AFolderWithoutEntriesEndsAtOnce) {
    folder("empty");
    FNPath where(at("empty").c_str(), FPath::kFolder);
    FNFileIterator it(&where, false);
    // The count is of raw directory entries, so it can be larger than the number of paths next()
    // gives: here 2 against none.
    EXPECT_EQ(it.getEntryCount(), 2) << "the system's . and .. are read";
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_TRUE(it.isAtEnd());
    // An empty folder is a success, and the zero error is what tells it from a folder that could
    // not be read.
    EXPECT_EQ(it.getFolderError(), 0);
}

TEST_F(FNFileIteratorTest, DescribesEachEntry) {
    touch("Read.Me", "hello");
    folder("x.y");
    touch("notes.backup");
    touch(".hidden");
    touch("plain");
    link("x.y", "to-folder");
    link("Read.Me", "to-file");
    // A FIFO is neither file nor folder. It is passed over without even a null, so eight items on
    // disk give seven entries.
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);

    std::map<std::string, Seen> seen = list("");
    EXPECT_EQ(seen.size(), 7u) << "the pipe is never listed";
    EXPECT_EQ(seen.count("pipe"), 0u);

    EXPECT_EQ(seen["Read.Me"].kind, FPath::kFile);
    // The extension comes back in lower case: "Read.Me" gives "me".
    EXPECT_EQ(seen["Read.Me"].unixType, "me");
    EXPECT_EQ(seen["Read.Me"].dosType, "me");
    EXPECT_EQ(seen["Read.Me"].size, 5);
    EXPECT_EQ(seen["Read.Me"].full, at("Read.Me"));

    EXPECT_EQ(seen["x.y"].kind, FPath::kFolder);
    EXPECT_EQ(seen["x.y"].unixType, "y");
    EXPECT_EQ(seen["x.y"].dosType, "y");

    // Six letters come through whole, so neither form of the extension is cut to three or four
    // characters.
    EXPECT_EQ(seen["notes.backup"].unixType, "backup");
    EXPECT_EQ(seen["notes.backup"].dosType, "backup");

    EXPECT_FALSE(seen[".hidden"].visible);
    EXPECT_TRUE(seen["plain"].visible);

    // Entries are described by what they point to, and links say what they are.
    EXPECT_EQ(seen["to-folder"].kind, FPath::kFolder);
    EXPECT_EQ(seen["to-file"].kind, FPath::kFile);
    // 5 is the length of the target's content; the link's own text, "Read.Me", would have given 7.
    EXPECT_EQ(seen["to-file"].size, 5);
    for (const auto& [name, entry] : seen)
        EXPECT_EQ(entry.link, name == "to-folder" || name == "to-file") << name;
}

TEST_F(FNFileIteratorTest, TakesTheExtensionFromTheEntryNameNotTheFolders) {
    folder("a.b");
    touch("a.b/file");
    touch("a.b/sound.wav");
    std::map<std::string, Seen> seen = list("a.b");
    // A path holding nothing but the name supplies the expected type, so the test need not fix
    // what an entry without extension answers.
    FNPath alone;
    alone.setName("file");
    alone.determineFileType(false);
    // Searching the full path for its last dot would find the one in "a.b" and take "b/file" for
    // the extension.
    EXPECT_NE(seen["file"].unixType, "b/file");
    EXPECT_EQ(seen["file"].unixType, alone.getStoredFileType().getUnixExtension().str());
    EXPECT_EQ(seen["file"].dosType, alone.getStoredFileType().getExtension().str());
    EXPECT_EQ(seen["sound.wav"].unixType, "wav");
}

TEST_F(FNFileIteratorTest, PassesOverBrokenLinksWithoutEndingTheListing) {
    for (int i = 0; i < 5; i++)
        touch("f" + std::to_string(i));
    // Three links fail in two ways: "broken" has no target, and the two loop links lead to each
    // other.
    link("missing-target", "broken");
    link("loop-b", "loop-a");
    link("loop-a", "loop-b");

    FNPath where(at("").c_str(), FPath::kFolder);
    FNFileIterator it(&where, false);
    int nulls = 0, files = 0;
    // A loop that stopped at the first null would lose those files that the directory order
    // happens to put after a bad link.
    while (!it.isAtEnd()) {
        if (it.next())
            files++;
        else
            nulls++;
    }
    EXPECT_EQ(files, 5);
    EXPECT_EQ(nulls, 3) << "one null at each entry whose status cannot be read";
}

TEST_F(FNFileIteratorTest, ResolvesAliasesOnlyWhenAsked) {
    touch("target.txt", "abc");
    link("target.txt", "alias.lnk");

    std::map<std::string, Seen> plain = list("");
    ASSERT_EQ(plain.count("alias.lnk"), 1u);
    EXPECT_EQ(plain["alias.lnk"].unixType, "lnk");

    FNPath where(at("").c_str(), FPath::kFolder);
    FNFileIterator it(&where, true);
    std::vector<std::string> names;
    while (!it.isAtEnd())
        if (FPath* entry = it.next()) {
            names.push_back(entry->getName().str());
            // With resolving on, both entries are named target.txt. The one that came through the
            // link is told apart by its type, which is still "lnk" from alias.lnk.
            if (entry->getName().compare("target.txt", 1) == 0 && fullOf(entry) == at("target.txt") &&
                entry->getStoredFileType().getUnixExtension().compare("lnk", 1) == 0)
                names.back() = "resolved";
        }
    // The system gives directory entries in no fixed order, so the names are sorted before
    // comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"resolved", "target.txt"}))
        << "the alias answers its target with the alias's own type";
}

TEST_F(FNFileIteratorTest, RewindAndCloneReplayTheListingReadOnce) {
    touch("one");
    touch("two");
    FNPath where(at("").c_str(), FPath::kFolder);
    FNFileIterator it(&where, false);
    // One step is taken before cloning, so the check below shows that the clone continues at the
    // same position: both iterators then answer the second entry.
    FPath* first = it.next();
    ASSERT_NE(first, nullptr);
    std::string firstName = first->getName().str();
    EXPECT_EQ(it.current(), it.current()) << "the iterator's own path";

    // Objects are reference counted, so the smart pointer gives the clone back with release() and
    // not with delete.
    std::unique_ptr<CmObject, void (*)(CmObject*)> copy(it.clone(), [](CmObject* o) { o->release(); });
    ASSERT_TRUE(copy->isKindOf("FNFileIterator"));
    auto* twin = static_cast<FNFileIterator*>(copy.get());
    EXPECT_EQ(twin->getFolder(), &where);
    FPath* a = it.next();
    FPath* b = twin->next();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Same name but different path objects, so stepping one iterator does not change the entry the
    // other has handed out.
    EXPECT_NE(a, b);
    EXPECT_EQ(std::string(a->getName().str()), b->getName().str());

    touch("three");
    it.rewind();
    EXPECT_EQ(listAll(it).size(), 2u) << "the disk is not read again";
    // Setting the folder reads the disk again even when it is the same path object, which brings
    // the count from 2 to 3.
    it.setFolder(&where, false);
    EXPECT_EQ(listAll(it).size(), 3u);
}

TEST_F(FNFileIteratorTest, ReportsFoldersItCannotRead) {
    FNPath missing(at("missing").c_str(), FPath::kFolder);
    FNFileIterator none(&missing, false);
    EXPECT_EQ(none.next(), nullptr);
    EXPECT_TRUE(none.isAtEnd());
    EXPECT_EQ(none.getFolderError(), FFileStream::kNotFound);

    folder("closed");
    touch("closed/inside");
    lock("closed");
    std::string closed = at("closed");
    // Permission bits do not stop a privileged user, so the locked folder is read through
    // asUnprivileged(), and its three conditions are joined into one bool.
    EXPECT_TRUE(asUnprivileged([&] {
        FNPath where(closed.c_str(), FPath::kFolder);
        FNFileIterator it(&where, false);
        return it.next() == nullptr && it.isAtEnd() && it.getFolderError() == FFileStream::kNotPermitted;
    }));
}

TEST_F(FNFileIteratorTest, ServesComponentsThroughItsInterface) {
    touch("entry.txt");
    CmObject* made = FClassRegistry::createInstance("FNFileIterator");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FFileIterator"));
    auto* it = static_cast<FNFileIterator*>(made);
    EXPECT_EQ(it->next(), nullptr) << "made without folder";

    void* obj = nullptr;
    ASSERT_EQ(it->queryInterface(IFileIterator::iid.getData(), &obj), kResultOk);
    auto* part = static_cast<IFileIterator*>(obj);
    // One reference from createInstance() and one from queryInterface(); the two release() calls
    // at the end give them back.
    EXPECT_EQ(it->getRefCount(), 2);

    FPath plain("/somewhere/", FPath::kFolder);
    // A path that is not a native one is refused by its class, and a refused call leaves the
    // iterator without folder.
    EXPECT_EQ(part->setFolder(plain.getInterface(), false), kInvalidArgument);
    EXPECT_EQ(part->setFolder(nullptr, false), kInvalidArgument);
    EXPECT_EQ(it->getFolder(), nullptr) << "unchanged";

    FNPath where(at("").c_str(), FPath::kFolder);
    ASSERT_EQ(part->setFolder(where.getInterface(), false), kResultOk);
    IPath2* entry = part->next();
    ASSERT_NE(entry, nullptr);
    char name[IPath2::kMaxPathText];
    entry->getName(name);
    EXPECT_STREQ(name, "entry.txt");
    EXPECT_EQ(part->next(), nullptr);
    EXPECT_EQ(part->rewind(), kResultOk);
    EXPECT_NE(part->next(), nullptr);

    part->release();
    it->release();
}
