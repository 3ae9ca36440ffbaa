/*
 * Checks the two adapters that let an FX object or a VST 2 plug-in run as a VsEffect, and the
 * registry that creates effects by index or name. The adapter tests keep a raw pointer to the
 * wrapped object and hand the same pointer to the wrapper, so what a call did can be read from the
 * object's log. That pointer is read only before the wrapper is released. The built-in effects go
 * into the process-wide registry, while the limit test fills a local one.
 */
#include "sampler/engine/FXWrapper.h"

#include "sampler/dsp/BuiltInEffects.h"
#include "sampler/dsp/FX.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/VstFxWrapper.h"
#include "sampler/plugin/AudioEffectX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An FX object with names at positions 0, 1, 2 and 5 that logs its tempo and process calls.
class NamedFX : public FX {
public:
    void getParameterName(int32 index, char* text) override {
        static const char* const names[kParameterCount] = {"Time", "Mix", "Feedback", "", "", "Depth"};
        // Positions 3 and 4 write an empty string. A position outside the table, or one with a
        // null entry, leaves text as the caller filled it.
        if (index >= 0 && index < kParameterCount && names[index]) std::strcpy(text, names[index]);
    }
    void setSampleRate(float rate) override { log.push_back("rate " + std::to_string(int(rate))); }
    void setTempo(float bpm, float beatsPerSample) override {
        log.push_back("tempo " + std::to_string(int(bpm)));
        lastBeatsPerSample = beatsPerSample;
    }
    void process(float* channels[2], int32 frames, double) override {
        log.push_back("process");
        // Leaves the frame count in the first left sample, so a test can tell that its own buffer
        // arrived. It needs at least one frame.
        channels[0][0] = float(frames);
    }
    std::vector<std::string> log;
    float lastBeatsPerSample = 0.0f;
};

} // namespace

// The names at 0, 1, 2 and 5 become parameters 0 to 3, so wrapper parameter 3 must reach position
// 5 of the FX object.
TEST(FXWrapper, OnlyNamedPositionsShowRenumberedDensely) {
    auto* fx = new NamedFX;
    auto* wrapper = new FXWrapper(fx);
    EXPECT_EQ(wrapper->getNumParameters(), 4);
    char text[VsEffect::kParameterNameSize] = {};
    wrapper->getParameterName(3, text);
    EXPECT_STREQ(text, "Depth");
    wrapper->setParameter(3, 0.75f);
    EXPECT_EQ(fx->getParameter(5), 0.75f);
    EXPECT_EQ(wrapper->getParameter(3), 0.75f);
    // Outside the named parameters nothing is touched.
    wrapper->setParameter(4, 0.5f);
    wrapper->setParameter(-1, 0.5f);
    EXPECT_EQ(wrapper->getParameter(11), 0.0f);
    // The buffer starts with text because an empty one could not show whether a terminator was
    // written.
    char untouched[VsEffect::kParameterNameSize] = "keep";
    wrapper->getParameterName(6, untouched);
    EXPECT_STREQ(untouched, "keep");
    EXPECT_FALSE(wrapper->string2parameter(0, text));
    EXPECT_FALSE(wrapper->setSpeakerArrangement(1, 1));
    wrapper->release();
}

TEST(FXWrapper, TheTempoIsSentOnlyWhenItChanges) {
    auto* fx = new NamedFX;
    auto* wrapper = new FXWrapper(fx);
    wrapper->setSampleRateAndBlockSize(48000.0f, 512);
    EXPECT_EQ(fx->log, (std::vector<std::string>{"rate 48000", "tempo 120"}));
    // At 120 bpm and 48000 Hz a beat lasts 24000 samples, so the value is 1/24000.
    EXPECT_FLOAT_EQ(fx->lastBeatsPerSample, float(120.0 / (60.0 * 48000.0)));
    fx->log.clear();
    std::vector<float> left(16), right(16);
    float* io[2] = {left.data(), right.data()};
    wrapper->process(io, 16, 120.0, 0.0);
    wrapper->process(io, 16, 90.0, 4.0);
    wrapper->process(io, 16, 90.0, 8.0);
    // The first block repeats the 120 already sent with the sample rate, so no tempo precedes it.
    // The change to 90 is sent before its block is processed, and the third block differs only in
    // its last argument, which triggers nothing.
    EXPECT_EQ(fx->log, (std::vector<std::string>{"process", "tempo 90", "process", "process"}));
    EXPECT_EQ(left[0], 16.0f);
    wrapper->release();
}

// Registering twice must leave one entry per effect; otherwise the wrapped count would exceed the
// number of built-in names.
TEST(FXWrapper, TheRegistryMakesEveryBuiltInEffectThroughTheWrapper) {
    registerBuiltInEffects();
    registerBuiltInEffects();
    int32 builtIn = 0;
    for (int32 i = 0; i <= kBuiltInEffectLastIndex; i++) {
        // Cleared on each pass, so an index that yields no name is not counted with the previous
        // one.
        char name[100] = {};
        createBuiltInEffect(i, name, nullptr);
        if (name[0]) builtIn++;
    }
    int32 wrapped = 0;
    for (int32 i = 0; i < effectRegistry.entryCount; i++) {
        // The registry is shared by the whole process, so entries made by other factories are
        // skipped.
        if (effectRegistry.entries[i].factory != createFXWrapper) continue;
        wrapped++;
        VsEffect* effect = effectRegistry.createEffect(i);
        ASSERT_NE(effect, nullptr) << effectRegistry.getName(i);
        EXPECT_EQ(effect->name, effectRegistry.entries[i].name);
        EXPECT_GT(effect->getNumParameters(), 0) << effect->getName();
        EXPECT_LE(effect->getNumParameters(), 12);
        effect->release();
    }
    EXPECT_EQ(wrapped, builtIn) << "registered once";
    EXPECT_EQ(effectRegistry.getCategory(-1), -1);
    // entryCount is one past the last valid index.
    EXPECT_STREQ(effectRegistry.getName(effectRegistry.entryCount), "");
    EXPECT_EQ(effectRegistry.createEffect(effectRegistry.entryCount), nullptr);
    EXPECT_EQ(effectRegistry.createEffectByName(""), nullptr);
    EXPECT_EQ(effectRegistry.createEffectByName(nullptr), nullptr);

    // A built-in effect in a chain processes sound in place.
    VsEffectSlots chain(4, 0);
    VsEffect* effect = effectRegistry.createEffect(0);
    ASSERT_NE(effect, nullptr);
    effect->setActive(true);
    // The chain takes the effect over; the test does not release it afterwards.
    chain.setEffect(0, effect);
    std::vector<float> left(256, 0.5f), right(256, -0.5f);
    float* io[2] = {left.data(), right.data()};
    chain.process(io, nullptr, 256, 120.0, 0.0);
    for (float v : left)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(VsEffectRegistry, RegistrationStopsAtAHundredEntries) {
    VsEffectRegistry registry;
    const VsEffectFactory factory = [](const char*) -> VsEffect* { return nullptr; };
    EXPECT_FALSE(registry.registerEffect("none", nullptr, 0, 0));
    // All of these succeed after the refused null factory, so that refusal used up no slot. The
    // repeated name "e" is accepted too.
    for (int32 i = 0; i < VsEffectRegistry::kMaxEntries; i++)
        ASSERT_TRUE(registry.registerEffect("e", factory, i, 2));
    EXPECT_FALSE(registry.registerEffect("more", factory, 0, 0));
    // Index 99 is the last slot. Its category is still 2, so the refused entry with category 0 did
    // not overwrite it.
    EXPECT_EQ(registry.getCategory(99), 2);
    EXPECT_EQ(registry.createEffect(5), nullptr) << "a factory that makes nothing";
    registry.reset();
    EXPECT_EQ(registry.entryCount, 0);
    EXPECT_EQ(registry.presetKind, -1);
}

namespace {

// A VST 2 effect that logs the calls the wrapper forwards.
class LoggingPlugIn : public AudioEffectX {
public:
    LoggingPlugIn() : AudioEffectX(nullptr, 1, 3) {}
    void suspend() override { log += "suspend "; }
    void resume() override { log += "resume "; }
    void setSampleRate(float rate) override { log += "rate " + std::to_string(int(rate)) + " "; }
    void setBlockSize(VstInt32 size) override { log += "block " + std::to_string(size) + " "; }
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
        // Reads the left input and writes the right output, so a result in the right channel
        // proves that both were passed in order.
        for (VstInt32 k = 0; k < frames; k++)
            outputs[1][k] = inputs[0][k] * 2.0f;
    }
    void getParameterDisplay(VstInt32, char* text) override { std::strcpy(text, "12.5"); }
    // The leading space belongs to the label: "12.5" followed by " dB" gives the expected "12.5
    // dB".
    void getParameterLabel(VstInt32, char* label) override { std::strcpy(label, " dB"); }
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override {
        log += "arrangement " + std::to_string(input->type) + " " + std::to_string(output->numChannels) + " ";
        return true;
    }
    std::string log;
};

} // namespace

TEST(VstFxWrapper, ForwardsToThePlugIn) {
    auto* plugIn = new LoggingPlugIn;
    auto* wrapper = new VstFxWrapper(plugIn);
    EXPECT_EQ(wrapper->getNumParameters(), 3);
    char text[VsEffect::kParameterNameSize] = {};
    wrapper->getParameterDisplay(0, text);
    EXPECT_STREQ(text, "12.5 dB");
    wrapper->setSampleRateAndBlockSize(96000.0f, 128);
    EXPECT_EQ(wrapper->sampleRate, 96000.0f);
    EXPECT_TRUE(wrapper->setSpeakerArrangement(kSpeakerArrStereo, kSpeakerArrMono));
    // Both changes must fall between suspend and resume, since a VST 2 plug-in expects its block
    // size, sample rate and speaker arrangement to be set while suspended. The first 1 is the
    // stereo type of the input, the second the channel count of the mono output.
    EXPECT_EQ(plugIn->log, "suspend block 128 rate 96000 resume suspend arrangement 1 1 resume ");
    std::vector<float> left(4, 1.0f), right(4, 0.0f);
    float* io[2] = {left.data(), right.data()};
    wrapper->process(io, 4, 120.0, 0.0);
    EXPECT_EQ(right[3], 2.0f) << "in place";
    wrapper->release();
}
