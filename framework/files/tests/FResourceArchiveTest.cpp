/*
 * Checks the resource archive from both sides: containers it builds are compared with bytes that
 * an encoder here lays out on its own, and containers from that encoder, valid or damaged, are
 * given to its reader. Container and Record describe a file, directoryOf and encode turn them into
 * bytes, and onBytes opens an archive over them in memory. The fixture works on disk, where build
 * and built turn a source folder into a file. Results are compared through readEntry, entriesOf
 * and treeOf. The archive's default version and the compression alert are process-wide, so the
 * fixture puts them back after a test.
 */
#include "framework/files/FResourceArchive.h"

#include "framework/edit/GTree.h"
#include "framework/files/FCompressionStream.h"
#include "framework/files/FFileType.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FVFileSystem.h"
#include "framework/files/PZlibEngine.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FUID.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/values/UProgressHook.h"

#include "BaseFolders.h"
#include "DiskFaultTestSupport.h"
#include "TestArchive.h"
#include "ZlibTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 23 characters plus CR and LF make 25 bytes, which is why the first stored entry of a container
// has offset 25.
constexpr const char* kHeader = "Morvantic Resource File\r\n";

// A file that cannot be opened gives an empty string and no failure, so a test that must tell a
// missing file from an empty one asks fs::exists.
std::string fileContent(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Compressible and incompressible contents.
std::string prose(size_t n) {
    return asText(textBytes(n));
}
// Equal arguments must give equal bytes, because tests call this a second time to get the content
// they expect. Different seeds keep files of similar size apart.
std::string noise(size_t n, uint32 seed = 1) {
    return asText(randomBytes(n, seed));
}

// The layout test compares the archive's compressed entries with this result byte for byte, so the
// level 0.5 has to produce the same stream as the archive's own build.
std::string zlibOf(const std::string& data) {
    return asText(zlibCompress(Bytes(data.begin(), data.end()), 0.5f));
}

// Every file and folder below a folder of the disk with its bytes, by relative path.
std::vector<std::pair<std::string, std::string>> treeOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& item : fs::recursive_directory_iterator(folder)) {
        std::string relative = fs::relative(item.path(), folder).string();
        out.emplace_back(relative, item.is_directory() ? std::string("<dir>") : fileContent(item.path().string()));
    }
    // The iterator's order is unspecified, so two equal trees compare equal only after sorting.
    std::sort(out.begin(), out.end());
    return out;
}

// The whole content of an entry; "<null>" when it does not open, "<error>" when a read fails.
std::string readEntry(FFileSystem* system, const char* entry, int32 mode = 5) {
    FPath path(entry, FPath::kFile);
    FStream* stream = system->openRead(&path, mode, nullptr);
    if (!stream) return "<null>";
    std::string out;
    char buffer[4096];
    int64 n = 0;
    // The loop ends on 0 at the end of the content and on a negative value when a read fails; n
    // keeps which it was for the return. Bytes read before a failure are dropped, so a partly
    // readable entry gives "<error>" and not a prefix.
    while ((n = stream->read(buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    // The stream goes back to the system that opened it. Closing is expected to succeed even when
    // a read failed before.
    EXPECT_TRUE(system->closeStream(stream));
    return n < 0 ? "<error>" : out;
}

bool writeEntry(FFileSystem* system, const char* entry, const std::string& content) {
    FPath path(entry, FPath::kFile);
    FStream* stream = system->openWrite(&path, 2, nullptr);
    if (!stream) return false;
    bool ok = stream->write(content.data(), int64(content.size())) == int64(content.size());
    // The close comes first in the condition so that a short write still closes the stream; with
    // ok on the left it would be skipped.
    return system->closeStream(stream) && ok;
}

// Entry paths of the whole tree in pre-order, folders with a trailing '/', removed ones left out.
void listEntries(const FFileArchiveNode* folder, const std::string& prefix, std::vector<std::string>& out) {
    for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
        // The check stands before the recursion, so a removed folder hides whatever lies below it
        // as well.
        if (child->hasFlag(FFileArchiveNode::removed)) continue;
        FString name;
        child->getName(name);
        std::string path = prefix + name.str();
        out.push_back(child->isFolder() ? path + "/" : path);
        if (child->isFolder()) listEntries(child, path + "/", out);
    }
}
std::vector<std::string> entriesOf(const FFileArchive* archive) {
    std::vector<std::string> out;
    // The root is null when the archive did not open, which gives an empty list instead of a crash
    // in the test.
    if (archive->getRoot()) listEntries(archive->getRoot(), "/", out);
    return out;
}

// --- the container format, written independently of the archive's writer ---

std::string le32(int64 value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; i++)
        out[size_t(i)] = char(uint64(value) >> (8 * i));
    return out;
}
std::string le64(int64 value) {
    std::string out(8, '\0');
    for (int i = 0; i < 8; i++)
        out[size_t(i)] = char(uint64(value) >> (8 * i));
    return out;
}

// One directory entry. Folders have no list of children: a folder record opens a level, the
// records after it belong to that level, and an end record closes it, so the order of the records
// is the tree in pre-order.
struct Record {
    // Bits: 1 for a folder, 2 for a file, 4 added for a compressed file, which gives 6.
    int32 kind;
    int64 offset;
    int64 size;
    // Reaches the bytes only when kind has bit 4; for other records directoryOf leaves the field
    // out altogether.
    int64 uncompressed;
    std::string name;
};
Record fileRecord(const std::string& name, int64 offset, int64 size) {
    return {2, offset, size, 0, name};
}
Record packedRecord(const std::string& name, int64 offset, int64 size, int64 uncompressed) {
    return {6, offset, size, uncompressed, name};
}
Record folderRecord(const std::string& name) {
    return {1, 0, 0, 0, name};
}
// An end of folder has the kind of a folder and is told apart by the name "..", which is why no
// real entry may have that name.
Record endRecord() {
    return {1, 0, 0, 0, ".."};
}

// The parts of a container in file order are header, data, directory and trailer. Offsets in the
// records count from the start of the file and not of the data, so the first stored byte has
// offset 25.
struct Container {
    std::string data; // the data area, from byte 25
    std::vector<Record> records;
    int32 version = 1;
    std::string engineId; // 32 hexadecimal digits; none when empty
    std::string header = kHeader;
    std::string magic; // by the version when empty
    // Left empty, these are computed from the records. A bad case sets one to make the trailer
    // disagree with the directory that is really written.
    std::optional<int64> count, directorySize, trailerSize;
};

// A record is a 4-byte kind, then offset and size, then the uncompressed size for compressed
// files, then the name with a closing zero. The numbers take 4 bytes each before version 3 and 8
// from it on: "a.txt" stored as is needs 4 + 4 + 4 + 6 = 18 bytes in version 1 and 4 + 8 + 8 + 6 =
// 26 in version 3.
std::string directoryOf(const Container& c) {
    const bool wide = c.version >= 3;
    std::string out;
    for (const Record& r : c.records) {
        out += le32(r.kind) + (wide ? le64(r.offset) + le64(r.size) : le32(r.offset) + le32(r.size));
        if (r.kind & 4) out += wide ? le64(r.uncompressed) : le32(r.uncompressed);
        out += r.name;
        out += '\0';
    }
    return out;
}

// The trailer ends the file, so a reader can find it from the end: directory size, record count,
// trailer size and magic, 4 bytes each. From version 2 on, the 32 digits of the engine ID come
// before them, or 32 zero bytes without an engine, which makes 48 bytes instead of 16.
std::string encode(const Container& c) {
    const std::string directory = directoryOf(c);
    std::string trailer;
    if (c.version >= 2) trailer += c.engineId.empty() ? std::string(32, '\0') : c.engineId;
    const char* magic = c.version == 1 ? "MRFF" : c.version == 2 ? "MRF2" : "MRF3";
    trailer +=
        le32(c.directorySize.value_or(int64(directory.size()))) + le32(c.count.value_or(int64(c.records.size()))) +
        le32(c.trailerSize.value_or(c.version == 1 ? 16 : 48)) + (c.magic.empty() ? std::string(magic) : c.magic);
    return c.header + c.data + directory + trailer;
}

std::string zlibId() {
    // 32 hexadecimal digits and the closing zero.
    char text[33];
    PZlibEngine::kClassID.toString(text);
    return text;
}

// a.txt "hello", img/x.png "PNG!", b.txt "bye", stored as is.
Container sampleContainer(int32 version = 1) {
    Container c;
    c.version = version;
    c.data = "helloPNG!bye";
    c.records = {fileRecord("a.txt", 25, 5), folderRecord("img"), fileRecord("x.png", 30, 4), endRecord(),
                 fileRecord("b.txt", 34, 3)};
    return c;
}

// The same with a.txt compressed by the zlib engine.
Container packedContainer(int32 version = 2) {
    Container c;
    c.version = version;
    c.engineId = zlibId();
    // The packed length is not fixed by the test, so the size of a.txt and the offset of x.png are
    // taken from it. The 3000 must match the length of the prose, as it is the declared
    // uncompressed size.
    const std::string packed = zlibOf(prose(3000));
    c.data = packed + "PNG!";
    c.records = {packedRecord("a.txt", 25, int64(packed.size()), 3000), folderRecord("img"),
                 fileRecord("x.png", 25 + int64(packed.size()), 4), endRecord()};
    return c;
}

// An archive over a private copy of the bytes.
FResourceArchive* onBytes(const std::string& bytes) {
    auto* memory = new FMemoryStream;
    if (!bytes.empty()) memory->write(bytes.data(), int64(bytes.size()));
    // Writing leaves the position at the end of the stream; the archive is to start at the first
    // byte.
    memory->rewind();
    auto* archive = new FResourceArchive(memory);
    // Gives up the creator's reference. The stream lives on through the reference the archive
    // holds and goes with it, so the caller has just the archive to release.
    memory->release();
    return archive;
}

// Cancels through the operation's flag once a given number of texts was shown (at the next
// position) or of files was counted.
class CancellingHook : public UProgressHook {
public:
    void setText(const char* text) override { texts.push_back(text ? text : ""); }
    void setMaximum(int32 value) override { maximum = value; }
    void setPosition(int32 value) override {
        position = value;
        // Setting the flag here and not in setText lets the file whose text was just shown begin,
        // so the cancel falls into the middle of storing it.
        if (cancelAtText > 0 && int32(texts.size()) >= cancelAtText && getCancelFlag()) *getCancelFlag() = true;
    }
    int32 getPosition() override { return position; }
    void advance(int32 step) override {
        advanced += step;
        if (cancelAtAdvance > 0 && advanced >= cancelAtAdvance && getCancelFlag()) *getCancelFlag() = true;
    }

    std::vector<std::string> texts;
    int32 maximum = -1;
    int32 position = 0;
    int32 advanced = 0;
    int32 cancelAtText = 0;
    int32 cancelAtAdvance = 0;
};

// Adds the file type, the zlib engine and helpers for archives on disk to the temporary folders of
// BaseFolders. Tests that build or open compressed containers need the engine registered, since
// the archive makes it from the class ID in the file.
class FResourceArchiveTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        ASSERT_TRUE(PZlibEngine::registerComponent());
        ASSERT_TRUE(FResourceArchive::registerFileType());
        // The default version is a static of the archive class. With 0 the writer picks the lowest
        // version that fits, which the magic checks rely on; the layout test sets it to 3 and
        // leaves the reset to TearDown.
        savedVersion = FResourceArchive::defaultVersion;
        FResourceArchive::defaultVersion = 0;
    }
    void TearDown() override {
        FResourceArchive::defaultVersion = savedVersion;
        // The unknown engine test ends with the alert turned off, so it is turned on again here
        // for the tests that follow.
        FCompressionStream::setCompressionAlertEnabled(true);
        BaseFolders::TearDown();
    }

    // The folder src: a.txt, img/x.png and b.txt.
    void smallTree() {
        folder("src/img");
        touch("src/a.txt", prose(4000));
        // Incompressible on purpose: in a build with compression this entry stays stored as is,
        // while the two texts are packed.
        touch("src/img/x.png", noise(3000));
        touch("src/b.txt", prose(2500) + "end");
    }

    // Makes the object alone and touches no file; the caller opens, creates or builds it and owns
    // the reference.
    FResourceArchive* archiveAt(const std::string& relative) {
        FNPath path(at(relative).c_str(), FPath::kFile);
        return new FResourceArchive(&path);
    }

    bool build(FResourceArchive* archive, const std::string& source, int32 flags, UProgressHook* progress = nullptr,
               const FUID* engineClass = nullptr) {
        FNPath folderPath(at(source).c_str(), FPath::kFolder);
        return archive->build(&folderPath, flags, progress, engineClass);
    }

    // Closing and opening again makes later reads come from the directory in the file and not from
    // the tree the build left in memory. Failures are noted but the archive is returned all the
    // same, so the caller still has an object to release.
    FResourceArchive* built(const std::string& file, const std::string& source, int32 flags) {
        auto* archive = archiveAt(file);
        EXPECT_TRUE(build(archive, source, flags));
        archive->close();
        EXPECT_TRUE(archive->open());
        return archive;
    }

    int16 savedVersion = 0;
};

// --- identities and registration ---

TEST_F(FResourceArchiveTest, ClassesFileTypeDetectorAndNodes) {
    Held<CmObject> made(FClassRegistry::createObject("FResourceArchive"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isKindOf("FFileArchive"));
    EXPECT_TRUE(made->isKindOf("FFileSystem"));
    EXPECT_FALSE(static_cast<FResourceArchive*>(made.get())->hasPath());
    Held<CmObject> entry(FClassRegistry::createObject("FResourceEntry"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isKindOf("FFileArchiveNode"));
    EXPECT_TRUE(entry->isKindOf("CmILink"));
    EXPECT_FALSE(static_cast<FResourceEntry*>(entry.get())->isFolder());

    // A copy takes kind, numbers, name and node flags.
    FResourceEntry original(FResourceEntry::kFile | FResourceEntry::kCompressed);
    original.setName("knob.png");
    original.setOffset(77);
    original.setSize(12);
    original.setUncompressedSize(40);
    original.nodeFlags = FFileArchiveNode::storeUncompressed;
    Held<FResourceEntry> copy(static_cast<FResourceEntry*>(original.clone()));
    EXPECT_EQ(copy->getKind(), 6);
    EXPECT_STREQ(copy->getNameText().str(), "knob.png");
    EXPECT_EQ(copy->getOffset(), 77);
    EXPECT_EQ(copy->getSize(), 12);
    EXPECT_EQ(copy->getUncompressedSize(), 40);
    EXPECT_EQ(copy->nodeFlags, FFileArchiveNode::storeUncompressed);
    EXPECT_EQ(copy->getParent(), nullptr);

    FFileType* type = FFileType::findType("mrf");
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->getDescription().str(), "Morvantic Resource File");
    EXPECT_EQ(type->getMacType(), FFileType::makeMacType("MRFF"));
    EXPECT_TRUE(type->getMimeType().isEmpty());
    // Detection needs the whole 25-byte first line: one byte less, without the line feed, must not
    // count as this type.
    Held<FStream> head(streamOver(Bytes(kHeader, kHeader + 25)));
    EXPECT_EQ(FFileType::detect(head.get()), type);
    Held<FStream> almost(streamOver(Bytes(kHeader, kHeader + 24)));
    EXPECT_NE(FFileType::detect(almost.get()), type);

    Held<FResourceArchive> archive(onBytes(encode(sampleContainer())));
    ASSERT_TRUE(archive->open());
    EXPECT_TRUE(archive->getRoot()->isKindOf("FResourceEntry"));
    EXPECT_EQ(archive->getTree()->getRootObject(), archive->getRoot());
    Held<FFileArchiveNode> folderNode(archive->createNode(true));
    EXPECT_EQ(static_cast<FResourceEntry*>(folderNode.get())->getKind(), 1);
}

// --- layout ---

struct LayoutCase {
    int16 defaultVersion;
    bool engine;
    const char* magic;
    int32 trailerSize;
    bool wide;
};

TEST_F(FResourceArchiveTest, ABuiltContainerHasTheExactByteLayout) {
    smallTree();
    // With default version 0 the engine decides between MRFF and MRF2, as a version 1 trailer has
    // no room for an engine ID. Default version 3 gives MRF3 either way, and the 48-byte trailer
    // stays even without an engine.
    const LayoutCase cases[] = {
        {0, false, "MRFF", 16, false},
        {0, true, "MRF2", 48, false},
        {3, false, "MRF3", 48, true},
        {3, true, "MRF3", 48, true},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.magic + std::string(c.engine ? " with engine" : ""));
        FResourceArchive::defaultVersion = c.defaultVersion;
        Held<FResourceArchive> archive(archiveAt("out.mrf"));
        const int32 flags = FResourceArchive::kIncludeSubFolders | (c.engine ? FResourceArchive::kCompress : 0);
        ASSERT_TRUE(build(archive.get(), "src", flags, nullptr, c.engine ? &PZlibEngine::kClassID : nullptr));
        // The tree follows the folder's iteration order; the file must follow the tree.
        std::vector<std::string> order = entriesOf(archive.get());
        ASSERT_EQ(order.size(), 4u);
        ASSERT_TRUE(archive->close());

        Container expected;
        // Repeats the writer's choice independently: a default of 3 wins, otherwise an engine
        // needs 2, otherwise 1.
        expected.version = c.defaultVersion >= 3 ? 3 : c.engine ? 2 : 1;
        if (c.engine) expected.engineId = zlibId();
        for (const std::string& entry : order) {
            // Folders are not taken from the list; the img record is placed around its file below.
            if (entry.back() == '/') continue;
            const std::string content = fileContent(at("src" + entry));
            // The noise does not compress, the prose does.
            const bool packed = c.engine && entry != "/img/x.png";
            const std::string stored = packed ? zlibOf(content) : content;
            const int64 offset = 25 + int64(expected.data.size());
            expected.data += stored;
            // The img folder holds this one file, so its opening record goes right before it and
            // its end record right after it. More files in that folder would need another way to
            // place the pair.
            if (entry == "/img/x.png") expected.records.push_back(folderRecord("img"));
            const std::string name = entry.substr(entry.rfind('/') + 1);
            expected.records.push_back(packed ? packedRecord(name, offset, int64(stored.size()), int64(content.size()))
                                              : fileRecord(name, offset, int64(content.size())));
            if (entry == "/img/x.png") expected.records.push_back(endRecord());
        }
        const std::string bytes = fileContent(at("out.mrf"));
        EXPECT_EQ(bytes, encode(expected));

        // Read straight from the bytes: header, record count, trailer.
        EXPECT_EQ(bytes.substr(0, 25), kHeader);
        const size_t end = bytes.size();
        // Counted back from the end, the trailer has the magic at 4, its own size at 8, the record
        // count at 12 and the directory size at 16. The count is 5 for four entries because the
        // end record of img counts too.
        EXPECT_EQ(bytes.substr(end - 4), c.magic);
        EXPECT_EQ(bytes.substr(end - 8, 4), le32(c.trailerSize));
        EXPECT_EQ(bytes.substr(end - 12, 4), le32(5));
        const std::string directory = directoryOf(expected);
        EXPECT_EQ(bytes.substr(end - 16, 4), le32(int64(directory.size())));
        if (c.trailerSize == 48) {
            EXPECT_EQ(bytes.substr(end - 48, 32), c.engine ? zlibId() : std::string(32, '\0'));
        }
        // Pins the ID as a literal. Containers store it and the reader finds the engine by it, so
        // a changed class ID would leave existing compressed files without their engine.
        EXPECT_EQ(zlibId(), "443752F15680439CAC5CB48A13A8D6DE");
        // Every offset and size field is 8 bytes in version 3.
        const size_t recordStart = end - size_t(c.trailerSize) - directory.size();
        EXPECT_EQ(bytes.substr(recordStart, 4), le32(expected.records[0].kind));
        EXPECT_EQ(bytes.substr(recordStart + 4, c.wide ? 8 : 4), c.wide ? le64(25) : le32(25));
    }
}

TEST_F(FResourceArchiveTest, OffsetsAndSizesPast2GBMoveTheContainerToVersion3) {
    struct Case {
        int64 offset, size, uncompressed;
        bool compressed;
        const char* magic;
    };
    // The limit is INT32_MAX, 2147483647. An offset of 3 << 30 or a size of 5 << 30 is beyond it,
    // and 1 << 31 is just one past it; INT32_MAX itself still fits and keeps the 4-byte layout.
    // Any one of the three numbers is enough to widen the whole container.
    const Case cases[] = {
        {100, 5, 0, false, "MRFF"},
        {int64(3) << 30, 5, 0, false, "MRF3"},
        {100, int64(5) << 30, 0, false, "MRF3"},
        {100, 5, int64(1) << 31, true, "MRF3"},
        {100, 5, INT32_MAX, true, "MRFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "/" + std::to_string(c.size) + "/" + std::to_string(c.uncompressed));
        Held<FResourceArchive> archive(archiveAt("big.mrf"));
        ASSERT_TRUE(archive->create(0, nullptr));
        FPath path("/folder/big.bin", FPath::kFile);
        // Makes the missing parent folder as well, so the directory gets three records: folder,
        // file and end of folder.
        auto* entry = static_cast<FResourceEntry*>(archive->makeNode(&path));
        ASSERT_NE(entry, nullptr);
        // The numbers are set by hand and no data is written, which tests huge values without huge
        // files. The plain MRFF file has 25 + 54 + 16 = 95 bytes, so even offset 100 lies past its
        // end.
        entry->setOffset(c.offset);
        entry->setSize(c.size);
        entry->setUncompressedSize(c.uncompressed);
        if (c.compressed) entry->setKind(FResourceEntry::kFile | FResourceEntry::kCompressed);
        ASSERT_TRUE(archive->writeDirectory());
        ASSERT_TRUE(archive->close());

        const std::string bytes = fileContent(at("big.mrf"));
        EXPECT_EQ(bytes.substr(bytes.size() - 4), c.magic);
        Held<FResourceArchive> reader(archiveAt("big.mrf"));
        ASSERT_TRUE(reader->open());
        FFileArchiveNode* found = reader->findNode(&path);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getOffset(), c.offset);
        EXPECT_EQ(found->getSize(), c.size);
        // An entry that is not compressed reports its stored size here, since its record has no
        // uncompressed size.
        EXPECT_EQ(found->getUncompressedSize(), c.compressed ? c.uncompressed : c.size);
        // The file holds no such bytes.
        EXPECT_EQ(readEntry(reader.get(), "/folder/big.bin"), "<null>");
    }
}

TEST_F(FResourceArchiveTest, TheWriterRefusesTreesThatCouldNotBeReadBack) {
    // The depth counts folders only: a depth of 2 gives "/d/d/file.txt".
    auto deepPath = [](int32 depth) {
        std::string path;
        for (int32 i = 0; i < depth; i++)
            path += "/d";
        return path + "/file.txt";
    };
    struct Case {
        std::string entry;
        bool written;
    };
    // The limits match those of the reader in the bad input cases: names up to 255 bytes, no line
    // feed, and at most kMaxDepth folders above a file. Both sides of each limit are tried, so
    // moving it in the writer or the reader alone shows up.
    const Case cases[] = {
        {"/" + std::string(255, 'n'), true},
        {"/" + std::string(256, 'n'), false},
        {"/a\nb", false},
        {deepPath(FResourceArchive::kMaxDepth), true},
        {deepPath(FResourceArchive::kMaxDepth + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.substr(0, 40));
        Held<FResourceArchive> archive(archiveAt("out.mrf"));
        ASSERT_TRUE(archive->create(0, nullptr));
        FPath path(c.entry.c_str(), FPath::kFile);
        auto* entry = static_cast<FResourceEntry*>(archive->makeNode(&path));
        // The tree itself accepts the entry even when it cannot be written; the refusal comes from
        // writeDirectory.
        ASSERT_NE(entry, nullptr);
        entry->setOffset(25);
        entry->setSize(0);
        EXPECT_EQ(archive->writeDirectory(), c.written);
        ASSERT_TRUE(archive->close());
        // A refused directory leaves no complete container to open, so these cases end with the
        // close.
        if (!c.written) continue;
        ASSERT_TRUE(archive->open());
        EXPECT_NE(archive->findNode(&path), nullptr);
    }
}

// --- building and reading back ---

TEST_F(FResourceArchiveTest, EveryEntryReadsBackByteExact) {
    folder("src/deep/er/still");
    touch("src/readme.txt", prose(200000));
    touch("src/noise.bin", noise(150000, 7));
    touch("src/deep/one.txt", prose(100));
    touch("src/deep/er/still/two.bin", noise(70000, 9));
    touch("src/deep/er/three.txt", prose(65536));
    // 1 takes in subfolders, 3 compresses as well.
    for (int32 flags : {1, 3}) {
        SCOPED_TRACE(flags);
        Held<FResourceArchive> archive(built("out.mrf", "src", flags));
        // Without compression the container names no engine, so none is made on opening.
        EXPECT_EQ(archive->getEngine() != nullptr, flags == 3);
        for (const char* entry :
             {"/readme.txt", "/noise.bin", "/deep/one.txt", "/deep/er/still/two.bin", "/deep/er/three.txt"}) {
            SCOPED_TRACE(entry);
            EXPECT_EQ(readEntry(archive.get(), entry), fileContent(at(std::string("src") + entry)));
        }

        // A compressed entry: the stream's size is the content's, the path's size the stored one's.
        FPath readme("/readme.txt", FPath::kFile);
        auto* node = static_cast<FResourceEntry*>(archive->findNode(&readme));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->isCompressed(), flags == 3);
        FStream* stream = archive->openRead(&readme, 5, nullptr);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(archive->getStreamSize(stream), 200000);
        // The path's size is the packed one for a compressed entry, while the open stream reports
        // all 200000 bytes. Code that sizes a buffer must ask the stream.
        EXPECT_EQ(archive->getSize(&readme), node->getSize());
        if (flags == 3) {
            EXPECT_LT(node->getSize(), 20000);
            // Random access through the view of the whole content.
            FUncompressedView view(stream);
            uint8 piece[10];
            ASSERT_EQ(view.getStream()->seek(150000, 0), 150000);
            ASSERT_EQ(view.getStream()->read(piece, 10), 10);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(piece), 10), prose(200000).substr(150000, 10));
        }
        EXPECT_TRUE(archive->closeStream(stream));
        FPath noiseEntry("/noise.bin", FPath::kFile);
        // Noise does not get smaller, so its entry is stored as is even in a container that has an
        // engine.
        EXPECT_FALSE(static_cast<FResourceEntry*>(archive->findNode(&noiseEntry))->isCompressed());

        // Extracting everything gives the source tree back.
        fs::remove_all(at("out"));
        folder("out");
        FNPath target(at("out").c_str(), FPath::kFolder);
        ASSERT_TRUE(archive->extractAll(&target, nullptr));
        EXPECT_EQ(treeOf(at("out")), treeOf(at("src")));

        // Opening for writing copies the content out decompressed; a removed entry is gone.
        EXPECT_EQ(readEntry(archive.get(), "/deep/one.txt", 3), prose(100));
        // This and the open for writing change the tree in memory, so they come after the
        // comparisons with the source. The next pass builds the file again.
        EXPECT_TRUE(archive->remove(&readme));
        EXPECT_EQ(readEntry(archive.get(), "/readme.txt"), "<null>");
    }
}

TEST_F(FResourceArchiveTest, BuildFlagsAndThePathFilterChooseWhatEnters) {
    folder("src/sub");
    folder("src/hollow");
    folder("src/skip");
    touch("src/a.txt", "alpha");
    touch("src/empty.txt", "");
    touch("src/sub/x.txt", "ex");
    touch("src/hollow/zero.txt", "");
    touch("src/skip/s.txt", "skipped");

    class SkipFilter : public IResourceArchivePathFilter {
    public:
        // Matches the bare name at any depth. Refusing a folder keeps its files out too, without a
        // question for each of them.
        bool accept(FPath* item) override { return std::strcmp(item->getName().str(), "skip") != 0; }
    };
    SkipFilter filter;
    struct Case {
        int32 flags;
        bool filtered;
        std::vector<std::string> entries;
    };
    // empty.txt is in no list, as files without content never enter. The folder hollow holds just
    // such a file, so it is kept as an empty folder with flag 1 and dropped once flag 4 is added.
    // Without flag 1 folders are not entered at all.
    const Case cases[] = {
        {0, false, {"/a.txt"}},
        {1, false, {"/a.txt", "/hollow/", "/skip/", "/skip/s.txt", "/sub/", "/sub/x.txt"}},
        {1 | 4, false, {"/a.txt", "/skip/", "/skip/s.txt", "/sub/", "/sub/x.txt"}},
        {1 | 4, true, {"/a.txt", "/sub/", "/sub/x.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + (c.filtered ? " filtered" : ""));
        Held<FResourceArchive> archive(archiveAt("out.mrf"));
        archive->pathFilter = c.filtered ? &filter : nullptr;
        ASSERT_TRUE(build(archive.get(), "src", c.flags));
        archive->pathFilter = nullptr;
        ASSERT_TRUE(archive->open());
        std::vector<std::string> entries = entriesOf(archive.get());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, c.entries);
    }
}

TEST_F(FResourceArchiveTest, ABuildPassesOverItselfBrokenLinksAndLinksBackUp) {
    folder("src/sub");
    std::vector<std::string> expected;
    for (int i = 0; i < 5; i++) {
        touch("src/f" + std::to_string(i) + ".txt", prose(100 + size_t(i)));
        expected.push_back("/f" + std::to_string(i) + ".txt");
    }
    touch("src/sub/s.txt", "s");
    link(at("src/nowhere"), "src/dangling");
    // Leads from src/sub to src again; a build that followed it would go round without an end.
    link(at("src"), "src/sub/up");
    expected.push_back("/sub/");
    expected.push_back("/sub/s.txt");
    // Written into the very folder it is built from.
    Held<FResourceArchive> archive(archiveAt("src/self.mrf"));
    ASSERT_TRUE(build(archive.get(), "src", FResourceArchive::kIncludeSubFolders));
    ASSERT_TRUE(archive->open());
    std::vector<std::string> entries = entriesOf(archive.get());
    // The build takes files in the order the folder gives them, so the list is sorted before it is
    // compared. The expected list is already in order, as 'f' comes before 's'.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, expected);
}

TEST_F(FResourceArchiveTest, ABuildReportsProgressAndACancelLeavesAValidContainer) {
    folder("src");
    std::vector<std::string> contents;
    for (int i = 0; i < 4; i++) {
        contents.push_back(noise(100000 + size_t(i), uint32(i + 1)));
        touch("src/f" + std::to_string(i) + ".bin", contents.back());
    }
    // The sizes are 100000 to 100003, so the extra bytes are 0 + 1 + 2 + 3 = 6. Progress is
    // measured in bytes of the sources, not in files.
    const int64 total = 4 * 100000 + 6;

    CancellingHook whole;
    Held<FResourceArchive> archive(archiveAt("out.mrf"));
    ASSERT_TRUE(build(archive.get(), "src", 0, &whole));
    EXPECT_EQ(whole.maximum, total);
    EXPECT_EQ(whole.position, total);
    // The flag belongs to the running operation. It has to be gone afterwards, or the hook would
    // keep a pointer to something that no longer exists.
    EXPECT_EQ(whole.getCancelFlag(), nullptr);
    EXPECT_FALSE(whole.isActive());

    // Cancelled while the third file is stored: the first two are in the container.
    CancellingHook hook;
    hook.cancelAtText = 4; // "" first, then one text per file
    // A cancelled build still returns true: it stops taking files and writes a directory for those
    // already complete.
    ASSERT_TRUE(build(archive.get(), "src", 0, &hook));
    ASSERT_EQ(hook.texts.size(), 4u);
    ASSERT_TRUE(archive->close());
    ASSERT_TRUE(archive->open());
    std::vector<std::string> entries = entriesOf(archive.get());
    ASSERT_EQ(entries.size(), 2u);
    // Which files come first depends on the folder's order, so the names are taken from the texts
    // the hook was shown.
    EXPECT_EQ(entries[0], "/" + hook.texts[1]);
    EXPECT_EQ(entries[1], "/" + hook.texts[2]);
    for (const std::string& entry : entries)
        EXPECT_EQ(readEntry(archive.get(), entry.c_str()), fileContent(at("src" + entry)));
}

TEST_F(FResourceArchiveTest, AWriteThatFallsShortFailsTheBuild) {
    folder("noise");
    folder("prose");
    touch("noise/noise.bin", noise(300000, 3));
    touch("prose/prose.txt", prose(2000000));
    struct Case {
        const char* source;
        int32 flags;
        rlim_t limit;
    };
    // Enough for the header, not for the data.
    for (const Case& c : {Case{"noise", 0, 100000}, Case{"prose", FResourceArchive::kCompress, 2000}}) {
        SCOPED_TRACE(c.flags);
        // The file size limit holds for a whole process, and lowering the hard limit cannot be
        // undone without privileges, so the build runs in a child. Checks made there would not
        // reach the parent; the result travels in the exit status.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Passing the limit raises this signal, which ends the process by default. Ignored, it
            // turns the write into an ordinary error that the archive has to notice.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
            auto* archive = archiveAt("out.mrf");
            const bool ok = build(archive, c.source, c.flags);
            archive->release();
            // 0 means the build failed as it should, 1 that it claimed success, and 3 above that
            // the limit could not be set. _exit leaves without running the parent's cleanup, such
            // as removing the shared test folders, a second time in the child.
            _exit(ok ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the build reported success";
    }
}

// Faults: a source whose read failed was stored as complete (a buffered file only records the
// error), and a FIFO source blocked a rebuild in its open for ever.
TEST_F(FResourceArchiveTest, ASourceThatCannotBeReadWholeFailsItsEntry) {
    folder("src");
    touch("src/good.txt", prose(100));
    // Opens like a file, but reading from its start fails, as nothing is mapped at address 0. This
    // gives a read error without a faulty disk.
    link("/proc/self/mem", "src/unreadable");
    for (int32 flags : {0, int32(FResourceArchive::kCompress)}) {
        Held<FResourceArchive> archive(archiveAt("out.mrf"));
        EXPECT_FALSE(build(archive.get(), "src", flags)) << flags;
        // The result is false, yet the readable file is kept and the failed entry is not left in
        // the tree half stored.
        EXPECT_EQ(entriesOf(archive.get()), std::vector<std::string>{"/good.txt"}) << flags;
    }
    fs::remove(at("src/unreadable"));

    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
    link("/proc/self/mem", "unreadable");
    for (const char* source : {"pipe", "unreadable"}) {
        SCOPED_TRACE(source);
        Held<FResourceArchive> archive(built("out.mrf", "src", 0));
        FPath entry("/attached.bin", FPath::kFile);
        Held<FNPath> local(new FNPath(at(source).c_str(), FPath::kFile));
        // Attaches a file of the disk to an entry. Its content is first read in the rebuild, so an
        // unreadable source is noticed there and not here.
        ASSERT_TRUE(archive->setLocalFile(&entry, local.get()));
        EXPECT_FALSE(archive->rebuild(0, nullptr, nullptr));
        // The archive must still read from its old file after the failure.
        EXPECT_EQ(readEntry(archive.get(), "/good.txt"), prose(100));
    }
}

TEST_F(FResourceArchiveTest, AVirtualFileSystemOpensTheContainer) {
    folder("skin/images");
    touch("skin/skin.xml", "<skin name='packed'/>");
    touch("skin/images/knob.png", noise(5000));
    Held<FResourceArchive> archive(archiveAt("skin.mrf"));
    ASSERT_TRUE(build(archive.get(), "skin", 3));
    archive->close();

    FNPath root(at("skin.mrf").c_str(), FPath::kFile);
    // The path names a file, not a folder, so the virtual system has to find out by the file type
    // that an archive class can open it.
    Held<FVFileSystem> vfs(new FVFileSystem(&root, true));
    ASSERT_TRUE(vfs->isValid());
    EXPECT_TRUE(vfs->getFileSystem()->isKindOf("FResourceArchive"));
    EXPECT_EQ(readEntry(vfs.get(), "/skin.xml"), "<skin name='packed'/>");
    EXPECT_EQ(readEntry(vfs.get(), "/images/knob.png"), noise(5000));

    // A file of that type that is no container opens nothing.
    touch("fake.mrf", "Morvantic Resource File\r\nnothing else");
    FNPath fake(at("fake.mrf").c_str(), FPath::kFile);
    Held<FVFileSystem> none(new FVFileSystem(&fake, true));
    EXPECT_FALSE(none->isValid());
}

// Fault: of two entries whose names differ only in case the second could not be reached.
TEST_F(FResourceArchiveTest, NamesThatDifferOnlyInCaseAreDifferentEntries) {
    folder("src/sub");
    folder("src/SUB");
    touch("src/a.txt", "lower");
    touch("src/A.TXT", "upper");
    touch("src/sub/x", "lower folder");
    touch("src/SUB/x", "upper folder");
    Held<FResourceArchive> archive(archiveAt("out.mrf"));
    ASSERT_TRUE(build(archive.get(), "src", FResourceArchive::kIncludeSubFolders));
    ASSERT_TRUE(archive->open());
    // The exact spelling has to win over the lookup that ignores case; otherwise both names would
    // lead to whichever entry comes first.
    EXPECT_EQ(readEntry(archive.get(), "/a.txt"), "lower");
    EXPECT_EQ(readEntry(archive.get(), "/A.TXT"), "upper");
    EXPECT_EQ(readEntry(archive.get(), "/sub/x"), "lower folder");
    EXPECT_EQ(readEntry(archive.get(), "/SUB/x"), "upper folder");
    // Without an exact match a name still finds its entry ignoring case.
    EXPECT_NE(readEntry(archive.get(), "/A.txt"), "<null>");

    folder("out");
    Held<FNPath> target(new FNPath(at("out").c_str(), FPath::kFolder));
    ASSERT_TRUE(archive->extractAll(target.get(), nullptr));
    EXPECT_EQ(treeOf(at("out")), treeOf(at("src")));
}

// --- rebuilding ---

TEST_F(FResourceArchiveTest, ARebuildFoldsInLocalCopiesAndLeavesOutRemovedEntries) {
    smallTree();
    Held<FResourceArchive> archive(built("out.mrf", "src", 3));
    // Goes to a local copy beside the container, which stays unchanged until the rebuild takes the
    // copy in.
    ASSERT_TRUE(writeEntry(archive.get(), "/a.txt", "rewritten"));
    ASSERT_TRUE(writeEntry(archive.get(), "/new/n.txt", prose(9000)));
    FPath x("/img/x.png", FPath::kFile);
    ASSERT_TRUE(archive->remove(&x));
    // A link where the new file once went leads nowhere: the rebuild never writes through it.
    link(at("made-through-the-link"), "~out.mrf");

    CancellingHook hook;
    ASSERT_TRUE(archive->rebuild(0, nullptr, &hook));
    EXPECT_FALSE(fs::exists(at("made-through-the-link")));
    // The test's own link has to go before the folder is searched for leftover temporary files.
    fs::remove(at("~out.mrf"));
    EXPECT_EQ(hook.maximum, 4);
    // a.txt, b.txt and n.txt are counted as they are added; x.png was removed, so the count ends
    // below the maximum.
    EXPECT_EQ(hook.advanced, 3);
    EXPECT_NE(std::find(hook.texts.begin(), hook.texts.end(), "Adding File: n.txt..."), hook.texts.end());

    // Reopened on the new file, which a fresh archive reads alike; no temporary file is left.
    Held<FResourceArchive> fresh(archiveAt("out.mrf"));
    ASSERT_TRUE(fresh->open());
    for (FResourceArchive* reader : {archive.get(), fresh.get()}) {
        EXPECT_EQ(readEntry(reader, "/a.txt"), "rewritten");
        EXPECT_EQ(readEntry(reader, "/new/n.txt"), prose(9000));
        EXPECT_EQ(readEntry(reader, "/b.txt"), prose(2500) + "end");
        EXPECT_FALSE(reader->exists(&x));
        // Flags of 0 asked for no compression, yet the engine stays: a rebuild keeps the one the
        // archive has. The fresh reader shows that its ID is in the new file.
        EXPECT_NE(reader->getEngine(), nullptr);
    }
    EXPECT_TRUE(diskfault::temporaryFiles(root).empty());
    std::string bytes = fileContent(at("out.mrf"));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "MRF2");

    // Into a target: the archive file stays as it is; with compression asked for, entries are.
    Held<FResourceArchive> plain(built("plain.mrf", "src", 1));
    const std::string before = fileContent(at("plain.mrf"));
    FNPath target(at("packed.mrf").c_str(), FPath::kFile);
    ASSERT_TRUE(plain->rebuild(FResourceArchive::kCompress, &target, nullptr));
    EXPECT_EQ(fileContent(at("plain.mrf")), before);
    Held<FResourceArchive> packed(archiveAt("packed.mrf"));
    ASSERT_TRUE(packed->open());
    FPath a("/a.txt", FPath::kFile);
    // plain.mrf has no engine, so the entry can only have been packed during the rebuild into the
    // target.
    EXPECT_TRUE(static_cast<FResourceEntry*>(packed->findNode(&a))->isCompressed());
    EXPECT_EQ(readEntry(packed.get(), "/img/x.png"), noise(3000));
}

TEST_F(FResourceArchiveTest, AFailedRebuildLeavesTheArchiveFileAsItWas) {
    smallTree();
    touch("attached.txt", "attached");
    // Answers a missing entry with "go on". Without a filter the same situation ends the rebuild.
    class Skipping : public IResourceArchivePathFilter {
    public:
        void entryMissing(FResourceArchive*, FFileArchiveNode*, bool* stop) override {
            missing++;
            *stop = false;
        }
        int missing = 0;
    };
    enum Outcome { kFails, kSkips };
    struct Case {
        const char* name;
        std::function<void(FResourceArchive*)> change;
        Outcome outcome;
        int32 cancelAtAdvance;
    };
    // The failures strike at different moments: after the first file, on a source that has gone,
    // and at the directory, when the data is already copied. None may touch the old file, so the
    // new one has to be complete before it takes its place.
    const Case cases[] = {
        {"cancelled", [](FResourceArchive*) {}, kFails, 1},
        {"entry missing",
         [this](FResourceArchive* archive) {
             FPath b("/b.txt", FPath::kFile);
             Held<FNPath> file(new FNPath(at("attached.txt").c_str(), FPath::kFile));
             // The entry now points to the disk; removing the file right after makes it vanish
             // between attaching and rebuilding.
             archive->setLocalFile(&b, file.get());
             fs::remove(at("attached.txt"));
         },
         kFails, 0},
        {"entry missing, skipped by the filter",
         [this](FResourceArchive* archive) {
             // The case before removed the file, so it is made again.
             touch("attached.txt", "attached");
             FPath b("/b.txt", FPath::kFile);
             Held<FNPath> file(new FNPath(at("attached.txt").c_str(), FPath::kFile));
             archive->setLocalFile(&b, file.get());
             fs::remove(at("attached.txt"));
         },
         kSkips, 0},
        {"name too long to read back",
         [](FResourceArchive* archive) {
             FPath b("/b.txt", FPath::kFile);
             // The tree takes the 256 bytes as a name; the writer refuses anything above 255.
             archive->rename(&b, std::string(256, 'n').c_str());
         },
         kFails, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held<FResourceArchive> archive(built("out.mrf", "src", 3));
        const std::string before = fileContent(at("out.mrf"));
        c.change(archive.get());
        CancellingHook hook;
        hook.cancelAtAdvance = c.cancelAtAdvance;
        Skipping filter;
        if (c.outcome == kSkips) archive->pathFilter = &filter;
        const bool ok = archive->rebuild(0, nullptr, &hook);
        archive->pathFilter = nullptr;
        EXPECT_EQ(ok, c.outcome == kSkips);
        EXPECT_TRUE(diskfault::temporaryFiles(root).empty());
        if (c.outcome == kFails) {
            EXPECT_EQ(fileContent(at("out.mrf")), before);
        } else {
            EXPECT_EQ(filter.missing, 1);
            std::vector<std::string> entries = entriesOf(archive.get());
            // The rebuild succeeds without the missing entry, so it must not stay in the tree
            // either.
            EXPECT_EQ(std::count(entries.begin(), entries.end(), "/b.txt"), 0);
        }
        // Open again either way.
        EXPECT_EQ(readEntry(archive.get(), "/a.txt"), prose(4000));
    }
}

// Fault: a rebuild that failed dropped the tree, so local copies were lost and an archive made
// with create could never be rebuilt again.
TEST_F(FResourceArchiveTest, AFailedRebuildKeepsTheTreeForARetry) {
    folder("src");
    touch("src/one.txt", prose(3000));
    touch("src/two.txt", noise(5000));
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        // create has to start from nothing in both passes.
        fs::remove_all(at("made.mrf"));
        Held<FResourceArchive> archive(archiveAt("made.mrf"));
        ASSERT_TRUE(archive->create(0, nullptr));
        for (const char* name : {"one.txt", "two.txt"}) {
            FPath entry((std::string("/") + name).c_str(), FPath::kFile);
            Held<FNPath> local(new FNPath(at(std::string("src/") + name).c_str(), FPath::kFile));
            ASSERT_TRUE(archive->setLocalFile(&entry, local.get()));
        }
        // Content that exists only as a local copy, so a tree lost in the failed rebuild could not
        // be made again from src.
        ASSERT_TRUE(writeEntry(archive.get(), "/three.txt", "written"));

        CancellingHook hook;
        if (cancel) {
            hook.cancelAtAdvance = 1;
        } else {
            // Moved instead of deleted, so that the same source can be put back for the retry.
            fs::rename(at("src/two.txt"), at("src/away.txt"));
        }
        EXPECT_FALSE(archive->rebuild(0, nullptr, &hook));
        // The order is that of adding. All three entries remain although none has been stored in
        // the file so far.
        EXPECT_EQ(entriesOf(archive.get()), (std::vector<std::string>{"/one.txt", "/two.txt", "/three.txt"}));
        EXPECT_EQ(readEntry(archive.get(), "/one.txt"), prose(3000));
        EXPECT_EQ(readEntry(archive.get(), "/three.txt"), "written");
        if (!cancel) fs::rename(at("src/away.txt"), at("src/two.txt"));

        // Same object, same tree: the retry needs no new call of setLocalFile.
        ASSERT_TRUE(archive->rebuild(0, nullptr, nullptr));
        Held<FResourceArchive> reader(archiveAt("made.mrf"));
        ASSERT_TRUE(reader->open());
        EXPECT_EQ(readEntry(reader.get(), "/two.txt"), noise(5000));
        EXPECT_EQ(readEntry(reader.get(), "/three.txt"), "written");
    }

    // Entries stored in the archive file read as before after a failed rebuild of it.
    Held<FResourceArchive> stored(built("out.mrf", "src", FResourceArchive::kCompress));
    CancellingHook hook;
    hook.cancelAtAdvance = 1;
    EXPECT_FALSE(stored->rebuild(0, nullptr, &hook));
    EXPECT_EQ(readEntry(stored.get(), "/one.txt"), prose(3000));
    EXPECT_EQ(readEntry(stored.get(), "/two.txt"), noise(5000));
}

// --- bad input ---

enum Expect { kOpens, kRefused, kEntryNull, kReadFails };

struct BadCase {
    const char* name;
    // A function and not the bytes, so a container is made when its case runs and the large ones
    // do not all sit in memory.
    std::function<std::string()> bytes;
    Expect expect;
};

std::string withByte(std::string bytes, size_t at, char c) {
    bytes[at] = c;
    return bytes;
}

// A folder nested depth levels deep around one file.
Container nested(int32 depth) {
    Container c = sampleContainer();
    c.records.clear();
    for (int32 i = 0; i < depth; i++)
        c.records.push_back(folderRecord("d"));
    c.records.push_back(fileRecord("a.txt", 25, 5));
    for (int32 i = 0; i < depth; i++)
        c.records.push_back(endRecord());
    return c;
}

// Changes the record but not the data. The refused names are those that would leave the folder or
// blur the tree when extracted: "..", ".", a name with a slash, an empty one, one with a line
// feed, and those above 255 bytes.
Container withFirstName(const std::string& name, int32 kind = 2) {
    Container c = sampleContainer();
    c.records[0].name = name;
    c.records[0].kind = kind;
    return c;
}

// The data ends before byte 37. Offset 36 with size 5 reaches 41 and offset 25 with size 13
// reaches 38, so both are outside. Version 3 is needed for values such as INT64_MAX - 2, where
// adding the size 5 overflows; a range check has to compare without that sum.
Container withFirst(int32 version, int64 offset, int64 size) {
    Container c = sampleContainer(version);
    c.records[0].offset = offset;
    c.records[0].size = size;
    return c;
}

const std::vector<BadCase>& badCases() {
    // Grouped by what is damaged: first line, trailer, nesting, names, and then the place and
    // content of the entry a.txt. The valid ones at the start show that the encoder itself is
    // understood, so a refusal further down comes from the one changed value.
    static const std::vector<BadCase> cases = {
        {"valid", [] { return encode(sampleContainer()); }, kOpens},
        {"valid version 3", [] { return encode(sampleContainer(3)); }, kOpens},
        {"valid with engine", [] { return encode(packedContainer()); }, kOpens},
        {"empty file", [] { return std::string(); }, kRefused},
        {"only the header", [] { return std::string(kHeader); }, kRefused},
        {"wrong magic",
         [] {
             Container c = sampleContainer();
             c.magic = "MRFQ";
             return encode(c);
         },
         kRefused},
        {"first line ends in a lone line feed", [] { return withByte(encode(sampleContainer()), 23, '\n'); }, kRefused},
        {"other first line", [] { return withByte(encode(sampleContainer()), 0, 'm'); }, kRefused},
        {"negative count",
         [] {
             Container c = sampleContainer();
             c.count = -1;
             return encode(c);
         },
         kRefused},
        {"count beyond the directory",
         [] {
             Container c = sampleContainer();
             // 85 bytes cannot hold a million records, so the count has to be checked before
             // memory is set aside for it.
             c.count = 1000000;
             return encode(c);
         },
         kRefused},
        {"count one short",
         [] {
             Container c = sampleContainer();
             // The 18 bytes of b.txt would be left over. The directory must be used up exactly,
             // not just far enough.
             c.count = 4;
             return encode(c);
         },
         kRefused},
        {"record past the directory",
         [] {
             Container c = sampleContainer();
             // The sixth record would have to start where the directory ends and the trailer
             // begins.
             c.count = 6;
             return encode(c);
         },
         kRefused},
        {"negative directory size",
         [] {
             Container c = sampleContainer();
             c.directorySize = -5;
             return encode(c);
         },
         kRefused},
        {"directory larger than the file",
         [] {
             Container c = sampleContainer();
             c.directorySize = 100000;
             return encode(c);
         },
         kRefused},
        {"directory size one short",
         [] {
             Container c = sampleContainer();
             // 84 instead of 85: counted back from the trailer, the directory would start one byte
             // into its first record.
             c.directorySize = int64(directoryOf(c).size()) - 1;
             return encode(c);
         },
         kRefused},
        {"trailer size too small",
         [] {
             Container c = sampleContainer(2);
             // A version 2 trailer has 48 bytes; 16 would leave out the engine ID.
             c.trailerSize = 16;
             return encode(c);
         },
         kRefused},
        {"trailer size beyond the file",
         [] {
             Container c = sampleContainer();
             // The largest 4-byte number, far more than the 138 bytes of the file.
             c.trailerSize = 0x7FFFFFFF;
             return encode(c);
         },
         kRefused},
        {"folder never closed",
         [] {
             Container c = sampleContainer();
             // Takes out the end record of img. The count follows the records, so just the nesting
             // is wrong.
             c.records.erase(c.records.begin() + 3);
             return encode(c);
         },
         kRefused},
        {"end of folder at the top",
         [] {
             Container c = sampleContainer();
             // Closes a folder before one was opened, which would lead above the root.
             c.records.insert(c.records.begin(), endRecord());
             return encode(c);
         },
         kRefused},
        {"folders as deep as allowed", [] { return encode(nested(FResourceArchive::kMaxDepth)); }, kOpens},
        {"folders too deep", [] { return encode(nested(FResourceArchive::kMaxDepth + 1)); }, kRefused},
        {"folders far too deep", [] { return encode(nested(100000)); }, kRefused},
        {"file named ..", [] { return encode(withFirstName("..")); }, kRefused},
        {"file named .", [] { return encode(withFirstName(".")); }, kRefused},
        {"folder named a/b", [] { return encode(withFirstName("a/b", 1)); }, kRefused},
        {"file named a/b", [] { return encode(withFirstName("a/b")); }, kRefused},
        {"empty name", [] { return encode(withFirstName("")); }, kRefused},
        {"line feed in a name", [] { return encode(withFirstName("a\nb")); }, kRefused},
        {"name of 255 bytes", [] { return encode(withFirstName(std::string(255, 'n'))); }, kOpens},
        {"name of 256 bytes", [] { return encode(withFirstName(std::string(256, 'n'))); }, kRefused},
        {"name of 5000 bytes", [] { return encode(withFirstName(std::string(5000, 'n'))); }, kRefused},
        {"unknown engine",
         [] {
             Container c = packedContainer();
             c.engineId = "0123456789ABCDEF0123456789ABCDEF";
             return encode(c);
         },
         kRefused},
        // The container opens; the entry's bytes are not in it.
        {"offset past the data", [] { return encode(withFirst(1, 36, 5)); }, kEntryNull},
        {"offset in the directory", [] { return encode(withFirst(1, 40, 2)); }, kEntryNull},
        {"size past the data", [] { return encode(withFirst(1, 25, 13)); }, kEntryNull},
        {"negative 4-byte offset", [] { return encode(withFirst(1, 0xFFFFFFF0, 5)); }, kEntryNull},
        {"negative 8-byte offset", [] { return encode(withFirst(3, -25, 5)); }, kEntryNull},
        {"offset inside the header", [] { return encode(withFirst(1, 3, 5)); }, kEntryNull},
        {"huge size", [] { return encode(withFirst(3, 25, INT64_MAX)); }, kEntryNull},
        {"offset plus size overflowing", [] { return encode(withFirst(3, INT64_MAX - 2, 5)); }, kEntryNull},
        {"zero size", [] { return encode(withFirst(1, 25, 0)); }, kEntryNull},
        {"negative size", [] { return encode(withFirst(1, 25, -1)); }, kEntryNull},
        {"negative uncompressed size",
         [] {
             Container c = packedContainer();
             c.records[0].uncompressed = -1;
             return encode(c);
         },
         kEntryNull},
        {"corrupt compressed data",
         [] {
             Container c = packedContainer();
             // The first 10 bytes stay, so the two-byte zlib header is intact and the damage shows
             // only while the data is unpacked.
             for (size_t i = 10; i < 60; i++)
                 c.data[i] = char(c.data[i] ^ 0x5A);
             return encode(c);
         },
         kReadFails},
        {"compressed data cut short",
         [] {
             Container c = packedContainer();
             // The stream loses its tail, checksum included, while 3000 bytes are still declared.
             // Unpacking runs out of input before the end.
             c.records[0].size -= 10;
             return encode(c);
         },
         kReadFails},
        {"zlib bomb",
         [] {
             // Ten megabytes of zeros in a few kilobytes, declared as 1000 bytes.
             Container c;
             c.version = 2;
             c.engineId = zlibId();
             // 10 << 20 is 10485760 zeros. The read has to fail once the output passes the
             // declared 1000 bytes instead of unpacking on.
             c.data = zlibOf(std::string(10 << 20, '\0'));
             c.records = {packedRecord("a.txt", 25, int64(c.data.size()), 1000)};
             return encode(c);
         },
         kReadFails},
    };
    return cases;
}

TEST_F(FResourceArchiveTest, BadInputIsRefused) {
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        // Shown messages pile up across cases, and the unknown engine adds one.
        UAlert::clearShownMessages();
        Held<FResourceArchive> archive(onBytes(c.bytes()));
        const bool opened = archive->open();
        EXPECT_EQ(opened, c.expect != kRefused);
        if (!opened) {
            // A refused open leaves nothing behind: neither the part of the tree read so far nor
            // the engine.
            EXPECT_EQ(archive->getRoot(), nullptr);
            EXPECT_EQ(archive->getEngine(), nullptr);
            continue;
        }
        const std::string content = readEntry(archive.get(), "/a.txt");
        if (c.expect == kEntryNull) {
            EXPECT_EQ(content, "<null>");
        }
        if (c.expect == kReadFails) {
            EXPECT_EQ(content, "<error>");
            // Nothing of a failed entry reaches the disk.
            FPath entry("/a.txt", FPath::kFile);
            FNPath target(at("contents").c_str(), FPath::kFolder);
            EXPECT_FALSE(archive->extractFile(&entry, &target, nullptr));
            EXPECT_FALSE(fs::exists(at("contents/a.txt")));
        }
        if (c.expect == kOpens) {
            EXPECT_FALSE(entriesOf(archive.get()).empty());
        }
    }
}

TEST_F(FResourceArchiveTest, AContainerCutAtAnyOffsetIsRefused) {
    for (const Container& c : {sampleContainer(1), sampleContainer(3), packedContainer(2)}) {
        const std::string bytes = encode(c);
        SCOPED_TRACE(bytes.substr(bytes.size() - 4));
        // The trailer sits at the end, so any cut takes off part of the magic, and the last four
        // bytes left come from elsewhere. The first sample has 138 bytes and gives 138 cuts, from
        // the empty file to one byte short.
        for (size_t cut = 0; cut < bytes.size(); cut++) {
            Held<FResourceArchive> archive(onBytes(bytes.substr(0, cut)));
            EXPECT_FALSE(archive->open()) << "cut at " << cut;
        }
        Held<FResourceArchive> whole(onBytes(bytes));
        EXPECT_TRUE(whole->open());
    }
}

TEST_F(FResourceArchiveTest, AnUnknownEngineIsReportedWhenTheAlertIsOn) {
    Container c = packedContainer();
    c.engineId = "0123456789ABCDEF0123456789ABCDEF";
    for (bool alert : {true, false}) {
        FCompressionStream::setCompressionAlertEnabled(alert);
        UAlert::clearShownMessages();
        Held<FResourceArchive> archive(onBytes(encode(c)));
        EXPECT_FALSE(archive->open());
        std::vector<std::string> expected;
        // The open fails in both passes; the switch affects the message alone.
        if (alert) expected.push_back("Resource File Error: Compression not supported!");
        EXPECT_EQ(UAlert::getShownMessages(), expected);
    }
    // The engine of a container is made from its class ID, and goes with close.
    Held<FResourceArchive> archive(onBytes(encode(packedContainer())));
    ASSERT_TRUE(archive->open());
    ASSERT_NE(archive->getEngine(), nullptr);
    EXPECT_TRUE(archive->getEngine()->isKindOf("PZlibEngine"));
    EXPECT_EQ(readEntry(archive.get(), "/a.txt"), prose(3000));
    EXPECT_TRUE(archive->close());
    EXPECT_EQ(archive->getEngine(), nullptr);
    const FUID unknown(1, 2, 3, 4);
    EXPECT_FALSE(archive->setEngine(&unknown));
    // Null is a valid choice and means no engine, unlike an ID for which no class is registered.
    EXPECT_TRUE(archive->setEngine(nullptr));
}

TEST_F(FResourceArchiveTest, RegisteredFormatsExtendTheMagics) {
    EXPECT_EQ(FResourceArchive::versionOf(FResourceArchive::makeMagic("MRFF")), 1);
    EXPECT_EQ(FResourceArchive::versionOf(FResourceArchive::makeMagic("MRF2")), 2);
    EXPECT_EQ(FResourceArchive::versionOf(FResourceArchive::makeMagic("MRF3")), 3);
    EXPECT_EQ(FResourceArchive::versionOf(FResourceArchive::makeMagic("MRFZ")), 0);
    EXPECT_EQ(FResourceArchive::magicFor(0), FResourceArchive::makeMagic("MRFF"));
    // No format has version 7, so the magic of version 3 is given. This must be asked before
    // version 9 is registered below.
    EXPECT_EQ(FResourceArchive::magicFor(7), FResourceArchive::makeMagic("MRF3"));

    // A read-only format with the layout of version 2.
    FResourceArchive::registerFormat(FResourceArchive::makeMagic("MRFX"), 2, false);
    EXPECT_EQ(FResourceArchive::versionOf(FResourceArchive::makeMagic("MRFX")), 2);
    EXPECT_EQ(FResourceArchive::magicFor(2), FResourceArchive::makeMagic("MRF2"));
    Container c = packedContainer();
    c.magic = "MRFX";
    Held<FResourceArchive> archive(onBytes(encode(c)));
    ASSERT_TRUE(archive->open());
    EXPECT_EQ(readEntry(archive.get(), "/img/x.png"), "PNG!");

    // A writable format of its own version becomes the one magicFor returns for it.
    FResourceArchive::registerFormat(FResourceArchive::makeMagic("MRF9"), 9, true);
    EXPECT_EQ(FResourceArchive::magicFor(9), FResourceArchive::makeMagic("MRF9"));
}

// The extraction fuzz target's seeds, in the source tree. The compiler may name this file relative
// to the build folder, so a relative name is looked for above the running test program.
fs::path extractionSeeds() {
    const fs::path source(__FILE__);
    // Three levels up from framework/files/tests is the folder that holds framework, and fuzz is
    // looked for beside it.
    const fs::path seeds = source.parent_path() / "../../../fuzz/corpus/ArchiveExtraction";
    if (source.is_absolute()) return seeds;
    std::error_code error;
    // If the link cannot be read, the path is empty and the loop does not run.
    for (fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path(); !error && !folder.empty();
         folder = folder.parent_path()) {
        if (fs::exists(folder / seeds)) return folder / seeds;
        // The parent of the root is the root itself, so without this the loop would not end.
        if (folder == folder.root_path()) break;
    }
    // Not found: the path comes back as it is, and the caller's folder check fails and prints it.
    return seeds;
}

// The seeds are archive files as the writer makes them, not texts that describe their bytes: each
// opens with entries, and those named to extract give their files back.
TEST_F(FResourceArchiveTest, TheExtractionFuzzSeedsAreArchivesThatOpen) {
    const fs::path seeds = extractionSeeds();
    ASSERT_TRUE(fs::is_directory(seeds)) << seeds;
    int32 extracting = 0;
    for (const auto& item : fs::directory_iterator(seeds)) {
        const std::string name = item.path().filename().string();
        SCOPED_TRACE(name);
        Held<FResourceArchive> archive(onBytes(fileContent(item.path().string())));
        ASSERT_TRUE(archive->open());
        EXPECT_FALSE(entriesOf(archive.get()).empty());
        // Seeds with other names need only open; extracting them may fail.
        if (name.rfind("extracts-", 0) != 0) continue;
        extracting++;
        fs::remove_all(at("out"));
        folder("out");
        FNPath target(at("out").c_str(), FPath::kFolder);
        ASSERT_TRUE(archive->extractAll(&target, nullptr));
        const auto tree = treeOf(at("out"));
        // Success alone would also fit an archive of empty folders, so at least one file with
        // content must come out.
        EXPECT_TRUE(std::any_of(tree.begin(), tree.end(),
                                [](const auto& entry) { return entry.second != "<dir>" && !entry.second.empty(); }));
    }
    // An empty corpus or renamed seeds would otherwise pass without a single extraction.
    EXPECT_GE(extracting, 2);
}

} // namespace
