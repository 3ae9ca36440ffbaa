/*
 * Exercises the loading of a component bundle as a shared library, through FModule and its plainer
 * base FModuleBase. Every test gets a fresh Sandbox, and those that load lay bundles out below its
 * Components folder and hand their paths to modules. What ran inside a bundle is read back from
 * the sandbox's entry and exit counts, while plat::isLibraryLoaded tells whether the code is still
 * mapped. A bundle therefore has to be laid out before the load that is expected to succeed.
 */
#include "framework/foundation/FModule.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/tests/component/TestBundle.h"
#include "platform/PlatLibrary.h"

#include <gtest/gtest.h>

namespace {

using testbundle::Sandbox;

class FModuleTest : public ::testing::Test {
protected:
    // Only names the folder, so a test can also ask for a bundle that was never laid out, such as
    // Missing.
    FNPath bundlePath(const std::string& name) const {
        return FNPath(sandbox.bundle("Components", name).c_str(), FPath::kFolder);
    }

    Sandbox sandbox;
};

TEST_F(FModuleTest, LoadsTheBundleCallsItsEntriesAndTakesItsFactory) {
    std::string code = sandbox.layOut("Components", "Test");
    FNPath path = bundlePath("Test");
    // Made with new because release at the end of the test has to destroy it while it is loaded.
    auto* module = new FModule(&path);
    EXPECT_FALSE(module->isLoaded());
    // Asking with false only looks: the entry count of 1 further down shows that this call loaded
    // nothing.
    EXPECT_EQ(module->getFactory(false), nullptr);

    IModuleFactory* factory = module->getFactory(true);
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(module->isLoaded());
    EXPECT_TRUE(plat::isLibraryLoaded(code.c_str()));
    EXPECT_EQ(sandbox.count("entry"), 1);
    EXPECT_EQ(factory->countClasses(), 2);
    EXPECT_NE(module->getFunction("GetPluginFactory"), nullptr);
    EXPECT_EQ(module->getFunction("noSuchFunction"), nullptr);
    EXPECT_EQ(module->getFunction(nullptr), nullptr);
    // Loading again keeps the code and its factory.
    EXPECT_TRUE(module->load());
    EXPECT_EQ(module->getFactory(false), factory);
    EXPECT_EQ(sandbox.count("entry"), 1);

    // This use is never given back, which shows that unload itself resets the count to 0.
    module->addUse();
    module->unload();
    EXPECT_FALSE(module->isLoaded());
    EXPECT_EQ(module->getFactory(false), nullptr);
    EXPECT_EQ(module->getUseCount(), 0);
    EXPECT_EQ(sandbox.count("exit"), 1);
    EXPECT_FALSE(plat::isLibraryLoaded(code.c_str()));

    // Destroying a loaded module unloads it.
    ASSERT_TRUE(module->load());
    module->release();
    // One exit came from the explicit unload, the second from the destructor.
    EXPECT_EQ(sandbox.count("exit"), 2);
    EXPECT_FALSE(plat::isLibraryLoaded(code.c_str()));
}

TEST_F(FModuleTest, BundlesThatCannotServeLeaveNothingLoaded) {
    sandbox.layOutText("Components", "Text");
    std::string noEntry = sandbox.layOut("Components", "Plain", SAMPLER_TEST_LIBRARY);
    std::string code = sandbox.layOut("Components", "Test");

    FNPath text = bundlePath("Text");
    FNPath plain = bundlePath("Plain");
    FNPath missing = bundlePath("Missing");
    for (FNPath* path : {&text, &plain, &missing}) {
        FModule module(path);
        EXPECT_FALSE(module.load()) << path->getName().str();
        EXPECT_FALSE(module.isLoaded());
        EXPECT_EQ(module.getFactory(true), nullptr);
    }
    // A library that was refused must not stay mapped, even though it is a real one.
    EXPECT_FALSE(plat::isLibraryLoaded(noEntry.c_str()));

    // A path that is not on the disk, and no path.
    FPath virtualPath(sandbox.bundle("Components", "Test").c_str(), FPath::kFolder);
    // The folder exists and holds a good bundle, so here the kind of path alone makes the load
    // fail.
    FModule notNative(&virtualPath);
    EXPECT_FALSE(notNative.load());
    FModule none(nullptr);
    EXPECT_FALSE(none.load());
    EXPECT_FALSE(plat::isLibraryLoaded(code.c_str()));
    EXPECT_EQ(sandbox.count("entry"), 0);
}

TEST_F(FModuleTest, TheBaseModuleNeedsOnlyTheEntry) {
    std::string code = sandbox.layOut("Components", "Test");
    FNPath path = bundlePath("Test");
    FModuleBase module(&path);
    ASSERT_TRUE(module.load());
    EXPECT_EQ(sandbox.count("entry"), 1);
    module.unload();
    EXPECT_EQ(sandbox.count("exit"), 1);
    // Unloading what is not loaded does nothing.
    module.unload();
    EXPECT_EQ(sandbox.count("exit"), 1);
}

TEST_F(FModuleTest, UseCountsNameEqualityAndClones) {
    FNPath path = bundlePath("Test");
    FModule module(&path);
    EXPECT_EQ(module.addUse(), 1);
    EXPECT_EQ(module.addUse(), 2);
    EXPECT_EQ(module.releaseUse(), 1);
    EXPECT_EQ(module.releaseUse(), 0);
    // The stored count goes below zero but the answer does not: this third release leaves -1 and
    // returns 0.
    EXPECT_EQ(module.releaseUse(), 0);
    EXPECT_EQ(module.getUseCount(), -1);

    FString name;
    module.getName(name);
    EXPECT_STREQ(name.str(), "Test");
    FModuleBase none(nullptr);
    none.getName(name);
    // The string still held "Test" from the call before, so a module without a path has to clear
    // it.
    EXPECT_TRUE(name.isEmpty());

    // The module keeps a copy of the path it was made for.
    path.setName("Other.bundle");
    FNPath same = bundlePath("Test");
    FModuleBase other(&same);
    // Equality goes by path and holds between the base and the derived class in both directions; a
    // path object or a module without a path is not equal.
    EXPECT_TRUE(module.isEqual(&other));
    EXPECT_TRUE(other.isEqual(&module));
    EXPECT_FALSE(module.isEqual(&path));
    EXPECT_FALSE(module.isEqual(&none));

    sandbox.layOut("Components", "Test");
    ASSERT_TRUE(module.load());
    CmObject* copy = module.clone();
    ASSERT_TRUE(copy->isKindOf("FModule"));
    auto* cloned = static_cast<FModule*>(copy);
    // A clone takes over the path, in a copy of its own, but not the loaded state.
    EXPECT_FALSE(cloned->isLoaded());
    EXPECT_NE(cloned->getPath(), module.getPath());
    EXPECT_TRUE(cloned->isEqual(&module));
    copy->release();
    // Dropping the clone must not unload the code that the first module still uses.
    EXPECT_TRUE(module.isLoaded());
    EXPECT_TRUE(module.isKindOf("FModuleBase") && module.isKindOf("CmObject") && !module.isKindOf("FPath"));
}

} // namespace
