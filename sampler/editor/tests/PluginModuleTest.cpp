#include "sampler/editor/PluginModule.h"

#include "framework/edit/GActionProcessor.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FInitializer.h"
#include "platform/PlatLimits.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/IVstFileSystem.h"
#include "sampler/plugin/VSTPluginApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UScheme.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace {
bool hookRan = false;
bool runHook() {
    return hookRan = true;
}
} // namespace

TEST(PluginModule, ShutsDownInTwoStages) {
    FInitializer hook(runHook, "PluginModuleTest", nullptr);
    PluginModule::application = new VSTPluginApplication("KorvelPlayer");
    PluginModule::initialised = true;
    ASSERT_NE(FClassRegistry::findClass("CmObject"), nullptr);

    // The module state goes first; what the static initialisers built stays.
    exitModule();
    EXPECT_EQ(PluginModule::application, nullptr);
    EXPECT_FALSE(PluginModule::initialised);
    EXPECT_NE(FClassRegistry::getInstance(), nullptr);

    exitModule();
    EXPECT_EQ(FClassRegistry::getInstance(), nullptr);
    EXPECT_TRUE(FInitializer::runAll());
    EXPECT_FALSE(hookRan);
    // The registry is built again from the class records on the next look-up.
    EXPECT_NE(FClassRegistry::findClass("CmObject"), nullptr);
}

TEST(PluginModule, TheFirstInstanceSetsTheModuleUpOnce) {
    ASSERT_FALSE(PluginModule::initialised);
    initModule();
    ASSERT_TRUE(PluginModule::initialised);
    EXPECT_NE(PluginModule::application, nullptr);
    ASSERT_NE(PluginModule::fileSystem, nullptr);
    EXPECT_EQ(IVstFileSystem::getGlobal(), static_cast<IVstFileSystem*>(PluginModule::fileSystem));
    EXPECT_NE(PluginModule::webLinks, nullptr);
    ASSERT_NE(PluginModule::actionProcessor, nullptr);
    EXPECT_EQ(GActionProcessor::defaultProcessor, PluginModule::actionProcessor);
    EXPECT_STREQ(ArchiveInfoCache::getContentName().str(), "Korvel Content");
    // The open-file limit reaches 10240 where the hard limit allows it, and is never lowered.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_GE(std::uint64_t(limit.rlim_cur), std::min<std::uint64_t>(10240u, limit.rlim_max));

    // A second instance finds it set up.
    VSTPluginApplication* application = PluginModule::application;
    FVstFileSystem* fileSystem = PluginModule::fileSystem;
    initModule();
    EXPECT_EQ(PluginModule::application, application);
    EXPECT_EQ(PluginModule::fileSystem, fileSystem);

    exitModule();
    EXPECT_FALSE(PluginModule::initialised);
    EXPECT_EQ(PluginModule::application, nullptr);
    EXPECT_EQ(PluginModule::fileSystem, nullptr);
    EXPECT_EQ(PluginModule::webLinks, nullptr);
    EXPECT_EQ(PluginModule::actionProcessor, nullptr);
    EXPECT_EQ(GActionProcessor::defaultProcessor, nullptr);
    // The native file system is the process-wide one again.
    EXPECT_EQ(IVstFileSystem::getGlobal(), &IVstFileSystem::getNative());
    // Nothing of the application outlives the module's shut-down.
    EXPECT_EQ(UController::getController(), nullptr);
    EXPECT_EQ(UScheme::getApplicationScheme(), nullptr);
    EXPECT_EQ(UScheme::getDialogScheme(), nullptr);
    EXPECT_EQ(UScheme::getSelectorScheme(), nullptr);
    EXPECT_EQ(UScheme::getCurrentScheme(), nullptr);
}

TEST(PluginModule, RaisingTheOpenFileLimitNeverLowersIt) {
    const std::uint64_t before = plat::getOpenFileLimit();
    EXPECT_TRUE(plat::raiseOpenFileLimit(16));
    EXPECT_EQ(plat::getOpenFileLimit(), before);
}
