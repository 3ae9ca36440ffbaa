/*
 * These tests pin down how MIDI events hold, share, copy and store their data. Short messages live
 * in the event itself, while system-exclusive bytes sit in a reference-counted chunk that clones
 * share and that can be stored as attributes or as a binary stream. The later tests cover event
 * lists that own their entries, velocity ramps, file meta events and the block pool behind the
 * event allocations. Most objects are reference counted, so the release calls are part of what is
 * checked.
 */
#include "host/devices/midi/PMidiEvent.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FFixedBlockPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PMidiEventTest, StatusChannelAndDataFollowTheirRules) {
    PMidiEvent event(0x83, 60, 0);
    EXPECT_TRUE(event.flags & PMidiEvent::kMidiFlag);
    // The low four bits of a channel status are the channel: 0x83 keeps its 3 and becomes 0x93.
    // From 0xF0 up the whole byte is the status, so 0xF8 replaces it entirely.
    event.setStatus(0x90);
    EXPECT_EQ(event.getRawStatus(), 0x93) << "the channel stays";
    event.setStatus(0xF8);
    EXPECT_EQ(event.getRawStatus(), 0xF8);
    event.setChannel(5);
    EXPECT_EQ(event.getRawStatus(), 0xF8) << "system statuses have no channel";
    EXPECT_EQ(PMidiEvent(0x9C, 0, 0).getStatus(), 0x90);
    EXPECT_EQ(PMidiEvent(0x9C, 0, 0).getChannel(), 12);
    EXPECT_EQ(PMidiEvent(0xFE, 0, 0).getStatus(), 0xFE);
    PMidiEvent bend(0xE0, 0, 0);
    // The value is split into two 7-bit halves, low half first: 8192 is 64 * 128 + 0, so data1 is
    // 0 and data2 is 64.
    bend.setValue14(8192);
    EXPECT_EQ(bend.getData1(), 0);
    EXPECT_EQ(bend.getData2(), 64);
    EXPECT_EQ(bend.getValue14(), 8192);
    // A note-on with velocity 0 counts as a note-off, as MIDI defines it; velocity 1 is the
    // smallest that still starts a note.
    EXPECT_TRUE(PMidiEvent(0x90, 60, 0).isNoteOff());
    EXPECT_TRUE(PMidiEvent(0x85, 60, 99).isNoteOff());
    EXPECT_FALSE(PMidiEvent(0x90, 60, 1).isNoteOff());
    FTypes::String hex;
    // The text shows the status without its channel, so 0x93 is printed as 90.
    PMidiEvent(0x93, 60, 100).toHexString(hex);
    EXPECT_STREQ(hex.str(), "90 3C 64");
    PMidiEvent on(0x90, 60, 100), off(0x80, 60, 0);
    on.setVoiceTag(0x1FF);
    off.setVoiceTag(7);
    EXPECT_EQ(on.getVoiceTag(), 0xFF);
    EXPECT_EQ(off.getVoiceTag(), 0) << "only note-ons carry a voice tag";
    auto* copy = static_cast<PMidiEvent*>(on.clone());
    EXPECT_STREQ(copy->getClassName(), "PMidiEvent");
    EXPECT_EQ(copy->getVoiceTag(), 0xFF);
    copy->release();
}

TEST(PMidiEventTest, SysexChunksAreSharedAndEndAtTheirF7InsideWhatTheCallerHas) {
    const uint8 message[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x90, 0x3C};
    auto* sysex = new PSysexEvent(message, 0, int32(sizeof message));
    // The chunk ends with the first F7, the sixth byte. The 0x90 and 0x3C behind it belong to the
    // next message and are left alone.
    EXPECT_EQ(sysex->getSysexSize(), 6);
    EXPECT_TRUE(sysex->isSysexComplete());
    EXPECT_EQ(sysex->getSysexByte(5), 0xF7);
    // An index past the end reads as 0, not as the 0x90 that followed in the caller's array.
    EXPECT_EQ(sysex->getSysexByte(6), 0);
    // No end inside the caller's bytes: all of them and no further.
    const uint8 open[] = {0xF0, 0x01, 0x02};
    PSysexEvent cut(open, 0, int32(sizeof open));
    EXPECT_EQ(cut.getSysexSize(), 3);
    EXPECT_FALSE(cut.isSysexComplete());
    PSysexChunk* chunk = sysex->getChunk();
    const uint32 before = chunk->getRefCount();
    auto* copy = static_cast<PSysexEvent*>(sysex->clone());
    EXPECT_EQ(copy->getChunk(), chunk);
    EXPECT_EQ(chunk->getRefCount(), before + 1);
    // The test takes a reference of its own so that the chunk can still be asked for its count
    // after both events are gone.
    chunk->addRef();
    sysex->release();
    copy->release();
    EXPECT_EQ(chunk->getRefCount(), 1u) << "both copies gave their reference back once";
    chunk->release();
    PMidiEvent plain;
    EXPECT_EQ(plain.getSysexSize(), 0);
    // An event without a chunk still gives a usable pointer, so callers have to go by the size of
    // 0.
    EXPECT_NE(plain.getSysexData(), nullptr);
}

TEST(PMidiEventTest, ChunksRoundTripInBothFormsAndRefuseLengthsBeyondTheirBytes) {
    const uint8 message[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7};
    PSysexChunk chunk;
    chunk.append(message, int32(sizeof message), int32(sizeof message));
    FAttributes stored;
    ASSERT_TRUE(chunk.storeAttributes(stored));
    PSysexChunk loaded;
    ASSERT_TRUE(loaded.loadAttributes(stored));
    ASSERT_EQ(loaded.getSize(), 6);
    EXPECT_EQ(std::vector<uint8>(loaded.getData(), loaded.getData() + 6), std::vector<uint8>(message, message + 6));
    // Two chunks of 3 and 4 bytes load as 7; a chunk shorter than its size adds nothing.
    FAttributes two;
    two.setInt("ChunkCounter", 3);
    two.setInt("ChunkSize0", 3);
    two.setBinary("Chunk0", message, 3, true);
    two.setInt("ChunkSize1", 4);
    two.setBinary("Chunk1", message + 2, 4, true);
    // This entry claims 50 bytes and brings 6. It is skipped whole, not cut to what is there, so
    // the total is 3 + 4 = 7 and loading still succeeds.
    two.setInt("ChunkSize2", 50);
    two.setBinary("Chunk2", message, 6, true);
    PSysexChunk joined;
    ASSERT_TRUE(joined.loadAttributes(two));
    EXPECT_EQ(joined.getSize(), 7);

    auto* stream = new FMemoryStream;
    {
        // The archive has its own block, so it has ended before the stream is rewound and read
        // back.
        FSimpleArchive out(stream, true);
        ASSERT_TRUE(chunk.write(out));
    }
    EXPECT_EQ(stream->getSize(), 8 + 6);
    stream->rewind();
    {
        FSimpleArchive in(stream, false);
        PSysexChunk back;
        ASSERT_TRUE(back.read(in));
        EXPECT_EQ(back.getSize(), 6);
        EXPECT_TRUE(back.isComplete());
    }
    // A stored length far beyond the bytes that follow is refused.
    auto* lying = new FMemoryStream;
    // The leading eight bytes hold 0x7FFFFFF0 twice, with just two bytes behind them. The read has
    // to fail without leaving a part of the message in the chunk.
    const uint8 header[] = {0x7F, 0xFF, 0xFF, 0xF0, 0x7F, 0xFF, 0xFF, 0xF0, 0xF0, 0xF7};
    lying->write(header, sizeof header);
    lying->rewind();
    {
        FSimpleArchive in(lying, false);
        PSysexChunk refused;
        EXPECT_FALSE(refused.read(in));
        EXPECT_EQ(refused.getSize(), 0);
    }
    lying->release();
    stream->release();
}

TEST(PMidiEventTest, StringsOwnTheirEventsAndCrescendosScaleVelocities) {
    auto* string = new PMidiString;
    // The list takes over the reference from new, so the test does not release what it adds.
    string->add(new PMidiEvent(0x90, 60, 100));
    string->add(new PSysexEvent);
    auto* copy = static_cast<PMidiString*>(string->clone());
    ASSERT_EQ(copy->getCount(), 2);
    EXPECT_NE(copy->at(0), string->at(0)) << "a copy clones the events";
    EXPECT_STREQ(copy->at(1)->getClassName(), "PSysexEvent");
    // Taking an event out passes its reference to the caller, who releases it. An index outside
    // the list gives null.
    PMidiEvent* first = string->takeFirst();
    EXPECT_EQ(first->getData1(), 60);
    EXPECT_EQ(string->getCount(), 1);
    first->release();
    EXPECT_EQ(string->take(5), nullptr);
    string->release();
    copy->release();

    PCrescendo ramp(100, 50);
    ramp.startTime = 1.0;
    ramp.duration = 2.0;
    EXPECT_EQ(ramp.getRawStatus(), 0x60);
    EXPECT_EQ(ramp.getPercentAt(0.5), 100);
    // The ramp runs from time 1.0 to 3.0, so 2.0 is halfway between 100 and 50 percent. Before the
    // start the first value holds, at the end the last.
    EXPECT_EQ(ramp.getPercentAt(2.0), 75);
    EXPECT_EQ(ramp.getPercentAt(3.0), 50);
    EXPECT_EQ(ramp.scaleVelocity(2.0, 100), 75);
    // Half of 1 would fall below 1, but the result stays at 1, since velocity 0 would turn the
    // note-on into a note-off.
    EXPECT_EQ(ramp.scaleVelocity(3.0, 1), 1);
    EXPECT_EQ(ramp.scaleVelocity(0.5, 90), 90);

    const uint8 tempo[] = {0x07, 0xA1, 0x20};
    PSmfEvent meta(0x51, tempo, 3, 9);
    PSmfEvent metaCopy(meta);
    // The copy has its own bytes, so either event can go first.
    EXPECT_NE(metaCopy.data, meta.data);
    EXPECT_EQ(metaCopy.data[2], 0x20);
    EXPECT_EQ(metaCopy.getLength(), 0.0);
    EXPECT_EQ(PSmfEvent().metaType, 0x2F);
}

TEST(PMidiEventTest, ThePoolKeepsAtMostItsBlocksAndHandsThemOutAgain) {
    FFixedBlockPool& pool = PMidiEvent::pool();
    std::vector<PMidiEvent*> events;
    // The events must all be alive at once. Released one at a time, the same block would be handed
    // out again and the limit would not be reached.
    for (int i = 0; i < PMidiEvent::kKeptBlocks + 1; ++i)
        events.push_back(new PMidiEvent(0x90, 60, 100));
    for (PMidiEvent* event : events)
        event->release();
    EXPECT_EQ(pool.countFree(), PMidiEvent::kKeptBlocks) << "the last block was freed";
    // Derived events draw from the same pool, so its blocks have to be large enough for them.
    auto* again = new PCrescendo;
    EXPECT_EQ(pool.countFree(), PMidiEvent::kKeptBlocks - 1) << "from the kept blocks";
    again->release();
    FFixedBlockPool small;
    // A request for 4-byte blocks is raised to at least the size of a pointer.
    small.init(1, 4);
    EXPECT_GE(small.getBlockSize(), sizeof(void*));
    void* a = small.allocate();
    void* b = small.allocate();
    small.release(a);
    small.release(b);
    // One block may be kept. Releasing a fills that place and b is freed, so the next allocation
    // returns a.
    EXPECT_EQ(small.countFree(), 1);
    small.release(nullptr);
    EXPECT_EQ(small.allocate(), a);
    small.release(a);
}

} // namespace
