/*
 * Exercises an archive that presents its entries as a file system: lookup, iteration, reading
 * through windows, writing to local copies, renaming, removal, extraction and listing. Every
 * fixture test starts from a fresh Lib.dat built from one shared entry list, and opens a
 * TestArchive over it that is given the same list. Reads are served from the archive's bytes until
 * an entry has a local file, which then takes precedence. Objects are reference counted, so Held
 * or an explicit release ends them, and several tests depend on exactly when that happens.
 * Extraction tests compare real folders on disk, inside and outside the target.
 */
#include "framework/files/FFileArchive.h"

#include "framework/edit/GTree.h"
#include "framework/files/FConsole.h"
#include "framework/files/FFileArchiveIterator.h"
#include "framework/files/FFileArchiveNode.h"
#include "framework/files/FFileArchiveSubStream.h"
#include "framework/files/FFileStream.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmTime.h"
#include "framework/ui/values/UProgressHook.h"

#include "BaseFolders.h"
#include "TestArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so tests for
// which the difference matters also ask whether the path exists.
std::string fileContent(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Makes repeatable bytes that differ between positions a whole block apart. Without the i / 251
// term the sequence would repeat every 256 bytes, since 256 * 31 is a multiple of 256. With seed
// 1, byte 0 is 7 while byte 256 is 0 + 7 + 1 = 8, so a block read from the wrong offset shows up.
std::string pattern(size_t n, int seed) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; i++)
        out[i] = char((i * 31 + size_t(seed) * 7 + i / 251) & 0xFF);
    return out;
}

// Every file below a folder of the disk with its bytes, by relative path.
std::vector<std::pair<std::string, std::string>> treeOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& item : fs::recursive_directory_iterator(folder)) {
        std::string relative = fs::relative(item.path(), folder).string();
        out.emplace_back(relative, item.is_directory() ? std::string("<dir>") : fileContent(item.path().string()));
    }
    // Directory iteration has no defined order, so the list is sorted before it is compared.
    std::sort(out.begin(), out.end());
    return out;
}

// Records what an operation tells its reporter; cancels through the operation's flag on the
// first position reported after a given text.
class RecordingHook : public UProgressHook {
public:
    void setText(const char* text) override {
        texts.push_back(text ? text : "");
        // The position at the moment a text arrives tells where the progress of that file began.
        positionAtText.push_back(position);
        // Matching the text merely arms the hook. The flag is set on the next setPosition, so the
        // cancellation falls inside the copy of that file rather than before it.
        if (!cancelAfter.empty() && texts.back() == cancelAfter) armed = true;
    }
    void setMaximum(int32 value) override { maximum = value; }
    void setPosition(int32 value) override {
        position = value;
        positions.push_back(value);
        // The flag is looked up at the time of the call, because the operation installs its own in
        // the hook while it runs and puts the previous one back afterwards.
        if (armed && getCancelFlag()) *getCancelFlag() = true;
    }
    int32 getPosition() override { return position; }

    std::vector<std::string> texts;
    std::vector<int32> positions;
    std::vector<int32> positionAtText;
    int32 maximum = -1;
    int32 position = 0;
    std::string cancelAfter;
    bool armed = false;
};

class RecordingConsole : public FConsole {
public:
    using FConsole::write;
    // Joins every write into one string, so a listing is compared as a whole however many calls
    // produced it.
    void write(const char* text) override { output += text; }
    char readChar() override { return 0; }
    std::string output;
};

// The order and sizes of these entries are built into many expectations. Folder "/a" has no entry
// of its own and comes into being through "/a/b". The five files hold 3 + 11 + 200000 + 3 + 0 =
// 200017 bytes, and "/a.txt" comes first, so its bytes begin right after the header, at offset 16.
const std::vector<TestEntry>& sampleEntries() {
    static const std::vector<TestEntry> entries = {
        {"/a.txt", "abc"},
        {"/Images/", ""},
        {"/Images/knob.png", "KNOB-PIXELS"},
        {"/Images/big.bin", pattern(200000, 1)},
        {"/a/b", "bee"},
        {"/empty.txt", ""},
    };
    return entries;
}

// Gives every test its own base folders and a newly written Lib.dat, so cache folders, local
// copies and extracted files of one test do not reach another.
class FFileArchiveTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        archiveFile = at("Lib.dat");
        TestArchive::writeFile(archiveFile, sampleEntries());
    }

    // Returns an archive whose reference belongs to the caller, who wraps it in Held or releases
    // it. The flags are set before open, because opening with persistentCache already brings back
    // entries from an earlier cache.
    TestArchive* make(int32 flags = 0, bool open = true) {
        FNPath path(archiveFile.c_str(), FPath::kFile);
        auto* archive = new TestArchive(&path, sampleEntries());
        archive->archiveFlags = flags;
        if (open) {
            // EXPECT rather than ASSERT, since ASSERT returns without a value and does not compile
            // in a function that returns one.
            EXPECT_TRUE(archive->open());
        }
        return archive;
    }

    // Reads an entry in full and closes the stream through the archive. "<null>" stands for no
    // stream at all, which keeps a removed, missing or empty entry apart from one that was opened
    // and gave no bytes.
    static std::string read(FFileSystem* system, const char* entry, int32 mode = 5) {
        FPath path(entry, FPath::kFile);
        FStream* stream = system->openRead(&path, mode, nullptr);
        if (!stream) return "<null>";
        std::string out = readAll(stream);
        EXPECT_TRUE(system->closeStream(stream));
        return out;
    }

    static bool write(FFileSystem* system, const char* entry, const std::string& content) {
        FPath path(entry, FPath::kFile);
        FStream* stream = system->openWrite(&path, 2, nullptr);
        if (!stream) return false;
        bool ok = stream->write(content.data(), int64(content.size())) == int64(content.size());
        // closeStream stands before ok, so the stream is closed even when the write came up short.
        return system->closeStream(stream) && ok;
    }

    std::string cacheText(FFileArchive* archive) { return fullText(archive->getCacheFolder()); }

    std::string archiveFile;
};

// --- the entry tree as a file system ---

TEST_F(FFileArchiveTest, EntriesAreFoundReadAndSizedLikeFiles) {
    Held<TestArchive> archive(make());
    FPath root("/", FPath::kFolder);
    EXPECT_TRUE(archive->exists(&root));
    EXPECT_EQ(read(archive.get(), "/a.txt"), "abc");
    EXPECT_EQ(read(archive.get(), "/Images/big.bin"), pattern(200000, 1));
    FPath big("/Images/big.bin", FPath::kFile);
    EXPECT_EQ(archive->getSize(&big), 200000);

    // Every spelling of one entry finds it.
    for (const char* spelling : {"a/b", "/A/B", "//a//b", " / a / b "}) {
        FPath path(spelling, FPath::kFile);
        EXPECT_TRUE(archive->exists(&path)) << spelling;
        EXPECT_EQ(read(archive.get(), spelling), "bee") << spelling;
    }

    // No bytes, no stream; still an entry.
    FPath empty("/empty.txt", FPath::kFile);
    EXPECT_TRUE(archive->exists(&empty));
    EXPECT_EQ(archive->getSize(&empty), 0);
    EXPECT_EQ(read(archive.get(), "/empty.txt"), "<null>");

    FPath folderAsFile("/Images", FPath::kFile);
    // The path claims to be a file, but the node it finds is a folder; the kind of the node
    // decides, so no stream is made.
    EXPECT_EQ(archive->openRead(&folderAsFile, 5, nullptr), nullptr);
    FPath missing("/nothing.txt", FPath::kFile);
    EXPECT_FALSE(archive->exists(&missing));
    EXPECT_EQ(archive->getSize(&missing), 0);

    // The archive's own times stand for its entries.
    CmTime modified, created;
    FPath a("/a.txt", FPath::kFile);
    EXPECT_TRUE(archive->getTimes(&a, &modified, &created));
    EXPECT_FALSE(archive->getTimes(&missing, &modified, &created));
}

TEST_F(FFileArchiveTest, AnArchiveNeverOpenedOrClosedHasNoEntries) {
    // Built without opening, so there is no tree yet and even the root is missing.
    Held<TestArchive> archive(make(0, false));
    FPath root("/", FPath::kFolder);
    EXPECT_FALSE(archive->exists(&root));
    EXPECT_EQ(archive->newIterator(&root, false), nullptr);

    ASSERT_TRUE(archive->open());
    EXPECT_TRUE(archive->exists(&root));
    EXPECT_TRUE(archive->close());
    // Closing drops the whole tree, root included; opening again builds it anew.
    EXPECT_FALSE(archive->exists(&root));
    EXPECT_EQ(archive->getArchiveStream(), nullptr);
    ASSERT_TRUE(archive->open());
    EXPECT_EQ(read(archive.get(), "/a.txt"), "abc");
}

TEST_F(FFileArchiveTest, AnArchiveOnAStreamReadsFromThatStream) {
    std::string bytes = fileContent(archiveFile);
    // The stream starts with the test's one reference and the archive adds its own. Once the block
    // below ends, the count has to be back at 1.
    auto* memory = new FMemoryStream(bytes.data(), int32(bytes.size()));
    {
        Held<TestArchive> archive(new TestArchive(memory, sampleEntries()));
        EXPECT_FALSE(archive->hasPath());
        ASSERT_TRUE(archive->open());
        EXPECT_EQ(read(archive.get(), "/Images/knob.png"), "KNOB-PIXELS");
        // A starting value shows that the name is cleared when the archive has no path, not merely
        // left alone.
        FString name("x");
        archive->getArchiveName(name);
        EXPECT_TRUE(name.isEmpty());
    }
    // The archive gave back exactly its own reference.
    EXPECT_EQ(memory->getRefCount(), 1);
    memory->release();
}

TEST_F(FFileArchiveTest, ClassIdentitiesAndFactories) {
    Held<TestArchive> archive(make());
    EXPECT_TRUE(archive->isKindOf("FFileArchive"));
    EXPECT_TRUE(archive->isKindOf("FFileSystem"));
    FFileArchiveNode* root = archive->getRoot();
    EXPECT_TRUE(root->isKindOf("FFileArchiveNode"));
    EXPECT_TRUE(root->isKindOf("CmILink"));

    Held<CmObject> made(FClassRegistry::createObject("FFileArchive"));
    ASSERT_TRUE(made);
    EXPECT_FALSE(static_cast<FFileArchive*>(made.get())->hasPath());
    Held<CmObject> iterator(FClassRegistry::createObject("FFileArchiveIterator"));
    ASSERT_TRUE(iterator);
    // An iterator made by the registry belongs to no folder, and answers null instead of listing
    // anything.
    EXPECT_EQ(static_cast<FFileIterator*>(iterator.get())->next(), nullptr);
    // Nodes are not available by name from the registry, unlike archives and iterators.
    EXPECT_EQ(FClassRegistry::createObject("FFileArchiveNode"), nullptr);
}

TEST_F(FFileArchiveTest, NodesCompareByKindAndNameIgnoringCase) {
    Held<TestNode> folder(new TestNode(true)), file(new TestNode(false)), other(new TestNode(false));
    folder->setName("Zeta");
    file->setName("alpha");
    other->setName("ALPHA");
    EXPECT_TRUE(file->isEqual(other.get()));
    EXPECT_EQ(file->compare(other.get()), 0);
    // Kind goes before name: the folder "Zeta" sorts ahead of the file "alpha", although the names
    // alone would give the opposite order.
    EXPECT_EQ(folder->compare(file.get()), -1);
    EXPECT_EQ(file->compare(folder.get()), 1);
    other->setName("beta");
    EXPECT_EQ(file->compare(other.get()), -1);
    folder->setName("alpha");
    // Equal names do not make nodes equal when one is a folder and the other a file.
    EXPECT_FALSE(folder->isEqual(file.get()));
}

TEST_F(FFileArchiveTest, PathsOfNodesAndCounts) {
    Held<TestArchive> archive(make());
    FPath knob("/images/KNOB.png", FPath::kFile);
    FFileArchiveNode* node = archive->findNode(&knob);
    ASSERT_NE(node, nullptr);
    FPath path;
    FFileArchive::pathOfNode(node, path);
    // The path is put together from the names stored in the tree, so the spelling
    // "/images/KNOB.png" used for the search does not come back.
    EXPECT_EQ(fullText(&path), "/Images/knob.png");
    EXPECT_TRUE(path.isFile());
    FFileArchive::pathOfNode(node->getParent(), path);
    EXPECT_EQ(fullText(&path), "/Images");
    EXPECT_TRUE(path.isFolder());
    FFileArchive::pathOfNode(archive->getRoot(), path);
    EXPECT_TRUE(path.isRoot());

    uint64 total = 0;
    // The first switch counts folders, the second goes into subfolders. Files at every depth are
    // a.txt, knob.png, big.bin, b and empty.txt, which makes 5.
    EXPECT_EQ(archive->countNodes(archive->getRoot(), false, true, &total), 5);
    EXPECT_EQ(total, uint64(3 + 11 + 200000 + 3));
    // With folders but without descending, the root's direct children are counted: a.txt, Images,
    // a and empty.txt, 4 in all. The root itself is not included.
    EXPECT_EQ(archive->countNodes(archive->getRoot(), true, false, nullptr), 4);
    FPath root("/", FPath::kFolder);
    // Both switches together give 5 files and 2 folders.
    EXPECT_EQ(archive->countEntries(&root, true, true, nullptr), 7);
}

TEST_F(FFileArchiveTest, TheTreeViewIsMadeOnceOverTheRoot) {
    Held<TestArchive> closed(make(0, false));
    // The view hangs on the root node, so there is none before the archive is opened.
    EXPECT_EQ(closed->getTree(), nullptr);
    Held<TestArchive> archive(make());
    GTree* tree = archive->getTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getRootObject(), archive->getRoot());
    EXPECT_EQ(tree->flags, uint32(GTree::kTreeSortEntries));
    EXPECT_TRUE(tree->getRootName().isEmpty());
    // The second call returns the same object rather than building another view.
    EXPECT_EQ(archive->getTree(), tree);
}

// --- iterators ---

TEST_F(FFileArchiveTest, IteratorsListChildrenInInsertionOrderRemovedOnesToo) {
    Held<TestArchive> archive(make());
    FPath root("/", FPath::kFolder);
    Held<FFileIterator> it(archive->newIterator(&root, true));
    ASSERT_TRUE(it);
    EXPECT_TRUE(it->isKindOf("FFileArchiveIterator"));
    std::vector<std::string> seen;
    // The added slash records the kind of each path, so a folder listed as a file would fail the
    // comparison.
    while (FPath* item = it->next())
        seen.push_back(fullText(item) + (item->isFolder() ? "/" : ""));
    EXPECT_EQ(seen, (std::vector<std::string>{"/a.txt", "/Images/", "/a/", "/empty.txt"}));
    EXPECT_EQ(it->current(), nullptr);

    FPath a("/a.txt", FPath::kFile);
    ASSERT_TRUE(archive->remove(&a));
    it->rewind();
    ASSERT_NE(it->current(), nullptr);
    // After rewind, current shows the first item without moving on, and next then returns that
    // same item. The removed entry keeps its place, because removal marks the node and leaves it
    // in the tree.
    EXPECT_EQ(fullText(it->current()), "/a.txt");
    EXPECT_EQ(fullText(it->next()), "/a.txt");

    // A clone goes on from the same place on its own.
    Held<FFileIterator> copy(static_cast<FFileIterator*>(it->clone()));
    EXPECT_EQ(fullText(copy->next()), "/Images");
    EXPECT_EQ(fullText(copy->next()), "/a");
    EXPECT_EQ(fullText(it->next()), "/Images");

    FPath file("/a/b", FPath::kFile);
    // A file has no children but does exist, so it gets an iterator that is at its end from the
    // start; a path that finds nothing gets no iterator.
    Held<FFileIterator> ofFile(archive->newIterator(&file, false));
    ASSERT_TRUE(ofFile);
    EXPECT_EQ(ofFile->next(), nullptr);
    FPath missing("/none/", FPath::kFolder);
    EXPECT_EQ(archive->newIterator(&missing, false), nullptr);
}

TEST_F(FFileArchiveTest, AnIteratorOutlivesTheTreeItLists) {
    Held<TestArchive> archive(make());
    FPath images("/Images", FPath::kFolder);
    Held<FFileIterator> it(archive->newIterator(&images, false));
    ASSERT_TRUE(it);
    EXPECT_EQ(fullText(it->next()), "/Images/knob.png");
    // Takes the tree apart halfway through the listing. The iterator has to keep the folder and
    // its children alive by itself.
    archive->close();
    // The detached folder is still listed, without its place above.
    FPath* item = it->next();
    ASSERT_NE(item, nullptr);
    // Compares the name alone, since the folder no longer has a parent from which a full path
    // could be formed.
    EXPECT_EQ(item->getName(), FString("big.bin"));
    EXPECT_EQ(it->next(), nullptr);
}

TEST_F(FFileArchiveTest, AnIteratorGoesOnWhenItsChildIsTakenOut) {
    Held<TestArchive> archive(make());
    FPath root("/", FPath::kFolder);
    Held<FFileIterator> it(archive->newIterator(&root, false));
    EXPECT_EQ(fullText(it->next()), "/a.txt");
    FPath images("/Images", FPath::kFolder);
    // Takes out the very child that would come next. The iterator must neither stop there nor step
    // onto the detached node, but go on with the sibling after it.
    ASSERT_TRUE(archive->getRoot()->removeChild(archive->findNode(&images)));
    EXPECT_EQ(fullText(it->next()), "/a");
    EXPECT_EQ(fullText(it->next()), "/empty.txt");
    EXPECT_EQ(it->next(), nullptr);
}

// --- windows ---

TEST_F(FFileArchiveTest, WindowsCoverExactlyTheStoredBytes) {
    Held<TestArchive> archive(make());
    FPath knob("/Images/knob.png", FPath::kFile);
    FStream* window = archive->openRead(&knob, 5, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isKindOf("FStreamProxy"));
    EXPECT_EQ(archive->getStreamSize(window), 11);
    char buffer[64];
    // Asks for 64 bytes and gets the 11 of the entry: a window ends with its entry, although the
    // archive stream holds more bytes behind it.
    EXPECT_EQ(window->read(buffer, sizeof buffer), 11);
    EXPECT_EQ(std::string(buffer, 11), "KNOB-PIXELS");
    EXPECT_EQ(window->read(buffer, sizeof buffer), 0);
    // Origin 2 counts from the end of the window, not of the archive: 11 - 4 = 7, where "XE"
    // begins.
    EXPECT_EQ(window->seek(-4, 2), 7);
    EXPECT_EQ(window->read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "XE");

    // Windows on the shared stream, read in turns, each keep their place.
    FPath a("/a.txt", FPath::kFile);
    FStream* other = archive->openRead(&a, 5, nullptr);
    ASSERT_NE(other, nullptr);
    window->rewind();
    // Four reads alternate between two windows and fill one buffer: "KNOB", "ab", "-", "c". The
    // joined "KNOBab-c" comes out right only if each window returns to its own position before
    // reading. The last read asks for 5 bytes and gets the 1 that is left.
    EXPECT_EQ(window->read(buffer, 4), 4);
    EXPECT_EQ(other->read(buffer + 4, 2), 2);
    EXPECT_EQ(window->read(buffer + 6, 1), 1);
    EXPECT_EQ(other->read(buffer + 7, 5), 1);
    EXPECT_EQ(std::string(buffer, 8), "KNOBab-c");

    EXPECT_TRUE(archive->closeStream(window));
    EXPECT_TRUE(archive->closeStream(other));
    EXPECT_FALSE(archive->closeStream(nullptr));
    // A stream that the archive did not hand out is refused, and has to stay untouched: this one
    // lives on the stack.
    FMemoryStream stranger;
    EXPECT_FALSE(archive->closeStream(&stranger));
    EXPECT_EQ(archive->getStreamSize(&stranger), 0);
    EXPECT_EQ(archive->getStreamSize(nullptr), 0);
}

TEST_F(FFileArchiveTest, SeparateStreamsGiveEachWindowAStreamOfItsOwn) {
    Held<TestArchive> archive(make(FFileArchive::separateStreams));
    FPath big("/Images/big.bin", FPath::kFile);
    FStream* first = archive->openRead(&big, 5, nullptr);
    FStream* second = archive->openRead(&big, 5, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* window = static_cast<FFileArchiveSubStream*>(first);
    EXPECT_TRUE(first->isKindOf("FFileArchiveSubStream"));
    EXPECT_TRUE(window->ownsStream());
    EXPECT_NE(window->getStream(), archive->getArchiveStream());
    EXPECT_NE(window->getStream(), static_cast<FFileArchiveSubStream*>(second)->getStream());
    // A window that owns its stream cannot be cloned, while the clone of a window on the shared
    // stream, tested next, succeeds.
    EXPECT_EQ(first->clone(), nullptr);
    EXPECT_EQ(readAll(first), pattern(200000, 1));
    EXPECT_EQ(readAll(second), pattern(200000, 1));
    EXPECT_TRUE(archive->closeStream(first));
    EXPECT_TRUE(archive->closeStream(second));
}

// Fault: windows held no reference to the archive stream, so one left open across close read a
// stream that was gone.
TEST_F(FFileArchiveTest, AWindowLeftOpenKeepsItsStreamAlive) {
    FPath knob("/Images/knob.png", FPath::kFile);
    // Declared outside the block so that the window outlives first the open state of its archive
    // and then the archive itself.
    FStream* window = nullptr;
    {
        Held<TestArchive> archive(make());
        window = archive->openRead(&knob, 5, nullptr);
        ASSERT_NE(window, nullptr);
        // A copy holds a reference of its own.
        Held<CmObject> copy(window->clone());
        ASSERT_TRUE(copy);
        archive->close();
        char byte;
        // Either 0 or a negative result will do. What counts is that the read reaches a stream
        // object that still exists and delivers no data after close.
        EXPECT_LE(window->read(&byte, 1), 0);
    }
    char byte;
    EXPECT_LE(window->read(&byte, 1), 0);
    window->release();

    // On a stream given at construction the data stays readable.
    std::string bytes = fileContent(archiveFile);
    auto* memory = new FMemoryStream(bytes.data(), int32(bytes.size()));
    auto* archive = new TestArchive(memory, sampleEntries());
    // Gives up the test's reference, which leaves the archive as holder. When the archive goes as
    // well, the window's own reference is what keeps the bytes readable.
    memory->release();
    ASSERT_TRUE(archive->open());
    window = archive->openRead(&knob, 5, nullptr);
    // Released before the check on window, so the archive is not leaked when that check ends the
    // test.
    archive->release();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(readAll(window), "KNOB-PIXELS");
    window->release();
}

// --- local copies ---

TEST_F(FFileArchiveTest, WritingAnEntryWritesItsCopyInTheCacheFolder) {
    Held<TestArchive> archive(make());
    // Neither the file nor the folder "/new" exists in the archive. Writing makes both nodes in
    // the tree and both items on disk.
    ASSERT_TRUE(write(archive.get(), "/new/file.txt", "fresh"));
    std::string cache = cacheText(archive.get());
    EXPECT_EQ(cache, at("temp/~Cache/Lib.dat"));
    EXPECT_EQ(fileContent(cache + "/new/file.txt"), "fresh");

    FPath written("/NEW/file.txt", FPath::kFile);
    EXPECT_TRUE(archive->exists(&written));
    FFileArchiveNode* node = archive->findNode(&written);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->hasFlag(FFileArchiveNode::local));
    EXPECT_TRUE(node->getParent()->isFolder());
    EXPECT_EQ(read(archive.get(), "/new/file.txt"), "fresh");
    EXPECT_EQ(archive->getSize(&written), 5);
    // Copies live under the tree's own names, whatever the spelling that found the entry.
    ASSERT_TRUE(write(archive.get(), "/IMAGES/new.png", "new"));
    EXPECT_EQ(fileContent(cache + "/Images/new.png"), "new");
    EXPECT_EQ(read(archive.get(), "/images/NEW.png"), "new");

    // An archived entry written over is served from its copy from then on.
    ASSERT_TRUE(write(archive.get(), "/a.txt", "replaced"));
    EXPECT_EQ(read(archive.get(), "/a.txt"), "replaced");
    // Bytes 16 to 18 of the archive file are the stored "abc". They are still there, so writing an
    // entry changes the cache copy and not the archive.
    EXPECT_EQ(fileContent(archiveFile).substr(16, 3), "abc");

    // copy goes through openRead and openWrite: the copy lands in the cache folder.
    FPath source("/Images/knob.png", FPath::kFile), destination("/Copies/knob.png", FPath::kFile);
    // copy signals success by returning the destination pointer it was given.
    EXPECT_EQ(archive->copy(&source, &destination, nullptr, nullptr), &destination);
    EXPECT_EQ(fileContent(cache + "/Copies/knob.png"), "KNOB-PIXELS");

    FPath folder("/Images", FPath::kFile);
    // Refused because the entry found is a folder, even though the path says file; below, the path
    // itself is of the folder kind.
    EXPECT_EQ(archive->openWrite(&folder, 2, nullptr), nullptr);
    FPath folderPath("/x/", FPath::kFolder);
    EXPECT_EQ(archive->openWrite(&folderPath, 2, nullptr), nullptr);
}

TEST_F(FFileArchiveTest, OpeningForWritingCopiesTheEntryOutFirst) {
    Held<TestArchive> archive(make());
    FPath big("/Images/big.bin", FPath::kFile);
    // Mode 3 allows writing, so the archive first copies the entry to the cache folder and then
    // opens that copy as an ordinary file stream.
    FStream* stream = archive->openRead(&big, 3, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isTypeOf("FFileStream"));
    EXPECT_TRUE(archive->findNode(&big)->hasFlag(FFileArchiveNode::local));
    ASSERT_EQ(stream->write("XY", 2), 2);
    EXPECT_TRUE(archive->closeStream(stream));

    std::string expected = pattern(200000, 1);
    // Two bytes are written over the start of a complete copy. The remaining 199998 have to be the
    // archived ones, which proves that the copy was finished before the stream was handed out.
    expected.replace(0, 2, "XY");
    EXPECT_EQ(fileContent(cacheText(archive.get()) + "/Images/big.bin"), expected);
    EXPECT_EQ(read(archive.get(), "/Images/big.bin"), expected);
    EXPECT_EQ(archive->getSize(&big), 200000);
}

TEST_F(FFileArchiveTest, RemovingAnEntryOnlyMarksIt) {
    Held<TestArchive> archive(make());
    // Gives the entry a local copy first, so that removal has a file on disk to delete as well as
    // a node to mark.
    ASSERT_TRUE(write(archive.get(), "/a/b", "local bee"));
    std::string copy = cacheText(archive.get()) + "/a/b";
    ASSERT_TRUE(fs::exists(copy));

    FPath b("/a/b", FPath::kFile);
    EXPECT_TRUE(archive->remove(&b));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(archive->exists(&b));
    EXPECT_EQ(read(archive.get(), "/a/b"), "<null>");
    // A marked entry behaves as missing for exists, reading and rename, yet the iterator below
    // still lists it.
    EXPECT_FALSE(archive->rename(&b, "c"));
    FPath a("/a", FPath::kFolder);
    Held<FFileIterator> it(archive->newIterator(&a, false));
    ASSERT_TRUE(it);
    EXPECT_EQ(fullText(it->next()), "/a/b");

    FPath missing("/zzz", FPath::kFile);
    EXPECT_FALSE(archive->remove(&missing));
}

TEST_F(FFileArchiveTest, AttachedLocalFilesReplaceTheArchivedBytes) {
    Held<TestArchive> archive(make());
    touch("outside.txt", "from outside");
    Held<FNPath> outside(new FNPath(at("outside.txt").c_str(), FPath::kFile));
    FPath a("/a.txt", FPath::kFile);
    ASSERT_TRUE(archive->setLocalFile(&a, outside.get()));
    EXPECT_EQ(read(archive.get(), "/a.txt"), "from outside");
    EXPECT_EQ(archive->getSize(&a), 12);
    Held<FNPath> local(archive->localPathFor(&a, archive->findNode(&a)));
    // The attached path object itself comes back, not a path in the cache folder. The result
    // carries a reference, which Held gives up.
    EXPECT_EQ(local.get(), outside.get());

    FPath added("/New/entry.txt", FPath::kFile);
    // No such entry exists yet; attaching a file makes the node, together with the folder "/New"
    // above it.
    ASSERT_TRUE(archive->setLocalFile(&added, outside.get()));
    EXPECT_EQ(read(archive.get(), "/new/entry.txt"), "from outside");

    FPath folder("/Images", FPath::kFolder);
    // Only files can be served from a local file, so a folder is turned down.
    EXPECT_FALSE(archive->setLocalFile(&folder, outside.get()));
}

// Fault: renaming an entry served from its cache copy left the copy under the old name, and the
// entry lost its bytes.
TEST_F(FFileArchiveTest, RenamingAnEntryTakesItsCopyAlong) {
    Held<TestArchive> archive(make());
    ASSERT_TRUE(write(archive.get(), "/Images/knob.png", "edited"));
    FPath knob("/Images/knob.png", FPath::kFile);
    ASSERT_TRUE(archive->rename(&knob, "dial.png"));
    // The edited text, not the archived "KNOB-PIXELS", shows that the cache copy moved to the new
    // name together with the node.
    EXPECT_EQ(read(archive.get(), "/Images/dial.png"), "edited");
    EXPECT_FALSE(archive->exists(&knob));

    // A folder moves the copies of its entries.
    FPath images("/Images", FPath::kFolder);
    ASSERT_TRUE(archive->rename(&images, "Pictures"));
    // The copy's path on disk contains the folder's name, so renaming the folder has to move the
    // copies beneath it too.
    EXPECT_EQ(read(archive.get(), "/Pictures/dial.png"), "edited");
    // This entry has no copy. Its bytes still come from the archive, because they are found by the
    // stored offset and not by the name.
    EXPECT_EQ(read(archive.get(), "/Pictures/big.bin"), pattern(200000, 1));

    // Only plain names.
    FPath a("/a.txt", FPath::kFile);
    // An empty name, the two directory steps and a name with a separator are refused, since each
    // would change where the entry lies instead of what it is called.
    for (const char* name : {"", ".", "..", "x/y"})
        EXPECT_FALSE(archive->rename(&a, name)) << name;
    EXPECT_TRUE(archive->exists(&a));
}

// Fault: entry names were pasted under the cache folder as they were, so ".." led out of it.
TEST_F(FFileArchiveTest, EntryNamesNeverLeadOutOfTheCacheFolder) {
    Held<TestArchive> archive(make());
    // Each path has a step of "." or ".." somewhere. All three ways in have to refuse it: no
    // stream, no node left behind, and no local path.
    for (const char* entry : {"/../escape.txt", "/a/../../escape.txt", "/./escape.txt", "/.."}) {
        FPath path(entry, FPath::kFile);
        EXPECT_EQ(archive->openWrite(&path, 2, nullptr), nullptr) << entry;
        EXPECT_EQ(archive->findNode(&path), nullptr) << entry;
        Held<FNPath> local(archive->localPathFor(&path, nullptr));
        EXPECT_FALSE(local) << entry;
    }
    // The cache folder is temp/~Cache/Lib.dat, so one step up would land in temp/~Cache and two
    // steps up in temp. Both places are looked at.
    EXPECT_FALSE(fs::exists(at("temp/escape.txt")));
    EXPECT_FALSE(fs::exists(at("temp/~Cache/escape.txt")));

    // A node whose directory name is a step can be neither copied out nor made anew.
    TestNode* hostile = archive->addRawNode(archive->getRoot(), "..", false, 16, 3);
    FPath entry;
    FFileArchive::pathOfNode(hostile, entry);
    // Opening in mode 3 needs a copy on disk, and no local path can be formed for this name.
    EXPECT_EQ(archive->openRead(&entry, 3, nullptr), nullptr);
    FPath made("/x/../y", FPath::kFile);
    EXPECT_EQ(archive->makeNode(&made), nullptr);

    // Every local copy lies inside the cache folder.
    FPath fine(" /a / b ", FPath::kFile);
    Held<FNPath> local(archive->localPathFor(&fine, nullptr));
    ASSERT_TRUE(local);
    EXPECT_EQ(fullText(local.get()), cacheText(archive.get()) + "/a/b");
}

TEST_F(FFileArchiveTest, LocalPathsLongerThanTheLimitCannotBeFormed) {
    Held<TestArchive> archive(make());
    std::string name = "/" + std::string(1100, 'n');
    FPath path(name.c_str(), FPath::kFile);
    EXPECT_EQ(archive->localPathFor(&path, nullptr), nullptr);
    EXPECT_EQ(archive->openWrite(&path, 2, nullptr), nullptr);
    // The failed write has to leave no node behind, or the tree would show an entry that has
    // neither bytes nor a copy.
    EXPECT_EQ(archive->findNode(&path), nullptr);
}

// --- the cache folder's lifecycle ---

TEST_F(FFileArchiveTest, AnArchiveDeletesTheCacheFolderItMadeWhenItGoes) {
    // Held as a plain pointer because the moment of release is what is being tested.
    auto* archive = make();
    ASSERT_TRUE(write(archive, "/a.txt", "copy"));
    std::string cache = cacheText(archive);
    ASSERT_TRUE(fs::exists(cache + "/a.txt"));
    archive->close();
    // Copies survive close.
    EXPECT_TRUE(fs::exists(cache + "/a.txt"));
    archive->release();
    EXPECT_FALSE(fs::exists(cache));
    // The archive deletes the folder it made for itself and leaves the common parent, which other
    // archives share.
    EXPECT_TRUE(fs::exists(at("temp/~Cache")));
}

// Fault: two archive objects on one file chose the same cache folder, and the first to go
// deleted the other's copies.
TEST_F(FFileArchiveTest, EachArchiveObjectGetsACacheFolderOfItsOwn) {
    Held<TestArchive> first(make());
    auto* second = make();
    ASSERT_TRUE(write(first.get(), "/a.txt", "first's"));
    ASSERT_TRUE(write(second, "/a.txt", "second's"));
    // Both objects stand on the same file and are alive together, so the second has to settle for
    // a different folder name.
    EXPECT_NE(cacheText(first.get()), cacheText(second));
    second->release();
    // The copy has to outlive the deletion of the second archive's folder.
    EXPECT_EQ(read(first.get(), "/a.txt"), "first's");
}

// Fault: a non-persistent archive deleted whatever cache folder it had, even the caller's.
TEST_F(FFileArchiveTest, ACacheFolderTheCallerChoseIsNeverDeleted) {
    folder("mine");
    // A file that the archive knows nothing of; deleting the folder as a whole would take it
    // along.
    touch("mine/keep.txt", "precious");
    {
        Held<TestArchive> archive(make());
        Held<FNPath> mine(new FNPath(at("mine").c_str(), FPath::kFolder));
        archive->setCacheFolder(mine.get());
        EXPECT_EQ(archive->getCacheFolder(), mine.get());
        ASSERT_TRUE(write(archive.get(), "/a.txt", "copy"));
        EXPECT_EQ(fileContent(at("mine/a.txt")), "copy");
    }
    EXPECT_EQ(fileContent(at("mine/keep.txt")), "precious");
    // Even the copy that the archive wrote stays, since the folder as a whole belongs to the
    // caller.
    EXPECT_TRUE(fs::exists(at("mine/a.txt")));
}

TEST_F(FFileArchiveTest, APersistentCacheIsNamedAfterTheArchiveAndFoundAgain) {
    std::string full = archiveFile;
    // Repeats the name computation independently: each byte of the full path enters as h = (h * 64
    // + c) % 65535, and the result is printed as four hexadecimal digits. Taking the bytes as
    // unsigned char keeps those above 127 from being added as negative numbers.
    uint32 h = 0;
    for (unsigned char c : full)
        h = (h * 64 + c) % 65535;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "(%04X)", h);
    const std::string expected = at("temp/~Cache/") + prefix + "Lib.dat";
    {
        Held<TestArchive> archive(make(FFileArchive::persistentCache));
        EXPECT_EQ(cacheText(archive.get()), expected);
        // Named, not made, until a copy is written.
        EXPECT_FALSE(fs::exists(expected));
        ASSERT_TRUE(write(archive.get(), "/added.txt", "kept"));
        ASSERT_TRUE(write(archive.get(), "/a.txt", "edited"));
    }
    EXPECT_TRUE(fs::exists(expected + "/added.txt"));

    // A new object on the same file. It chooses the same folder because the name depends on
    // nothing but the path, and opening it adds the files found there that the archive lacks.
    Held<TestArchive> later(make(FFileArchive::persistentCache));
    EXPECT_EQ(read(later.get(), "/added.txt"), "kept");
    FPath added("/added.txt", FPath::kFile);
    ASSERT_NE(later->findNode(&added), nullptr);
    EXPECT_TRUE(later->findNode(&added)->hasFlag(FFileArchiveNode::local));
    // An entry of the tree reads its archived bytes until it is written again.
    EXPECT_EQ(read(later.get(), "/a.txt"), "abc");

    // Without the flag nothing is found again.
    Held<TestArchive> plain(make());
    // The kept folder is still on disk, but an archive without the flag does not look into it.
    EXPECT_EQ(read(plain.get(), "/added.txt"), "<null>");
}

TEST_F(FFileArchiveTest, ThePersistentNameFollowsTheHashOfTheFullPath) {
    FPath path("/a/b.dat", FPath::kFile);
    Held<TestArchive> archive(new TestArchive(&path));
    archive->archiveFlags = FFileArchive::persistentCache;
    // Traced over "/a/b.dat": '/' gives 47, 'a' gives 47 * 64 + 97 = 3105, the next '/' gives
    // 198767 % 65535 = 2162, and so on to 15759, which is 3D8F. The fixed value pins the
    // algorithm: a change would leave existing persistent caches unfound.
    EXPECT_EQ(archive->getCacheFolder()->getName(), FString("(3D8F)b.dat"));

    Held<TestArchive> unnamed(new TestArchive(static_cast<FStream*>(nullptr)));
    // With neither path nor stream there is nothing to hash, so a fixed name is used.
    EXPECT_EQ(unnamed->getCacheFolder()->getName(), FString("File Archive"));
}

// --- override folder ---

TEST_F(FFileArchiveTest, AnOverrideFolderReplacesAndAddsEntries) {
    // The override folder stands beside Lib.dat and bears its name without the extension.
    folder("Lib/Images");
    touch("Lib/Images/knob.png", "OVERRIDE");
    touch("Lib/Images/extra.png", "EXTRA");
    {
        Held<TestArchive> archive(make());
        // With false, files in the folder replace entries that exist already, and extra.png is
        // passed over. With true, as further down, it is added as a new entry.
        ASSERT_TRUE(archive->attachOverrideFolder(false));
        EXPECT_EQ(read(archive.get(), "/Images/knob.png"), "OVERRIDE");
        FPath extra("/Images/extra.png", FPath::kFile);
        EXPECT_FALSE(archive->exists(&extra));
        EXPECT_EQ(read(archive.get(), "/a.txt"), "abc");
    }
    Held<TestArchive> archive(make());
    ASSERT_TRUE(archive->attachOverrideFolder(true));
    EXPECT_EQ(read(archive.get(), "/Images/extra.png"), "EXTRA");
    FPath extra("/Images/extra.png", FPath::kFile);
    // The entry refers to the file in the override folder itself; it is not copied to the cache.
    EXPECT_EQ(fullText(archive->findNode(&extra)->getLocalFile()), at("Lib/Images/extra.png"));

    fs::remove_all(at("Lib"));
    EXPECT_FALSE(archive->attachOverrideFolder(true));
    Held<TestArchive> onStream(new TestArchive(static_cast<FStream*>(nullptr)));
    // Without a path for the archive there is no place to look for a folder.
    EXPECT_FALSE(onStream->attachOverrideFolder(true));
}

// --- extraction ---

TEST_F(FFileArchiveTest, ExtractingEverythingWritesTheTreeByteExact) {
    Held<TestArchive> archive(make());
    folder("out");
    Held<FNPath> target(new FNPath(at("out").c_str(), FPath::kFolder));
    ASSERT_TRUE(archive->extractAll(target.get(), nullptr));
    auto tree = treeOf(at("out"));
    // In the byte order of the sorted list capitals come before small letters, and '.' before '/',
    // hence "a.txt" between "a" and "a/b". The folder "a" and the empty file are expected too,
    // although neither has bytes to copy.
    decltype(tree) expected = {
        {"Images", "<dir>"},
        {"Images/big.bin", pattern(200000, 1)},
        {"Images/knob.png", "KNOB-PIXELS"},
        {"a", "<dir>"},
        {"a.txt", "abc"},
        {"a/b", "bee"},
        {"empty.txt", ""},
    };
    EXPECT_EQ(tree, expected);
}

TEST_F(FFileArchiveTest, ExtractingAFolderOrAFileIntoATarget) {
    Held<TestArchive> archive(make());
    folder("out");
    Held<FNPath> target(new FNPath(at("out").c_str(), FPath::kFolder));
    FPath images("/Images", FPath::kFolder);
    ASSERT_TRUE(archive->extractFolder(&images, target.get(), nullptr));
    // The folder is made inside the target under its own name; its contents are not poured
    // straight into the target.
    EXPECT_EQ(fileContent(at("out/Images/knob.png")), "KNOB-PIXELS");

    // Longer than the 3 new bytes, so a file that was overwritten but not shortened would keep a
    // tail of the old text.
    touch("out/a.txt", "old and longer");
    FPath a("/a.txt", FPath::kFile);
    ASSERT_TRUE(archive->extractFile(&a, target.get(), nullptr));
    EXPECT_EQ(fileContent(at("out/a.txt")), "abc");

    // Local copies and removed entries are extracted as they now are.
    ASSERT_TRUE(write(archive.get(), "/a/b", "written"));
    FPath knob("/Images/knob.png", FPath::kFile);
    ASSERT_TRUE(archive->remove(&knob));
    folder("again");
    Held<FNPath> again(new FNPath(at("again").c_str(), FPath::kFolder));
    // Goes to a second, empty folder, because knob.png from the first extraction is still in "out"
    // and would hide a wrong result.
    ASSERT_TRUE(archive->extractAll(again.get(), nullptr));
    EXPECT_EQ(fileContent(at("again/a/b")), "written");
    EXPECT_FALSE(fs::exists(at("again/Images/knob.png")));
    EXPECT_FALSE(archive->extractFile(&knob, again.get(), nullptr));

    // Wrong kinds of arguments.
    EXPECT_FALSE(archive->extractFile(&a, nullptr, nullptr));
    // The path kind has to match the call: a file is refused by extractFolder, and a folder by
    // extractFile below.
    EXPECT_FALSE(archive->extractFolder(&a, target.get(), nullptr));
    EXPECT_FALSE(archive->extractFile(&images, target.get(), nullptr));
    FPath missing("/Nope", FPath::kFolder);
    EXPECT_FALSE(archive->extractFolder(&missing, target.get(), nullptr));
    touch("blocker", "");
    // The path says folder, but a file of that name is on disk, so nothing can be made beneath it.
    Held<FNPath> blocked(new FNPath(at("blocker").c_str(), FPath::kFolder));
    EXPECT_FALSE(archive->extractFolder(&images, blocked.get(), nullptr));
}

// Fault: names from the archive were pasted under the extraction target as they were.
TEST_F(FFileArchiveTest, ExtractionNeverWritesOutsideTheTarget) {
    struct Case {
        const char* name;
        bool folder;
    };
    // Covers directory steps, an empty name and names with a separator, for files and folders. A
    // single such node makes extractAll report failure, although the sample entries beside it are
    // fine.
    for (Case c : {Case{"..", true}, Case{"..", false}, Case{".", false}, Case{"", false}, Case{"../evil", false},
                   Case{"sub/evil", true}}) {
        Held<TestArchive> archive(make());
        TestNode* node = archive->addRawNode(archive->getRoot(), c.name, c.folder, 16, 3);
        // Gives the folder a child, so that a followed ".." would really write a file, at
        // deep/evil.
        if (c.folder) archive->addRawNode(node, "evil", false, 16, 3);
        fs::remove_all(at("deep"));
        // The target lies one level down, so that a step out of it lands in "deep", which is
        // emptied for each case and can be inspected.
        folder("deep/out");
        Held<FNPath> target(new FNPath(at("deep/out").c_str(), FPath::kFolder));
        EXPECT_FALSE(archive->extractAll(target.get(), nullptr)) << c.name;
        EXPECT_FALSE(fs::exists(at("deep/evil"))) << c.name;
        EXPECT_FALSE(fs::exists(at("deep/out/sub"))) << c.name;

        FPath entry;
        FFileArchive::pathOfNode(node, entry);
        // Extracting the single entry takes another route than the whole tree and has to refuse
        // the same names.
        EXPECT_FALSE(archive->extractFile(&entry, target.get(), nullptr)) << c.name;
    }
}

// Fault: links standing in the target were followed, so files were written where they pointed.
TEST_F(FFileArchiveTest, ExtractionNeverWritesThroughALinkInTheTarget) {
    struct Case {
        const char* what;
        const char* linkName;   // inside out/
        const char* linkTarget; // relative to the link
    } cases[] = {
        {"a link to a file", "a.txt", "../outside/victim.txt"},
        {"a link to a folder", "Images", "../outside/dir"},
        {"a link in a nested folder", "Images/knob.png", "../../outside/victim.txt"},
    };
    for (const Case& c : cases) {
        // The cases share their folder names, so links and files of the previous one are cleared
        // away first.
        fs::remove_all(at("out"));
        fs::remove_all(at("outside"));
        folder("out/Images");
        folder("outside/dir");
        touch("outside/victim.txt", "precious");
        // The folder made above occupies the name that the link needs in this case.
        if (std::string(c.linkName) == "Images") fs::remove(at("out/Images"));
        link(c.linkTarget, "out/" + std::string(c.linkName));

        Held<TestArchive> archive(make());
        Held<FNPath> target(new FNPath(at("out").c_str(), FPath::kFolder));
        EXPECT_FALSE(archive->extractAll(target.get(), nullptr)) << c.what;
        EXPECT_EQ(fileContent(at("outside/victim.txt")), "precious") << c.what;
        EXPECT_TRUE(fs::is_empty(at("outside/dir"))) << c.what;

        FPath images("/Images", FPath::kFolder);
        // The results of these two calls are left unchecked, because not every call meets the
        // link: with a link at out/a.txt, for instance, extracting "/Images" does not touch it.
        // What must hold in each case is that nothing outside changes.
        archive->extractFolder(&images, target.get(), nullptr);
        FPath a("/a.txt", FPath::kFile);
        archive->extractFile(&a, target.get(), nullptr);
        EXPECT_EQ(fileContent(at("outside/victim.txt")), "precious") << c.what;
        EXPECT_TRUE(fs::is_empty(at("outside/dir"))) << c.what;
    }
}

TEST_F(FFileArchiveTest, ExtractionReportsOneProgressForTheWholeFolder) {
    Held<TestArchive> archive(make());
    folder("out");
    Held<FNPath> target(new FNPath(at("out").c_str(), FPath::kFolder));
    RecordingHook hook;
    bool callersFlag = false;
    hook.setCancelFlag(&callersFlag);
    ASSERT_TRUE(archive->extractAll(target.get(), &hook));
    // The maximum is the byte total of the whole tree, 200017. It fits an int32, so one step is
    // one byte and the scale is 1.
    EXPECT_EQ(hook.maximum, 3 + 11 + 200000 + 3);
    EXPECT_EQ(hook.getScale(), 1);
    // The per-file texts of the copies do not reach the reporter; the files' names do.
    EXPECT_EQ(hook.texts, (std::vector<std::string>{"", "a.txt", "knob.png", "big.bin", "b", "empty.txt"}));
    // Positions only grow, from where the previous file ended, to the total.
    for (size_t i = 1; i < hook.positions.size(); i++)
        EXPECT_GE(hook.positions[i], hook.positions[i - 1]);
    EXPECT_EQ(hook.position, hook.maximum);
    EXPECT_FALSE(hook.isActive());
    // The operation's own flag is gone with it.
    EXPECT_EQ(hook.getCancelFlag(), &callersFlag);
}

TEST_F(FFileArchiveTest, ExtractionOfHugeTotalsUsesAScale) {
    Held<TestArchive> archive(make());
    // Stored as the sample's bytes, 2.5 GB each after decompression.
    FPath a("/a.txt", FPath::kFile), knob("/Images/knob.png", FPath::kFile);
    // Only the declared sizes are raised. Together they make 5000000000, above the int32 limit of
    // 2147483647, so positions are counted in steps of 10 bytes and the maximum becomes 500000000.
    // The stored bytes stay as small as before, which keeps the test quick.
    static_cast<TestNode*>(archive->findNode(&a))->uncompressed = 2500000000LL;
    static_cast<TestNode*>(archive->findNode(&knob))->uncompressed = 2500000000LL;
    for (const char* entry : {"/Images/big.bin", "/a/b", "/empty.txt"}) {
        FPath path(entry, FPath::kFile);
        // The other entries count as 0, so the total is exactly the two large sizes.
        static_cast<TestNode*>(archive->findNode(&path))->uncompressed = 0;
    }
    folder("out");
    Held<FNPath> target(new FNPath(at("out").c_str(), FPath::kFolder));
    RecordingHook hook;
    ASSERT_TRUE(archive->extractAll(target.get(), &hook));
    EXPECT_EQ(hook.getScale(), 10);
    EXPECT_EQ(hook.maximum, 500000000);
    EXPECT_EQ(fileContent(at("out/Images/big.bin")), pattern(200000, 1));
    // Each file starts where the one before left the position: a.txt (3 bytes) and knob.png
    // (11 bytes) move it by 0 and 1 steps of 10 bytes, big.bin by 20000.
    EXPECT_EQ(hook.texts, (std::vector<std::string>{"", "a.txt", "knob.png", "big.bin", "b", "empty.txt"}));
    EXPECT_EQ(hook.positionAtText, (std::vector<int32>{0, 0, 0, 1, 20001, 20001}));
    // The 3 bytes of b and the empty file add no full step of 10, and the end of the operation
    // does not push the position up to the maximum.
    EXPECT_EQ(hook.position, 20001);
}

TEST_F(FFileArchiveTest, ACancelledExtractionEndsWithSuccessAfterTheCurrentFile) {
    Held<TestArchive> archive(make());
    folder("out");
    Held<FNPath> target(new FNPath(at("out").c_str(), FPath::kFolder));
    RecordingHook hook;
    hook.cancelAfter = "big.bin";
    // Cancelling counts as a success, so the caller has to look at the flag or the disk to tell it
    // from a complete extraction.
    EXPECT_TRUE(archive->extractAll(target.get(), &hook));
    EXPECT_EQ(fileContent(at("out/a.txt")), "abc");
    EXPECT_EQ(fileContent(at("out/Images/knob.png")), "KNOB-PIXELS");
    // The partial copy is gone and nothing after it was started.
    EXPECT_FALSE(fs::exists(at("out/Images/big.bin")));
    // Not even the folder for the next entry is made once the cancellation has been noticed.
    EXPECT_FALSE(fs::exists(at("out/a")));
    EXPECT_FALSE(fs::exists(at("out/empty.txt")));
    // No flag was set before the call, so null is what gets restored.
    EXPECT_EQ(hook.getCancelFlag(), nullptr);
}

// --- listing and texts ---

TEST_F(FFileArchiveTest, TheListingShowsOneLinePerNode) {
    // The 16 header bytes and 9 filler bytes put "abc" at offset 25, the value that the listing
    // shows.
    std::string bytes = std::string(TestArchive::kHeader) + "123456789" + "abc";
    auto* memory = new FMemoryStream(bytes.data(), int32(bytes.size()));
    Held<TestArchive> archive(new TestArchive(memory, {}));
    memory->release();
    RecordingConsole console;
    archive->dump(&console);
    // Before open there is no root to list, so nothing is written; a null console, tried further
    // down, is accepted as well.
    EXPECT_EQ(console.output, "");
    ASSERT_TRUE(archive->open());
    archive->addRawNode(archive->getRoot(), "a.txt", false, 25, 3);
    archive->dump(nullptr);
    archive->dump(&console);
    EXPECT_EQ(console.output, "<root>\n\t\"a.txt\" size = 3 Bytes, offset = 25\n");

    console.output.clear();
    TestNode* sub = archive->addRawNode(archive->getRoot(), "Sub", true, 0, 0);
    archive->addRawNode(sub, "x", false, 1, 2);
    archive->dump(&console);
    // Each level adds one tab. Folders appear in angle brackets without figures, files in quotes
    // with size and offset, and a folder's children follow directly after it.
    EXPECT_EQ(console.output, "<root>\n\t\"a.txt\" size = 3 Bytes, offset = 25\n\t<Sub>\n\t\t\"x\" size = 2 Bytes, "
                              "offset = 1\n");
}

TEST(FFileArchiveByteSize, FormatsLikeTheFoundation) {
    struct Case {
        double bytes;
        const char* text;
    };
    // A value moves to the next unit only when it exceeds 1024 of the current one: 1024 stays
    // "1024 Bytes" and 1048576 stays "1024.00 KB", while one byte more gives "1.00 MB". Plain
    // bytes are shown without decimals, larger units with two, as in 1536 / 1024 = 1.50.
    for (Case c :
         {Case{0, "0 Bytes"}, Case{1024, "1024 Bytes"}, Case{1536, "1.50 KB"}, Case{1048576, "1024.00 KB"},
          Case{1048577, "1.00 MB"}, Case{3.0 * 1073741824.0, "3.00 GB"}, Case{1099511627776.0, "1024.00 GB"}}) {
        char out[64];
        FFileArchive::formatByteSize(c.bytes, out);
        EXPECT_STREQ(out, c.text) << c.bytes;
    }
}

} // namespace
