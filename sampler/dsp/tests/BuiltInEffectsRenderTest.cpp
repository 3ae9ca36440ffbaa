/*
 * Guards the sound of the built-in effects against unintended change. For each index,
 * fingerprintOf builds a fresh effect per setting, renders a generated input in two halves with a
 * parameter move between them, and hashes audio, texts and parameter values into one sum. The test
 * looks that sum up in kExpected by index. A sum of 0 stands for an index without an effect.
 */
#include "sampler/dsp/BuiltInEffects.h"

#include "sampler/dsp/FX.h"
#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

// Every built-in effect renders the same samples, bit for bit, as when these sums were taken: a
// fingerprint of its output over several settings, rates, block sizes and parameter moves, and of
// its parameter texts.

namespace {

using namespace effecttest;

// A running hash over bytes: xor, then multiply, with unsigned overflow wrapping. The sum carries
// over from one add to the next, so the order of the calls matters as much as their data. Floats
// count by their bits, so even 0.0 and -0.0 differ.
struct Fingerprint {
    uint64_t sum = 1469598103934665603ull;

    void add(const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; i++) {
            sum ^= p[i];
            sum *= 1099511628211ull;
        }
    }
    void add(const Stereo& audio) {
        add(audio.left.data(), audio.size() * sizeof(float));
        add(audio.right.data(), audio.size() * sizeof(float));
    }
};

// An impulse at the start, then noise that fades in, so that both the tails and the steady state
// count.
Stereo input(size_t frames, unsigned seed) {
    Stereo audio = noise(frames, seed, 0.8f);
    for (size_t i = 0; i < frames; i++) {
        // With 12000 frames the noise is silent up to frame 3000 and enters there at gain 0.25,
        // leaving room for the impulse tails to be heard alone.
        const float fade = i < frames / 4 ? 0.0f : float(i) / float(frames);
        audio.left[i] *= fade;
        audio.right[i] *= fade * 0.5f;
    }
    // Set after the loop, which would otherwise scale both impulses to zero.
    audio.left[0] = 1.0f;
    audio.right[3] = -0.7f;
    return audio;
}

uint64_t fingerprintOf(int32 index) {
    Fingerprint print;
    // A negative first leaves the parameters at their defaults; otherwise parameter p gets first +
    // step * p, wrapped into 0 to 1.
    struct Setting {
        float rate;
        float tempo;
        int32 block;
        float first;
        float step;
    };
    const Setting settings[] = {
        {44100.0f, 120.0f, 256, -1.0f, 0.0f}, // the defaults
        {44100.0f, 97.0f, 100, 0.3f, 0.11f},  {96000.0f, 140.0f, 512, 0.9f, -0.07f},
        {22050.0f, 60.0f, 37, 0.05f, 0.19f},  {48000.0f, 180.0f, 64, 1.0f, -0.13f},
    };
    for (const Setting& setting : settings) {
        std::unique_ptr<FX> fx(createBuiltInEffect(index, nullptr, nullptr));
        if (!fx) return 0;
        fx->setSampleRate(setting.rate);
        fx->setTempo(setting.tempo, setting.tempo / 60.0f / setting.rate);
        if (setting.first >= 0.0f)
            for (int32 p = 0; p < FX::kParameterCount; p++) {
                float v = setting.first + setting.step * float(p);
                // The cast truncates toward zero: 1.07 becomes 0.07, while -0.04 stays negative
                // and is raised to 0.96 below.
                v -= float(int32(v));
                fx->setParameter(p, v < 0.0f ? v + 1.0f : v);
            }
        Stereo audio = input(12000, unsigned(index) * 7u + unsigned(setting.block));
        // Both halves go through the same effect, so its state carries over. With blocks of 256
        // the first half ends in a short block of 112 frames.
        Stereo first = slice(audio, 0, 6000);
        Stereo second = slice(audio, 6000, 12000);
        render(*fx, first, setting.block);
        // A move of every parameter in the middle of the sound.
        for (int32 p = 0; p < FX::kParameterCount; p++)
            fx->setParameter(p, 1.0f - fx->getParameter(p) * 0.8f);
        // The move maps v to 1 - 0.8 * v: 0.5 becomes 0.6, and values from 0 to 1 land between 0.2
        // and 1.
        render(*fx, second, setting.block);
        print.add(first);
        print.add(second);
        for (int32 p = 0; p < FX::kParameterCount; p++) {
            char text[64] = {};
            fx->getParameterName(p, text);
            // The closing zero is hashed too, so that "ab" then "c" differs from "a" then "bc".
            print.add(text, std::strlen(text) + 1);
            // Clears the name, so none of it can pass for display text.
            std::memset(text, 0, sizeof text);
            fx->getParameterDisplay(p, text);
            print.add(text, std::strlen(text) + 1);
            const float value = fx->getParameter(p);
            print.add(&value, sizeof value);
        }
    }
    return print.sum;
}

struct Expected {
    int32 index;
    uint64_t fingerprint;
};

// Any change to the settings, seeds, input or hashing order alters these sums even if the effects
// stay the same.
const Expected kExpected[] = {
    {1, 0x1a5a578d1afeeb57ull},   {5, 0x66e617cbc6a80a7aull},   {6, 0x8206e9d1c52d2551ull},
    {10, 0x6f551afcb729de8cull},  {11, 0x829dc496cb444fc6ull},  {12, 0x3efefd08d5dc096dull},
    {13, 0x271008daf9cea5d4ull},  {20, 0x990fc64e2b7a0612ull},  {23, 0xbdc42010753b092full},
    {30, 0x10da5fb450f6f5aaull},  {40, 0x776cca93933ac9f2ull},  {50, 0x50113af375121b3aull},
    {51, 0x74c4764b7366d7e3ull},  {55, 0x3f2e40b2295b1727ull},  {71, 0x89bb09a967244539ull},
    {72, 0xe15826e0706983a9ull},  {80, 0xed7ba3feb48e921full},  {81, 0xb64f19f5c2a9cedbull},
    {85, 0xb4117653d2ed0f1cull},  {90, 0xf8696f7a5d801ca1ull},  {91, 0x908841f33fc69b0full},
    {92, 0x24a610c1d2240140ull},  {95, 0x92dee6e1ac084c1dull},  {100, 0x59134d918811b367ull},
    {101, 0xc43c022154ec1ddeull}, {102, 0xba7d278cdb78bf1dull}, {103, 0x4496b208ba5e78e3ull},
    {110, 0x3401f80e245ff0e6ull},
};

TEST(BuiltInEffectsRender, EveryEffectRendersAsRecorded) {
    int32 effects = 0;
    for (int32 index = 0; index <= kBuiltInEffectLastIndex; index++) {
        const uint64_t print = fingerprintOf(index);
        if (!print) continue;
        effects++;
        const Expected* expected = nullptr;
        for (const Expected& row : kExpected)
            if (row.index == index) expected = &row;
        char name[64] = {};
        // Given a name buffer, the factory only describes the effect and returns null, so there is
        // nothing to free.
        createBuiltInEffect(index, name, nullptr);
        if (!expected) {
            ADD_FAILURE() << "no fingerprint for " << name << ": {" << index << ", 0x" << std::hex << print << "ull},";
            continue;
        }
        EXPECT_EQ(print, expected->fingerprint)
            << name << " renders differently: {" << index << ", 0x" << std::hex << print << "ull},";
    }
    // Catches a row whose effect is no longer created, which the loop passes over.
    EXPECT_EQ(effects, int32(sizeof kExpected / sizeof kExpected[0]));
}

} // namespace
