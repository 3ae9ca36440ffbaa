// The offline renderer against the test host's synth, whose outputs show which message reached it
// at which frame: multi-track files on their tempo map, the float WAV it writes, and the files
// and jobs it refuses.

#include "framework/files/tests/TempFolder.h"
#include "sampler/files/tests/MidiFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace miditest;

namespace {

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void little(Bytes& to, uint32 value, int32 bytes) {
    for (int32 i = 0; i < bytes; i++)
        to.push_back(uint8(value >> (8 * i)));
}

// The header a stereo 32-bit float WAV of frames at rate starts with, as readers expect it: an
// 18-byte format chunk with no extension and a fact chunk.
Bytes floatWavHeader(uint32 frames, uint32 rate) {
    Bytes out{'R', 'I', 'F', 'F'};
    little(out, 50 + frames * 8, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    little(out, 18, 4);
    little(out, 3, 2);
    little(out, 2, 2);
    little(out, rate, 4);
    little(out, rate * 8, 4);
    little(out, 8, 2);
    little(out, 32, 2);
    little(out, 0, 2);
    out.insert(out.end(), {'f', 'a', 'c', 't'});
    little(out, 4, 4);
    little(out, frames, 4);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    little(out, frames * 8, 4);
    return out;
}

// A tempo track that halves the quarter note at tick 480 and ends on a two-byte delta; a chord
// of three notes (velocity 127 last), its note-offs with running status, a sysex message, a
// program change to 64, a note of velocity 32 and its note-off in the track's last 4 bytes.
Bytes songFile() {
    Track tempo;
    tempo.tempo(0, 500000).tempo(480, 250000).end(1920);
    Track notes;
    notes.event(0, {0x90, 60, 40}).event(0, {64, 80}).event(0, {67, 127});
    notes.event(480, {0x80, 60, 0}).event(0, {64, 0}).event(0, {67, 0});
    notes.sysex(120, 0xF0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
    notes.event(120, {0xC0, 64}).event(240, {0x90, 72, 32}).event(480, {72, 0});
    return file(1, 480, {tempo, notes});
}

struct Rendered {
    int status = -1;
    std::string errors;
    bool wrote = false;
    Bytes wav;
};

class KorvelRender : public TempFolder {
protected:
    Rendered render(const Bytes& midi, int rate, int block, std::string wav = "") {
        miditest::write(at("in.mid"), midi);
        return renderFile(at("in.mid"), wav.empty() ? at("out.wav") : wav, rate, block);
    }
    Rendered renderFile(const std::string& midi, const std::string& wav, int rate, int block) {
        std::ostringstream command;
        command << "ASAN_OPTIONS=detect_leaks=0 '" << SAMPLER_RENDER_PATH << "' '" << SAMPLER_TEST_EFFECT_PATH << "' '"
                << midi << "' '" << wav << "' " << rate << " " << block << " > /dev/null 2> '" << at("errors") << "'";
        Rendered run;
        const int status = std::system(command.str().c_str());
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.errors = readText(at("errors"));
        run.wrote = std::filesystem::exists(wav);
        run.wav = readBytes(wav);
        return run;
    }
};

TEST_F(KorvelRender, PlaysEveryTrackAtItsTempoMapTimes) {
    const Rendered run = render(songFile(), 48000, 256);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // Ticks 480, 720, 960 and 1440 fall at 0.5, 0.625, 0.75 and 1 s: frames 24000, 30000, 36000
    // and 48000, then two seconds of tail.
    const uint32 frames = 48000 + 2 * 48000;
    const Bytes head = floatWavHeader(frames, 48000);
    ASSERT_EQ(run.wav.size(), head.size() + frames * 8);
    EXPECT_EQ(Bytes(run.wav.begin(), run.wav.begin() + long(head.size())), head);
    std::vector<float> samples(frames * 2);
    std::memcpy(samples.data(), run.wav.data() + head.size(), samples.size() * 4);
    const struct {
        uint32 from;
        float level;
    } spans[] = {{0, 1.0f}, {24000, 0.0f}, {30000, 64 / 127.0f}, {36000, 32 / 127.0f}, {48000, 0.0f}, {frames, 0}};
    for (size_t s = 0; s + 1 < std::size(spans); s++)
        for (uint32 f = spans[s].from; f < spans[s + 1].from; f++)
            if (samples[2 * f] != spans[s].level || samples[2 * f + 1] != spans[s].level) {
                ADD_FAILURE() << "frame " << f << " plays " << samples[2 * f] << ", not " << spans[s].level;
                return;
            }
}

TEST_F(KorvelRender, WritesAFloatWavThatSoxReadsWithoutAWarning) {
    if (std::system("command -v sox > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed (scripts/setup.sh)";
    const Rendered run = render(songFile(), 44100, 512);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string command = "sox -V3 '" + at("out.wav") + "' -n stat > '" + at("sox") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText(at("sox"));
    const std::string said = readText(at("sox"));
    EXPECT_EQ(said.find("WARN"), std::string::npos) << said;
    // 44100 frames to the last event and two seconds of tail.
    EXPECT_NE(said.find("Duration       : 00:00:03.00 = 132300 samples"), std::string::npos) << said;
    EXPECT_NE(said.find("Sample Encoding: 32-bit Floating Point PCM"), std::string::npos) << said;
}

TEST_F(KorvelRender, RefusesWhatItCannotRenderInOneLineAndWritesNothing) {
    Track slow;
    slow.tempo(0, 1000000).event(0, {0x90, 60, 100}).event(11183, {0x80, 60, 0}).end();
    Track huge;
    huge.event(0x0FFFFFFF, {0x90, 60, 100}).end();
    Bytes smpte = header(1, 1, 0xE728);
    append(smpte, chunk("MTrk", Track().event(0, {0x90, 60, 100}).end().bytes));
    Bytes cut = header(1, 2, 480);
    append(cut, chunk("MTrk", Track().event(0, {0x90, 60, 100}).end().bytes));
    append(cut, chunk("MTrk", Track().event(0, {0x80, 60, 0}).end().bytes, 40));
    const struct {
        const char* name;
        Bytes midi;
        std::string error;
    } cases[] = {
        {"SMPTE division", smpte, "SMPTE time division is not supported, only ticks per quarter note"},
        {"a track past the end", cut, "track 2 runs past the end of the file: 40 bytes long, 8 left"},
        {"not MIDI", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a standard MIDI file"},
        // More than the 4 GiB of a WAV file, refused before anything is rendered.
        {"just too long", file(1, 1, {slow}), "11185 s of sound at 48000 Hz, more than a WAV file holds (11184 s)"},
        {"a delta of 0x0FFFFFFF", file(1, 1, {huge}),
         "134217730 s of sound at 48000 Hz, more than a WAV file holds (11184 s)"},
    };
    for (const auto& c : cases) {
        const Rendered run = render(c.midi, 48000, 512);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.errors, at("in.mid") + ": " + c.error + "\n") << c.name;
        EXPECT_FALSE(run.wrote) << c.name;
    }
    Rendered run = renderFile(at("missing.mid"), at("out.wav"), 48000, 512);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, at("missing.mid") + ": cannot be opened: No such file or directory\n");
    EXPECT_FALSE(run.wrote);
    run = render(songFile(), 48000, 512, at("no/such/folder.wav"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, at("no/such/folder.wav") + ": cannot write\n");
}

} // namespace
