#include "sampler/files/VstPath.h"

#include "framework/files/FNPath.h"
#include "framework/files/tests/TempFolder.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

// A byte stream in memory with the shape of the sampler's file stream.
struct TestStream {
    std::string bytes;
    int64 position = 0;
    int64 shortWriteLimit = -1; // writes stop after this many bytes in all

    int64 read(void* buffer, int64 size) {
        const int64 count = std::max<int64>(0, std::min<int64>(size, int64(bytes.size()) - position));
        std::memcpy(buffer, bytes.data() + position, size_t(count));
        position += count;
        return count;
    }
    int64 write(const void* data, int64 size) {
        int64 count = size;
        if (shortWriteLimit >= 0) count = std::min<int64>(size, shortWriteLimit - int64(bytes.size()));
        bytes.append(static_cast<const char*>(data), size_t(count));
        position = int64(bytes.size());
        return count;
    }
    int64 seek(int64 offset, int mode) {
        const int64 target = mode == 0 ? offset : (mode == 1 ? position + offset : int64(bytes.size()) + offset);
        if (target < 0) return -1;
        position = target;
        return position;
    }
    int64 tell() { return position; }
};

std::string textOf(const VstPath& path) {
    return path.getPath() ? path.getPath() : "<none>";
}

std::string longText(size_t length) {
    std::string text = "/";
    text.append(length - 1, 'x');
    return text;
}

// Answers from a table instead of the disk.
struct ScriptedQueries : VstPath::DiskQueries {
    std::vector<std::string> existing;
    int64 time = 0;
    bool exists(const VstPath& path) override {
        for (const std::string& name : existing)
            if (path.equals(name.c_str())) return true;
        return false;
    }
    bool createFolder(const VstPath& path) override { return exists(path); }
    int64 getModificationTime(const VstPath&) override { return time; }
};

// Installs answers for one test and puts the previous ones back.
struct InstalledQueries {
    explicit InstalledQueries(VstPath::DiskQueries* queries) : previous(&VstPath::getDiskQueries()) {
        VstPath::setDiskQueries(queries);
    }
    ~InstalledQueries() { VstPath::setDiskQueries(previous); }
    VstPath::DiskQueries* previous;
};

TEST(VstPathTest, KindsAreToldByTheFirstCharacters) {
    const struct {
        const char* text;
        int32 kind;
    } cases[] = {{"\\\\server\\x", 1}, {"d:\\x", 1}, {"Z:", 1},   {"/x", 3},  {"archive://a/b", 3},
                 {"rel/x://y", 3},     {"1:\\x", 2}, {"x", 2},    {"a/b", 2}, {"", 2},
                 {"\\x", 2},           {":x", 2},    {nullptr, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(VstPath::getPathKind(c.text), c.kind) << (c.text ? c.text : "null");
}

TEST(VstPathTest, StoringConvertsDosTextsUnlessRawOrUrl) {
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {{"C:\\a\\b.wav", "/a/b.wav"}, {"\\\\srv\\a.wav", "srv/a.wav"},
                 {"/p\\q", "/p\\q"},           {"archive://t/a", "archive://t/a"},
                 {"rel/a", "rel/a"},           {"", ""}};
    for (const auto& c : cases) {
        VstPath path(c.text);
        EXPECT_EQ(textOf(path), c.stored) << c.text;
    }
    VstPath raw;
    EXPECT_TRUE(raw.setRawPath("C:\\a\\b.wav"));
    EXPECT_EQ(textOf(raw), "C:\\a\\b.wav");
    VstUrl url("C:\\a\\b.wav");
    EXPECT_EQ(textOf(url), "C:\\a\\b.wav");
    EXPECT_TRUE(url.isUrl());
    url.setPath("D:\\x");
    EXPECT_EQ(textOf(url), "D:\\x");

    // Copies store through setPath, so a path copy converts and a URL copy keeps its text.
    VstPath copy(raw);
    EXPECT_EQ(textOf(copy), "/a/b.wav");
    VstUrl urlCopy(url);
    EXPECT_EQ(textOf(urlCopy), "D:\\x");
    CmObject* cloned = url.clone();
    EXPECT_TRUE(cloned->isKindOf("VstUrl"));
    EXPECT_EQ(textOf(*static_cast<VstUrl*>(cloned)), "D:\\x");
    cloned->release();
}

TEST(VstPathTest, NameAndFolderEdits) {
    const struct {
        const char* start;
        const char* operation;
        const char* argument;
        const char* result;
        bool answer;
    } cases[] = {
        {"/a", "append", "b", "/a/b", true},
        {"/a/", "append", "b", "/a/b", true},
        {"x/y", "prepend", "/root", "/root/x/y", true},
        {"x/", "prepend", "/root/", "/root/x/", true},
        {"", "prepend", "/root", "/root", true},
        {"/a/b/", "up", nullptr, "/a/", true},
        {"/a/b/c.wav", "up", nullptr, "/a/", true},
        {"/a/b", "up", nullptr, "/", true},
        {"/a", "up", nullptr, "/", true},
        {"ab", "up", nullptr, "ab", false},
        {"abc", "up", nullptr, "abc", false},
        {"/", "up", nullptr, "/", false},
        {"a/", "up", nullptr, "a/", false},
        {"a/b/c", "up", nullptr, "a/", true},
        {"/a/b.wav", "name", "c.aif", "/a/c.aif", true},
        {"/a/", "name", "c", "/a/c", true},
        {"plain", "name", "c", "plain", false},
    };
    for (const auto& c : cases) {
        VstPath path(c.start);
        bool answer = false;
        if (std::string(c.operation) == "append")
            answer = path.appendName(c.argument);
        else if (std::string(c.operation) == "prepend")
            answer = path.prependFolder(c.argument);
        else if (std::string(c.operation) == "up")
            answer = path.removeLastComponent();
        else
            answer = path.setName(c.argument);
        EXPECT_EQ(textOf(path), c.result) << c.operation << " on " << c.start;
        EXPECT_EQ(answer, c.answer) << c.operation << " on " << c.start;
    }

    char out[VstPath::kBufferSize];
    VstPath file("/a/b/c.wav");
    EXPECT_TRUE(file.getName(out));
    EXPECT_STREQ(out, "c.wav");
    VstPath folder("/a/b/");
    EXPECT_TRUE(folder.getName(out));
    EXPECT_STREQ(out, "");
    VstPath plain("plain");
    EXPECT_FALSE(plain.getName(out));
    EXPECT_STREQ(out, "");
    std::strcpy(out, "untouched");
    VstPath none;
    EXPECT_FALSE(none.getName(out));
    EXPECT_STREQ(out, "untouched");

    // An edit whose argument lies in the path's own text.
    VstPath self("/a/b");
    EXPECT_TRUE(self.setName(self.getPath() + 1));
    EXPECT_EQ(textOf(self), "/a/a/b");
    const VstPath& alias = self;
    self = alias;
    EXPECT_EQ(textOf(self), "/a/a/b");
}

TEST(VstPathTest, ArchiveUrlSplitsIntoItsParts) {
    char scheme[VstPath::kBufferSize], host[VstPath::kBufferSize], inner[VstPath::kBufferSize];
    VstPath url("archive://arch1/Piano/a.wav");
    EXPECT_TRUE(url.isUrl());
    EXPECT_TRUE(url.getScheme(scheme));
    EXPECT_TRUE(url.getHost(host));
    EXPECT_TRUE(url.getUrlPath(inner));
    EXPECT_STREQ(scheme, "archive");
    EXPECT_STREQ(host, "arch1");
    EXPECT_STREQ(inner, "Piano/a.wav");
    EXPECT_TRUE(url.setHost("arch2"));
    EXPECT_EQ(textOf(url), "archive://arch2/Piano/a.wav");

    const struct {
        const char* text;
        bool scheme, host, path, newHost;
        const char* schemeText;
        const char* hostText;
        const char* pathText;
    } cases[] = {
        {"archive://arch1", true, false, false, false, "archive", "", ""},
        {"archive://arch1/", true, true, false, false, "archive", "arch1", ""},
        {"archive:///x", true, false, true, true, "archive", "", "x"},
        {"://h/p", false, true, true, false, "", "h", "p"},
        {"/plain/path", false, false, false, false, "", "", ""},
    };
    for (const auto& c : cases) {
        VstPath path(c.text);
        EXPECT_EQ(path.getScheme(scheme), c.scheme) << c.text;
        EXPECT_EQ(path.getHost(host), c.host) << c.text;
        EXPECT_EQ(path.getUrlPath(inner), c.path) << c.text;
        EXPECT_STREQ(scheme, c.schemeText) << c.text;
        EXPECT_STREQ(host, c.hostText) << c.text;
        EXPECT_STREQ(inner, c.pathText) << c.text;
        const std::string before = textOf(path);
        EXPECT_EQ(path.setHost("other"), c.newHost) << c.text;
        if (!c.newHost) {
            EXPECT_EQ(textOf(path), before);
        }
    }
    VstPath emptyHost("archive:///x");
    EXPECT_TRUE(emptyHost.setHost("h"));
    EXPECT_EQ(textOf(emptyHost), "archive://h/x");
}

TEST(VstPathTest, TextsThatDoNotFitAreRefusedNotCut) {
    const std::string fits = longText(1023);
    const std::string tooLong = longText(1024);
    VstPath path;
    EXPECT_TRUE(path.setPath(fits.c_str()));
    EXPECT_EQ(path.getBufferSize(), 1024);
    EXPECT_FALSE(path.setPath(tooLong.c_str()));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(path.getPath(), nullptr);
    EXPECT_EQ(path.getBufferSize(), VstPath::kBufferSize);

    VstPath constructed(longText(4000).c_str());
    EXPECT_TRUE(constructed.isEmpty());
    VstUrl url(("archive://t" + longText(1020)).c_str());
    EXPECT_TRUE(url.isEmpty());
    VstPath raw;
    EXPECT_FALSE(raw.setRawPath(tooLong.c_str()));
    EXPECT_FALSE(raw.setPathText(tooLong.c_str()));
    EXPECT_TRUE(raw.isEmpty());

    // A DOS text is measured after its drive is taken off.
    const std::string dos = "C:" + std::string(1, '\\') + std::string(1022, 'y');
    VstPath converted(dos.c_str());
    EXPECT_EQ(converted.getBufferSize(), 1024);

    // Edits that would grow past the buffer leave the path empty rather than half-edited.
    const std::string almost = longText(1020);
    const struct { const char* operation; } edits[] = {{"append"}, {"name"}, {"prepend"}, {"host"}, {"sub"}};
    for (const auto& e : edits) {
        VstPath edited(e.operation == std::string("host") ? ("archive://h/" + std::string(1000, 'p')).c_str()
                                                          : almost.c_str());
        bool answer = true;
        if (e.operation == std::string("append"))
            answer = edited.appendName("abcdef");
        else if (e.operation == std::string("name"))
            answer = edited.setName(std::string(1100, 'n').c_str());
        else if (e.operation == std::string("prepend"))
            answer = edited.prependFolder("/folder");
        else if (e.operation == std::string("host"))
            answer = edited.setHost(std::string(30, 'h').c_str());
        else
            answer = edited.createSubFolder("abcdef");
        EXPECT_FALSE(answer) << e.operation;
        EXPECT_TRUE(edited.isEmpty()) << e.operation;
    }
}

TEST(VstPathTest, EmptyAndMissingTextsGiveTheirErrors) {
    char out[VstPath::kBufferSize];
    VstPath none;
    VstPath empty("");
    for (VstPath* path : {&none, &empty}) {
        EXPECT_TRUE(path->isEmpty());
        EXPECT_FALSE(path->appendName("a"));
        EXPECT_FALSE(path->createSubFolder("a"));
        EXPECT_FALSE(path->setName("a"));
        EXPECT_FALSE(path->makeUnique());
        EXPECT_FALSE(path->removeLastComponent());
        EXPECT_FALSE(path->getScheme(out));
        EXPECT_FALSE(path->getHost(out));
        EXPECT_FALSE(path->getUrlPath(out));
        EXPECT_FALSE(path->setHost("h"));
        EXPECT_FALSE(path->isUrl());
        EXPECT_FALSE(path->exists());
        EXPECT_EQ(path->getModificationDate(), 0u);
        path->copyPath(out);
        EXPECT_STREQ(out, "");
        path->copyPath(nullptr);
    }
    EXPECT_FALSE(none == none);
    EXPECT_TRUE(empty == empty);
    EXPECT_FALSE(none.equals(""));
    EXPECT_TRUE(empty.equals(""));
    EXPECT_FALSE(empty.equals(nullptr));
    EXPECT_EQ(empty.getBufferSize(), 1);
    EXPECT_EQ(none.getBufferSize(), VstPath::kBufferSize);

    VstPath path("/a/b");
    EXPECT_FALSE(path.appendName(nullptr));
    EXPECT_FALSE(path.setName(nullptr));
    EXPECT_FALSE(path.prependFolder(nullptr));
    EXPECT_FALSE(path.createSubFolder(nullptr));
    EXPECT_FALSE(path.setHost(nullptr));
    EXPECT_FALSE(path.getScheme(nullptr));
    EXPECT_FALSE(path.setFromFPath(nullptr));
    EXPECT_EQ(textOf(path), "/a/b");
    EXPECT_FALSE(path.setPathText(nullptr));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(path.setPath(nullptr));
    EXPECT_EQ(path.getPath(), nullptr);
}

TEST(VstPathTest, EqualityComparesTextsExactly) {
    VstPath a("/a/Kick.wav"), b("/a/Kick.wav"), c("/a/kick.wav"), none;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_EQ(a.hash(97), b.hash(97));
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_NE(a.compare(&c), 0);
    EXPECT_FALSE(none == none);
    VstUrl url("/a/Kick.wav");
    EXPECT_TRUE(a.isEqual(&url));
    CmObject other;
    EXPECT_FALSE(a.isEqual(&other));
}

TEST(VstPathTest, StoredFormOfEveryKindRoundTrips) {
    // Each stored path is followed by a marker that the next read must find.
    const struct {
        const char* raw;
        const char* readBack;
    } cases[] = {{"/Samples/piano.wav", "/Samples/piano.wav"},
                 {"archive://arch1/Piano/a.wav", "archive://arch1/Piano/a.wav"},
                 {"C:\\Samples\\a.wav", "/Samples/a.wav"},
                 {"\\\\srv\\a.wav", "srv/a.wav"},
                 {"relative/p\xC3\xA9.wav", "relative/p\xC3\xA9.wav"},
                 {"", ""},
                 {nullptr, ""}};
    for (const auto& c : cases) {
        VstPath written;
        written.setRawPath(c.raw);
        TestStream stream;
        ASSERT_TRUE(written.writeToStream(stream));
        stream.write("MARK", 5);
        EXPECT_EQ(int64(stream.bytes.size()), written.getStoredSize() + 5);
        stream.seek(0, 0);
        VstPath read("/old");
        EXPECT_TRUE(read.readFromStream(stream)) << (c.raw ? c.raw : "null");
        EXPECT_EQ(textOf(read), c.readBack);
        EXPECT_EQ(stream.tell(), written.getStoredSize()) << (c.raw ? c.raw : "null");
        char marker[5] = {};
        EXPECT_EQ(stream.read(marker, 5), 5);
        EXPECT_STREQ(marker, "MARK");
    }

    // The older form: a record (volume, parent folder, length-prefixed name), then a text.
    std::string record(VstPath::kFileSpecSize, '\0');
    record[0] = char(0xFF);
    record[1] = char(0x9C);
    record[5] = 2;
    record[6] = 9;
    std::memcpy(&record[7], "piano.wav", 9);
    TestStream old;
    old.bytes = record + std::string("Disk:Samples:piano.wav") + '\0' + "MARK";
    VstPath fromRecord;
    EXPECT_TRUE(fromRecord.readFromStream(old));
    EXPECT_EQ(textOf(fromRecord), "/piano.wav");
    EXPECT_EQ(old.tell(), VstPath::kFileSpecSize + 23);

    // Fixed blocks.
    TestStream blocks;
    blocks.bytes = std::string("/a/b.wav") + std::string(VstPath::kBufferSize - 8, '\0') + "next";
    VstPath fromBlock;
    EXPECT_TRUE(fromBlock.readBlockFromStream(blocks));
    EXPECT_EQ(textOf(fromBlock), "/a/b.wav");
    EXPECT_EQ(blocks.tell(), VstPath::kBufferSize);
}

TEST(VstPathTest, BrokenStoredFormsAreRefused) {
    const struct {
        std::string bytes;
        const char* what;
    } cases[] = {
        {std::string(), "nothing left"},
        {"/a/b", "no terminator before the end"},
        {longText(1024) + '\0', "text of 1024 characters"},
        {longText(3000) + '\0', "text of 3000 characters"},
        {std::string("\xFF\x9C\0\0\0\x02\x09piano", 12), "record cut short"},
        {std::string("\xFF\x9C\0\0\0\x02\x50", 7) + std::string(100, 'x') + '\0', "record name too long"},
        {std::string("\xFF\x9C\0\0\0\x02\x00", 7) + std::string(100, '\0'), "record without name"},
    };
    for (const auto& c : cases) {
        TestStream stream;
        stream.bytes = c.bytes;
        stream.position = 0;
        VstPath path("/old");
        EXPECT_FALSE(path.readFromStream(stream)) << c.what;
        EXPECT_TRUE(path.isEmpty()) << c.what;
        EXPECT_EQ(stream.tell(), 0) << c.what;
    }

    TestStream shortBlock;
    shortBlock.bytes = std::string("/a") + '\0';
    VstPath path("/old");
    EXPECT_FALSE(path.readBlockFromStream(shortBlock));
    EXPECT_TRUE(path.isEmpty());
    TestStream fullBlock;
    fullBlock.bytes = std::string(VstPath::kBufferSize, 'x');
    EXPECT_FALSE(path.readBlockFromStream(fullBlock));

    // A write that stops short is reported.
    TestStream full;
    full.shortWriteLimit = 3;
    EXPECT_FALSE(VstPath("/abcdef").writeToStream(full));
    EXPECT_EQ(path.takeStoredForm(nullptr, 10), -1);

    // A record's first bytes with less behind them than a record holds: never read past them.
    const unsigned char shortRecord[] = {0x0F, 0x00, '/', 0x00, 'C'};
    auto exact = std::make_unique<char[]>(sizeof shortRecord);
    std::memcpy(exact.get(), shortRecord, sizeof shortRecord);
    EXPECT_EQ(path.takeStoredForm(exact.get(), int64(sizeof shortRecord)), -1);
    EXPECT_TRUE(path.isEmpty());
}

TEST(VstPathTest, MakeLegalFileNameReplacesForbiddenBytes) {
    const struct {
        const char* name;
        const char* legal;
        bool changed;
    } cases[] = {{"  a:b?", "__a_b_", true},
                 {"ab", "ab", false},
                 {"caf\xC3\xA9", "caf__", true},
                 {"a b", "a b", false},
                 {"/\\:*?\"><|'", "__________", true},
                 {"x\ty\x7F", "x_y\x7F", true},
                 {"", "", false}};
    for (const auto& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(makeLegalFileName(name.data()), c.changed) << c.name;
        EXPECT_EQ(name, c.legal);
    }
    EXPECT_FALSE(makeLegalFileName(nullptr));
}

TEST(VstPathTest, InstalledQueriesAnswerTheDiskQuestions) {
    ScriptedQueries queries;
    queries.existing = {"archive://t/loop.wav", "archive://t/loop1.wav", "archive://t/new/"};
    queries.time = 5000;
    InstalledQueries installed(&queries);

    VstUrl loop("archive://t/loop.wav");
    EXPECT_TRUE(loop.exists());
    EXPECT_TRUE(loop.makeUnique());
    EXPECT_EQ(textOf(loop), "archive://t/loop2.wav");
    EXPECT_EQ(loop.getModificationDate(), 5000u);

    VstPath folder("archive://t");
    EXPECT_TRUE(folder.createSubFolder("new"));
    EXPECT_EQ(textOf(folder), "archive://t/new/");
    EXPECT_FALSE(folder.createSubFolder("missing"));

    queries.time = int64(1) << 40;
    EXPECT_EQ(loop.getModificationDate(), UINT32_MAX);
    queries.time = -5;
    EXPECT_EQ(loop.getModificationDate(), 0u);
}

// The built-in answers of the disk, whatever file system the program installs.
class VstPathDiskTest : public TempFolder {
protected:
    VstPath::DiskQueries native;
    InstalledQueries installed{&native};
};

TEST_F(VstPathDiskTest, MakeUniqueCountsUntilTheNameIsFree) {
    touch("loop.wav");
    touch("loop1.wav");
    touch("noext");
    folder("taken.d");
    const struct {
        const char* name;
        const char* unique;
    } cases[] = {{"loop.wav", "loop2.wav"}, {"free.wav", "free.wav"}, {"noext", "noext1"}, {"taken.d", "taken1.d"}};
    for (const auto& c : cases) {
        VstPath path(at(c.name).c_str());
        EXPECT_TRUE(path.makeUnique()) << c.name;
        EXPECT_EQ(textOf(path), at(c.unique));
    }
}

TEST_F(VstPathDiskTest, FoldersDatesAndAge) {
    VstPath base(root.c_str());
    EXPECT_TRUE(base.createSubFolder("made"));
    EXPECT_EQ(textOf(base), root + "/made/");
    EXPECT_TRUE(plat::folderExists(at("made").c_str()));
    EXPECT_TRUE(base.createSubFolder("inner"));
    // A file of that name is no folder.
    touch("file");
    VstPath beside(root.c_str());
    EXPECT_FALSE(beside.createSubFolder("file"));
    VstPath below(at("missing/deeper").c_str());
    EXPECT_FALSE(below.createSubFolder("x"));

    touch("old.wav");
    touch("new.wav");
    touch("later.wav");
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, at("old.wav").c_str(), times, 0), 0);
    times[0].tv_sec = times[1].tv_sec = 1000001000;
    ASSERT_EQ(utimensat(AT_FDCWD, at("later.wav").c_str(), times, 0), 0);
    VstPath older(at("old.wav").c_str()), newer(at("new.wav").c_str()), empty;
    // Dates count seconds since 1904: 2001 lies beyond 3 * 10^9.
    EXPECT_GT(older.getModificationDate(), 3000000000u);
    EXPECT_EQ(VstPath(at("later.wav").c_str()).getModificationDate() - older.getModificationDate(), 1000u);
    EXPECT_TRUE(newer.isNewerThan(older));
    EXPECT_FALSE(older.isNewerThan(newer));
    EXPECT_FALSE(newer.isNewerThan(empty));
    EXPECT_FALSE(empty.isNewerThan(newer));
    EXPECT_EQ(VstPath(at("absent.wav").c_str()).getModificationDate(), 0u);
    EXPECT_TRUE(older.exists());
    EXPECT_FALSE(VstPath(at("absent.wav").c_str()).exists());
}

TEST_F(VstPathDiskTest, PathsFromFrameworkPathsAndFolders) {
    FNPath native(at("a b/c.wav").c_str(), FPath::kFile);
    VstPath path;
    EXPECT_TRUE(path.setFromFPath(&native));
    EXPECT_EQ(textOf(path), at("a b/c.wav"));
    FPath inner("Piano/a.wav", FPath::kFile);
    EXPECT_TRUE(path.setFromFPath(&inner));
    EXPECT_EQ(textOf(path), "Piano/a.wav");

    VstPath* resources = getResourcesFolder(root.c_str());
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(textOf(*resources), root + "/Resources");
    resources->release();
    EXPECT_EQ(getResourcesFolder(nullptr), nullptr);
    EXPECT_EQ(getResourcesFolder(""), nullptr);

    setenv(plat::kApplicationSupportFolderVariable, at("support").c_str(), 1);
    VstPath* support = getApplicationSupportFolder("Product", nullptr);
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(textOf(*support), root + "/support/Product/");
    EXPECT_TRUE(plat::folderExists(at("support/Product").c_str()));
    support->release();
    support = getApplicationSupportFolder("Product", "Named");
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(textOf(*support), root + "/support/Named/");
    support->release();
    EXPECT_EQ(getApplicationSupportFolder(nullptr, nullptr), nullptr);
    EXPECT_EQ(getApplicationSupportFolder("Product", ""), nullptr);
    EXPECT_EQ(getApplicationSupportFolder(std::string(64, 'n').c_str(), nullptr), nullptr);
    unsetenv(plat::kApplicationSupportFolderVariable);
}

} // namespace
