// The default bank as a fresh instance plays it: a MIDI file rendered through the built module by
// the offline renderer, as a user would, and the sound measured: the pitch of a key, how long a
// held note lasts and how it ends, the level, the sixteen channels and the pitch wheel. The bank
// as it is installed: where the plug-in goes, naming nothing outside it.

#include "framework/files/tests/TempFolder.h"
#include "sampler/files/tests/MidiFileTestSupport.h"
#include "sampler/plugin/tests/WavTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kCentreBend = 8192;

// A format-0 MIDI file at one millisecond a tick: 500 ticks a beat at 120 beats per minute.
class MidiFile {
public:
    void add(double seconds, uint8_t status, uint8_t data1, uint8_t data2) {
        events.push_back({long(std::lround(seconds * 1000.0)), {status, data1, data2}});
    }
    void write(const std::string& path) {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
        miditest::Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
        long last = 0;
        for (const Event& e : events) {
            miditest::append(track, miditest::quantity(uint32(e.tick - last)));
            last = e.tick;
            track.insert(track.end(), std::begin(e.bytes), std::end(e.bytes));
        }
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        miditest::Bytes file = miditest::header(0, 1, 500);
        miditest::append(file, miditest::chunk("MTrk", track));
        miditest::write(path, file);
    }

private:
    struct Event {
        long tick;
        uint8_t bytes[3];
    };
    std::vector<Event> events;
};

using wavtest::Render;

double cents(double hz, double expected) {
    return 1200.0 * std::log2(hz / expected);
}

// One note of the render: its channel, key, pitch wheel and timing.
struct Note {
    const char* what;
    int channel;
    int key;
    int bend;
    double at;
    double held;
    double hz() const { return 440.0 * std::pow(2.0, (key - 69 + 2.0 * (bend - kCentreBend) / 8192.0) / 12.0); }
    double off() const { return at + held; }
};

class KorvelDefaultBank : public TempFolder {
protected:
    Render render(const std::vector<Note>& notes, const std::string& module = SAMPLER_MODULE_PATH) {
        MidiFile midi;
        int bends[16];
        std::fill(std::begin(bends), std::end(bends), kCentreBend);
        for (const Note& n : notes) {
            if (n.bend != bends[n.channel]) {
                bends[n.channel] = n.bend;
                midi.add(n.at - 0.1, uint8_t(0xE0 | n.channel), uint8_t(n.bend & 0x7F), uint8_t(n.bend >> 7));
            }
            midi.add(n.at, uint8_t(0x90 | n.channel), uint8_t(n.key), 100);
            midi.add(n.off(), uint8_t(0x80 | n.channel), uint8_t(n.key), 0);
        }
        midi.write(at("notes.mid"));
        // The module finds its bundle and the bank beside it from its own path, as in a host.
        std::ostringstream command;
        command << "env -u SAMPLER_CONTENTS_DIR ASAN_OPTIONS=detect_leaks=0 SAMPLER_APPLICATION_SUPPORT_DIR='" << root
                << "' SAMPLER_PREFERENCES_DIR='" << root << "' '" << SAMPLER_RENDER_PATH << "' '" << module << "' '"
                << at("notes.mid") << "' '" << at("notes.wav") << "' " << kRate << " 256 > /dev/null";
        EXPECT_EQ(std::system(command.str().c_str()), 0);
        const wavtest::FloatWav wav = wavtest::readFloatWav(at("notes.wav"));
        EXPECT_EQ(wav.rate, kRate);
        EXPECT_EQ(wav.channels, 2);
        return Render(wav.channel(0), wav.rate);
    }
};

TEST_F(KorvelDefaultBank, AFreshInstancePlaysInTuneOnEveryChannelForAsLongAsANoteIsHeld) {
    std::vector<Note> notes = {
        {"middle C", 0, 60, kCentreBend, 0.0, 3.0}, {"C5", 0, 72, kCentreBend, 4.0, 1.0},
        {"C7", 0, 96, kCentreBend, 5.5, 1.0},       {"wheel up", 0, 60, 16383, 7.1, 1.0},
        {"wheel down", 0, 60, 0, 8.7, 1.0},         {"wheel centred", 0, 60, kCentreBend, 10.3, 0.2},
    };
    for (int channel = 1; channel < 16; channel++)
        notes.push_back({"another channel", channel, 60, kCentreBend, 10.8 + 0.5 * (channel - 1), 0.2});
    const Render out = render(notes);
    ASSERT_GE(out.frames(), size_t(notes.back().off() * kRate));

    const double firstLevel = out.rms(0.1, 0.2);
    for (const Note& n : notes) {
        SCOPED_TRACE(::testing::Message() << n.what << " on channel " << n.channel + 1);
        EXPECT_NEAR(cents(out.fundamental(n.at + 0.1, n.at + 0.2), n.hz()), 0.0, 3.0) << n.hz() << " Hz";
        // Every channel plays the same tone at the same level.
        if (n.key == 60 && n.bend == kCentreBend) {
            EXPECT_NEAR(out.rms(n.at + 0.1, n.at + 0.2) / firstLevel, 1.0, 0.06);
        }
        // No step as the note starts.
        EXPECT_LE(out.roughness(n.at - 0.01, n.at + 0.05), 1.25 * out.roughness(n.at + 0.1, n.at + 0.2));
        if (n.held < 1.0) continue;
        // Held, the note keeps its level and pitch to the end, smooth where its loop joins;
        // released, it fades out smoothly within a short release and is silent after it.
        const double held = out.rms(n.at + 0.4, n.at + 0.5);
        const double smooth = out.roughness(n.at + 0.4, n.at + 0.45);
        EXPECT_GT(held, 0.01);
        EXPECT_NEAR(out.rms(n.off() - 0.1, n.off()) / held, 1.0, 0.06);
        EXPECT_NEAR(cents(out.fundamental(n.off() - 0.1, n.off()), n.hz()), 0.0, 3.0);
        EXPECT_LE(out.roughness(n.at + 0.4, n.off()), 1.25 * smooth);
        EXPECT_GT(out.rms(n.off(), n.off() + 0.02) / held, 0.5) << "released, not cut";
        EXPECT_LE(out.roughness(n.off() - 0.01, n.off() + 0.3), 1.25 * smooth);
        EXPECT_LT(out.peak(n.off() + 0.3, n.off() + 0.45), 1e-4);
        // A level that a mix can take: well above silence at velocity 100, well below clipping.
        EXPECT_GT(out.peak(n.at, n.off()), 0.05);
        EXPECT_LT(out.peak(n.at, n.off()), 0.5);
    }
}

// Texts of at least four printable bytes in a file, as a stored path is kept.
std::vector<std::string> textsIn(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> texts;
    std::string run;
    for (const char c : bytes + '\0') {
        if (c >= 0x20 && c < 0x7F) {
            run += c;
            continue;
        }
        if (run.size() >= 4) texts.push_back(run);
        run.clear();
    }
    return texts;
}

// Installed into a staging folder and moved away from it, with settings of its own: the
// bank names its sample within what was installed, so a fresh instance sounds without the build
// tree, wherever the plug-in's folder ends up.
TEST_F(KorvelDefaultBank, TheInstalledBankNamesItsSampleInsideTheInstallAndSounds) {
    namespace fs = std::filesystem;
    const fs::path vstDir = SAMPLER_VST_INSTALL_DIR;
    const fs::path staged =
        vstDir.is_absolute() ? fs::path(at("stage")) / vstDir.relative_path() : fs::path(at("stage/prefix")) / vstDir;
    std::ostringstream install;
    install << "DESTDIR='" << at("stage") << "' '" << SAMPLER_CMAKE << "' --install '" << SAMPLER_BUILD_DIR
            << "' --component plugin --prefix '" << at("stage/prefix") << "' > '" << at("install.log") << "' 2>&1";
    ASSERT_EQ(std::system(install.str().c_str()), 0) << install.str();
    ASSERT_TRUE(fs::exists(staged / "korveldef.fxb")) << staged;

    const fs::path moved = at("elsewhere/vst");
    fs::create_directories(moved.parent_path());
    fs::rename(staged, moved);
    const std::string bank = (moved / "korveldef.fxb").string();
    bool namesTheSample = false;
    for (const std::string& text : textsIn(bank)) {
        EXPECT_EQ(text.find(SAMPLER_BUILD_DIR), std::string::npos) << text;
        EXPECT_EQ(text.find(SAMPLER_SOURCE_DIR), std::string::npos) << text;
        if (text.find("KorvelTone.wav") == std::string::npos) continue;
        namesTheSample = true;
        EXPECT_NE(text.front(), '/') << text << ": a path outside the installed folder";
        EXPECT_TRUE(fs::exists(moved / text)) << text << " is not beside the bank";
    }
    EXPECT_TRUE(namesTheSample);

    const Render out =
        render({{"middle C", 0, 60, kCentreBend, 0.0, 0.5}},
               (moved / "KorvelPlayer.vst/Contents/x86_64-linux" / fs::path(SAMPLER_MODULE_PATH).filename()).string());
    EXPECT_GT(out.rms(0.1, 0.4), 0.01);
    EXPECT_NEAR(cents(out.fundamental(0.1, 0.2), 261.6256), 0.0, 3.0);
}

} // namespace
