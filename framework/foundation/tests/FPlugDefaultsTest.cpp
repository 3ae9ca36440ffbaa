/*
 * Checks a defaults pool made for a single component, which is reference counted, reached through
 * several interfaces and saved to a file of its own. The first test creates it through
 * FHostClasses, once the registration hooks have run, and follows one count through all its
 * interface pointers. The second writes and reads a separate settings file and checks that the
 * pool's save hooks stay out of it.
 */
#include "framework/foundation/FPlugDefaults.h"

#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FHostClasses.h"

#include "framework/files/tests/DiskFaultTestSupport.h"
#include "framework/foundation/tests/DefaultsTestSupport.h"

#include <gtest/gtest.h>

using namespace defaultstest;

namespace {

int beforeSaveRuns = 0;
// Static initialisation registers the hook once, before any test runs. It stays registered, so a
// test sets the counter to 0 before the save it wants to observe.
struct HookRegistration {
    HookRegistration() {
        FDefaultPool::addBeforeSaveHook([] { beforeSaveRuns++; });
    }
} hookRegistration;

class FPlugDefaultsTest : public DefaultsFolders {};

} // namespace

TEST_F(FPlugDefaultsTest, AComponentsPoolIsCountedAndReachedThroughItsInterfaces) {
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(IPlugDefaults::iid.getData());
    ASSERT_NE(made, nullptr);
    // The cast relies on createInstance returning the very interface whose identifier was asked
    // for.
    auto* plug = static_cast<IPlugDefaults*>(made);
    CmObject* object = CmObject::fromUnknown(plug);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_TRUE(object->isTypeOf("FDefaultPool"));
    EXPECT_TRUE(object->isKindOf("FDefaultPool"));

    IDefaultPool2* pool2 = nullptr;
    ASSERT_EQ(plug->queryInterface(IDefaultPool2::iid.getData(), reinterpret_cast<void**>(&pool2)), kResultOk);
    IDefaultPool* pool1 = nullptr;
    ASSERT_EQ(plug->queryInterface(IDefaultPool::iid.getData(), reinterpret_cast<void**>(&pool1)), kResultOk);
    IPlugDefaults* again = nullptr;
    ASSERT_EQ(pool2->queryInterface(IPlugDefaults::iid.getData(), reinterpret_cast<void**>(&again)), kResultOk);
    EXPECT_EQ(again, plug);
    // One reference from the creation and one from each of the three successful queries, all on
    // the same object.
    EXPECT_EQ(object->getRefCount(), 4);
    EXPECT_EQ(again->release(), 3u);
    EXPECT_EQ(pool1->release(), 2u);

    // A clone is a plain pool with copies of the values.
    pool2->setInt("Plug", "Mode", 2);
    auto* copy = static_cast<FDefaultPool*>(object->clone());
    int32 mode = 0;
    EXPECT_TRUE(copy->getInt("Plug", "Mode", mode));
    EXPECT_EQ(mode, 2);
    // The plain pool is not deleted by release, which still answers 1, so the test has to delete
    // it.
    EXPECT_EQ(copy->release(), 1u);
    delete copy;

    EXPECT_EQ(pool2->release(), 1u);
    EXPECT_EQ(plug->release(), 0u); // the last release deletes it
}

TEST_F(FPlugDefaultsTest, ItsOwnFileIsSavedAndLoadedWithoutHooks) {
    auto* plug = new FPlugDefaults;
    plug->setString("Synth", "Patch", "Strings");
    plug->getDefaults("Synth", 0, false)->setFloat("Cutoff", 0.75);
    beforeSaveRuns = 0;
    EXPECT_TRUE(plug->saveFile("Synth Settings", "SynthDefaults"));
    EXPECT_EQ(beforeSaveRuns, 0);
    EXPECT_TRUE(present("prefs/Synth Settings.xml"));
    EXPECT_FALSE(present("prefs/Defaults.xml"));
    plug->release();

    auto* loaded = new FPlugDefaults;
    // The file exists, but its root has another name, and that alone makes the load fail.
    EXPECT_FALSE(loaded->loadFile("Synth Settings", "OtherRoot"));
    EXPECT_FALSE(loaded->loadFile("Missing", "SynthDefaults"));
    ASSERT_TRUE(loaded->loadFile("Synth Settings", "SynthDefaults"));
    EXPECT_STREQ(loaded->getString("Synth", "Patch"), "Strings");
    double cutoff = 0;
    EXPECT_TRUE(loaded->getFloat("Synth", "Cutoff", cutoff));
    EXPECT_EQ(cutoff, 0.75);
    // Never loaded in the pool's sense: its own save refuses, only saveFile writes.
    EXPECT_FALSE(loaded->save(true));
    loaded->release();

    // A file that cannot be written is reported.
    auto* blocked = new FPlugDefaults;
    blocked->setInt("Synth", "Voices", 8);
    {
        // Writing fails only inside this block, so the release below runs under normal conditions.
        diskfault::FullDisk full;
        EXPECT_FALSE(blocked->saveFile("Blocked", "SynthDefaults"));
    }
    blocked->release();
}
