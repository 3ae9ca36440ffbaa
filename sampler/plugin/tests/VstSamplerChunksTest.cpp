/*
 * Checks how a sampler's state is saved and restored: as bank and program chunks in memory, as
 * files on disk and as a default bank, including damaged input, failing saves and loads made while
 * another thread renders. A typical test fills one sampler, takes its bytes, may patch fields at
 * known offsets, loads the result into a fresh instance and compares the state or a second chunk.
 * Numbers in the bytes are big-endian, and a bank holds 1024 bytes of header, 32768 of global
 * settings and then its programs. The last tests cover display updates, the process level, vendor
 * requests and the host's file selector.
 */
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/dsp/Alternate.h"
#include "framework/files/FFileType.h"
#include "sampler/files/VsChunkFiller.h"
#include "sampler/plugin/VstFileSelector.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "framework/files/tests/DiskFaultTestSupport.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"
#include "platform/PlatSpecialFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Offset of the global settings in a bank chunk. They take 32768 bytes, so the first program
// starts at 1024 + 32768 = 33792.
constexpr size_t kGlobals = 1024;

using Bytes = std::vector<uint8>;

// Writes the most significant byte first, whatever the machine's own order: 4117, which is 0x1015,
// becomes 00 00 10 15. The four bytes must already exist, since nothing is resized or checked
// here.
void put32(Bytes& bytes, size_t offset, uint32 value) {
    for (int i = 0; i < 4; i++)
        bytes[offset + size_t(i)] = uint8(value >> (24 - 8 * i));
}
uint32 get32(const Bytes& bytes, size_t offset) {
    uint32 value = 0;
    for (int i = 0; i < 4; i++)
        value = value << 8 | bytes[offset + size_t(i)];
    return value;
}
// Copies the bits instead of converting the number, so that NaN and infinity reach the chunk as
// they are.
void putFloat(Bytes& bytes, size_t offset, float value) {
    uint32 bits;
    std::memcpy(&bits, &value, 4);
    put32(bytes, offset, bits);
}
// The high half goes first, which makes the eight bytes big-endian as a whole.
void putDouble(Bytes& bytes, size_t offset, double value) {
    uint64 bits;
    std::memcpy(&bits, &value, 8);
    put32(bytes, offset, uint32(bits >> 32));
    put32(bytes, offset + 4, uint32(bits));
}

// Adds further instances and byte-level access to chunks. The fixture's own sampler is usually the
// source, and a fresh instance from makeInstance the target, so that nothing found there can be
// left over from the filling.
class SamplerChunks : public SamplerHost {
protected:
    // A second opened instance on the same host.
    std::unique_ptr<VstSampler> makeInstance(audioMasterCallback callback = ScriptedHost::callback) {
        auto other = std::make_unique<VstSampler>(callback);
        AEffect* record = other->getAeffect();
        // Sent through the dispatcher as a host would, with sample rate and block size in place
        // before the effect is opened.
        record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        record->dispatcher(record, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
        record->dispatcher(record, effOpen, 0, 0, nullptr, 0.0f);
        other->getSamplesPool()->setSettlePause(0);
        return other;
    }
    // The chunk an instance gives, with the filler sequence restarted so that two writes agree.
    static Bytes chunkOf(VstSampler* of, bool isPreset) {
        VsChunkFiller::restartSequence(77);
        void* data = nullptr;
        const VstInt32 size = of->getChunk(&data, isPreset);
        // A failed save gives an empty vector, so a test that relies on the bytes should check
        // that there are some.
        if (size <= 0 || !data) return {};
        const uint8* bytes = static_cast<const uint8*>(data);
        // Copied out, because the pointer received refers to memory the test does not own.
        return Bytes(bytes, bytes + size);
    }
    // Takes the bytes by value: setChunk gets a writable buffer, and the caller's chunk stays
    // intact for the next load or comparison.
    static VstInt32 load(VstSampler* into, Bytes bytes, bool isPreset) {
        return into->setChunk(bytes.data(), VstInt32(bytes.size()), isPreset);
    }
    // A bank with one zone in program 0 and a changed mixer.
    Bytes filledBank() {
        addZone(sampler->getProgram(0), 2000, 44100.0, 440.0);
        sampler->getProgram(0)->setName("Lead");
        sampler->partVolume[1] = 0.25f;
        sampler->partPan[2] = 0.75f;
        return chunkOf(sampler, false);
    }
};

TEST_F(SamplerChunks, BankAndProgramChunksRoundTripIntoASecondInstance) {
    const Bytes bank = filledBank();
    ASSERT_GT(bank.size(), 1024u + 32768u);
    EXPECT_EQ(get32(bank, 0), uint32(VstSampler::kBankMagic));
    // The size field leaves out the magic and itself, 8 bytes together.
    EXPECT_EQ(get32(bank, 4), bank.size() - 8);
    // The stored program count is 1, as program 0 alone has been given content.
    EXPECT_EQ(get32(bank, 56), 1u);
    EXPECT_EQ(get32(bank, kGlobals), uint32(VstSampler::kGlobalMagic));
    EXPECT_EQ(get32(bank, kGlobals + 32768), 0x4B6F5061u);

    std::unique_ptr<VstSampler> other = makeInstance();
    EXPECT_EQ(load(other.get(), bank, false), 1);
    EXPECT_STREQ(other->getProgram(0)->getName(), "Lead");
    EXPECT_EQ(other->getProgram(0)->getZoneCount(), 1);
    EXPECT_FLOAT_EQ(other->partVolume[1], 0.25f);
    EXPECT_FLOAT_EQ(other->partPan[2], 0.75f);
    // Saving the restored state again must give the same bytes, which also covers the settings not
    // compared one by one above.
    EXPECT_EQ(chunkOf(other.get(), false), bank);

    const Bytes program = chunkOf(sampler, true);
    ASSERT_FALSE(program.empty());
    std::unique_ptr<VstSampler> third = makeInstance();
    EXPECT_EQ(load(third.get(), program, true), 1);
    // A program chunk goes into the program of the current part, which is program 0 in a fresh
    // instance.
    EXPECT_EQ(third->getProgram(0)->getZoneCount(), 1);
    EXPECT_EQ(chunkOf(third.get(), true), program);
}

TEST_F(SamplerChunks, SavedPartSettingsAreThoseAskedForWhetherOrNotABlockTookThemUp) {
    VstSamplerVoices* voices = sampler->getVoices();
    voices->setChannelKeyRange(1, 30, 90);
    voices->setChannelVelocityRange(2, 10, 100);
    voices->setChannelTranspose(3, -5);
    voices->setChannelMidiChannel(4, 9);
    voices->setChannelVelocityCurve(5, 2);
    voices->toggleSolo(6, false);
    sampler->setInterpolation(3);
    // No block has run: the audio side still plays by the old settings.
    EXPECT_EQ(voices->getChannel(1)->keyLow, 0);
    // Taken before any block has run, so these bytes can match the later chunk only if saving uses
    // the requested settings and not those the audio side still holds.
    const Bytes before = chunkOf(sampler, false);
    block();
    EXPECT_EQ(voices->getChannel(1)->keyLow, 30);
    // After the block both sides agree, and the chunk must not have changed.
    EXPECT_EQ(chunkOf(sampler, false), before);

    std::unique_ptr<VstSampler> other = makeInstance();
    ASSERT_EQ(load(other.get(), before, false), 1);
    // One block lets the second instance take up what was loaded before its parts are compared.
    other->processReplacing(nullptr, pointers.data(), kBlock);
    for (int32 p = 0; p < VstSampler::kPartCount; p++) {
        const VstSamplerVoices::PartSettings& want = voices->getPartSettings(p);
        const VstSamplerVoices::PartSettings& got = other->getVoices()->getPartSettings(p);
        EXPECT_EQ(got.keyLow, want.keyLow) << p;
        EXPECT_EQ(got.velocityLow, want.velocityLow) << p;
        EXPECT_EQ(got.transpose, want.transpose) << p;
        EXPECT_EQ(got.midiChannel, want.midiChannel) << p;
        EXPECT_EQ(got.velocityCurve, want.velocityCurve) << p;
        // Solo was switched on for part 6 and curve 2 chosen for part 5; the other parts must show
        // the defaults, so a setting stored under the wrong part is noticed.
        EXPECT_EQ(other->getVoices()->isChannelSolo(p), p == 6) << p;
        EXPECT_EQ(other->getVoices()->getVelocityCurveType(p), p == 5 ? 2 : 0) << p;
    }
    EXPECT_EQ(other->getInterpolation(), 3);
}

TEST_F(SamplerChunks, TheFillerLeavesTheLibrarySequenceAlone) {
    // The C library's random sequence belongs to the whole process, host included. The first
    // number after seed 5 is noted, then the same seed is set again with a chunk written in
    // between; had the filler drawn from the sequence, the number would differ.
    std::srand(5);
    const int expected = std::rand();
    std::srand(5);
    chunkOf(sampler, false);
    EXPECT_EQ(std::rand(), expected);
}

TEST_F(SamplerChunks, ProgramNameComesFromTheStoredNameOrTheHostsFileName) {
    sampler->setProgramName(const_cast<char*>("Stored"));
    Bytes current = chunkOf(sampler, false);
    Bytes old = current;
    // The version is stored twice, in the bank's header and in its global settings, and both are
    // set here. A bank of version 4117 takes its name from the host's file, not from the stored
    // name.
    put32(old, 8, 4117);
    put32(old, kGlobals + 8, 4117);
    struct Case {
        const Bytes* bank;
        const char* file;
        const char* name;
    };
    // For the older bank the folder and ".fxb" are cut off, so "/songs/My Set.fxb" gives "My Set",
    // while a file with another ending leaves the default name. The current bank ignores the file
    // and keeps "Stored".
    const Case cases[] = {{&old, "/songs/My Set.fxb", "My Set"},
                          {&old, "/songs/Set.dat", "KorvelPlayer"},
                          {&current, "/songs/My Set.fxb", "Stored"}};
    for (const Case& c : cases) {
        // Set before the instance is made and loaded, since the bank's file name is asked from the
        // host.
        host.text(audioMasterGetChunkFile, c.file);
        std::unique_ptr<VstSampler> other = makeInstance();
        EXPECT_EQ(load(other.get(), *c.bank, false), 1) << c.file;
        char name[kVstMaxProgNameLen * 4] = {};
        other->getProgramName(name);
        EXPECT_STREQ(name, c.name) << c.file;
    }
}

TEST_F(SamplerChunks, OutputsPartsAndSettingsOutOfRangeAreMended) {
    Bytes bank = chunkOf(sampler, false);
    put32(bank, kGlobals + 208, 20);               // part 0's output
    put32(bank, kGlobals + 208 + 4, uint32(-7));   // part 1's output
    put32(bank, kGlobals + 272, 16);               // current part
    putDouble(bank, kGlobals + 288, std::nan("")); // master tune
    putDouble(bank, kGlobals + 296, std::numeric_limits<double>::infinity());
    putFloat(bank, kGlobals + 316, std::nanf("")); // render-rate factor
    putFloat(bank, kGlobals + 600, std::nanf("")); // volume sensitivity
    std::unique_ptr<VstSampler> other = makeInstance();
    // These counts make 14 outputs in all, the number the stored output has to fit.
    other->setOutputCounts(4, 5, 0);
    ASSERT_EQ(other->getOutputCount(0), 14);
    EXPECT_EQ(load(other.get(), bank, false), 1);
    // The stored 20 wraps around the 14 outputs: 20 - 14 = 6. The negative -7 becomes -1 instead
    // of wrapping.
    EXPECT_EQ(other->partOutput[0], 6);
    EXPECT_EQ(other->partOutput[1], -1);
    EXPECT_EQ(other->getCurrentPart(), 0);
    // NaN and infinity are replaced by plain values, so that they cannot spread through later
    // arithmetic: tune 0, volume 1 and sensitivity 0.
    EXPECT_EQ(other->getVoices()->masterTune, 0.0);
    EXPECT_EQ(other->masterVolume, 1.0);
    EXPECT_EQ(other->volumeSensitivity, 0.0f);

    // The part index was too high before; now it is negative. Both give part 0.
    put32(bank, kGlobals + 272, uint32(-1));
    other->setOutputCounts(0, 0, 0);
    EXPECT_EQ(load(other.get(), bank, false), 1);
    EXPECT_EQ(other->getCurrentPart(), 0);
    // With all counts at 0 there is no output to wrap into, so part 0 gets -1 too.
    EXPECT_EQ(other->partOutput[0], -1);
}

TEST_F(SamplerChunks, ProgramCountsResetConsumeAndStopAtTheEnd) {
    const Bytes full = filledBank();
    // Splits a bank with one program in two: everything up to here is header and settings, the
    // rest is that program, which can then be appended as often as a test needs.
    const size_t programAt = kGlobals + 32768;
    const Bytes program(full.begin() + long(programAt), full.end());
    Bytes empty(full.begin(), full.begin() + long(programAt));
    // With no programs left, the count at 56 and the size at 4 both have to follow, the size again
    // without its first 8 bytes.
    put32(empty, 56, 0);
    put32(empty, 4, uint32(empty.size() - 8));

    // None: every slot reset and named.
    EXPECT_EQ(load(sampler, empty, false), 1);
    for (int32 s = 0; s < VstSampler::kProgramCount; s++) {
        EXPECT_EQ(sampler->getProgram(s)->getZoneCount(), 0);
        EXPECT_EQ(std::string(sampler->getProgram(s)->getName()), "Program " + std::to_string(s + 1));
    }

    // 130: 128 into the slots, two consumed.
    Bytes many = empty;
    for (int i = 0; i < 130; i++)
        many.insert(many.end(), program.begin(), program.end());
    // The count is raised, while the size field at 4 keeps the value of the empty bank; the reader
    // still gets through all 130 programs.
    put32(many, 56, 130);
    // Reads from a stream of the test's own, so that the final position can be checked. Byte
    // swapping must be on, as the fields are big-endian.
    VstMemoryStream stream(many.data(), int64(many.size()));
    stream.setByteSwap(true);
    EXPECT_TRUE(sampler->readBankChunk(&stream, nullptr));
    // The two programs without a slot have to be read and dropped. Were they skipped, the stream
    // would stand before the end and whatever followed would be read from the wrong place.
    EXPECT_EQ(stream.tell(), int64(many.size()));
    EXPECT_EQ(sampler->getProgram(127)->getZoneCount(), 1);

    // Counts beyond what the buffer holds stop at its end.
    for (uint32 count : {130u, 0x7FFFFFFFu}) {
        Bytes cut = empty;
        cut.insert(cut.end(), program.begin(), program.end());
        put32(cut, 56, count);
        EXPECT_EQ(load(sampler, cut, false), 0) << count;
    }
}

TEST_F(SamplerChunks, ABankReadIntoAFolderAddsFoldersAndLeavesThePartsAlone) {
    Bytes bank = filledBank();
    // The bank carries 0.25 for this part, so a value of 1 after the read shows that the mixer
    // settings were passed over.
    sampler->partVolume[1] = 1.0f;
    VstSamplerPatch* target = sampler->getProgram(5);
    VstMemoryStream stream(bank.data(), int64(bank.size()));
    stream.setByteSwap(true);
    EXPECT_TRUE(sampler->readBankChunk(&stream, target));
    // The bank holds one program, so one folder is added under the target.
    EXPECT_EQ(target->getChildCount(), 1);
    EXPECT_FLOAT_EQ(sampler->partVolume[1], 1.0f);
}

TEST_F(SamplerChunks, StoredPathsAreReadByTheirLengthAndAlwaysTerminated) {
    // The host's answer puts a path into the chunk, which gives the test a real path section to
    // alter.
    host.text(audioMasterGetChunkFile, at("Bank.fxb"));
    const Bytes bank = chunkOf(sampler, false);
    // The path section starts 824 bytes into the global settings: 4 bytes of magic, 4 of length,
    // then the text.
    const size_t korp = kGlobals + 824;
    ASSERT_EQ(get32(bank, korp), uint32(VstSampler::kPathMagic));
    // From here on the host names no file, so a path found after a load comes from the chunk.
    host.text(audioMasterGetChunkFile, "");
    // The bank with another path section: its length field and bytes, the global settings after
    // it moved along and the section's filler end cut or padded to keep its size.
    const size_t stored = get32(bank, korp + 4);
    // The programs have to stay at offset 33792 whatever the text's length. The part before them
    // is therefore resized to that size, which cuts filler when the text grows and adds zeros when
    // it shrinks, and only then are the programs appended.
    auto withPath = [&](int32 length, const Bytes& text) {
        Bytes changed(bank.begin(), bank.begin() + long(korp + 4));
        changed.resize(changed.size() + 4);
        put32(changed, korp + 4, uint32(length));
        changed.insert(changed.end(), text.begin(), text.end());
        changed.insert(changed.end(), bank.begin() + long(korp + 8 + stored), bank.begin() + long(kGlobals + 32768));
        changed.resize(kGlobals + 32768);
        changed.insert(changed.end(), bank.begin() + long(kGlobals + 32768), bank.end());
        return changed;
    };
    struct Case {
        int32 length;
        Bytes text;
        int32 loads;
        std::string path;
    };
    // The first case puts the original path back and shows that withPath itself does no damage.
    // Lengths of -1 and 0 mean no path, and the load still succeeds. The last length is the size
    // of the whole bank, more than remains after the field, so the load fails.
    const Case cases[] = {
        {int32(stored), Bytes(bank.begin() + long(korp + 8), bank.begin() + long(korp + 8 + stored)), 1,
         at("Bank.fxb")},
        {-1, {}, 1, ""},
        {0, {}, 1, ""},
        // No terminator: the text ends with the length; past 1024 bytes the rest is passed over,
        // and a path too long for a path names no file.
        {1000, Bytes(1000, 'a'), 1, std::string(1000, 'a')},
        {1500, Bytes(1500, 'a'), 1, ""},
        {int32(bank.size()), {}, 0, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<VstSampler> other = makeInstance();
        EXPECT_EQ(load(other.get(), withPath(c.length, c.text), false), c.loads) << c.length;
        // The path may be null when no file is remembered; it is compared as an empty string.
        const char* path = other->getRememberedFile()->getPath();
        if (c.loads) {
            EXPECT_EQ(std::string(path ? path : ""), c.path) << c.length;
        }
    }
}

TEST_F(SamplerChunks, DamagedChunksFailWithoutReadingPastTheirData) {
    const Bytes bank = filledBank();
    // Cuts the bank at every fourth byte through header and settings and 64 bytes into the first
    // program. Each cut is a buffer of just that size, so reading beyond it leaves the allocation,
    // where a memory checker can report it.
    for (size_t size = 4; size < kGlobals + 32768 + 64; size += 4) {
        Bytes cut(bank.begin(), bank.begin() + long(size));
        EXPECT_EQ(load(sampler, cut, false), 0) << size;
    }
    struct Patch {
        size_t offset;
        uint32 value;
    };
    // One field at a time is spoiled while the rest of the bank stays valid, so each failure is
    // due to that field. The last entry sets the program count to all ones, which is -1 when taken
    // as signed.
    const Patch patches[] = {{0, 0x41424344},      {8, 4104},         {kGlobals, 0x41424344}, {kGlobals + 8, 4104},
                             {kGlobals + 12, 129}, {16, 0xFFFFFFF0u}, {16, 0x7FFFFFF0u},      {56, 0xFFFFFFFFu}};
    for (const Patch& p : patches) {
        Bytes changed = bank;
        put32(changed, p.offset, p.value);
        EXPECT_EQ(load(sampler, changed, false), 0) << p.offset;
    }
    // Runs the reading for several versions over bytes laid out by the current writer. Whether
    // such a load succeeds is left open; it has to come to an end without reading outside the
    // buffer.
    for (uint32 version : {4105u, 4112u, 4113u, 4117u, 4118u, 4119u, 4120u}) {
        Bytes changed = bank;
        put32(changed, 8, version);
        put32(changed, kGlobals + 8, version);
        load(sampler, changed, false);
    }
}

// --- chunks while a host's audio thread renders

// An instance on the quiet host, resumed, with a bank loaded: what a host's two threads drive.
class SamplerChunksWhilePlaying : public SamplerChunks {
protected:
    void SetUp() override {
        SamplerChunks::SetUp();
        // ScriptedHost::callback adds each request to a vector without a lock, so an instance
        // driven by two threads gets the quiet host instead.
        played = makeInstance(quietHost);
        record = played->getAeffect();
        record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    void TearDown() override {
        // The record belongs to the instance, so it is switched off first and the instance
        // destroyed after that, while the base fixture is still set up.
        record->dispatcher(record, effMainsChanged, 0, 0, nullptr, 0.0f);
        played.reset();
        SamplerChunks::TearDown();
    }
    // Zones on the first parts' programs, each a sine of its own.
    void addSines(double base) {
        for (int32 p = 0; p < 4; p++)
            addZone(sampler->getProgram(p), 4000, 44100.0, base * (p + 1));
    }

    std::unique_ptr<VstSampler> played;
    AEffect* record = nullptr;
};

TEST_F(SamplerChunksWhilePlaying, BanksAndProgramsRestoredWhileNotesPlayFreeNothingInUse) {
    // Run under AddressSanitizer and ThreadSanitizer: a zone freed under a starting voice, or
    // state shared unguarded, is reported.
    addSines(220.0);
    const Bytes first = chunkOf(sampler, false);
    const Bytes program = chunkOf(sampler, true);
    addSines(330.0);
    const Bytes second = chunkOf(sampler, false);
    // Loaded before the audio thread starts, so that it has something to play from its first
    // block.
    ASSERT_EQ(load(played.get(), first, false), 1);
    AudioThread audio(record, kBlock);
    for (int32 round = 0; round < 16; round++) {
        // Even rounds load the first bank and odd rounds the second, so each load replaces
        // programs that may be sounding.
        EXPECT_EQ(load(played.get(), round % 2 ? second : first, false), 1) << round;
        // Without the wait several loads could pass between two blocks, and the replaced zones
        // would hardly ever be in use.
        audio.waitForBlock();
        EXPECT_EQ(load(played.get(), program, true), 1) << round;
        audio.waitForBlock();
    }
    audio.stop();
    EXPECT_TRUE(audio.heardSound());
    // The last bank, then the program chunk into part 0's program.
    EXPECT_EQ(played->getProgram(0)->getZoneCount(), 1);
    // Round 15, the last, is odd and loads the second bank, taken after two calls of addSines.
    // Program 0 has one zone because the program chunk was taken after the first call.
    EXPECT_EQ(played->getProgram(1)->getZoneCount(), 2);
}

TEST_F(SamplerChunksWhilePlaying, ProgramsChangedAndClearedWhileNotesPlayUnloadNothingInUse) {
    // Under the sanitizers: a stream closed or a zone freed under a voice that still sounds it
    // (a part's program changed under its ringing notes, a program's zones deleted or the program
    // cleared) is reported.
    addSines(220.0);
    const Bytes bank = chunkOf(sampler, false);
    ASSERT_EQ(load(played.get(), bank, false), 1);
    AudioThread audio(record, kBlock);
    for (int32 round = 0; round < 24; round++) {
        // Moves each part in turn to the next program: part 0 to 1, part 1 to 2, part 2 to 3 and
        // part 3 to 0, while notes of the old program may still ring.
        played->setPartProgram(round % 4, (round + 1) % 4, false, true);
        played->idle();
        audio.waitForBlock();
        // True in rounds 7, 15 and 23. The first deletes by selection, the other two clear the
        // whole program.
        if (round % 8 == 7) {
            // The editor's Delete with every zone selected, then its Clear Program (key switches
            // and all).
            VstSamplerPatch* program = played->getProgram(round % 4);
            if (round == 7) {
                program->selectAllZones();
                program->clear(true);
            } else {
                program->getAlternate(true)->addEntry("one", 1);
                // Gives the audio thread a block with the new entry in place before it is cleared
                // away.
                audio.waitForBlock();
                program->clear(false);
            }
            audio.waitForBlock();
            // Puts the deleted zones back, so that the following rounds again have something to
            // change and play.
            EXPECT_EQ(load(played.get(), bank, false), 1) << round;
        }
    }
    audio.stop();
    EXPECT_TRUE(audio.heardSound());
    for (int32 part = 0; part < 4; part++) {
        // Asks for the program through the part, as the last load also restored which program each
        // part plays.
        const VstSamplerPatch* program = played->getProgram(played->partProgram[part]);
        ASSERT_GT(program->getZoneCount(), 0) << part;
        EXPECT_NE(program->getZone(0)->getStream(), nullptr) << "what a part plays is loaded: " << part;
    }
}

TEST_F(SamplerChunksWhilePlaying, ParametersSetAndChunksTakenWhileNotesPlay) {
    addSines(440.0);
    // Control keys of part 0's alternation, which notes toggle on the audio thread while the
    // chunks save them.
    Alternate* alternate = sampler->getProgram(0)->getAlternate(true);
    ASSERT_NE(alternate, nullptr);
    alternate->addEntry("one", 1);
    alternate->addEntry("two", 2);
    // Start and stop share key 48, so one key switches the alternation both ways; key 49 changes
    // the mode.
    alternate->setStopKey(48);
    alternate->setStartKey(48);
    alternate->setModeKey(49);
    alternate->setEnabled(true);
    // The alternation is set up in the fixture's sampler and travels to the playing one in the
    // chunk.
    ASSERT_EQ(load(played.get(), chunkOf(sampler, false), false), 1);
    AudioThread audio(record, kBlock);
    for (int32 round = 0; round < 64; round++) {
        // Steps through 0, 1/8 and so on up to 7/8, then starts again.
        const float value = float(round % 8) / 8.0f;
        for (VstInt32 index : {0, 1, 2})
            record->setParameter(record, index, value);
        played->getVoices()->setChannelKeyRange(round % 4, round % 12, 127);
        void* data = nullptr;
        EXPECT_GT(record->dispatcher(record, effGetChunk, 0, 0, &data, 0.0f), 0) << round;
        // Waits in one round of 16, so parameters and chunks mostly run at their own speed against
        // the audio thread.
        if (round % 16 == 0) audio.waitForBlock();
    }
    audio.stop();
    // The last round is 63, and 63 % 8 = 7.
    EXPECT_FLOAT_EQ(record->getParameter(record, 0), 7.0f / 8.0f);
}

using SamplerFiles = SamplerChunks;

// A file that cannot be opened gives an empty vector, so tests check the size before they read
// fields.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeFile(const std::string& path, const Bytes& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file when the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(SamplerFiles, BankAndProgramFilesRoundTrip) {
    filledBank();
    const std::string bankFile = at("Strings.fxb");
    VstPath bankPath(bankFile.c_str());
    ASSERT_TRUE(sampler->saveBankFile(&bankPath, nullptr));
    const Bytes bank = readFile(bankFile);
    ASSERT_GT(bank.size(), 160u);
    EXPECT_EQ(get32(bank, 0), 0x43636E4Bu);
    EXPECT_EQ(get32(bank, 4), bank.size() - 8);
    EXPECT_EQ(get32(bank, 8), 0x46424368u);
    // A bank file is a 160-byte header followed by the chunk. The size at 4 leaves out the first 8
    // bytes, while the one at 156 counts the chunk alone.
    EXPECT_EQ(get32(bank, 156), bank.size() - 160);

    std::unique_ptr<VstSampler> other = makeInstance();
    EXPECT_TRUE(other->loadBankFile(&bankPath, nullptr));
    char name[64] = {};
    other->getProgramName(name);
    // The name comes from the file: "Strings.fxb" without its ending.
    EXPECT_STREQ(name, "Strings");
    EXPECT_EQ(other->getProgram(0)->getZoneCount(), 1);

    sampler->getProgram(0)->setName("A program name longer than 27 characters");
    const std::string programFile = at("Lead.fxp");
    VstPath programPath(programFile.c_str());
    ASSERT_TRUE(sampler->saveProgramFile(&programPath, sampler->getProgram(0)));
    const Bytes program = readFile(programFile);
    EXPECT_EQ(get32(program, 8), 0x46504368u);
    // The name field starts at 28 and has room for 27 characters and a terminator, so byte 55 must
    // be 0 and the longer name is cut after "than ".
    EXPECT_EQ(program[28 + 27], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&program[28])), "A program name longer than ");
    NotedEditor editor;
    // Loading a program file needs an editor: the same call succeeds with one and returns false
    // without.
    other->setSamplerEditor(&editor);
    EXPECT_TRUE(other->loadProgramFile(&programPath, other->getProgram(3), false));
    EXPECT_EQ(other->getProgram(3)->getZoneCount(), 1);
    // The editor is a local declared after the instance and is destroyed first, so it has to be
    // taken off before the test ends.
    other->setSamplerEditor(nullptr);
    EXPECT_FALSE(other->loadProgramFile(&programPath, other->getProgram(4), false));
}

TEST_F(SamplerFiles, HeaderMismatchesChangeNothing) {
    filledBank();
    const std::string bankFile = at("Good.fxb");
    VstPath bankPath(bankFile.c_str());
    ASSERT_TRUE(sampler->saveBankFile(&bankPath, nullptr));
    const Bytes good = readFile(bankFile);
    struct Case {
        const char* what;
        size_t offset;
        uint32 value;
        size_t keep;
    };
    // Each case breaks one field of a good file. The last writes the magic that is already there
    // and relies on its keep value of 100, which cuts the file inside the 160-byte header; a keep
    // of 0 leaves the length alone.
    const Case cases[] = {{"chunk magic", 0, 0x41424344, 0},
                          {"fx magic", 8, 0x46504368, 0},
                          {"foreign ID", 16, 0x41424344, 0},
                          {"negative count", 24, 0xFFFFFFFF, 0},
                          {"chunk size 0", 156, 0, 0},
                          {"chunk past the file", 156, 0x7FFFFFF0, 0},
                          {"shorter than its header", 0, 0x43636E4B, 100}};
    // The same instance takes all cases, so a change slipped in by one of them would show in the
    // checks that follow.
    std::unique_ptr<VstSampler> other = makeInstance();
    NotedEditor editor;
    // With an editor set, a program file cannot be refused merely for the lack of one.
    other->setSamplerEditor(&editor);
    for (const Case& c : cases) {
        Bytes bytes = good;
        put32(bytes, c.offset, c.value);
        if (c.keep) bytes.resize(c.keep);
        const std::string file = at("Bad.fxb");
        writeFile(file, bytes);
        VstPath path(file.c_str());
        EXPECT_FALSE(other->loadBankFile(&path, nullptr)) << c.what;
        // A bank laid out as a program file has a chunk size of 0: nothing to load.
        if (c.offset != 8) {
            EXPECT_FALSE(other->loadProgramFile(&path, other->getProgram(0), false)) << c.what;
        }
        EXPECT_EQ(other->getProgram(0)->getZoneCount(), 0) << c.what;
        char name[64] = {};
        other->getProgramName(name);
        // The name is still the default; a bank that had been accepted would have renamed the
        // instance after its file.
        EXPECT_STREQ(name, "KorvelPlayer") << c.what;
    }
    other->setSamplerEditor(nullptr);
}

TEST_F(SamplerFiles, AFailedSaveLeavesTheOldFile) {
    filledBank();
    const std::string file = at("Keep.fxb");
    writeFile(file, Bytes{1, 2, 3});
    VstPath path(file.c_str());
    {
        // The full disk is confined to this block, so the old file is read back under normal
        // conditions.
        diskfault::FullDisk full;
        EXPECT_FALSE(sampler->saveBankFile(&path, nullptr));
    }
    EXPECT_EQ(readFile(file), (Bytes{1, 2, 3}));
    // Here the save is broken off while writing, with no chance to clean up, and the three old
    // bytes must still be what the file holds.
    EXPECT_TRUE(diskfault::killedWhileWriting([&] { sampler->saveBankFile(&path, nullptr); }));
    EXPECT_EQ(readFile(file), (Bytes{1, 2, 3}));
}

// What stands where a save once wrote its bytes ("<file>.tmp") is neither written through nor
// waited for: a link to another file and a FIFO stay as they are, the files get the new bytes.
TEST_F(SamplerFiles, SavesWriteNothingThroughWhatWasPlantedBesideTheFile) {
    filledBank();
    const std::string bank = at("Planted.fxb");
    const std::string program = at("Planted.fxp");
    writeFile(at("victim"), Bytes{9});
    std::filesystem::create_symlink(at("victim"), bank + ".tmp");
    ASSERT_EQ(mkfifo((program + ".tmp").c_str(), 0600), 0);
    // A reader keeps a save that did open the FIFO from waiting: the test shows it, not hangs.
    const int reader = open((program + ".tmp").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    VstPath bankPath(bank.c_str()), programPath(program.c_str());
    EXPECT_TRUE(sampler->saveBankFile(&bankPath, nullptr));
    EXPECT_TRUE(sampler->saveProgramFile(&programPath, sampler->getProgram(0)));
    char byte = 0;
    // A non-blocking read of an empty FIFO gives 0 without a writer and -1 with one, so any value
    // up to 0 means that no byte arrived.
    EXPECT_LE(read(reader, &byte, 1), 0) << "nothing went into the FIFO";
    close(reader);
    EXPECT_EQ(readFile(at("victim")), Bytes{9});
    EXPECT_TRUE(std::filesystem::is_symlink(bank + ".tmp"));
    EXPECT_TRUE(std::filesystem::is_fifo(program + ".tmp"));
    for (const std::string& file : {bank, program}) {
        // symlink_status does not follow links, so a link standing at the file's own name would
        // fail here.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << file;
        const Bytes written = readFile(file);
        ASSERT_GE(written.size(), 4u) << file;
        EXPECT_EQ(get32(written, 0), 0x43636E4Bu) << file;
    }
    // Shows that the new file is a complete bank and not merely one that starts correctly.
    std::unique_ptr<VstSampler> other = makeInstance();
    EXPECT_TRUE(other->loadBankFile(&bankPath, nullptr));
    EXPECT_EQ(other->getProgram(0)->getZoneCount(), 1);
}

// The default bank the user saves goes to their data folder, never into the bundle, and is read
// before the one beside the bundle; without it the bundle's is read.
TEST_F(SamplerFiles, TheUsersDefaultBankLiesInTheirDataFolderAndComesFirst) {
    // The bank of the bundle is looked for beside "KorvelPlayer.vst", two levels above this
    // folder, which is why the test later saves it directly in its own folder.
    const std::string contents = at("KorvelPlayer.vst/Contents");
    std::filesystem::create_directories(contents);
    setenv("SAMPLER_CONTENTS_DIR", contents.c_str(), 1);
    const char* before = std::getenv(plat::kApplicationSupportFolderVariable);
    // Copied before setenv changes the variable, since the pointer from getenv may then no longer
    // hold the old text. Afterwards the pointer serves just to tell whether the variable was set.
    const std::string previous = before ? before : "";
    setenv(plat::kApplicationSupportFolderVariable, at("support").c_str(), 1);
    std::filesystem::create_directories(at("support"));
    filledBank();
    EXPECT_TRUE(sampler->saveDefaultBank());
    EXPECT_TRUE(std::filesystem::exists(at("support/KorvelPlayer/korveldef.fxb")));
    EXPECT_FALSE(std::filesystem::exists(at("korveldef.fxb")));
    EXPECT_FALSE(std::filesystem::exists(contents + "/korveldef.fxb"));
    std::unique_ptr<VstSampler> other = makeInstance();
    EXPECT_EQ(other->loadDefaultBank(), 1);
    EXPECT_EQ(other->getProgram(0)->getZoneCount(), 1);

    // The bundle's bank (empty programs here) only without the user's.
    std::unique_ptr<VstSampler> empty = makeInstance();
    // The two banks can be told apart by their zones: the user's has one in program 0, this one
    // has none.
    VstPath besideTheBundle(at("korveldef.fxb").c_str());
    ASSERT_TRUE(empty->saveBankFile(&besideTheBundle, nullptr));
    std::unique_ptr<VstSampler> third = makeInstance();
    EXPECT_EQ(third->loadDefaultBank(), 1);
    EXPECT_EQ(third->getProgram(0)->getZoneCount(), 1) << "the user's first";
    std::filesystem::remove(at("support/KorvelPlayer/korveldef.fxb"));
    std::unique_ptr<VstSampler> fourth = makeInstance();
    EXPECT_EQ(fourth->loadDefaultBank(), 1);
    EXPECT_EQ(fourth->getProgram(0)->getZoneCount(), 0) << "then the bundle's";
    std::filesystem::remove(at("korveldef.fxb"));
    std::unique_ptr<VstSampler> fifth = makeInstance();
    // With both files gone there is nothing to load, which is reported as 0.
    EXPECT_EQ(fifth->loadDefaultBank(), 0);
    // The environment is shared by the whole process, so later tests would look in this test's
    // folder if it were not restored; a variable that did not exist is removed, not set to empty.
    if (before)
        setenv(plat::kApplicationSupportFolderVariable, previous.c_str(), 1);
    else
        unsetenv(plat::kApplicationSupportFolderVariable);
    unsetenv("SAMPLER_CONTENTS_DIR");
}

// A saved default bank that cannot be read must not silence a fresh instance: the bundle's bank
// plays instead, and the user is told which file could not be read.
TEST_F(SamplerFiles, AnUnreadableSavedDefaultBankGivesWayToTheBundlesAndIsNamed) {
    const std::string contents = at("KorvelPlayer.vst/Contents");
    std::filesystem::create_directories(contents);
    setenv("SAMPLER_CONTENTS_DIR", contents.c_str(), 1);
    const char* before = std::getenv(plat::kApplicationSupportFolderVariable);
    const std::string previous = before ? before : "";
    setenv(plat::kApplicationSupportFolderVariable, at("support").c_str(), 1);
    std::filesystem::create_directories(at("support/KorvelPlayer"));
    filledBank();
    VstPath besideTheBundle(at("korveldef.fxb").c_str());
    // This time the bundle's bank is the one with a zone, so a zone count of 1 shows that it was
    // the bank loaded.
    ASSERT_TRUE(sampler->saveBankFile(&besideTheBundle, nullptr));
    const std::string saved = at("support/KorvelPlayer/korveldef.fxb");
    // A bank cut short, and a folder standing at the file's name.
    writeFile(saved, Bytes{0x43, 0x63, 0x6E, 0x4B, 0, 0, 0x10});
    // Capturing starts before the load and ends right after it, so the text holds what this one
    // load reported.
    testing::internal::CaptureStderr();
    std::unique_ptr<VstSampler> cut = makeInstance();
    EXPECT_EQ(cut->loadDefaultBank(), 1);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cut->getProgram(0)->getZoneCount(), 1) << "the bundle's bank plays";
    EXPECT_NE(told.find(saved), std::string::npos) << told;
    EXPECT_NE(told.find("cannot be read"), std::string::npos) << told;
    std::filesystem::remove(saved);
    // A folder at that name exists but cannot be read as a file, and it must give way in the same
    // manner as the short bank.
    std::filesystem::create_directories(saved);
    std::unique_ptr<VstSampler> folder = makeInstance();
    EXPECT_EQ(folder->loadDefaultBank(), 1);
    EXPECT_EQ(folder->getProgram(0)->getZoneCount(), 1);
    if (before)
        setenv(plat::kApplicationSupportFolderVariable, previous.c_str(), 1);
    else
        unsetenv(plat::kApplicationSupportFolderVariable);
    unsetenv("SAMPLER_CONTENTS_DIR");
}

} // namespace

namespace {

using SamplerVstBuild = SamplerChunks;

TEST_F(SamplerVstBuild, DisplayUpdatesFollowABankFileAndAPartsNewProgram) {
    const std::string file = at("Set.fxb");
    VstPath path(file.c_str());
    ASSERT_TRUE(sampler->saveBankFile(&path, nullptr));
    // Counts are compared with an earlier reading, since setting up and saving may already have
    // made such requests.
    const int before = host.count(audioMasterUpdateDisplay);
    EXPECT_TRUE(sampler->loadBankFile(&path, nullptr));
    EXPECT_GT(host.count(audioMasterUpdateDisplay), before);
    const int loaded = host.count(audioMasterUpdateDisplay);
    sampler->setPartProgram(3, 3, true, false);
    // The first call brings no display update, the change to program 7 exactly one.
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), loaded);
    sampler->setPartProgram(3, 7, false, false);
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), loaded + 1);
}

TEST_F(SamplerVstBuild, MixdownAnswersOfflineWithoutAskingTheHost) {
    host.answer(audioMasterGetCurrentProcessLevel, 2);
    EXPECT_EQ(sampler->getCurrentProcessLevel(), 2);
    // The first question did go to the host and returned its 2. After the level is set to offline,
    // the answer is 4 and this count must stand still.
    const int asked = host.count(audioMasterGetCurrentProcessLevel);
    sampler->setProcessLevel(VstSampler::kProcessLevelOffline);
    EXPECT_EQ(sampler->getCurrentProcessLevel(), 4);
    EXPECT_EQ(host.count(audioMasterGetCurrentProcessLevel), asked);
}

TEST_F(SamplerVstBuild, VendorSpecificRequests) {
    // The two IDs differ only in the case of their last letter, and each has its own set of
    // requests, so the comparison has to be exact.
    const VstInt32 ours = plat::vstFourCC("mvCA");
    const VstInt32 others = plat::vstFourCC("mvCa");
    // Without an editor there is nobody to carry out the request and the answer is 0; with one
    // set, the same request gives 1.
    EXPECT_EQ(sampler->vendorSpecific(ours, plat::vstFourCC("?Abo"), nullptr, 0.0f), 0);
    NotedEditor editor;
    sampler->setSamplerEditor(&editor);
    EXPECT_EQ(sampler->vendorSpecific(ours, plat::vstFourCC("?Abo"), nullptr, 0.0f), 1);
    EXPECT_EQ(sampler->vendorSpecific(ours, plat::vstFourCC("?Hel"), nullptr, 0.0f), 1);
    // The answer follows the float argument here: 0 for 0.0 and 1 for 1.0.
    EXPECT_EQ(sampler->vendorSpecific(ours, plat::vstFourCC("SHel"), nullptr, 0.0f), 0);
    EXPECT_EQ(sampler->vendorSpecific(ours, plat::vstFourCC("SHel"), nullptr, 1.0f), 1);
    EXPECT_EQ(sampler->vendorSpecific(ours, plat::vstFourCC("xxxx"), nullptr, 1.0f), 0);
    sampler->setSamplerEditor(nullptr);
    int pointee = 0;
    EXPECT_EQ(sampler->vendorSpecific(others, plat::vstFourCC("FUID"), &pointee, 0.0f), 0);
    // The bus number arrives as a float and loses its fraction, so 2.7 means bus 2. The answer is
    // 0 although the request took effect, so the state of the bus has to be checked instead.
    EXPECT_EQ(sampler->vendorSpecific(others, plat::vstFourCC("DiOB"), nullptr, 2.7f), 0);
    EXPECT_FALSE(sampler->isOutputBusEnabled(2));
    EXPECT_EQ(sampler->vendorSpecific(others, plat::vstFourCC("EnOB"), nullptr, 2.0f), 0);
    EXPECT_TRUE(sampler->isOutputBusEnabled(2));
    // The sum of these counts is the number of busses; as they count from 0, this index is the
    // first one past the end.
    const int32 busses = sampler->getOutputCount(1) + sampler->getOutputCount(2) + sampler->getOutputCount(6);
    // Enabled directly, so that the request to disable it can be seen to be ignored as out of
    // range.
    sampler->setOutputBusEnabled(busses, true);
    sampler->vendorSpecific(others, plat::vstFourCC("DiOB"), nullptr, float(busses));
    EXPECT_TRUE(sampler->isOutputBusEnabled(busses));
    sampler->vendorSpecific(others, plat::vstFourCC("DiOB"), nullptr, -1.0f);
    // A negative number must be ignored as well and not end up as bus 0.
    EXPECT_TRUE(sampler->isOutputBusEnabled(0));
}

} // namespace

namespace {

using SamplerFileSelector = SamplerChunks;

TEST_F(SamplerFileSelector, TheHostSelectorIsUsedOnlyWithBothAnswers) {
    VstFileSelector selector(sampler);
    EXPECT_FALSE(selector.hostHasFileSelector());
    host.canDo("openFileSelector", 1);
    // The answer for closing is still 0, and one of the two is not enough.
    EXPECT_FALSE(selector.hostHasFileSelector());
    host.canDo("closeFileSelector", 1);
    EXPECT_TRUE(selector.hostHasFileSelector());
    EXPECT_FALSE(VstFileSelector(nullptr).hostHasFileSelector());

    // A host that refuses gives no choice and is still told to close.
    FFileType type("Effect Bank", "AFxB", "fxb", "fxb");
    // The host was given no answer for the open request and so returns 0, which the selector takes
    // as a refusal.
    EXPECT_EQ(selector.selectFile("Load Bank...", &type), nullptr);
    EXPECT_EQ(host.count(audioMasterOpenFileSelector), 1);
    EXPECT_EQ(host.count(audioMasterCloseFileSelector), 1);
}

} // namespace
