#include "sampler/files/FVstFileSystem.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/files/tests/BaseFolders.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmTime.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/AudioFile.h"
#include "sampler/files/IVstFileStream.h"
#include "sampler/files/VstArchiveStream.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/files/WaveFileHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// kToken is kGuid without braces and dashes. A container described with this GUID is mounted under
// that token, so the two constants must be changed together.
constexpr const char* kGuid = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
constexpr const char* kToken = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";

// The friendly name is fixed and the caller varies the other two values. An empty short name or a
// malformed GUID yields a description that mounting refuses, which the refusal test relies on.
std::string descriptionXml(const char* shortName, const char* guid = kGuid) {
    std::string xml = "<ArchiveInfo>\r\n\t<info name=\"FriendlyName\" value=\"Grand Piano\"/>\r\n";
    xml += std::string("\t<info name=\"ShortName\" value=\"") + shortName + "\"/>\r\n";
    xml += std::string("\t<info name=\"GUID\" value=\"") + guid + "\"/>\r\n</ArchiveInfo>\r\n";
    return xml;
}

// Records what the file system tells its receivers.
class Listener : public CmObject {
public:
    // For mounted and created, -1 means that the message did not carry the attribute, which keeps
    // this apart from a sent 0. failed has no such mark, as it is read without asking whether it
    // is there.
    struct Heard {
        std::string name, token;
        int64 mounted = -1, created = -1, failed = 0;
        CmObject* info = nullptr;
    };
    // Strings and numbers are copied into the log. info is stored as a bare pointer with no
    // reference taken, so tests may compare it but should not follow it later.
    int32 notify(FMessage* message) override {
        Heard heard;
        heard.name = message->getName().str();
        heard.token = message->getString("token") ? message->getString("token") : "";
        heard.mounted = message->hasAttribute("mounted") ? message->getInt("mounted") : -1;
        heard.created = message->hasAttribute("created") ? message->getInt("created") : -1;
        heard.failed = message->getInt("mount failed");
        heard.info = message->getObject("info");
        log.push_back(heard);
        // Leaving from inside the callback changes the receiver list while the file system is
        // still telling its receivers. The message is logged first, so it still counts.
        if (leaveOnNotify && fileSystem) fileSystem->removeReceiver(this);
        return true;
    }
    // The counts are constant because listeners live in the fixture or on the stack, where a
    // release must not delete them.
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    uint32 incRef() override { return 1; }
    uint32 decRef() override { return 1; }

    std::vector<Heard> log;
    bool leaveOnNotify = false;
    // Set by the fixture for its own listener. While it is null, leaveOnNotify has no effect.
    FVstFileSystem* fileSystem = nullptr;
};

// Keeps the running totals a copy reports and asks to stop once stopAfter reports have come in.
// With stopAfter 1, shouldStop() turns true after the first report; a negative value lets the copy
// run to its end.
class Counter : public IVstCopyProgress {
public:
    void setCopiedBytes(int64 total) override { totals.push_back(total); }
    bool shouldStop() override { return stopAfter >= 0 && int64(totals.size()) >= stopAfter; }
    std::vector<int64> totals;
    int64 stopAfter = -1;
};

class FVstFileSystemTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        fileSystem = std::make_unique<FVstFileSystem>();
        // With this flag a container needs a usable archive.xml to be mounted. Tests of
        // undescribed containers set the flags back to 0.
        fileSystem->flags = FVstFileSystem::describeOnMount;
        // Paths and streams are not handed a file system, so they find this one through the global
        // pointer.
        IVstFileSystem::setGlobal(fileSystem.get());
        listener.fileSystem = fileSystem.get();
        fileSystem->addReceiver(&listener);
    }
    void TearDown() override {
        // Reset here, not by the fixture's destructor: listener is declared after fileSystem and
        // would be destroyed first, yet the dying file system still sends it a message. In a test
        // that has already reset the pointer this does nothing.
        fileSystem.reset();
        // Destroying the installed file system has to put the native one back as the global, or
        // later path calls would reach a dead object.
        EXPECT_EQ(IVstFileSystem::getGlobal(), &IVstFileSystem::getNative());
        BaseFolders::TearDown();
    }

    std::string content(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // A container built from the files given (relative path, content).
    std::string makeContainer(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        // The prefix keeps the source folder from being named like the container. A folder "Piano"
        // beside "Piano.mrf" would add its loose files to the mounted archive and blur what came
        // from the container.
        const std::string source = "src-" + name;
        folder(source);
        for (const auto& [relative, bytes] : files) {
            // A relative name such as "Samples/c3.wav" needs its parent folder before touch() can
            // write the file.
            std::filesystem::create_directories(std::filesystem::path(at(source + "/" + relative)).parent_path());
            touch(source + "/" + relative, bytes);
        }
        FNPath container(at(name).c_str(), FPath::kFile);
        FNPath sourceFolder(at(source).c_str(), FPath::kFolder);
        FResourceArchive archive(&container);
        EXPECT_TRUE(archive.build(&sourceFolder, FResourceArchive::kIncludeSubFolders, nullptr, nullptr));
        // Closed before returning, so that the caller mounts a finished container.
        archive.close();
        return at(name);
    }
    // Failures come back as marker texts instead of test failures, so a test can expect "<closed>"
    // for an entry that does not exist. No entry content used here equals a marker.
    std::string readAll(const std::string& url) {
        VstUrl path(url.c_str());
        VstFileStream stream(&path);
        if (!stream.open(1)) return "<closed>";
        std::string out(size_t(stream.getSize()), '\0');
        if (stream.read(out.data(), int64(out.size())) != int64(out.size())) return "<short>";
        return out;
    }
    // token works both ways. With create, the text passed in proposes a name, and on success it
    // holds the token really used: a second "Drums" comes back as "Drums(1)".
    bool mount(const std::string& file, FString& token, bool create = false) {
        FNPath path(file.c_str(), FPath::kFile);
        return fileSystem->mountArchive(path, token, create);
    }

    std::unique_ptr<FVstFileSystem> fileSystem;
    Listener listener;
};

TEST_F(FVstFileSystemTest, PlainFilesAreFoundCopiedDatedAndOpened) {
    touch("a.wav", std::string(40000, 'x') + "end");
    folder("sub");
    VstPath file(at("a.wav").c_str());
    VstPath missing(at("none.wav").c_str());
    EXPECT_TRUE(file.exists());
    EXPECT_FALSE(missing.exists());
    EXPECT_TRUE(VstPath(at("sub").c_str()).exists());
    VstPath made(at("sub/new").c_str());
    EXPECT_TRUE(fileSystem->createFolder(made));
    EXPECT_TRUE(std::filesystem::is_directory(at("sub/new")));
    // Creating a folder that exists counts as success. The next line shows the limit: parents are
    // not created, so "no/such/deep" fails.
    EXPECT_TRUE(fileSystem->createFolder(made));
    EXPECT_FALSE(fileSystem->createFolder(VstPath(at("no/such/deep").c_str())));

    // Dates: the native clock, in seconds since 1904.
    CmTime modified;
    FNPath native(at("a.wav").c_str(), FPath::kFile);
    ASSERT_TRUE(FNFileSystem::getNative().getTimes(&native, &modified, nullptr));
    // CmTime counts from an earlier start than the file system's clock, so the constant between
    // the two is subtracted.
    EXPECT_EQ(fileSystem->getModificationTime(file), int64(modified.getSeconds()) - IVstFileSystem::kSeconds1901To1904);
    EXPECT_EQ(file.getModificationDate(), uint32(fileSystem->getModificationTime(file)));
    // 0 stands for "no time", both for a file that does not exist and for an empty path.
    EXPECT_EQ(fileSystem->getModificationTime(missing), 0);
    EXPECT_EQ(fileSystem->getModificationTime(VstPath()), 0);

    // A chunked copy that reports every 16384-byte step.
    Counter counter;
    VstPath copy(at("copy.wav").c_str());
    EXPECT_TRUE(fileSystem->copyFile(file, copy, 0, &counter));
    EXPECT_EQ(content(at("copy.wav")), content(at("a.wav")));
    // The reports are running totals, not step sizes: 16384, then 32768, then the last 7235 bytes
    // make 40003.
    EXPECT_EQ(counter.totals, (std::vector<int64>{16384, 32768, 40003}));
    Counter stopper;
    stopper.stopAfter = 1;
    // The first report already makes the counter ask for a stop, and a stopped copy returns false
    // like a failed one.
    EXPECT_FALSE(fileSystem->copyFile(file, VstPath(at("stopped.wav").c_str()), 0, &stopper));
    EXPECT_FALSE(fileSystem->copyFile(missing, VstPath(at("x.wav").c_str()), 0, nullptr));
    // A copy without a source must fail before the target is created, leaving no empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(at("x.wav")));
    // A file copied onto itself (by any name) keeps its bytes.
    EXPECT_FALSE(fileSystem->copyFile(file, VstPath((root + "/sub/../a.wav").c_str()), 0, nullptr));
    EXPECT_EQ(content(at("a.wav")).size(), 40003u);

    char name[IVstFileSystem::kDisplayNameSize];
    fileSystem->getDisplayName(name, file);
    EXPECT_EQ(std::string(name), at("a.wav"));

    VstFileStream stream(&file);
    ASSERT_TRUE(stream.open(0x21));
    EXPECT_TRUE(stream.getInnerStream()->isNativeFile());
    EXPECT_EQ(stream.getSize(), 40003);
}

TEST_F(FVstFileSystemTest, ArchiveUrlsResolveToTokenFolderAndName) {
    struct Case {
        const char* url;
        bool resolves;
        const char* token;
        const char* folder;
        const char* name;
    };
    // The scheme counts only at the very start and in lower case. A trailing slash is dropped, so
    // "file.wav/" still names a file, and a bare token resolves with empty folder and name. A
    // refused URL leaves every part empty.
    const Case cases[] = {
        {"archive://tok/sub/file.wav", true, "tok", "sub/", "file.wav"},
        {"archive://tok/file.wav/", true, "tok", "", "file.wav"},
        {"archive://tok/a/b/c.wav", true, "tok", "a/b/", "c.wav"},
        {"archive://tok", true, "tok", "", ""},
        {"Archive://tok/file.wav", false, "", "", ""},
        {"file://tok/file.wav", false, "", "", ""},
        {"/archive://x", false, "", "", ""},
        {"/plain/file.wav", false, "", "", ""},
    };
    for (const Case& c : cases) {
        ArchiveLocation location;
        EXPECT_EQ(fileSystem->resolveArchiveUrl(location, VstUrl(c.url)), c.resolves) << c.url;
        EXPECT_STREQ(location.token.str(), c.token) << c.url;
        EXPECT_STREQ(location.pathInside.getFolder().str(), c.folder) << c.url;
        EXPECT_STREQ(location.pathInside.getName().str(), c.name) << c.url;
        // Resolving only takes the text apart here. No archive is mounted under these tokens, so
        // there is no entry to point to.
        EXPECT_EQ(location.entry, nullptr);
    }
    // Operations on a token that is not mounted.
    VstUrl unmounted("archive://nobody/a.wav");
    EXPECT_FALSE(fileSystem->exists(unmounted));
    EXPECT_FALSE(fileSystem->createFolder(unmounted));
    EXPECT_EQ(fileSystem->getModificationTime(unmounted), 0);
    VstFileStream stream(&unmounted);
    EXPECT_FALSE(stream.open(2));
    char name[IVstFileSystem::kDisplayNameSize];
    fileSystem->getDisplayName(name, unmounted);
    // An unknown token is shown as three question marks. They are escaped because two question
    // marks followed by a slash form a trigraph, which a compiler may read as a backslash.
    EXPECT_STREQ(name, "?\?\?/a.wav");
}

TEST_F(FVstFileSystemTest, ADescribedArchiveIsMountedAndReadThroughArchiveUrls) {
    const std::string container = makeContainer(
        "Piano.mrf", {{"archive.xml", descriptionXml("Piano")}, {"Samples/c3.wav", "C3 samples"}, {"top.txt", "top"}});
    // Loose files in the folder named like the container join it as entries.
    folder("Piano");
    touch("Piano/loose.txt", "loose");
    FString token;
    ASSERT_TRUE(mount(container, token));
    // The token comes from the GUID in archive.xml, not from the file name, so a renamed container
    // keeps its URLs.
    EXPECT_STREQ(token.str(), kToken);
    EXPECT_EQ(readAll(std::string("archive://") + kToken + "/loose.txt"), "loose");
    ASSERT_EQ(listener.log.size(), 1u);
    EXPECT_EQ(listener.log[0].name, FVstFileSystem::kChangedMessage);
    EXPECT_EQ(listener.log[0].token, kToken);
    EXPECT_EQ(listener.log[0].mounted, 1);
    EXPECT_EQ(listener.log[0].created, 0);
    EXPECT_EQ(listener.log[0].failed, 0);
    ArchiveInfo* info = fileSystem->getArchiveInfo(token.str());
    ASSERT_NE(info, nullptr);
    // The same object is expected, not an equal copy: the message carries the description the file
    // system holds for the mounted archive.
    EXPECT_EQ(listener.log[0].info, info);
    EXPECT_STREQ(info->ShortName.str(), "Piano");
    ASSERT_NE(info->getPath(), nullptr);
    FNPath expectedPath(container.c_str(), FPath::kFile);
    EXPECT_TRUE(info->getPath()->isEqual(&expectedPath));
    // Entries kept outside the container go to the user data folder, named by the GUID.
    FString outside;
    fileSystem->getMountedArchive(token.str())->getCacheFolder()->getFullPath(outside);
    EXPECT_NE(std::string(outside.str()).find(std::string("Images/") + kGuid), std::string::npos);

    const std::string url = std::string("archive://") + kToken + "/Samples/c3.wav";
    EXPECT_EQ(readAll(url), "C3 samples");
    EXPECT_EQ(readAll(std::string("archive://") + kToken + "/top.txt"), "top");
    // Opening for reading must not create the entry, so a wrong name gives a closed stream.
    EXPECT_EQ(readAll(std::string("archive://") + kToken + "/none.txt"), "<closed>");
    EXPECT_TRUE(fileSystem->exists(VstUrl(url.c_str())));
    // Paths ask the installed file system too.
    EXPECT_TRUE(VstUrl(url.c_str()).exists());
    EXPECT_FALSE(fileSystem->exists(VstUrl((std::string("archive://") + kToken + "/Samples/x.wav").c_str())));
    EXPECT_TRUE(fileSystem->createFolder(VstUrl((std::string("archive://") + kToken + "/New").c_str())));
    char name[IVstFileSystem::kDisplayNameSize];
    fileSystem->getDisplayName(name, VstUrl(url.c_str()));
    // The display name puts the short name of the description in place of the token.
    EXPECT_STREQ(name, "Piano/Samples/c3.wav");

    // Entry times and native times share one clock.
    FNPath native(container.c_str(), FPath::kFile);
    VstPath containerPath(container.c_str());
    // The entry reports the modification time of its container.
    EXPECT_EQ(fileSystem->getModificationTime(VstUrl(url.c_str())), fileSystem->getModificationTime(containerPath));
    EXPECT_GT(fileSystem->getModificationTime(VstUrl(url.c_str())), 0);

    // The same container again: the first token, no new entry; with create: refused.
    FString again;
    ASSERT_TRUE(mount(container, again));
    EXPECT_STREQ(again.str(), kToken);
    // create asks for a new archive, which would clash with the one already mounted from this
    // path. Without create, the earlier call just handed back the existing token.
    EXPECT_FALSE(mount(container, again, true));
    EXPECT_EQ(fileSystem->getMountedArchives().getCount(), 1);
    EXPECT_STREQ(fileSystem->getToken(fileSystem->getMountedArchive(kToken)), kToken);
    CmLinkedList infos;
    EXPECT_EQ(fileSystem->collectArchiveInfos(infos), 1);
    EXPECT_EQ(infos.at(0), info);

    // The description went into the stored list.
    ArchiveInfoCache* cache = ArchiveInfoCache::getInstance(true);
    ArchiveInfo* stored = cache->findByToken(kToken);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->ShortName.str(), "Piano");
    cache->release();
}

TEST_F(FVstFileSystemTest, CompressedEntriesReadWithTheirFullSizeAndReadAhead) {
    // The engine has to be registered before a container is built with its class ID, and it is
    // needed again to read the entries.
    ASSERT_TRUE(PZlibEngine::registerComponent());
    std::string text;
    // At least 150000 characters make the 1000-byte reads below cross the entry about 150 times,
    // so reading is tested well beyond one buffer.
    for (int i = 0; text.size() < 150000; ++i)
        text += "zone " + std::to_string(i % 97) + " plays; ";
    folder("zsrc");
    touch("zsrc/archive.xml", descriptionXml("Z"));
    touch("zsrc/long.txt", text);
    {
        // The block ends the archive's life before the container is mounted.
        FNPath container(at("Z.mrf").c_str(), FPath::kFile);
        FNPath source(at("zsrc").c_str(), FPath::kFolder);
        FResourceArchive archive(&container);
        ASSERT_TRUE(archive.build(&source, FResourceArchive::kCompress, nullptr, &PZlibEngine::kClassID));
    }
    FString token;
    ASSERT_TRUE(mount(at("Z.mrf"), token));
    VstUrl path((std::string("archive://") + token.str() + "/long.txt").c_str());
    VstFileStream stream(&path);
    stream.setReadAhead(true);
    ASSERT_TRUE(stream.open(1));
    // The size is that of the unpacked text, not of the compressed bytes in the container.
    EXPECT_EQ(stream.getSize(), int64(text.size()));
    std::string back;
    char chunk[1000];
    int64 n = 0;
    while ((n = stream.read(chunk, sizeof chunk)) > 0)
        back.append(chunk, size_t(n));
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 150000 characters.
    EXPECT_TRUE(back == text);
    EXPECT_EQ(stream.tell(), int64(text.size()));
}

// A sample inside a mounted, compressed container plays from its archive URL like a native file.
TEST_F(FVstFileSystemTest, AWaveInsideAContainerIsReadThroughItsArchiveUrl) {
    ASSERT_TRUE(PZlibEngine::registerComponent());
    folder("wsrc/Samples");
    touch("wsrc/archive.xml", descriptionXml("W"));
    std::vector<int16> samples;
    // The values climb from -32768 in steps of 37 and wrap once: i = 1771 gives 32759 and i = 1772
    // gives -32740. The data thus covers both signs, and a shifted read shows up as wrong values.
    for (int i = 0; i < 3000; ++i)
        samples.push_back(int16((i * 37) % 65536 - 32768));
    {
        VstPath native(at("wsrc/Samples/c3.wav").c_str());
        AudioFile* writer = new AudioFile(&native);
        writer->setHandler(new WaveFileHandler(writer));
        writer->setChannels(2);
        writer->setBitsPerSample(16);
        // Two channels of 16 bits take 4 bytes per frame, so the three settings have to agree.
        writer->setBytesPerFrame(4);
        ASSERT_TRUE(writer->create());
        // writeFrames() gets a copy, so samples stays the untouched reference for the comparison
        // after reading.
        std::vector<int16> frames = samples;
        // Counts are in frames, not samples: 3000 samples on two channels are 1500 frames.
        EXPECT_EQ(writer->writeFrames(int64(frames.size() / 2), frames.data()), int64(frames.size() / 2));
        // The wave file must be finished before the archive below packs it.
        EXPECT_TRUE(writer->close());
        writer->release();
    }
    {
        FNPath container(at("W.mrf").c_str(), FPath::kFile);
        FNPath source(at("wsrc").c_str(), FPath::kFolder);
        FResourceArchive archive(&container);
        ASSERT_TRUE(archive.build(&source, FResourceArchive::kIncludeSubFolders | FResourceArchive::kCompress, nullptr,
                                  &PZlibEngine::kClassID));
    }
    FString token;
    ASSERT_TRUE(mount(at("W.mrf"), token));
    VstUrl url((std::string("archive://") + token.str() + "/Samples/c3.wav").c_str());
    AudioFile reader(&url);
    ASSERT_TRUE(reader.open(1));
    EXPECT_EQ(reader.getChannels(), 2);
    EXPECT_EQ(reader.getFrameCount(), int64(samples.size() / 2));
    std::vector<int16> back(samples.size());
    EXPECT_EQ(reader.readFrames(int64(back.size() / 2), back.data()), int64(back.size() / 2));
    EXPECT_TRUE(back == samples);
    // Seeking back inside the compressed entry lands on the frame asked for.
    EXPECT_EQ(reader.seekFrame(100), 100);
    int16 frame[2] = {0, 0};
    EXPECT_EQ(reader.readFrames(1, frame), 1);
    // With two channels, frame 100 starts at sample 100 * 2 = 200.
    EXPECT_EQ(frame[0], samples[200]);
    EXPECT_EQ(frame[1], samples[201]);
    // Unmounting waits for the open sample.
    EXPECT_FALSE(fileSystem->unmountArchive(token.str()));
    // Closing gives up the file's use of the archive, after which the same unmount call succeeds.
    reader.close();
    EXPECT_TRUE(fileSystem->unmountArchive(token.str()));
}

TEST_F(FVstFileSystemTest, UnmountingIsRefusedWhileAStreamIsOpen) {
    const std::string container =
        makeContainer("Kit.mrf", {{"archive.xml", descriptionXml("Kit")}, {"kick.wav", std::string(5000, 'k')}});
    FString token;
    ASSERT_TRUE(mount(container, token));
    // Drops the message of the mount, so the checks below see only what unmounting sends.
    listener.log.clear();
    const std::string url = std::string("archive://") + token.str() + "/kick.wav";
    VstUrl path(url.c_str());
    {
        VstFileStream stream(&path);
        ASSERT_TRUE(stream.open(1));
        // The cast shows that the archive URL led to a stream on an entry. The outer VstFileStream
        // has the same type for plain files.
        auto* inner = dynamic_cast<VstArchiveStream*>(stream.getInnerStream());
        ASSERT_NE(inner, nullptr);
        EXPECT_FALSE(inner->isNativeFile());
        EXPECT_EQ(fileSystem->getUseCount(token.str()), 1);
        EXPECT_FALSE(fileSystem->isUnused(token.str()));
        ASSERT_EQ(stream.seek(1000, 0), 1000);
        EXPECT_EQ(inner->getSize(), 5000);
        // Asking for the size must not move the read position, which is why tell() comes after
        // getSize().
        EXPECT_EQ(stream.tell(), 1000);
        // The entry was opened for reading, and its size cannot be changed.
        EXPECT_FALSE(inner->setSize(10));
        EXPECT_FALSE(fileSystem->unmountArchive(token.str()));
        // A refused unmount changes nothing, so receivers must not hear of it.
        EXPECT_TRUE(listener.log.empty());
        EXPECT_EQ(fileSystem->getMountedArchives().getCount(), 1);
    }
    // The stream went out of scope with the block, which released the one use that held the
    // archive.
    EXPECT_TRUE(fileSystem->isUnused(token.str()));
    EXPECT_TRUE(fileSystem->unmountArchive(token.str()));
    ASSERT_EQ(listener.log.size(), 1u);
    EXPECT_EQ(listener.log[0].token, token.str());
    EXPECT_EQ(listener.log[0].mounted, 0);
    EXPECT_EQ(listener.log[0].created, 0);
    // Unmounting an archive that was not created in this session also carries "mount failed" 1.
    // This attribute alone does not tell an unmount from a failed mount; in these tests the latter
    // also carries the info object.
    EXPECT_EQ(listener.log[0].failed, 1);
    EXPECT_EQ(listener.log[0].info, nullptr);
    EXPECT_FALSE(fileSystem->unmountArchive(token.str()));
    EXPECT_FALSE(fileSystem->exists(path));
    // A token nobody has mounted counts as unused and is not an error.
    EXPECT_TRUE(fileSystem->isUnused("unknown"));
}

TEST_F(FVstFileSystemTest, AStreamOutlivingTheFileSystemKeepsItsArchive) {
    const std::string container =
        makeContainer("Keep.mrf", {{"archive.xml", descriptionXml("Keep")}, {"k.txt", "kept"}});
    FString token;
    ASSERT_TRUE(mount(container, token));
    VstUrl path((std::string("archive://") + token.str() + "/k.txt").c_str());
    VstFileStream stream(&path);
    ASSERT_TRUE(stream.open(1));
    // Destroyed while the stream is still open. The reads below work only if the stream itself
    // keeps the archive alive.
    fileSystem.reset();
    ASSERT_FALSE(listener.log.empty());
    // The message about its own end is the last one a file system sends.
    EXPECT_EQ(listener.log.back().name, FVstFileSystem::kKilledMessage);
    char text[4];
    EXPECT_EQ(stream.read(text, 4), 4);
    EXPECT_EQ(std::string(text, 4), "kept");
    stream.close();
}

TEST_F(FVstFileSystemTest, ContainersWithoutAUsableDescriptionAreRefusedOnce) {
    // In order: no description at all, XML that breaks off, an empty short name, a GUID whose last
    // group has 11 digits in place of 12, and info elements placed outside ArchiveInfo.
    const std::string cases[][2] = {
        {"None.mrf", ""},
        {"Broken.mrf", "<ArchiveInfo>\r\n\t<info name=\"ShortName\" value=\"x\"\r\n"},
        {"NoShort.mrf", descriptionXml("")},
        {"BadGuid.mrf", descriptionXml("B", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}")},
        {"Outside.mrf", "<info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" value=\"S\"/>"
                        "<info name=\"GUID\" value=\"" +
                            std::string(kGuid) + "\"/><ArchiveInfo/>"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> files = {{"data.bin", "data"}};
        // An empty text means that no archive.xml is packed. data.bin still makes it a readable
        // container, so the description is the sole reason for refusal.
        if (!c[1].empty()) files.emplace_back("archive.xml", c[1]);
        const std::string container = makeContainer(c[0], files);
        FString token;
        EXPECT_FALSE(mount(container, token)) << c[0];
        EXPECT_TRUE(fileSystem->isFailedArchive(FNPath(container.c_str(), FPath::kFile))) << c[0];
        // Not tried again while the file system lives.
        EXPECT_FALSE(mount(container, token)) << c[0];
    }
    EXPECT_EQ(fileSystem->getMountedArchives().getCount(), 0);
    // The cache does not know them: no failed-mount messages.
    EXPECT_TRUE(listener.log.empty());

    // A file that is no container is not remembered as failed.
    touch("plain.mrf", "not a container");
    FString token;
    EXPECT_FALSE(mount(at("plain.mrf"), token));
    // The failed list holds containers that could be opened but had no usable description. A plain
    // file is left out and may be tried again later.
    EXPECT_FALSE(fileSystem->isFailedArchive(FNPath(at("plain.mrf").c_str(), FPath::kFile)));
}

TEST_F(FVstFileSystemTest, AFailedMountOfAKnownArchiveIsAnnounced) {
    touch("gone.mrf", "not a container");
    auto* info = new ArchiveInfo;
    info->setValue("GUID", kGuid);
    auto* path = new FNPath(at("gone.mrf").c_str(), FPath::kFile);
    info->setPath(path);
    // Gives up the local reference; from here the description has to hold the path.
    path->release();
    ArchiveInfoCache* cache = ArchiveInfoCache::getInstance(true);
    cache->add(info);
    FString token;
    EXPECT_FALSE(mount(at("gone.mrf"), token));
    ASSERT_EQ(listener.log.size(), 1u);
    // The file yields no token and the caller passed an empty one, so this value can only come
    // from the GUID of the cached description found by path.
    EXPECT_EQ(listener.log[0].token, kToken);
    EXPECT_EQ(listener.log[0].mounted, 0);
    EXPECT_EQ(listener.log[0].created, 0);
    EXPECT_EQ(listener.log[0].failed, 1);
    EXPECT_EQ(listener.log[0].info, info);
    info->release();
    cache->release();
}

TEST_F(FVstFileSystemTest, ACachedDescriptionIsUsedOnlyWhileNotOlderThanTheContainer) {
    const std::string container = makeContainer("Cached.mrf", {{"archive.xml", descriptionXml("FromFile")}});
    auto* containerPath = new FNPath(container.c_str(), FPath::kFile);
    CmTime containerTime;
    ASSERT_TRUE(FNFileSystem::getNative().getTimes(containerPath, &containerTime, nullptr));
    // Age 0 gives the description the container's own time, so it is still used. Age -100 makes it
    // 100 seconds older, so archive.xml is read instead.
    for (int64 age : {int64(0), int64(-100)}) {
        auto* cached = new ArchiveInfo;
        cached->setValue("GUID", "{11111111-2222-3333-4444-555555555555}");
        cached->setValue("FriendlyName", "Cached");
        cached->setValue("ShortName", "FromCache");
        cached->modifiedTime.setSeconds(uint32(int64(containerTime.getSeconds()) + age));
        cached->setPath(containerPath);
        ArchiveInfoCache* cache = ArchiveInfoCache::getInstance(true);
        cache->add(cached);
        // The cache holds its own reference after add(), so the local one can go.
        cached->release();
        FString token;
        ASSERT_TRUE(mount(container, token));
        ArchiveInfo* used = fileSystem->getArchiveInfo(token.str());
        ASSERT_NE(used, nullptr);
        EXPECT_STREQ(used->ShortName.str(), age < 0 ? "FromFile" : "FromCache") << age;
        // Whatever was used replaces the cache's description of the path.
        EXPECT_EQ(cache->findByPath(containerPath), used);
        // The description is replaced, not added beside the old one, so the path keeps a single
        // entry in both rounds.
        EXPECT_EQ(cache->getDescriptions().getCount(), 1);
        cache->release();
        // Without this the second round would just get the first mount's token back and would not
        // look at the descriptions again.
        EXPECT_TRUE(fileSystem->unmountArchive(token.str()));
    }
    // Released after the loop because both rounds hand the same path object to their descriptions.
    containerPath->release();
}

TEST_F(FVstFileSystemTest, TokensAreMadeUnique) {
    // Without describeOnMount a container needs no archive.xml, and its token is taken from the
    // file name: "Bass.mrf" gives "Bass".
    fileSystem->flags = 0;
    const std::string bass = makeContainer("Bass.mrf", {{"b.txt", "b"}});
    FString token;
    ASSERT_TRUE(mount(bass, token));
    EXPECT_STREQ(token.str(), "Bass");
    FString first("Drums"), second("Drums");
    ASSERT_TRUE(mount(at("d1.mrf"), first, true));
    ASSERT_TRUE(mount(at("d2.mrf"), second, true));
    EXPECT_STREQ(first.str(), "Drums");
    EXPECT_STREQ(second.str(), "Drums(1)");
    FString unique;
    fileSystem->makeUniqueToken(unique, "");
    // With nothing proposed, a numbered name is made up. The mount below shows the other case: an
    // empty token there falls back to the file name, "e1".
    EXPECT_STREQ(unique.str(), "arch1");
    FString empty;
    ASSERT_TRUE(mount(at("e1.mrf"), empty, true));
    EXPECT_STREQ(empty.str(), "e1");
    // One message for each successful mount: Bass, d1, d2 and e1. Entry 1 is therefore d1, the
    // first one made with create.
    EXPECT_EQ(listener.log.size(), 4u);
    EXPECT_EQ(listener.log[1].created, 1);
    EXPECT_EQ(listener.log[1].mounted, 1);
}

TEST_F(FVstFileSystemTest, ACreatedArchiveIsBuiltWhenUnmountedAndMountsAgain) {
    FString token("Export");
    const std::string container = at("Export.mrf");
    ASSERT_TRUE(mount(container, token, true));
    FFileArchive* archive = fileSystem->getMountedArchive(token.str());
    ASSERT_NE(archive, nullptr);

    auto* info = new ArchiveInfo;
    info->setValue("GUID", kGuid);
    info->setValue("FriendlyName", "Exported");
    info->setValue("ShortName", "Exp");
    // The description becomes an entry of the new archive. It does not change the current token
    // "Export", but it decides the token of the next mount.
    EXPECT_TRUE(info->writeDescription(archive));
    info->release();

    // Writing through an archive URL makes the entry; reading a missing one does not.
    VstUrl entry("archive://Export/Programs/lead.fxp");
    // Must come before the entry is written: it shows that open(1) fails on an absent entry, while
    // open(2) below makes it.
    EXPECT_FALSE(VstFileStream(&entry).open(1));
    {
        VstFileStream out(&entry);
        ASSERT_TRUE(out.open(2));
        EXPECT_TRUE(out.writeLine("program"));
    }
    // A plain file copied in through the stream, in 16384-byte steps.
    touch("sample.wav", std::string(20000, 's'));
    Counter counter;
    EXPECT_TRUE(
        fileSystem->copyFile(VstPath(at("sample.wav").c_str()), VstUrl("archive://Export/Samples/s.wav"), 0, &counter));
    // 16384 bytes and then the remaining 3616 make 20000.
    EXPECT_EQ(counter.totals, (std::vector<int64>{16384, 20000}));
    // ... or by reference.
    touch("ref.wav", "by reference");
    EXPECT_TRUE(
        fileSystem->copyFile(VstPath(at("ref.wav").c_str()), VstUrl("archive://Export/Samples/ref.wav"), 1, nullptr));
    // The entry copied by reference can be read before the container is built, while ref.wav still
    // exists.
    EXPECT_EQ(readAll("archive://Export/Samples/ref.wav"), "by reference");

    listener.log.clear();
    // Unmounting builds the container file. The streams that wrote entries are gone by now; an
    // open one would make this call refuse.
    ASSERT_TRUE(fileSystem->unmountArchive(token.str()));
    ASSERT_EQ(listener.log.size(), 1u);
    EXPECT_EQ(listener.log[0].created, 1);
    EXPECT_EQ(listener.log[0].failed, 0);

    // The referenced file is deleted after the build, so the later read of ref.wav succeeds only
    // if its bytes were packed into the container.
    std::filesystem::remove(at("ref.wav"));
    FString again;
    ASSERT_TRUE(mount(container, again));
    // The token is now the GUID from the packed description. URLs with "Export" no longer apply,
    // so the base is built anew.
    EXPECT_STREQ(again.str(), kToken);
    const std::string base = std::string("archive://") + kToken;
    // writeLine() added the newline, which belongs to the stored entry.
    EXPECT_EQ(readAll(base + "/Programs/lead.fxp"), "program\n");
    EXPECT_EQ(readAll(base + "/Samples/s.wav"), std::string(20000, 's'));
    EXPECT_EQ(readAll(base + "/Samples/ref.wav"), "by reference");

    // Copying out of an archive into a plain file.
    EXPECT_TRUE(
        fileSystem->copyFile(VstUrl((base + "/Samples/s.wav").c_str()), VstPath(at("out.wav").c_str()), 0, nullptr));
    EXPECT_EQ(content(at("out.wav")), std::string(20000, 's'));
}

TEST_F(FVstFileSystemTest, StoredArchivesAreMountedOnce) {
    const std::string one = makeContainer("One.mrf", {{"archive.xml", descriptionXml("One")}});
    const std::string two =
        makeContainer("Two.mrf", {{"archive.xml", descriptionXml("Two", "{22222222-2222-3333-4444-555555555555}")}});
    {
        // A second file system with a short life plays the part of an earlier session. It mounts
        // both containers and leaves the stored list behind when the block ends.
        FVstFileSystem earlier;
        earlier.flags = FVstFileSystem::describeOnMount;
        FString token;
        FNPath first(one.c_str(), FPath::kFile), second(two.c_str(), FPath::kFile);
        ASSERT_TRUE(earlier.mountArchive(first, token, false));
        ASSERT_TRUE(earlier.mountArchive(second, token, false));
    }
    // The cache went with its last user and was saved as the stored list.
    EXPECT_EQ(ArchiveInfoCache::peekInstance(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(at("prefs/archives.xml")));
    fileSystem->mountStoredArchives();
    EXPECT_EQ(fileSystem->getMountedArchives().getCount(), 2);
    EXPECT_STREQ(fileSystem->getArchiveInfo(kToken)->ShortName.str(), "One");
    // Asking again must recognise both containers as mounted and add no second entry.
    fileSystem->mountStoredArchives();
    EXPECT_EQ(fileSystem->getMountedArchives().getCount(), 2);
}

TEST_F(FVstFileSystemTest, AReceiverMayLeaveWhileBeingTold) {
    // This listener has no file system set and stays registered, so it shows whether the others
    // are still told when one leaves midway.
    Listener second;
    fileSystem->addReceiver(&second);
    EXPECT_FALSE(fileSystem->addReceiver(&second));
    listener.leaveOnNotify = true;
    FString token("T");
    ASSERT_TRUE(mount(at("t.mrf"), token, true));
    ASSERT_TRUE(fileSystem->unmountArchive(token.str()));
    // The first listener heard the mount and left; the second heard both the mount and the
    // unmount.
    EXPECT_EQ(listener.log.size(), 1u);
    EXPECT_EQ(second.log.size(), 2u);
    // second is destroyed at the end of this test, before TearDown destroys the file system and
    // its last message goes out, so it has to be taken off the list here.
    fileSystem->removeReceiver(&second);
}

} // namespace
