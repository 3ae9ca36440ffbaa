// The default bank as a fresh instance plays it: a MIDI file rendered through the built module by
// the offline renderer, as a user would, and the sound measured: the pitch of a key, how long a
// held note lasts and how it ends, the level, the sixteen channels and the pitch wheel.

#include "framework/files/tests/TempFolder.h"
#include "sampler/files/tests/MidiFileTestSupport.h"
#include "sampler/plugin/tests/WavTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// Measures stretches of a rendered channel, given in seconds.
class Render {
public:
    Render(std::vector<float> samples, int rate) : x(std::move(samples)), rate(rate) {}
    double rms(double from, double to) const {
        double sum = 0.0;
        const auto [a, b] = range(from, to);
        for (size_t i = a; i < b; i++)
            sum += double(x[i]) * x[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    double peak(double from, double to) const {
        double top = 0.0;
        const auto [a, b] = range(from, to);
        for (size_t i = a; i < b; i++)
            top = std::max(top, double(std::fabs(x[i])));
        return top;
    }
    // The largest second difference over the peak: for a smooth wave a small number set by its
    // highest partial, for a step in the wave about the step's share of the peak.
    double roughness(double from, double to) const {
        double top = 0.0;
        const auto [a, b] = range(from, to);
        for (size_t i = std::max<size_t>(a, 2); i < b; i++)
            top = std::max(top, std::fabs(double(x[i]) - 2.0 * x[i - 1] + x[i - 2]));
        const double level = peak(from, to);
        return level > 0.0 ? top / level : 0.0;
    }
    // The fundamental in Hz: the first strong peak of the autocorrelation gives the period, which
    // lags of more and more periods then refine.
    double fundamental(double from, double to) const {
        const std::pair<size_t, size_t> stretch = range(from, to);
        const size_t a = stretch.first, b = stretch.second, n = b - a;
        const auto correlation = [&](size_t lag) {
            double sum = 0.0;
            for (size_t i = a; i + lag < b; i++)
                sum += double(x[i]) * x[i + lag];
            return sum / double(n - lag);
        };
        const size_t shortest = size_t(rate / 4000), longest = std::min(size_t(rate / 50), n / 4);
        std::vector<double> r(longest + 2, 0.0);
        double top = 0.0;
        for (size_t lag = shortest; lag <= longest + 1; lag++)
            top = std::max(top, r[lag] = correlation(lag));
        double period = 0.0;
        for (size_t lag = shortest + 1; lag <= longest && period == 0.0; lag++)
            if (r[lag] >= 0.9 * top && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
                period = double(lag) + vertex(r[lag - 1], r[lag], r[lag + 1]);
        if (period == 0.0) return 0.0;
        for (double periods = 2.0; periods * period < double(n) / 2.0; periods *= 2.0) {
            const double guess = periods * period;
            size_t best = size_t(guess);
            double bestValue = -1e300;
            for (size_t lag = size_t(guess - period / 4.0); lag <= size_t(guess + period / 4.0); lag++)
                if (const double value = correlation(lag); value > bestValue) {
                    bestValue = value;
                    best = lag;
                }
            period = (double(best) + vertex(correlation(best - 1), bestValue, correlation(best + 1))) / periods;
        }
        return double(rate) / period;
    }
    size_t frames() const { return x.size(); }

private:
    std::pair<size_t, size_t> range(double from, double to) const {
        const auto frame = [&](double t) { return std::min(x.size(), size_t(std::max(0.0, t) * rate)); };
        return {frame(from), frame(to)};
    }
    // The offset of a parabola's vertex through three equally spaced values.
    static double vertex(double before, double at, double after) {
        const double curve = before - 2.0 * at + after;
        return curve == 0.0 ? 0.0 : 0.5 * (before - after) / curve;
    }
    std::vector<float> x;
    int rate;
};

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
    Render render(const std::vector<Note>& notes) {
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
                << "' '" << SAMPLER_RENDER_PATH << "' '" << SAMPLER_MODULE_PATH << "' '" << at("notes.mid") << "' '"
                << at("notes.wav") << "' " << kRate << " 256 > /dev/null";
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

} // namespace
