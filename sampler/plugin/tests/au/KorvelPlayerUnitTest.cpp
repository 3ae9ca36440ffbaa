// The player made for an Audio Unit: what it does differently from a VST plug-in, driven through
// the test host, and its rendering against the VST plug-in's.

#include "framework/files/tests/TempFolder.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/tests/PendingUpdate.h"
#include "framework/ui/views/UWindow.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/KorvelPlayerEditor.h"
#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSamplerEditor.h"
#include "sampler/plugin/render/RenderSupport.h"
#include "sampler/plugin/tests/AuTestHost.h"
#include "sampler/plugin/tests/WavTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace plat;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// What the entry creates: the player with its editor.
ComponentBase* createPlayer(ComponentInstance instance) {
    return VstSamplerEdit::create(instance);
}

KorvelPlayer& playerOf(const AuTestHost& host) {
    return *static_cast<KorvelPlayer*>(host.instance()->component);
}

// The default bank's sample, relative to the bank.
const std::string kBankSample = "KorvelPlayer.vst/Contents/Resources/Samples/KorvelTone.wav";

// A fresh user folder, and a bundle whose Contents folder holds the build's default bank.
class PlayerUnit : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        copyDefaultBank("au/Contents");
        setenv(kApplicationSupportFolderVariable, at("au").c_str(), 1);
        setenv(kContentsFolderVariable, at("au/Contents").c_str(), 1);
    }
    // The build's default bank into the folder, with its sample where the bank names it.
    void copyDefaultBank(const std::string& into) {
        folder(into);
        std::filesystem::copy_file(SAMPLER_DEFAULT_BANK, at(into + "/korveldef.fxb"));
        const std::string sample = into + "/" + kBankSample;
        std::filesystem::create_directories(std::filesystem::path(at(sample)).parent_path());
        std::filesystem::copy_file(std::filesystem::path(SAMPLER_DEFAULT_BANK).parent_path() / kBankSample, at(sample));
    }
    void TearDown() override {
        unsetenv(kApplicationSupportFolderVariable);
        unsetenv(kContentsFolderVariable);
        TempFolder::TearDown();
    }
    // An opened unit at 44.1 kHz, stereo, 512 frames at most.
    void start(AuTestHost& host) {
        ASSERT_NE(host.instance(), nullptr);
        ASSERT_EQ(host.setFormat(44100.0, 2), 0);
        ASSERT_EQ(host.setMaxFrames(512), 0);
        ASSERT_EQ(host.initialize(), 0);
        ASSERT_EQ(host.reset(), 0);
    }
};

// Notes of two channels with a pitch bend between, at 120 beats per minute and 480 ticks per beat.
void writeMidiFile(const std::string& path) {
    const char file[] = "MThd\0\0\0\x06\0\0\0\x01\x01\xE0"
                        "MTrk\0\0\0\x1B"
                        "\0\x90\x3C\x64"
                        "\x81\x70\x91\x43\x50"
                        "\x81\x70\xE0\x00\x50"
                        "\x83\x60\x80\x3C\0"
                        "\0\x81\x43\0"
                        "\0\xFF\x2F\0";
    std::ofstream(path, std::ios::binary).write(file, sizeof file - 1);
}

TEST_F(PlayerUnit, RendersTheVstRenderersOutputsBitForBit) {
    writeMidiFile(at("song.mid"));
    folder("vst");
    std::ostringstream vst;
    vst << "env -u " << kContentsFolderVariable << " ASAN_OPTIONS=detect_leaks=0 " << kApplicationSupportFolderVariable
        << "='" << at("vst") << "' '" << SAMPLER_RENDER_PATH << "' '" << SAMPLER_MODULE_PATH << "' '" << at("song.mid")
        << "' '" << at("vst.wav") << "' 48000 256 > /dev/null";
    ASSERT_EQ(std::system(vst.str().c_str()), 0);
    std::ostringstream au;
    au << "ASAN_OPTIONS=detect_leaks=0 '" << SAMPLER_AU_RENDER_PATH << "' '" << at("song.mid") << "' '" << at("au.wav")
       << "' 48000 256 > /dev/null";
    ASSERT_EQ(std::system(au.str().c_str()), 0);
    const Bytes expected = readFile(at("vst.wav"));
    const Bytes rendered = readFile(at("au.wav"));
    ASSERT_GT(expected.size(), render::kWavHeaderBytes + 48000u * 8u);
    EXPECT_TRUE(rendered == expected);
    // Not two silences.
    std::vector<float> samples((expected.size() - render::kWavHeaderBytes) / 4);
    std::memcpy(samples.data(), expected.data() + render::kWavHeaderBytes, samples.size() * 4);
    EXPECT_GT(peakOf(samples), 0.05f);
}

TEST_F(PlayerUnit, AnswersAsAnAudioUnitDoes) {
    AuTestHost host(createPlayer);
    KorvelPlayer& player = playerOf(host);
    EXPECT_EQ(player.Version(), 0x00030302);
    // 4 mono, 4 stereo and no 5.1 busses before the settings are read.
    EXPECT_EQ(player.getOutputCount(0), 12);
    EXPECT_EQ(player.getNumOutputs(), 12);
    char product[64] = {};
    ASSERT_TRUE(player.getProductString(product));
    EXPECT_STREQ(product, "KorvelPlayer");
    // No vendor-specific requests, no host to edit a file in, no host process level.
    char text[64] = "sample";
    EXPECT_EQ(player.vendorSpecific(plat::vstFourCC("mvCA"), plat::vstFourCC("?Abo"), nullptr, 0.0f), 0);
    EXPECT_EQ(player.vendorSpecific(plat::vstFourCC("mvCa"), plat::vstFourCC("DiOB"), nullptr, 1.0f), 0);
    EXPECT_TRUE(player.isOutputBusEnabled(1));
    EXPECT_EQ(player.editFile(text), 0);
    EXPECT_EQ(player.getCurrentProcessLevel(), 0);
    player.setProcessLevel(4);
    EXPECT_EQ(player.getCurrentProcessLevel(), 4);
    // The editor knows it runs in an Audio Unit host.
    VstSamplerEditor editor(&player);
    EXPECT_EQ(editor.getHostMode(), VstSamplerEditor::kHostModeAudioUnit);
}

TEST_F(PlayerUnit, TakesTwoChannelConfigurationsOfAtMostSixteenOutputs) {
    AuTestHost host(createPlayer);
    const AUChannelInfo* configurations = nullptr;
    ASSERT_EQ(playerOf(host).SupportedNumChannels(&configurations), 2u);
    EXPECT_EQ(configurations[0].inChannels, 0);
    EXPECT_EQ(configurations[0].outChannels, 16);
    EXPECT_EQ(configurations[1].inChannels, 0);
    EXPECT_EQ(configurations[1].outChannels, 2);
    EXPECT_EQ(host.setFormat(44100.0, 17), kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(host.setFormat(44100.0, 16), 0);
    EXPECT_EQ(host.setFormat(48000.0, 2), 0);
}

TEST_F(PlayerUnit, TheEchoOfAnAutomatedParameterChangesNothing) {
    AuTestHost host(createPlayer);
    start(host);
    KorvelPlayer& player = playerOf(host);
    player.setParameter(2, 0.25f);
    // The report goes to the unit, whose set comes back to the plug-in and is ignored.
    player.setParameterAutomated(2, 0.75f);
    EXPECT_EQ(player.getParameter(2), 0.25f);
    // A host's own set reaches the plug-in; the unit declares no parameter.
    EXPECT_EQ(AudioUnitSetParameter(host.instance(), 2, kAudioUnitScope_Global, 0, 0.5f, 0),
              kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(player.getParameter(2), 0.5f);
}

TEST_F(PlayerUnit, AProgramChangeTakesEffectAtTheToolkitsIdleStep) {
    // An Audio Unit host gives no idle call of its own: the toolkit's idle step reaches the
    // plug-in's idle through the editor, with or without its view.
    AuTestHost host(createPlayer);
    start(host);
    KorvelPlayer& player = playerOf(host);
    ASSERT_EQ(host.render(512, {{0xC0, 3, 0, 0}}), 0);
    EXPECT_EQ(player.partProgram[0], 0);
    UController* controller = UController::getController();
    ASSERT_NE(controller, nullptr);
    UController::setNextIdleTime(0);
    controller->runIdle();
    EXPECT_EQ(player.partProgram[0], 3);
}

TEST_F(PlayerUnit, TheDefaultBankLiesInThePlugInsOwnFolder) {
    AuTestHost host(createPlayer);
    start(host);
    VstPath bank(nullptr);
    ASSERT_TRUE(playerOf(host).getDefaultBankPath(bank));
    EXPECT_EQ(std::string(bank.getPath()), at("au/Contents/korveldef.fxb"));
    VstSamplerPatch* first = playerOf(host).getProgram(0);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->getZoneCount() + first->getChildCount(), 0);
}

// The description's output counts, applied at construction within 16 channels.
TEST_F(PlayerUnit, TakesTheDescriptionsOutputCountsAtOnce) {
    VSTPluginInfo& info = VSTPluginInfo::getGlobal();
    const int32 mono = info.numMonoOutputs, stereo = info.numStereoOutputs;
    const struct {
        int32 mono, stereo;
        int32 wantMono, wantStereo;
    } cases[] = {{4, 8, 0, 8}, {2, 9, 2, 4}, {-1, 3, 4, 3}, {20, 2, 12, 2}};
    for (const auto& c : cases) {
        info.numMonoOutputs = c.mono;
        info.numStereoOutputs = c.stereo;
        AuTestHost host(createPlayer);
        KorvelPlayer& player = playerOf(host);
        EXPECT_EQ(player.getOutputCount(1), c.wantMono) << c.mono << " " << c.stereo;
        EXPECT_EQ(player.getOutputCount(2), c.wantStereo) << c.mono << " " << c.stereo;
        EXPECT_EQ(player.getOutputCount(6), 0);
        EXPECT_EQ(player.getNumOutputs(), 2 * c.wantStereo + c.wantMono);
    }
    info.numMonoOutputs = mono;
    info.numStereoOutputs = stereo;
}

// The block's notes, then one render; outputs 1-2 of every block.
std::vector<float> renderNotes(AuTestHost& host) {
    std::vector<float> out;
    for (int block = 0; block < 40; ++block) {
        std::vector<AuTestHost::Midi> midi;
        if (block == 0) midi = {{0x90, 60, 100, 5}, {0x91, 64, 90, 300}};
        if (block == 20) midi = {{0x80, 60, 0, 0}, {0x81, 64, 0, 7}};
        EXPECT_EQ(host.render(512, midi), 0);
        out.insert(out.end(), host.output(0).begin(), host.output(0).end());
        out.insert(out.end(), host.output(1).begin(), host.output(1).end());
    }
    return out;
}

TEST_F(PlayerUnit, AStateRestoredIntoASecondUnitRendersAlike) {
    AuTestHost first(createPlayer);
    start(first);
    char name[] = "Saved Set";
    playerOf(first).setProgramName(name);
    playerOf(first).setParameter(0, 0.3f);
    PropertyListRef state;
    ASSERT_EQ(AudioUnitSaveState(first.instance(), &state), 0);
    ASSERT_NE(state->find(CPlugIn::kChunkInfoKey, PropertyValue::Kind::Bytes), nullptr);

    AuTestHost second(createPlayer);
    start(second);
    ASSERT_EQ(AudioUnitRestoreState(second.instance(), state), 0);
    char restored[64] = {};
    playerOf(second).getProgramName(restored);
    EXPECT_STREQ(restored, "Saved Set");
    EXPECT_EQ(playerOf(second).getParameter(0), playerOf(first).getParameter(0));
    // The restored unit saves a chunk of the same layout (its filler bytes are drawn anew).
    PropertyListRef again;
    ASSERT_EQ(AudioUnitSaveState(second.instance(), &again), 0);
    const PropertyValue* chunk = again->find(CPlugIn::kChunkInfoKey, PropertyValue::Kind::Bytes);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->bytes.size(), state->find(CPlugIn::kChunkInfoKey, PropertyValue::Kind::Bytes)->bytes.size());
    const std::vector<float> expected = renderNotes(first);
    EXPECT_TRUE(renderNotes(second) == expected);
    EXPECT_GT(peakOf(expected), 0.0f);
}

TEST_F(PlayerUnit, ACutOrMisshapenStateIsRefusedAndTheUnitPlaysOn) {
    // The state's settings are not a fresh unit's, so that a refused state that took some shows.
    AuTestHost first(createPlayer);
    start(first);
    char name[] = "Saved Set";
    playerOf(first).setProgramName(name);
    playerOf(first).setParameter(0, 0.3f);
    PropertyListRef state;
    ASSERT_EQ(AudioUnitSaveState(first.instance(), &state), 0);
    AuTestHost second(createPlayer), fresh(createPlayer);
    start(second);
    start(fresh);
    std::vector<std::uint8_t>& chunk = state->entries[CPlugIn::kChunkInfoKey]->bytes;
    chunk.resize(200);
    EXPECT_EQ(AudioUnitRestoreState(second.instance(), state), kAudioUnitErr_InvalidPropertyValue);
    char kept[64] = {}, freshName[64] = {};
    playerOf(second).getProgramName(kept);
    playerOf(fresh).getProgramName(freshName);
    EXPECT_STREQ(kept, freshName);
    EXPECT_EQ(playerOf(second).getParameter(0), playerOf(fresh).getParameter(0));
    const std::vector<float> expected = renderNotes(fresh);
    EXPECT_GT(peakOf(expected), 0.0f);
    EXPECT_TRUE(renderNotes(second) == expected) << "the unit plays on as it was";
    // A chunk of another kind is not the plug-in's.
    state->entries[CPlugIn::kChunkInfoKey] = PropertyValue::makeText("Korv");
    EXPECT_EQ(AudioUnitRestoreState(second.instance(), state), 0);
    EXPECT_GT(peakOf(renderNotes(second)), 0.0f);
}

// The default bank as the build made it, with every occurrence of a text replaced by another of
// the same length.
void writeEditedBank(const std::string& path, const std::string& from, const std::string& to) {
    std::string bank;
    for (const std::uint8_t b : readFile(SAMPLER_DEFAULT_BANK))
        bank.push_back(char(b));
    for (size_t at = bank.find(from); at != std::string::npos; at = bank.find(from, at + to.size()))
        bank.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << bank;
}

TEST_F(PlayerUnit, TheRendererFindsTheInstalledBankOrTheUnitSaysOnceWhatItMissed) {
    writeMidiFile(at("song.mid"));
    const std::string samples = "/KorvelPlayer.vst/Contents/Resources/Samples/";
    // Installed on the plug-in path: the bank names its sample relative to itself, and the unit
    // finds it below the installed bank.
    copyDefaultBank("vst");
    // Installed in the user's plug-in folder.
    copyDefaultBank("user/.vst");
    // A bank whose sample is nowhere.
    folder("gone");
    writeEditedBank(at("gone/korveldef.fxb"), "KorvelTone.wav", "KorvelGone.wav");
    folder("nobody");
    const std::string renderer = std::filesystem::path(SAMPLER_AU_RENDER_PATH).parent_path().string();
    const struct {
        const char* what;
        std::string environment;
        bool sounds;
        std::string missed; // the path the one message names; empty for none
    } cases[] = {
        {"on the plug-in path", "HOME='" + at("nobody") + "' VST_PATH='" + at("none") + ":" + at("vst") + "'", true,
         ""},
        {"in the user's folder", "HOME='" + at("user") + "'", true, ""},
        {"nowhere", "HOME='" + at("nobody") + "'", false, renderer + "/korveldef.fxb"},
        {"without its sample", "HOME='" + at("nobody") + "' " + kContentsFolderVariable + "='" + at("gone") + "'",
         false, at("gone") + samples + "KorvelGone.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream command;
        command << "env -u " << kContentsFolderVariable << " -u VST_PATH -u LXVST_PATH " << c.environment
                << " ASAN_OPTIONS=detect_leaks=0 '" << SAMPLER_AU_RENDER_PATH << "' '" << at("song.mid") << "' '"
                << at("out.wav") << "' 48000 256 > /dev/null 2> '" << at("errors.txt") << "'";
        ASSERT_EQ(std::system(command.str().c_str()), 0);
        const wavtest::FloatWav wav = wavtest::readFloatWav(at("out.wav"));
        ASSERT_GT(wav.samples.size(), 48000u);
        EXPECT_EQ(peakOf(wav.samples) > 0.05f, c.sounds);
        std::ifstream errors(at("errors.txt"));
        std::vector<std::string> said;
        for (std::string line; std::getline(errors, line);)
            if (line.rfind("KorvelPlayer: ", 0) == 0) said.push_back(line);
        if (c.missed.empty()) {
            EXPECT_TRUE(said.empty()) << said.front();
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].find("KorvelPlayer: " + c.missed + ": "), 0u) << said[0];
        }
    }
}

} // namespace

namespace {

// The unit as the component entry opens it: the player with its editor, whose size and window
// follow the host application.
class EditedUnit : public PlayerUnit {
protected:
    void TearDown() override {
        setHostEnvironment({});
        PlayerUnit::TearDown();
    }
};

TEST_F(EditedUnit, TheEntryOpensThePlayerWithItsEditor) {
    ComponentInstanceRecord instance;
    ASSERT_EQ(VstSamplerEditEntry(kComponentOpenSelect, &instance), 0);
    auto* unit = dynamic_cast<VstSamplerEdit*>(instance.component);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->getKorvelEditor(), nullptr);
    EXPECT_EQ(unit->getSamplerEditor(), static_cast<IVsEditor*>(unit->getKorvelEditor()));
    // The view finds the editor through the unit's private property.
    void* editor = nullptr;
    std::uint32_t size = sizeof editor;
    ASSERT_EQ(AudioUnitGetProperty(&instance, CPlugIn::kEditorProperty, kAudioUnitScope_Global, 0, &editor, &size), 0);
    EXPECT_EQ(editor, static_cast<PluginGUIEditor*>(unit->getKorvelEditor()));
    // A second open of the same instance is refused.
    EXPECT_NE(VstSamplerEditEntry(kComponentOpenSelect, &instance), 0);
    EXPECT_EQ(instance.component, unit);
    EXPECT_EQ(VstSamplerEditEntry(kComponentCloseSelect, &instance), 0);
    EXPECT_EQ(instance.component, nullptr);
}

TEST_F(EditedUnit, TheMacroPageIsSmallerOnlyInHostsThatResize) {
    struct Row {
        const char* host;
        std::uint32_t version;
        int32 macroHeight;
        int32 style;
    };
    const Row rows[] = {
        {"", 0, 400, 0x2000300},
        {"com.apple.garageband", 0x06000000, 580, 0x2000300},
        {"com.motu.DigitalPerformer", 0x06000000, 580, 0x2000300},
        {"info.emagic.Logic", 0x07100000, 580, 0x2000300},
        {"info.emagic.Logic", 0x06440000, 400, 0x2000300},
        {"info.emagic.Logic", 0x05500000, 580, 0x2000300},
        {"Trelix Host", 6000, 400, 0x3000300},
        {"Trelix Host", 7000, 400, 0x2000300},
    };
    for (const Row& row : rows) {
        setHostEnvironment({row.host, "1.0", row.version});
        AuTestHost host(VstSamplerEdit::create);
        ASSERT_NE(host.instance(), nullptr);
        KorvelEditor* editor = static_cast<VstSamplerEdit*>(host.instance()->component)->getKorvelEditor();
        ASSERT_NE(editor, nullptr);
        // The editor's own pages: the player's one page is never the macro page.
        if (auto* player = dynamic_cast<KorvelPlayerEditor*>(editor)) player->setPlayerPageOnly(false);
        URect rect;
        editor->getRect(rect);
        EXPECT_EQ(rect.getHeight(), row.macroHeight) << row.host << " " << row.version;
        EXPECT_EQ(editor->checkCondition("isNoResize"), row.macroHeight == 580) << row.host;
        EXPECT_EQ(editor->getWindowStyle(), row.style) << row.host << " " << row.version;
        editor->setEditorPage(KorvelEditor::kGlobalPage);
        editor->getRect(rect);
        EXPECT_EQ(rect.getHeight(), 580);
    }
}

TEST_F(EditedUnit, TheOpenedWindowIsPaintedWholeOnceTheHostShowsIt) {
    AuTestHost host(VstSamplerEdit::create);
    ASSERT_NE(host.instance(), nullptr);
    KorvelEditor* editor = static_cast<VstSamplerEdit*>(host.instance()->component)->getKorvelEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(FMessenger::instance, nullptr);
    FMessenger::instance->dispatch();
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    UWindow* window = editor->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getStyle(), 0x2000300);
    clearPendingUpdate(window);
    FMessenger::instance->dispatch();
    EXPECT_TRUE(hasPendingUpdate(window));
    // A closed editor gets no redraw that was still on its way.
    editor->close();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(editor));
    editor->close();
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(editor));
}

} // namespace
