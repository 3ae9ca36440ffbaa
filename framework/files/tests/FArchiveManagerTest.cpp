#include "framework/files/FArchiveManager.h"

#include "framework/files/FFileIteratorUrlWrapper.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmLinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string fullOf(const FPath* path) {
    FString text;
    path->getFullPath(text);
    return text.str();
}

// Lists fixed entries below whatever folder it is given.
class ListIterator : public FFileIterator {
public:
    ListIterator(FPath* listed, std::vector<std::pair<std::string, int16>> names)
        : FFileIterator(listed), names(std::move(names)) {}
    // Rebuilds the same member on each call, so a pointer from an earlier call shows the new entry
    // afterwards.
    FPath* current() override {
        if (position >= names.size()) return nullptr;
        entry = FPath(names[position].first.c_str(), folder, names[position].second);
        return &entry;
    }
    // Returns the entry at the position and then steps past it, so a following current() gives the
    // entry after it. At the end the position stays put.
    FPath* next() override {
        FPath* found = current();
        if (found) position++;
        return found;
    }
    void rewind() override { position = 0; }

private:
    std::vector<std::pair<std::string, int16>> names;
    size_t position = 0;
    FPath entry;
};

class ListFileSystem : public FFileSystem {
public:
    // Records the folder and flag it was asked with, so a test can check what the manager passes
    // down. Each listing has one file and one folder, to cover both types.
    FFileIterator* newIterator(FPath* folder, bool resolveAliases) override {
        askedFolder = fullOf(folder);
        askedResolve = resolveAliases;
        return new ListIterator(folder, {{"kick.wav", FPath::kFile}, {"Loops", FPath::kFolder}});
    }
    std::string askedFolder;
    bool askedResolve = false;
};

class TestSource : public FArchiveManager::MountSource {
public:
    TestSource(const char* protocol, const char* name, FFileSystem* fs = nullptr, bool accept = true)
        : protocol(protocol), name(name), fs(fs), accept(accept) {}
    // The outputs are filled in even when the answer is a refusal, so a refused mount fails
    // because of the result and not for lack of a name.
    bool describe(FFileSystem** fileSystem, FString* protocolOut, FString* nameOut) override {
        described++;
        *fileSystem = fs;
        protocolOut->assign(protocol);
        nameOut->assign(name);
        return accept;
    }
    // Counts the calls, so that tests can tell a single notice from a missing or repeated one.
    void unmounted() override { told++; }

    const char* protocol;
    const char* name;
    FFileSystem* fs;
    bool accept;
    int described = 0;
    int told = 0;
};

} // namespace

TEST(FArchiveManagerPaths, SplitsMountPaths) {
    struct Case {
        const char* full;
        const char* protocol;
        const char* name;
        const char* prefix;
        const char* local;
    };
    for (Case c : {Case{"proto://Disk/a/b", "proto", "DISK", "proto://DISK", "/a/b"},
                   Case{"proto://Disk", "proto", "DISK", "proto://DISK", "/"},
                   Case{"proto://disk/a", "proto", "DISK", "proto://DISK", "/a"},
                   Case{"proto://DISK/Samples/kick.wav", "proto", "DISK", "proto://DISK", "/Samples/kick.wav"},
                   Case{"/Users/x", "", "", "://", ""}, Case{"a://b://c/d", "a", "B:", "a://B:", "//c/d"}}) {
        FNPath path(c.full, FPath::kFile);
        EXPECT_STREQ(FArchiveManager::getProtocol(&path).str(), c.protocol) << c.full;
        EXPECT_STREQ(FArchiveManager::getArchiveName(&path).str(), c.name) << c.full;
        EXPECT_STREQ(FArchiveManager::getMountPrefix(&path).str(), c.prefix) << c.full;
        FPath local = FArchiveManager::getLocalPath(&path);
        EXPECT_EQ(fullOf(&local), c.local) << c.full;
    }
    // The local path must still split into folder and name and keep its file type, not merely have
    // the right text.
    FNPath kick("proto://DISK/Samples/kick.wav", FPath::kFile);
    FPath local = FArchiveManager::getLocalPath(&kick);
    EXPECT_STREQ(local.getFolder().str(), "/Samples/");
    EXPECT_STREQ(local.getName().str(), "kick.wav");
    EXPECT_TRUE(local.isFile());

    FNPath top("proto://DISK", FPath::kFolder);
    EXPECT_TRUE(FArchiveManager::isArchiveRoot(&top));
    EXPECT_FALSE(FArchiveManager::isArchiveRoot(&kick));
    EXPECT_EQ(FArchiveManager::getArchiveName(nullptr).length(), 0);
}

class FArchiveManagerTest : public ::testing::Test {
protected:
    // Tests release the manager themselves while their sources are alive.
    void TearDown() override { FArchiveManager::releaseInstance(); }
    // Bound when the fixture is built, so it must not be used once a test has released the
    // manager. TearDown may then release a second time, with no instance left.
    FArchiveManager& manager = *FArchiveManager::instance();
};

TEST_F(FArchiveManagerTest, MountsFindsAndUnmountsByWholeName) {
    ListFileSystem diskFs, disksFs;
    // One name is the start of the other, so a lookup that compared only beginnings could pick the
    // wrong file system.
    TestSource disk("proto", "DISK", &diskFs), disks("proto", "DISKS", &disksFs);
    ASSERT_TRUE(manager.mount(&disk));
    ASSERT_TRUE(manager.mount(&disks));
    EXPECT_EQ(manager.countMounts(), 2);

    // These cover mixed case, a mounted name with one more character, and a path that contains the
    // name but has no protocol.
    FNPath inDisk("proto://disk/a/b.wav", FPath::kFile), inDisks("proto://Disks/x", FPath::kFile),
        inDisk2("proto://DISK2/x", FPath::kFile), plain("/DISK/x", FPath::kFile);
    EXPECT_EQ(manager.getFileSystem(&inDisk), &diskFs);
    EXPECT_EQ(manager.getFileSystem(&inDisks), &disksFs) << "names match whole, not by their start";
    EXPECT_FALSE(manager.isMounted(&inDisk2));
    EXPECT_FALSE(manager.isMounted(&plain));
    EXPECT_EQ(manager.getFileSystem(&plain), nullptr);

    // The lookup takes the bare archive name in either case and hands back a path that the caller
    // must release.
    FNPath* found = manager.findMount("disks");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(fullOf(found), "proto://DISKS");
    EXPECT_TRUE(found->isFolder());
    found->release();
    EXPECT_EQ(manager.findMount("DIS"), nullptr);
    EXPECT_EQ(manager.findMount(nullptr), nullptr);

    CmLinkedList mounts;
    // An owning list disposes of the collected paths when it goes out of scope.
    mounts.setOwnership(CmContainer::kOwning);
    manager.collectMounts(&mounts);
    ASSERT_EQ(mounts.getSize(), 2);
    EXPECT_EQ(fullOf(static_cast<FPath*>(mounts.at(0))), "proto://DISK") << "in mount order";
    EXPECT_EQ(fullOf(static_cast<FPath*>(mounts.at(1))), "proto://DISKS");

    EXPECT_TRUE(manager.unmount(&disk));
    EXPECT_EQ(disk.told, 1);
    EXPECT_FALSE(manager.isMounted(&inDisk));
    EXPECT_TRUE(manager.isMounted(&inDisks));
    // A second unmount fails and must not tell the source again, so the count stays at 1.
    EXPECT_FALSE(manager.unmount(&disk)) << "no longer mounted";
    EXPECT_EQ(disk.told, 1);
    EXPECT_EQ(disks.told, 0);
    // Released here while disks still exists, because the manager tells the remaining source on
    // its way out.
    FArchiveManager::releaseInstance();
    EXPECT_EQ(disks.told, 1);
}

TEST_F(FArchiveManagerTest, RefusesMountsAndTellsTheirSources) {
    // The second source differs in protocol but not in name, which shows that the name alone
    // decides whether a mount is taken.
    TestSource first("proto", "DISK"), again("other", "DISK"), refusing("proto", "NO", nullptr, false),
        unnamed("proto", "");
    EXPECT_FALSE(manager.mount(nullptr));
    ASSERT_TRUE(manager.mount(&first));
    EXPECT_FALSE(manager.mount(&again)) << "the name is taken";
    EXPECT_FALSE(manager.mount(&refusing));
    EXPECT_FALSE(manager.mount(&unnamed));
    // A refused source is told once as well, so it can clean up in the same way as after an
    // unmount.
    EXPECT_EQ(again.told, 1);
    EXPECT_EQ(refusing.told, 1);
    EXPECT_EQ(unnamed.told, 1);
    EXPECT_EQ(first.told, 0);
    EXPECT_EQ(manager.countMounts(), 1);

    // A source that was never offered to the manager gets no notice when its unmount fails.
    TestSource never("proto", "NEVER");
    EXPECT_FALSE(manager.unmount(&never));
    EXPECT_EQ(never.told, 0);

    // The manager going tells every source still mounted, and the next one starts empty.
    FArchiveManager::releaseInstance();
    EXPECT_EQ(first.told, 1);
    // Asks for the instance anew because the fixture's reference went with the old manager;
    // TearDown releases this new one.
    EXPECT_EQ(FArchiveManager::instance()->countMounts(), 0);
}

TEST_F(FArchiveManagerTest, FindsNamesMountedInOtherCaseOnlyWhenCaseIsIgnored) {
    // The mount keeps the lower-case name as given, while a lookup searches for "DISK", so the two
    // match only when case is ignored.
    TestSource lower("proto", "disk");
    ASSERT_TRUE(manager.mount(&lower));
    FNPath path("proto://disk/a", FPath::kFile);
    // The setting is global to the process, so it is put back for later tests. The checks in
    // between are EXPECTs, which do not leave the test before that happens.
    bool saved = FTypes::String::getDefaultCaseSensitive();
    FTypes::String::setDefaultCaseSensitive(true);
    EXPECT_FALSE(manager.isMounted(&path)) << "lookups use the upper-case name";
    FTypes::String::setDefaultCaseSensitive(false);
    EXPECT_TRUE(manager.isMounted(&path));
    FTypes::String::setDefaultCaseSensitive(saved);
    FArchiveManager::releaseInstance();
}

TEST_F(FArchiveManagerTest, ListsMountedFoldersAsUrls) {
    ListFileSystem fs;
    TestSource source("proto", "DISK", &fs);
    ASSERT_TRUE(manager.mount(&source));

    // A path outside the mounts gives no iterator at all, unlike a mount without a file system
    // further down.
    FNPath outside("/Samples/", FPath::kFolder);
    EXPECT_EQ(manager.newIterator(&outside), nullptr);

    FNPath samples("proto://disk/Samples/", FPath::kFolder);
    FFileIteratorUrlWrapper* it = manager.newIterator(&samples);
    ASSERT_NE(it, nullptr);
    // The file system sees only the local folder, without the mount prefix or the final slash.
    EXPECT_EQ(fs.askedFolder, "/Samples");
    EXPECT_TRUE(fs.askedResolve);
    EXPECT_STREQ(it->getPrefix().str(), "proto://DISK");

    FPath* first = it->next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fullOf(first), "proto://DISK/Samples/kick.wav");
    EXPECT_TRUE(first->isFile());
    EXPECT_STREQ(first->getStoredFileType().getUnixExtension().str(), "wav");
    FPath* second = it->next();
    // The second call overwrites what first points to, so everything about the first entry has to
    // be checked before it.
    EXPECT_EQ(second, first) << "the wrapper's own path, rebuilt";
    EXPECT_EQ(fullOf(second), "proto://DISK/Samples/Loops");
    EXPECT_TRUE(second->isFolder());
    EXPECT_EQ(it->next(), nullptr);

    it->rewind();
    ASSERT_NE(it->current(), nullptr) << "a rewind lists the folder again";
    EXPECT_EQ(fullOf(it->current()), "proto://DISK/Samples/kick.wav");
    EXPECT_EQ(it->clone(), nullptr);
    it->release();

    // Without a file system the mount lists nothing.
    TestSource empty("proto", "EMPTY");
    // The mount succeeds with a null file system, and its iterator exists but ends at once.
    ASSERT_TRUE(manager.mount(&empty));
    FNPath inEmpty("proto://EMPTY", FPath::kFolder);
    FFileIteratorUrlWrapper* none = manager.newIterator(&inEmpty);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->next(), nullptr);
    none->release();
    FArchiveManager::releaseInstance();
}

TEST(FFileIteratorUrlWrapper, IsMadeEmptyByName) {
    // Created by class name, the wrapper has no inner iterator or folder, and both calls must cope
    // with that by returning null.
    CmObject* made = FClassRegistry::createInstance("FFileIteratorUrlWrapper");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FFileIterator"));
    auto* wrapper = static_cast<FFileIteratorUrlWrapper*>(made);
    EXPECT_EQ(wrapper->next(), nullptr);
    EXPECT_EQ(wrapper->current(), nullptr);
    wrapper->release();

    FArchiveManager* manager = FArchiveManager::instance();
    EXPECT_TRUE(manager->isTypeOf("FArchiveManager"));
    EXPECT_TRUE(manager->isKindOf("CmObject"));
    // The manager knows its class name, yet the registry does not list it, so it cannot be created
    // by name like the wrapper.
    EXPECT_EQ(FClassRegistry::findClass("FArchiveManager"), nullptr);
    EXPECT_EQ(FClassRegistry::findClass("FileSystemEntry"), nullptr);
    // This test has no fixture, so it must release the shared manager itself.
    FArchiveManager::releaseInstance();
}
