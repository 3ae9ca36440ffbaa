/*
 * Runs real plug-in instances in process and checks what they leave on disk and in global state.
 * The first open sets up the module and fills the preset store and controller map, and the end of
 * the last instance saves what changed, so tests put instances in inner scopes and look at files
 * once a scope has closed. The store, the map, the module flag and the player's description
 * outlive an instance, so the fixtures reset what they can between tests. The fixtures'
 * environment variables must be set before the first open, because they decide which folders are
 * used.
 */
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatSpecialFolders.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/Korvel.h"
#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/plugin/VstSamplerID.h"
#include "sampler/plugin/VsMidiControllerMap.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Each test gets its own folder as both application support folder and bundle location, so files
// that instances write cannot reach another test.
class KorvelInstances : public TempFolder {
protected:
    // The base comes first because it prepares the folder that root and at() refer to. The host
    // then reports itself as VST 2.4.
    void SetUp() override {
        TempFolder::SetUp();
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        setenv("SAMPLER_CONTENTS_DIR", at("KorvelPlayer.vst/Contents").c_str(), 1);
        host.answer(audioMasterVersion, 2400);
    }
    // The temporary folder goes last, after the module that was set up from it has been shut down.
    void TearDown() override {
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv("SAMPLER_CONTENTS_DIR");
        // In process there is no module unload: the set-up the first instance ran goes here.
        if (PluginModule::initialised) shutDownModule();
        TempFolder::TearDown();
    }
    // Hands back an instance past its first open and owned by the caller. In a test the end of the
    // enclosing scope destroys it, and that runs the last-instance save when no other is alive.
    static std::unique_ptr<Korvel> opened() {
        auto plugin = std::make_unique<Korvel>(ScriptedHost::callback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        return plugin;
    }
    std::string mapFile() const { return at("KorvelPlayer/controllers.ini"); }

    // Instances are locals of the test bodies and so are destroyed before this member; the host is
    // still there for calls made while they close.
    ScriptedHost host;
};

// Three lives of a single instance: one with no map on disk, one that changes nothing and one that
// assigns a controller.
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
        // Removing the file while the instance is open makes the check below speak of the closing
        // save alone. It also works if there is no file, as remove then just returns false.
        std::filesystem::remove(mapFile());
    }
    EXPECT_FALSE(std::filesystem::exists(mapFile()));
    {
        auto plugin = opened();
        VsMidiControllerMap::getGlobal().assign(10000, 21);
    }
    EXPECT_TRUE(std::filesystem::exists(mapFile()));
}

TEST_F(KorvelInstances, TheFirstOpenFillsThePresetStoreAndTheLastInstanceSavesIt) {
    const std::string userFile = at("KorvelPlayer/KorvelPlayer Presets/KorvelPlayer Presets.xml");
    std::filesystem::create_directories(at("KorvelPlayer.vst/Contents/Resources"));
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // before the instance opens.
    std::ofstream(at("KorvelPlayer.vst/Contents/Resources/KorvelPlayer Presets.xml"))
        << "<Korvel_Presets><PresetList category=\"MidiController\"><Preset name=\"Factory\">"
           "<VsMidiControllerPreset/></Preset></PresetList></Korvel_Presets>";
    PresetStore& store = PresetStore::getGlobal();
    {
        auto plugin = opened();
        EXPECT_STREQ(store.getRootName(), "Korvel_Presets");
        // The position in this list is the category number the store must give: "MidiController"
        // is 5 and "QuickControls" is 6, the numbers used below.
        const char* const kinds[] = {"Envelopes", "Modulation",     "StepEnvelopes", "Megatrigg",
                                     "Effects",   "MidiController", "QuickControls", "QuickControlCurves"};
        for (int32 i = 0; i < 8; i++)
            EXPECT_EQ(store.findCategory(kinds[i]), i) << kinds[i];
        ASSERT_EQ(store.getPresetCount(5), 1);
        // Compared for equality, so the factory flag must be the only one set.
        EXPECT_EQ(store.getPreset(5, 0)->flags, PresetEntry::kFactory);
        EXPECT_TRUE(dynamic_cast<VsMidiControllerPreset*>(store.getPreset(5, 0)->preset));
        EXPECT_EQ(effectRegistry.presetStore, &store);
        EXPECT_EQ(effectRegistry.presetKind, PresetStore::kEffectsKind);
        EXPECT_GT(effectRegistry.entryCount, 0);
        // Loading factory presets must not mark the store. The user file found after the scope is
        // therefore due to the preset added next.
        EXPECT_FALSE(store.isModified());
        store.addPreset(6, "Mine", new VsUserParamSet);
    }
    // The last instance empties the store, so whatever the second instance finds must have been
    // read from files.
    EXPECT_EQ(store.findCategory("Effects"), -1);
    ASSERT_TRUE(std::filesystem::exists(userFile));
    {
        auto plugin = opened();
        // Factory presets first, then the user's; unchanged presets are not written again.
        EXPECT_EQ(store.getPresetCount(5), 1);
        ASSERT_EQ(store.getPresetCount(6), 1);
        EXPECT_STREQ(store.getPreset(6, 0)->name, "Mine");
        EXPECT_TRUE(dynamic_cast<VsUserParamSet*>(store.getPreset(6, 0)->preset));
        // Deleted while the instance is open: with nothing changed, closing must not bring it
        // back.
        std::filesystem::remove(userFile);
    }
    EXPECT_FALSE(std::filesystem::exists(userFile));
}

// An imported preset file stays until the user file holding its presets was written; a save
// that fails is told and keeps the store marked.
TEST_F(KorvelInstances, AFailedPresetSaveIsToldAndKeepsTheImportedFiles) {
    const std::string folder = at("KorvelPlayer/KorvelPlayer Presets");
    const std::string userFile = folder + "/KorvelPlayer Presets.xml";
    const std::string extra = folder + "/extra.xml";
    std::filesystem::create_directories(userFile); // a folder where the user file belongs
    std::ofstream(extra) << "<Korvel_Presets><PresetList category=\"QuickControls\"><Preset name=\"Kept\"/>"
                            "</PresetList></Korvel_Presets>";
    PresetStore& store = PresetStore::getGlobal();
    UAlert::clearShownMessages();
    plat::clearAlertAnswers();
    // Queued before the instance exists, because the alert comes while the scope runs its save and
    // the test has no chance to answer it then.
    plat::pushAlertAnswer({plat::AlertAnswer::kButton, 1});
    {
        auto plugin = opened();
        EXPECT_EQ(store.getPresetCount(6), 1);
        // Nobody edited a preset here. The import alone marks the store, since "Kept" is not yet
        // in the user file.
        EXPECT_TRUE(store.isModified());
    }
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_NE(UAlert::getShownMessages()[0].find("could not be saved"), std::string::npos);
    EXPECT_TRUE(store.isModified());
    EXPECT_TRUE(std::filesystem::exists(extra));

    // This is still the empty folder made above, which remove deletes like a file; it would throw
    // if something had been put into it.
    std::filesystem::remove(userFile);
    // The store is global and still carries the mark of the failed save. Clearing it means the
    // next save has to come from the second open importing extra.xml again.
    store.setModified(false);
    plat::pushAlertAnswer({plat::AlertAnswer::kButton, 1});
    { auto plugin = opened(); }
    EXPECT_TRUE(std::filesystem::is_regular_file(userFile));
    EXPECT_FALSE(std::filesystem::exists(extra));
    EXPECT_FALSE(store.isModified());
    // The messages were not cleared in between, so a count still at 1 means the successful save
    // showed no alert. The answer queued for one is dropped below so that it cannot reach a later
    // test.
    EXPECT_EQ(UAlert::getShownMessages().size(), 1u);
    plat::clearAlertAnswers();
}

TEST_F(KorvelInstances, EveryInstanceLoadsTheDefaultBankAtItsFirstOpen) {
    std::filesystem::create_directories(at("KorvelPlayer.vst/Contents"));
    // The user's default bank goes to this test's own data folder: no later test reads it.
    const char* before = std::getenv(plat::kApplicationSupportFolderVariable);
    // Restores the variable on every way out, including the early return of a failed ASSERT. It
    // keeps a string copy because setenv may invalidate the pointer from getenv. Being declared
    // before the two instances below, it is destroyed after them, so they still close with this
    // test's folder.
    struct Back {
        bool had;
        std::string folder;
        ~Back() {
            if (had)
                setenv(plat::kApplicationSupportFolderVariable, folder.c_str(), 1);
            else
                unsetenv(plat::kApplicationSupportFolderVariable);
        }
    } back{before != nullptr, before ? before : ""};
    std::filesystem::create_directories(at("support"));
    setenv(plat::kApplicationSupportFolderVariable, at("support").c_str(), 1);
    {
        auto plugin = opened();
        plugin->getProgram(0)->setName("Default Lead");
        plugin->getProgram(0)->addFolder();
        ASSERT_TRUE(plugin->saveDefaultBank());
    }
    // Two instances made before either opens: both still get the bank.
    auto first = std::make_unique<Korvel>(ScriptedHost::callback);
    // Built directly and not with opened(), which would open the first before the second exists. A
    // bank loaded once per process would leave the second without the name.
    auto second = std::make_unique<Korvel>(ScriptedHost::callback);
    first->open();
    second->open();
    EXPECT_STREQ(first->getProgram(0)->getName(), "Default Lead");
    EXPECT_STREQ(second->getProgram(0)->getName(), "Default Lead");
}

} // namespace

namespace {

// Goes through the AEffect dispatcher as a host does: rate and block size first, then open, then
// mains on, and only then events and audio.
TEST_F(KorvelInstances, AFreshInstanceSoundsWithTheBuiltDefaultBank) {
    // Replaces the empty bundle location from SetUp with the built bundle, whose default bank is
    // under test.
    setenv("SAMPLER_CONTENTS_DIR", SAMPLER_BUNDLE_CONTENTS, 1);
    auto plugin = std::make_unique<Korvel>(ScriptedHost::callback);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    ASSERT_EQ(plugin->getProgram(0)->getZoneCount(), 1);
    // A note-on for key 60 at velocity 100 on the first channel. Hosts pass it as a generic
    // VstEvent, and type and byteSize tell the plug-in what it really is.
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.midiData[0] = char(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    const VstInt32 ours = plat::vstFourCC("mvCA");
    // Asks the effect for its voice count with a vendor-specific call: 0 before the note, 1 after
    // it.
    const auto sounding = [&] {
        return effect->dispatcher(effect, effVendorSpecific, ours, plat::vstFourCC("Voic"), nullptr, 0.0f);
    };
    EXPECT_EQ(sounding(), 0);
    effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
    // One buffer for each output the effect declares, since processReplacing writes through all
    // the pointers. 256 frames match the block size announced above.
    std::vector<std::vector<float>> outputs(size_t(effect->numOutputs), std::vector<float>(256));
    std::vector<float*> pointers;
    for (auto& channel : outputs)
        pointers.push_back(channel.data());
    float peak = 0.0f;
    // 20 blocks of 256 frames are 5120 frames, about 116 ms at 44100 Hz. No note-off is sent, so
    // the voice must still be counted afterwards.
    for (int b = 0; b < 20; b++) {
        effect->processReplacing(effect, nullptr, pointers.data(), 256);
        for (float s : outputs[0])
            peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.01f);
    EXPECT_EQ(sounding(), 1);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
}

} // namespace

namespace {

// The edition lives in globals: the description, its loaded flag and the unique ID. TearDown puts
// them back so that later tests see an unbranded player with the ID "VsS0".
class PlayerEdition : public TempFolder {
protected:
    void TearDown() override {
        VSTPluginInfo::getGlobal().clear();
        KorvelPlayer::setDescriptionLoaded(false);
        VstSamplerID::setUniqueID(plat::vstFourCC("VsS0"));
        if (PluginModule::initialised) shutDownModule();
        TempFolder::TearDown();
    }
    ScriptedHost host;
};

TEST_F(PlayerEdition, TheDescriptionInTheSkinPackageBrandsThePlayer) {
    // The module's own start-up runs once, whatever it found; the work is repeated here.
    initPlayerEdition();
    EXPECT_TRUE(initPlayerEdition());
    // A bundle that does not exist is refused and leaves the retail skin and the default ID as
    // they were.
    EXPECT_FALSE(loadPlayerEdition(at("Missing.vst/Contents").c_str()));
    EXPECT_STREQ(KorvelPlayer::getSkinSymbol(), "retail");
    EXPECT_EQ(VstSamplerID::getUniqueID(), plat::vstFourCC("VsS0"));

    std::filesystem::create_directories(at("skin"));
    // The lines end in bare carriage returns, so the load below also shows that the description is
    // read with such line ends.
    std::ofstream(at("skin/vstpluginfo.xml"), std::ios::binary)
        << "<VSTPluginInfo>\r   <string name=\"uniqueID\" value=\"AbCd\"/>\r"
           "   <string name=\"effectName\" value=\"Brand Player\"/>\r</VSTPluginInfo>\r";
    std::filesystem::create_directories(at("KorvelPlayer.vst/Contents/Resources"));
    FNPath archivePath(at("KorvelPlayer.vst/Contents/Resources/skin.mrf").c_str(), FPath::kFile);
    auto* archive = new FResourceArchive(&archivePath);
    FNPath folder(at("skin").c_str(), FPath::kFolder);
    ASSERT_TRUE(archive->build(&folder, FResourceArchive::kIncludeSubFolders, nullptr, nullptr));
    // Closed before the load, so that the archive is complete on disk when the edition is read
    // from it.
    archive->close();
    archive->release();

    ASSERT_TRUE(loadPlayerEdition(at("KorvelPlayer.vst/Contents").c_str()));
    EXPECT_TRUE(KorvelPlayer::isDescriptionLoaded());
    EXPECT_EQ(VstSamplerID::getUniqueID(), plat::vstFourCC("AbCd"));
    EXPECT_STREQ(KorvelPlayer::getManualFileName(), "KorvelPlayer_Manual.pdf");
    // Made after the load, because the ID and name it shows its host must be those of the
    // description. The manual name and the 440 Hz reference are not in the XML and keep their
    // values.
    KorvelPlayer player(ScriptedHost::callback);
    EXPECT_EQ(player.getAeffect()->uniqueID, plat::vstFourCC("AbCd"));
    char name[32] = {};
    EXPECT_TRUE(player.getEffectName(name));
    EXPECT_STREQ(name, "Brand Player");
    EXPECT_FLOAT_EQ(player.getTuningReference(), 440.0f);
}

} // namespace
