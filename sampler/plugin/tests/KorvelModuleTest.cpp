// The built instrument module as hosts get it: what it exports, and a MIDI file rendered through
// it by the offline renderer.

#include "framework/files/tests/TempFolder.h"
#include "platform/PlatLibrary.h"
#include "platform/PlatVst2.h"
#include "sampler/files/tests/MidiFileTestSupport.h"
#include "sampler/plugin/render/RenderSupport.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"
#include "sampler/plugin/tests/WavTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// One note of middle C from 0 to 0.5 s at 120 beats per minute and 480 ticks per beat.
void writeNoteFile(const std::string& path) {
    const char file[] = "MThd\0\0\0\x06\0\0\0\x01\x01\xE0"
                        "MTrk\0\0\0\x0D"
                        "\0\x90\x3C\x64\x83\x60\x80\x3C\0\0\xFF\x2F\0";
    std::ofstream(path, std::ios::binary).write(file, sizeof file - 1);
}

class KorvelModule : public TempFolder {
protected:
    std::string render(int rate, int block) {
        const std::string midi = at("note.mid");
        writeNoteFile(midi);
        const std::string wav = at("out-" + std::to_string(rate) + "-" + std::to_string(block) + ".wav");
        std::ostringstream command;
        command << "env -u SAMPLER_CONTENTS_DIR ASAN_OPTIONS=detect_leaks=0 SAMPLER_APPLICATION_SUPPORT_DIR='" << root
                << "' '" << SAMPLER_RENDER_PATH << "' '" << SAMPLER_MODULE_PATH << "' '" << midi << "' '" << wav << "' "
                << rate << " " << block << " > /dev/null";
        EXPECT_EQ(std::system(command.str().c_str()), 0);
        return wav;
    }
};

TEST_F(KorvelModule, ExportsOnlyItsEntryPoint) {
    const std::string command = std::string("nm -D --defined-only '") + SAMPLER_MODULE_PATH + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
    }
    pclose(pipe);
    names.erase("main");
    EXPECT_EQ(names, std::set<std::string>{"VSTPluginMain"});
}

#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_LEAK_CHECKED 1
#endif
#endif

TEST_F(KorvelModule, ItsEntryPointMakesThePlayerWithItsEditor) {
    void* library = plat::openLibrary(SAMPLER_MODULE_PATH);
    ASSERT_NE(library, nullptr);
    using EntryPoint = AEffect* (*)(audioMasterCallback);
    const auto entry = reinterpret_cast<EntryPoint>(plat::findOwnSymbol(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    ScriptedHost host;
    host.answer(audioMasterVersion, 2400);
    AEffect* effect = entry(ScriptedHost::callback);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    // The editor shows the player's page, in the editor's window of a page other than the macro page.
    ERect* rect = nullptr;
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 580);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
#if !defined(KORVEL_LEAK_CHECKED)
    // Under the leak checker the module stays mapped: its never-destroyed process singletons
    // would be reported once unmapped, and what it still reaches is checked instead.
    plat::closeLibrary(library);
#endif
}

TEST_F(KorvelModule, EachLoadAndUnloadFreesWhatTheModuleKeptForItsLifetime) {
    // A host that loads, opens, closes and unloads the module again and again. The leak checker of
    // the sanitized build reports what an unloaded copy still held (its module-lifetime state).
    using EntryPoint = AEffect* (*)(audioMasterCallback);
    ScriptedHost host;
    host.answer(audioMasterVersion, 2400);
    for (int round = 0; round < 3; round++) {
        void* library = plat::openLibrary(SAMPLER_MODULE_PATH);
        ASSERT_NE(library, nullptr) << round;
        const auto entry = reinterpret_cast<EntryPoint>(plat::findOwnSymbol(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        AEffect* effect = entry(ScriptedHost::callback);
        ASSERT_NE(effect, nullptr) << round;
        EXPECT_EQ(effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f), 0);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        plat::closeLibrary(library);
    }
}

TEST_F(KorvelModule, ANoteRendersThroughTheModuleIntoAFloatWav) {
    const Bytes wav = readFile(render(44100, 512));
    const size_t head = render::kWavHeaderBytes;
    ASSERT_GE(wav.size(), head);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(wav, 20) & 0xFFFF, 3u); // IEEE float
    EXPECT_EQ(le32(wav, 20) >> 16, 2u);    // outputs 1-2
    EXPECT_EQ(le32(wav, 24), 44100u);
    EXPECT_EQ(le32(wav, 32) >> 16, 32u);
    // round(0.5 s x 44100) frames to the last event, then two seconds of tail.
    const size_t frames = 22050 + 88200;
    ASSERT_EQ(le32(wav, head - 4), frames * 8);
    ASSERT_EQ(wav.size(), head + frames * 8);
    std::vector<float> samples(frames * 2);
    std::memcpy(samples.data(), wav.data() + head, frames * 8);
    float peak = 0.0f, late = 0.0f;
    for (size_t i = 0; i < samples.size(); i++) {
        peak = std::max(peak, std::fabs(samples[i]));
        if (i / 2 > frames - 4410) late = std::max(late, std::fabs(samples[i]));
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(late, peak);
    // Offline rendering is repeatable.
    EXPECT_EQ(readFile(render(44100, 512)), wav);
}

// The renderer on a default bank of the test's own, beside a bundle in the temporary folder:
// program 1 is empty, program 2 (slot 1) holds a 441 Hz sine on every key.
class KorvelModuleProgramChange : public SamplerHost {
protected:
    void SetUp() override {
        SamplerHost::SetUp();
        contents = at("Set.vst/Contents");
        std::filesystem::create_directories(contents);
        VstSample* zone = addZone(sampler->getProgram(1), 3 * 44100, 44100.0, 441.0);
        zone->rootKey = 60;
        addZone(sampler->getProgram(2), 3 * 44100, 44100.0, 1323.0)->rootKey = 60;
        const std::string bank = at("korveldef.fxb");
        VstPath path(bank.c_str());
        ASSERT_TRUE(sampler->saveBankFile(&path, nullptr));
    }
    // Output 1 of the file rendered: the track's events after its header, at 480 ticks a beat.
    std::vector<float> render(const std::string& name, const std::string& track) {
        const std::string midi = at(name + ".mid");
        miditest::Bytes file = miditest::header(0, 1, 480);
        miditest::append(file, miditest::chunk("MTrk", miditest::Bytes(track.begin(), track.end())));
        miditest::write(midi, file);
        const std::string wav = at(name + ".wav");
        std::ostringstream command;
        command << "ASAN_OPTIONS=detect_leaks=0 SAMPLER_APPLICATION_SUPPORT_DIR='" << root << "' SAMPLER_CONTENTS_DIR='"
                << contents << "' '" << SAMPLER_RENDER_PATH << "' '" << SAMPLER_MODULE_PATH << "' '" << midi << "' '"
                << wav << "' 44100 512 > /dev/null 2> '" << at("errors") << "'";
        EXPECT_EQ(std::system(command.str().c_str()), 0);
        std::ifstream in(at("errors"));
        errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return wavtest::readFloatWav(wav).channel(0);
    }
    // Sign changes per second from frame first for count frames, and the last frame above level.
    static double crossingsPerSecond(const std::vector<float>& out, size_t first, size_t count) {
        int32 changes = 0;
        for (size_t i = first + 1; i < first + count && i < out.size(); i++)
            changes += (out[i - 1] < 0.0f) != (out[i] < 0.0f);
        return changes * 44100.0 / double(count);
    }
    static size_t lastAbove(const std::vector<float>& out, float level) {
        size_t last = 0;
        for (size_t i = 0; i < out.size(); i++)
            if (std::fabs(out[i]) > level) last = i;
        return last;
    }
    static float peak(const std::vector<float>& samples) {
        float most = 0.0f;
        for (float sample : samples)
            most = std::max(most, std::fabs(sample));
        return most;
    }

    std::string contents;
    std::string errors;
};

TEST_F(KorvelModuleProgramChange, TheRendererPlaysTheProgramAMidiFileChangesTo) {
    // A program change on channel 1 to program 2 at 0 s, middle C from 0.1 s to 0.6 s.
    const std::string note("\x60\x90\x3C\x64\x83\x60\x80\x3C\0\0\xFF\x2F\0", 13);
    const std::vector<float> changed = render("changed", std::string("\0\xC0\x01", 3) + note);
    EXPECT_EQ(errors, "");
    const std::vector<float> unchanged = render("unchanged", std::string("\0\xB0\x07\x64", 4) + note);
    ASSERT_GT(changed.size(), 22050u);
    EXPECT_GT(peak(changed), 0.05f);
    EXPECT_EQ(peak(unchanged), 0.0f);
    // Said once for the channel and program, though two notes fall on it; the render still succeeds.
    EXPECT_EQ(errors,
              at("unchanged.mid") + ": channel 1 plays program 1, which is empty in the bank: its notes are silent\n");
    const std::string note1("\0\x90\x3C\x64\x10\x80\x3C\0", 8);
    render("twice", note1 + note1 + std::string("\0\x93\x3C\x64\x10\x83\x3C\0\0\xFF\x2F\0", 12));
    EXPECT_EQ(errors,
              at("twice.mid") + ": channel 1 plays program 1, which is empty in the bank: its notes are silent\n" +
                  at("twice.mid") + ": channel 4 plays program 4, which is empty in the bank: its notes are silent\n");
}

// Program 2 from the start; at 0.1 s a change to program 3 (1,323 Hz) and middle C on one tick, in
// either order, the note held to 0.6 s.
TEST_F(KorvelModuleProgramChange, EventsOfOneTickApplyInTheFilesOrder) {
    const std::string off("\x83\x60\x80\x3C\0\0\xFF\x2F\0", 9);
    const std::vector<float> after = render("after", std::string("\0\xC0\x01\x60\xC0\x02\0\x90\x3C\x64", 10) + off);
    const std::vector<float> before = render("before", std::string("\0\xC0\x01\x60\x90\x3C\x64\0\xC0\x02", 10) + off);
    ASSERT_GT(after.size(), 44100u);
    ASSERT_GT(before.size(), 44100u);
    // The note starts at 0.1 s (4,410 frames) in both.
    for (const std::vector<float>* out : {&after, &before}) {
        size_t first = 0;
        while (first < out->size() && (*out)[first] == 0.0f)
            first++;
        EXPECT_NEAR(double(first), 4410.0, 2.0);
    }
    // 1,323 Hz crosses zero 2,646 times a second, 441 Hz 882 times.
    EXPECT_NEAR(crossingsPerSecond(after, 8820, 8820), 2646.0, 100.0) << "the note behind the change plays it";
    EXPECT_NEAR(crossingsPerSecond(before, 8820, 8820), 882.0, 50.0) << "the note before it keeps its program";
    EXPECT_NEAR(crossingsPerSecond(before, 22050, 4410), 882.0, 50.0);
    // Sounding to its note-off at 0.6 s, not cut when the change is bound.
    EXPECT_GT(lastAbove(before, 0.05f), size_t(0.6 * 44100));
    EXPECT_GT(lastAbove(after, 0.05f), size_t(0.6 * 44100));
}

} // namespace
