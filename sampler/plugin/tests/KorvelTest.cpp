#include "platform/PlatSpecialFolders.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/Korvel.h"
#include "sampler/plugin/VsMidiControllerMap.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

class KorvelInstances : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        setenv("SAMPLER_CONTENTS_DIR", at("KorvelPlayer.vst/Contents").c_str(), 1);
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
    std::filesystem::create_directories(at("KorvelPlayer.vst/Contents"));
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

namespace {

TEST_F(KorvelInstances, AFreshInstanceSoundsWithTheBuiltDefaultBank) {
    setenv("SAMPLER_CONTENTS_DIR", SAMPLER_BUNDLE_CONTENTS, 1);
    auto plugin = std::make_unique<Korvel>(ScriptedHost::callback);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    ASSERT_EQ(plugin->getProgram(0)->getZoneCount(), 1);
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.midiData[0] = char(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
    std::vector<std::vector<float>> outputs(size_t(effect->numOutputs), std::vector<float>(256));
    std::vector<float*> pointers;
    for (auto& channel : outputs)
        pointers.push_back(channel.data());
    float peak = 0.0f;
    for (int b = 0; b < 20; b++) {
        effect->processReplacing(effect, nullptr, pointers.data(), 256);
        for (float s : outputs[0])
            peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.01f);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
}

} // namespace
