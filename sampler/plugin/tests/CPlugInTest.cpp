/*
 * Drives small plug-ins derived from CPlugIn through the component calls an Audio Unit host makes,
 * and checks both sides: the status, samples and property data the host gets back, and the calls
 * the adapter passes on. An AuTestHost builds the unit from a factory function, and helpers cast
 * the component behind its instance back to the concrete plug-in so that a test can read what it
 * recorded. The later tests put editors behind CAUView and follow opening, closing and edit
 * gestures. The host environment, the bundle path, the gesture list and the idle timer count are
 * shared across tests, so a test that changes one has to reset, clear or release it.
 */
#include "sampler/plugin/CPlugIn.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "sampler/plugin/CAUView.h"
#include "sampler/plugin/PluginGUIEditor.h"
#include "sampler/plugin/tests/AuTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

using namespace plat;

namespace {

// A plug-in on the adapter that plays a note as its velocity on every output from the note's
// frame on, and records what the adapter hands it.
class NotePlugIn : public CPlugIn {
public:
    // Far more outputs than the two channels the fixture asks for, so a render has to find
    // somewhere to put the other 30.
    static constexpr int32 kDeclaredOutputs = 32;

    explicit NotePlugIn(ComponentInstance instance) : CPlugIn(instance, 1, 0) { setNumOutputs(kDeclaredOutputs); }

    void open() override { ++opens; }
    void attachEditor(PluginGUIEditor* attached) { editor = attached; }
    // Events are copied by value so that a test can still read them after the call has returned.
    // The cast relies on each entry being a MIDI event; the type field is not looked at here.
    VstInt32 processEvents(VstEvents* events) override {
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            received.push_back(*midi);
            // The mask drops the channel, so 0x92 counts as a note just like 0x90. It also removes
            // the sign bits that a signed data byte gains when widened to int. Other messages are
            // recorded but leave the level alone, so a note-off (0x80) does not silence the
            // output.
            if ((midi->midiData[0] & 0xF0) == 0x90) {
                level = float(midi->midiData[2]) / 127.0f;
                // The offset counts from the start of the next block, not from the start of the
                // stream.
                startFrame = midi->deltaFrames;
            }
        }
        return 0;
    }
    void processReplacing(float**, float** outs, VstInt32 frames) override {
        // Keeps the pointers themselves, so tests can compare where each output went from one
        // block to the next. The array must hold 32 entries even when the host supplies only two
        // buffers.
        seenOutputs.assign(outs, outs + kDeclaredOutputs);
        for (int32 k = 0; k < kDeclaredOutputs; ++k)
            for (VstInt32 i = 0; i < frames; ++i)
                outs[k][i] = i >= startFrame ? level : 0.0f;
        // A note's offset applies to one block only. Without the reset, a note at frame 100 would
        // leave the first 100 frames of each later block silent too.
        startFrame = 0;
    }
    // Leaves every parameter unnamed.
    void getParameterName(VstInt32, char*) override {}
    // Values are logged in call order and not applied, so a test can count exactly which calls got
    // through.
    void setParameter(VstInt32 index, float value) override { parameters.push_back({index, value}); }
    // A fixed value that differs from the 0.25 and 0.5 the tests set and from 0, so finding it in
    // a parameter's info shows that the plug-in itself was asked.
    float getParameter(VstInt32) override { return 0.75f; }

    int opens = 0;
    float level = 0.0f;
    VstInt32 startFrame = 0;
    std::vector<VstMidiEvent> received;
    std::vector<float*> seenOutputs;
    std::vector<std::pair<VstInt32, float>> parameters;
};

ComponentBase* makeNotePlugIn(ComponentInstance instance) {
    return new NotePlugIn(instance);
}

// The cast is unchecked, so the host must have been built with makeNotePlugIn. ChunkPlugIn has its
// own helper for the same reason.
NotePlugIn& plugInOf(const AuTestHost& host) {
    return *static_cast<NotePlugIn*>(host.instance()->component);
}

// Leaves the unit uninitialized at 48 kHz, two channels and slices of up to 2048 frames. Tests
// that render call initialize themselves, since several others check behaviour before that step.
struct CPlugInTest : ::testing::Test {
    // A failed ASSERT here makes googletest skip the test body, so the bodies can use the instance
    // without checking it again.
    void SetUp() override {
        ASSERT_NE(host.instance(), nullptr);
        ASSERT_EQ(host.setFormat(48000.0, 2), 0);
        ASSERT_EQ(host.setMaxFrames(2048), 0);
    }
    AuTestHost host{makeNotePlugIn};
};

TEST_F(CPlugInTest, RendersANoteIntoTheHostBuffersAndScratchForTheRest) {
    NotePlugIn& plugIn = plugInOf(host);
    // Before a render the unit reports output 5 as connected; after a two-channel render the same
    // question is answered with false, while output 1 stays connected.
    EXPECT_TRUE(plugIn.isOutputConnected(5));
    ASSERT_EQ(host.initialize(), 0);
    EXPECT_EQ(plugIn.opens, 1);
    // The event is a note of velocity 127 at frame 100. 127 / 127 gives level 1.0, so frame 99
    // must still be 0 and frame 100 already 1.
    ASSERT_EQ(host.render(2048, {{0x90, 60, 127, 100}}), 0);
    EXPECT_FALSE(plugIn.isOutputConnected(5));
    EXPECT_TRUE(plugIn.isOutputConnected(1));
    EXPECT_EQ(host.output(0)[99], 0.0f);
    EXPECT_EQ(host.output(0)[100], 1.0f);
    EXPECT_EQ(host.output(1)[2047], 1.0f);
    // Outputs 2..31 go to scratch buffers as long as the maximum slice, the same ones every time.
    const std::vector<float*> first = plugIn.seenOutputs;
    EXPECT_GE(plugIn.scratchFrames(), 2048);
    // Scratch buffers are numbered from the first output without a host buffer: output 2 uses
    // scratch 0 and output 31 uses scratch 29.
    for (int32 k = 2; k < NotePlugIn::kDeclaredOutputs; ++k)
        EXPECT_EQ(first[std::size_t(k)], plugIn.scratchBuffer(k - 2));
    // A shorter slice must not move the scratch buffers, so the pointers of the 2048-frame render
    // are expected again.
    ASSERT_EQ(host.render(512), 0);
    for (int32 k = 2; k < NotePlugIn::kDeclaredOutputs; ++k)
        EXPECT_EQ(plugIn.seenOutputs[std::size_t(k)], first[std::size_t(k)]);
}

// A plug-in of two outputs that writes 0.5 into each.
class TwoOutputPlugIn : public CPlugIn {
public:
    // Sets no output count of its own. The test below relies on the adapter treating it as having
    // two outputs.
    explicit TwoOutputPlugIn(ComponentInstance instance) : CPlugIn(instance, 1, 0) {}
    void processReplacing(float**, float** outs, VstInt32 frames) override {
        for (int32 k = 0; k < 2; ++k)
            std::fill(outs[k], outs[k] + frames, 0.5f);
    }
};

TEST(CPlugInRender, TheHostsBuffersBeyondTheDeclaredOutputsAreSilent) {
    AuTestHost host([](ComponentInstance instance) -> ComponentBase* { return new TwoOutputPlugIn(instance); });
    ASSERT_EQ(host.setFormat(44100.0, 4), 0);
    ASSERT_EQ(host.initialize(), 0);
    // Filled with 1.0 so that silence in channels 2 and 3 can only come from the render writing
    // zeros, not from memory that was zero already.
    std::vector<std::vector<float>> channels(4, std::vector<float>(64, 1.0f));
    AudioBufferListHolder holder(4);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        // Calls AudioUnitRender directly with the test's own memory, because the point is what
        // happens to buffers the plug-in never sees. The byte size covers 64 floats per channel.
        holder.list().mBuffers[c].mData = channels[c].data();
        holder.list().mBuffers[c].mDataByteSize = 64 * sizeof(float);
    }
    AudioTimeStamp stamp;
    AudioUnitRenderActionFlags flags = 0;
    ASSERT_EQ(AudioUnitRender(host.instance(), &flags, &stamp, 0, 64, &holder.list()), 0);
    // Looking at the last frame shows that both the plug-in's samples and the clearing reach the
    // end of the slice.
    for (std::size_t c = 0; c < channels.size(); ++c)
        EXPECT_EQ(channels[c][63], c < 2 ? 0.5f : 0.0f) << c;
}

TEST_F(CPlugInTest, NotesAndMessagesBecomeOneEventEach) {
    NotePlugIn& plugIn = plugInOf(host);
    NoteInstanceID note = 0;
    MusicDeviceNoteParams params;
    // The fractions show that pitch and velocity are cut off, not rounded: 60.7 becomes 60 and
    // 100.9 becomes 100, where rounding would give 61 and 101.
    params.mPitch = 60.7f;
    params.mVelocity = 100.9f;
    // Group 2 becomes the channel of the status byte, 0x92, and the truncated pitch comes back as
    // the note's id. No render is needed: the event reaches the plug-in during the call.
    ASSERT_EQ(MusicDeviceStartNote(host.instance(), 0, 2, &note, 7, &params), 0);
    EXPECT_EQ(note, 60u);
    // An id too large for a MIDI data byte keeps its low bits: 300 is 256 + 44, so the plug-in
    // gets note 44.
    ASSERT_EQ(MusicDeviceStopNote(host.instance(), 0, 300, 9), 0);
    ASSERT_EQ(MusicDeviceMIDIEvent(host.instance(), 0xE3, 0x00, 0x40, 33), 0);
    const std::uint8_t sysex[] = {0xF0, 0x7E, 0xF7};
    // System exclusive data, and a 0xF0 status sent as a short message, are accepted with 0 but
    // give the plug-in no event. That is why five calls leave three entries.
    ASSERT_EQ(MusicDeviceSysEx(host.instance(), sysex, sizeof sysex), 0);
    ASSERT_EQ(MusicDeviceMIDIEvent(host.instance(), 0xF0, 1, 2, 0), 0);
    ASSERT_EQ(plugIn.received.size(), 3u);
    const std::array<std::array<std::uint8_t, 4>, 3> bytes = {
        {{0x92, 60, 100, 0}, {0x80, 44, 0, 0}, {0xE3, 0, 0x40, 0}}};
    const std::array<VstInt32, 3> frames = {7, 9, 33};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const VstMidiEvent& event = plugIn.received[i];
        EXPECT_EQ(event.type, kVstMidiType);
        EXPECT_EQ(event.byteSize, 24);
        EXPECT_EQ(event.deltaFrames, frames[i]);
        // The cast to an unsigned byte lets status bytes above 0x7F, such as 0x92, compare equal
        // whatever the signedness of the event's data.
        for (std::size_t b = 0; b < 4; ++b)
            EXPECT_EQ(std::uint8_t(event.midiData[b]), bytes[i][b]) << i << ":" << b;
    }
}

TEST_F(CPlugInTest, UndeclaredParametersReachThePlugInOnlyWhenInitialized) {
    NotePlugIn& plugIn = plugInOf(host);
    // The host gets the same error before and after initialization; what differs is whether the
    // plug-in hears of the value. The status alone therefore cannot tell the two cases apart, and
    // the recorded list has to be checked.
    EXPECT_EQ(AudioUnitSetParameter(host.instance(), 5, kAudioUnitScope_Global, 0, 0.25f, 0),
              kAudioUnitErr_InvalidParameter);
    EXPECT_TRUE(plugIn.parameters.empty());
    AudioUnitParameterInfo info;
    // Asking about an undeclared parameter succeeds in the global scope. The plug-in writes no
    // name, so the info falls back to "Unused", and the default stays 0 until the unit is
    // initialized.
    ASSERT_EQ(AudioUnitGetParameterInfo(host.instance(), kAudioUnitScope_Global, 5, &info), 0);
    EXPECT_EQ(info.flags, 0xC8000011u);
    EXPECT_STREQ(info.name, "Unused");
    EXPECT_EQ(info.defaultValue, 0.0f);
    EXPECT_EQ(AudioUnitGetParameterInfo(host.instance(), kAudioUnitScope_Output, 5, &info),
              kAudioUnitErr_InvalidParameter);
    ASSERT_EQ(host.initialize(), 0);
    // Still refused as far as the host can see, yet the value arrives at the plug-in as index 5,
    // value 0.25.
    EXPECT_EQ(AudioUnitSetParameter(host.instance(), 5, kAudioUnitScope_Global, 0, 0.25f, 0),
              kAudioUnitErr_InvalidParameter);
    ASSERT_EQ(plugIn.parameters.size(), 1u);
    EXPECT_EQ(plugIn.parameters[0], (std::pair<VstInt32, float>{5, 0.25f}));
    // A change made from the plug-in's side also ends in setParameter, adding a second entry.
    plugIn.setParameterAutomated(6, 0.5f);
    ASSERT_EQ(plugIn.parameters.size(), 2u);
    EXPECT_EQ(plugIn.parameters[1], (std::pair<VstInt32, float>{6, 0.5f}));
    ASSERT_EQ(AudioUnitGetParameterInfo(host.instance(), kAudioUnitScope_Global, 5, &info), 0);
    // Once the unit is initialized the default comes from getParameter, hence 0.75 and not the
    // 0.25 set above.
    EXPECT_EQ(info.defaultValue, 0.75f);
}

TEST(CPlugInText, Float2stringWritesEightCharacters) {
    AuTestHost host(makeNotePlugIn);
    // The text holds eight characters including sign and point, so larger numbers lose decimals:
    // 12.25 keeps five and -1.5 also five. A number whose whole part does not fit gives "Huge!";
    // -12345678 has eight digits, but the sign makes nine characters.
    const std::vector<std::pair<float, std::string>> cases = {{0.5f, "0.500000"},
                                                              {12.25f, "12.25000"},
                                                              {-1.5f, "-1.50000"},
                                                              {123456789.0f, "Huge!"},
                                                              {-12345678.0f, "Huge!"}};
    for (const auto& [value, text] : cases) {
        char out[32] = {};
        // The length of 24 passed here does not widen the result, which stays at eight characters.
        plugInOf(host).float2string(value, out, 24);
        EXPECT_EQ(std::string(out), text) << value;
    }
}

TEST_F(CPlugInTest, BadBuffersAndSizesAreRefused) {
    ASSERT_EQ(host.initialize(), 0);
    AudioTimeStamp stamp;
    AudioUnitRenderActionFlags flags = 0;
    AudioBufferListHolder none(0);
    // The fixture's format has two channels, so a list of zero or three buffers does not match it,
    // and neither does a missing list.
    EXPECT_EQ(AudioUnitRender(host.instance(), &flags, &stamp, 0, 64, &none.list()), kAudio_ParamError);
    AudioBufferListHolder three(3);
    EXPECT_EQ(AudioUnitRender(host.instance(), &flags, &stamp, 0, 64, &three.list()), kAudio_ParamError);
    EXPECT_EQ(AudioUnitRender(host.instance(), &flags, &stamp, 0, 64, nullptr), kAudio_ParamError);
    // One step beyond the limit and one at the bottom: 4096 frames exceed the maximum slice of
    // 2048, while a slice of 0 frames is a valid request that succeeds.
    EXPECT_EQ(host.render(4096), kAudioUnitErr_TooManyFramesToProcess);
    EXPECT_EQ(host.render(0), 0);
    // Null data asks for the unit's own buffers.
    AudioBufferListHolder own(2);
    ASSERT_EQ(AudioUnitRender(host.instance(), &flags, &stamp, 0, 64, &own.list()), 0);
    EXPECT_NE(own.list().mBuffers[0].mData, nullptr);
    // The same list that just worked is refused on bus 1, so the element is the cause.
    EXPECT_EQ(AudioUnitRender(host.instance(), &flags, &stamp, 1, 64, &own.list()), kAudioUnitErr_InvalidElement);
    const std::uint32_t frames = 512;
    // Three kinds of refusal are kept apart: a known property in the wrong scope gives an invalid
    // scope, an unknown property an invalid property, and a wrong bus, as above, an invalid
    // element.
    EXPECT_EQ(AudioUnitSetProperty(host.instance(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Output, 0,
                                   &frames, sizeof frames),
              kAudioUnitErr_InvalidScope);
    EXPECT_EQ(AudioUnitSetProperty(host.instance(), 64123, kAudioUnitScope_Global, 0, &frames, sizeof frames),
              kAudioUnitErr_InvalidProperty);
}

TEST(CPlugInFormat, OnlyNonInterleavedFloatIsTaken) {
    AuTestHost host(makeNotePlugIn);
    using Change = void (*)(AudioStreamBasicDescription&);
    // The canonical format, then with one field changed each.
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        Change change;
        ComponentResult answer;
    } cases[] = {
        {"canonical", [](AudioStreamBasicDescription&) {}, 0},
        {"interleaved", [](AudioStreamBasicDescription& f) { f.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved; },
         kAudioUnitErr_FormatNotSupported},
        {"integers", [](AudioStreamBasicDescription& f) { f.mFormatFlags &= ~kAudioFormatFlagIsFloat; },
         kAudioUnitErr_FormatNotSupported},
        {"64 bits", [](AudioStreamBasicDescription& f) { f.mBitsPerChannel = 64; }, kAudioUnitErr_FormatNotSupported},
        {"no channel", [](AudioStreamBasicDescription& f) { f.mChannelsPerFrame = 0; },
         kAudioUnitErr_FormatNotSupported},
        {"no rate", [](AudioStreamBasicDescription& f) { f.mSampleRate = 0.0; }, kAudioUnitErr_FormatNotSupported},
        {"not PCM", [](AudioStreamBasicDescription& f) { f.mFormatID = 0x61616320; }, kAudioUnitErr_FormatNotSupported},
    };
    for (const auto& c : cases) {
        // Built afresh for each case, so one case's change cannot carry over and be the reason for
        // the next refusal.
        AudioStreamBasicDescription format = canonicalFormat(44100.0, 2);
        c.change(format);
        EXPECT_EQ(AudioUnitSetProperty(host.instance(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0,
                                       &format, sizeof format),
                  c.answer)
            << c.what;
    }
    // A correct format passed with a size of 4 bytes is too short to be read as a description, so
    // the answer is a bad property value and not an unsupported format.
    AudioStreamBasicDescription format = canonicalFormat(44100.0, 2);
    EXPECT_EQ(
        AudioUnitSetProperty(host.instance(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, 4),
        kAudioUnitErr_InvalidPropertyValue);
}

} // namespace

namespace {

// Handed to the callbacks as the host's user data. Tests change the transport's answer here and
// read from the counter whether the transport was asked at all.
struct FakeTime {
    bool playing = true;
    double sample = 512.0;
    int transportAsks = 0;
};

OSStatus beatAndTempo(void*, double* beat, double* tempo) {
    *beat = 3.5;
    *tempo = 98.0;
    return 0;
}

// The numerator is 6.9 so that the test can tell truncation to 6 from rounding to 7.
OSStatus musicalTime(void*, std::uint32_t* toNext, float* numerator, std::uint32_t* denominator, double* downBeat) {
    *toNext = 17;
    *numerator = 6.9f;
    *denominator = 8;
    *downBeat = 3.0;
    return 0;
}

// The user data must point to a FakeTime. The cycle bounds are left unwritten, which goes with
// reporting no cycling.
OSStatus transport(void* data, bool* playing, bool* changed, double* sample, bool* cycling, double*, double*) {
    auto* time = static_cast<FakeTime*>(data);
    ++time->transportAsks;
    *playing = time->playing;
    *changed = true;
    *sample = time->sample;
    *cycling = false;
    return 0;
}

struct HostTimeTest : CPlugInTest {
    // The environment is set by a free function and belongs to no host object, so one left behind
    // would be seen by later tests.
    void TearDown() override { setHostEnvironment({}); }
    // A null procedure stands for a host that does not offer that callback. Registering again
    // replaces the earlier set, so one test can go from few callbacks to all of them.
    void registerCallbacks(bool withMusicalTime, bool withTransport) {
        HostCallbackInfo info;
        info.hostUserData = &time;
        info.beatAndTempoProc = beatAndTempo;
        info.musicalTimeLocationProc = withMusicalTime ? musicalTime : nullptr;
        info.transportStateProc = withTransport ? transport : nullptr;
        ASSERT_EQ(AudioUnitSetProperty(host.instance(), kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0,
                                       &info, sizeof info),
                  0);
    }
    FakeTime time;
};

TEST_F(HostTimeTest, CallbacksFillTheRecordTheyAnswerFor) {
    // With no callbacks registered the record holds a tempo of 120, no flags and a sample rate of
    // 0, even though the fixture has already set 48000.
    VstTimeInfo* info = plugInOf(host).getTimeInfo(0);
    EXPECT_EQ(info->tempo, 120.0);
    EXPECT_EQ(info->flags, 0);
    EXPECT_EQ(info->sampleRate, 0.0);
    registerCallbacks(false, false);
    info = plugInOf(host).getTimeInfo(0);
    // Flags mark which fields were answered. Beat and tempo alone give 0x600; the other two
    // callbacks add 0xA800 and the transport bits.
    EXPECT_EQ(info->flags, 0x600);
    EXPECT_EQ(info->sampleRate, 48000.0);
    EXPECT_EQ(info->tempo, 98.0);
    EXPECT_EQ(info->ppqPos, 3.5);
    registerCallbacks(true, true);
    info = plugInOf(host).getTimeInfo(0);
    EXPECT_EQ(info->flags, 0x600 | 0xA800 | kVstTransportPlaying | kVstTransportChanged);
    EXPECT_EQ(info->timeSigNumerator, 6);
    EXPECT_EQ(info->timeSigDenominator, 8);
    EXPECT_EQ(info->samplesToNextClock, 17);
    EXPECT_EQ(info->barStartPos, 3.0);
    EXPECT_EQ(info->samplePos, 512.0);
    // The callback still says it is playing, but at sample position 0 the playing flag is not set.
    time.sample = 0.0;
    EXPECT_EQ(plugInOf(host).getTimeInfo(0)->flags & kVstTransportPlaying, 0);
}

TEST_F(HostTimeTest, OldVersionsOfTwoHostsSkipTheTransport) {
    registerCallbacks(false, true);
    // Identifiers match without regard to case. The transport is skipped up to and including 6.4.1
    // for the two Logic identifiers and 1.0 for GarageBand, so 1.0.1 is asked. "6" counts as older
    // than 6.4.1, and "6.4.1a" as no newer. An empty version or another host is asked.
    const struct {
        const char* identifier;
        const char* version;
        bool asked;
    } cases[] = {{"INFO.EMAGIC.LOGIC", "6.4.1", false},  {"de.emagic.logic", "6.4.1", false},
                 {"info.emagic.Logic", "7.0.1", true},   {"info.emagic.Logic", "10.0", true},
                 {"info.emagic.Logic", "6", false},      {"info.emagic.Logic", "6.4.1a", false},
                 {"com.apple.GarageBand", "1.0", false}, {"com.apple.garageband", "1.0.1", true},
                 {"info.emagic.Logic", "", true},        {"org.other.host", "1.0", true}};
    for (const auto& c : cases) {
        setHostEnvironment({c.identifier, c.version, 0});
        // Cleared for each case, so the count is 1 when this one call asked and 0 when it did not.
        time.transportAsks = 0;
        plugInOf(host).getTimeInfo(0);
        EXPECT_EQ(time.transportAsks == 1, c.asked) << c.identifier << " " << c.version;
    }
    // A number of 300 digits fits no integer type. There is no expectation on the result; the call
    // only has to return.
    setHostEnvironment({"info.emagic.Logic", std::string(300, '9'), 0});
    plugInOf(host).getTimeInfo(0);
    // Parts compare as numbers, so 10 is above 6 although the character '1' sorts before '6'.
    // Missing parts count as zero, which makes "1.0" equal to "1" and lower than "1.0.1".
    EXPECT_EQ(CPlugIn::compareVersions("10.0", "6.4.1"), 1);
    EXPECT_EQ(CPlugIn::compareVersions("1.0", "1"), 0);
    EXPECT_EQ(CPlugIn::compareVersions("1.0", "1.0.1"), -1);
}

TEST_F(HostTimeTest, HostIdentityComesFromTheEnvironment) {
    char text[80] = {};
    EXPECT_FALSE(plugInOf(host).getHostProductString(text));
    setHostEnvironment({"org.test.host", "2.1", 0x02100000});
    ASSERT_TRUE(plugInOf(host).getHostProductString(text));
    EXPECT_STREQ(text, "org.test.host");
    EXPECT_EQ(plugInOf(host).getHostVendorVersion(), 0x02100000);
    // The 80-byte buffer would hold these 64 characters and a terminator, so the refusal comes
    // from a limit of the adapter, not from the space given here.
    setHostEnvironment({std::string(64, 'a'), "2.1", 0});
    EXPECT_FALSE(plugInOf(host).getHostProductString(text));
}

TEST_F(CPlugInTest, PrivatePropertiesHandTheObjectOver) {
    std::uint32_t size = 0;
    bool writable = true;
    // This plug-in has no editor attached, and the property is reported as not existing.
    EXPECT_EQ(AudioUnitGetPropertyInfo(host.instance(), 64000, kAudioUnitScope_Global, 0, &size, &writable),
              kAudioUnitErr_InvalidProperty);
    for (AudioUnitScope scope : {kAudioUnitScope_Global, kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        void* object = nullptr;
        size = sizeof object;
        // Scope and element do not matter for this property: each of three scopes with element 3
        // gives the same object.
        ASSERT_EQ(AudioUnitGetProperty(host.instance(), 64001, scope, 3, &object, &size), 0);
        EXPECT_EQ(size, sizeof(void*));
        // The property yields an untyped pointer, so the test converts to CPlugIn* first. With
        // base classes involved, the address of another subobject could differ.
        EXPECT_EQ(object, static_cast<CPlugIn*>(&plugInOf(host)));
    }
    const char* name = nullptr;
    size = sizeof name;
    ASSERT_EQ(
        AudioUnitGetProperty(host.instance(), kAudioUnitProperty_ElementName, kAudioUnitScope_Output, 0, &name, &size),
        0);
    EXPECT_STREQ(name, "Output");
    // Two bytes cannot hold a pointer, so the request fails on its size.
    size = 2;
    EXPECT_EQ(AudioUnitGetProperty(host.instance(), 64001, kAudioUnitScope_Global, 0, &name, &size),
              kAudioUnitErr_InvalidPropertyValue);
}

} // namespace

namespace {

// A plug-in whose state is a chunk of bytes; a chunk not starting with 'K' is rejected.
class ChunkPlugIn : public CPlugIn {
public:
    explicit ChunkPlugIn(ComponentInstance instance) : CPlugIn(instance, 1, 0) {
        setUniqueID(0x56735330); // 'VsS0'
        // Needed for the state to be saved as bytes from getChunk. NotePlugIn does not ask for it,
        // and its saved state has no chunk entry.
        programsAreChunks(true);
    }
    // Hands out a pointer into the plug-in's own vector, with no copy. It stays valid only until
    // the state is next resized or reassigned, and the caller must not free it.
    VstInt32 getChunk(void** data, bool) override {
        *data = state.data();
        return VstInt32(state.size());
    }
    VstInt32 setChunk(void* data, VstInt32 size, bool) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The size is tested first so that an empty chunk is refused without reading its first
        // byte. Returning 0 leaves the old state untouched, and the adapter reports it as a failed
        // restore.
        if (size < 1 || bytes[0] != 'K') return 0;
        state.assign(bytes, bytes + size);
        return 1;
    }
    // Counts the calls and returns the new count, so the answer is never 0 in these tests.
    VstInt32 beginLoadProgram(VstPatchChunkInfo*) override { return ++loads; }

    std::vector<std::uint8_t> state = {'K', 1, 2, 3};
    int loads = 0;
};

ComponentBase* makeChunkPlugIn(ComponentInstance instance) {
    return new ChunkPlugIn(instance);
}

ChunkPlugIn& chunkPlugInOf(const AuTestHost& host) {
    return *static_cast<ChunkPlugIn*>(host.instance()->component);
}

TEST(CPlugInState, SavedStateRestoresIntoASecondInstance) {
    AuTestHost first(makeChunkPlugIn), second(makeChunkPlugIn);
    PropertyListRef saved;
    ASSERT_EQ(AudioUnitSaveState(first.instance(), &saved), 0);
    const PropertyValue* patch = saved->find(CPlugIn::kPatchChunkInfoKey, PropertyValue::Kind::Bytes);
    ASSERT_NE(patch, nullptr);
    // Four 4-byte fields and 48 reserved bytes make 64. The size is asserted before the copy
    // below, which reads a whole record from the byte array.
    ASSERT_EQ(patch->bytes.size(), 64u);
    VstPatchChunkInfo info{};
    std::memcpy(&info, patch->bytes.data(), sizeof info);
    EXPECT_EQ(info.version, 1);
    EXPECT_EQ(info.pluginUniqueID, 0x56735330);
    EXPECT_EQ(info.pluginVersion, 1);
    EXPECT_EQ(info.numElements, 0);
    EXPECT_EQ(std::vector<char>(info.future, info.future + 48), std::vector<char>(48, 0));
    // A different but acceptable state, so equality afterwards proves that the restore replaced
    // it.
    chunkPlugInOf(second).state = {'K', 9};
    ASSERT_EQ(AudioUnitRestoreState(second.instance(), saved), 0);
    EXPECT_EQ(chunkPlugInOf(second).state, chunkPlugInOf(first).state);
    EXPECT_EQ(chunkPlugInOf(second).loads, 1);
}

TEST(CPlugInState, BadDictionariesLoadNothing) {
    AuTestHost host(makeChunkPlugIn);
    ChunkPlugIn& plugIn = chunkPlugInOf(host);
    PropertyListRef saved;
    ASSERT_EQ(AudioUnitSaveState(host.instance(), &saved), 0);
    const std::vector<std::uint8_t> before = plugIn.state;
    // Each case edits its own copy of the good dictionary, so it differs from a valid one in just
    // the entries its lambda touches, and the saved original stays usable for the next case.
    const auto variant = [&](auto change) {
        auto copy = std::make_shared<PropertyValue>(*saved);
        change(*copy);
        return copy;
    };
    // This chunk would be accepted by setChunk. If the state stays as it was, the chunk was never
    // offered to the plug-in.
    const uint8_t other[] = {'K', 7, 7};
    const uint8_t rejected[] = {'X', 7};
    // Without the patch record the chunk is not loaded.
    EXPECT_EQ(AudioUnitRestoreState(host.instance(), variant([&](PropertyValue& d) {
                                        // A missing record is not an error for the host: the
                                        // restore returns 0, but the chunk is left alone.
                                        d.entries.erase(CPlugIn::kPatchChunkInfoKey);
                                        d.entries[CPlugIn::kChunkInfoKey] =
                                            PropertyValue::makeBytes(other, sizeof other);
                                    })),
              0);
    EXPECT_EQ(plugIn.state, before);
    EXPECT_EQ(AudioUnitRestoreState(host.instance(), variant([&](PropertyValue& d) {
                                        // A record that is present but only 3 bytes long, not 64,
                                        // is an error, and the valid chunk beside it is not
                                        // loaded.
                                        d.entries[CPlugIn::kPatchChunkInfoKey] =
                                            PropertyValue::makeBytes(other, sizeof other);
                                        d.entries[CPlugIn::kChunkInfoKey] =
                                            PropertyValue::makeBytes(other, sizeof other);
                                    })),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(AudioUnitRestoreState(host.instance(), variant([&](PropertyValue& d) {
                                        // Here the record is good and the plug-in itself refuses,
                                        // because the chunk starts with 'X'. Its 0 turns into an
                                        // error for the host.
                                        d.entries[CPlugIn::kChunkInfoKey] =
                                            PropertyValue::makeBytes(rejected, sizeof rejected);
                                    })),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(AudioUnitRestoreState(host.instance(), variant([&](PropertyValue& d) {
                                        // The version entry has to be a number; text is refused
                                        // even when it reads "0".
                                        d.entries[kAUPresetVersionKey] = PropertyValue::makeText("0");
                                    })),
              kAudioUnitErr_InvalidPropertyValue);
    // The root has to be a dictionary, so neither a bare number nor a null reference will do.
    EXPECT_EQ(AudioUnitRestoreState(host.instance(), PropertyValue::makeNumber(1.0)),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(AudioUnitRestoreState(host.instance(), nullptr), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(plugIn.state, before);
    // A chunk of another kind is not a chunk.
    EXPECT_EQ(AudioUnitRestoreState(host.instance(), variant([&](PropertyValue& d) {
                                        // Text in place of bytes is treated as if no chunk were
                                        // there, so the call succeeds and loads nothing, even
                                        // though the text starts with 'K'.
                                        d.entries[CPlugIn::kChunkInfoKey] = PropertyValue::makeText("K");
                                    })),
              0);
    EXPECT_EQ(plugIn.state, before);
}

TEST(CPlugInState, WithoutChunksOnlyThePatchRecordIsSaved) {
    AuTestHost host(makeNotePlugIn);
    PropertyListRef saved;
    ASSERT_EQ(AudioUnitSaveState(host.instance(), &saved), 0);
    EXPECT_NE(saved->find(CPlugIn::kPatchChunkInfoKey, PropertyValue::Kind::Bytes), nullptr);
    EXPECT_EQ(saved->entries.count(CPlugIn::kChunkInfoKey), 0u);
}

} // namespace

namespace {

TEST(CPlugInView, DescriptionComesFromTheBundlesComponentResource) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("cplugin-view-" + std::to_string(::getpid()));
    fs::create_directories(folder / "rsrc" / "thng");
    AuTestHost host(makeNotePlugIn);
    ComponentDescription description;
    // Two ways to have no resource: no bundle at all, then a bundle whose folder exists but lacks
    // the file.
    CPlugIn::setPlugInBundle("");
    EXPECT_FALSE(plugInOf(host).GetUIComponentDescs(&description));
    CPlugIn::setPlugInBundle(folder.string());
    EXPECT_FALSE(plugInOf(host).GetUIComponentDescs(&description));
    const auto write = [&](const std::string& bytes) {
        std::ofstream(folder / "rsrc" / "thng" / "9000", std::ios::binary) << bytes;
    };
    // Three codes of four bytes each are needed, and these 8 bytes hold only two. The 12 bytes at
    // the front of the next attempt are enough, and what follows them is ignored.
    write("aumuKorv");
    EXPECT_FALSE(plugInOf(host).GetUIComponentDescs(&description));
    write("aumuKorvMorv and more");
    ASSERT_TRUE(plugInOf(host).GetUIComponentDescs(&description));
    // The type does not come from the file, where "aumu" would read as 0x61756D75. Subtype and
    // manufacturer do, in big-endian order: "Korv" is 0x4B6F7276.
    EXPECT_EQ(description.componentType, 0x61757677u);
    EXPECT_EQ(description.componentSubType, 0x4B6F7276u);
    EXPECT_EQ(description.componentManufacturer, 0x4D6F7276u);
    EXPECT_EQ(description.componentFlags | description.componentFlagsMask, 0u);
    // The bundle path is set on the class, not on an instance, so it must not go on pointing at
    // the folder removed next.
    CPlugIn::setPlugInBundle("");
    fs::remove_all(folder);
}

} // namespace

namespace {

// An editor of 720 × 480 whose root view is a marker.
class PaneEditor : public PluginGUIEditor {
public:
    PaneEditor() : PluginGUIEditor(nullptr) {}
    // Gives out the address of a member, so the rectangle lives as long as the editor and the
    // caller does not own it.
    bool getRect(ERect** out) override {
        *out = &rect;
        return 1;
    }
    // Counts and then forwards, as close does, because the base class keeps the window that the
    // test reads back with getSystemWindow.
    bool open(void* window) override {
        ++opens;
        return PluginGUIEditor::open(window);
    }
    void close() override {
        ++closes;
        PluginGUIEditor::close();
    }
    void* getRootView() override { return &root; }

    // The order is top, left, bottom, right, so this is 480 high and 720 wide.
    ERect rect{0, 0, 480, 720};
    // Only its address matters: it is unique to each editor, which lets a test tell whose view was
    // embedded.
    int root = 0;
    int opens = 0;
    int closes = 0;
};

// Opens a view through its entry point, as a component manager would. On failure the record is
// deleted and null returned; on success the caller has to end it with CloseComponent.
ComponentInstance openView() {
    auto* instance = new ComponentInstanceRecord;
    if (CAUViewEntry(kComponentOpenSelect, instance) != 0) {
        delete instance;
        return nullptr;
    }
    return instance;
}

TEST(CAUViewTest, ShowsTheUnitsEditorInThePane) {
    UCarbonEventHandler handler;
    AuTestHost first(makeNotePlugIn), second(makeNotePlugIn);
    PaneEditor editors[2];
    static_cast<NotePlugIn&>(plugInOf(first)).attachEditor(&editors[0]);
    static_cast<NotePlugIn&>(plugInOf(second)).attachEditor(&editors[1]);
    int window = 0;
    CarbonPane panes[2];
    ComponentInstance views[2] = {openView(), openView()};
    ASSERT_NE(views[0], nullptr);
    ASSERT_NE(views[1], nullptr);
    // The pane takes its size from the editor's rectangle, and the position given here becomes the
    // position of the embedded view.
    ASSERT_EQ(AudioUnitCarbonViewCreate(views[0], first.instance(), &window, &panes[0], 10.0f, 20.0f), 0);
    EXPECT_EQ(panes[0].width, 720);
    EXPECT_EQ(panes[0].height, 480);
    ASSERT_EQ(panes[0].embedded.size(), 1u);
    EXPECT_EQ(panes[0].embedded[0].view, &editors[0].root);
    EXPECT_EQ(panes[0].embedded[0].x, 10);
    EXPECT_EQ(panes[0].embedded[0].y, 20);
    EXPECT_EQ(editors[0].getSystemWindow(), &window);
    EXPECT_EQ(editors[0].getViewLink(), views[0]->component);
    EXPECT_TRUE(UCarbonEventHandler::isIdleTimerRunning());
    ASSERT_EQ(AudioUnitCarbonViewCreate(views[1], second.instance(), &window, &panes[1], 0.0f, 0.0f), 0);
    // The views share one idle timer, which counts its users. It has to keep running when the
    // first view closes and stop with the last one.
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 2);
    CloseComponent(views[0]);
    EXPECT_EQ(editors[0].closes, 1);
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 1);
    CloseComponent(views[1]);
    EXPECT_FALSE(UCarbonEventHandler::isIdleTimerRunning());
}

TEST(CAUViewTest, NoEditorOrNoUnitShowsNothing) {
    UCarbonEventHandler handler;
    AuTestHost host(makeNotePlugIn);
    CarbonPane pane;
    ComponentInstance view = openView();
    ASSERT_NE(view, nullptr);
    // There are two separate reasons for -1: a unit without an editor, then no unit at all.
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, host.instance(), nullptr, &pane, 0.0f, 0.0f), -1);
    EXPECT_EQ(AudioUnitCarbonViewCreate(view, nullptr, nullptr, &pane, 0.0f, 0.0f), -1);
    // A failed creation must not take a share of the idle timer, and closing the view afterwards
    // must not give back one it never took.
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 0);
    CloseComponent(view);
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 0);
    std::uint32_t size = 0;
    // The pointer for the writable flag may be null here.
    EXPECT_EQ(AudioUnitGetPropertyInfo(host.instance(), 64000, kAudioUnitScope_Global, 0, &size, nullptr),
              kAudioUnitErr_InvalidProperty);
}

// What the host's event listener heard.
struct Gesture {
    void* userData;
    ComponentInstance view;
    ComponentInstance unit;
    AudioUnitParameterID id;
    std::uint32_t event;
};
// Global because the listener is a plain function. Entries stay after a test, so a test has to
// clear the list before it counts.
std::vector<Gesture> gestures;
void hearGesture(void* userData, ComponentInstance view, const AudioUnitParameter* parameter, std::uint32_t event,
                 const void*) {
    // Copies the unit and id out of the parameter instead of keeping the pointer, which need not
    // outlive the call.
    gestures.push_back({userData, view, parameter->mAudioUnit, parameter->mParameterID, event});
}

TEST(CAUViewTest, EditGesturesReachTheHostThroughTheView) {
    UCarbonEventHandler handler;
    AuTestHost host(makeNotePlugIn);
    NotePlugIn& plugIn = static_cast<NotePlugIn&>(plugInOf(host));
    PaneEditor editor;
    plugIn.attachEditor(&editor);
    gestures.clear();
    // Nothing is linked before a view shows the unit.
    EXPECT_TRUE(plugIn.beginEdit(3));
    // Without a view beginEdit still returns true, so its result does not tell whether anybody
    // heard the gesture.
    EXPECT_TRUE(gestures.empty());
    int window = 0, listenerData = 0;
    CarbonPane pane;
    ComponentInstance view = openView();
    ASSERT_NE(view, nullptr);
    // The listener is set on the view, not on the unit. Passing the unit's instance, as the next
    // call does, is refused.
    ASSERT_EQ(AudioUnitCarbonViewSetEventListener(view, hearGesture, &listenerData), 0);
    EXPECT_EQ(AudioUnitCarbonViewSetEventListener(host.instance(), hearGesture, nullptr), kAudio_ParamError);
    ASSERT_EQ(AudioUnitCarbonViewCreate(view, host.instance(), &window, &pane, 0.0f, 0.0f), 0);
    EXPECT_TRUE(plugIn.beginEdit(7));
    EXPECT_TRUE(plugIn.endEdit(7));
    ASSERT_EQ(gestures.size(), 2u);
    // Both gestures must name the view as sender and the unit as the parameter's owner, and carry
    // the listener's own data pointer back.
    for (const Gesture& gesture : gestures) {
        EXPECT_EQ(gesture.userData, &listenerData);
        EXPECT_EQ(gesture.view, view);
        EXPECT_EQ(gesture.unit, host.instance());
        EXPECT_EQ(gesture.id, 7u);
    }
    EXPECT_EQ(gestures[0].event, std::uint32_t(kAudioUnitEvent_BeginParameterChangeGesture));
    EXPECT_EQ(gestures[1].event, std::uint32_t(kAudioUnitEvent_EndParameterChangeGesture));
    // Once the view is gone the gestures go nowhere.
    CloseComponent(view);
    // Closing the view has to clear the plug-in's link to it, or the next endEdit would go through
    // a view that no longer exists.
    EXPECT_EQ(plugIn.getViewLink(), nullptr);
    EXPECT_TRUE(plugIn.endEdit(7));
    EXPECT_EQ(gestures.size(), 2u);
}

} // namespace
