/*
 * Exercises an effect chain from three sides: its stored chunk, its audio processing and its
 * handling of effect references and rates. The chunk tests pass bytes through a memory stream and
 * compare the chain, or write the chain and compare the bytes; reading creates effects by name, so
 * the test effects must be registered first. The processing tests put effects with a known gain
 * into slots and look at the buffers. One test swaps effects while a second thread processes, and
 * the last one checks chains that the engine supplies.
 */
#include "sampler/engine/VsEffectSlots.h"

#include "sampler/engine/VsEffectPreset.h"
#include "sampler/engine/tests/EffectChainTestSupport.h"
#include "sampler/engine/tests/EngineTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Bytes of the chunk as a little-endian stream stores them.
struct ChunkBuilder {
    std::vector<uint8> bytes;
    ChunkBuilder& i32(int32 v) {
        // Goes through uint32 so that negative numbers such as -9999 shift as plain bits; the low
        // byte comes first.
        for (int s = 0; s < 32; s += 8)
            bytes.push_back(uint8(uint32(v) >> s));
        return *this;
    }
    ChunkBuilder& f32(float v) {
        int32 bits;
        // Takes the bit pattern, as passing the float to i32() would convert it and turn 0.25f
        // into 0.
        std::memcpy(&bits, &v, 4);
        return i32(bits);
    }
    ChunkBuilder& text(const char* t) {
        bytes.insert(bytes.end(), t, t + std::strlen(t) + 1);
        return *this;
    }
    ChunkBuilder& effect(const char* name, int32 active, std::vector<float> values) {
        // A filled slot is the flag 1, the name and the active state, then the preset record with
        // its own tag, the name again and the value count. The slot's output follows the record,
        // and callers append it themselves.
        i32(1).text(name).i32(active).i32(int32(VsEffectPreset::kRecordTag)).text(name).i32(int32(values.size()));
        for (float v : values)
            f32(v);
        return *this;
    }
    // Patches the size field once the chunk is complete.
    std::vector<uint8> done() {
        // The size leaves out the eight bytes of the tag and the size field itself, so both must
        // already be written.
        const int32 size = int32(bytes.size() - 8);
        std::memcpy(&bytes[4], &size, 4);
        return bytes;
    }
};

// A three-slot chain without sends, "A" switched on in slot 0 with 0.25 and 1.0 on output 0.
std::vector<uint8> exampleChunk() {
    // 68 is counted by hand: 8 bytes after the size field, 32 for slot 0 with its output, 8 for
    // each empty slot and 12 for the three closing fields; with the leading 8 that makes 76.
    ChunkBuilder b;
    b.i32(int32(VsEffectSlots::kChunkTag)).i32(68).i32(1).i32(3);
    b.effect("A", 1, {0.25f, 1.0f}).i32(0);
    b.i32(0).i32(-9999).i32(0).i32(-9999);
    b.i32(0).i32(0).i32(0);
    return b.bytes;
}

std::vector<uint8> chunkOf(VsEffectSlots& chain) {
    VstMemoryStream out;
    EXPECT_TRUE(chain.writeToStream(out));
    return {out.getData(), out.getData() + out.getSize()};
}

bool readInto(VsEffectSlots& chain, const std::vector<uint8>& bytes, int64* end = nullptr) {
    VstMemoryStream in(bytes.data(), int64(bytes.size()));
    const bool ok = chain.readFromStream(in);
    // Set on failure too, so tests can check where a rejected chunk left the stream.
    if (end) *end = in.tell();
    return ok;
}

RecordingEffect* effectIn(VsEffectSlots& chain, int32 slot) {
    // The cast holds only for slots filled with a RecordingEffect; an empty slot gives null.
    return static_cast<RecordingEffect*>(chain.getEffect(slot));
}

class EffectChunkTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestEffects(); }
};

} // namespace

TEST_F(EffectChunkTest, TheExampleChainIsWrittenByteForByteAndReadBack) {
    VsEffectSlots chain(3, 0);
    VsEffect* a = effectRegistry.createEffectByName("A");
    ASSERT_NE(a, nullptr);
    a->setParameter(0, 0.25f);
    a->setParameter(1, 1.0f);
    a->setActive(true);
    chain.setEffect(0, a);
    chain.setSlotOutput(0, 0);
    const std::vector<uint8> expected = exampleChunk();
    EXPECT_EQ(chunkOf(chain), expected);

    VsEffectSlots other(4, 4);
    int64 end = 0;
    ASSERT_TRUE(readInto(other, expected, &end));
    EXPECT_EQ(end, 76);
    EXPECT_EQ(other.getSlotCount(), 3);
    EXPECT_EQ(other.getSendCount(), 0);
    EXPECT_EQ(other.getEffectCount(), 1);
    EXPECT_TRUE(other.isAnyActive());
    RecordingEffect* read = effectIn(other, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getName(), "A");
    EXPECT_EQ(read->values[1], 1.0f);
    EXPECT_EQ(other.getSlotOutput(0), 0);
    EXPECT_EQ(other.getSlotOutput(2), -9999);
    EXPECT_EQ(chunkOf(other), expected);
}

TEST_F(EffectChunkTest, UnknownNamesAndMisfitRecordsAreAbsorbed) {
    ChunkBuilder b;
    b.i32(int32(VsEffectSlots::kChunkTag)).i32(0).i32(1).i32(3);
    // No effect has this name, so the slot stays empty, but its record is still consumed: the
    // output 1 and the slots behind it are read from the right place.
    b.effect("Nowhere", 1, {0.5f}).i32(1);
    b.effect("A", 0, {0.5f, 0.5f, 0.5f}).i32(2); // three values for a two-parameter effect
    b.effect("A", 1, {0.75f, 0.125f}).i32(3);
    b.i32(7).i32(0).i32(6);
    // Six sends of a level and a whole number each; the chain ends up with four, and send 3 has 3
    // / 8 = 0.375.
    for (int i = 0; i < 6; i++)
        b.f32(float(i) / 8.0f).i32(0);
    VsEffectSlots chain(4, 4);
    ASSERT_TRUE(readInto(chain, b.done()));
    EXPECT_EQ(chain.getEffect(0), nullptr);
    EXPECT_EQ(chain.getSlotOutput(0), 1);
    ASSERT_NE(effectIn(chain, 1), nullptr);
    EXPECT_EQ(effectIn(chain, 1)->values[0], 0.0f) << "a record of another size is ignored";
    EXPECT_FALSE(effectIn(chain, 1)->isActive());
    EXPECT_EQ(effectIn(chain, 2)->values[0], 0.75f);
    EXPECT_EQ(chain.getEffectCount(), 2);
    EXPECT_EQ(chain.getReserved(), 7);
    EXPECT_EQ(chain.getSendCount(), 4);
    EXPECT_EQ(chain.getBusSendLevel(3), 3.0f / 8.0f);
    EXPECT_TRUE(chain.isAnySend());
}

TEST_F(EffectChunkTest, AWrongTagEmptiesTheChainAndAWrongPresetTagKeepsWhatWasRead) {
    VsEffectSlots chain(4, 4);
    chain.setEffect(1, new RecordingEffect);
    std::vector<uint8> bytes = exampleChunk();
    bytes[0] ^= 1;
    EXPECT_FALSE(readInto(chain, bytes));
    EXPECT_EQ(chain.getEffectCount(), 0);
    EXPECT_FALSE(chain.isAnyActive());

    ChunkBuilder b;
    b.i32(int32(VsEffectSlots::kChunkTag)).i32(0).i32(1).i32(2);
    b.effect("A", 1, {0.5f, 0.5f}).i32(0);
    // Slot 1 carries a wrong tag in its preset record, so reading fails there with slot 0 already
    // filled. The trailing 99 lies inside the size set by done(), and the stream still ends up
    // behind it, although the fields in between were not parsed as a chain.
    b.i32(1).text("A").i32(1).i32(0x12345678).text("A").i32(0).i32(0);
    b.i32(0).i32(0).i32(0).i32(99);
    const std::vector<uint8> wrongPreset = b.done();
    int64 end = 0;
    EXPECT_FALSE(readInto(chain, wrongPreset, &end));
    EXPECT_EQ(end, int64(wrongPreset.size())) << "moved to the end of the chunk";
    EXPECT_EQ(chain.getEffectCount(), 1);
}

TEST_F(EffectChunkTest, CutAndOversizedChunksFailWithoutReadingPastTheirEnd) {
    const std::vector<uint8> good = exampleChunk();
    // Tries each length from 0 to 75 of the 76 bytes, so the data ends at and inside the fields in
    // turn.
    for (size_t cut = 0; cut < good.size(); cut++) {
        VsEffectSlots chain(4, 4);
        const std::vector<uint8> bytes(good.begin(), good.begin() + long(cut));
        int64 end = 0;
        EXPECT_FALSE(readInto(chain, bytes, &end)) << cut;
        EXPECT_LE(end, int64(cut));
    }
    // Offsets into the example chunk: 12 follows the tag, the size and one more field; 32 is 16
    // plus flag 4, name 2, active state 4, record tag 4 and name 2; 72 is the last field.
    struct Case {
        const char* what;
        size_t at;
        int32 value;
    } cases[] = {{"slot count", 12, 0x7fffffff},
                 {"value count", 32, 0x7fffffff},
                 {"negative values", 32, -1},
                 {"send count", 72, 0x7fffffff},
                 {"size", 4, 0x7ffffff0}};
    for (const Case& c : cases) {
        std::vector<uint8> bytes = good;
        std::memcpy(&bytes[c.at], &c.value, 4);
        VsEffectSlots chain(4, 4);
        int64 end = 0;
        EXPECT_FALSE(readInto(chain, bytes, &end)) << c.what;
        EXPECT_LE(end, int64(bytes.size())) << c.what;
    }
    // A name without terminator runs into the end of the chunk.
    ChunkBuilder b;
    b.i32(int32(VsEffectSlots::kChunkTag)).i32(0).i32(1).i32(1).i32(1);
    for (int i = 0; i < 300; i++)
        b.bytes.push_back('x');
    VsEffectSlots chain(4, 4);
    EXPECT_FALSE(readInto(chain, b.done()));
}

TEST_F(EffectChunkTest, CopyingAChainThroughAMemoryStreamKeepsEffectsAndSends) {
    VsEffectSlots chain(4, 4);
    auto* wide = static_cast<RecordingEffect*>(effectRegistry.createEffectByName("Wide"));
    ASSERT_NE(wide, nullptr);
    for (int32 i = 0; i < 5; i++)
        wide->setParameter(i, float(i) / 5.0f);
    wide->setActive(true);
    chain.setEffect(2, wide);
    chain.setBusSendLevel(1, 0.5f);
    VstMemoryStream memory;
    ASSERT_TRUE(chain.writeToStream(memory));
    memory.rewind();
    memory.setByteSwap(false);
    VsEffectSlots copy(4, 4);
    ASSERT_TRUE(copy.readFromStream(memory));
    ASSERT_NE(effectIn(copy, 2), nullptr);
    EXPECT_NE(copy.getEffect(2), chain.getEffect(2));
    EXPECT_EQ(effectIn(copy, 2)->values[4], 0.8f);
    EXPECT_TRUE(copy.getEffect(2)->isActive());
    EXPECT_EQ(copy.getBusSendLevel(1), 0.5f);

    // Byte-reversed streams write and read the same chain.
    VstMemoryStream swapped;
    // Has to be set before writing. The tag's high byte then comes first, and rewind() below keeps
    // the setting for reading.
    swapped.setByteSwap(true);
    ASSERT_TRUE(chain.writeToStream(swapped));
    EXPECT_EQ(swapped.getData()[0], 0x56);
    swapped.rewind();
    VsEffectSlots fromSwapped(4, 4);
    ASSERT_TRUE(fromSwapped.readFromStream(swapped));
    EXPECT_EQ(effectIn(fromSwapped, 2)->values[4], 0.8f);
}

TEST(VsEffectSlots, ProcessRunsActiveSlotsInSeriesAndMixes) {
    VsEffectSlots chain(4, 4);
    auto* on = new RecordingEffect(0, 2.0f);
    auto* off = new RecordingEffect(0, 3.0f);
    on->setActive(true);
    chain.setEffect(1, on);
    chain.setEffect(3, off);
    EXPECT_TRUE(chain.isAnyActive());
    EXPECT_EQ(chain.getEffectCount(), 2);
    std::vector<float> left(8, 1.0f), right(8, 0.5f), mixLeft(8, 1.0f), mixRight(8, 0.0f);
    float* io[2] = {left.data(), right.data()};
    float* mix[2] = {mixLeft.data(), mixRight.data()};
    // The active gain of 2 works in place, turning left 1 into 2 and right 0.5 into 1, and the
    // result is added to the mix: 1 + 2 = 3 on the left. The switched-off effect is skipped and
    // leaves the signal as it is.
    chain.process(io, mix, 8, 120.0, 0.0);
    EXPECT_EQ(on->processCalls, 1);
    EXPECT_EQ(off->processCalls, 0);
    EXPECT_EQ(left[7], 2.0f);
    EXPECT_EQ(mixLeft[7], 3.0f);
    EXPECT_EQ(mixRight[0], 1.0f);
    // Mixing into the very same buffers adds nothing.
    chain.process(io, io, 8, 120.0, 0.0);
    EXPECT_EQ(left[0], 4.0f);
    EXPECT_FALSE(chain.isBusy());
}

TEST(VsEffectSlots, ProcessSlotPassesAnEmptySlotAndSilencesASwitchedOffOne) {
    VsEffectSlots chain(4, 0);
    auto* off = new RecordingEffect(0, 5.0f);
    auto* on = new RecordingEffect(0, 2.0f);
    on->setActive(true);
    chain.setEffect(1, off);
    chain.setEffect(2, on);
    // The mix starts at 0, so mixed is exactly what the slot handed on: the input 1 for an empty
    // slot and for slot 7 beyond the chain, 0 for a switched-off one, 1 * 2 for an active one.
    struct Case {
        int32 slot;
        float mixed;
    } cases[] = {{0, 1.0f}, {1, 0.0f}, {2, 2.0f}, {7, 1.0f}};
    for (const Case& c : cases) {
        std::vector<float> left(4, 1.0f), right(4, 1.0f), mixLeft(4, 0.0f), mixRight(4, 0.0f);
        float* io[2] = {left.data(), right.data()};
        float* mix[2] = {mixLeft.data(), mixRight.data()};
        chain.processSlot(c.slot, io, mix, 4, 120.0, 0.0);
        EXPECT_EQ(mixLeft[3], c.mixed) << c.slot;
        EXPECT_EQ(mixRight[0], c.mixed) << c.slot;
    }
    EXPECT_EQ(off->processCalls, 0);
    EXPECT_TRUE(chain.isSlotActive(2));
    EXPECT_FALSE(chain.isSlotActive(1));
}

TEST(VsEffectSlots, SlotChangesOwnReferencesAndHandOverRateAndBlockSize) {
    VsEffectSlots chain(4, 4);
    chain.setSampleRateAndBlockSize(48000.0f, 256);
    auto* outside = new RecordingEffect;
    // A chain of four has slots 0 to 3. The refused effect keeps its one reference, so the caller
    // still has to release it.
    chain.setEffect(4, outside);
    EXPECT_EQ(chain.getEffectCount(), 0);
    EXPECT_EQ(outside->getRefCount(), 1);
    outside->release();

    // The counter is shared by all RecordingEffect objects, so only differences from this value
    // count.
    const int32 before = RecordingEffect::destroyed;
    auto* effect = new RecordingEffect;
    chain.setEffect(0, effect);
    EXPECT_EQ(effect->sampleRate, 48000.0f);
    EXPECT_EQ(effect->blockSize, 256);
    effect->retain(); // as the editor page holds it
    // Replacing drops the chain's reference; the one retained above keeps the old effect alive,
    // and its count falls from 2 to 1.
    chain.setEffect(0, new RecordingEffect);
    EXPECT_EQ(RecordingEffect::destroyed, before);
    EXPECT_EQ(effect->getRefCount(), 1);
    const int32 calls = effect->rateCalls;
    effect->setActive(true);
    EXPECT_EQ(effect->rateCalls, calls + 1) << "switching on hands the rate over again";
    effect->setActive(true);
    EXPECT_EQ(effect->rateCalls, calls + 1);
    effect->release();
    EXPECT_EQ(RecordingEffect::destroyed, before + 1);
    chain.setAllActive(true);
    chain.updateActiveFlag();
    EXPECT_TRUE(chain.isAnyActive());
    chain.removeAll();
    EXPECT_EQ(RecordingEffect::destroyed, before + 2);
    EXPECT_FALSE(chain.isAnyActive());
}

TEST(VsEffectSlots, TheAudioThreadNeverEntersAnEffectBeingReplaced) {
    VsEffectSlots chain(4, 0);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> left(64, 0.0f), right(64, 0.0f);
        float* io[2] = {left.data(), right.data()};
        while (!stop.load()) {
            chain.process(io, nullptr, 64, 120.0, 0.0);
            chain.processSlot(1, io, nullptr, 64, 120.0, 0.0);
        }
    });
    // Alternates between slots 0 and 1. From the third pass on, each swap drops the last reference
    // to an effect while the other thread may be processing, and the chain has to keep the two
    // apart.
    for (int i = 0; i < 2000; i++) {
        auto* effect = new RecordingEffect(0);
        // Switched on before it goes in, as the chain does not call an effect that is off.
        effect->setActive(true);
        chain.setEffect(i & 1, effect);
    }
    stop = true;
    // The thread uses chain and stop by reference, so it has to be joined before they go out of
    // scope.
    audio.join();
    EXPECT_FALSE(RecordingEffect::enteredWhileDying.load());
}

TEST(VsEffect, BaseTextsNameParametersByNumberAndShowWholePercentages) {
    auto* effect = new RecordingEffect(2);
    effect->setParameter(1, 0.256f);
    char name[VsEffect::kParameterNameSize] = {};
    // Parameters count from 0 but are named from 1, so index 1 reads as 2; the value 0.256 is
    // rounded to 26 percent.
    effect->getParameterName(1, name);
    EXPECT_STREQ(name, "Parameter 2");
    char display[VsEffect::kParameterNameSize] = {};
    effect->getParameterDisplay(1, display);
    EXPECT_STREQ(display, "26");
    char untouched[VsEffect::kParameterNameSize] = "keep";
    // Numbers 2 and -1 lie outside the two parameters, and the buffer is left as it was.
    effect->getParameterName(2, untouched);
    effect->getParameterDisplay(-1, untouched);
    EXPECT_STREQ(untouched, "keep");
    EXPECT_FALSE(effect->string2parameter(0, name));
    EXPECT_FALSE(effect->setSpeakerArrangement(1, 1));
    EXPECT_STREQ(effect->getName(), "");
    effect->release();
}

namespace {

class EffectEngineTest : public EngineTest {};

} // namespace

TEST_F(EffectEngineTest, TheEngineMakesTheGlobalSendChainAndHandsRatesToEveryChain) {
    VsEffectSlots* sends = sampler.getGlobalSendEffects();
    ASSERT_NE(sends, nullptr);
    EXPECT_EQ(sends->getSlotCount(), 4);
    EXPECT_EQ(sends->getSendCount(), 0);
    for (int32 slot = 0; slot < 4; slot++)
        EXPECT_EQ(sends->getSlotOutput(slot), 0);
    VsEffect* delay = effectRegistry.createEffectByName("Delay");
    ASSERT_NE(delay, nullptr) << "registered at the engine start";
    delay->release();

    VsEffectSlots* programChain = program->getProgramEffects(true, true);
    VsEffectSlots* inserts = program->getInsertEffects(true);
    EXPECT_EQ(programChain->getSendCount(), 4);
    EXPECT_EQ(programChain->getSlotOutput(0), 0);
    EXPECT_EQ(inserts->getSendCount(), 0);
    sampler.setEffectsSampleRate(96000.0);
    EXPECT_EQ(programChain->getSampleRate(), 96000.0f);
    EXPECT_EQ(inserts->getSampleRate(), 96000.0f);
    EXPECT_EQ(sends->getSampleRate(), 96000.0f);
    // A rate of 0 goes back to the sampler's own rate.
    sampler.setEffectsSampleRate(0.0);
    EXPECT_EQ(sends->getSampleRate(), sampler.getSampleRate());
    EXPECT_EQ(programChain->getBlockSize(), sampler.getBlockSize());
}
