/*
 * Checks the dictionary that maps file types, volume kinds and protocol names to icons, with
 * numbered slots in each entry. The tests follow who owns the icons through reference counts, and
 * tell icons apart by pointer or by the name of the platform icon inside. Volume icons are read
 * from a mount table that an environment variable redirects to a file in the fixture's folder. The
 * first dictionary created becomes the module-wide instance until it is released, so a dictionary
 * left behind by one test would disturb the next.
 */
#include "framework/ui/drawing/UIconDict.h"

#include "framework/files/FNPath.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmString.h"
#include "framework/ui/drawing/UIconBitmap.h"
#include "framework/ui/drawing/USkinBitmap.h"
#include "platform/PlatIcons.h"
#include "platform/PlatVolume.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Returns an empty string for a null bitmap, another bitmap class or a missing icon, so a failed
// lookup shows up as a failed comparison instead of a crash.
std::string iconName(UBitmap* bitmap) {
    auto* icon = bitmap && bitmap->isKindOf("UIconBitmap") ? static_cast<UIconBitmap*>(bitmap)->getIcon() : nullptr;
    return icon ? icon->name() : std::string();
}

// The folder member is initialised before the constructor body runs, although it is declared below
// it, so the body can already create files in it. The "sub" folder serves both as a plain folder
// and as a mount point.
class UIconDictTest : public ::testing::Test {
protected:
    UIconDictTest() {
        std::filesystem::create_directories(folder / "sub");
        std::ofstream(folder / "take.wav") << "RIFF";
        std::ofstream(folder / "other.wav") << "RIFF";
    }
    ~UIconDictTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("icondict-" + std::to_string(::getpid()));
};

TEST_F(UIconDictTest, TheFirstDictionaryIsTheModuleWideOne) {
    ASSERT_EQ(UIconDict::getInstance(), nullptr);
    auto* first = new UIconDict;
    EXPECT_EQ(UIconDict::getInstance(), first);
    auto* second = new UIconDict;
    EXPECT_EQ(UIconDict::getInstance(), first);
    // Releasing a later dictionary must not clear the instance; releasing the first one does, as
    // the end of the test shows.
    second->release();
    EXPECT_EQ(UIconDict::getInstance(), first);
    EXPECT_STREQ(first->getClassName(), "CmObject");
    EXPECT_EQ(iconName(first->getFolderIcon()), "folder");
    EXPECT_EQ(iconName(first->getOpenFolderIcon()), "folder.open");
    first->release();
    EXPECT_EQ(UIconDict::getInstance(), nullptr);
}

TEST_F(UIconDictTest, VolumeIconsByKind) {
    UIconDict dict;
    struct Case {
        int32 kind;
        const char* entry;
    };
    // Kinds 16 and 0 have no entry of their own and fall back to "Harddisk". They borrow the icon
    // of kind 2 here, since the platform has none for 16, and their bitmap is released unused.
    for (const Case& c : {Case{2, "Harddisk"}, Case{4, "Floppy"}, Case{8, "CD-ROM"}, Case{32, "Network Drive"},
                          Case{16, "Harddisk"}, Case{0, "Harddisk"}}) {
        EXPECT_STREQ(UIconDict::volumeEntryName(c.kind), c.entry) << c.kind;
        plat::Icon* icon = plat::getVolumeIcon(c.kind == 16 || c.kind == 0 ? 2 : c.kind);
        auto* bitmap = new UIconBitmap(icon);
        // The bitmap keeps its own hold on the platform icon, so the reference obtained above is
        // given up at once.
        icon->release();
        if (c.kind != 16 && c.kind != 0)
            dict.setIconByName(c.entry, bitmap, true, 0);
        else
            bitmap->release();
    }
    // Kind 16 goes through the "Harddisk" entry and therefore returns the icon stored for kind 2.
    EXPECT_EQ(iconName(dict.getVolumeIcon(16, 0)), "volume.2");
    EXPECT_EQ(iconName(dict.getVolumeIcon(8, 0)), "volume.8");
    EXPECT_EQ(iconName(dict.getVolumeIcon(32, 0)), "volume.32");
    EXPECT_EQ(dict.getVolumeIcon(4, 1), nullptr) << "the other slot is empty";
    EXPECT_EQ(dict.getIconByName(nullptr, 0), nullptr);
    EXPECT_EQ(plat::getVolumeIcon(16), nullptr);
}

TEST_F(UIconDictTest, LoadedVolumeIconsComeFromTheMountedVolumes) {
    const std::string table = (folder / "mounts").string();
    // Two mounts: a local device at the root, which counts as kind 2, and an nfs share on "sub",
    // which counts as kind 32. No line describes a removable volume, so kind 4 stays empty.
    std::ofstream(table) << "/dev/sda1 / ext4 rw 0 0\nserver:/share " << folder.string() << "/sub nfs rw 0 0\n";
    ::setenv(plat::kMountTableVariable, table.c_str(), 1);
    UIconDict dict;
    dict.loadVolumeIcons();
    ::unsetenv(plat::kMountTableVariable);
    EXPECT_EQ(iconName(dict.getVolumeIcon(2, 0)), "volume.2");
    EXPECT_EQ(iconName(dict.getVolumeIcon(32, 0)), "volume.32");
    EXPECT_EQ(dict.getVolumeIcon(4, 0), nullptr) << "no removable volume mounted";
}

TEST_F(UIconDictTest, VolumeIconsLoadedAtFirstUseComeBeforeTheFirstLookUpOrChange) {
    const std::string table = (folder / "mounts").string();
    std::ofstream(table) << "/dev/sda1 / ext4 rw 0 0\nserver:/share " << folder.string() << "/sub nfs rw 0 0\n";
    ::setenv(plat::kMountTableVariable, table.c_str(), 1);
    UIconDict dict;
    // This only notes the request. The variable stays set through the lookups below because the
    // loading happens at first use.
    dict.loadVolumeIconsAtFirstUse();
    EXPECT_EQ(dict.countEntries(), 0) << "nothing made before it is used";
    auto* own = new UIconBitmap(FFileType::makeMacType("fldr"));
    // This change triggers the pending load before it is applied. In the opposite order the loaded
    // icon would replace the caller's own. Two entries result: "Harddisk" with the new icon and
    // "Network Drive" as loaded.
    dict.setIconByName("Harddisk", own, true, 0);
    EXPECT_EQ(dict.getVolumeIcon(2, 0), own) << "a change after the load request overrides the loaded icon";
    EXPECT_EQ(iconName(dict.getVolumeIcon(32, 0)), "volume.32");
    EXPECT_EQ(dict.countEntries(), 2);
    ::unsetenv(plat::kMountTableVariable);
}

TEST_F(UIconDictTest, SettingAnIconTwiceKeepsOneEntryAndReleasesTheFirst) {
    UIconDict dict;
    FFileType wave("Wave", "WAVE", "wav");
    auto* first = new UIconBitmap(FFileType::makeMacType("fldr"));
    auto* second = new UIconBitmap(FFileType::makeMacType("ofld"));
    // The extra reference lets the test inspect the icon after the dictionary has let go of it.
    // With true, setIcon takes over the caller's reference; with false, it adds one of its own.
    first->addRef();
    dict.setIcon(&wave, first, true, 0);
    EXPECT_EQ(dict.countEntries(), 1);
    EXPECT_EQ(dict.getIcon(&wave, 0), first);
    dict.setIcon(&wave, first, false, 0);
    EXPECT_EQ(first->getRefCount(), 2) << "the same icon again takes no reference";
    // Replacing the icon drops the dictionary's hold on the first, from 2 to 1, and adds one to
    // the second, from 1 to 2.
    dict.setIcon(&wave, second, false, 0);
    EXPECT_EQ(dict.countEntries(), 1);
    EXPECT_EQ(dict.getIcon(&wave, 0), second);
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(second->getRefCount(), 2);
    // Slot 1 belongs to the same entry as slot 0, so the entry count stays at 1.
    dict.setSkinIcon(&wave, "waveicon", 1);
    ASSERT_NE(dict.getIcon(&wave, 1), nullptr);
    EXPECT_TRUE(dict.getIcon(&wave, 1)->isTypeOf("USkinBitmap"));
    // A null type is ignored, and a null icon in an unused slot creates nothing.
    dict.setIcon(nullptr, nullptr, true, 0);
    dict.setIcon(&wave, nullptr, true, 5);
    EXPECT_EQ(dict.getIcon(&wave, 5), nullptr);
    EXPECT_EQ(dict.countEntries(), 1);
    first->release();
    second->release();
}

TEST_F(UIconDictTest, PathsFoldersAndCachedFileTypeIcons) {
    UIconDict dict;
    FNPath sub((folder / "sub").c_str(), FPath::kFolder);
    EXPECT_EQ(dict.getIconForPath(&sub, false, 0), dict.getFolderIcon());
    EXPECT_EQ(dict.getIconForPath(&sub, true, 0), dict.getOpenFolderIcon());

    FNPath take((folder / "take.wav").c_str(), FPath::kFile);
    // The lookup counter runs for the whole process, so the test compares differences, not
    // absolute values.
    const int32 before = plat::countFileTypeIconLookups();
    UBitmap* icon = dict.getIconForPath(&take, false, 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(iconName(icon), "document.wav");
    EXPECT_EQ(plat::countFileTypeIconLookups(), before + 1);
    // A second file of the same type returns the same bitmap without another system lookup, which
    // is why the counter stays at before + 1.
    FNPath other((folder / "other.wav").c_str(), FPath::kFile);
    EXPECT_EQ(dict.getIconForPath(&other, false, 0), icon) << "cached by file type";
    EXPECT_EQ(plat::countFileTypeIconLookups(), before + 1);
    EXPECT_EQ(dict.countEntries(), 1);

    FPath plain("x.aif", FPath::kFile);
    EXPECT_EQ(dict.getIconForPath(&plain, false, 0), nullptr) << "only native paths ask the system";
    EXPECT_EQ(dict.getIconForPath(nullptr, false, 0), nullptr);
}

TEST_F(UIconDictTest, UrlsTakeTheirProtocolsIcon) {
    UIconDict dict;
    auto* archiveIcon = new UIconBitmap(FFileType::makeMacType("hdsk"));
    dict.setIconByName("archive", archiveIcon, true, 0);
    // The part before "://" is the entry name, so this URL finds the "archive" icon whatever file
    // it points to. No icon is stored for "http", so the second URL gets null.
    FUrl inArchive("archive://library/sounds/kick.wav");
    EXPECT_EQ(dict.getIconForPath(&inArchive, false, 0), archiveIcon);
    FUrl web("http://example.com/page");
    EXPECT_EQ(dict.getIconForPath(&web, false, 0), nullptr);
}

TEST_F(UIconDictTest, RetainedIconsBelongToTheCaller) {
    FNPath take((folder / "take.wav").c_str(), FPath::kFile);
    // Without a dictionary the caller holds the sole reference. With one, the count is 2, one for
    // the cache and one for the caller. The caller releases its reference either way.
    UBitmap* own = UIconDict::getRetainedIcon(&take, 0);
    ASSERT_NE(own, nullptr) << "without a dictionary the file's own icon";
    EXPECT_EQ(own->getRefCount(), 1);
    own->release();
    auto* dict = new UIconDict;
    UBitmap* shared = UIconDict::getRetainedIcon(&take, 0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getRefCount(), 2);
    shared->release();
    dict->release();
    FPath plain("x.aif", FPath::kFile);
    EXPECT_EQ(UIconDict::getRetainedIcon(&plain, 0), nullptr);
}

} // namespace
