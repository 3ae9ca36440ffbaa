/*
 * Exercises FVFileSystem on a disk folder, on archive files and on roots that cannot work. The
 * fixture writes the files, onFolder and onFile build a file system over them, and read and list
 * go through its streams and iterators, while fileContent looks at the disk directly. Folder and
 * archive hold the same paths with different bytes, so the content read tells which of them
 * answered. The handlers are registered once for the process and must be in place before a file
 * system is built on an archive file.
 */
#include "framework/files/FVFileSystem.h"

#include "framework/files/FFileStream.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FVFileIterator.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmTime.h"
#include "framework/ui/values/UProgressHook.h"

#include "BaseFolders.h"
#include "TestArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads around the file system under test, so a wrong translation cannot hide itself. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string fileContent(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// One list serves both the archive written to disk and the archive object that reads it, so the
// two cannot drift apart. It is static because callers receive a reference.
const std::vector<TestEntry>& packEntries() {
    static const std::vector<TestEntry> entries = {
        {"/skin.xml", "<skin/>"},
        {"/images/knob.png", "PNG-IN-PACK"},
    };
    return entries;
}

// On success the new archive's reference passes to the caller. On failure nobody else holds it, so
// it is released here and null says that the file could not be opened.
FFileSystem* openPack(FPath* file) {
    auto* archive = new TestArchive(file, packEntries());
    if (archive->open()) return archive;
    archive->release();
    return nullptr;
}

FFileSystem* openNothing(FPath*) {
    return nullptr;
}

// The handlers of these tests, registered once for the process as start-up code would.
FFileType packType("Test Pack", "TPAK", "tpak");
FFileType refusedType("Refused Pack", "TREF", "tref");

void registerHandlers() {
    // The initializer of a static local runs once, however many tests call this from SetUp.
    // Registering again for each test would pile up handlers in the process-wide list.
    static bool done = [] {
        EXPECT_TRUE(FVFileSystem::registerHandler(&packType, openPack));
        // The first handler for a type decides, even when it opens nothing.
        EXPECT_TRUE(FVFileSystem::registerHandler(&refusedType, openNothing));
        EXPECT_TRUE(FVFileSystem::registerHandler(&refusedType, openPack));
        return true;
    }();
    (void)done;
}

// Counts the starts and still calls the base, so that isActive keeps answering as it does for a
// plain hook.
class CountingHook : public UProgressHook {
public:
    void beginProgress() override {
        begun++;
        UProgressHook::beginProgress();
    }
    int32 begun = 0;
};

class FVFileSystemTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        registerHandlers();
        folder("Skin/images");
        touch("Skin/skin.xml", "<skin name='disk'/>");
        touch("Skin/images/knob.png", "PNG-ON-DISK");
        // Lies beside Skin and not in it, as the target that paths with a step up try to reach.
        touch("secret.txt", "secret");
        TestArchive::writeFile(at("skin.tpak"), packEntries());
        // Its type has a handler that opens nothing, whereas no handler is registered for the next
        // file's ending. Both must lead to an invalid file system, by different routes.
        touch("skin.tref", "");
        touch("skin.unknownkind", "");
    }

    // The caller owns the returned object. The local root is gone once this returns, so the file
    // system cannot go on relying on it.
    FVFileSystem* onFolder(bool readOnly = false) {
        FNPath root(at("Skin").c_str(), FPath::kFolder);
        return new FVFileSystem(&root, readOnly);
    }
    FVFileSystem* onFile(const char* name, bool readOnly = false) {
        FNPath root(at(name).c_str(), FPath::kFile);
        return new FVFileSystem(&root, readOnly);
    }

    // The marker "<null>" keeps a refused open apart from an empty entry. The stream goes back
    // through closeStream of the system that opened it, since that system may hold a reference of
    // its own on the stream's path.
    static std::string read(FFileSystem* system, const char* entry) {
        FPath path(entry, FPath::kFile);
        FStream* stream = system->openRead(&path, 5, nullptr);
        if (!stream) return "<null>";
        std::string out = readAll(stream);
        EXPECT_TRUE(system->closeStream(stream));
        return out;
    }

    static std::vector<std::string> list(FFileSystem* system, const char* folderPath) {
        FPath path(folderPath, FPath::kFolder);
        std::vector<std::string> out;
        Held<FFileIterator> it(system->newIterator(&path, true));
        if (!it) return {"<none>"};
        while (FPath* item = it->next())
            out.push_back(fullText(item) + (item->isFolder() ? "/" : ""));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(FVFileSystemTest, AFolderRootTranslatesVirtualPathsBelowIt) {
    Held<FVFileSystem> vfs(onFolder());
    ASSERT_TRUE(vfs->isValid());
    EXPECT_EQ(vfs->getFileSystem(), FNFileSystem::getGlobal());

    FPath knob("/images/knob.png", FPath::kFile);
    Held<FPath> real(vfs->toReal(&knob));
    ASSERT_TRUE(real);
    EXPECT_TRUE(real->isKindOf("FNPath"));
    EXPECT_TRUE(real->isFile());
    EXPECT_EQ(fullText(real.get()), at("Skin/images/knob.png"));
    EXPECT_TRUE(vfs->exists(&knob));
    EXPECT_EQ(read(vfs.get(), "/images/knob.png"), "PNG-ON-DISK");
    // The size in bytes of "PNG-ON-DISK".
    EXPECT_EQ(vfs->getSize(&knob), 11);
    CmTime modified, created;
    EXPECT_TRUE(vfs->getTimes(&knob, &modified, &created));

    // The root is the base folder itself.
    FPath root("/", FPath::kFolder);
    Held<FPath> base(vfs->toReal(&root));
    // The same object is expected here, not merely an equal path.
    EXPECT_EQ(base.get(), vfs->getBaseFolder());
    EXPECT_TRUE(vfs->exists(&root));

    Held<FPath> back(vfs->toVirtual(real.get()));
    EXPECT_EQ(fullText(back.get()), "/images/knob.png");
    EXPECT_TRUE(back->isFile());

    // Listing goes one level deep: the folder itself appears, but not the knob inside it.
    EXPECT_EQ(list(vfs.get(), "/"), (std::vector<std::string>{"/images/", "/skin.xml"}));
    EXPECT_EQ(list(vfs.get(), "/images"), (std::vector<std::string>{"/images/knob.png"}));
    EXPECT_EQ(list(vfs.get(), "/missing"), (std::vector<std::string>{"<none>"}));
}

TEST_F(FVFileSystemTest, AStepUpHasNoRealPath) {
    Held<FVFileSystem> vfs(onFolder());
    // The first path climbs at once, the second goes down one level and up two, and the third has
    // no leading slash. All of them would end at the real secret.txt, so toReal has to refuse them
    // for the other calls to fail.
    for (const char* entry : {"/../secret.txt", "/images/../../secret.txt", "../secret.txt"}) {
        FPath path(entry, FPath::kFile);
        EXPECT_EQ(vfs->toReal(&path), nullptr) << entry;
        EXPECT_FALSE(vfs->exists(&path)) << entry;
        EXPECT_EQ(vfs->openRead(&path, 5, nullptr), nullptr) << entry;
        EXPECT_EQ(vfs->openWrite(&path, 2, nullptr), nullptr) << entry;
        EXPECT_FALSE(vfs->remove(&path)) << entry;
    }
    // The returned false is not enough: the file must really still be there.
    EXPECT_TRUE(fs::exists(at("secret.txt")));
}

TEST_F(FVFileSystemTest, ChangesNeedTheWritableFlag) {
    // Built read-only. Each changing call has to fail, while reading goes on working.
    Held<FVFileSystem> vfs(onFolder(true));
    FPath created("/new.txt", FPath::kFile), skin("/skin.xml", FPath::kFile), copyPath("/copy.xml", FPath::kFile);
    FPath newFolder("/made", FPath::kFolder);
    EXPECT_FALSE(vfs->isWritable());
    EXPECT_EQ(vfs->openWrite(&created, 2, nullptr), nullptr);
    EXPECT_FALSE(vfs->remove(&skin));
    EXPECT_FALSE(vfs->rename(&skin, "other.xml"));
    EXPECT_FALSE(vfs->createFolder(&newFolder));
    EXPECT_FALSE(vfs->move(&skin, &copyPath, false));
    EXPECT_EQ(vfs->copy(&skin, &copyPath, nullptr, nullptr), nullptr);
    EXPECT_FALSE(fs::exists(at("Skin/copy.xml")));
    EXPECT_EQ(read(vfs.get(), "/skin.xml"), "<skin name='disk'/>");

    vfs->setWritable(true);
    FStream* stream = vfs->openWrite(&created, 2, nullptr);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->isKindOf("FFileStream"));
    // The stream's path carries the virtual file system's reference until closeStream.
    FPath* streamPath = static_cast<FFileStream*>(stream)->getPath();
    // One reference is the stream's own and the other belongs to the file system. Dropping the
    // stream without closeStream would leave the second one behind.
    EXPECT_EQ(streamPath->getRefCount(), 2);
    EXPECT_EQ(stream->write("fresh", 5), 5);
    EXPECT_TRUE(vfs->closeStream(stream));
    EXPECT_EQ(fileContent(at("Skin/new.txt")), "fresh");

    // On success copy returns the destination path it was given; on refusal, as above, it returns
    // null.
    EXPECT_EQ(vfs->copy(&skin, &copyPath, nullptr, nullptr), &copyPath);
    EXPECT_EQ(fileContent(at("Skin/copy.xml")), "<skin name='disk'/>");
    EXPECT_TRUE(vfs->createFolder(&newFolder));
    EXPECT_TRUE(fs::is_directory(at("Skin/made")));
    // rename takes a bare name, not a path, and the file stays in its folder.
    EXPECT_TRUE(vfs->rename(&copyPath, "renamed.xml"));
    EXPECT_TRUE(fs::exists(at("Skin/renamed.xml")));
    EXPECT_TRUE(vfs->removeFolder(&newFolder, false));
    EXPECT_TRUE(vfs->remove(&created));
    EXPECT_FALSE(fs::exists(at("Skin/new.txt")));

    // The flag counts at the time of each call, so it can be switched off again after successful
    // writes.
    vfs->setWritable(false);
    EXPECT_EQ(vfs->openWrite(&created, 2, nullptr), nullptr);
}

TEST_F(FVFileSystemTest, AnArchiveRootReadsTheEntriesOfTheArchive) {
    Held<FVFileSystem> vfs(onFile("skin.tpak"));
    ASSERT_TRUE(vfs->isValid());
    EXPECT_TRUE(vfs->getFileSystem()->isKindOf("FFileArchive"));
    EXPECT_EQ(vfs->getBaseFolder(), nullptr);
    EXPECT_EQ(read(vfs.get(), "/skin.xml"), "<skin/>");
    EXPECT_EQ(read(vfs.get(), "/images/knob.png"), "PNG-IN-PACK");
    EXPECT_EQ(list(vfs.get(), "/"), (std::vector<std::string>{"/images/", "/skin.xml"}));

    // Paths mean the same inside the archive.
    FPath knob("/images/knob.png", FPath::kFile);
    Held<FPath> real(vfs->toReal(&knob));
    // The text is unchanged, yet the result must be a separate object: the input lives on the
    // stack, while the result is held and let go on its own.
    EXPECT_NE(real.get(), &knob);
    EXPECT_EQ(fullText(real.get()), "/images/knob.png");
    // The archive does have /skin.xml, so simply dropping the step up would wrongly find an entry.
    FPath outside("/../skin.xml", FPath::kFile);
    EXPECT_FALSE(vfs->exists(&outside));

    // Writes land in the archive's cache.
    FPath added("/added.txt", FPath::kFile);
    FStream* stream = vfs->openWrite(&added, 2, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->write("cached", 6);
    EXPECT_TRUE(vfs->closeStream(stream));
    EXPECT_EQ(read(vfs.get(), "/added.txt"), "cached");
}

// Five ways to end up without a backing file system: a handler that opens nothing, no handler, a
// plain FPath in place of a native one, a null root, and creation through the registry. Every call
// must then fail quietly.
TEST_F(FVFileSystemTest, RootsWithoutAFileSystemAreInvalid) {
    Held<FVFileSystem> refused(onFile("skin.tref"));
    Held<FVFileSystem> unknown(onFile("skin.unknownkind"));
    FPath plain(at("Skin").c_str(), FPath::kFolder);
    Held<FVFileSystem> notNative(new FVFileSystem(&plain, false));
    // The cast picks the constructor that takes a path; another one takes a file system, and a
    // bare null pointer would fit both.
    Held<FVFileSystem> none(new FVFileSystem(static_cast<const FPath*>(nullptr), false));
    Held<CmObject> made(FClassRegistry::createObject("FVFileSystem"));
    ASSERT_TRUE(made);
    for (FVFileSystem* vfs :
         {refused.get(), unknown.get(), notNative.get(), none.get(), static_cast<FVFileSystem*>(made.get())}) {
        EXPECT_FALSE(vfs->isValid());
        FPath root("/", FPath::kFolder), file("/skin.xml", FPath::kFile);
        EXPECT_FALSE(vfs->exists(&root));
        EXPECT_EQ(vfs->openRead(&file, 5, nullptr), nullptr);
        EXPECT_EQ(vfs->newIterator(&root, true), nullptr);
        EXPECT_EQ(vfs->getSize(&file), 0);
        // Starts out filled, to show that the failing call also empties the text.
        FString name("x");
        EXPECT_FALSE(vfs->getVolumeName(&root, name));
        EXPECT_TRUE(name.isEmpty());
        EXPECT_FALSE(vfs->closeStream(nullptr));
    }
}

TEST_F(FVFileSystemTest, AGivenFileSystemIsUsedAsItIs) {
    FNPath file(at("skin.tpak").c_str(), FPath::kFile);
    FFileSystem* archive = openPack(&file);
    ASSERT_NE(archive, nullptr);
    Held<FVFileSystem> vfs(new FVFileSystem(archive, true));
    EXPECT_TRUE(vfs->isValid());
    EXPECT_EQ(vfs->getRoot(), nullptr);
    // The count stays at 1 because the file system takes over the caller's reference. The test
    // must therefore not release the archive itself.
    EXPECT_EQ(archive->getRefCount(), 1);
    EXPECT_EQ(read(vfs.get(), "/skin.xml"), "<skin/>");
    FPath skin("/skin.xml", FPath::kFile);
    // An archive accepts writes when the file system over it is writable, so this refusal comes
    // from the read-only flag.
    EXPECT_EQ(vfs->openWrite(&skin, 2, nullptr), nullptr);
}

TEST_F(FVFileSystemTest, IteratorsCloneIntoIndependentCopies) {
    Held<FVFileSystem> vfs(onFile("skin.tpak"));
    FPath root("/", FPath::kFolder);
    Held<FFileIterator> it(vfs->newIterator(&root, true));
    ASSERT_TRUE(it);
    EXPECT_TRUE(it->isKindOf("FVFileIterator"));
    // A new iterator stands before the first item, so next must be called once before current has
    // anything to give.
    EXPECT_EQ(it->current(), nullptr);
    FPath* first = it->next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(it->current(), first);
    // Items come unsorted here, skin.xml first as in the entry list. The folder /images has no
    // entry of its own and is known only through the knob's path.
    EXPECT_EQ(fullText(first), "/skin.xml");
    // The clone takes over the position as well. Running it to its end must not move the original,
    // which still has /images to come.
    Held<FFileIterator> copy(static_cast<FFileIterator*>(it->clone()));
    EXPECT_EQ(fullText(copy->current()), "/skin.xml");
    EXPECT_EQ(fullText(copy->next()), "/images");
    EXPECT_EQ(copy->next(), nullptr);
    EXPECT_EQ(fullText(it->next()), "/images");
    it->rewind();
    EXPECT_EQ(fullText(it->next()), "/skin.xml");

    Held<CmObject> empty(FClassRegistry::createObject("FVFileIterator"));
    ASSERT_TRUE(empty);
    // An iterator made by the registry has no file system behind it and simply has no items.
    EXPECT_EQ(static_cast<FFileIterator*>(empty.get())->next(), nullptr);
    Held<CmObject> handler(FClassRegistry::createObject("FVfsHandler"));
    EXPECT_TRUE(handler);
}

TEST_F(FVFileSystemTest, FolderFilesAreCopiedBetweenFileSystems) {
    Held<FVFileSystem> pack(onFile("skin.tpak"));
    Held<FVFileSystem> disk(onFolder());
    FPath images("/images", FPath::kFolder);
    CountingHook hook;
    EXPECT_TRUE(FVFileSystem::copyFolderFiles(pack.get(), &images, disk.get(), &hook));
    // The file on disk had other bytes before, so the copy replaces existing files under the same
    // virtual path.
    EXPECT_EQ(fileContent(at("Skin/images/knob.png")), "PNG-IN-PACK");
    EXPECT_FALSE(hook.isActive());
    // Without a start on record, an inactive hook would prove nothing about progress being ended
    // properly.
    EXPECT_GE(hook.begun, 1);

    // A folder item cannot be copied as a file: the copy stops there.
    FPath root("/", FPath::kFolder);
    // The walk meets /skin.xml before /images, so the first file is already replaced when the copy
    // fails. Nothing is rolled back, but the progress is still ended.
    EXPECT_FALSE(FVFileSystem::copyFolderFiles(pack.get(), &root, disk.get(), &hook));
    EXPECT_EQ(fileContent(at("Skin/skin.xml")), "<skin/>");
    EXPECT_FALSE(hook.isActive());

    FPath missing("/missing", FPath::kFolder);
    // A missing source folder has nothing to copy and counts as success; the hook may be null.
    EXPECT_TRUE(FVFileSystem::copyFolderFiles(pack.get(), &missing, disk.get(), nullptr));
}

} // namespace
