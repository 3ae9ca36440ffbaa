/*
 * Writes and reads small WAV files through an AudioFile whose only handler is a WaveFileHandler.
 * Byte images are assembled chunk by chunk, put in a temporary folder and opened, and what the
 * reader reports is copied out before the file object goes. The writing tests go the other way:
 * they set the sample layout and instrument, call create(), write frames, close, and only then
 * compare the bytes on disk. The table tests feed headers with unusual, contradictory or shortened
 * fields and state for each whether it opens and with which values.
 */
#include "sampler/files/WaveFileHandler.h"

#include "sampler/files/AudioFile.h"
#include "sampler/files/tests/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

using namespace audiotest;

namespace {

// A format chunk's body; the block align is the one channels and bits make unless given.
Bytes formatBody(uint32 tag, uint32 channels, uint32 bits, uint32 rate = 44100,
                 std::optional<uint32> givenAlign = std::nullopt) {
    // Bits are rounded up to whole bytes before the channels multiply them: 12 bits take (12 + 7)
    // / 8 = 2 bytes and 20 bits take 3, so 24-bit stereo gets 2 * 3 = 6. With 0 bits or 0 channels
    // the align becomes 0.
    const uint32 align = givenAlign ? *givenAlign : channels * ((bits + 7) / 8);
    // The fields add up to 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes. The byte rate follows the align in
    // use, so a given align changes both fields together.
    return Builder(false).u16(tag).u16(channels).u32(rate).u32(rate * align).u16(align).u16(bits).bytes;
}

// Cuts off the trailing bits field and leaves 14 bytes, so that a reader has only the block align
// to find the sample size from. The body must hold at least two bytes, or the unsigned size would
// wrap.
Bytes withoutBits(Bytes body) {
    body.resize(body.size() - 2);
    return body;
}

// A RIFF file of the chunks given, with its RIFF size filled in.
Bytes riff(const Bytes& chunks) {
    Builder b(false);
    // The RIFF size leaves out its own 8 bytes of id and size but counts the 4 of "WAVE". A
    // 24-byte format chunk and a 48-byte data chunk give 72 + 4 = 76, in a file of 84 bytes.
    b.id("RIFF").u32(uint32(chunks.size() + 4)).id("WAVE").raw(chunks);
    return b.bytes;
}

// A smpl chunk's body. Each loop is given as type, first frame and last frame, the last one
// included, as the chunk stores it. A declared count replaces the real one, so that the header can
// promise more loops than follow.
Bytes samplerBody(uint32 unityNote, uint32 fraction, std::initializer_list<std::array<uint32, 3>> loops,
                  std::optional<uint32> declared = std::nullopt) {
    Builder b(false);
    b.u32(0).u32(0).u32(22675).u32(unityNote).u32(fraction).u32(0).u32(0).u32(declared ? *declared
                                                                                       : uint32(loops.size()));
    // This ninth field ends the fixed part at 36 bytes. Each loop then adds 24, so a body with one
    // loop is 60 bytes long and one with two is 84.
    b.u32(0);
    for (const auto& loop : loops)
        b.u32(0).u32(loop[0]).u32(loop[1]).u32(loop[2]).u32(0).u32(0);
    return b.bytes;
}

// Values copied out of an AudioFile, so that a test can check them after the file object is gone.
// A refused file leaves the defaults; the format of -1 differs from the 0, 1 and 2 expected in the
// header table.
struct Opened {
    bool ok = false;
    int64 frames = 0;
    int32 channels = 0;
    int32 bits = 0;
    int32 format = -1;
    int32 bytesPerFrame = 0;
    int64 dataOffset = 0;
    AudioFileInstrument instrument;
};

// Reads a file through the WAV handler alone.
Opened openWave(const TempFolder& folder, const Bytes& bytes) {
    // One name serves all calls within a folder, so a test that loops has the previous case's file
    // replaced and must finish with one result before it asks for the next.
    std::string name = folder.file("t.wav");
    writeFile(name, bytes);
    VstPath path(name.c_str());
    AudioFile file(&path);
    // The handler needs the file it works for and is then handed to that file, so nothing here
    // deletes it. It has to be set before open(), as it is what understands the format.
    file.setHandler(new WaveFileHandler(&file));
    Opened result;
    result.ok = file.open(1);
    if (result.ok) {
        result.frames = file.getFrameCount();
        result.channels = file.getChannels();
        result.bits = file.getBitsPerSample();
        result.format = file.getSampleFormat();
        result.bytesPerFrame = file.getBytesPerFrame();
        result.dataOffset = file.getDataOffset();
        result.instrument = file.getInstrument();
        EXPECT_FALSE(file.isBigEndian());
        // Whatever the header says, the frames lie inside the file.
        if (result.frames > 0) {
            // The plain stereo case meets this bound exactly: 44 + 10 * 4 = 84 bytes. The sum is
            // done in 64 bits, so a huge frame count could not wrap round and pass. Without frames
            // there is nothing to bound, and the offset goes unchecked.
            EXPECT_LE(result.dataOffset + result.frames * result.bytesPerFrame, int64(bytes.size()));
        }
        file.close();
    }
    return result;
}

// Prepares a file for writing but does not create it, which leaves the caller room to fill in the
// instrument first. The caller then calls create(), writes, closes and gives the object up with
// release().
AudioFile* newWave(const std::string& name, int16 channels, int16 bits, int32 format = AudioFile::kSigned) {
    VstPath path(name.c_str());
    AudioFile* file = new AudioFile(&path);
    file->setHandler(new WaveFileHandler(file));
    file->setChannels(channels);
    file->setSampleRate(44100);
    file->setBitsPerSample(bits);
    // The frame size is set by hand and has to agree with the channels and bits set above: 24-bit
    // stereo gives 2 * 3 = 6 bytes.
    file->setBytesPerFrame(int16(channels * ((bits + 7) / 8)));
    file->setSampleFormat(format);
    return file;
}

} // namespace

// The header is 12 bytes of RIFF and "WAVE", 24 of format chunk and 8 of data chunk header. Ten
// frames of 4 bytes follow, which makes 84 in all.
TEST(WaveFileHandlerTest, SixteenBitStereoHeaderIs44Bytes) {
    TempFolder folder;
    std::string name = folder.file("s.wav");
    AudioFile* file = newWave(name, 2, 16);
    ASSERT_TRUE(file->create());
    EXPECT_EQ(file->getDataOffset(), 44);
    int16 frames[20] = {};
    EXPECT_EQ(file->writeFrames(10, frames), 10);
    // The bytes are read back only after closing, because both the RIFF size and the data size
    // count frames that had not been written when create() ran.
    EXPECT_TRUE(file->close());
    file->release();

    Bytes b = readFile(name);
    ASSERT_EQ(b.size(), 44u + 40u);
    // The data chunk is built as a bare header that states 40 bytes without holding them, so
    // riff() counts just 4 + 24 + 8 = 36. The next line adds the 40; the sum of 76 still fits the
    // low byte of the little-endian size.
    Bytes expected = riff(Builder(false).chunk("fmt ", formatBody(1, 2, 16)).id("data").u32(40).bytes);
    expected[4] = 36 + 40; // the RIFF size counts the frames written
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 44), expected);
    // Byte 28 is the byte rate: 12 of RIFF header, 8 of chunk header and 8 into the body. The
    // literal 44100 * 4 checks it apart from the formula in formatBody().
    EXPECT_EQ(le32(b, 28), 176400u);
}

TEST(WaveFileHandlerTest, FloatSamplesAreWrittenWithTheFloatTag) {
    TempFolder folder;
    std::string name = folder.file("f.wav");
    AudioFile* file = newWave(name, 1, 32, AudioFile::kFloat);
    ASSERT_TRUE(file->create());
    float samples[3] = {0.5f, -0.25f, 1.0f};
    EXPECT_EQ(file->writeFrames(3, samples), 3);
    file->close();
    file->release();
    Bytes b = readFile(name);
    // The format tag opens the format body, at 12 + 8 = 20. PCM would have 1 here; 3 stands for
    // IEEE float.
    EXPECT_EQ(le16(b, 20), 3u);

    // The same bytes are read again from another file, so the tag has to survive both directions
    // and not just look right on disk.
    Opened opened = openWave(folder, b);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.format, AudioFile::kFloat);
    EXPECT_EQ(opened.frames, 3);
}

// An instrument's loop end is the frame after the last one played, while the smpl chunk names the
// last one itself. The end of 200 is therefore stored as 199 and must come back as 200.
TEST(WaveFileHandlerTest, LoopsAreStoredWithInclusiveEnds) {
    TempFolder folder;
    std::string name = folder.file("l.wav");
    AudioFile* file = newWave(name, 1, 16);
    AudioFileInstrument& instrument = file->getInstrument();
    // The instrument is filled in before create() because its chunk lies ahead of the frames, at
    // byte 36, where it could not be fitted in later without moving them.
    instrument.write = true;
    instrument.baseNote = 64;
    instrument.sustainLoopMode = 1;
    instrument.sustainLoopStart = 100;
    instrument.sustainLoopEnd = 200;
    ASSERT_TRUE(file->create());
    // The reader cuts loop points to the frames there are, so the file must be longer than the
    // loop: 300 frames leave an end of 200 alone.
    std::vector<int16> frames(300);
    file->writeFrames(300, frames.data());
    file->close();
    file->release();

    Bytes b = readFile(name);
    // The smpl chunk takes 8 bytes of header, 36 of fixed fields and 24 for its one loop, 68
    // together. The data is 300 mono frames of 2 bytes, and the total is 712.
    ASSERT_EQ(b.size(), 12u + 24u + 68u + 8u + 600u);
    EXPECT_EQ(std::memcmp(&b[36], "smpl", 4), 0);
    EXPECT_EQ(le32(b, 40), 60u);
    EXPECT_EQ(le32(b, 36 + 8 + 12), 64u); // unity note
    EXPECT_EQ(le32(b, 36 + 8 + 28), 1u);  // loops
    // The loop record starts 36 bytes into the body, and its type lies 4 bytes further. Stored
    // types count from 0 where loop modes count from 1, since mode 0 means no loop: mode 1 is
    // written as type 0.
    EXPECT_EQ(le32(b, 36 + 8 + 36 + 4), 0u);
    EXPECT_EQ(le32(b, 36 + 8 + 36 + 8), 100u);
    EXPECT_EQ(le32(b, 36 + 8 + 36 + 12), 199u);
    EXPECT_EQ(le32(b, 4), uint32(b.size() - 8));

    Opened opened = openWave(folder, b);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.frames, 300);
    EXPECT_TRUE(opened.instrument.present);
    EXPECT_EQ(opened.instrument.baseNote, 64);
    EXPECT_EQ(opened.instrument.sustainLoopMode, 1);
    EXPECT_EQ(opened.instrument.sustainLoopStart, 100u);
    EXPECT_EQ(opened.instrument.sustainLoopEnd, 200u);
    // With one loop in the chunk, it is taken as the sustain loop and the release loop stays off.
    EXPECT_EQ(opened.instrument.releaseLoopMode, 0);
}

// With two loops the order in the chunk tells them apart: the first is the sustain loop, the
// second the release loop. Their modes differ here, so swapped loops would show, and the detune
// has to survive being stored as a fraction of a semitone.
TEST(WaveFileHandlerTest, SustainAndReleaseLoopsRoundTrip) {
    TempFolder folder;
    std::string name = folder.file("l2.wav");
    AudioFile* file = newWave(name, 2, 24);
    AudioFileInstrument& instrument = file->getInstrument();
    instrument.write = true;
    instrument.detune = 50;
    instrument.sustainLoopMode = 2;
    instrument.sustainLoopStart = 10;
    instrument.sustainLoopEnd = 20;
    instrument.releaseLoopMode = 1;
    instrument.releaseLoopStart = 30;
    instrument.releaseLoopEnd = 40;
    ASSERT_TRUE(file->create());
    // The sample values are not checked. The 100 floats take 400 bytes, more than the 300 that 50
    // frames of 6 bytes need, and 50 frames keep both loops clear of the cut at the last frame.
    std::vector<float> frames(2 * 50, 0.25f);
    file->writeFrames(50, frames.data());
    file->close();
    file->release();

    Opened opened = openWave(folder, readFile(name));
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.instrument.detune, 50);
    EXPECT_EQ(opened.instrument.sustainLoopMode, 2);
    EXPECT_EQ(opened.instrument.sustainLoopStart, 10u);
    EXPECT_EQ(opened.instrument.sustainLoopEnd, 20u);
    EXPECT_EQ(opened.instrument.releaseLoopMode, 1);
    EXPECT_EQ(opened.instrument.releaseLoopStart, 30u);
    EXPECT_EQ(opened.instrument.releaseLoopEnd, 40u);
}

// Hand-made headers and what the reader makes of them; broken ones are refused or clamped,
// never read past.
TEST(WaveFileHandlerTest, HeaderTable) {
    // Forty bytes divide differently by frame size: 10 frames of 4 bytes, 20 of 2, 40 of 1, and 13
    // of 3 with one byte left over that belongs to no frame. A stated data size of 4000 is cut to
    // these 40 and gives the same counts.
    const Bytes data16 = Bytes(40, 0x11);
    const Bytes fmt16 = formatBody(1, 2, 16);
    // One file and what opening it should give; the values after ok are left out for refused
    // files, as they go unchecked. Formats are 0 for unsigned, 1 for signed and 2 for float. A row
    // with tag 0 has its bits derived: a block align of 6 over 2 channels is 3 bytes, so 24 bits.
    // With tag 0xFFFE the real kind is the 16-bit value after the channel mask: 1 and 3 are taken,
    // 2 is refused.
    struct Case {
        const char* name;
        Bytes file;
        bool ok;
        int64 frames = 0;
        int32 channels = 0;
        int32 bits = 0;
        int32 format = 1;
    } cases[] = {
        {"plain", riff(Builder(false).chunk("fmt ", fmt16).chunk("data", data16).bytes), true, 10, 2, 16, 1},
        {"8-bit is unsigned", riff(Builder(false).chunk("fmt ", formatBody(1, 1, 8)).chunk("data", data16).bytes), true,
         40, 1, 8, 0},
        {"12 bits read as 16", riff(Builder(false).chunk("fmt ", formatBody(1, 1, 12)).chunk("data", data16).bytes),
         true, 20, 1, 16, 1},
        {"20 bits read as 24", riff(Builder(false).chunk("fmt ", formatBody(1, 1, 20)).chunk("data", data16).bytes),
         true, 13, 1, 24, 1},
        {"0 bits", riff(Builder(false).chunk("fmt ", formatBody(1, 1, 0)).chunk("data", data16).bytes), false},
        {"64 bits", riff(Builder(false).chunk("fmt ", formatBody(3, 1, 64)).chunk("data", data16).bytes), false},
        {"8 channels", riff(Builder(false).chunk("fmt ", formatBody(1, 8, 16)).chunk("data", data16).bytes), false},
        {"0 channels", riff(Builder(false).chunk("fmt ", formatBody(1, 0, 16)).chunk("data", data16).bytes), false},
        {"0 channels, tag 0", riff(Builder(false).chunk("fmt ", formatBody(0, 0, 16)).chunk("data", data16).bytes),
         false},
        {"tag 2", riff(Builder(false).chunk("fmt ", formatBody(2, 1, 16)).chunk("data", data16).bytes), false},
        {"tag 0 takes bits from the block align",
         riff(Builder(false).chunk("fmt ", withoutBits(formatBody(0, 2, 24))).chunk("data", data16).bytes), true, 6, 2,
         24, 1},
        {"float", riff(Builder(false).chunk("fmt ", formatBody(3, 1, 32)).chunk("data", data16).bytes), true, 10, 1, 32,
         2},
        {"fmt of size 0", riff(Builder(false).chunk("fmt ", {}).chunk("data", data16).bytes), false},
        {"fmt cut short",
         riff(Builder(false).chunk("fmt ", Bytes(fmt16.begin(), fmt16.begin() + 10)).chunk("data", data16).bytes),
         false},
        {"block align 0",
         riff(Builder(false)
                  .chunk("fmt ", Builder(false).u16(1).u16(1).u32(44100).u32(0).u16(0).u16(16).bytes)
                  .chunk("data", data16)
                  .bytes),
         false},
        {"no data", riff(Builder(false).chunk("fmt ", fmt16).bytes), false},
        {"no fmt", riff(Builder(false).chunk("data", data16).bytes), false},
        {"not WAVE", Builder(false).id("RIFF").u32(60).id("AVI ").chunk("fmt ", fmt16).chunk("data", data16).bytes,
         false},
        {"RIFF not first",
         Builder(false)
             .chunk("JUNK", Bytes(4))
             .raw(riff(Builder(false).chunk("fmt ", fmt16).chunk("data", data16).bytes))
             .bytes,
         false},
        {"data before fmt", riff(Builder(false).chunk("data", data16).chunk("fmt ", fmt16).bytes), true, 10, 2, 16, 1},
        {"zero frames", riff(Builder(false).chunk("fmt ", fmt16).chunk("data", {}).bytes), true, 0, 2, 16, 1},
        {"data size past the end", riff(Builder(false).chunk("fmt ", fmt16).id("data").u32(4000).raw(data16).bytes),
         true, 10, 2, 16, 1},
        {"data size near 2^32", riff(Builder(false).chunk("fmt ", fmt16).id("data").u32(0xFFFFFFF0u).raw(data16).bytes),
         true, 10, 2, 16, 1},
        {"odd chunk with its pad byte",
         riff(
             Builder(false).chunk("fmt ", fmt16).chunk("inst", {60, 0, 0, 0, 127, 1, 127}).chunk("data", data16).bytes),
         true, 10, 2, 16, 1},
        {"chunk size that would wrap backwards",
         riff(Builder(false).chunk("fmt ", fmt16).id("JUNK").u32(0xFFFFFFF8u).chunk("data", data16).bytes), false},
        {"extensible 24-bit with 22 extension bytes",
         riff(Builder(false)
                  .chunk("fmt ", Builder(false)
                                     .raw(formatBody(0xFFFE, 2, 24))
                                     .u16(22)
                                     .u16(24)
                                     .u32(3)
                                     .u16(1)
                                     .raw(Bytes{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38,
                                                0x9B, 0x71})
                                     .bytes)
                  .chunk("data", Bytes(36))
                  .bytes),
         true, 6, 2, 24, 1},
        {"extensible float",
         riff(Builder(false)
                  .chunk("fmt ",
                         Builder(false).raw(formatBody(0xFFFE, 1, 32)).u16(22).u16(32).u32(4).u16(3).zeros(14).bytes)
                  .chunk("data", data16)
                  .bytes),
         true, 10, 1, 32, 2},
        {"extensible of another kind",
         riff(Builder(false)
                  .chunk("fmt ",
                         Builder(false).raw(formatBody(0xFFFE, 1, 16)).u16(22).u16(16).u32(4).u16(2).zeros(14).bytes)
                  .chunk("data", data16)
                  .bytes),
         false},
        // Fewer bits than a byte lie in the top bits of one, as 12 and 20 do in two and three.
        {"7 bits read as 8", riff(Builder(false).chunk("fmt ", formatBody(1, 2, 7)).chunk("data", data16).bytes), true,
         20, 2, 8, 0},
        // Read channels x sample bytes apart, frames of another block align would play noise.
        {"7-bit stereo with a block align of 1",
         riff(Builder(false).chunk("fmt ", formatBody(1, 2, 7, 44100, 1)).chunk("data", data16).bytes), false},
        {"24 bits with a block align of 2",
         riff(Builder(false).chunk("fmt ", formatBody(1, 1, 24, 44100, 2)).chunk("data", data16).bytes), false},
        {"16-bit stereo with a block align of 2",
         riff(Builder(false).chunk("fmt ", formatBody(1, 2, 16, 44100, 2)).chunk("data", data16).bytes), false},
        {"16 bits padded to a block align of 4",
         riff(Builder(false).chunk("fmt ", formatBody(1, 1, 16, 44100, 4)).chunk("data", data16).bytes), false},
        {"tag 0 with a block align its channels do not divide",
         riff(Builder(false).chunk("fmt ", withoutBits(formatBody(0, 2, 16, 44100, 5))).chunk("data", data16).bytes),
         false},
        {"float of 16 bits", riff(Builder(false).chunk("fmt ", formatBody(3, 1, 16)).chunk("data", data16).bytes),
         false},
        {"extensible float of 24 bits",
         riff(Builder(false)
                  .chunk("fmt ",
                         Builder(false).raw(formatBody(0xFFFE, 1, 24)).u16(22).u16(24).u32(4).u16(3).zeros(14).bytes)
                  .chunk("data", data16)
                  .bytes),
         false},
        {"empty", {}, false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = openWave(folder, c.file);
        EXPECT_EQ(opened.ok, c.ok);
        // When a file that should open was refused, the mismatch is already reported, and
        // comparing the untouched defaults would only add noise.
        if (!c.ok || !opened.ok) continue;
        EXPECT_EQ(opened.frames, c.frames);
        EXPECT_EQ(opened.channels, c.channels);
        EXPECT_EQ(opened.bits, c.bits);
        EXPECT_EQ(opened.format, c.format);
        // The width is that of the rounded sample, not of the header's bits: 20 bits are reported
        // as 24, so a mono frame takes 1 * 24 / 8 = 3 bytes.
        EXPECT_EQ(opened.bytesPerFrame, c.channels * c.bits / 8);
    }
}

// Fault: a stored rate of 0xFFFFFFFF read as -1 Hz, and 0 was taken.
TEST(WaveFileHandlerTest, RatesOutsideThePlayedRangeAreRefused) {
    // The rate is unsigned as in the file, so 0x80000000 is a large number here and not a negative
    // one. The rows sit on both sides of each limit: 1 and 1000000 open, 0 and 1000001 do not.
    struct Case {
        uint32 rate;
        bool ok;
    } cases[] = {{44100, true},        {1, true},           {1000000, true}, {0, false}, {1000001, false},
                 {0x80000000u, false}, {0xFFFFFFFFu, false}};
    TempFolder folder;
    for (const Case& c : cases) {
        Bytes file = riff(Builder(false).chunk("fmt ", formatBody(1, 1, 16, c.rate)).chunk("data", Bytes(8)).bytes);
        std::string name = folder.file("rate.wav");
        writeFile(name, file);
        // The file is opened by hand because Opened carries no sample rate.
        VstPath path(name.c_str());
        AudioFile audio(&path);
        audio.setHandler(new WaveFileHandler(&audio));
        EXPECT_EQ(audio.open(1), c.ok) << c.rate;
        if (c.ok) {
            // A float holds whole numbers exactly up to 16777216, so the accepted rates, 1000000
            // at most, can be compared without a tolerance.
            EXPECT_EQ(audio.getSampleRate(), float(c.rate)) << c.rate;
        }
        audio.close();
    }
}

TEST(WaveFileHandlerTest, InstrumentChunks) {
    TempFolder folder;
    const Bytes fmt = formatBody(1, 1, 16);
    // The last frame is number 99, which is where loop points beyond the data are cut: a start of
    // 150 becomes 99.
    const Bytes data = Bytes(200, 0); // 100 frames
    // The chunks go in between the format and data chunks. The expected instrument is compared
    // field by field, so a row also states that what it does not mention keeps its default.
    struct Case {
        const char* name;
        Bytes chunks;
        AudioFileInstrument expected;
    };
    // Starts from a default instrument marked as present and applies the row's changes to it. A
    // chunk that is too short to count is expected as a plain default instead, with present unset.
    auto instrument = [](auto change) {
        AudioFileInstrument i;
        i.present = true;
        change(i);
        return i;
    };
    // Loop ends grow by one on reading, so 20 becomes 21, and these points are kept even when an
    // unknown type leaves the mode off. A fraction of 0x80000000 is half of 2^32, hence a detune
    // of 50. The inst bytes are signed: 0xFA is a gain of -6. An end of 0xFFFFFFFF plus one would
    // be 0 in 32 bits, yet 99 is expected, so the cut must not work on a wrapped value.
    Case cases[] = {
        {"unity note beyond 127 keeps 36, loop type 2 is off",
         Builder(false).chunk("smpl", samplerBody(200, 0, {{{2, 10, 20}}})).bytes, instrument([](auto& i) {
             i.sustainLoopStart = 10;
             i.sustainLoopEnd = 21;
         })},
        {"unity note sets the key range, fraction the detune",
         Builder(false).chunk("smpl", samplerBody(72, 0x80000000u, {{{0, 5, 9}}, {{1, 1, 2}}})).bytes,
         instrument([](auto& i) {
             i.baseNote = i.lowNote = i.highNote = 72;
             i.detune = 50;
             i.sustainLoopMode = 1;
             i.sustainLoopStart = 5;
             i.sustainLoopEnd = 10;
             i.releaseLoopMode = 2;
             i.releaseLoopStart = 1;
             i.releaseLoopEnd = 3;
         })},
        {"inst before smpl keeps its key range",
         Builder(false).chunk("inst", {60, 0xFB, 0xFA, 48, 72, 10, 100}).chunk("smpl", samplerBody(62, 0, {})).bytes,
         instrument([](auto& i) {
             i.baseNote = 62;
             i.detune = 0; // from the later smpl chunk
             i.gain = -6;
             i.lowNote = 48;
             i.highNote = 72;
             i.lowVelocity = 10;
             i.highVelocity = 100;
         })},
        {"loops past the last frame end on it",
         Builder(false).chunk("smpl", samplerBody(60, 0, {{{0, 150, 0xFFFFFFFFu}}})).bytes, instrument([](auto& i) {
             i.baseNote = i.lowNote = i.highNote = 60;
             i.sustainLoopMode = 1;
             i.sustainLoopStart = 99;
             i.sustainLoopEnd = 99;
         })},
        {"too many loops declared: only those the chunk holds",
         Builder(false).chunk("smpl", samplerBody(60, 0, {{{0, 1, 2}}}, 100000)).bytes, instrument([](auto& i) {
             i.baseNote = i.lowNote = i.highNote = 60;
             i.sustainLoopMode = 1;
             i.sustainLoopStart = 1;
             i.sustainLoopEnd = 3;
         })},
        {"smpl cut short is ignored", Builder(false).chunk("smpl", Bytes(20, 0x7F)).bytes, AudioFileInstrument()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The instrument chunks come before the data chunk, so the reader cannot cut loops to the
        // frame count while it passes them; that has to wait until the data chunk is known.
        Opened opened =
            openWave(folder, riff(Builder(false).chunk("fmt ", fmt).raw(c.chunks).chunk("data", data).bytes));
        ASSERT_TRUE(opened.ok);
        const AudioFileInstrument& got = opened.instrument;
        const AudioFileInstrument& want = c.expected;
        EXPECT_EQ(got.present, want.present);
        EXPECT_EQ(got.baseNote, want.baseNote);
        EXPECT_EQ(got.detune, want.detune);
        EXPECT_EQ(got.gain, want.gain);
        EXPECT_EQ(got.lowNote, want.lowNote);
        EXPECT_EQ(got.highNote, want.highNote);
        EXPECT_EQ(got.lowVelocity, want.lowVelocity);
        EXPECT_EQ(got.highVelocity, want.highVelocity);
        EXPECT_EQ(got.sustainLoopMode, want.sustainLoopMode);
        EXPECT_EQ(got.sustainLoopStart, want.sustainLoopStart);
        EXPECT_EQ(got.sustainLoopEnd, want.sustainLoopEnd);
        EXPECT_EQ(got.releaseLoopMode, want.releaseLoopMode);
        EXPECT_EQ(got.releaseLoopStart, want.releaseLoopStart);
        EXPECT_EQ(got.releaseLoopEnd, want.releaseLoopEnd);
    }

    // With no frames at all the loop points end at 0.
    Opened empty = openWave(folder, riff(Builder(false)
                                             .chunk("fmt ", fmt)
                                             .chunk("smpl", samplerBody(60, 0, {{{0, 5, 9}}}))
                                             .chunk("data", {})
                                             .bytes));
    ASSERT_TRUE(empty.ok);
    // The chunk asks for frames 5 to 9. With a count of 0 there is no last frame, and count - 1
    // would be -1, which an unsigned loop point would show as a huge number.
    EXPECT_EQ(empty.instrument.sustainLoopStart, 0u);
    EXPECT_EQ(empty.instrument.sustainLoopEnd, 0u);
}

// Every prefix of a file with many chunk kinds reads without fault; the frames never reach past
// what the prefix holds.
TEST(WaveFileHandlerTest, EveryTruncationIsSafe) {
    // The data holds 64 / 4 = 16 frames. The inst chunk has an odd size of 7 and so a pad byte,
    // which the reader must step over to find smpl and data behind it.
    Bytes full = riff(Builder(false)
                          .chunk("fmt ", formatBody(1, 2, 16))
                          .chunk("LIST", Builder(false).id("INFO").chunk("ICMT", {'h', 'i', 0}).bytes)
                          .chunk("inst", {60, 0, 0, 0, 127, 1, 127})
                          .chunk("smpl", samplerBody(60, 0, {{{0, 1, 5}}}))
                          .chunk("data", Bytes(64, 0x22))
                          .bytes);
    TempFolder folder;
    // Runs from the empty file up to and including the whole one. The sizes stored in the headers
    // are not shortened along with it, so the reader has to measure them against the real file
    // length.
    for (size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        Opened opened = openWave(folder, Bytes(full.begin(), full.begin() + length));
        if (opened.ok) {
            // Whether a given prefix opens is left free. If it does, openWave() has already held
            // its frames against the prefix's own length; this adds the limit of the full file.
            EXPECT_LE(opened.frames, 16);
        }
    }
    // Without this check a reader that refused every prefix would pass the loop above.
    EXPECT_EQ(openWave(folder, full).frames, 16);
}
