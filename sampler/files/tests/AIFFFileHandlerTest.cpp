/*
 * Builds AIFF and AIFF-C files byte by byte and checks what AIFFFileHandler reads from them, and
 * in the other direction checks the bytes it writes. Small builders make chunk bodies, form wraps
 * them into a file, and openAiff writes that file to a temporary folder, opens it and copies the
 * results into an Opened before the file is closed. Write tests start from newAiff, fill in the
 * fields, then call create, writeFrames, close and release in that order before they read the
 * bytes back. Because the builders are separate from the writing code, an error made alike in
 * reading and writing still shows up.
 */
#include "sampler/files/AIFFFileHandler.h"

#include "sampler/files/AudioFile.h"
#include "sampler/files/tests/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

using namespace audiotest;

namespace {

// The ten-byte form in which AIFF stores its sample rate. The buffer has its full size before the
// call, because the converter writes through a plain pointer.
Bytes extended(double value) {
    Bytes bytes(10);
    doubleToIeeeExtended(value, bytes.data());
    return bytes;
}

// Body of a COMM chunk: 2 bytes of channels, 4 of frames, 2 of bits and 10 of rate, 18 in all. The
// arguments are stored unchecked, so -2 channels becomes 0xFFFE and impossible headers can be made
// on purpose.
Bytes commonBody(int32 channels, uint32 frames, int32 bits, double rate = 44100) {
    return Builder(true).u16(uint32(channels)).u32(frames).u16(uint32(bits)).raw(extended(rate)).bytes;
}

// The AIFF-C form of COMM: the 18 plain bytes, a four-character compression type and a name
// preceded by its length byte. Length byte and name together must be even: "32-bit Floating Point"
// has 21 characters, so 1 + 21 = 22 needs no pad, while an empty name takes 1 + 0 and gets one.
Bytes compressedBody(int32 channels, uint32 frames, int32 bits, const char* type, const char* name) {
    Builder b(true);
    b.raw(commonBody(channels, frames, bits)).id(type).u8(uint32(std::strlen(name)));
    b.text(name, std::strlen(name));
    if ((std::strlen(name) + 1) & 1) b.u8(0);
    return b.bytes;
}

// Body of an SSND chunk: the offset, a block size of 0, as many filler bytes as the offset says,
// then the frames. With an offset of 0 the samples start 8 bytes into the body.
Bytes soundBody(const Bytes& frames, uint32 offset = 0) {
    return Builder(true).u32(offset).u32(0).zeros(offset).raw(frames).bytes;
}

// The stored size counts the four bytes of the form type but not "FORM" or the size field itself,
// so it is the file's length less 8.
Bytes form(const char* type, const Bytes& chunks) {
    return Builder(true).id("FORM").u32(uint32(chunks.size() + 4)).id(type).raw(chunks).bytes;
}

// INST with the given keys and both loops over markers 1/2 and 3/4.
Bytes instrumentBody(int32 sustainMode, int32 releaseMode, uint8 baseNote = 60) {
    // The body is 20 bytes long. 0xFE is a detune of -2 and 0xFFFD a gain of -3, so both fields
    // must be read as signed. Loop ends are marker ids, not frame positions, and mean nothing
    // without a MARK chunk that defines them.
    return Builder(true)
        .u8(baseNote)
        .u8(0xFE)
        .u8(40)
        .u8(80)
        .u8(5)
        .u8(120)
        .u16(0xFFFD)
        .u16(uint32(sustainMode))
        .u16(1)
        .u16(2)
        .u16(uint32(releaseMode))
        .u16(3)
        .u16(4)
        .bytes;
}

// Body of a MARK chunk: the count, then for each marker its id, its frame position and a name
// padded like the one in compressedBody. A marker takes 8 bytes without a name and 12 with "loop",
// so a reader has to step by the name's length.
Bytes markerBody(std::initializer_list<std::pair<uint32, uint32>> markers, const char* name = "") {
    Builder b(true);
    b.u16(uint32(markers.size()));
    for (auto [id, position] : markers) {
        b.u16(id).u32(position).u8(uint32(std::strlen(name)));
        b.text(name, std::strlen(name));
        if ((std::strlen(name) + 1) & 1) b.u8(0);
    }
    return b.bytes;
}

// Body of the APPL chunk that holds slices: 20 bytes of fields and 1000 zeros, then three 32-bit
// values per slice. Three slices give 1020 + 36 = 1056 bytes. The tempo is stored in thousandths,
// so 95500 means 95.5.
Bytes rexBody(uint32 layout, std::initializer_list<std::array<int32, 3>> slices, uint32 tempo) {
    Builder b(true);
    b.id("REX ").u32(layout).u16(1).zeros(4).u16(uint32(slices.size())).u32(tempo).zeros(1000);
    for (const auto& slice : slices)
        for (int32 value : slice)
            b.u32(uint32(value));
    return b.bytes;
}

// What openAiff saw, copied out so that it outlives the AudioFile. After a failed open only kind
// is filled in; the -1 in format cannot be mistaken for a format that was read.
struct Opened {
    bool ok = false;
    int64 frames = 0;
    int32 channels = 0;
    int32 bits = 0;
    int32 format = -1;
    int32 kind = -1;
    int64 dataOffset = 0;
    float rate = 0;
    AudioFileInstrument instrument;
    AudioFileSliceData slices;
};

// Writes the bytes to t.aif and opens them. The name is the same at each call, so a loop over many
// cases needs only one folder and leaves one file in it.
Opened openAiff(const TempFolder& folder, const Bytes& bytes) {
    std::string name = folder.file("t.aif");
    writeFile(name, bytes);
    VstPath path(name.c_str());
    AudioFile file(&path);
    Opened result;
    // The kind is read before the handler is replaced, so it is the file's own finding from its
    // name and content.
    result.kind = file.getFileKind();
    auto* handler = new AIFFFileHandler(&file);
    // Forces the AIFF reader on whatever the bytes hold. Without this, the cases with WAV data or
    // another form type might be judged by a different handler and would prove nothing about this
    // one.
    file.setHandler(handler);
    result.ok = file.open(1);
    if (result.ok) {
        EXPECT_TRUE(file.isBigEndian());
        result.frames = file.getFrameCount();
        result.channels = file.getChannels();
        result.bits = file.getBitsPerSample();
        result.format = file.getSampleFormat();
        result.dataOffset = file.getDataOffset();
        result.rate = file.getSampleRate();
        result.instrument = file.getInstrument();
        result.slices = handler->getSliceData();
        if (result.frames > 0) {
            // Whatever the header claims, the frames reported must lie inside the file. A plain
            // stereo file has its data at 54, and 54 + 10 * 4 = 94 is exactly its length. This
            // runs for each case that opens with frames, the truncated ones included.
            EXPECT_LE(result.dataOffset + result.frames * file.getBytesPerFrame(), int64(bytes.size()));
        }
        file.close();
    }
    return result;
}

// Makes a file to be written; the caller must call create, and release it at the end. The name
// must end in .aif, as the handler is chosen by the AudioFile itself and the check here relies on
// it.
AudioFile* newAiff(const std::string& name, int16 channels, int16 bits, int32 format = AudioFile::kSigned) {
    VstPath path(name.c_str());
    AudioFile* file = new AudioFile(&path);
    EXPECT_NE(dynamic_cast<AIFFFileHandler*>(file->getHandler()), nullptr);
    file->setChannels(channels);
    file->setSampleRate(44100);
    file->setBitsPerSample(bits);
    // Bits are rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes per channel, and a
    // stereo float frame takes 2 * 4 = 8.
    file->setBytesPerFrame(int16(channels * ((bits + 7) / 8)));
    file->setSampleFormat(format);
    return file;
}

} // namespace

TEST(AIFFFileHandlerTest, ExtendedNumbers) {
    // 44100 is 0xAC44, whose top bit is already set, so it appears unshifted at the start of the
    // mantissa. The exponent is 15 above the bias: 0x3FFF + 15 = 0x400E.
    EXPECT_EQ(extended(44100), (Bytes{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(extended(0), Bytes(10, 0));
    // The sign is the top bit of the first byte: 1 has the exponent 0x3FFF, and with the sign it
    // becomes 0xBFFF.
    EXPECT_EQ(extended(-1)[0], 0xBF);
    for (double rate : {44100.0, 8000.0, 22050.0, 48000.0, 96000.0, 11025.5, 0.001, -3.25, 1e300}) {
        Bytes bytes = extended(rate);
        // Exact equality is right here: the 64-bit mantissa holds all 53 bits of a double, so
        // nothing may be rounded on the way there and back.
        EXPECT_EQ(ieeeExtendedToDouble(bytes.data()), rate) << rate;
    }
    Bytes zero(10, 0);
    EXPECT_EQ(ieeeExtendedToDouble(zero.data()), 0.0);
    // The largest exponent with an empty mantissa, where even the leading bit is clear, must still
    // read as infinity.
    Bytes infinite = {0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::isinf(ieeeExtendedToDouble(infinite.data())));
}

TEST(AIFFFileHandlerTest, SixteenBitMonoHeaderAndItsCompletion) {
    TempFolder folder;
    std::string name = folder.file("m.aif");
    AudioFile* file = newAiff(name, 1, 16);
    ASSERT_TRUE(file->create());
    // 12 bytes of FORM, 8 + 18 of COMM and 8 + 8 of SSND make 54. The header is in the file before
    // the first frame is written.
    EXPECT_EQ(file->getDataOffset(), 54);
    EXPECT_EQ(readFile(name).size(), 54u);
    std::vector<int16> frames(100);
    for (int i = 0; i < 100; ++i)
        frames[size_t(i)] = int16(i * 300 - 15000);
    EXPECT_EQ(file->writeFrames(100, frames.data()), 100);
    EXPECT_TRUE(file->close());
    file->release();

    Bytes b = readFile(name);
    ASSERT_EQ(b.size(), 254u);
    EXPECT_EQ(std::memcmp(b.data(), "FORM", 4), 0);
    // The sizes depend on how many frames were written, so they are checked after close: 254 - 8 =
    // 246 for FORM, and 200 bytes of samples plus the 8 of offset and block size for SSND.
    EXPECT_EQ(be32(b, 4), 246u);
    EXPECT_EQ(std::memcmp(&b[8], "AIFFCOMM", 8), 0);
    EXPECT_EQ(be32(b, 16), 18u);
    EXPECT_EQ(be16(b, 20), 1u);
    EXPECT_EQ(be32(b, 22), 100u);
    EXPECT_EQ(be16(b, 26), 16u);
    EXPECT_EQ(Bytes(b.begin() + 28, b.begin() + 38), extended(44100));
    EXPECT_EQ(std::memcmp(&b[38], "SSND", 4), 0);
    EXPECT_EQ(be32(b, 42), 208u);
    EXPECT_EQ(be32(b, 46), 0u);
    // The first sample is 0 * 300 - 15000, stored as 0xC568 with 0xC5 first.
    EXPECT_EQ(be16(b, 54), uint32(uint16(-15000))); // samples most significant byte first
}

TEST(AIFFFileHandlerTest, FloatFilesAreAifcWithThirtyTwoBitSamples) {
    TempFolder folder;
    std::string name = folder.file("f.aif");
    AudioFile* file = newAiff(name, 2, 32, AudioFile::kFloat);
    ASSERT_TRUE(file->create());
    // The longer COMM body of 18 + 4 + 22 = 44 bytes moves the data to 12 + 52 + 16 = 80, which
    // leaves no room for a further chunk.
    EXPECT_EQ(file->getDataOffset(), 80);
    Bytes header = readFile(name);
    ASSERT_EQ(header.size(), 80u);
    EXPECT_EQ(be16(header, 26), 32u);
    float samples[4] = {0.5f, -0.5f, 1.5f, -0.0f};
    file->writeFrames(2, samples);
    file->close();
    file->release();

    Bytes b = readFile(name);
    EXPECT_EQ(std::memcmp(&b[8], "AIFCCOMM", 8), 0);
    EXPECT_EQ(be32(b, 16), 44u);
    EXPECT_EQ(be16(b, 26), 32u); // the sample size stays 32 when the header is completed
    EXPECT_EQ(std::memcmp(&b[38], "fl32", 4), 0);
    EXPECT_EQ(b[42], 21);
    EXPECT_EQ(std::memcmp(&b[43], "32-bit Floating Point", 21), 0);
    // 0.5f has the bit pattern 0x3F000000; floats are turned to big-endian order like the
    // integers.
    EXPECT_EQ(be32(b, 80), 0x3F000000u);

    Opened opened = openAiff(folder, b);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.format, AudioFile::kFloat);
    EXPECT_EQ(opened.bits, 32);
    EXPECT_EQ(opened.frames, 2);
    EXPECT_EQ(opened.dataOffset, 80);
}

TEST(AIFFFileHandlerTest, InstrumentAndLoopsRoundTrip) {
    TempFolder folder;
    std::string name = folder.file("i.aif");
    AudioFile* file = newAiff(name, 1, 16);
    // The instrument has to be filled in before create, because create lays down the header and
    // thereby fixes where the sound data starts.
    AudioFileInstrument& instrument = file->getInstrument();
    instrument.write = true;
    instrument.baseNote = 48;
    instrument.detune = -12;
    instrument.lowNote = 40;
    instrument.highNote = 55;
    instrument.lowVelocity = 20;
    instrument.highVelocity = 90;
    instrument.gain = -3;
    instrument.sustainLoopMode = 2;
    instrument.sustainLoopStart = 1000;
    instrument.sustainLoopEnd = 2000;
    ASSERT_TRUE(file->create());
    // 70 bytes more than the plain header of 54: the instrument and its markers are stored ahead
    // of the sound data.
    EXPECT_EQ(file->getDataOffset(), 54 + 38 + 32);
    // The file must be longer than the loop: a loop end past the last frame is pulled back when
    // read, so with fewer than 2001 frames the 2000 would not come back.
    std::vector<int16> frames(3000);
    file->writeFrames(3000, frames.data());
    file->close();
    file->release();

    Opened opened = openAiff(folder, readFile(name));
    ASSERT_TRUE(opened.ok);
    const AudioFileInstrument& got = opened.instrument;
    EXPECT_TRUE(got.present);
    EXPECT_EQ(got.baseNote, 48);
    EXPECT_EQ(got.detune, -12);
    EXPECT_EQ(got.lowNote, 40);
    EXPECT_EQ(got.highNote, 55);
    EXPECT_EQ(got.lowVelocity, 20);
    EXPECT_EQ(got.highVelocity, 90);
    EXPECT_EQ(got.gain, -3);
    EXPECT_EQ(got.sustainLoopMode, 2);
    EXPECT_EQ(got.sustainLoopStart, 1000u);
    EXPECT_EQ(got.sustainLoopEnd, 2000u);
    EXPECT_EQ(got.releaseLoopMode, 0); // an unused loop is written off
    EXPECT_EQ(opened.frames, 3000);
}

TEST(AIFFFileHandlerTest, HeaderTable) {
    const Bytes frames16 = Bytes(40, 0x12); // 20 mono or 10 stereo frames
    const Bytes comm = commonBody(2, 10, 16);
    // A row that must not open leaves its other fields at 0, as they are not compared. Frame
    // counts follow the bytes present: FL32 counts as 32 bits although its header says 16, so 40
    // bytes give 10 mono frames, and a claim of 0xFFFFFFFF stereo frames is cut to 40 / 4 = 10.
    // The JUNK size of 0xFFFFFFFF plus the 8 header bytes would wrap to 7 in 32 bits, and a walk
    // that trusted the sum could go round for ever.
    struct Case {
        const char* name;
        Bytes file;
        bool ok;
        int64 frames = 0;
        int32 channels = 0;
        int32 bits = 0;
        int32 format = 1;
    } cases[] = {
        {"plain", form("AIFF", Builder(true).chunk("COMM", comm).chunk("SSND", soundBody(frames16)).bytes), true, 10, 2,
         16},
        {"SSND before COMM", form("AIFF", Builder(true).chunk("SSND", soundBody(frames16)).chunk("COMM", comm).bytes),
         true, 10, 2, 16},
        {"8-bit odd data with its pad",
         form("AIFF", Builder(true).chunk("SSND", soundBody({1, 2, 3})).chunk("COMM", commonBody(1, 3, 8)).bytes), true,
         3, 1, 8},
        {"AIFC NONE",
         form("AIFC", Builder(true)
                          .chunk("COMM", compressedBody(2, 10, 16, "NONE", "not compressed"))
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         true, 10, 2, 16},
        {"AIFC FL32",
         form("AIFC", Builder(true)
                          .chunk("COMM", compressedBody(1, 10, 16, "FL32", "float"))
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         true, 10, 1, 32, 2},
        {"AIFC ulaw",
         form("AIFC", Builder(true)
                          .chunk("COMM", compressedBody(1, 10, 16, "ulaw", "uLaw 2:1"))
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         false},
        {"AIFC little-endian",
         form("AIFC", Builder(true)
                          .chunk("COMM", compressedBody(1, 10, 16, "sowt", ""))
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         false},
        {"AIFC without compression type",
         form("AIFC", Builder(true).chunk("COMM", comm).chunk("SSND", soundBody(frames16)).bytes), false},
        {"TVst after COMM marks float",
         form("AIFF", Builder(true)
                          .chunk("COMM", commonBody(1, 10, 32))
                          .chunk("APPL", Builder(true).id("TVst").bytes)
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         true, 10, 1, 32, 2},
        {"Tvst before COMM marks float",
         form("AIFF", Builder(true)
                          .chunk("APPL", Builder(true).id("Tvst").bytes)
                          .chunk("COMM", commonBody(1, 10, 32))
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         true, 10, 1, 32, 2},
        {"TVst with 16 bits changes nothing",
         form("AIFF", Builder(true)
                          .chunk("APPL", Builder(true).id("TVst").bytes)
                          .chunk("COMM", comm)
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         true, 10, 2, 16},
        {"loop-library chunks are passed over",
         form("AIFF", Builder(true)
                          .chunk("basc", Bytes(84, 0x55))
                          .chunk("trns", Bytes(31, 0x66))
                          .chunk("COMM", comm)
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         true, 10, 2, 16},
        {"0 channels",
         form("AIFF", Builder(true).chunk("COMM", commonBody(0, 10, 16)).chunk("SSND", soundBody(frames16)).bytes),
         false},
        {"negative channels",
         form("AIFF", Builder(true).chunk("COMM", commonBody(-2, 10, 16)).chunk("SSND", soundBody(frames16)).bytes),
         false},
        {"0 bits",
         form("AIFF", Builder(true).chunk("COMM", commonBody(1, 10, 0)).chunk("SSND", soundBody(frames16)).bytes),
         false},
        {"64 bits",
         form("AIFF", Builder(true).chunk("COMM", commonBody(1, 10, 64)).chunk("SSND", soundBody(frames16)).bytes),
         false},
        {"12 bits read as 16",
         form("AIFF", Builder(true).chunk("COMM", commonBody(1, 20, 12)).chunk("SSND", soundBody(frames16)).bytes),
         true, 20, 1, 16},
        {"COMM cut short",
         form("AIFF", Builder(true)
                          .chunk("COMM", Bytes(comm.begin(), comm.begin() + 8))
                          .chunk("SSND", soundBody(frames16))
                          .bytes),
         false},
        {"frame count beyond the file",
         form("AIFF",
              Builder(true).chunk("COMM", commonBody(2, 0xFFFFFFFFu, 16)).chunk("SSND", soundBody(frames16)).bytes),
         true, 10, 2, 16},
        {"zero frames",
         form("AIFF", Builder(true).chunk("COMM", commonBody(2, 0, 16)).chunk("SSND", soundBody({})).bytes), true, 0, 2,
         16},
        {"SSND offset past the end counts as 0",
         form("AIFF", Builder(true).chunk("COMM", comm).id("SSND").u32(48).u32(0x7FFFFFFF).u32(0).raw(frames16).bytes),
         true, 10, 2, 16},
        {"SSND offset inside the file skips bytes",
         form("AIFF", Builder(true).chunk("COMM", comm).chunk("SSND", soundBody(frames16, 8)).bytes), true, 10, 2, 16},
        {"SSND cut short", form("AIFF", Builder(true).chunk("COMM", comm).chunk("SSND", {0, 0}).bytes), false},
        {"no SSND", form("AIFF", Builder(true).chunk("COMM", comm).bytes), false},
        {"no COMM", form("AIFF", Builder(true).chunk("SSND", soundBody(frames16)).bytes), false},
        {"second COMM ends the walk",
         form("AIFF", Builder(true).chunk("COMM", comm).chunk("COMM", comm).chunk("SSND", soundBody(frames16)).bytes),
         false},
        {"other form type", form("8SVX", Builder(true).chunk("COMM", comm).chunk("SSND", soundBody(frames16)).bytes),
         false},
        {"chunk size that would wrap backwards",
         form("AIFF",
              Builder(true).chunk("COMM", comm).id("JUNK").u32(0xFFFFFFFFu).chunk("SSND", soundBody(frames16)).bytes),
         false},
        {"WAV data", Builder(false).id("RIFF").u32(4).id("WAVE").bytes, false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = openAiff(folder, c.file);
        EXPECT_EQ(opened.ok, c.ok);
        // The comparison above has already reported a wrong outcome; the fields of a file that did
        // not open hold only defaults and would add misleading failures.
        if (!c.ok || !opened.ok) continue;
        EXPECT_EQ(opened.frames, c.frames);
        EXPECT_EQ(opened.channels, c.channels);
        EXPECT_EQ(opened.bits, c.bits);
        EXPECT_EQ(opened.format, c.format);
        EXPECT_EQ(opened.rate, 44100.0f);
    }
}

// Fault: impossible rates (endless, 0, negative) were taken as they came.
TEST(AIFFFileHandlerTest, RatesOutsideThePlayedRangeAreRefused) {
    // Both have the largest exponent; they differ in the bits after the mantissa's leading one,
    // which are zero for infinity and not for NaN. NaN needs a row of its own because any ordered
    // comparison with it is false, so a test such as rate < lowest || rate > highest would let it
    // through.
    const Bytes infinite{0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
    const Bytes notANumber{0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0};
    // The two limits themselves must be accepted, so the range includes both ends.
    struct Case {
        const char* name;
        Bytes rate;
        bool ok;
    } cases[] = {
        {"44100", extended(44100), true},
        {"lowest", extended(AudioFile::kMinSampleRate), true},
        {"highest", extended(AudioFile::kMaxSampleRate), true},
        {"+inf", infinite, false},
        {"NaN", notANumber, false},
        {"0", extended(0), false},
        {"negative", extended(-44100), false},
        {"below 1 Hz", extended(0.5), false},
        {"above the highest", extended(AudioFile::kMaxSampleRate * 2), false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand because commonBody takes the rate as a double, while here the ten bytes
        // must reach the file unchanged. Four 16-bit mono frames match the 8 bytes of sound, so
        // the rate alone decides the outcome.
        Bytes common = Builder(true).u16(1).u32(4).u16(16).raw(c.rate).bytes;
        Opened opened = openAiff(
            folder, form("AIFF", Builder(true).chunk("COMM", common).chunk("SSND", soundBody(Bytes(8))).bytes));
        EXPECT_EQ(opened.ok, c.ok);
    }
}

TEST(AIFFFileHandlerTest, InstrumentAndMarkerChunks) {
    const Bytes comm = commonBody(1, 3000, 8);
    const Bytes sound = soundBody(Bytes(3000));
    TempFolder folder;
    // Puts the given chunks between a valid COMM and SSND for 3000 frames of 8-bit mono, so that
    // only the chunks under test differ.
    auto open = [&](const Bytes& chunks) {
        return openAiff(folder, form("AIFF", Builder(true).chunk("COMM", comm).raw(chunks).chunk("SSND", sound).bytes));
    };

    // The loops name markers 1 to 4, so the sustain loop runs from 1000 to 2000 and the release
    // loop from 5 to 9. MARK comes first here and last in the cases below: the ids can be resolved
    // only when both chunks have been read.
    Opened both = open(Builder(true)
                           .chunk("MARK", markerBody({{1, 1000}, {2, 2000}, {3, 5}, {4, 9}}, "loop"))
                           .chunk("INST", instrumentBody(1, 2))
                           .bytes);
    ASSERT_TRUE(both.ok);
    EXPECT_TRUE(both.instrument.present);
    EXPECT_EQ(both.instrument.baseNote, 60);
    EXPECT_EQ(both.instrument.detune, -2);
    EXPECT_EQ(both.instrument.lowNote, 40);
    EXPECT_EQ(both.instrument.highNote, 80);
    EXPECT_EQ(both.instrument.lowVelocity, 5);
    EXPECT_EQ(both.instrument.highVelocity, 120);
    EXPECT_EQ(both.instrument.gain, -3);
    EXPECT_EQ(both.instrument.sustainLoopMode, 1);
    EXPECT_EQ(both.instrument.sustainLoopStart, 1000u);
    EXPECT_EQ(both.instrument.sustainLoopEnd, 2000u);
    EXPECT_EQ(both.instrument.releaseLoopMode, 2);
    EXPECT_EQ(both.instrument.releaseLoopStart, 5u);
    EXPECT_EQ(both.instrument.releaseLoopEnd, 9u);

    Opened noMarkers = open(Builder(true).chunk("INST", instrumentBody(1, 1)).bytes);
    ASSERT_TRUE(noMarkers.ok);
    EXPECT_TRUE(noMarkers.instrument.present);
    EXPECT_EQ(noMarkers.instrument.baseNote, 60);
    // With no markers to look up, the loops are switched off, while the keys, velocities and gain
    // of the instrument stay in force.
    EXPECT_EQ(noMarkers.instrument.sustainLoopMode, 0);
    EXPECT_EQ(noMarkers.instrument.releaseLoopMode, 0);

    Opened pastTheEnd = open(
        Builder(true).chunk("INST", instrumentBody(1, 7)).chunk("MARK", markerBody({{1, 2999}, {2, 90000}})).bytes);
    ASSERT_TRUE(pastTheEnd.ok);
    EXPECT_EQ(pastTheEnd.instrument.sustainLoopStart, 2999u);
    // Marker 2 lies at 90000 in a file of 3000 frames and is pulled back to the last frame, 2999.
    // Marker 1 is already there and stays.
    EXPECT_EQ(pastTheEnd.instrument.sustainLoopEnd, 2999u);
    EXPECT_EQ(pastTheEnd.instrument.releaseLoopMode, 0); // play mode 7 is no loop

    // A marker count far beyond what the chunk holds reads only the markers that are there.
    Bytes lying = markerBody({{1, 10}, {2, 20}});
    // The first two bytes are the marker count, which now claims 65535 where the chunk holds two.
    lying[0] = 0xFF;
    lying[1] = 0xFF;
    Opened counted = open(Builder(true).chunk("INST", instrumentBody(1, 0)).chunk("MARK", lying).bytes);
    ASSERT_TRUE(counted.ok);
    EXPECT_EQ(counted.instrument.sustainLoopStart, 10u);
    EXPECT_EQ(counted.instrument.sustainLoopEnd, 20u);

    Opened plain = open({});
    EXPECT_FALSE(plain.instrument.present);
}

TEST(AIFFFileHandlerTest, SliceDataIsKeptAndWrittenBack) {
    TempFolder folder;
    Bytes rex = rexBody(AIFFFileHandler::kRexLayout, {{{0, 100, 7}}, {{100, 250, -1}}, {{250, 400, 3}}}, 95500);
    Bytes original = form("AIFF", Builder(true)
                                      .chunk("COMM", commonBody(1, 400, 16))
                                      .chunk("APPL", rex)
                                      .chunk("SSND", soundBody(Bytes(800, 0x01)))
                                      .bytes);
    std::string name = folder.file("loop.aif");
    writeFile(name, original);
    VstPath path(name.c_str());
    // The file is never opened here: its kind and its slices must be known as soon as it has been
    // constructed.
    AudioFile file(&path);
    EXPECT_EQ(file.getFileKind(), AudioFile::kAiffSlices);
    auto* handler = dynamic_cast<AIFFFileHandler*>(file.getHandler());
    ASSERT_NE(handler, nullptr);
    // A reference into the handler of file, so file must live until the slices have been copied
    // into the new one.
    AudioFileSliceData& slices = handler->getSliceData();
    EXPECT_TRUE(slices.present);
    EXPECT_EQ(slices.tempo, 95.5);
    ASSERT_EQ(slices.slices.size(), 3u);
    EXPECT_EQ(slices.slices[1].values[0], 100);
    EXPECT_EQ(slices.slices[1].values[1], 250);
    EXPECT_EQ(slices.slices[1].values[2], -1);

    // A new file given the slice data stores the same application chunk.
    std::string copyName = folder.file("copy.aif");
    AudioFile* copy = newAiff(copyName, 1, 16);
    // The slices must be in place before create, which writes their chunk into the header.
    dynamic_cast<AIFFFileHandler*>(copy->getHandler())->getSliceData() = slices;
    ASSERT_TRUE(copy->create());
    // The plain 54 bytes plus one APPL chunk: 8 of chunk header, 1020 of fixed fields and zeros,
    // and 3 * 12 for the slices.
    EXPECT_EQ(copy->getDataOffset(), 54 + 8 + 1020 + 36);
    std::vector<int16> frames(400, 0x0101);
    copy->writeFrames(400, frames.data());
    copy->close();
    copy->release();
    Bytes written = readFile(copyName);
    Builder expectedChunk(true);
    expectedChunk.chunk("APPL", rex);
    // Stops the test if the file is too short; the iterators below would otherwise run past the
    // end of the vector.
    ASSERT_GE(written.size(), 38 + expectedChunk.size());
    // APPL follows COMM directly, at 12 + 8 + 18 = 38. The whole chunk is compared, so the zero
    // block and the stored tempo must come back byte for byte too.
    EXPECT_EQ(Bytes(written.begin() + 38, written.begin() + 38 + long(expectedChunk.size())), expectedChunk.bytes);
    Opened reread = openAiff(folder, written);
    ASSERT_TRUE(reread.ok);
    EXPECT_EQ(reread.slices.slices.size(), 3u);
    EXPECT_EQ(reread.slices.tempo, 95.5);

    // Another layout value, or no slices, leaves the chunk unread.
    for (const Bytes& other :
         {rexBody(0x12345678, {{{1, 2, 3}}}, 1000), rexBody(AIFFFileHandler::kRexLayout, {}, 1000)}) {
        Opened skipped = openAiff(folder, form("AIFF", Builder(true)
                                                           .chunk("COMM", commonBody(1, 4, 16))
                                                           .chunk("APPL", other)
                                                           .chunk("SSND", soundBody(Bytes(8)))
                                                           .bytes));
        ASSERT_TRUE(skipped.ok);
        EXPECT_FALSE(skipped.slices.present);
    }

    // A stored tempo that is not positive read signed (0x80000000 once gave a negative tempo)
    // gives the default; the slices are still read.
    for (uint32 stored : {0x80000000u, 0xFFFFFFFFu, 0u}) {
        Opened bad = openAiff(folder, form("AIFF", Builder(true)
                                                       .chunk("COMM", commonBody(1, 4, 16))
                                                       .chunk("APPL", rexBody(AIFFFileHandler::kRexLayout,
                                                                              {{{0, 2, 0}}}, stored))
                                                       .chunk("SSND", soundBody(Bytes(8)))
                                                       .bytes));
        ASSERT_TRUE(bad.ok) << stored;
        EXPECT_TRUE(bad.slices.present) << stored;
        EXPECT_EQ(bad.slices.tempo, 120.0) << stored;
    }
}

TEST(AIFFFileHandlerTest, EveryTruncationIsSafe) {
    // Holds the chunk types the reader treats in their own way, with a skipped one among them, so
    // that a cut can fall inside any of these.
    Bytes full = form("AIFF", Builder(true)
                                  .chunk("COMM", commonBody(2, 16, 16))
                                  .chunk("MARK", markerBody({{1, 2}, {2, 9}}, "abc"))
                                  .chunk("INST", instrumentBody(1, 0))
                                  .chunk("APPL", rexBody(AIFFFileHandler::kRexLayout, {{{1, 2, 3}}}, 120000))
                                  .chunk("basc", Bytes(9, 1))
                                  .chunk("SSND", soundBody(Bytes(64, 0x33)))
                                  .bytes);
    TempFolder folder;
    // Every length around the chunk boundaries; the zero block of the slice chunk is sampled.
    for (size_t length = 0; length <= full.size(); ++length) {
        // FORM, COMM, MARK and INST take 12 + 26 + 30 + 28 = 96 bytes, and the zero block starts
        // at 124, so the lengths up to 140 cover the fields before it. The last 120 lengths cover
        // the slices and the chunks after them. In between, only multiples of 61 are tried.
        if (length > 140 && length + 120 < full.size() && length % 61 != 0) continue;
        SCOPED_TRACE(length);
        Opened opened = openAiff(folder, Bytes(full.begin(), full.begin() + long(length)));
        // A cut file may open or be refused; both are accepted. If it opens, it must not report
        // more than the 64 / 4 = 16 frames of the whole file, and openAiff checks that they lie
        // within the cut length.
        if (opened.ok) {
            EXPECT_LE(opened.frames, 16);
        }
    }
    // The whole file must open with all its frames; otherwise the loop above would also pass if
    // the reader refused everything.
    EXPECT_EQ(openAiff(folder, full).frames, 16);
}
