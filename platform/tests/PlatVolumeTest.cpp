/*
 * Checks free space, the listing and classing of volumes, the watcher for mount changes and moving
 * items to the trash. The fixture builds a mount table and block device folder of its own under
 * the temporary folder, and environment variables point the library there, so most tests don't
 * depend on the machine's real mounts. Tests rewrite that table to make volumes come and go.
 * Volume events pass through the shared main queue, which is flushed before a watcher is made.
 */
#include "platform/PlatVolume.h"

#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"
#include "platform/PlatVolumeWatch.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(PlatVolumeTest, FreeBytesOfExistingItemsOnly) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    std::uint64_t free = 7;
    ASSERT_TRUE(plat::getVolumeFreeBytes(folder.c_str(), free));
    const auto space = std::filesystem::space(folder);
    // Both ask the same volume; other processes may write meanwhile, so only the order of size
    // is compared.
    EXPECT_LE(free, space.capacity);
    // The value 7 must survive all three failed calls: a failure doesn't write to the output.
    std::uint64_t untouched = 7;
    EXPECT_FALSE(plat::getVolumeFreeBytes((folder + "/no/such/item").c_str(), untouched));
    EXPECT_FALSE(plat::getVolumeFreeBytes("", untouched));
    EXPECT_FALSE(plat::getVolumeFreeBytes(nullptr, untouched));
    EXPECT_EQ(untouched, 7u);
}

namespace fs = std::filesystem;

// Gives each test a fresh folder with two disks, sdb marked removable and sda not, and a table of
// five mounts.
class PlatVolumeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("plat-volume-" + std::to_string(getpid()));
        // Clears what an aborted run with the same process number may have left.
        fs::remove_all(root);
        fs::create_directories(root / "block/sdb");
        fs::create_directories(root / "block/sda");
        // The flag belongs to the disk sdb while the table names its partition sdb1, so classing
        // has to get from one to the other. The unnamed stream closes at the end of the statement,
        // so the file is complete before it is read.
        std::ofstream(root / "block/sdb/removable") << "1\n";
        std::ofstream(root / "block/sda/removable") << "0\n";
        // Mount tables write a space in a path as the octal escape \040, which must be decoded to
        // give "/media/My Stick".
        std::ofstream(root / "mounts") << "/dev/sda1 / ext4 rw 0 0\n"
                                          "proc /proc proc rw 0 0\n"
                                          "/dev/sdb1 /media/My\\040Stick vfat rw 0 0\n"
                                          "server:/x /net/x nfs4 rw 0 0\n"
                                          "tmpfs /tmp tmpfs rw 0 0\n";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(PlatVolumeTableTest, VolumesAndTheirKinds) {
    ScopedEnvironment table(plat::kMountTableVariable, (root / "mounts").c_str());
    ScopedEnvironment block(plat::kBlockDevicesVariable, (root / "block").c_str());
    const std::vector<plat::MountEntry> volumes = plat::listVolumes();
    // Of the five mounts, proc and tmpfs are left out; the network share stays although it has no
    // block device.
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0].mountPoint, "/");
    EXPECT_EQ(volumes[1].mountPoint, "/media/My Stick");
    EXPECT_EQ(volumes[2].mountPoint, "/net/x");
    EXPECT_EQ(plat::classifyVolume(volumes[0]), plat::kVolumeHardDisk);
    EXPECT_EQ(plat::classifyVolume(volumes[1]), plat::kVolumeRemovable);
    EXPECT_EQ(plat::classifyVolume(volumes[2]), plat::kVolumeNetwork);

    plat::MountEntry found;
    // The lookup isn't limited to the listed volumes: /tmp is on the tmpfs that the list leaves
    // out.
    ASSERT_TRUE(plat::findVolume("/tmp", found));
    EXPECT_EQ(found.mountPoint, "/tmp");
    // A missing item is refused rather than credited to the root volume.
    EXPECT_FALSE(plat::findVolume("/no/such/item", found));
}

// A volume that appears or goes posts one volume event whose number answers its root, also after
// it went; a look without a change posts nothing.
TEST_F(PlatVolumeTableTest, TheWatcherPostsVolumesComingAndGoing) {
    ScopedEnvironment table(plat::kMountTableVariable, (root / "mounts").c_str());
    ScopedEnvironment block(plat::kBlockDevicesVariable, (root / "block").c_str());
    plat::mainQueue().flush();
    plat::VolumeWatcher watcher;
    EXPECT_FALSE(watcher.usesNotification()) << "a replaced table is read at every look";
    // The volumes present when the watcher was made are its starting point and aren't reported as
    // new.
    EXPECT_EQ(watcher.check(), 0);
    std::ofstream(root / "mounts", std::ios::app) << "/dev/sdc1 /media/card exfat rw 0 0\n";
    ASSERT_EQ(watcher.check(), 1);
    // Takes one event of the kind off the queue and turns its volume number into the root path.
    // The result is empty if no such event waits or the number is unknown.
    auto take = [](std::uint32_t kind) {
        plat::EventRef event = plat::mainQueue().receive({{plat::kClassVolume, kind}}, 0, true);
        std::int32_t refNum = 0;
        std::string folder;
        if (event && event->get(plat::kParamDirectObject, refNum)) plat::getVolumeRoot(refNum, folder);
        return folder;
    };
    EXPECT_EQ(take(plat::kVolumeMounted), "/media/card");
    EXPECT_EQ(watcher.check(), 0);
    // The stick and the share that were there from the start go, and the card with them.
    std::ofstream(root / "mounts") << "/dev/sda1 / ext4 rw 0 0\n";
    // The table was rewritten, not appended to, and only the root volume is left of four, so three
    // changes are counted.
    ASSERT_EQ(watcher.check(), 3);
    // The numbers must still lead to their roots though the volumes are gone. The events come in
    // the order of the earlier table, the card last.
    EXPECT_EQ(take(plat::kVolumeUnmounted), "/media/My Stick");
    EXPECT_EQ(take(plat::kVolumeUnmounted), "/net/x");
    EXPECT_EQ(take(plat::kVolumeUnmounted), "/media/card");
    // Nothing may be left over, which also shows that one change posts no second event.
    EXPECT_EQ(plat::mainQueue().count(), 0);
}

// On this machine's own table the kernel's change mark is watched, and nothing changes meanwhile.
TEST(PlatVolumeWatchTest, TheLiveTableUsesTheKernelsMark) {
    ScopedEnvironment table(plat::kMountTableVariable, nullptr);
    plat::mainQueue().flush();
    plat::VolumeWatcher watcher;
    if (!watcher.usesNotification()) GTEST_SKIP() << "no /proc/self/mountinfo here";
    EXPECT_EQ(watcher.check(), 0);
}

TEST_F(PlatVolumeTableTest, TrashKeepsItemsOfOneName) {
    ScopedEnvironment trash(plat::kTrashFolderVariable, (root / "Trash").c_str());
    fs::create_directories(root / "one");
    fs::create_directories(root / "two");
    std::ofstream(root / "one/a.wav") << "first";
    std::ofstream(root / "two/a.wav") << "second";
    EXPECT_TRUE(plat::moveToTrash((root / "one/a.wav").c_str()));
    // The name a.wav is taken in the trash by now, so this item is stored as a.2.wav, with the
    // number before the extension, and the first one isn't overwritten.
    EXPECT_TRUE(plat::moveToTrash((root / "two/a.wav").c_str()));
    EXPECT_FALSE(fs::exists(root / "one/a.wav"));
    std::string first, second;
    std::ifstream(root / "Trash/files/a.wav") >> first;
    std::ifstream(root / "Trash/files/a.2.wav") >> second;
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second, "second");
    std::ifstream info(root / "Trash/info/a.2.wav.trashinfo");
    std::string header, pathLine;
    std::getline(info, header);
    std::getline(info, pathLine);
    EXPECT_EQ(header, "[Trash Info]");
    // The record carries the stored name a.2.wav but holds the original path, from which the item
    // could be put back. In this trash the path is absolute.
    EXPECT_EQ(pathLine, "Path=" + (root / "two/a.wav").string());
    // The item has already been moved, so a second attempt fails; a relative path is refused as
    // well.
    EXPECT_FALSE(plat::moveToTrash((root / "two/a.wav").c_str()));
    EXPECT_FALSE(plat::moveToTrash("relative"));
}

TEST_F(PlatVolumeTableTest, ItemsOfOtherVolumesGoToTheirVolumesTrash) {
    // Two volumes declared over temporary folders; the home trash lies on neither.
    fs::create_directories(root / "home/Trash");
    fs::create_directories(root / "volA/sub");
    fs::create_directories(root / "volB/.Trash");
    // Only volB has a shared .Trash with the sticky bit, which keeps users from removing each
    // other's entries. volC's lacks the bit and volA has none.
    fs::permissions(root / "volB/.Trash", fs::perms::sticky_bit | fs::perms::all);
    fs::create_directories(root / "volC/.Trash");
    std::ofstream(root / "mounts") << "/dev/sda1 / ext4 rw 0 0\n/dev/sdc1 " << (root / "volA").string()
                                   << " ext4 rw 0 0\n/dev/sdd1 " << (root / "volB").string()
                                   << " ext4 rw 0 0\n/dev/sde1 " << (root / "volC").string() << " ext4 rw 0 0\n";
    ScopedEnvironment table(plat::kMountTableVariable, (root / "mounts").c_str());
    ScopedEnvironment trash(plat::kTrashFolderVariable, (root / "home/Trash").c_str());
    const std::string uid = std::to_string(getuid());
    struct Case {
        const char* volume;
        // Only the sticky shared folder gets a subfolder by user number; the other two volumes
        // fall back to a .Trash- folder with the number in its name.
        std::string trash;
    } cases[] = {{"volA", ".Trash-" + uid}, {"volB", ".Trash/" + uid}, {"volC", ".Trash-" + uid}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.volume);
        const fs::path item = root / each.volume / "sub/a.wav";
        fs::create_directories(item.parent_path());
        std::ofstream(item) << "x";
        ASSERT_TRUE(plat::moveToTrash(item.c_str()));
        const fs::path folder = root / each.volume / each.trash;
        EXPECT_TRUE(fs::exists(folder / "files/a.wav"));
        // The trash folder must be open to its owner alone, mode 0700, even inside a shared folder
        // open to everyone.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        std::ifstream info(folder / "info/a.wav.trashinfo");
        std::string header, pathLine;
        std::getline(info, header);
        std::getline(info, pathLine);
        // A volume's trash records the path from the volume's root, so the record still fits when
        // the volume is mounted elsewhere.
        EXPECT_EQ(pathLine, "Path=sub/a.wav");
    }
    // A folder of this user's number in a shared trash that another user made is not this user's
    // trash (only root can give one to another user).
    if (geteuid() == 0) {
        // The loop above has already made this folder. It now gets another owner, so the next item
        // must go to the .Trash- folder instead.
        ASSERT_EQ(chown((root / "volB/.Trash" / uid).c_str(), 65534, 65534), 0);
        const fs::path item = root / "volB/sub/b.wav";
        std::ofstream(item) << "x";
        ASSERT_TRUE(plat::moveToTrash(item.c_str()));
        EXPECT_TRUE(fs::exists(root / "volB" / (".Trash-" + uid) / "files/b.wav"));
        EXPECT_FALSE(fs::exists(root / "volB/.Trash" / uid / "files/b.wav"));
    }
    // A link is trashed as itself: on its own volume, its record naming the link.
    std::ofstream(root / "volB/target.wav") << "kept";
    // The link lies on volA and its target on volB, so following the link would choose the wrong
    // volume's trash.
    fs::create_symlink(root / "volB/target.wav", root / "volA/sub/link.wav");
    ASSERT_TRUE(plat::moveToTrash((root / "volA/sub/link.wav").c_str()));
    const fs::path volumeA = root / "volA" / (".Trash-" + uid);
    // is_symlink looks at the entry itself, so this shows that the link was moved and not a copy
    // of its target.
    EXPECT_TRUE(fs::is_symlink(volumeA / "files/link.wav"));
    EXPECT_TRUE(fs::exists(root / "volB/target.wav"));
    {
        std::ifstream info(volumeA / "info/link.wav.trashinfo");
        std::string header, pathLine;
        std::getline(info, header);
        std::getline(info, pathLine);
        EXPECT_EQ(pathLine, "Path=sub/link.wav");
    }
    // A volume trash that is a link is never used.
    fs::create_directories(root / "volA/elsewhere");
    // The real folder made by the earlier moves has to go before a link can take its name.
    fs::remove_all(root / "volA" / (".Trash-" + uid));
    fs::create_directory_symlink(root / "volA/elsewhere", root / "volA" / (".Trash-" + uid));
    std::ofstream(root / "volA/b.wav") << "x";
    // The move fails outright: the item stays where it was and nothing is written through the
    // link.
    EXPECT_FALSE(plat::moveToTrash((root / "volA/b.wav").c_str()));
    EXPECT_TRUE(fs::exists(root / "volA/b.wav"));
    EXPECT_TRUE(fs::is_empty(root / "volA/elsewhere"));
}

} // namespace
