/*
 * Checks that audio files are recognized, read, written and closed correctly in WAV, AIFF and
 * AIFC. Small files are built byte by byte with known samples, and a table of sample layouts
 * drives the round trips: a repeatable signal is written, read back as floats and compared
 * exactly. Where the sox program is installed, it serves as a second reader and writer for the
 * same layouts. The later tests put other chunks behind the sound data, or state wrong frame
 * counts, and check that reads stop where the sound data ends. Reads answer a count of frames, 0
 * at the end of the data and -1 when the request is refused.
 */
#include "sampler/files/AudioFile.h"

#include "sampler/files/AIFFFileHandler.h"
#include "sampler/files/WaveFileHandler.h"
#include "sampler/files/tests/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace audiotest;

namespace {

// Builds a 16-bit PCM WAV at 44100 Hz with interleaved samples. The sound data starts at byte 44:
// 12 for the RIFF header, 24 for the fmt chunk and 8 for the data chunk's header.
Bytes wave16(uint32 channels, const std::vector<int16>& samples) {
    Builder data(false);
    for (int16 s : samples)
        data.u16(uint16(s));
    // Bytes of one frame; for stereo it is 4, which makes the byte rate 176400.
    uint32 align = channels * 2;
    Builder fmt(false);
    fmt.u16(1).u16(channels).u32(44100).u32(44100 * align).u16(align).u16(16);
    Builder chunks(false);
    chunks.chunk("fmt ", fmt.bytes).chunk("data", data.bytes);
    // The outer size counts what follows its own field, so it is the chunks plus the 4 bytes of
    // "WAVE".
    return Builder(false).id("RIFF").u32(uint32(chunks.size() + 4)).id("WAVE").raw(chunks.bytes).bytes;
}

// The AIFF counterpart of wave16, most significant byte first. The sound body starts with two
// 32-bit fields, offset and block size, both zero here, and the frames follow directly.
Bytes aiff16(uint32 channels, const std::vector<int16>& samples) {
    Builder sound(true);
    sound.u32(0).u32(0);
    for (int16 s : samples)
        sound.u16(uint16(s));
    Builder common(true);
    // COMM counts frames, not samples, hence the division by the channels. The ten raw bytes fill
    // its sample rate field, an 80-bit extended float.
    common.u16(channels).u32(uint32(samples.size() / channels)).u16(16).raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
    Builder chunks(true);
    chunks.chunk("COMM", common.bytes).chunk("SSND", sound.bytes);
    return Builder(true).id("FORM").u32(uint32(chunks.size() + 4)).id("AIFF").raw(chunks.bytes).bytes;
}

// One stored sample layout, as the writer takes it and the reader delivers it.
struct Variant {
    const char* name;
    bool wave;
    int16 bits;
    bool isFloat;
    int16 channels;

    // Bytes of one stored sample, rounded up to whole bytes: 24 bits give 3.
    int32 sampleBytes() const { return (bits + 7) / 8; }
    // Float samples outside WAV need the AIFC form, so they get their own extension.
    std::string extension() const { return wave ? ".wav" : isFloat ? ".aifc" : ".aif"; }
};

// Each layout comes in mono and stereo. 8-bit samples are unsigned in WAV and signed in AIFF, and
// float appears only with 32 bits.
const Variant kVariants[] = {
    {"wav u8 mono", true, 8, false, 1},     {"wav u8 stereo", true, 8, false, 2},
    {"wav s16 mono", true, 16, false, 1},   {"wav s16 stereo", true, 16, false, 2},
    {"wav s24 mono", true, 24, false, 1},   {"wav s24 stereo", true, 24, false, 2},
    {"wav s32 mono", true, 32, false, 1},   {"wav s32 stereo", true, 32, false, 2},
    {"wav f32 mono", true, 32, true, 1},    {"wav f32 stereo", true, 32, true, 2},
    {"aiff s8 mono", false, 8, false, 1},   {"aiff s8 stereo", false, 8, false, 2},
    {"aiff s16 mono", false, 16, false, 1}, {"aiff s16 stereo", false, 16, false, 2},
    {"aiff s24 mono", false, 24, false, 1}, {"aiff s24 stereo", false, 24, false, 2},
    {"aiff s32 mono", false, 32, false, 1}, {"aiff s32 stereo", false, 32, false, 2},
    {"aifc f32 mono", false, 32, true, 1},  {"aifc f32 stereo", false, 32, true, 2},
};

// A signal on the variant's grid, full scale at both ends included, and the floats it reads as.
struct Signal {
    std::vector<uint8> frames; // the buffer writeFrames takes
    // Interleaved like the frames, one value per sample, with integers divided by their full
    // scale.
    std::vector<float> expected;
};

// The generator is seeded from the variant alone, so a second call with the same arguments gives
// the same signal; the round trip test relies on this. For 16-bit stereo WAV the seed is 160 + 2 +
// 100 = 262.
Signal makeSignal(const Variant& v, int64 frames) {
    std::mt19937 random(uint32(v.bits * 10 + v.channels + (v.wave ? 100 : 0)));
    Signal s;
    int64 samples = frames * v.channels;
    s.expected.resize(size_t(samples));
    // writeFrames takes 24-bit audio as 32-bit floats, so a sample fills 4 bytes in the buffer
    // although it is stored in 3. The other widths have the same size in both places.
    int32 inputBytes = v.bits == 24 ? 4 : v.sampleBytes();
    s.frames.resize(size_t(samples * inputBytes));
    for (int64 i = 0; i < samples; ++i) {
        uint8* out = s.frames.data() + i * inputBytes;
        if (v.isFloat) {
            float value = i == 0 ? -1.0f : i == 1 ? 1.0f : std::uniform_real_distribution<float>(-1, 1)(random);
            std::memcpy(out, &value, 4);
            s.expected[size_t(i)] = value;
            continue;
        }
        // For 16 bits full is 32768, and q runs from -32768 to 32767. The 64-bit type is needed
        // for 32-bit samples, where full is 2147483648 and does not fit an int32.
        int64 full = int64(1) << (v.bits - 1);
        int64 q = i == 0 ? -full : i == 1 ? full - 1 : int64(random() % uint64(2 * full)) - full;
        switch (v.bits) {
        case 8:
            // Unsigned samples are shifted by half the range, so q = -128 is stored as 0 and q = 0
            // as 128. AIFF stores q itself.
            out[0] = v.wave ? uint8(q + 128) : uint8(int8(q));
            break;
        case 16: {
            int16 value = int16(q);
            std::memcpy(out, &value, 2);
            break;
        }
        case 24: {
            // This is exact, since a float has 24 significant bits and q needs no more.
            float value = float(q) / float(full);
            std::memcpy(out, &value, 4);
            break;
        }
        default: {
            int32 value = int32(q);
            std::memcpy(out, &value, 4);
        }
        }
        // For 32-bit samples float(q) rounds: the largest value, 2147483647, becomes 2147483648
        // and so reads as 1.0. A reader has to round the same way to match.
        s.expected[size_t(i)] = float(q) / float(full);
    }
    return s;
}

// The signal is taken by value, so the caller's copy stays as it was whatever the write does to
// the buffer.
bool writeVariant(const std::string& name, const Variant& v, Signal signal, int64 frames, float rate) {
    VstPath path(name.c_str());
    AudioFile* file = new AudioFile(&path);
    // A path without a file gets the AIFF handler even when its name ends in .wav, as the
    // recognition test shows, so WAV output has to set its handler itself.
    if (v.wave) file->setHandler(new WaveFileHandler(file));
    file->setChannels(v.channels);
    file->setSampleRate(rate);
    file->setBitsPerSample(v.bits);
    // This is the stored frame size, not that of the input buffer: 24-bit stereo gives 6 here,
    // while each frame handed to writeFrames takes 8 bytes.
    file->setBytesPerFrame(int16(v.channels * v.sampleBytes()));
    file->setSampleFormat(v.isFloat               ? AudioFile::kFloat
                          : v.bits == 8 && v.wave ? AudioFile::kUnsigned
                                                  : AudioFile::kSigned);
    // The steps stop at the first failure, so the file is closed here only after every frame was
    // written.
    bool ok = file->create() && file->writeFrames(frames, signal.frames.data()) == frames && file->close();
    EXPECT_EQ(file->getFrameCount(), frames);
    file->release();
    return ok;
}

// Reads the whole file as interleaved floats.
std::vector<float> readAll(const std::string& name, int32* channels = nullptr, float* rate = nullptr) {
    VstPath path(name.c_str());
    AudioFile file(&path);
    std::vector<float> out;
    // On failure the result is empty, and channels and rate keep what the caller put there.
    if (!file.open(1)) return out;
    if (channels) *channels = file.getChannels();
    if (rate) *rate = file.getSampleRate();
    out.resize(size_t(file.getFrameCount() * file.getChannels()));
    if (!out.empty()) {
        EXPECT_EQ(file.readFloat(file.getFrameCount(), out.data()), file.getFrameCount());
    }
    file.close();
    return out;
}

} // namespace

TEST(AudioFileTest, RecognitionByExtensionAndContent) {
    TempFolder folder;
    std::vector<int16> samples = {1, 2, 3, 4};

    // The content wins over the extension: AIFF bytes under a .wav name are handled as AIFF.
    std::string aiffInWav = folder.file("x.wav");
    writeFile(aiffInWav, aiff16(1, samples));
    VstPath p1(aiffInWav.c_str());
    AudioFile a(&p1);
    EXPECT_EQ(a.getFileKind(), AudioFile::kAiff);
    EXPECT_NE(dynamic_cast<AIFFFileHandler*>(a.getHandler()), nullptr);
    // The constructor has already read the header, so the frame count is known while the file is
    // still closed.
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(a.getFrameCount(), 4);

    // Here the extension wins: good WAV bytes in a .fxb file are not looked on as audio, so there
    // is no handler and no format.
    std::string program = folder.file("x.fxb");
    writeFile(program, wave16(1, samples));
    VstPath p2(program.c_str());
    AudioFile b(&p2);
    EXPECT_EQ(b.getFileKind(), AudioFile::kUnknown);
    EXPECT_EQ(b.getHandler(), nullptr);
    EXPECT_FALSE(b.open(1));
    EXPECT_EQ(b.getChannels(), 0);

    std::string noExtension = folder.file("noext");
    writeFile(noExtension, wave16(2, samples));
    VstPath p3(noExtension.c_str());
    AudioFile c(&p3);
    EXPECT_EQ(c.getFileKind(), AudioFile::kWave);
    EXPECT_EQ(c.getChannels(), 2);

    // A known extension is not enough for a file that exists but has no content.
    std::string empty = folder.file("empty.wav");
    writeFile(empty, {});
    VstPath p4(empty.c_str());
    AudioFile d(&p4);
    EXPECT_EQ(d.getFileKind(), AudioFile::kUnknown);

    // For a file that does not exist yet the object is set up for writing, with defaults of AIFF,
    // 44100 Hz, 16 bits and one channel, thus 2 bytes per frame.
    VstPath missing(folder.file("new.wav").c_str());
    AudioFile e(&missing);
    EXPECT_EQ(e.getFileKind(), AudioFile::kAiff);
    EXPECT_NE(dynamic_cast<AIFFFileHandler*>(e.getHandler()), nullptr);
    EXPECT_EQ(e.getSampleRate(), 44100.0f);
    EXPECT_EQ(e.getBitsPerSample(), 16);
    EXPECT_EQ(e.getChannels(), 1);
    EXPECT_EQ(e.getBytesPerFrame(), 2);
    EXPECT_EQ(e.readFloat(1, nullptr), -1);
}

TEST(AudioFileTest, FloatReadsOfStoredSamples) {
    TempFolder folder;
    // 8-bit unsigned WAV.
    std::string u8 = folder.file("u8.wav");
    Builder fmt(false);
    fmt.u16(1).u16(1).u32(8000).u32(8000).u16(1).u16(8);
    Builder chunks(false);
    // Unsigned 8-bit samples have their zero at 0x80. The bytes give (128 - 128) / 128 = 0, (0 -
    // 128) / 128 = -1 and (255 - 128) / 128 = 127/128.
    chunks.chunk("fmt ", fmt.bytes).chunk("data", {0x80, 0x00, 0xFF});
    writeFile(u8, Builder(false).id("RIFF").u32(uint32(chunks.size() + 4)).id("WAVE").raw(chunks.bytes).bytes);
    VstPath p1(u8.c_str());
    AudioFile a(&p1);
    ASSERT_TRUE(a.open(1));
    EXPECT_EQ(a.getSampleFormat(), AudioFile::kUnsigned);
    float out[3];
    EXPECT_EQ(a.readFloat(3, out), 3);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 127.0f / 128);

    // 16-bit AIFF, most significant byte first.
    std::string s16 = folder.file("s16.aif");
    writeFile(s16, aiff16(1, {0x7FFF, int16(0x8000)}));
    VstPath p2(s16.c_str());
    AudioFile b(&p2);
    ASSERT_TRUE(b.open(1));
    EXPECT_EQ(b.readFloat(2, out), 2);
    EXPECT_EQ(out[0], 32767.0f / 32768);
    EXPECT_EQ(out[1], -1.0f);
    int16 raw[2];
    // The float read has moved the position to the end, so the file goes back to frame 0 before
    // the same samples are read again.
    ASSERT_TRUE(b.seekFrame(0) == 0);
    EXPECT_EQ(b.readFrames(2, raw), 2);
    // readFrames delivers the host's byte order: the file holds 7F FF, and the value is the same
    // on either kind of machine.
    EXPECT_EQ(raw[0], 0x7FFF);

    // A stereo 24-bit file gives each channel on its own.
    std::string s24 = folder.file("s24.wav");
    VstPath p3(s24.c_str());
    {
        AudioFile* w = new AudioFile(&p3);
        w->setHandler(new WaveFileHandler(w));
        w->setChannels(2);
        w->setBitsPerSample(24);
        w->setBytesPerFrame(6);
        ASSERT_TRUE(w->create());
        // Three stereo frames, given as floats because that is the input writeFrames takes for 24
        // bits.
        float frames[6] = {1.0f, -1.0f, 0.5f, -0.5f, 0.0f, 0.25f};
        EXPECT_EQ(w->writeFrames(3, frames), 3);
        w->close();
        w->release();
    }
    Bytes bytes = readFile(s24);
    // The first frame lies behind the 44 header bytes, least significant byte first. 1.0 would be
    // 8388608, one more than 24 signed bits hold, so it is written as 0x7FFFFF; -1.0 fits as
    // 0x800000.
    EXPECT_EQ(Bytes(bytes.begin() + 44, bytes.begin() + 50), (Bytes{0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}));
    AudioFile c(&p3);
    ASSERT_TRUE(c.open(1));
    float right[3];
    EXPECT_EQ(c.readChannelFloat(3, right, 1), 3);
    EXPECT_EQ(right[0], -1.0f);
    EXPECT_EQ(right[1], -0.5f);
    EXPECT_EQ(right[2], 0.25f);
    // Channels count from 0, so 2 is out of range in a stereo file. A request for zero frames is
    // refused as well, not answered with 0.
    EXPECT_EQ(c.readChannelFloat(3, right, 2), -1);
    EXPECT_EQ(c.readChannelFloat(0, right, 0), -1);
}

// A read that meets the end of the data answers the frames it got and clears the rest.
TEST(AudioFileTest, ShortReadsReportWhatArrived) {
    TempFolder folder;
    std::string name = folder.file("short.wav");
    writeFile(name, wave16(2, {100, 200, 300, 400, 500, 600}));
    VstPath path(name.c_str());
    AudioFile file(&path);
    ASSERT_TRUE(file.open(1));
    ASSERT_EQ(file.seekFrame(1), 1);
    // Filled with 9 so that the zeros found later must come from the read itself.
    std::vector<float> out(10, 9.0f);
    // The file has three frames, and two are left after the seek. They fill out[0] to out[3]; the
    // other three frames asked for are cleared.
    EXPECT_EQ(file.readFloat(5, out.data()), 2);
    EXPECT_EQ(out[0], 300.0f / 32768);
    for (size_t i = 4; i < 10; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(file.readFloat(5, out.data()), 0);

    std::vector<float> left(5, 9.0f);
    ASSERT_EQ(file.seekFrame(2), 2);
    // Frame 2 holds 500 and 600, and channel 0 takes the 500. The buffer has one value per frame
    // here, so clearing starts at index 1.
    EXPECT_EQ(file.readChannelFloat(5, left.data(), 0), 1);
    EXPECT_EQ(left[0], 500.0f / 32768);
    EXPECT_EQ(left[1], 0.0f);
    EXPECT_EQ(file.readChannelFloat(5, left.data(), 0), 0);

    ASSERT_EQ(file.seekFrame(0), 0);
    int16 raw[6];
    // readData takes a size in bytes but answers in frames: with 4-byte frames, 7 bytes hold one
    // whole frame.
    EXPECT_EQ(file.readData(7, raw), 1); // whole frames only
    // An empty request is an error, unlike a read at the end, which answers 0.
    EXPECT_EQ(file.readData(0, raw), -1);
    EXPECT_EQ(file.seekFrame(-1), -1);
}

TEST(AudioFileTest, ClosingCompletesOnlyWrittenFiles) {
    TempFolder folder;
    std::string name = folder.file("r.wav");
    Bytes original = wave16(1, {1, 2, 3});
    // Closing a written file puts the right size here, so the odd value shows whether anything
    // touched the header.
    original[4] = 0x77; // a RIFF size no writer would leave
    writeFile(name, original);
    VstPath path(name.c_str());
    {
        AudioFile file(&path);
        ASSERT_TRUE(file.open(1));
        // Holds when create() fails on the file opened for reading, and also when it succeeds
        // without marking the file as written.
        EXPECT_FALSE(file.create() && file.isWritten());
        EXPECT_TRUE(file.close());
        // The first call has closed the file, so there is nothing left to close.
        EXPECT_FALSE(file.close());
    }
    EXPECT_EQ(readFile(name), original);

    AudioFile unopened(&path);
    // Without an open stream both directions answer -1.
    EXPECT_EQ(unopened.writeFrames(1, original.data()), -1);
    EXPECT_EQ(unopened.readData(2, original.data()), -1);
}

// Every layout written by this writer reads back to the same samples, and the stream position
// after open is the first frame.
TEST(AudioFileTest, EveryVariantRoundTrips) {
    TempFolder folder;
    // With an odd count the 8-bit and 24-bit mono layouts give an odd number of sound bytes, 301
    // and 903.
    constexpr int64 kFrames = 301;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        // Variants with the same extension share one file, so a write often replaces an earlier
        // one, at times a longer one: 24-bit mono with 903 bytes follows 16-bit stereo with 1204.
        std::string name = folder.file(std::string("rt") + v.extension());
        Signal signal = makeSignal(v, kFrames);
        ASSERT_TRUE(writeVariant(name, v, signal, kFrames, 48000));
        int32 channels = 0;
        float rate = 0;
        std::vector<float> got = readAll(name, &channels, &rate);
        EXPECT_EQ(channels, v.channels);
        EXPECT_EQ(rate, 48000.0f);
        // The comparison needs no tolerance, since the expected values come from the same integers
        // divided by a power of two.
        EXPECT_EQ(got, signal.expected);

        VstPath path(name.c_str());
        AudioFile file(&path);
        EXPECT_EQ(file.getFileKind(), v.wave ? AudioFile::kWave : AudioFile::kAiff);
        EXPECT_EQ(file.getSampleFormat(), v.isFloat               ? AudioFile::kFloat
                                          : v.bits == 8 && v.wave ? AudioFile::kUnsigned
                                                                  : AudioFile::kSigned);
        ASSERT_TRUE(file.open(1));
        EXPECT_EQ(file.getStreamPosition(), file.getDataOffset());
        // Host-order samples from readFrames for the widths that have them.
        if (v.bits == 16 || (v.bits == 32 && !v.isFloat)) {
            std::vector<uint8> raw(size_t(kFrames * file.getBytesPerFrame()));
            EXPECT_EQ(file.readFrames(kFrames, raw.data()), kFrames);
            // Made anew from the same seed, so it equals the signal that was written. 24-bit data
            // could not be compared like this, as it is stored in 3 bytes and handed over in 4.
            Signal again = makeSignal(v, kFrames);
            EXPECT_EQ(raw, again.frames);
        }
        file.close();
    }
}

class AudioFileSoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests of this fixture count as
        // skipped, not failed, on a machine without sox.
        if (!soxPath()) GTEST_SKIP() << "sox is not installed";
    }
};

// sox hands float samples on through 32-bit integers and rounds its float output to 24
// significant bits; integer samples are compared through its exact 32-bit integer output.
constexpr float kSoxFloatStep = 1.0f / 16777216;

// The conversion to float rounds just as makeSignal does, and the factor is an exact power of two.
// A 16-bit 32767 arrives from sox as 32767 * 65536 and becomes 32767/32768, the value this reader
// gives.
float fromInt32(int32 value) {
    return float(value) * (1.0f / 2147483648.0f);
}

// Files sox writes read as sox itself decodes them.
TEST_F(AudioFileSoxTest, ReadsWhatSoxWrites) {
    TempFolder folder;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        std::string name = folder.file(std::string("sox") + v.extension());
        std::string encoding = v.isFloat ? "floating-point" : v.bits == 8 && v.wave ? "unsigned" : "signed";
        // -D turns dither off; its noise would change the low bits of the narrow formats. -n
        // stands for no input file, and 0.02 seconds at 22050 Hz make 441 frames.
        std::vector<std::string> args = {"-D",   "-n",
                                         "-r",   "22050",
                                         "-c",   std::to_string(v.channels),
                                         "-e",   encoding,
                                         "-b",   std::to_string(v.bits),
                                         name,   "synth",
                                         "0.02", "sine",
                                         "440",  "sine",
                                         "1250"};
        ASSERT_TRUE(runSox(args));
        int32 channels = 0;
        float rate = 0;
        std::vector<float> got = readAll(name, &channels, &rate);
        EXPECT_EQ(channels, v.channels);
        EXPECT_EQ(rate, 22050.0f);
        // Mismatches are counted and checked once, so a wrong decoder gives one failure per
        // variant and not one per sample.
        size_t mismatches = 0;
        if (v.isFloat) {
            std::vector<float> reference;
            ASSERT_TRUE(soxDecode(name, reference));
            ASSERT_EQ(got.size(), reference.size());
            for (size_t i = 0; i < got.size(); ++i)
                mismatches += std::fabs(got[i] - reference[i]) > kSoxFloatStep;
        } else {
            std::vector<int32> reference;
            ASSERT_TRUE(soxDecode(name, reference));
            ASSERT_EQ(got.size(), reference.size());
            for (size_t i = 0; i < got.size(); ++i)
                mismatches += got[i] != fromInt32(reference[i]);
        }
        // Two empty results would agree in size and have no mismatch, so this makes sure that
        // something was compared.
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(mismatches, 0u);
    }
}

// Files this writer makes read in sox with the same frames, channels and rate.
TEST_F(AudioFileSoxTest, SoxReadsWhatThisWriterMakes) {
    TempFolder folder;
    constexpr int64 kFrames = 257;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        std::string name = folder.file(std::string("ours") + v.extension());
        Signal signal = makeSignal(v, kFrames);
        ASSERT_TRUE(writeVariant(name, v, signal, kFrames, 32000));
        EXPECT_EQ(soxInfo(name, "-r"), "32000");
        EXPECT_EQ(soxInfo(name, "-c"), std::to_string(v.channels));
        // sox counts the samples of one channel here, so stereo gives 257 too, not 514.
        EXPECT_EQ(soxInfo(name, "-s"), std::to_string(kFrames));
        size_t mismatches = 0, count = 0;
        if (v.isFloat) {
            std::vector<float> decoded;
            ASSERT_TRUE(soxDecode(name, decoded));
            count = decoded.size();
            // The loop stops at the shorter of the two, so a difference in length shows only in
            // the check of count below.
            for (size_t i = 0; i < decoded.size() && i < signal.expected.size(); ++i)
                mismatches += std::fabs(decoded[i] - signal.expected[i]) > kSoxFloatStep;
        } else {
            std::vector<int32> decoded;
            ASSERT_TRUE(soxDecode(name, decoded));
            count = decoded.size();
            for (size_t i = 0; i < decoded.size() && i < signal.expected.size(); ++i)
                mismatches += fromInt32(decoded[i]) != signal.expected[i];
        }
        EXPECT_EQ(count, signal.expected.size());
        EXPECT_EQ(mismatches, 0u);
    }
}

namespace {

// A file whose bytes go on behind the sound data: a chunk of loud bytes after it, the outer size
// grown to hold it.
void appendLoudChunk(const std::string& name, bool wave) {
    Bytes bytes = readFile(name);
    // The chunk is built in the byte order of its file: most significant byte first for AIFF and
    // AIFC.
    Builder tail(!wave);
    tail.chunk(wave ? "LIST" : "ANNO", Bytes(40, 0x7F));
    bytes.insert(bytes.end(), tail.bytes.begin(), tail.bytes.end());
    // The outer size leaves out the 8 bytes of the first id and of the size field itself.
    const uint32 outer = uint32(bytes.size() - 8);
    // Writes the size into bytes 4 to 7, starting with its lowest byte for WAV and with its
    // highest for AIFF.
    for (int i = 0; i < 4; ++i)
        bytes[size_t(4 + i)] = uint8(wave ? outer >> (8 * i) : outer >> (8 * (3 - i)));
    writeFile(name, bytes);
}

} // namespace

// Reads at the last frames of every layout answer the frames there are, clear the rest of the
// buffer, and answer 0 at the end; the bytes of a chunk behind the sound data are never frames.
TEST(AudioFileTest, ReadsOfTheLastFramesStopAtTheSoundData) {
    TempFolder folder;
    constexpr int64 kFrames = 301;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        std::string name = folder.file(std::string("end") + v.extension());
        Signal signal = makeSignal(v, kFrames);
        ASSERT_TRUE(writeVariant(name, v, signal, kFrames, 44100));
        appendLoudChunk(name, v.wave);
        if (!v.wave) {
            // The frame count of COMM is at byte 22: 12 bytes of outer header, 8 of chunk header
            // and 2 for the channels. This works only while COMM is the first chunk, in AIFC as
            // well.
            EXPECT_EQ(be32(readFile(name), 22), uint32(kFrames)) << "the count written stays";
        }

        VstPath path(name.c_str());
        AudioFile file(&path);
        ASSERT_TRUE(file.open(1));
        ASSERT_EQ(file.getFrameCount(), kFrames);
        const size_t width = size_t(v.channels);
        std::vector<float> out(100 * width, 9.0f);
        ASSERT_EQ(file.seekFrame(kFrames - 10), kFrames - 10);
        EXPECT_EQ(file.readFloat(100, out.data()), 10);
        // The ten frames read are frames 291 to 300 of the signal.
        for (size_t i = 0; i < 10 * width; ++i)
            EXPECT_EQ(out[i], signal.expected[size_t(kFrames - 10) * width + i]) << i;
        for (size_t i = 10 * width; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0f) << i;
        // Filled again, so a zero in the buffer can only come from the next call.
        std::fill(out.begin(), out.end(), 9.0f);
        EXPECT_EQ(file.readFloat(100, out.data()), 0);
        EXPECT_EQ(out[0], 0.0f) << "cleared at the end too";

        const int32 last = v.channels - 1;
        ASSERT_EQ(file.seekFrame(kFrames - 3), kFrames - 3);
        EXPECT_EQ(file.readChannelFloat(100, out.data(), last), 3);
        // The read started at frame 298, so index 2 is frame 300, the last one. In mono the last
        // channel is channel 0.
        EXPECT_EQ(out[2], signal.expected[size_t(kFrames - 1) * width + size_t(last)]);
        EXPECT_EQ(out[3], 0.0f);
        EXPECT_EQ(file.readChannelFloat(100, out.data(), last), 0);

        std::vector<uint8> raw(size_t(100 * file.getBytesPerFrame()));
        ASSERT_EQ(file.seekFrame(kFrames - 1), kFrames - 1);
        EXPECT_EQ(file.readFrames(100, raw.data()), 1);
        EXPECT_EQ(file.readData(int64(raw.size()), raw.data()), 0);
        // The position is given in frames and the size in bytes. From frame 299 only frames 299
        // and 300 are left, however many bytes are asked for.
        EXPECT_EQ(file.readDataAt(kFrames - 2, int64(raw.size()), raw.data()), 2);
        EXPECT_EQ(file.readDataAt(kFrames, int64(raw.size()), raw.data()), 0);
        file.close();
    }
}

namespace {

// An AIFF of 16-bit mono frames whose COMM states stated frames, with the SSND body's bytes
// and whatever chunks follow it.
Bytes aiffStating(uint32 stated, const std::vector<int16>& samples, const Bytes& behind) {
    Builder sound(true);
    // Offset and block size are zero, so the frames begin right after these 8 bytes.
    sound.u32(0).u32(0);
    for (int16 s : samples)
        sound.u16(uint16(s));
    Builder common(true);
    common.u16(1).u32(stated).u16(16).raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
    Builder chunks(true);
    // The chunks behind are appended before the FORM size is taken, so they count as a regular
    // part of the file.
    chunks.chunk("COMM", common.bytes).chunk("SSND", sound.bytes).raw(behind);
    return Builder(true).id("FORM").u32(uint32(chunks.size() + 4)).id("AIFF").raw(chunks.bytes).bytes;
}

// Answers the frame count of a file only if a read confirms it: -1 means it could not be opened,
// -2 that the count and the frames read differ.
int64 framesOffered(const std::string& name, const Bytes& bytes) {
    writeFile(name, bytes);
    VstPath path(name.c_str());
    AudioFile file(&path);
    if (!file.open(1)) return -1;
    const int64 frames = file.getFrameCount();
    // Every frame offered is there to read, and none more.
    const int64 want = frames + 64;
    std::vector<float> out(size_t(want * file.getChannels()));
    const int64 got = file.readFloat(want, out.data());
    file.close();
    // A file that offers no frames has to read 0.
    return got == (frames > 0 ? frames : 0) ? frames : -2;
}

} // namespace

// The frames a file offers are the whole frames its sound-data chunk holds, cut at the file's end
// and never more than its header states.
TEST(AudioFileTest, FramesOfferedAreThoseTheSoundDataHolds) {
    TempFolder folder;
    const std::string name = folder.file("stated.aif");
    const std::vector<int16> samples(2936, 1000);
    Builder loud(true);
    loud.chunk("APPL", Bytes(64, 0x55));
    // COMM states 5 frames more than the sound data holds. The chunk behind has enough bytes for
    // them, so a reader that trusted COMM would deliver those as sound.
    EXPECT_EQ(framesOffered(name, aiffStating(2941, samples, loud.bytes)), 2936) << "COMM overstates";
    EXPECT_EQ(framesOffered(name, aiffStating(2000, samples, loud.bytes)), 2000) << "COMM understates";
    EXPECT_EQ(framesOffered(name, aiffStating(2941, samples, {})), 2936) << "nothing behind";

    // Cut short: the bytes of the last frames are missing, and half of one frame.
    Bytes cut = aiffStating(2936, samples, {});
    // Of 5872 sound bytes 5771 remain, which are 2885 whole frames and one odd byte. That is 51
    // frames fewer, with the half frame not counted.
    cut.resize(cut.size() - 101);
    EXPECT_EQ(framesOffered(name, cut), 2936 - 51);

    // A COMM that comes after the sound data.
    Builder sound(true);
    sound.u32(0).u32(0).u16(7).u16(8).u16(9);
    Builder common(true);
    common.u16(1).u32(50).u16(16).raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
    Builder late(true);
    // The frame size is known only after the sound data has been passed, so the count cannot be
    // settled until all chunks are seen. The body has three frames, and the 50 stated do not raise
    // that.
    late.chunk("SSND", sound.bytes).chunk("ANNO", Bytes(10, 0x7F)).chunk("COMM", common.bytes);
    EXPECT_EQ(
        framesOffered(name, Builder(true).id("FORM").u32(uint32(late.size() + 4)).id("AIFF").raw(late.bytes).bytes), 3);

    // A WAV data chunk behind which a LIST chunk and an odd-sized chunk follow.
    const std::string wave = folder.file("stated.wav");
    Bytes riff = wave16(2, {1, 2, 3, 4, 5, 6});
    Builder more(false);
    more.chunk("LIST", Bytes(12, 0x7F)).chunk("odd ", Bytes(3, 0x7F));
    // The RIFF size is not grown here, unlike in appendLoudChunk, so these chunks lie behind the
    // end it states. The six stereo samples still give three frames.
    riff.insert(riff.end(), more.bytes.begin(), more.bytes.end());
    EXPECT_EQ(framesOffered(wave, riff), 3);
}
