/*
 * Runs the volume, dialog, notice and trash calls of the native file system against a temporary
 * folder. The fixture clears the scripted dialog state and installs a map-backed defaults store; a
 * test then queues answers, calls the shared FNFileSystem and reads back the paths, the recorded
 * requests and the stored defaults. Environment variables redirect the mount table and the trash.
 * Because the file system, archive manager, messenger and selector are shared between tests,
 * whatever a test mounts, registers or redirects has to be undone before its local objects die.
 */
#include "framework/files/FArchiveManager.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNApplicationPath.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UFileSelector.h"

#include "platform/PlatFolders.h"
#include "platform/PlatOpen.h"
#include "platform/PlatVolume.h"

#include "MapDefaults.h"
#include "TempFolder.h"

#include <map>

namespace {

// A null path and a null text both give an empty string. The cast is unchecked, so callers must
// pass an FNPath even though the parameter type is wider.
std::string nativeOf(FPath* path) {
    FString text;
    if (path) static_cast<FNPath*>(path)->getNativeText(text);
    return text.str() ? text.str() : "";
}

// Keeps the name and root as text while the message is being delivered. The raw message pointers
// take no reference, so after delivery they serve only to compare addresses.
class Listener : public CmObject {
public:
    int32 notify(FMessage* message) override {
        names.emplace_back(message->getName().str());
        CmObject* root = message->getObject(FNFileSystem::kRootPathKey);
        // The kind is checked before the cast, and "(none)" keeps a message without a native root
        // apart from one whose root has an empty path.
        roots.push_back(root && root->isKindOf("FNPath") ? nativeOf(static_cast<FPath*>(root)) : "(none)");
        messages.push_back(message);
        return 1;
    }
    std::vector<std::string> names;
    std::vector<std::string> roots;
    std::vector<FMessage*> messages;
};

class ArchiveSource : public FArchiveManager::MountSource {
public:
    bool describe(FFileSystem** fileSystem, FString* protocol, FString* name) override {
        *fileSystem = &inner;
        protocol->assign("proto");
        name->assign("DISK");
        return true;
    }
    void unmounted() override {}
    FFileSystem inner;
};

class FNFileSystemVolumesTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        // Answers and requests are static in UFileSelector. A leftover answer would be taken by
        // the next dialog, and leftover requests would upset the counts and indexes checked below.
        UFileSelector::clearAnswers();
        UFileSelector::clearRequests();
        FNPath::setDefaultsStore(&defaults);
    }
    void TearDown() override {
        // The installed store is a member of this fixture, so it is withdrawn before the fixture
        // is destroyed; otherwise later path code would hold a dangling pointer.
        FNPath::setDefaultsStore(nullptr);
        UFileSelector::clearAnswers();
        TempFolder::TearDown();
    }

    FNFileSystem& fs = FNFileSystem::getNative();
    MapDefaults defaults;
};

// The last argument caps the unit: 5 << 30 bytes capped at megabytes is 5 * 1024 = 5120.000 MB,
// while 0 lets it rise to 5.000 GB. Whole bytes are printed without decimals. An empty file counts
// as a failure.
TEST_F(FNFileSystemVolumesTest, FormatSize) {
    struct Case {
        int64 size;
        int32 largestUnit;
        bool ok;
        const char* text;
    } cases[] = {
        {0, 4, false, "unchanged"},
        {512, 4, true, "512 Bytes"},
        {2048, 4, true, "2.000 KB"},
        {2048, FNFileSystem::kUnitBytes, true, "2048 Bytes"},
        {int64(5) << 30, FNFileSystem::kUnitMegabytes, true, "5120.000 MB"},
        {int64(5) << 30, 0, true, "5.000 GB"},
    };
    for (const Case& c : cases) {
        const std::string file = at("sized");
        touch("sized");
        // Sets the length without writing data, so the 5 GB cases need hardly any space where the
        // disk supports sparse files.
        ASSERT_EQ(truncate(file.c_str(), c.size), 0);
        FNPath path(file.c_str(), FPath::kFile);
        // The preset text shows that a failed call leaves the output untouched.
        FString out("unchanged");
        EXPECT_EQ(fs.formatSize(&path, out, c.largestUnit), c.ok) << c.size;
        EXPECT_STREQ(out.str(), c.text) << c.size;
    }
    FNPath missing(at("missing").c_str(), FPath::kFile);
    FString out;
    EXPECT_FALSE(fs.formatSize(&missing, out, 4));
}

TEST_F(FNFileSystemVolumesTest, MountedArchivesAreVolumesOfTheirOwn) {
    ArchiveSource source;
    ASSERT_TRUE(FArchiveManager::instance()->mount(&source));
    FNPath inside("proto://DISK/Samples/kick.wav", FPath::kFile);
    EXPECT_EQ(fs.getVolumeKind(&inside), FNFileSystem::kVolumeArchive);
    EXPECT_FALSE(fs.isWritable(&inside));
    // Starting from 9 proves that both numbers are written: an archive succeeds with zero free and
    // zero total space, which is not the same as a failed query.
    uint64 free = 9, total = 9;
    EXPECT_TRUE(fs.getVolumeSpace(&inside, &free, &total));
    EXPECT_EQ(free, 0u);
    EXPECT_EQ(total, 0u);
    FString name;
    EXPECT_TRUE(fs.getVolumeName(&inside, name));
    EXPECT_STREQ(name.str(), "proto://DISK");

    CmLinkedList volumes;
    // An owning list disposes of the collected paths itself, so the test releases none of them.
    volumes.setOwnership(CmContainer::kOwning);
    // The result is 0 although one volume is added, so the number of volumes must be read from the
    // list.
    EXPECT_EQ(fs.collectVolumes(&volumes, FNFileSystem::kVolumeArchive), 0);
    ASSERT_EQ(volumes.getCount(), 1);
    FString full;
    static_cast<FPath*>(volumes.at(0))->getFullPath(full);
    EXPECT_STREQ(full.str(), "proto://DISK");
    // Must come before source leaves scope, since the manager was given its address.
    EXPECT_TRUE(FArchiveManager::instance()->unmount(&source));
}

TEST_F(FNFileSystemVolumesTest, DiskVolumes) {
    touch("a.wav", "x");
    FNPath file(at("a.wav").c_str(), FPath::kFile);
    FNPath missing(at("no/such.wav").c_str(), FPath::kFile);
    EXPECT_EQ(fs.getVolumeKind(&missing), FNFileSystem::kVolumeNone);
    EXPECT_NE(fs.getVolumeKind(&file), FNFileSystem::kVolumeNone);
    uint64 free = 0, total = 0;
    EXPECT_TRUE(fs.getVolumeSpace(&file, &free, &total));
    EXPECT_GT(total, 0u);
    EXPECT_FALSE(fs.getVolumeSpace(&missing, &free, &total));
    // A failed query still overwrites free, here with a large number, so a caller has to look at
    // the result before using the space.
    EXPECT_EQ(free, 2147483647u);

    // The root is reference counted and belongs to the caller, hence a deleter that calls release
    // instead of delete.
    std::unique_ptr<FNPath, void (*)(FNPath*)> root(fs.getVolumeRoot(&file), [](FNPath* p) { p->release(); });
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isFolder());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(nativeOf(&file).rfind(nativeOf(root.get()), 0), 0u) << "the root lies above the file";

    EXPECT_STREQ(fs.getVolumeKindName(FNFileSystem::kVolumeNetwork), "Network Drive");
    EXPECT_STREQ(fs.getVolumeKindName(FNFileSystem::kVolumeCompactDisc), "Compact Disc");
    EXPECT_EQ(fs.getVolumeKindName(FNFileSystem::kVolumeArchive), nullptr);

    // A table naming the temporary folder's volume a network share.
    const std::string table = at("mounts");
    // "/" lies above any absolute path, so the test file now belongs to the nfs4 share. The proc
    // entry is no disk volume and must not be collected, which is why all volumes together make
    // just one.
    std::ofstream(table) << "server:/share / nfs4 rw 0 0\n"
                         << "proc /proc proc rw 0 0\n";
    // The kind was already asked for above, so this also shows that the mount table is read anew
    // and not kept from the first call.
    setenv(plat::kMountTableVariable, table.c_str(), 1);
    EXPECT_EQ(fs.getVolumeKind(&file), FNFileSystem::kVolumeNetwork);
    CmLinkedList volumes;
    volumes.setOwnership(CmContainer::kOwning);
    // The only volume in the table is a network one, so the hard disk filter adds nothing and the
    // same list can be used again for the next call.
    fs.collectVolumes(&volumes, FNFileSystem::kVolumeHardDisk);
    EXPECT_EQ(volumes.getCount(), 0);
    fs.collectVolumes(&volumes, FNFileSystem::kAllVolumes);
    EXPECT_EQ(volumes.getCount(), 1);
    FString name;
    EXPECT_TRUE(fs.getVolumeName(&file, name));
    EXPECT_STREQ(name.str(), "/");
    // The checks since setenv are EXPECTs, which carry on after a failure, so this line is reached
    // and later tests see the real table.
    unsetenv(plat::kMountTableVariable);
}

TEST_F(FNFileSystemVolumesTest, WritableAndHidden) {
    touch("mine", "x");
    touch(".secret", "x");
    // Sets the mode explicitly so that the umask of the test run has no say in the result.
    chmod(at("mine").c_str(), 0644);
    FNPath mine(at("mine").c_str(), FPath::kFile);
    FNPath secret(at(".secret").c_str(), FPath::kFile);
    FNPath missing(at("missing").c_str(), FPath::kFile);
    EXPECT_TRUE(fs.isWritable(&mine));
    EXPECT_FALSE(fs.isWritable(&missing));
    EXPECT_FALSE(fs.isHidden(&mine));
    EXPECT_TRUE(fs.isHidden(&secret));
    // Missing and null paths count as hidden, so a false answer also tells that there is an item
    // to show.
    EXPECT_TRUE(fs.isHidden(&missing));
    EXPECT_TRUE(fs.isHidden(nullptr));
    FPath foreign("/a/b", FPath::kFile);
    EXPECT_FALSE(fs.isWritable(&foreign));
}

// Without a start path, the folder of the chosen file is stored under the extension's key and
// becomes the start of the next dialog. The key joins section and entry with "|".
TEST_F(FNFileSystemVolumesTest, TheStartFolderIsRememberedPerExtension) {
    folder("Samples/Drums");
    folder("Loops");
    FFileType wav("Wave", "WAVE", "wav");
    CmLinkedList types;
    types.add(&wav);
    const std::string key = "Default Paths|Default Path for \".wav\" Files";

    UFileSelector::pushAnswer({{at("Samples/Drums/kick.wav")}, 0, 0});
    FPath* chosen = fs.selectFile("Open", &types, 0, nullptr, nullptr, 0, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(nativeOf(chosen), at("Samples/Drums/kick.wav"));
    chosen->release();
    EXPECT_EQ(defaults.values[key], at("Samples/Drums"));
    EXPECT_EQ(FNFileSystem::getLastChosenTypeIndex(), 0);

    UFileSelector::pushAnswer({{at("Loops/a.wav")}, 0, 0});
    chosen = fs.selectFile("Open", &types, 0, nullptr, nullptr, 0, nullptr);
    ASSERT_TRUE(chosen);
    chosen->release();
    EXPECT_EQ(defaults.values[key], at("Loops"));

    // Cancelled: nothing changes.
    EXPECT_EQ(fs.selectFile("Open", &types, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(defaults.values[key], at("Loops"));
    // With no answer queued the dialog acts as cancelled, but its request is still recorded, hence
    // three requests for two choices.
    const auto requests = UFileSelector::getRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].start, "");
    EXPECT_EQ(requests[1].start, at("Samples/Drums"));
    EXPECT_EQ(requests[2].start, at("Loops"));

    // A given start path follows the choice instead.
    FNPath start(at("Samples/").c_str(), FPath::kFolder);
    char option = 0;
    UFileSelector::pushAnswer({{at("Samples/Drums/new.wav")}, 0, 7});
    // The start path is both input and output: it ends as the folder of the chosen file, and the
    // stored default stays at Loops. The third value of the answer comes back through option.
    chosen = fs.selectSaveFile("Save", &types, 0, &start, &option, nullptr, 0, nullptr);
    ASSERT_TRUE(chosen);
    chosen->release();
    EXPECT_EQ(option, 7);
    EXPECT_EQ(nativeOf(&start), at("Samples/Drums"));
    EXPECT_EQ(defaults.values[key], at("Loops"));
}

TEST_F(FNFileSystemVolumesTest, SeveralFilesGoIntoTheResults) {
    FFileType wav("Wave", "WAVE", "wav");
    FNPath start(root.c_str(), FPath::kFolder);
    UFileSelector::pushAnswer({{at("a.wav"), at("b.wav"), at("c.wav")}, 0, 0});
    CmLinkedList results;
    CmLinkedList types;
    types.add(&wav);
    EXPECT_EQ(fs.selectFiles("Open", &results, &types, 0, &start, nullptr, 0, nullptr), 3);
    EXPECT_EQ(results.getOwnership(), CmContainer::kShared);
    ASSERT_EQ(results.getCount(), 3);
    EXPECT_EQ(nativeOf(static_cast<FPath*>(results.at(2))), at("c.wav"));
    // The list is emptied by hand first; the second call finds no answer queued and reports 0
    // files.
    results.removeAll();
    EXPECT_EQ(fs.selectFiles("Open", &results, &types, 0, &start, nullptr, 0, nullptr), 0);
}

TEST_F(FNFileSystemVolumesTest, FolderDialogs) {
    folder("Kits");
    FPath foreign("/x/y", FPath::kFolder);
    // A non-native start path starts in the default folder, which then follows the choice.
    UFileSelector::pushAnswer({{at("New Folder")}, 0, 0});
    // Choosing a folder that does not exist yet creates it, then updates both the default folder
    // in memory and the "Global Default" entry in the store.
    FPath* chosen = fs.selectFolder("Choose", &foreign);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(std::filesystem::is_directory(at("New Folder"))) << "selectFolder makes it";
    EXPECT_EQ(nativeOf(fs.getDefaultFolder()), at("New Folder"));
    EXPECT_EQ(defaults.values["Default Paths|Global Default"], at("New Folder"));
    chosen->release();

    UFileSelector::pushAnswer({{at("Missing")}, 0, 0});
    // Unlike selectFolder, this one refuses a missing folder and leaves the disk alone.
    EXPECT_EQ(fs.selectExistingFolder("Choose", nullptr), nullptr);
    EXPECT_FALSE(std::filesystem::exists(at("Missing")));

    FNPath start(root.c_str(), FPath::kFolder);
    UFileSelector::pushAnswer({{at("Kits")}, 0, 0});
    chosen = fs.selectExistingFolder("Choose", &start);
    ASSERT_TRUE(chosen);
    chosen->release();
    EXPECT_EQ(nativeOf(&start), at("Kits"));
    // The request recorded the start as it was before the call, while start itself has already
    // moved to Kits.
    EXPECT_EQ(UFileSelector::getRequests().back().start, root);
}

TEST_F(FNFileSystemVolumesTest, VolumeNoticesReachEveryListener) {
    Listener first, second;
    // Delivers whatever earlier tests left queued, so that the new listeners see only the notices
    // sent below.
    FMessenger::instance->dispatch();
    fs.addListener(&first);
    fs.addListener(&second);
    // The path is handed over with the call and not released here. Delivery waits for dispatch, so
    // the listeners may be removed only after that.
    EXPECT_TRUE(fs.notifyVolumeChange("VolMount", new FNPath("/media/stick/", FPath::kFolder)));
    EXPECT_FALSE(fs.notifyVolumeChange("Other", new FNPath("/media/stick/", FPath::kFolder)));
    FMessenger::instance->dispatch();
    fs.removeListener(&first);
    fs.removeListener(&second);
    ASSERT_EQ(first.names, std::vector<std::string>{"VolMount"});
    ASSERT_EQ(second.names, std::vector<std::string>{"VolMount"});
    EXPECT_NE(first.messages[0], second.messages[0]) << "each its own copy";
    EXPECT_EQ(first.roots, std::vector<std::string>{"/media/stick"});
    EXPECT_EQ(second.roots, std::vector<std::string>{"/media/stick"});
}

TEST_F(FNFileSystemVolumesTest, TrashAndDesktop) {
    setenv(plat::kHeadlessVariable, "1", 1);
    // Points the trash into the temporary folder, so the user's own trash is not filled.
    setenv(plat::kTrashFolderVariable, at("Trash").c_str(), 1);
    folder("one");
    folder("two");
    touch("one/take.wav", "1");
    touch("two/take.wav", "2");
    FNPath first(at("one/take.wav").c_str(), FPath::kFile);
    FNPath second(at("two/take.wav").c_str(), FPath::kFile);
    EXPECT_TRUE(fs.moveToTrash(&first));
    EXPECT_TRUE(fs.moveToTrash(&second));
    // The file has already gone to the trash, so a second move fails. Before that, the name clash
    // between the two takes was solved by numbering: take.wav, then take.2.wav.
    EXPECT_FALSE(fs.moveToTrash(&second));
    EXPECT_TRUE(std::filesystem::exists(at("Trash/files/take.wav")));
    EXPECT_TRUE(std::filesystem::exists(at("Trash/files/take.2.wav")));
    unsetenv(plat::kTrashFolderVariable);

    touch("doc.txt");
    FNPath document(at("doc.txt").c_str(), FPath::kFile);
    plat::clearLaunchedPrograms();
    plat::clearOpenedUrls();
    EXPECT_TRUE(fs.openWithApplication("/usr/bin/editor", &document));
    EXPECT_EQ(plat::getLaunchedPrograms(), (std::vector<std::vector<std::string>>{{"/usr/bin/editor", at("doc.txt")}}));
    // Without a program the document goes to the system's opener and is recorded as a plain path.
    // Revealing it opens the enclosing folder as a file URL instead.
    EXPECT_TRUE(fs.openWithApplication(nullptr, &document));
    EXPECT_TRUE(fs.revealInFinder(&document));
    EXPECT_EQ(plat::getOpenedUrls(), (std::vector<std::string>{at("doc.txt"), plat::makeFileUrl(root.c_str(), true)}));
    FNPath missing(at("gone.txt").c_str(), FPath::kFile);
    EXPECT_FALSE(fs.revealInFinder(&missing));

    FNApplicationPath application(FNPath("/opt/app/bin/tool", FPath::kFile));
    plat::clearLaunchedPrograms();
    // Nothing is running under this path, so activating falls back to a launch; with the explicit
    // new instance that makes two recorded launches.
    EXPECT_EQ(application.activateOrLaunch(), 0);
    EXPECT_TRUE(application.launchNewInstance());
    EXPECT_EQ(plat::getLaunchedPrograms().size(), 2u);
    EXPECT_EQ(plat::getLaunchedPrograms()[0], std::vector<std::string>{"/opt/app/bin/tool"});
    plat::clearLaunchedPrograms();
}

} // namespace
