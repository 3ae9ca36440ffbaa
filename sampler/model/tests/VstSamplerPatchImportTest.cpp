/*
 * Runs file import, sample collecting, sample loading and category reading against real files
 * below the test's root folder. The fixture makes a recording sampler the engine, so a test can
 * read from its call list which loader was asked and in what order. Input files come from the
 * fixture's byte-level helpers or from rampFile, go through the program node or the free
 * program-file functions, and the outcome is checked in the zones, the pool and on disk. A tick
 * number set by the test decides when an allocation fails.
 */
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/editor/VstProgressDialog.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstPathMap.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/model/tests/ModelTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <vector>

// The failed-allocation test needs a refused allocation back as null, not as a sanitizer report.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime looks this hook up by its C name at start, so name and linkage must
    // stay as they are.
    return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

// A sampler whose loaders record what reaches them and whose busy tick can fail an allocation.
class LoaderSampler : public RecordingSampler {
public:
    // Returning true ends the search: the loaders below are not asked for this file. They return
    // false, which passes the file on to the next one.
    bool importRexFile(const VstPath* path, VstSamplerPatch*, const VstZoneRanges&, bool) override {
        calls.push_back(std::string("rex ") + path->getPath());
        return true;
    }
    bool loadProgramFile(const VstPath* path, VstSamplerPatch*, bool) override {
        calls.push_back("program");
        return false;
    }
    bool loadBankFile(const VstPath*, VstSamplerPatch*) override {
        calls.push_back("bank");
        return false;
    }
    bool importScript(const VstPath*, VstSamplerPatch*, bool) override {
        calls.push_back("script");
        return false;
    }
    void editorBusyTick() override {
        // The test comes before the base class counts this tick, so failOnTick = 2 with ticks
        // starting at 0 fires on the second tick. Zero turns it off. Half of SIZE_MAX is more than
        // an allocator can give; the result goes straight back in case it is not null.
        if (failOnTick && ticks == failOnTick - 1) freeNoThrow(allocNoThrow(SIZE_MAX / 2));
        RecordingSampler::editorBusyTick();
    }
    int failOnTick = 0;
};

void putBigEndian(std::vector<uint8>& bytes, int32 value) {
    // Shifts of 24, 16, 8 and 0 give the highest byte first: 0x01020304 is stored as 1, 2, 3, 4.
    // The cast to unsigned keeps negative values from being shifted with their sign.
    for (int s = 24; s >= 0; s -= 8)
        bytes.push_back(uint8(uint32(value) >> s));
}

} // namespace

class ImportTest : public ModelTest {
protected:
    // Members are constructed before this body runs, so loaders is complete when its address is
    // taken.
    ImportTest() { engine = &loaders; }
    std::string writeFile(const std::string& name, const std::vector<uint8>& bytes) {
        const std::string path = root + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // A program file whose chunk data is a patch chunk of a node with the category pair.
    std::vector<uint8> programFile(int16 main, int16 sub, bool swappedChunk) {
        VstSamplerPatch node(&loaders, nullptr, "fxp");
        node.setCategory(main, sub);
        VstMemoryStream chunk;
        // Must be set before writing. It turns only the chunk's byte order; the header around it
        // is big-endian in both cases.
        chunk.setByteSwap(swappedChunk);
        node.writeToStream(&chunk);
        std::vector<uint8> bytes = {'C', 'c', 'n', 'K'};
        // The size leaves out the first 8 bytes. 52 is what stands between it and the chunk: five
        // 4-byte fields, 28 bytes of name and the 4-byte chunk size. A chunk of 100 bytes gives
        // 152.
        putBigEndian(bytes, int32(52 + chunk.getSize()));
        bytes.insert(bytes.end(), {'F', 'P', 'C', 'h'});
        putBigEndian(bytes, 1);
        putBigEndian(bytes, 0x4B6F7276);
        putBigEndian(bytes, 1);
        putBigEndian(bytes, 1);
        // The program name field, left as 28 zero bytes by resize.
        bytes.resize(bytes.size() + 28);
        putBigEndian(bytes, int32(chunk.getSize()));
        bytes.insert(bytes.end(), chunk.getData(), chunk.getData() + chunk.getSize());
        return bytes;
    }
    LoaderSampler loaders;
};

// Null comes back both when a loader took the file and when all refused it, so the result alone
// does not tell the two apart; the call list does. The REX path is not written to disk by the
// test, and its upper-case extension must still be recognised.
TEST_F(ImportTest, FilesThatAreNotAudioGoToTheirLoaders) {
    const int32 zonesBefore = pool->getZoneCount();
    VstPath rex("/some/Loop.RX2");
    EXPECT_EQ(program->importFile(&rex, -1, VstZoneRanges{}, true, false), nullptr);
    VstPath text(writeFile("notes.txt", {'h', 'i'}).c_str());
    EXPECT_EQ(program->importFile(&text, -1, VstZoneRanges{}, true, false), nullptr);
    EXPECT_EQ(pool->getZoneCount(), zonesBefore);
    EXPECT_EQ(program->getZoneCount(), 0);
    const std::vector<std::string> expected = {"rex /some/Loop.RX2", "program", "bank", "script"};
    EXPECT_EQ(loaders.calls, expected);

    const std::string ramp = rampFile(500);
    // The null entry in the middle must be skipped without ending the list, and the text file adds
    // no zone, so three entries leave one zone.
    const char* paths[] = {ramp.c_str(), nullptr, text.getPath()};
    EXPECT_EQ(program->importFiles(paths, 3, -1, VstZoneRanges{}, true, false), nullptr);
    ASSERT_EQ(program->getZoneCount(), 1);
    EXPECT_TRUE(program->getZone(0)->isSelected());
    EXPECT_EQ(loaders.getCurrentSample(), program->getZone(0));
}

TEST_F(ImportTest, CollectingCopiesASharedFileOnceAndKeepsNamesApart) {
    const std::string shared = rampFile(300);
    // Another file of the same name in another folder.
    const std::string other = root + "/elsewhere/ramp16-1-300.wav";
    std::filesystem::create_directories(root + "/elsewhere");
    std::filesystem::copy_file(shared, other);
    VstSample* a = addZone(program, "a");
    VstSample* b = addZone(program, "b");
    VstSample* c = addZone(program, "c");
    VstSample* url = addZone(program, "url");
    // The third path carries a URL scheme. Collecting must leave such a sample alone, neither
    // copying it nor changing its path.
    VstPath sharedPath(shared.c_str()), otherPath(other.c_str()), urlPath("file://host/x.wav");
    a->setSamplePath(&sharedPath);
    b->setSamplePath(&sharedPath);
    c->setSamplePath(&otherPath);
    url->setSamplePath(&urlPath);
    VstPath target((root + "/collected").c_str());
    std::filesystem::create_directories(target.getPath());
    VstPathMap map;
    ASSERT_TRUE(program->collectSamples(&target, &map, nullptr));
    EXPECT_STREQ(a->getSamplePath()->getPath(), (root + "/collected/ramp16-1-300.wav").c_str());
    EXPECT_STREQ(b->getSamplePath()->getPath(), a->getSamplePath()->getPath());
    EXPECT_STRNE(c->getSamplePath()->getPath(), a->getSamplePath()->getPath());
    EXPECT_TRUE(std::filesystem::exists(c->getSamplePath()->getPath()));
    EXPECT_STREQ(url->getSamplePath()->getPath(), "file://host/x.wav");
    // The map is keyed by the source path, so a caller can look up where a file went.
    EXPECT_NE(map.find(sharedPath), nullptr);
}

// Folder names from a chunk never lead out of the target folder, and nothing is written through
// what already stands below it (a link to a folder or a file, a FIFO): such a name is passed over
// for a numbered one.
TEST_F(ImportTest, CollectingStaysInsideTheTargetAndWritesThroughNothingPlanted) {
    const std::string shared = rampFile(300);
    VstPath sharedPath(shared.c_str());
    // Two levels deep on purpose: a folder named \"..\" or \"../..\" that was followed would leave
    // its entry in a/b or a, still below the test's root, where the counts further down find it.
    const std::string target = root + "/a/b/collected";
    const std::string outside = root + "/outside";
    std::filesystem::create_directories(target);
    std::filesystem::create_directories(outside);
    std::ofstream(outside + "/victim.wav") << "must stay";
    std::filesystem::create_directory_symlink(outside, target + "/Linked");
    std::filesystem::create_symlink(outside + "/victim.wav", target + "/ramp16-1-300.wav");
    // Opening a FIFO for writing blocks until someone reads, so a copy that went into one would
    // hang the test instead of failing it.
    ASSERT_EQ(mkfifo((target + "/Piped").c_str(), 0600), 0);
    // And where the copy that a link sends aside would go first.
    ASSERT_EQ(mkfifo((target + "/ramp16-1-3001.wav").c_str(), 0600), 0);
    addZone(program, "top")->setSamplePath(&sharedPath);
    for (const char* name : {"..", ".", "", "../..", "/", "/tmp", "Linked", "Piped", "..\\.."}) {
        VstSamplerPatch* folder = program->addFolder();
        ASSERT_NE(folder, nullptr);
        folder->setName(name);
        addZone(folder, name)->setSamplePath(&sharedPath);
        // A copy of a sample in a folder of its own, below the same links.
        VstSamplerPatch* inner = folder->addFolder();
        inner->setName("..");
        addZone(inner, "inner")->setSamplePath(&sharedPath);
    }
    VstPath targetPath(target.c_str());
    ASSERT_TRUE(program->collectSamples(&targetPath, nullptr, nullptr));

    // One entry means that victim.wav is still the sole file there and nothing came in through the
    // Linked folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 1);
    std::ifstream victim(outside + "/victim.wav");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(victim)), {}), "must stay");
    const std::vector<std::string> above = {root + "/a", root + "/a/b"};
    for (const std::string& folder : above)
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << folder;
    std::vector<VstSample*> zones;
    // A std::function, since the lambda has to call itself for the child nodes.
    std::function<void(VstSamplerPatch*)> gather = [&](VstSamplerPatch* node) {
        for (int32 z = 0; z < node->getZoneCount(); z++)
            zones.push_back(node->getZone(z));
        for (int32 c = 0; c < node->getChildCount(); c++)
            gather(node->getChild(c));
    };
    gather(program);
    // One zone at the top plus two for each of the nine folder names: 1 + 9 * 2 = 19.
    ASSERT_EQ(zones.size(), 19u);
    for (VstSample* zone : zones) {
        const std::string copied = zone->getSamplePath()->getPath();
        SCOPED_TRACE(copied);
        // rfind from position 0 can match at the start only, so this is a prefix test.
        EXPECT_EQ(copied.rfind(target + "/", 0), 0u);
        for (const std::filesystem::path& part : std::filesystem::path(copied))
            EXPECT_TRUE(part != "." && part != "..");
        // Every folder on the way is a real folder of the target, the file a plain one.
        for (std::filesystem::path at = copied; at != target; at = at.parent_path()) {
            // The parent of the file system root is the root itself; without this stop a path
            // outside the target would loop forever.
            ASSERT_NE(at, at.parent_path());
            EXPECT_FALSE(std::filesystem::is_symlink(at)) << at;
        }
        // symlink_status does not follow links, so a link to a regular file fails here.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(copied)));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(target + "/Piped"));
    EXPECT_TRUE(std::filesystem::is_fifo(target + "/ramp16-1-3001.wav"));
}

TEST_F(ImportTest, LoadingStopsAtAFailedAllocation) {
    for (int i = 0; i < 3; i++) {
        VstSample* zone = addZone(program);
        VstPath path(rampFile(200 + i).c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
    }
    // Clears a failure left from earlier, so that the one forced below is the first this load can
    // see.
    takeAllocFailure();
    // Ticks of this load only.
    loaders.ticks = 0;
    // The second tick falls in the load of the second zone. That zone still gets its stream, and
    // the load stops before the third.
    loaders.failOnTick = 2;
    program->loadSamples(true, false);
    EXPECT_NE(program->getZone(0)->getStream(), nullptr);
    EXPECT_NE(program->getZone(1)->getStream(), nullptr);
    EXPECT_EQ(program->getZone(2)->getStream(), nullptr);
    EXPECT_FALSE(program->isSamplesLoaded());
    loaders.failOnTick = 0;
    // Nothing here clears the failure between the two loads, so the first must have consumed it
    // for this one to finish.
    program->loadSamples(true, false);
    EXPECT_TRUE(program->isSamplesLoaded());
}

TEST_F(ImportTest, ProgramFileCategoriesInTheChunksOwnByteOrder) {
    for (bool swapped : {false, true}) {
        VstPath path(writeFile(swapped ? "swapped.fxp" : "native.fxp", programFile(3, 2, swapped)).c_str());
        EXPECT_TRUE(isProgramFile(&path, nullptr));
        EXPECT_FALSE(isBankFile(&path, nullptr));
        // Without a sampler the file's form is enough; with one, the ID in the header must also be
        // one it accepts.
        EXPECT_FALSE(isProgramFile(&path, &loaders)) << "the sampler accepts no ID yet";
        VsPatchCategory category;
        ASSERT_TRUE(programFileCategory(&path, category, false, nullptr));
        // Read in the wrong byte order, the 16-bit 3 would come out as 768.
        EXPECT_EQ(category, (VsPatchCategory{3, 2}));
        category = {5, 1};
        // With true the category is written into the file instead of read. The reader hook below
        // then opens the file again, which shows that the write kept the chunk's byte order.
        ASSERT_TRUE(programFileCategory(&path, category, true, nullptr));
        VsPatchCategory back;
        ASSERT_TRUE(ArchiveInfo::categoryReader && ArchiveInfo::categoryReader(path, back));
        EXPECT_EQ(back, (VsPatchCategory{5, 1}));
    }
    std::vector<uint8> bytes = programFile(3, 2, false);
    // The header takes 60 bytes, so 30 are left for the chunk while the size fields still give the
    // full length. Reading must fail rather than run past the end.
    bytes.resize(90);
    VstPath shortPath(writeFile("short.fxp", bytes).c_str());
    VsPatchCategory category;
    EXPECT_FALSE(programFileCategory(&shortPath, category, false, nullptr));
}

TEST_F(ImportTest, ArchiveDescriptionsFindTheirProgramsCategories) {
    writeFile("src/Bass/a.fxp", programFile(3, 2, false));
    writeFile("src/lead.fxp", programFile(17, 0, true));
    const std::string xml = "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" "
                            "value=\"S\"/><info name=\"GUID\" value=\"{01234567-89AB-CDEF-0123-456789ABCDEF}\"/>"
                            "</ArchiveInfo>";
    writeFile("src/archive.xml", std::vector<uint8>(xml.begin(), xml.end()));
    FNPath container((root + "/Cats.mrf").c_str(), FPath::kFile);
    {
        FNPath source((root + "/src").c_str(), FPath::kFolder);
        // The inner block ends the archive's life before the same container is mounted below.
        FResourceArchive archive(&container);
        ASSERT_TRUE(archive.build(&source, FResourceArchive::kIncludeSubFolders, nullptr, nullptr));
    }
    FVstFileSystem fileSystem;
    // Must be set before mounting, as the description is made during the mount.
    fileSystem.flags = FVstFileSystem::describeOnMount;
    IVstFileSystem::setGlobal(&fileSystem);
    FString token;
    ASSERT_TRUE(fileSystem.mountArchive(container, token, false));
    ArchiveInfo* info = fileSystem.getArchiveInfo(token.str());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->hasCategory({3, 2}));
    EXPECT_TRUE(info->hasCategory({17, 0}));
    // The main category 3 exists with sub category 2, so this shows that the pair is compared as a
    // whole.
    EXPECT_FALSE(info->hasCategory({3, 3}));
    // The info pointer is not used after this. The global pointer is cleared next because
    // fileSystem is a local object.
    fileSystem.unmountArchive(token.str());
    IVstFileSystem::setGlobal(nullptr);
}
