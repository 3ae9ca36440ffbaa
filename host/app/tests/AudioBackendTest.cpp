// The real backends, each in a test program of its own (the backend is chosen once per process).

#include "host/app/tests/AudioEngineTestSupport.h"
#include "sampler/plugin/tests/WavTestSupport.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>

namespace {

// The size leaves room for one AudioDeviceID, so the call can yield a single device. The id stays
// 0 if nothing is written.
AudioDeviceID onlyDevice() {
    UInt32 size = 4;
    AudioDeviceID id = 0;
    AudioHardwareGetProperty(kAudioHardwarePropertyDevices, &size, &id);
    return id;
}

TEST(AudioFileBackend, WritesExactlyTheFramesRendered) {
    ASSERT_EQ(plat::audioBackendName(), "file");
    const char* path = std::getenv("SAMPLER_AUDIO_FILE");
    ASSERT_NE(path, nullptr);
    // A file left by an earlier run must not pass for this one's output.
    std::remove(path);
    TestModule module;
    ASSERT_NE(module.effect, nullptr);
    WendelbarAudio* engine = WendelbarAudio::start(module.plug);
    ASSERT_NE(engine, nullptr);
    const AudioDeviceID id = onlyDevice();
    // Forty periods of the running host, however many silent ones a slow start took.
    const UInt64 started = plat::audioDeviceCycles(id);
    // Counted from the value at the start, since the device may have run periods before this
    // point.
    ASSERT_TRUE(eventually([&] { return plat::audioDeviceCycles(id) >= started + 40; }));
    engine->getSetup()->stop();
    // Read only after the stop, because the file's length is compared with this count exactly: one
    // more period between the two would break the match.
    const UInt64 cycles = plat::audioDeviceCycles(id);
    const int frames = engine->getSetup()->getBufferSize();
    engine->release();
    const wavtest::FloatWav wav = wavtest::readFloatWav(path);
    EXPECT_EQ(wav.rate, 44100);
    ASSERT_EQ(wav.channels, 2);
    // Samples are interleaved, two per frame: 45 periods of 512 frames make 46080 floats.
    ASSERT_EQ(wav.samples.size(), cycles * UInt64(frames) * 2);
    // Periods the device ran before the driver started or after it stopped carry silence; the
    // host's 40 and more come in one piece.
    const std::vector<float> left = wav.channel(0);
    // Steps by whole periods to the first one that sounds. Two samples are tested because the sine
    // itself begins with 0; its second sample at 44100 Hz is about 0.07.
    std::size_t start = 0;
    while (start < left.size() && left[start] == 0.0f && left[start + 1] == 0.0f)
        start += std::size_t(frames);
    // Thirty of the forty periods are compared, which leaves some slack. If all is silent, start
    // ends at the file's length and this fails before anything is read past the end.
    ASSERT_LE(start + 30 * std::size_t(frames), left.size());
    // The phase counts from the first sounding period. A slip of one frame would differ by up to
    // 0.07, far beyond the tolerance.
    for (std::size_t i = 0; i < 30 * std::size_t(frames); ++i)
        ASSERT_NEAR(left[start + i], expectedSine(std::int64_t(i), 44100), 1e-4) << i;
    EXPECT_EQ(wav.channel(1), left);
}

// Copies each period's input into a buffer made beforehand, as far as it reaches.
struct InputRecorder {
    // Room for 65536 floats, of which the test needs 2 * (5000 + 2048) = 14096. Made up front so
    // that the callback never allocates.
    std::vector<float> samples = std::vector<float>(std::size_t(1) << 16);
    // Floats stored so far, counting both channels. The callback advances it while the test polls
    // it.
    std::atomic<std::size_t> taken{0};
    static OSStatus record(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList* input, const AudioTimeStamp*,
                           AudioBufferList*, const AudioTimeStamp*, void* client) {
        auto* self = static_cast<InputRecorder*>(client);
        if (!input || !input->mNumberBuffers) return noErr;
        const auto* in = static_cast<const float*>(input->mBuffers[0].mData);
        const std::size_t count = input->mBuffers[0].mDataByteSize / sizeof(float);
        const std::size_t at = self->taken.load();
        // A full buffer drops the rest: with 65000 taken and 1024 offered, 536 are copied, and
        // after that none.
        const std::size_t n = std::min(count, self->samples.size() - at);
        std::copy(in, in + n, self->samples.begin() + std::ptrdiff_t(at));
        // Stored after the copy, so whoever sees the new count also finds the samples below it
        // written.
        self->taken.store(at + n);
        return noErr;
    }
};

TEST(AudioFileBackend, InputComesFromTheSourceInOrderThenSilence) {
    ASSERT_EQ(plat::audioBackendName(), "file");
    // A ramp of 5000 stereo frames: left n, right -n.
    std::size_t given = 0;
    constexpr std::size_t kFrames = 5000;
    plat::setAudioFileInput([&](float* interleaved, std::size_t frames) {
        // The last delivery may be short: asked for 512 frames at a time, the source gives nine
        // full blocks, then 392, then 0 for good.
        const std::size_t n = std::min(frames, kFrames - given);
        for (std::size_t i = 0; i < n; ++i) {
            // Whole numbers this small are exact in a float, so the checks below can compare for
            // equality.
            interleaved[2 * i] = float(given + i);
            interleaved[2 * i + 1] = -float(given + i);
        }
        given += n;
        return n;
    });
    const AudioDeviceID id = onlyDevice();
    InputRecorder recorder;
    ASSERT_EQ(AudioDeviceAddIOProc(id, InputRecorder::record, &recorder), noErr);
    ASSERT_EQ(AudioDeviceStart(id, InputRecorder::record), noErr);
    ASSERT_TRUE(eventually([&] { return recorder.taken.load() >= 2 * (kFrames + 2048); }));
    // Stopped and removed before the samples are checked and before the recorder, a local that the
    // callback writes to, goes out of scope.
    ASSERT_EQ(AudioDeviceStop(id, InputRecorder::record), noErr);
    AudioDeviceRemoveIOProc(id, InputRecorder::record);
    // The source refers to locals of this test, so it must not stay set after the return.
    plat::setAudioFileInput(nullptr);
    // Free-running, no period runs before its input is read: the ramp arrives whole, in order.
    for (std::size_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(recorder.samples[2 * i], float(i)) << i;
        ASSERT_EQ(recorder.samples[2 * i + 1], -float(i)) << i;
    }
    for (std::size_t i = 2 * kFrames; i < 2 * (kFrames + 2048); ++i)
        ASSERT_EQ(recorder.samples[i], 0.0f) << "silence after the end, at " << i;
}

TEST(AlsaBackend, RunsFiftyPeriodsOnTheNullPcm) {
    ASSERT_EQ(plat::audioBackendName(), "alsa");
    ASSERT_EQ(getDeviceCount(), 1);
    char name[32];
    ASSERT_EQ(getDeviceName(0, name, 32), 0);
    EXPECT_STREQ(name, "null");
    TestModule module;
    ASSERT_NE(module.effect, nullptr);
    WendelbarAudio* engine = WendelbarAudio::start(module.plug);
    ASSERT_NE(engine, nullptr);
    AsioSetup& setup = *engine->getSetup();
    EXPECT_TRUE(setup.isRunning());
    const AudioDeviceID id = onlyDevice();
    ASSERT_TRUE(eventually([&] { return plat::audioDeviceCycles(id) >= 50; }));
    setup.stop();
    EXPECT_FALSE(setup.isRunning());
    setup.unloadDriver();
    engine->release();
}

// A 16-bit PCM WAV as the recorder writes it, as floats.
std::vector<float> readPcm16(const std::string& path, int& channels) {
    // A file that cannot be opened gives no bytes, hence no samples and 0 channels.
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    channels = 0;
    // Starts behind the 12 bytes of RIFF header and walks the chunks; each has a four-letter name
    // and a 32-bit size before its content.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = wavtest::le32(bytes, at + 4);
        // The channel count follows the 8-byte chunk header and the 2-byte format tag; its low
        // byte is enough here.
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 12 <= bytes.size()) channels = bytes[at + 10];
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // Bounded by the chunk's size and by the bytes present, so a truncated file gives the
            // samples it has.
            for (std::size_t i = at + 8; i + 1 < bytes.size() && i < at + 8 + size; i += 2)
                samples.push_back(float(std::int16_t(bytes[i] | bytes[i + 1] << 8)) / 32768.0f);
            break;
        }
        // Chunks are padded to even length: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return samples;
}

TEST(JackBackend, PlaysTheSineToARecorderAndFollowsTheServersSize) {
    // Without a server the test is skipped, not failed.
    if (plat::audioBackendName() != "jack" || getDeviceCount() < 1) GTEST_SKIP() << "no JACK server answers";
    char name[32];
    ASSERT_EQ(getDeviceName(0, name, 32), 0);
    EXPECT_STREQ(name, "JACK");
    TestModule module;
    ASSERT_NE(module.effect, nullptr);
    WendelbarAudio* engine = WendelbarAudio::start(module.plug);
    ASSERT_NE(engine, nullptr);
    AsioSetup& setup = *engine->getSetup();
    ASSERT_TRUE(setup.isRunning());
    EXPECT_EQ(setup.getBufferSize(), 256);
    EXPECT_EQ(setup.getSampleRate(), 48000);
    EXPECT_EQ(setup.getOutputCount(), 16);
    EXPECT_EQ(setup.getInputCount(), 2);
    long low = 0, high = 0, preferred = 0, granularity = 0;
    ASSERT_EQ(ASIOGetBufferSize(&low, &high, &preferred, &granularity), ASE_OK);
    // Equal limits: the server sets the period, and the host has no choice of size.
    EXPECT_EQ(low, 256);
    EXPECT_EQ(high, 256);
    EXPECT_EQ(ASIOCanSampleRate(48000), ASE_OK);
    EXPECT_EQ(ASIOCanSampleRate(44100), ASE_NoClock);

    const std::string dir = std::getenv("SAMPLER_TEST_DIR") ? std::getenv("SAMPLER_TEST_DIR") : ".";
    const std::string wav = dir + "/jack-rec.wav";
    std::remove(wav.c_str());
    const std::string record = "jack_rec -f " + wav + " -d 1 -b 16 Wendelbar:out_1 Wendelbar:out_2 >/dev/null 2>&1";
    // Returns once the recorder has exited, so the file is complete when it is read.
    ASSERT_EQ(std::system(record.c_str()), 0);
    int channels = 0;
    const std::vector<float> samples = readPcm16(wav, channels);
    ASSERT_EQ(channels, 2);
    // At least half a second in stereo; a full second would be 96000 samples.
    ASSERT_GT(samples.size(), 2u * 24000);
    std::vector<float> left;
    float peak = 0;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        left.push_back(samples[i]);
        peak = std::max(peak, std::fabs(samples[i]));
    }
    // The sine's amplitude is 0.5.
    EXPECT_GT(peak, 0.4f);
    EXPECT_NEAR(crossingFrequency(left, 48000), 1000.0, 5.0);

    // A new server size: one reset request, and the reload runs at the new size.
    ASSERT_EQ(std::system("jack_bufsize 512 >/dev/null 2>&1"), 0);
    // Notices are flushed on each poll, before the request is looked for.
    ASSERT_TRUE(eventually([&] {
        plat::flushAudioNotices();
        return setup.isResetRequested();
    }));
    setup.checkReset();
    EXPECT_TRUE(setup.isRunning());
    EXPECT_EQ(setup.getBufferSize(), 512);
    const AudioDeviceID id = onlyDevice();
    const UInt64 before = plat::audioDeviceCycles(id);
    EXPECT_TRUE(eventually([&] { return plat::audioDeviceCycles(id) > before + 4; }));

    // The server going away while running: the device is no longer alive and the host is asked
    // to reload, which then finds no driver; nothing hangs.
    std::ifstream pidFile(dir + "/jackd.pid");
    int pid = 0;
    // Without a readable pid this part is left out. It must be positive, since kill takes 0 and
    // negative numbers as process groups.
    if (pidFile >> pid && pid > 0) {
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_TRUE(eventually([&] {
            plat::flushAudioNotices();
            return setup.isResetRequested();
        }));
        // Begins as 1, so a call that writes nothing cannot pass for a dead device.
        UInt32 alive = 1, size = 4;
        AudioDeviceGetProperty(id, 0, 0, kAudioDevicePropertyDeviceIsAlive, &size, &alive);
        EXPECT_EQ(alive, 0u);
        setup.checkReset();
        EXPECT_FALSE(setup.isRunning());
    }
    engine->release();
}

} // namespace
