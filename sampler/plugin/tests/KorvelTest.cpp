#include "platform/PlatSpecialFolders.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/Korvel.h"
#include "sampler/plugin/VsMidiControllerMap.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

class KorvelInstances : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        host.answer(audioMasterVersion, 2400);
    }
    void TearDown() override {
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv("SAMPLER_CONTENTS_DIR");
        TempFolder::TearDown();
    }
    static std::unique_ptr<Korvel> opened() {
        auto plugin = std::make_unique<Korvel>(ScriptedHost::callback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        return plugin;
    }
    std::string mapFile() const { return at("KorvelPlayer/controllers.ini"); }

    ScriptedHost host;
};

TEST_F(KorvelInstances, TheControllerMapIsWrittenOnlyWhenItChanged) {
    EXPECT_EQ(Korvel::getInstanceCount(), 0);
    {
        auto plugin = opened();
        EXPECT_EQ(Korvel::getInstanceCount(), 1);
        // A missing map is replaced by the defaults and written.
        EXPECT_TRUE(std::filesystem::exists(mapFile()));
    }
    EXPECT_EQ(Korvel::getInstanceCount(), 0);
    std::filesystem::remove(mapFile());
    {
        auto plugin = opened();
        std::filesystem::remove(mapFile());
    }
    EXPECT_FALSE(std::filesystem::exists(mapFile()));
    {
        auto plugin = opened();
        VsMidiControllerMap::getGlobal().assign(10000, 21);
    }
    EXPECT_TRUE(std::filesystem::exists(mapFile()));
}

TEST_F(KorvelInstances, EveryInstanceLoadsTheDefaultBankAtItsFirstOpen) {
    const std::string contents = at("KorvelPlayer.vst/Contents");
    std::filesystem::create_directories(contents);
    setenv("SAMPLER_CONTENTS_DIR", contents.c_str(), 1);
    {
        auto plugin = opened();
        plugin->getProgram(0)->setName("Default Lead");
        plugin->getProgram(0)->addFolder();
        ASSERT_TRUE(plugin->saveDefaultBank());
    }
    // Two instances made before either opens: both still get the bank.
    auto first = std::make_unique<Korvel>(ScriptedHost::callback);
    auto second = std::make_unique<Korvel>(ScriptedHost::callback);
    first->open();
    second->open();
    EXPECT_STREQ(first->getProgram(0)->getName(), "Default Lead");
    EXPECT_STREQ(second->getProgram(0)->getName(), "Default Lead");
}

} // namespace
