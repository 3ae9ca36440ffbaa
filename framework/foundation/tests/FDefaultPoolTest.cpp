#include "framework/foundation/FDefaultPool.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatFolders.h"

#include "framework/files/tests/DiskFaultTestSupport.h"
#include "framework/foundation/tests/DefaultsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace defaultstest;

namespace {

// Hooks are process-wide and cannot be taken back: these are registered once, as other units
// register theirs, and write into the log only while a test records.
std::vector<std::string> hookLog;
bool recording = false;
void note(const char* text) {
    if (recording) hookLog.push_back(text);
}
struct HookRegistration {
    HookRegistration() {
        FDefaultPool::addBeforeSaveHook([] { note("save 1"); });
        FDefaultPool::addBeforeSaveHook([] { note("save 2"); });
        FDefaultPool::addAfterLoadHook([] { note("load 1"); });
        FDefaultPool::addAfterLoadHook([] { note("load 2"); });
    }
} hookRegistration;

struct Recording {
    Recording() {
        hookLog.clear();
        recording = true;
    }
    ~Recording() { recording = false; }
};

std::vector<std::string> groupNames(const FDefaultPool& pool) {
    std::vector<std::string> names;
    for (CmLinkedListNode* node = pool.getGroups().getHead(); node; node = node->next)
        names.push_back(static_cast<FDefaults*>(node->element)->getName().str());
    return names;
}

class FDefaultPoolTest : public DefaultsFolders {
protected:
    std::string defaultsFile() const { return at("prefs/Defaults.xml"); }
};

} // namespace

TEST_F(FDefaultPoolTest, ValuesSurviveSaveAndLoadInVersionedGroups) {
    // Two runs of the program against the same folder: each makes its pool, loads what the last
    // one saved, checks it and saves again.
    for (int run = 0; run < 2; run++) {
        FDefaultPool pool;
        EXPECT_EQ(pool.load(), run == 1);
        EXPECT_TRUE(pool.finishLoad());
        if (run == 1) {
            EXPECT_EQ(groupNames(pool), (std::vector<std::string>{"Audio", "Editor", "MIDI", "midi"}));
            FDefaults* audio = pool.getDefaults("Audio", 3, false);
            ASSERT_NE(audio, nullptr);
            EXPECT_EQ(audio->getInt("Rate"), 44100);
            EXPECT_EQ(audio->getInt64("Frames"), int64(1) << 40);
            EXPECT_EQ(audio->getFloat("Gain"), -3.25);
            EXPECT_STREQ(audio->getString("Device"), "hw:1,0 \"main\"");
            auto* label = static_cast<CmString*>(audio->getObject("Label", "CmString"));
            ASSERT_NE(label, nullptr);
            EXPECT_STREQ(label->str(), "Studio");
            int32 channel = 0;
            EXPECT_TRUE(pool.getInt("MIDI", "Channel", channel));
            EXPECT_EQ(channel, 10);
            EXPECT_TRUE(pool.getInt("midi", "Channel", channel));
            EXPECT_EQ(channel, 3);
            EXPECT_STREQ(pool.getString("Editor", "Zoom"), "2x");
            // Groups without values were not written.
            EXPECT_EQ(pool.getDefaults("Scratch", 0, false), nullptr);
            EXPECT_EQ(pool.getDefaults("Emptied", 0, false), nullptr);
            // Version 0 groups carry no "Version" in the file and read back as 0.
            EXPECT_EQ(contentOf(defaultsFile()).find("\"Version\" value=\"0\""), std::string::npos);
            EXPECT_NE(pool.getDefaults("Editor", 0, false), nullptr);
        }
        FDefaults* audio = pool.getDefaults("Audio", 3, true);
        ASSERT_NE(audio, nullptr);
        audio->setInt("Rate", 44100);
        audio->setInt64("Frames", int64(1) << 40);
        audio->setFloat("Gain", -3.25);
        audio->setString("Device", "hw:1,0 \"main\"");
        audio->setObject("Label", new CmString("Studio"));
        EXPECT_TRUE(pool.setInt("MIDI", "Channel", 10));
        EXPECT_TRUE(pool.setInt("midi", "Channel", 3)); // another group: names differ in case
        EXPECT_TRUE(pool.setString("Editor", "Zoom", "2x"));
        EXPECT_NE(pool.getDefaults("Scratch", 0, true), nullptr);
        pool.setInt("Emptied", "gone", 1);
        pool.getDefaults("Emptied", 0, false)->remove("gone");
        EXPECT_TRUE(pool.save(false));
    }
}

TEST_F(FDefaultPoolTest, AnotherVersionDiscardsTheStoredGroup) {
    FDefaultPool pool;
    FDefaults* first = pool.getDefaults("Layout", 1, true);
    first->setInt("Width", 800);
    EXPECT_EQ(pool.getDefaults("Layout", 1, false), first);

    FDefaults* second = pool.getDefaults("Layout", 2, true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getVersion(), 2);
    EXPECT_TRUE(second->isEmpty());
    EXPECT_EQ(groupNames(pool), std::vector<std::string>{"Layout"});
    EXPECT_EQ(pool.getDefaults("Layout", 1, false), nullptr); // and the version 2 group is gone too

    // Every operation without a version asks for version 0.
    pool.getDefaults("Window", 3, true)->setInt("x", 5);
    int32 x = 0;
    EXPECT_FALSE(pool.getInt("Window", "x", x));
    EXPECT_EQ(groupNames(pool), std::vector<std::string>{"Window"});
    FDefaults* window = pool.getDefaults("Window", 0, false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isEmpty());

    // Removal needs the version too.
    pool.getDefaults("Keys", 4, true)->setInt("k", 1);
    pool.removeDefaults("Keys", 0);
    EXPECT_NE(pool.getDefaults("Keys", 4, false), nullptr);
    pool.removeDefaults("Keys", 4);
    EXPECT_EQ(pool.getDefaults("Keys", 4, false), nullptr);

    // Through the file: the old version's group is not handed out under the new one.
    pool.getDefaults("Layout", 5, true)->setInt("Width", 1024);
    ASSERT_TRUE(pool.finishLoad());
    ASSERT_TRUE(pool.save(false));
    FDefaultPool next;
    ASSERT_TRUE(next.load());
    FDefaults* layout = next.getDefaults("Layout", 6, true);
    EXPECT_TRUE(layout->isEmpty());

    // Null and empty names have no group.
    EXPECT_EQ(pool.getDefaults(nullptr, 0, true), nullptr);
    EXPECT_EQ(pool.getDefaults("", 0, true), nullptr);
    EXPECT_FALSE(pool.setInt("", "k", 1));
    EXPECT_EQ(pool.getString(nullptr, "k"), nullptr);
}

TEST_F(FDefaultPoolTest, NothingIsWrittenBeforeTheLoadIsFinishedOrAfterClosing) {
    Recording log;
    FDefaultPool pool;
    pool.setInt("Audio", "Rate", 48000);
    EXPECT_FALSE(pool.save(true));
    EXPECT_FALSE(present("prefs/Defaults.xml"));
    EXPECT_TRUE(hookLog.empty());

    // A missing file still finishes the load, so the next save creates it.
    EXPECT_FALSE(pool.load());
    EXPECT_TRUE(pool.finishLoad());
    EXPECT_TRUE(pool.isLoaded());
    int32 rate = 0;
    EXPECT_TRUE(pool.getInt("Audio", "Rate", rate)); // the failed load left the groups
    EXPECT_TRUE(pool.save(true));
    const std::string saved = contentOf(defaultsFile());
    EXPECT_NE(saved.find("48000"), std::string::npos);

    // A closed pool has nothing left to write: it refuses rather than wipe the file.
    pool.close();
    EXPECT_TRUE(pool.isClosed());
    EXPECT_FALSE(pool.setInt("Audio", "Rate", 1));
    EXPECT_FALSE(pool.getInt("Audio", "Rate", rate));
    EXPECT_EQ(pool.getDefaults("Audio", 0, true), nullptr);
    EXPECT_FALSE(pool.save(true));
    EXPECT_EQ(contentOf(defaultsFile()), saved);

    // The next application's load opens the pool again with what was stored; it writes once that
    // load is finished.
    EXPECT_TRUE(pool.load());
    EXPECT_FALSE(pool.isClosed());
    EXPECT_FALSE(pool.save(true));
    EXPECT_TRUE(pool.finishLoad());
    EXPECT_TRUE(pool.getInt("Audio", "Rate", rate));
    EXPECT_EQ(rate, 48000);
    EXPECT_TRUE(pool.setInt("Audio", "Rate", 44100));
    EXPECT_TRUE(pool.save(true));
}

TEST_F(FDefaultPoolTest, AFailedWriteIsReportedAndKeepsThePreviousFile) {
    UAlert::clearShownMessages();
    FDefaultPool pool;
    pool.finishLoad();
    pool.setString("Audio", "Device", "first");
    ASSERT_TRUE(pool.save(false));
    const std::string before = contentOf(defaultsFile());
    const std::string told = "The preferences could not be saved to \"" + defaultsFile() + "\".";

    // A full disk: the file cannot be written, and the user hears of it once, not at every save.
    pool.setString("Audio", "Device", "second");
    {
        diskfault::FullDisk full;
        EXPECT_FALSE(pool.save(false));
        EXPECT_FALSE(pool.save(true));
    }
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{told});
    EXPECT_EQ(contentOf(defaultsFile()), before);
    EXPECT_TRUE(pool.save(false));
    std::filesystem::copy_file(defaultsFile(), at("saved.xml"));

    // A read-only preferences folder, as a user who may not write there.
    UAlert::clearShownMessages();
    chmod(at("prefs").c_str(), 0555);
    EXPECT_TRUE(asUnprivileged([&] {
        pool.setString("Audio", "Device", "third");
        return !pool.save(false) && contentOf(defaultsFile()) == contentOf(at("saved.xml")) &&
               UAlert::getShownMessages() == std::vector<std::string>{told};
    }));
    chmod(at("prefs").c_str(), 0755);

    // A folder where the file should be stays, and the save says it failed, on stderr too.
    std::filesystem::remove(defaultsFile());
    std::filesystem::create_directories(defaultsFile() + "/kept");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pool.save(false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(told), std::string::npos);
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{told});
    EXPECT_TRUE(std::filesystem::is_directory(defaultsFile() + "/kept"));
    EXPECT_TRUE(diskfault::temporaryFiles(at("prefs")).empty());
    std::filesystem::remove_all(defaultsFile());

    EXPECT_TRUE(pool.save(false));
    FDefaultPool next;
    ASSERT_TRUE(next.load());
    EXPECT_STREQ(next.getString("Audio", "Device"), "second");
    UAlert::clearShownMessages();
}

// A save killed halfway leaves its temporary file; a later start removes it once it is old.
TEST_F(FDefaultPoolTest, TheTemporaryFileOfAKilledSaveGoesAtALaterStart) {
    FDefaultPool pool;
    pool.finishLoad();
    pool.setString("Audio", "Device", std::string(4000, 'd').c_str());
    ASSERT_TRUE(diskfault::killedWhileWriting([&] { pool.save(false); }));
    const std::vector<std::string> left = diskfault::temporaryFiles(at("prefs"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("Defaults.xml.", 0), 0u) << left[0];
    // A start right after may meet another copy of the program still saving: the file stays.
    FDefaultPool soon;
    soon.load();
    EXPECT_EQ(diskfault::temporaryFiles(at("prefs")), left);
    std::filesystem::last_write_time(at("prefs/" + left[0]),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    FDefaultPool later;
    later.load();
    EXPECT_TRUE(diskfault::temporaryFiles(at("prefs")).empty());
}

TEST_F(FDefaultPoolTest, TheBundleCopyServesWhereThePreferencesHoldNone) {
    {
        FDefaultPool writer;
        writer.finishLoad();
        writer.getDefaults("Audio", 2, true)->setInt("Rate", 96000);
        ASSERT_TRUE(writer.save(false));
        std::filesystem::rename(defaultsFile(), at("contents/Defaults.xml"));
    }
    FDefaultPool shipped;
    ASSERT_TRUE(shipped.load());
    FDefaults* audio = shipped.getDefaults("Audio", 2, false);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getInt("Rate"), 96000);

    // Saving goes to the preferences, which are read first from then on.
    shipped.finishLoad();
    audio->setInt("Rate", 22050);
    ASSERT_TRUE(shipped.save(false));
    FDefaultPool mine;
    ASSERT_TRUE(mine.load());
    EXPECT_EQ(mine.getDefaults("Audio", 2, false)->getInt("Rate"), 22050);
}

TEST_F(FDefaultPoolTest, HooksRunInOrderBeforeEverySaveAndAfterTheLoad) {
    Recording log;
    FDefaultPool pool;
    pool.load();
    EXPECT_TRUE(hookLog.empty());
    pool.finishLoad();
    EXPECT_EQ(hookLog, (std::vector<std::string>{"load 1", "load 2"}));
    hookLog.clear();
    ASSERT_TRUE(pool.save(true));
    EXPECT_EQ(hookLog, (std::vector<std::string>{"save 1", "save 2"}));
    hookLog.clear();
    ASSERT_TRUE(pool.save(false));
    EXPECT_TRUE(hookLog.empty());
}

TEST_F(FDefaultPoolTest, AutoSaversStoreAndRestoreTheValuesTheyWatch) {
    {
        MixerSettings mixer;
        FDefaultPool pool;
        pool.addAutoSaver(&mixer);
        pool.finishLoad();
        mixer.volume.setValue(73);
        mixer.pan.setFloat(-0.25f);
        mixer.mode.selectString("Surround");
        ASSERT_TRUE(pool.save(false));
    }
    FDefaultPool pool;
    MixerSettings mixer;
    pool.addAutoSaver(&mixer);
    ASSERT_TRUE(pool.load());
    EXPECT_EQ(mixer.loads, 0); // restored only when the load is finished
    pool.finishLoad();
    EXPECT_EQ(mixer.loads, 1);
    EXPECT_EQ(mixer.volume.getValue(), 73);
    EXPECT_EQ(mixer.pan.getFloat(), -0.25f);
    FString mode;
    mixer.mode.toString(mode);
    EXPECT_STREQ(mode.str(), "Surround");

    // Registered after the load was finished: written by every save, restored next run only.
    MixerSettings late;
    pool.addAutoSaver(&late);
    EXPECT_EQ(late.loads, 0);

    // An auto-saver that refuses leaves no member; "AutoSavers" is written all the same.
    FDefaultPool refusing;
    MixerSettings quiet;
    quiet.refuse = true;
    refusing.addAutoSaver(&quiet);
    auto* tree = new FAttributes;
    ASSERT_TRUE(refusing.storeAttributes(*tree));
    FAttributes* savers = tree->getAttributes("AutoSavers");
    ASSERT_NE(savers, nullptr);
    EXPECT_EQ(savers->getMemberCount(), 0);
    tree->release();

    // Without auto-savers there is no "AutoSavers" at all.
    FDefaultPool none;
    tree = new FAttributes;
    ASSERT_TRUE(none.storeAttributes(*tree));
    EXPECT_FALSE(tree->contains("AutoSavers"));
    tree->release();
}

TEST_F(FDefaultPoolTest, InterfaceObjectsKeepTheirCallersReferences) {
    Counted::live = 0;
    FDefaultPool pool;
    IDefaultPool2* pool2 = nullptr;
    IDefaultPool* pool1 = nullptr;
    ASSERT_EQ(pool.queryInterface(IDefaultPool2::iid.getData(), reinterpret_cast<void**>(&pool2)), kResultOk);
    ASSERT_EQ(pool.queryInterface(IDefaultPool::iid.getData(), reinterpret_cast<void**>(&pool1)), kResultOk);
    EXPECT_EQ(static_cast<IDefaultPool*>(pool2), pool1);
    EXPECT_EQ(pool2->release(), 1u); // not counted
    EXPECT_EQ(CmObject::fromUnknown(pool2), &pool);

    // A framework object: the pool holds a reference of its own, the caller keeps its own.
    auto* object = new Counted;
    EXPECT_TRUE(pool2->setObject("Objects", "counted", object));
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_EQ(pool2->getObject("Objects", "counted"), static_cast<FUnknown*>(object));
    EXPECT_EQ(pool.getObject("Objects", "counted", "CmObject", 0), object);
    EXPECT_TRUE(pool2->setObject("Objects", "counted", object)); // stored again: still one each
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_TRUE(pool2->setObject("Objects", "counted", nullptr));
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_TRUE(pool2->setObject("Objects", "counted", object));
    pool.close();
    EXPECT_EQ(Counted::live, 1);
    object->release();
    EXPECT_EQ(Counted::live, 0);

    // A foreign interface is kept as a pointer, without references.
    FDefaultPool other;
    Foreign foreign;
    EXPECT_TRUE(other.setObject("Objects", "foreign", &foreign));
    EXPECT_EQ(foreign.references, 1);
    EXPECT_EQ(other.getObject("Objects", "foreign"), &foreign);
    EXPECT_EQ(other.getObject("Objects", "foreign", nullptr, 0), nullptr);
    EXPECT_EQ(other.getObject("Objects", "missing"), nullptr);

    // The direct form takes over the caller's reference.
    auto* owned = new Counted;
    EXPECT_TRUE(other.setObject("Objects", "owned", owned, 2));
    EXPECT_EQ(owned->getRefCount(), 1);
    EXPECT_EQ(other.getObject("Objects", "owned", "CmObject", 2), owned);
    other.removeDefaults("Objects", 2);
    EXPECT_EQ(Counted::live, 0);

    // Numbers and texts through the interface work on version 0.
    IDefaultPool* numbers = &other;
    double gain = 0;
    EXPECT_TRUE(numbers->setFloat("Audio", "Gain", 0.5));
    EXPECT_TRUE(numbers->getFloat("Audio", "Gain", gain));
    EXPECT_EQ(gain, 0.5);
    EXPECT_TRUE(numbers->setString("Audio", "Device", "hw"));
    EXPECT_STREQ(numbers->getString("Audio", "Device"), "hw");
    int64 frames = 0;
    EXPECT_TRUE(other.setInt64("Audio", "Frames", int64(-1) << 35));
    EXPECT_TRUE(other.getInt64("Audio", "Frames", frames));
    EXPECT_EQ(frames, int64(-1) << 35);
}

TEST_F(FDefaultPoolTest, ACloneCopiesGroupsAndState) {
    FDefaultPool pool;
    pool.setInt("Audio", "Rate", 1);
    pool.finishLoad();
    auto* copy = static_cast<FDefaultPool*>(pool.clone());
    EXPECT_TRUE(copy->isTypeOf("FDefaultPool"));
    EXPECT_TRUE(copy->isLoaded());
    EXPECT_EQ(copy->getImportedVersion(), -1);
    pool.setInt("Audio", "Rate", 2);
    int32 rate = 0;
    EXPECT_TRUE(copy->getInt("Audio", "Rate", rate));
    EXPECT_EQ(rate, 1);
    EXPECT_EQ(copy->release(), 1u);
    delete copy; // pools are not counted
}

TEST_F(FDefaultPoolTest, TheApplicationLoadsFinishesSavesAndCloses) {
    {
        FDefaultPool pool;
        EXPECT_FALSE(loadApplicationDefaults(&pool));
        EXPECT_TRUE(finishApplicationDefaults(&pool));
        pool.setInt("Audio", "Rate", 32000);
        Recording log;
        closeApplicationDefaults(&pool);
        EXPECT_EQ(hookLog, (std::vector<std::string>{"save 1", "save 2"}));
        EXPECT_TRUE(pool.isClosed());
    }
    FDefaultPool pool;
    EXPECT_TRUE(loadApplicationDefaults(&pool));
    int32 rate = 0;
    EXPECT_TRUE(pool.getInt("Audio", "Rate", rate));
    EXPECT_EQ(rate, 32000);
}

TEST_F(FDefaultPoolTest, TheGlobalPoolAnswersHostClassesAndDefaultPaths) {
    FDefaultPool* global = FDefaultPool::getGlobal();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(FDefaultPool::getGlobal(), global);
    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(IDefaultPool2::iid.getData());
    EXPECT_EQ(unknown, static_cast<IDefaultPool2*>(global));
    EXPECT_EQ(FHostClasses::createInstance(IDefaultPool::iid.getData()), unknown);

    // Native paths remember their default folders in the group "Default Paths".
    FNPath samples("/Samples/Drums", FPath::kFolder);
    FString expected;
    samples.getFullPath(expected);
    samples.storeDefaultPath("DefaultsTest");
    EXPECT_STREQ(global->getString("Default Paths", "DefaultsTest"), expected.str());
    FNPath restored("/else/where", FPath::kFolder);
    EXPECT_TRUE(restored.restoreDefaultPath("DefaultsTest"));
    FString full;
    restored.getFullPath(full);
    EXPECT_STREQ(full.str(), expected.str());
    global->getDefaults("Default Paths", 0, false)->remove("DefaultsTest");
}

// --- the older binary file ---

namespace {

// A string object as the binary object archive stores it: the root's class header, the
// string's class header, the length and the text.
Bytes stringObject(const char* text) {
    Out data;
    data.sized(text);
    return Out()
        .i32(-2)
        .sized("CmObject")
        .i16(0)
        .i32(-1)
        .sized("CmString")
        .i16(0)
        .i32(int32(data.size()))
        .bytes(data.b)
        .b;
}

// The auto-saver block: an unknown record, a MixerSettings record with 4 bytes to spare and one
// more record for a class nobody registered.
Bytes autoSaverBlock() {
    Out mixer;
    mixer.i32(64).f64(0.5).sized("Stereo").i32(0x7777);
    Out records;
    records.i32(3);
    records.sized("Unknown").i32(0).i32(4).i32(99);
    records.sized("MixerSettings").i32(0).i32(int32(mixer.size())).bytes(mixer.b);
    records.sized("Other").i32(0).i32(0);
    return Out().i32(int32(records.size())).bytes(records.b).b;
}

Bytes def1File() {
    Out file;
    file.u8s({0x31, 0x46, 0x45, 0x44}); // 'DEF1'
    file.i32(2);                        // groups
    file.i32(-3).sized("Audio").i32(5);
    file.sized("Rate").i32(FDefaultPool::kTagInteger).i32(-44100);
    file.sized("Gain").i32(FDefaultPool::kTagFloat).f64(-6.5);
    file.sized("Device").i32(FDefaultPool::kTagString).bytes(stringObject("hw:2"));
    file.sized("Odd").i32(9); // an unknown tag: nothing stored, nothing read
    file.sized("Label").i32(FDefaultPool::kTagObject).bytes(stringObject("Live"));
    file.i32(0).sized("MIDI").i32(1);
    file.sized("Channel").i32(FDefaultPool::kTagInteger).i32(16);
    file.bytes(autoSaverBlock());
    return file.b;
}

class FDefaultPoolImportTest : public DefaultsFolders {
protected:
    std::string binaryFile() const { return at("prefs/" + plat::getApplicationName() + " Defaults"); }
};

} // namespace

TEST_F(FDefaultPoolImportTest, ADef1FileIsImportedOnceAndDeleted) {
    writeFile(binaryFile(), def1File());
    FDefaultPool pool;
    pool.getDefaults("Audio", 7, true)->setInt("Kept", 1); // a group of that name stays beside
    MixerSettings mixer;
    pool.addAutoSaver(&mixer);
    ASSERT_TRUE(pool.importBinaryDefaults(4));
    EXPECT_EQ(pool.getImportedVersion(), 4);
    EXPECT_FALSE(present("prefs/" + plat::getApplicationName() + " Defaults"));

    EXPECT_EQ(groupNames(pool), (std::vector<std::string>{"Audio", "Audio", "MIDI"}));
    auto* imported = static_cast<FDefaults*>(pool.getGroups().at(1));
    EXPECT_EQ(imported->getVersion(), 2); // stored as -3, its complement
    EXPECT_EQ(imported->getInt("Rate"), -44100);
    EXPECT_EQ(imported->getFloat("Gain"), -6.5);
    EXPECT_STREQ(imported->getString("Device"), "hw:2");
    EXPECT_EQ(imported->getValues().find("Odd"), nullptr);
    auto* label = static_cast<CmString*>(imported->getObject("Label", "CmString"));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->str(), "Live");
    EXPECT_EQ(label->getRefCount(), 1);
    FDefaults* midi = pool.getDefaults("MIDI", 0, false);
    ASSERT_NE(midi, nullptr);
    EXPECT_EQ(midi->getInt("Channel"), 16);

    // The auto-savers' records are read when the load is finished.
    EXPECT_EQ(mixer.loads, 0);
    pool.finishLoad();
    EXPECT_EQ(mixer.loads, 1);
    EXPECT_EQ(mixer.volume.getValue(), 64);
    EXPECT_EQ(mixer.pan.getFloat(), 0.5f);
    FString mode;
    mixer.mode.toString(mode);
    EXPECT_STREQ(mode.str(), "Stereo");

    // Once deleted there is nothing more to import.
    FDefaultPool again;
    EXPECT_FALSE(again.importBinaryDefaults(4));
    EXPECT_EQ(again.getImportedVersion(), -1);
}

TEST_F(FDefaultPoolImportTest, ADef2FileNeedsAVersionUpToTheMaximumAndARefusedFileStays) {
    struct Case {
        const char* what;
        Bytes head;
        int32 maxVersion;
        bool accepted;
    };
    const Case cases[] = {
        {"DEF2 at the maximum", Out().u8s({0x32, 0x46, 0x45, 0x44}).i32(3).b, 3, true},
        {"DEF2 below the maximum", Out().u8s({0x32, 0x46, 0x45, 0x44}).i32(-1).b, 3, true},
        {"DEF2 from a newer version", Out().u8s({0x32, 0x46, 0x45, 0x44}).i32(4).b, 3, false},
        {"DEF2 without its version", Out().u8s({0x32, 0x46, 0x45, 0x44}).b, 3, false},
        {"another magic", Out().u8s({0x44, 0x45, 0x46, 0x31}).i32(3).b, 3, false},
        {"too short for a magic", Out().u8s({0x31, 0x46}).b, 3, false},
    };
    for (const Case& c : cases) {
        Out file;
        file.bytes(c.head);
        if (c.accepted) file.i32(1).i32(1).sized("Keys").i32(1).sized("Hold").i32(0).i32(250).i32(0);
        writeFile(binaryFile(), file.b);
        FDefaultPool pool;
        EXPECT_EQ(pool.importBinaryDefaults(c.maxVersion), c.accepted) << c.what;
        EXPECT_EQ(pool.getImportedVersion(), c.accepted ? c.maxVersion : -1) << c.what;
        EXPECT_EQ(present("prefs/" + plat::getApplicationName() + " Defaults"), !c.accepted) << c.what;
        FDefaults* keys = pool.getDefaults("Keys", 1, false);
        EXPECT_EQ(keys != nullptr, c.accepted) << c.what;
        if (keys) {
            EXPECT_EQ(keys->getInt("Hold"), 250) << c.what;
        }
        if (!c.accepted) {
            EXPECT_EQ(contentOf(binaryFile()), std::string(file.b.begin(), file.b.end())) << c.what;
        }
    }
}

TEST_F(FDefaultPoolImportTest, DamagedFilesEndTheImportWithinTheirBytes) {
    // Cut at every offset: whatever was read whole stays with its value, nothing reads past the
    // end. Where the records of the file end:
    Out layout;
    layout.u8s({0x31, 0x46, 0x45, 0x44}).i32(2).i32(-3).sized("Audio").i32(5);
    const size_t audio = layout.b.size();
    const size_t rate = layout.sized("Rate").i32(FDefaultPool::kTagInteger).i32(-44100).b.size();
    const size_t gain = layout.sized("Gain").i32(FDefaultPool::kTagFloat).f64(-6.5).b.size();
    const size_t device = layout.sized("Device").i32(FDefaultPool::kTagString).bytes(stringObject("hw:2")).b.size();
    layout.sized("Odd").i32(9).sized("Label").i32(FDefaultPool::kTagObject).bytes(stringObject("Live"));
    const size_t midi = layout.i32(0).sized("MIDI").i32(1).b.size();
    const size_t channel = layout.sized("Channel").i32(FDefaultPool::kTagInteger).i32(16).b.size();
    const Bytes whole = def1File();
    for (size_t cut = 0; cut < whole.size(); cut++) {
        writeFile(binaryFile(), Bytes(whole.begin(), whole.begin() + ptrdiff_t(cut)));
        FDefaultPool pool;
        MixerSettings mixer;
        pool.addAutoSaver(&mixer);
        EXPECT_EQ(pool.importBinaryDefaults(1), cut >= 4) << cut;
        pool.finishLoad();
        EXPECT_EQ(mixer.loads, 0) << cut;
        ASSERT_EQ(pool.getGroups().getCount(), int32(cut >= audio) + int32(cut >= midi)) << cut;
        if (cut < audio) continue;
        auto* first = static_cast<FDefaults*>(pool.getGroups().at(0));
        EXPECT_EQ(first->getInt("Rate"), cut >= rate ? -44100 : 0) << cut;
        EXPECT_EQ(first->getFloat("Gain"), cut >= gain ? -6.5 : 0.0) << cut;
        if (cut >= device) {
            EXPECT_STREQ(first->getString("Device"), "hw:2") << cut;
        }
        if (cut >= channel) {
            EXPECT_EQ(static_cast<FDefaults*>(pool.getGroups().at(1))->getInt("Channel"), 16) << cut;
        }
    }

    // Counts and lengths far beyond the file.
    struct Case {
        const char* what;
        Bytes file;
    };
    const Bytes def1 = Out().u8s({0x31, 0x46, 0x45, 0x44}).b;
    auto block = [](const Out& records) { return Out().i32(int32(records.size())).bytes(records.b).b; };
    const Case cases[] = {
        {"huge group count", Out().bytes(def1).i32(0x7FFFFFFF).i32(0).sized("G").i32(0).b},
        {"huge value count", Out().bytes(def1).i32(1).i32(0).sized("G").i32(0x7FFFFFFF).b},
        {"huge name", Out().bytes(def1).i32(1).i32(0).i32(0x7FFFFFF0).b},
        {"negative block size", Out().bytes(def1).i32(0).i32(-5).b},
        {"record running backwards",
         Out().bytes(def1).i32(0).bytes(block(Out().i32(0x7FFFFFFF).sized("MixerSettings").i32(0).i32(-12))).b},
        {"record beyond the block",
         Out()
             .bytes(def1)
             .i32(0)
             .bytes(block(Out().i32(1).sized("MixerSettings").i32(0).i32(0x7FFFFFFF).i32(64).f64(0.5).sized("Mono")))
             .b},
    };
    for (const Case& c : cases) {
        writeFile(binaryFile(), c.file);
        FDefaultPool pool;
        MixerSettings mixer;
        pool.addAutoSaver(&mixer);
        EXPECT_TRUE(pool.importBinaryDefaults(1)) << c.what;
        pool.finishLoad();
        EXPECT_EQ(mixer.loads, 0) << c.what;
        EXPECT_LE(pool.getGroups().getCount(), 1) << c.what;
    }

    // An object of a class nobody knows is skipped and the import goes on; once the archive has
    // reported an error (here an object of the wrong kind for a text) the payloads after it are
    // not read, and the numbers read as 0.
    struct ObjectCase {
        const char* what;
        int32 tag;
        Bytes object;
        int32 number;
    };
    const ObjectCase objectCases[] = {
        {"unknown class", FDefaultPool::kTagObject, Out().i32(-1).sized("NoSuchClass").i16(0).i32(4).i32(5).b, 77},
        {"wrong kind", FDefaultPool::kTagString, Out().i32(-1).sized("CmObject").i16(0).i32(0).b, 0},
    };
    for (const ObjectCase& c : objectCases) {
        Out file;
        file.bytes(def1).i32(1).i32(0).sized("G").i32(2);
        file.sized("o").i32(c.tag).bytes(c.object);
        file.sized("n").i32(FDefaultPool::kTagInteger).i32(77);
        writeFile(binaryFile(), file.b);
        FDefaultPool pool;
        EXPECT_TRUE(pool.importBinaryDefaults(1)) << c.what;
        FDefaults* group = pool.getDefaults("G", 0, false);
        ASSERT_NE(group, nullptr) << c.what;
        EXPECT_EQ(group->getValues().find("o"), nullptr) << c.what;
        EXPECT_EQ(group->getInt("n"), c.number) << c.what;
    }
}
