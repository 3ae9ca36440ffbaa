/*
 * Tests VstPlug's program and bank files, its pin labels, the table's time info and the host
 * callback, with FakeEffect as the plug-in. In the file tests plugA writes a record from one fake
 * and plugB reads it into another, so what arrives can be compared with what was sent. Damaged
 * files are made by cutting or patching bytes of a good one at fixed offsets. The time info and
 * the slave mode are shared by the whole process, so tests that change them put them back at the
 * end.
 */
#include "host/app/VstPlug.h"
#include "host/app/VstPlugTable.h"
#include "host/app/tests/FakeEffectTestSupport.h"

#include "framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes the whole stream wherever its position is, and copies it, so the result stays valid when
// the stream changes.
std::vector<unsigned char> bytesOf(FMemoryStream& stream) {
    return std::vector<unsigned char>(stream.getData(), stream.getData() + stream.getSize());
}

// A stream that reads the given bytes; it owns its copy.
class Bytes {
public:
    explicit Bytes(std::vector<unsigned char> data) : data(std::move(data)) {
        // Inside this body plain data means the parameter, already moved from, so this-> is needed
        // to reach the bytes. The rewind lets a reader start at the first one.
        stream.write(this->data.data(), int64(this->data.size()));
        stream.rewind();
    }
    FMemoryStream stream;

private:
    std::vector<unsigned char> data;
};

// Appends the highest byte first, as the files store numbers: 56 becomes 00 00 00 38.
void putInt(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// Overwrites four bytes in the same order without growing the vector, so at + 4 must not exceed
// its size.
void patchInt(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

class VstPlugFiles : public ::testing::Test {
protected:
    // May be called again on the same plug, and the new fake simply takes the old one's place.
    void attach(VstPlug& plug, FakeEffect& fake) {
        plug.effect = &fake.effect;
        plug.setName("fake");
    }
    // The fakes are locals of the test body and are already gone here, so the plugs must drop
    // their pointers before they are destroyed.
    void TearDown() override {
        for (VstPlug* plug : {&plugA, &plugB})
            plug->effect = nullptr;
    }
    VstPlug plugA;
    VstPlug plugB;
};

} // namespace

TEST_F(VstPlugFiles, AProgramInParameterModeIsTheGoldenRecord) {
    FakeEffect fake(2, 1);
    attach(plugA, fake);
    fake.values[0] = {0.5f, 1.0f};
    // Blanks at both ends of a name are trimmed when it is written.
    fake.names[0] = "  Warm Pad  ";
    FMemoryStream out;
    ASSERT_EQ(plugA.writeProgram(out), 1);
    std::vector<unsigned char> golden;
    for (const char* word : {"CcnK"})
        golden.insert(golden.end(), word, word + 4);
    // The size counts what follows this field: 48 bytes of header and 2 parameters of 4 bytes make
    // 56, in a file of 64.
    putInt(golden, 48 + 2 * 4);
    golden.insert(golden.end(), {'F', 'x', 'C', 'k'});
    // First the format version, then the plug-in's ID, its own version 3 and the number of
    // parameters.
    putInt(golden, 1);
    golden.insert(golden.end(), {'F', 'k', 'E', 'f'});
    putInt(golden, 3);
    putInt(golden, 2);
    // The rest of the 28 bytes is zero, so the comparison also covers the padding behind the name.
    const char name[28] = "Warm Pad";
    golden.insert(golden.end(), name, name + 28);
    // 0.5 and 1.0 as the bits of 32-bit floats.
    putInt(golden, 0x3F000000);
    putInt(golden, 0x3F800000);
    EXPECT_EQ(bytesOf(out), golden);
    // The stream's own byte order is left as it was.
    EXPECT_EQ(out.swap, 0);
}

TEST_F(VstPlugFiles, ProgramsAndBanksRoundTripInBothModes) {
    for (const bool chunks : {false, true}) {
        SCOPED_TRACE(chunks ? "chunk mode" : "parameter mode");
        FakeEffect source(3, 4, chunks);
        attach(plugA, source);
        for (int p = 0; p < 4; ++p)
            source.values[std::size_t(p)] = {0.1f * float(p), 0.25f, 1.0f - 0.2f * float(p)};
        source.names[2] = "Third";
        // Not the first program: writing a bank in parameter mode has to step through all of them,
        // and the check below would miss a lost selection if it were 0.
        source.current = 2;
        source.chunk[0] = {'b', 'a', 'n', 'k'};
        source.chunk[1] = {'p', 'r', 'g'};

        FMemoryStream program;
        ASSERT_EQ(plugA.writeProgram(program), 1);
        // The four characters at byte 8 tell the kind of record: program or bank, parameters or
        // chunk.
        EXPECT_EQ(std::memcmp(program.getData() + 8, chunks ? "FPCh" : "FxCk", 4), 0);
        FMemoryStream bank;
        ASSERT_EQ(plugA.writeBank(bank), 1);
        EXPECT_EQ(std::memcmp(bank.getData() + 8, chunks ? "FBCh" : "FxBk", 4), 0);
        EXPECT_EQ(source.current, 2) << "the current program comes back after a bank is written";

        // Starts with zeros and empty received chunks, so a match can only come from the files.
        FakeEffect target(3, 4, chunks);
        attach(plugB, target);
        program.rewind();
        EXPECT_EQ(plugB.readProgram(program), 1);
        EXPECT_EQ(program.tell(), program.getSize());
        bank.rewind();
        EXPECT_EQ(plugB.readBank(bank), 1);
        EXPECT_EQ(bank.tell(), bank.getSize());
        if (chunks) {
            EXPECT_EQ(target.receivedChunk[1], source.chunk[1]);
            EXPECT_EQ(target.receivedChunk[0], source.chunk[0]);
        } else {
            // The single program went into target program 0 first; the bank then replaced it with
            // its own program 0, so all rows match.
            EXPECT_EQ(target.values, source.values);
            EXPECT_EQ(target.names[2], "Third");
            EXPECT_EQ(target.current, 0) << "the program current before the bank load";
        }
    }
}

TEST_F(VstPlugFiles, AFailingChunkCallWritesAnEmptyChunk) {
    FakeEffect fake(1, 1, true);
    attach(plugA, fake);
    FMemoryStream out;
    // The fake has no chunk and answers null with size 0. That is no error for the writer, which
    // still produces a complete record.
    ASSERT_EQ(plugA.writeProgramChunk(out), 1);
    // The 52 bytes after the first 8 are the 48 of the header and 4 for the chunk size, which is
    // at byte 56 and is 0 here.
    ASSERT_EQ(out.getSize(), 8 + 52);
    EXPECT_EQ(std::vector<unsigned char>(out.getData() + 56, out.getData() + 60), std::vector<unsigned char>(4, 0));
}

// The plug-in's answer comes first. 1 takes the record although ID, version and program count
// differ, and -1 refuses it although they match. 0 leaves the choice to the host, which compares
// them itself.
TEST_F(VstPlugFiles, TheLoadAnswerDecidesWhichRecordsAreTaken) {
    FakeEffect source(2, 2);
    attach(plugA, source);
    source.values[0] = {0.75f, 0.5f};
    FMemoryStream program;
    ASSERT_EQ(plugA.writeProgram(program), 1);
    FMemoryStream bank;
    ASSERT_EQ(plugA.writeBank(bank), 1);

    struct Case {
        const char* what;
        VstIntPtr answer;
        VstInt32 uniqueID, version, programs;
        int program, bank;
    };
    const VstInt32 own = source.effect.uniqueID;
    // The file comes from version 3 with 2 programs. With answer 0, a target of version 2 still
    // takes the program but not the bank, and so does a target with 1 program.
    const Case cases[] = {
        {"accepted", 1, 0, 0, 1, 1, 1},
        {"refused", -1, own, 3, 2, 0, 0},
        {"not supported, same plug-in", 0, own, 3, 2, 1, 1},
        {"not supported, another plug-in", 0, own + 1, 3, 2, 0, 0},
        {"not supported, older plug-in version", 0, own, 2, 2, 1, 0},
        {"not supported, fewer programs than the bank", 0, own, 3, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEffect target(2, c.programs);
        target.beginLoadAnswer = c.answer;
        target.effect.uniqueID = c.uniqueID;
        target.effect.version = c.version;
        attach(plugB, target);
        program.rewind();
        EXPECT_EQ(plugB.readProgram(program), c.program);
        // A refused record is passed over as well, so whatever follows it in the stream could
        // still be read.
        EXPECT_EQ(program.tell(), program.getSize()) << "the stream ends after the record";
        EXPECT_EQ(target.values[0][0], c.program ? 0.75f : 0.0f);
        // The info carries the ID from the file, not the target's. Both checks stand before the
        // bank load, which replaces lastInfo.
        EXPECT_EQ(target.lastInfo.pluginUniqueID, own);
        // For a program the elements are its parameters.
        EXPECT_EQ(target.lastInfo.numElements, 2);
        bank.rewind();
        EXPECT_EQ(plugB.readBank(bank), c.bank);
        EXPECT_EQ(bank.tell(), bank.getSize());
    }
}

TEST_F(VstPlugFiles, RecordsLargerThanThePlugInAreCutToIt) {
    // Five parameters and three programs into a plug-in with two and two that accepts them.
    FakeEffect source(5, 3);
    attach(plugA, source);
    for (int p = 0; p < 3; ++p)
        source.values[std::size_t(p)] = {0.1f + float(p), 0.2f, 0.3f, 0.4f, 0.5f};
    FMemoryStream bank;
    ASSERT_EQ(plugA.writeBank(bank), 1);
    FakeEffect target(2, 2);
    attach(plugB, target);
    bank.rewind();
    EXPECT_EQ(plugB.readBank(bank), 1);
    // The parameters and the program that were left out are still read past.
    EXPECT_EQ(bank.tell(), bank.getSize());
    // Each program keeps its first two values. This shows that the reader skips the other three
    // before it starts on the next program.
    EXPECT_EQ(target.values[0], (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(target.values[1], (std::vector<float>{1.1f, 0.2f}));
    EXPECT_EQ(target.count(effSetProgram), 3) << "programs 0 and 1, then the current one again";
}

// Tries each length from 0 to one byte short of the whole. A chunk program here has 60 bytes of
// header and 3 of data, so its cuts run from 0 to 62, and even the last must be refused.
TEST_F(VstPlugFiles, EveryCutOfAFileIsRefused) {
    for (const bool chunks : {false, true}) {
        FakeEffect source(3, 2, chunks);
        source.chunk[0] = {1, 2, 3, 4, 5};
        source.chunk[1] = {6, 7, 8};
        attach(plugA, source);
        FMemoryStream program, bank;
        ASSERT_EQ(plugA.writeProgram(program), 1);
        ASSERT_EQ(plugA.writeBank(bank), 1);
        for (FMemoryStream* whole : {&program, &bank}) {
            const std::vector<unsigned char> all = bytesOf(*whole);
            for (std::size_t cut = 0; cut < all.size(); ++cut) {
                // A fresh target for each cut, so the count of effSetChunk below belongs to this
                // cut alone.
                FakeEffect target(3, 2, chunks);
                attach(plugB, target);
                Bytes part(std::vector<unsigned char>(all.begin(), all.begin() + std::ptrdiff_t(cut)));
                const int32 answer = whole == &program ? plugB.readProgram(part.stream) : plugB.readBank(part.stream);
                EXPECT_EQ(answer, 0) << (chunks ? "chunks " : "params ") << (whole == &program ? "fxp" : "fxb")
                                     << " cut at " << cut;
                // The chunk must be complete before the plug-in is given any of it.
                EXPECT_EQ(target.count(effSetChunk), 0);
            }
        }
    }
}

TEST_F(VstPlugFiles, DamagedSizesAndNamesAreRefusedOrBounded) {
    FakeEffect source(2, 1);
    // Values a target's zeros cannot be mistaken for: a damaged file sets none of them.
    source.values[0] = {0.25f, 0.75f};
    attach(plugA, source);
    FMemoryStream program;
    ASSERT_EQ(plugA.writeProgram(program), 1);
    const std::vector<unsigned char> good = bytesOf(program);
    FakeEffect chunky(2, 1, true);
    chunky.chunk[1] = {9, 9, 9, 9};
    chunky.chunk[0] = {8, 8};
    attach(plugA, chunky);
    FMemoryStream chunkProgram, chunkBank;
    ASSERT_EQ(plugA.writeProgram(chunkProgram), 1);
    ASSERT_EQ(plugA.writeBank(chunkBank), 1);
    const std::vector<unsigned char> goodChunk = bytesOf(chunkProgram), goodBank = bytesOf(chunkBank);

    struct Case {
        const char* what;
        // Selects the good file to damage, and with it whether the target works with chunks.
        const std::vector<unsigned char>* base;
        std::size_t at;
        std::uint32_t value;
        bool bank;
    };
    // Byte 4 holds the record's size, 24 the number of parameters or programs, 56 a program's
    // chunk size and 156 a bank's. The bank's chunk has 2 bytes, so a size of 3 is too large by
    // just one.
    const Case cases[] = {
        {"byteSize beyond the data", &good, 4, 0x7FFFFFFF, false},
        {"byteSize negative", &good, 4, 0xFFFFFFFF, false},
        {"byteSize too small", &good, 4, 8, false},
        {"numParams 0x7FFFFFFF", &good, 24, 0x7FFFFFFF, false},
        {"numParams negative", &good, 24, 0x80000000, false},
        {"program chunk size -1", &goodChunk, 56, 0xFFFFFFFF, false},
        {"program chunk size 2^31-1", &goodChunk, 56, 0x7FFFFFFF, false},
        {"bank chunk size -1", &goodBank, 156, 0xFFFFFFFF, true},
        {"bank chunk size 2^31-1", &goodBank, 156, 0x7FFFFFFF, true},
        {"bank chunk size past byteSize", &goodBank, 156, 3, true},
        {"numPrograms negative", &goodBank, 24, 0xFFFFFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so the good file stays whole for the next case.
        std::vector<unsigned char> bytes = *c.base;
        patchInt(bytes, c.at, c.value);
        // This target accepts any load by default, so a refusal comes from the damaged number and
        // not from the plug-in's answer.
        FakeEffect target(2, 1, c.base != &good);
        attach(plugB, target);
        Bytes in(bytes);
        EXPECT_EQ(c.bank ? plugB.readBank(in.stream) : plugB.readProgram(in.stream), 0);
        EXPECT_EQ(target.count(effSetChunk), 0);
        EXPECT_EQ(target.values[0], (std::vector<float>{0.0f, 0.0f}));
    }

    // An unterminated name reaches the plug-in cut at 27 bytes.
    std::vector<unsigned char> unterminated = good;
    // The name takes bytes 28 to 55, so no zero is left in it.
    std::memset(unterminated.data() + 28, 'n', 28);
    FakeEffect target(2, 1);
    attach(plugB, target);
    Bytes in(unterminated);
    EXPECT_EQ(plugB.readProgram(in.stream), 1);
    EXPECT_FALSE(target.unterminatedName);
    // 27 characters and the terminator fill the 28 bytes.
    EXPECT_EQ(target.names[0], std::string(27, 'n'));
}

TEST_F(VstPlugFiles, APlugInThatThrowsEverywhereGetsRefusalsOnly) {
    FakeEffect good(2, 2);
    // The files come from a plug-in that works, so the refusals below are due to the exceptions
    // alone.
    attach(plugA, good);
    FMemoryStream program, bank;
    ASSERT_EQ(plugA.writeProgram(program), 1);
    ASSERT_EQ(plugA.writeBank(bank), 1);
    FakeEffect thrower(2, 2, false);
    thrower.throwEverywhere = true;
    attach(plugB, thrower);
    program.rewind();
    bank.rewind();
    EXPECT_EQ(plugB.readProgram(program), 0);
    EXPECT_EQ(plugB.readBank(bank), 0);
    // The reader still reaches the end of the record after the plug-in has thrown.
    EXPECT_EQ(bank.tell(), bank.getSize());
    EXPECT_FALSE(plugB.setProgram(1));
    EXPECT_EQ(plugB.getProgramName(nullptr, 0), -1);
    EXPECT_FALSE(plugB.canDo("anything"));
    EXPECT_EQ(plugB.getParameter(0), 0.0f);
    // There is no result to check: the test passes this line if no exception gets out.
    plugB.setParameter(0, 1.0f);
    FMemoryStream out;
    EXPECT_EQ(plugB.writeProgram(out), 0) << "parameters it did not give are no program";
}

// A plug-in without parameters or programs is enough, because the answers come from its pins.
TEST(VstPlugPins, BusWidthsAndChannelLabelsFollowThePinFlags) {
    FakeEffect fake(0, 0);
    VstPlug plug;
    plug.effect = &fake.effect;
    struct Case {
        VstInt32 flags, arrangement, width;
        // Unused places are null and end the channel loop. The last label is listed twice to ask
        // for one channel beyond the width, which gets the label of the last channel: width 2
        // gives L, R and again R.
        const char* labels[7];
    };
    const Case cases[] = {
        {0, 0, 1, {"M", "M"}},
        {kVstPinIsStereo, 0, 2, {"L", "R", "R"}},
        {kVstPinUseSpeaker, 0, 1, {"M", "M"}},
        {kVstPinUseSpeaker, 5, 2, {"C", "Lfe", "Lfe"}},
        {kVstPinUseSpeaker, 7, 3, {"L", "R", "S", "S"}},
        {kVstPinUseSpeaker, 13, 5, {"L", "R", "Lfe", "Ls", "Rs", "Rs"}},
        {kVstPinUseSpeaker, 15, 6, {"L", "R", "C", "Lfe", "Ls", "Rs", "Rs"}},
    };
    for (const Case& c : cases) {
        fake.pins[0].flags = c.flags;
        fake.pins[0].arrangementType = c.arrangement;
        EXPECT_EQ(plug.getOutputBusWidth(0), c.width) << c.arrangement;
        for (int channel = 0; channel < 7 && c.labels[channel]; ++channel) {
            char label[8] = {};
            EXPECT_EQ(plug.getOutputChannelLabel(0, channel, label, sizeof label), 1);
            EXPECT_STREQ(label, c.labels[channel]) << c.arrangement << " channel " << channel;
        }
    }
    // The flags of the last case still ask for a speaker arrangement, but this one is not known.
    // The call answers 1 without writing a label, and the width falls back to 1.
    fake.pins[0].arrangementType = 16;
    char untouched[8] = "keep";
    EXPECT_EQ(plug.getOutputChannelLabel(0, 0, untouched, sizeof untouched), 1);
    EXPECT_STREQ(untouched, "keep");
    EXPECT_EQ(plug.getOutputBusWidth(0), 1);

    char name[64];
    std::strcpy(fake.pins[1].label, "Main");
    plug.getOutputName(name, sizeof name, 1);
    EXPECT_STREQ(name, "Main");
    plug.getOutputName(name, sizeof name, 2);
    // Pin 2 has no label, so a name is made from its index as it stands.
    EXPECT_STREQ(name, "Out 2");
    // This test has no fixture to do it: the effect is taken off before the plug is destroyed.
    plug.effect = nullptr;
}

TEST(VstPlugTableTime, BarStartFollowsTheSignatureAndKeepsItForBadValues) {
    VstPlugTable table(nullptr, false);
    VstTimeInfo& time = VstPlugTable::getTimeInfo();
    table.setTempoAndSignature(44100, 120, 3, 4);
    table.updateTimeInfo(0, -1, 7.5, true);
    // A 3/4 bar is 3 quarter notes long. Position 7.5 is in the third bar, which starts at 2 * 3 =
    // 6.
    EXPECT_EQ(time.barStartPos, 6.0);
    // The nanoseconds were passed as -1, so their flag is missing.
    EXPECT_EQ(time.flags, kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | kVstBarsValid | kVstTransportPlaying);
    // A denominator or numerator of 0 keeps the signature; a rate below 16000 and a tempo below 10
    // keep theirs.
    table.setTempoAndSignature(8000, 5, 0, 0);
    EXPECT_EQ(time.timeSigNumerator, 3);
    EXPECT_EQ(time.timeSigDenominator, 4);
    EXPECT_EQ(time.sampleRate, 44100);
    EXPECT_EQ(time.tempo, 120);
    // One second at 120 beats per minute: ppq 2, in the first 3/4 bar.
    table.updateTimeInfo(44100, 5e8, -1, false);
    // A negative position makes the table work it out: 44100 samples at 44100 Hz are one second,
    // and 120 / 60 gives 2 quarter notes.
    EXPECT_EQ(time.ppqPos, 2.0);
    EXPECT_EQ(time.barStartPos, 0.0);
    EXPECT_EQ(time.nanoSeconds, 5e8);
    EXPECT_TRUE(time.flags & kVstNanosValid);
    EXPECT_FALSE(time.flags & kVstTransportPlaying);
    EXPECT_FALSE(std::isnan(time.barStartPos));
    // The time info outlives this table, so the signature is set back to 4/4 for later tests.
    table.setTempoAndSignature(44100, 120, 4, 4);
}

TEST(VstPlugTableCallback, AnswersThePlugInsQuestions) {
    // The callback needs the global table, which is not made until the next line.
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0), 0) << "no table, no answers";
    VstPlugTable table(nullptr, false);
    char text[256] = {};
    struct Case {
        VstInt32 opcode;
        const char* asked;
        VstIntPtr answer;
    };
    // The question is passed in the pointer argument, so the cases without one also show that a
    // null buffer gets 0 from the calls that return text. An opcode the host does not know gets 0
    // as well.
    const Case cases[] = {
        {audioMasterVersion, nullptr, 2400},
        {audioMasterGetAutomationState, nullptr, 1},
        {audioMasterGetVendorVersion, nullptr, 1000},
        {audioMasterGetLanguage, nullptr, 1},
        {audioMasterCanDo, "sendVstEvents", 1},
        {audioMasterCanDo, "sendVstMidiEvent", 1},
        {audioMasterCanDo, "receiveVstEvents", 1},
        {audioMasterCanDo, "receiveVstMidiEvent", 1},
        {audioMasterCanDo, "", 1},
        {audioMasterCanDo, "MorvanticRewireSlaveMode", 0},
        {audioMasterCanDo, "sizeWindow", 1},
        {audioMasterGetVendorString, nullptr, 0},
        {audioMasterGetChunkFile, nullptr, 0},
        {audioMasterSizeWindow, nullptr, 0}, // no plug-in, no window
        {audioMasterGetSampleRate, nullptr, 0},
        {audioMasterAutomate, nullptr, 0},
        {9999, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VstPlugHostCallback(nullptr, c.opcode, 0, 0, const_cast<char*>(c.asked), 0), c.answer)
            << c.opcode << " " << (c.asked ? c.asked : "");
    // The same opcode answered 0 above; with a buffer to write to it answers 1.
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterGetVendorString, 0, 0, text, 0), 1);
    EXPECT_STREQ(text, "Morvantic");
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterGetProductString, 0, 0, text, 0), 1);
    EXPECT_STREQ(text, "VST RQ Slave");
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterGetTime, 0, 0, nullptr, 0),
              reinterpret_cast<VstIntPtr>(&VstPlugTable::getTimeInfo()));

    VstPlugTable::setSlaveMode(true);
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterCanDo, 0, 0, const_cast<char*>("MorvanticRewireSlaveMode"), 0),
              1);
    // The mode is static and would otherwise change the answer in later tests.
    VstPlugTable::setSlaveMode(false);

    // The chunk file only while a load or save runs, as terminated UTF-8 within 4096 bytes.
    std::vector<char> path(VstPlugTable::kChunkFileSize, 'x');
    // A table exists, but no file is set yet.
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterGetChunkFile, 0, 0, path.data(), 0), 0);
    table.setCurrentFile("/tmp/B\xC3\xA4nk.fxb");
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterGetChunkFile, 0, 0, path.data(), 0), 1);
    EXPECT_STREQ(path.data(), "/tmp/B\xC3\xA4nk.fxb");
    // The slash and 4094 letters are 4095 bytes, which with the terminator fill the 4096. The two
    // bytes of the last character are beyond that and must go together, as half of it would be
    // invalid UTF-8.
    std::string longPath = "/" + std::string(4094, 'a') + "\xC3\xA4";
    table.setCurrentFile(longPath.c_str());
    // Overwrites the earlier path, so the terminator found below must come from this call.
    std::fill(path.begin(), path.end(), 'x');
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterGetChunkFile, 0, 0, path.data(), 0), 1);
    EXPECT_EQ(std::strlen(path.data()), 4095u) << "cut before the character that does not fit";
    table.setCurrentFile(nullptr);
    EXPECT_EQ(VstPlugHostCallback(nullptr, audioMasterGetChunkFile, 0, 0, path.data(), 0), 0);
}
