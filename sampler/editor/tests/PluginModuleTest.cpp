#include "sampler/editor/PluginModule.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FInitializer.h"
#include "sampler/plugin/VSTPluginApplication.h"

#include <gtest/gtest.h>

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
