// The program as a user runs it with --play: headless, the instrument from its bundle, the audio
// into a WAV file paced at the device's rate, the MIDI file through the program's own MIDI path.
// The WAV is measured: silent before the note, the note's pitch and level, and the program ending
// two seconds after the file's last event.

#include "framework/files/tests/TempFolder.h"
#include "sampler/files/tests/MidiFileTestSupport.h"
#include "sampler/plugin/tests/WavTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Played {
    int status = -1;
    std::string errors;
};

class WendelbarPlay : public TempFolder {
protected:
    Played play(const std::string& arguments) {
        std::ostringstream command;
        command << "env -u SAMPLER_CONTENTS_DIR SAMPLER_HEADLESS=1 SAMPLER_AUDIO=file"
                << " SAMPLER_AUDIO_FILE='" << at("out.wav") << "' SAMPLER_AUDIO_FILE_PACED=1 SAMPLER_MIDI=virtual"
                << " SAMPLER_PREFERENCES_DIR='" << root << "' SAMPLER_APPLICATION_SUPPORT_DIR='" << root << "'"
                << " timeout 120 '" << SAMPLER_WENDELBAR_BUNDLE << "/Contents/x86_64-linux/Wendelbar' " << arguments
                << " > /dev/null 2> '" << at("errors") << "'";
        Played run;
        const int status = std::system(command.str().c_str());
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(at("errors"));
        run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return run;
    }
};

// A4 at 1 s for 0.6 s, then nothing until the track ends at 1.8 s: 500 ticks a beat at 120 beats
// per minute is a millisecond a tick.
miditest::Bytes oneNote() {
    miditest::Track track;
    track.event(1000, {0x90, 69, 100}).event(600, {0x80, 69, 0}).end(200);
    return miditest::file(0, 500, {track});
}

TEST_F(WendelbarPlay, AFileIsPlayedThroughTheInstrumentAndTheProgramEnds) {
    miditest::write(at("demo.mid"), oneNote());
    const Played run = play("--play '" + at("demo.mid") + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    const wavtest::FloatWav wav = wavtest::readFloatWav(at("out.wav"));
    ASSERT_GT(wav.rate, 0) << "no float WAV written";
    const std::vector<float> left = wav.channel(0);
    // The note starts on the host clock some time after the audio did; it is the first sound.
    std::size_t onset = 0;
    while (onset < left.size() && std::fabs(left[onset]) < 1e-3f)
        ++onset;
    ASSERT_LT(onset, left.size()) << "nothing sounded";
    const double start = double(onset) / wav.rate;
    EXPECT_GE(start, 0.99) << "silent before the note";
    EXPECT_LT(start, 3.0);
    const wavtest::Render out(left, wav.rate);
    EXPECT_NEAR(1200.0 * std::log2(out.fundamental(start + 0.1, start + 0.3) / 440.0), 0.0, 5.0);
    EXPECT_GT(out.rms(start + 0.1, start + 0.3), 0.01);
    // Released at 0.6 s, it has faded well before the program ends, two seconds after the last
    // note-off (at least; the audio started before the file's time line).
    EXPECT_LT(out.rms(start + 1.5, start + 2.0), 0.01 * out.rms(start + 0.1, start + 0.3));
    EXPECT_GE(double(left.size()) / wav.rate, start + 0.6 + 2.0 - 0.1);
    EXPECT_LT(double(left.size()) / wav.rate, start + 0.6 + 2.0 + 3.0);
}

// Program 41 is empty in the bundle's default bank: its two notes are said once in the log, and
// the file still plays to its end.
TEST_F(WendelbarPlay, NotesOnAnEmptyProgramAreSaidOnceInTheLog) {
    miditest::Track track;
    track.event(0, {0xC0, 40}).event(200, {0x90, 60, 100}).event(200, {0x80, 60, 0});
    track.event(0, {0x90, 62, 100}).event(200, {0x80, 62, 0}).end(100);
    miditest::write(at("empty.mid"), miditest::file(0, 500, {track}));
    const Played run = play("--play '" + at("empty.mid") + "'");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors,
              at("empty.mid") + ": channel 1 plays program 41, which is empty in the bank: its notes are silent\n");
}

TEST_F(WendelbarPlay, WhatCannotBePlayedIsRefusedInOneLine) {
    miditest::write(at("text.mid"), {'h', 'e', 'l', 'l', 'o'});
    Played run = play("--play '" + at("text.mid") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind(at("text.mid") + ": ", 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    run = play("--play");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "usage: wendelbar [--play <file.mid>]\n");
    run = play("--loud");
    EXPECT_EQ(run.status, 2);
}

} // namespace
