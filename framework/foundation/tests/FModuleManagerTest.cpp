/*
 * Tests how a module manager finds bundles, caches what it learns about them and lists them. Each
 * test lays bundles out in a sandbox folder and scans them with a manager subclass that counts the
 * store and restore calls. The cached groups live in the global defaults pool and not in the
 * manager, so several managers made in turn can see what an earlier one stored. A scan either
 * restores a module from its group or stores it afresh, and a module refused by both hooks is not
 * added.
 */
#include "framework/foundation/FModuleManager.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FModuleBase.h"
#include "framework/foundation/tests/component/TestBundle.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UStringListValue.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using testbundle::Sandbox;
namespace fs = std::filesystem;

// Plain modules; remembers what it stored and restored, and where each module lay.
class RecordingManager : public FModuleManager {
public:
    RecordingManager() : FModuleManager("Components") {}

    FModuleBase* createModule(FPath* path) override { return new FModuleBase(path); }
    // Counts the attempt even when it fails. The group is usable only if storeModule has put 1
    // under "Known", so a test can spoil a cache by changing that value.
    bool restoreModule(FDefaults* group, FModuleBase* module) override {
        restored++;
        return accept && group && group->getInt("Known") == 1;
    }
    bool storeModule(FDefaults* group, FModuleBase* module) override {
        stored++;
        FString name, location;
        module->getName(name);
        // Asked for here because the location is known only during a scan; a later query fails.
        locations[name.str()] = getRelativeLocation(module->getPath(), location) ? location.str() : "(none)";
        if (group) group->setInt("Known", 1);
        return accept;
    }

    int restored = 0;
    int stored = 0;
    bool accept = true;
    std::map<std::string, std::string> locations;
};

class FModuleManagerTest : public ::testing::Test {
protected:
    FNPath folder(const std::string& relative) const {
        return FNPath((sandbox.root / relative).c_str(), FPath::kFolder);
    }
    FDefaults* group(const char* key) const { return FDefaultPool::getGlobal()->getDefaults(key, 1, false); }

    Sandbox sandbox;
};

TEST_F(FModuleManagerTest, ScansBundleFoldersOnceAndKeysTheirCacheByPlace) {
    sandbox.layOut("Components", "Alpha");
    sandbox.layOut("Components/Sub", "Beta");
    // Not a bundle: no module extension.
    fs::create_directories(sandbox.root / "Components" / "Plain");

    RecordingManager manager;
    // Finds "Alpha" directly in the folder and "Beta" one level down. The second scan adds nothing
    // and the count stays at 2.
    EXPECT_EQ(manager.scan(), 2);
    EXPECT_TRUE(manager.isScanned());
    EXPECT_EQ(manager.scan(), 0);
    EXPECT_EQ(manager.countModules(), 2);
    EXPECT_EQ(manager.locations["Alpha"], "");
    EXPECT_EQ(manager.locations["Beta"], "Sub");

    FString key;
    manager.getCacheKey(manager.findModule("Alpha"), key);
    EXPECT_STREQ(key.str(), "Components/Alpha");
    manager.getCacheKey(manager.findModule("Beta"), key);
    EXPECT_STREQ(key.str(), "Components/Sub/Beta");
    ASSERT_NE(group("Components/Alpha"), nullptr);
    int64 time = 0;
    EXPECT_TRUE(group("Components/Sub/Beta")->getInt64(FModuleManager::kLastModifiedKey, time));
    EXPECT_GT(time, 0);

    // Outside the manager's own folder only the base name keys the group.
    sandbox.layOut("User", "Alpha");
    FNPath user = folder("User");
    EXPECT_EQ(manager.scanFolder(&user, nullptr), 1);
    // Fetched by index because two modules are now called "Alpha", and a search by name could not
    // tell them apart.
    manager.getCacheKey(manager.getModule(2), key);
    // The backslash keeps this key distinct from "Components/Alpha", so the two modules of the
    // same name do not share a cache group.
    EXPECT_STREQ(key.str(), "Components\\Alpha");
    // Outside a scan there is no location.
    FString location;
    EXPECT_FALSE(manager.getRelativeLocation(manager.getModule(0)->getPath(), location));
    EXPECT_STREQ(location.str(), "");
}

TEST_F(FModuleManagerTest, TheCacheIsUsedUntilTheCodeChanges) {
    std::string code = sandbox.layOut("Components", "Alpha");
    {
        RecordingManager first;
        EXPECT_EQ(first.scan(), 1);
        EXPECT_EQ(first.stored, 1);
        EXPECT_EQ(first.restored, 0);
    }
    {
        RecordingManager second;
        EXPECT_EQ(second.scan(), 1);
        EXPECT_EQ(second.stored, 0);
        EXPECT_EQ(second.restored, 1);
    }
    int64 before = 0;
    ASSERT_TRUE(group("Components/Alpha")->getInt64(FModuleManager::kLastModifiedKey, before));
    // Moves the code file's time back, not forward: any difference from the stored time must
    // invalidate the cache, not only a newer file.
    fs::last_write_time(code, fs::last_write_time(code) - std::chrono::hours(3));
    {
        RecordingManager third;
        EXPECT_EQ(third.scan(), 1);
        EXPECT_EQ(third.restored, 0);
        EXPECT_EQ(third.stored, 1);
    }
    int64 after = 0;
    ASSERT_TRUE(group("Components/Alpha")->getInt64(FModuleManager::kLastModifiedKey, after));
    EXPECT_NE(after, before);
    {
        // A cache the subclass cannot use is rebuilt.
        group("Components/Alpha")->setInt("Known", 0);
        RecordingManager fourth;
        EXPECT_EQ(fourth.scan(), 1);
        // The time still matches, so restoring is tried first; it fails on the changed value and
        // storing follows, which sets "Known" back to 1.
        EXPECT_EQ(fourth.restored, 1);
        EXPECT_EQ(fourth.stored, 1);
        EXPECT_EQ(group("Components/Alpha")->getInt("Known"), 1);
    }
}

TEST_F(FModuleManagerTest, RefusedMissingAndRepeatedModulesAreNotCounted) {
    sandbox.layOut("Components", "Alpha");
    RecordingManager manager;
    FNPath missing = folder("Nowhere");
    EXPECT_EQ(manager.scanFolder(&missing, nullptr), 0);
    // Names the same existing folder, but as a plain FPath instead of an FNPath, and so nothing is
    // scanned.
    FPath notNative((sandbox.root / "Components").c_str(), FPath::kFolder);
    EXPECT_EQ(manager.scanFolder(&notNative, nullptr), 0);
    EXPECT_EQ(manager.scanFolder(nullptr, nullptr), 0);

    FNPath components = folder("Components");
    EXPECT_EQ(manager.scanFolder(&components, nullptr), 1);
    EXPECT_EQ(manager.scanFolder(&components, nullptr), 0);
    FNPath alpha(sandbox.bundle("Components", "Alpha").c_str(), FPath::kFolder);
    // The scan has already added this bundle, so adding it again by its path is refused and the
    // count stays at 1.
    EXPECT_FALSE(manager.addModule(&alpha));
    EXPECT_EQ(manager.countModules(), 1);

    // Scanning by file type instead of the module test.
    sandbox.layOut("Other", "Gamma");
    FNPath other = folder("Other");
    FFileType text("Text", "TEXT", "txt");
    // With a file type given, that type decides what matches, and the bundle "Gamma" is not a text
    // file.
    EXPECT_EQ(manager.scanFolder(&other, &text), 0);

    RecordingManager refusing;
    // Makes both hooks answer false, so neither an existing cache group nor a fresh one gets the
    // module in.
    refusing.accept = false;
    EXPECT_EQ(refusing.scanFolder(&components, nullptr), 0);
    EXPECT_EQ(refusing.countModules(), 0);
    EXPECT_FALSE(refusing.addModule(&alpha));
}

TEST_F(FModuleManagerTest, ListOperations) {
    sandbox.layOut("Components", "Alpha");
    sandbox.layOut("Components", "Beta");
    RecordingManager manager;
    ASSERT_EQ(manager.scan(), 2);
    // The order in which a folder is read is not fixed, so the test only asks that the two indexes
    // be 0 and 1 in some order.
    ASSERT_EQ(manager.indexOf("Alpha") + manager.indexOf("Beta"), 1);
    EXPECT_EQ(manager.indexOf("Gamma"), -1);
    EXPECT_EQ(manager.findModule("Gamma"), nullptr);
    EXPECT_EQ(manager.getModule(2), nullptr);
    EXPECT_EQ(manager.getModule(-1), nullptr);

    UStringListValue* names = manager.createNameList("None");
    // The given first entry and the "~-~" entry come before the two modules, which makes 4;
    // without a first entry both are left out and 2 remain.
    ASSERT_EQ(names->getCount(), 4);
    EXPECT_STREQ(names->getStringAt(0), "None");
    EXPECT_STREQ(names->getStringAt(1), "~-~");
    EXPECT_TRUE(names->contains("Alpha") && names->contains("Beta"));
    names->release();
    names = manager.createNameList(nullptr);
    EXPECT_EQ(names->getCount(), 2);
    names->release();

    FModuleBase* removed = manager.removeModule(manager.indexOf("Alpha"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(manager.countModules(), 1);
    // The manager's reference passes to the caller, who has to release the module.
    EXPECT_EQ(removed->getRefCount(), 1);
    removed->release();
    EXPECT_EQ(manager.removeModule(5), nullptr);
}

TEST_F(FModuleManagerTest, TheModuleMenuHasOneCommandPerModule) {
    RecordingManager manager;
    CmObject target;
    UMenu* empty = manager.createModuleMenu(&target);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->countItems(), 0);
    empty->release();

    sandbox.layOut("Components", "Alpha");
    sandbox.layOut("Components", "Beta");
    ASSERT_EQ(manager.scan(), 2);
    UMenu* menu = manager.createModuleMenu(&target);
    ASSERT_EQ(menu->countItems(), 2);
    for (int32 i = 0; i < 2; i++) {
        UMenuItem* item = menu->getItem(i);
        FString name;
        manager.getModule(i)->getName(name);
        EXPECT_STREQ(item->getTitle(), name.str());
        // The tag is the module's index, which is how a chosen item leads back to its module.
        EXPECT_EQ(item->getTag(), i);
        EXPECT_EQ(item->getTarget(), &target);
    }
    menu->release();
    // The target lives on the stack, so a reference left behind by the released menu would show
    // here as a count above 1.
    EXPECT_EQ(target.getRefCount(), 1);
}

TEST_F(FModuleManagerTest, BundleFoldersAndModuleFilesAreModules) {
    RecordingManager manager;
    // Nothing is laid out under these paths, so the answer comes from the path itself: the
    // extension matches in either case, for a folder as well as for a file.
    FNPath folderBundle("/x/Name.BUNDLE", FPath::kFolder);
    FNPath plainFolder("/x/Name", FPath::kFolder);
    FNPath file("/x/Name.bundle", FPath::kFile);
    FNPath other("/x/Name.txt", FPath::kFile);
    EXPECT_TRUE(manager.isModule(&folderBundle));
    EXPECT_FALSE(manager.isModule(&plainFolder));
    EXPECT_TRUE(manager.isModule(&file));
    EXPECT_FALSE(manager.isModule(&other));
    EXPECT_FALSE(manager.isModule(nullptr));
    const FFileType& type = manager.getModuleFileType();
    EXPECT_STREQ(type.getDescription().str(), "Module");
    EXPECT_EQ(type.getMacType(), FFileType::makeMacType("BNDL"));
}

} // namespace
