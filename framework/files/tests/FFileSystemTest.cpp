/*
 * Exercises file copying, entry counting and the base answers of FFileSystem against a disk held
 * in memory. Nodes live in a map by full path; a copy reads from a stream that can be told to fail
 * and writes to one that can be told to fill up, and the written bytes reach the map only when the
 * stream is closed through the file system that opened it. The tests set fields on the disk before
 * a copy, then compare nodes, counters and what the progress reporter recorded. Those settings
 * stay in force for later calls on the same disk.
 */
#include "framework/files/FFileSystem.h"

#include "framework/files/FFileIterator.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FPath.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/values/UProgressHook.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace {

// Trailing slashes are dropped so that a folder path and a plain string give the same map key:
// "/root/" becomes "/root". The size test keeps the root itself as "/" instead of an empty key.
std::string keyOf(const FPath* path) {
    FString text;
    path->getFullPath(text);
    std::string key = text.str();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// How a source's reads fail once failAfter bytes are through.
enum class ReadFailure {
    negative, // -1
    invalid,  // 0, the stream no longer valid
    recorded, // 0, the error recorded, the stream still valid (as a buffered file)
    earlyEnd  // 0 as if the data ended, short of the size the file system gives
};

// Lets its bytes through up to failAfter; a negative failAfter means it does not fail. The stream
// turns broken in the read that starts at the limit, so isValid and hasError still look good while
// earlier bytes are coming.
class FailingSource : public FMemoryStream {
public:
    FailingSource(const std::vector<uint8>& bytes, int64 failAfter, ReadFailure failure)
        : failAfter(failAfter), failure(failure) {
        // The base methods are named outright, so filling the stream does not go through an
        // override. Writing leaves the position at the end, hence the seek back to 0; without it
        // the first read would find nothing.
        if (!bytes.empty()) FMemoryStream::write(bytes.data(), int64(bytes.size()));
        FMemoryStream::seek(0, 0);
    }
    FSTREAM_USING_BASE_NAMES(FMemoryStream)
    int64 read(void* buffer, int64 count) override {
        if (failAfter >= 0 && tell() >= failAfter) {
            broken = true;
            return failure == ReadFailure::negative ? -1 : 0;
        }
        // A read that crosses the limit is cut to end on it, and the next one fails. With
        // failAfter 70000 and blocks of 65536, the reads give 65536, then 4464, then the failure.
        if (failAfter >= 0 && tell() + count > failAfter) count = failAfter - tell();
        return FMemoryStream::read(buffer, count);
    }
    bool isValid() override { return !broken || failure != ReadFailure::invalid; }
    // For recorded this is the one sign of trouble, since read gives 0 and isValid stays true. For
    // earlyEnd there is no sign at all, so a copy can notice it only by comparing the bytes moved
    // with the file's size.
    bool hasError() const override { return broken && failure != ReadFailure::earlyEnd; }

private:
    int64 failAfter;
    ReadFailure failure;
    bool broken = false;
};

// A destination that takes at most limit bytes (all with a negative limit).
class LimitedSink : public FMemoryStream {
public:
    explicit LimitedSink(int64 limit) : limit(limit) {}
    FSTREAM_USING_BASE_NAMES(FMemoryStream)
    int64 write(const void* data, int64 count) override {
        // Room is measured from the size, not the position, which suits a stream written from
        // start to end. With limit 1000, a first write of 65536 is cut to 1000 and the one after
        // it gets 0.
        if (limit >= 0 && getSize() + count > limit) count = limit - getSize();
        return count > 0 ? FMemoryStream::write(data, count) : 0;
    }

private:
    int64 limit;
};

// Owns one reference to each entry and gives it up in the destructor. Pointers from current and
// next are borrowed: a caller that needs an entry after the iterator is gone must hold a reference
// of its own.
class MemoryIterator : public FFileIterator {
public:
    explicit MemoryIterator(FPath* folder) : FFileIterator(folder) {}
    ~MemoryIterator() override {
        for (FPath* entry : entries)
            entry->release();
    }
    FPath* current() override { return index < entries.size() ? entries[index] : nullptr; }
    FPath* next() override {
        FPath* entry = current();
        // The index moves on even past the end, where current goes on giving null until rewind.
        index++;
        return entry;
    }
    void rewind() override { index = 0; }

    std::vector<FPath*> entries;
    size_t index = 0;
};

// Files and folders in a map by full path; links stand for folders elsewhere and resolve to them.
class MemoryFileSystem : public FFileSystem {
public:
    // A node with linkTo filled is a link and has folder false; with linkTo empty, folder tells a
    // folder from a file.
    struct Node {
        bool folder = false;
        std::vector<uint8> data;
        std::string linkTo;
    };

    void addFile(const std::string& path, std::vector<uint8> data) { nodes[path] = Node{false, std::move(data), {}}; }
    void addFolder(const std::string& path) { nodes[path] = Node{true, {}, {}}; }
    void addLink(const std::string& path, const std::string& target) { nodes[path] = Node{false, {}, target}; }
    bool has(const std::string& path) const { return nodes.count(path) != 0; }

    // True for plain files only. Folders and links give false here although has finds them.
    bool exists(FPath* path) override {
        auto it = nodes.find(keyOf(path));
        return it != nodes.end() && !it->second.folder && it->second.linkTo.empty();
    }
    FStream* openRead(FPath* path, int32 mode, int32* error) override {
        lastReadMode = mode;
        if (!exists(path)) {
            if (error) *error = ENOENT;
            return nullptr;
        }
        // Counted after the existence check, so a test can tell a copy that stopped early from one
        // that really opened its source.
        opensRead++;
        return new FailingSource(nodes[keyOf(path)].data, failReadAfter, readFailure);
    }
    FStream* openWrite(FPath* path, int32 mode, int32* error) override {
        lastWriteMode = mode;
        if (refuseWrite) {
            if (error) *error = EACCES;
            return nullptr;
        }
        opensWrite++;
        // The empty node appears at opening and replaces an older one at once. An abandoned copy
        // therefore stays visible to has until somebody removes it.
        nodes[keyOf(path)] = Node{};
        auto* stream = new LimitedSink(writeLimit);
        writing[stream] = keyOf(path);
        return stream;
    }
    bool closeStream(FStream* stream) override {
        closes++;
        auto it = writing.find(stream);
        // Source streams are not in the writing map; they have nothing to store and are just
        // released.
        if (it != writing.end()) {
            auto* sink = static_cast<FMemoryStream*>(stream);
            // Indexing makes the node anew if it has gone, so a destination removed while its
            // stream is open would come back here. A failed copy has to close first and remove
            // afterwards.
            nodes[it->second].data.assign(sink->getData(), sink->getData() + sink->getSize());
            writing.erase(it);
        }
        stream->release();
        return true;
    }
    bool remove(FPath* path) override {
        removes++;
        return nodes.erase(keyOf(path)) != 0;
    }
    int64 getSize(FPath* path) override {
        // A reported size of 0 or more answers for any path, also a missing one, so a test can
        // claim gigabytes without holding them.
        if (reportedSize >= 0) return reportedSize;
        auto it = nodes.find(keyOf(path));
        return it == nodes.end() ? 0 : int64(it->second.data.size());
    }
    FFileIterator* newIterator(FPath* folder, bool resolveAliases) override {
        auto* it = new MemoryIterator(folder);
        std::string prefix = keyOf(folder);
        // The slash keeps siblings apart: with the prefix "/root/" a path such as "/rooted" does
        // not match. The root already ends in its slash and must not get a second one.
        if (prefix != "/") prefix += "/";
        for (const auto& [path, node] : nodes) {
            // Keeps direct children only. For the prefix "/root/", "/root/a.txt" passes, while
            // "/root/sub/b.txt" has another slash after the prefix and is left to the iterator of
            // "/root/sub".
            if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
                path.find('/', prefix.size()) != std::string::npos)
                continue;
            // A resolved link gives the path of its target, not its own. This is what lets a walk
            // arrive back at a folder it is already in.
            if (!node.linkTo.empty() && resolveAliases)
                it->entries.push_back(new FPath(node.linkTo.c_str(), FPath::kFolder));
            else
                it->entries.push_back(new FPath(path.c_str(), node.folder           ? FPath::kFolder
                                                              : node.linkTo.empty() ? FPath::kFile
                                                                                    : FPath::kLink));
        }
        return it;
    }

    std::map<std::string, Node> nodes;
    // Open destination streams and the key under which closeStream stores their bytes. The entry
    // is erased before the stream is released, so no dead pointer stays behind as a key.
    std::map<FStream*, std::string> writing;
    int opensRead = 0, opensWrite = 0, closes = 0, removes = 0;
    int32 lastReadMode = 0, lastWriteMode = 0;
    int64 reportedSize = -1;
    int64 failReadAfter = -1;
    ReadFailure readFailure = ReadFailure::negative;
    // Read when a stream is opened, like failReadAfter, so a change does not reach streams that
    // are already open.
    int64 writeLimit = -1;
    bool refuseWrite = false;
};

// Records what the copy asks of the reporter; can request a cancel after some blocks.
class RecordingProgress : public UProgressHook {
public:
    void beginProgress() override {
        calls.push_back("begin");
        UProgressHook::beginProgress();
    }
    void endProgress() override {
        calls.push_back("end");
        UProgressHook::endProgress();
    }
    void setText(const char* newText) override { text = newText; }
    void setMinimum(int32 value) override { minimum = value; }
    void setMaximum(int32 value) override { maximum = value; }
    void setPosition(int32 value) override {
        positions.push_back(value);
        // The first recorded position is the initial 0, hence the + 1: with cancelAfterPositions
        // 1, the cancel comes at the second call. Equality makes it a single request, and without
        // a flag to set nothing happens.
        if (cancelAfterPositions > 0 && int(positions.size()) == cancelAfterPositions + 1 && getCancelFlag())
            *getCancelFlag() = true;
    }
    // maximum starts at -1, so even a call that sets it to 0 counts as a touch.
    bool touched() const { return !calls.empty() || !positions.empty() || maximum >= 0 || !text.empty(); }

    std::vector<std::string> calls;
    std::vector<int32> positions;
    std::string text;
    int32 minimum = -1;
    int32 maximum = -1;
    // The initial position 0 does not count.
    int cancelAfterPositions = 0;
};

// The bytes run 3, 10, 17 and so on, wrapping at 256, so neighbours differ and a shifted or cut
// copy does not compare equal.
std::vector<uint8> pattern(size_t size) {
    std::vector<uint8> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8(i * 7 + 3);
    return bytes;
}

struct FFileSystemCopy : ::testing::Test {
    // Made on the heap because it is reference counted: TearDown gives up the one reference. Each
    // test gets a new fixture, so nodes, counters and settings start fresh.
    MemoryFileSystem* disk = new MemoryFileSystem;
    FPath source{"/in/take.wav", FPath::kFile};
    FPath destination{"/out/take.wav", FPath::kFile};
    void TearDown() override { disk->release(); }
};

} // namespace

TEST_F(FFileSystemCopy, MovesEveryBlockAndReportsEachOne) {
    // Three full blocks and a rest of 100 bytes, 196708 in all, so the last read is a short one
    // that must not be taken for a failure.
    std::vector<uint8> data = pattern(3 * size_t(FFileSystem::kCopyBlockSize) + 100);
    disk->addFile("/in/take.wav", data);
    RecordingProgress progress;
    int32 error = 0;
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, &progress, false, &error), &destination);
    EXPECT_EQ(disk->nodes["/out/take.wav"].data, data);
    EXPECT_EQ(disk->lastReadMode, 5);
    EXPECT_EQ(disk->lastWriteMode, 2);
    EXPECT_EQ(disk->closes, 2);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(progress.minimum, 0);
    EXPECT_EQ(progress.maximum, int32(data.size()));
    EXPECT_EQ(progress.text, "Copying File: take.wav");
    // The initial 0, one position after each of the four blocks, then the total once more when the
    // copy finishes.
    std::vector<int32> expected{0, 65536, 131072, 196608, int32(data.size()), int32(data.size())};
    EXPECT_EQ(progress.positions, expected);
    // The reporter came without a cancel flag and must leave without one; a flag lent for the copy
    // would otherwise dangle.
    EXPECT_EQ(progress.getCancelFlag(), nullptr);

    // The base copy is the same copy within one file system, never overwriting.
    FPath second("/out/second.wav", FPath::kFile);
    EXPECT_EQ(disk->copy(&source, &second, nullptr, nullptr), &second);
    // The first copy made the destination, so the same call now finds it and gives null.
    EXPECT_EQ(disk->copy(&source, &second, nullptr, nullptr), nullptr);
}

TEST_F(FFileSystemCopy, BetweenTwoFileSystems) {
    auto* other = new MemoryFileSystem;
    disk->addFile("/in/take.wav", pattern(1000));
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, other, &destination, nullptr, false, nullptr), &destination);
    // Open streams are tracked per file system. The bytes show up here only if the destination
    // stream was closed through the file system that opened it.
    EXPECT_EQ(other->nodes["/out/take.wav"].data, pattern(1000));
    EXPECT_FALSE(disk->has("/out/take.wav"));
    other->release();
}

TEST_F(FFileSystemCopy, EmptyFileLeavesTheReporterAlone) {
    disk->addFile("/in/take.wav", {});
    RecordingProgress progress;
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, &progress, false, nullptr), &destination);
    EXPECT_TRUE(disk->has("/out/take.wav"));
    EXPECT_TRUE(disk->nodes["/out/take.wav"].data.empty());
    // Not even begin and end are expected when there is nothing to move, yet the destination is
    // created.
    EXPECT_FALSE(progress.touched());
}

TEST_F(FFileSystemCopy, ExistingDestinationWithoutOverwrite) {
    disk->addFile("/in/take.wav", pattern(10));
    disk->addFile("/out/take.wav", {1, 2, 3});
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, nullptr, false, nullptr), nullptr);
    EXPECT_EQ(disk->nodes["/out/take.wav"].data, (std::vector<uint8>{1, 2, 3}));
    // The destination is checked before the source is opened.
    EXPECT_EQ(disk->opensRead, 0);
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, nullptr, true, nullptr), &destination);
    EXPECT_EQ(disk->nodes["/out/take.wav"].data, pattern(10));
}

TEST_F(FFileSystemCopy, MissingSourceAndRefusedDestination) {
    int32 error = 0;
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, nullptr, false, &error), nullptr);
    EXPECT_EQ(disk->opensRead, 0);

    disk->addFile("/in/take.wav", pattern(10));
    disk->refuseWrite = true;
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, nullptr, false, &error), nullptr);
    EXPECT_EQ(error, EACCES);
    // The source was opened before the destination refused. The single close shows that it is not
    // left open on that path.
    EXPECT_EQ(disk->opensRead, 1);
    EXPECT_EQ(disk->closes, 1);
    EXPECT_EQ(FFileSystem::copyFile(nullptr, &source, disk, &destination, nullptr, false, &error), nullptr);
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, nullptr, nullptr, false, &error), nullptr);
}

TEST_F(FFileSystemCopy, FailuresLeaveNoDestination) {
    // Each case breaks the copy of 200000 bytes at one point. 70000 lies in the second block, so
    // part of the data is already written; 0 fails before anything is.
    struct Case {
        const char* what;
        int64 failReadAfter;
        ReadFailure readFailure;
        int64 writeLimit;
    } cases[] = {
        {"read error -1 in the second block", 70000, ReadFailure::negative, -1},
        {"read error as 0 with the stream invalid", 70000, ReadFailure::invalid, -1},
        {"read error as 0, only recorded", 70000, ReadFailure::recorded, -1},
        {"read error recorded on the first read", 0, ReadFailure::recorded, -1},
        {"data ends before the size", 70000, ReadFailure::earlyEnd, -1},
        {"read error on the first read", 0, ReadFailure::negative, -1},
        {"short write", -1, ReadFailure::negative, 1000},
    };
    for (const Case& c : cases) {
        // A new disk per case keeps the close count from adding up and leaves no file from the
        // case before.
        auto* fs = new MemoryFileSystem;
        fs->addFile("/in/take.wav", pattern(200000));
        fs->failReadAfter = c.failReadAfter;
        fs->readFailure = c.readFailure;
        fs->writeLimit = c.writeLimit;
        RecordingProgress progress;
        EXPECT_EQ(FFileSystem::copyFile(fs, &source, fs, &destination, &progress, false, nullptr), nullptr) << c.what;
        EXPECT_FALSE(fs->has("/out/take.wav")) << c.what;
        // Both streams are closed on failure too, and the reporter still gets its end after begin.
        EXPECT_EQ(fs->closes, 2) << c.what;
        EXPECT_EQ(progress.calls, (std::vector<std::string>{"begin", "end"})) << c.what;
        fs->release();
    }
}

TEST_F(FFileSystemCopy, CancelStopsAfterTheCurrentBlock) {
    disk->addFile("/in/take.wav", pattern(5 * size_t(FFileSystem::kCopyBlockSize)));
    RecordingProgress progress;
    progress.cancelAfterPositions = 1;
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, &progress, false, nullptr), nullptr);
    // The flag is raised while position 65536 is reported, and the copy stops before the second
    // block. No closing position follows, unlike after a full copy.
    EXPECT_EQ(progress.positions, (std::vector<int32>{0, 65536}));
    EXPECT_EQ(progress.getCancelFlag(), nullptr);
    EXPECT_FALSE(disk->has("/out/take.wav"));

    // A reporter's own cancel flag is used and left in place.
    bool own = false;
    RecordingProgress withFlag;
    withFlag.setCancelFlag(&own);
    withFlag.cancelAfterPositions = 2;
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, &withFlag, false, nullptr), nullptr);
    EXPECT_EQ(withFlag.getCancelFlag(), &own);
    EXPECT_TRUE(own);
    // The positions are 0, 65536 and 131072: two blocks, then the stop.
    EXPECT_EQ(withFlag.positions.size(), 3u);
}

TEST_F(FFileSystemCopy, LargeFilesAreScaledInto31Bits) {
    disk->addFile("/in/take.wav", pattern(200000));
    // Reported larger than it is, so the copy, short of that size, fails in the end.
    disk->reportedSize = int64(3) << 30;
    RecordingProgress progress;
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &destination, &progress, false, nullptr), nullptr);
    // 3 << 30 is 3221225472, more than an int32 holds (2147483647). Dividing by 2 gives
    // 1610612736, which fits.
    EXPECT_EQ(progress.maximum, int32((int64(3) << 30) / 2));
    // Positions use the same divisor as the maximum: 65536 becomes 32768, and the 200000 bytes
    // really read end at 100000.
    EXPECT_EQ(progress.positions, (std::vector<int32>{0, 32768, 65536, 98304, 100000, 100000}));

    // A reporter with a scale of its own keeps it, also for large files.
    RecordingProgress scaled;
    scaled.setScale(1000);
    FPath again("/out/again.wav", FPath::kFile);
    EXPECT_EQ(FFileSystem::copyFile(disk, &source, disk, &again, &scaled, false, nullptr), nullptr);
    EXPECT_EQ(scaled.maximum, int32((int64(3) << 30) / 1000));
    // 200000 bytes at the reporter's own scale of 1000.
    EXPECT_EQ(scaled.positions.back(), 200);
}

// Links are counted as the folders they resolve to but are not entered when that folder is already
// being walked. The full count of 8 is three files, three folders and the two links; without the
// check the walk would not end.
TEST(FFileSystemTest, CountEntriesStopsAtLinksBackIntoTheWalk) {
    auto* disk = new MemoryFileSystem;
    disk->addFolder("/root");
    disk->addFile("/root/a.txt", pattern(10));
    disk->addFolder("/root/sub");
    disk->addFile("/root/sub/b.txt", pattern(20));
    disk->addFolder("/root/sub/deeper");
    disk->addFile("/root/sub/deeper/c.txt", pattern(30));
    disk->addFolder("/root/empty");
    disk->addLink("/root/sub/deeper/up", "/root");
    // The slash at the end is deliberate: the walk must see "/root/" and "/root" as one folder.
    disk->addLink("/root/loop", "/root/");

    FPath root("/root", FPath::kFolder);
    FPath empty("/root/empty", FPath::kFolder);
    struct Case {
        FPath* folder;
        bool countFolders;
        bool recursive;
        int32 count;
        uint64 size;
    } cases[] = {
        {&empty, true, true, 0, 0},  {&root, false, false, 1, 10}, {&root, true, false, 4, 10},
        {&root, false, true, 3, 60}, {&root, true, true, 8, 60},
    };
    for (const Case& c : cases) {
        uint64 total = 0;
        EXPECT_EQ(disk->countEntries(c.folder, c.countFolders, c.recursive, &total), c.count)
            << c.countFolders << c.recursive;
        EXPECT_EQ(total, c.size);
    }
    EXPECT_EQ(disk->countEntries(&root, false, true, nullptr), 3);
    EXPECT_EQ(disk->countEntries(nullptr, true, true, nullptr), 0);

    // A link to a folder beside the walk is no cycle: its files count again.
    disk->addLink("/root/alias", "/root/sub");
    // b.txt and c.txt are met twice, through alias and through sub, which makes 3 + 2. The check
    // must cover the folders on the current path, not all folders seen so far.
    EXPECT_EQ(disk->countEntries(&root, false, true, nullptr), 5);
    disk->release();
}

// A bare FFileSystem mostly answers with failure, null or 0. The exceptions are getTimes, which
// succeeds even without outputs, and makeValidName, which succeeds and leaves the text alone.
TEST(FFileSystemTest, BaseAnswersAndRegistration) {
    auto* fs = static_cast<FFileSystem*>(new FFileSystem);
    FPath path("/a/b", FPath::kFile);
    FString text("a*b");
    EXPECT_EQ(fs->openWrite(&path, 2, nullptr), nullptr);
    EXPECT_EQ(fs->openRead(&path, 1, nullptr), nullptr);
    EXPECT_FALSE(fs->closeStream(nullptr));
    EXPECT_FALSE(fs->remove(&path));
    EXPECT_FALSE(fs->exists(&path));
    EXPECT_FALSE(fs->rename(&path, "c"));
    EXPECT_FALSE(fs->move(&path, &path, true));
    EXPECT_EQ(fs->copy(&path, &path, nullptr, nullptr), nullptr);
    EXPECT_EQ(fs->selectFolder("t", &path), nullptr);
    EXPECT_EQ(fs->selectExistingFolder("t", &path), nullptr);
    EXPECT_FALSE(fs->createFolder(&path));
    EXPECT_FALSE(fs->setCurrentFolder(&path));
    EXPECT_FALSE(fs->getVolumeName(&path, text));
    EXPECT_FALSE(fs->removeFolder(&path, true));
    EXPECT_TRUE(fs->getTimes(&path, nullptr, nullptr));
    EXPECT_EQ(fs->getSize(&path), 0);
    EXPECT_EQ(fs->getStreamSize(nullptr), 0);
    EXPECT_FALSE(fs->reservedQuery());
    EXPECT_TRUE(fs->makeValidName(text, '_'));
    EXPECT_STREQ(text.str(), "a*b");
    EXPECT_EQ(fs->newIterator(&path, true), nullptr);
    EXPECT_EQ(fs->countEntries(&path, true, true, nullptr), 0);
    EXPECT_EQ(fs->clone(), nullptr);
    EXPECT_TRUE(fs->isKindOf("FFileSystem"));
    EXPECT_TRUE(fs->isKindOf("CmObject"));
    fs->release();

    FClass* record = FClassRegistry::findClass("FFileSystem");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getBase()->getName(), "CmObject");
    // The class can be found by name but not created by name, whereas FFileIterator below can be.
    EXPECT_EQ(FClassRegistry::createInstance("FFileSystem"), nullptr);

    CmObject* made = FClassRegistry::createInstance("FFileIterator");
    ASSERT_NE(made, nullptr);
    auto* it = static_cast<FFileIterator*>(made);
    EXPECT_EQ(it->getFolder(), nullptr);
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(it->current(), nullptr);
    made->release();

    FFileIterator on(&path);
    CmObject* copy = on.clone();
    ASSERT_TRUE(copy->isTypeOf("FFileIterator"));
    EXPECT_EQ(static_cast<FFileIterator*>(copy)->getFolder(), &path);
    // Two iterators refer to the path and its count is still 1: they hold no reference, so the
    // folder must outlive them.
    EXPECT_EQ(path.getRefCount(), 1);
    copy->release();
}
