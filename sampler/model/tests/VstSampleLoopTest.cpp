/*
 * Pins down the 48-byte stream record of VstSampleLoop, the counted list built from such records,
 * and the fitting of a loop to a sample's length. Loops from makeLoop go out through write and
 * come back through read, while rawRecord builds the same layout by hand so that values a loop
 * would not normally hold can be fed to read. Streams have one position for reading and writing,
 * so they are rewound between the two.
 */
#include "sampler/model/VstSampleLoop.h"

#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

VstSampleLoop makeLoop(double start, double end, int32 mode) {
    VstSampleLoop loop;
    loop.start = start;
    loop.end = end;
    // The other fields get values that differ from a reset loop, so one lost on the way through a
    // stream breaks the comparison. reserved1 and reserved3 must not be negative here, because
    // read turns negative ones into 0; reserved2 may be, and -7 survives.
    loop.tune = -0.25;
    loop.reserved1 = 3.5;
    loop.reserved2 = -7;
    loop.reserved3 = 9;
    loop.crossfade = 256;
    loop.mode = mode;
    return loop;
}

// The record as another writer would lay it out, field by field in host order.
VstMemoryStream* rawRecord(double start, double end, double reserved1, int32 reserved3, int32 crossfade) {
    // The caller gets the stream at position 0 and must end its use with release().
    auto* stream = new VstMemoryStream;
    const double doubles[4] = {start, end, 0.5, reserved1};
    for (double d : doubles) {
        int64 bits = 0;
        // Copying the bits instead of converting the number lets NaN and fractions reach the
        // stream unchanged.
        std::memcpy(&bits, &d, 8);
        stream->writeInt64(bits);
    }
    stream->writeInt32(11);
    stream->writeInt32(reserved3);
    stream->writeInt32(crossfade);
    stream->writeInt32(2);
    stream->rewind();
    return stream;
}

} // namespace

TEST(VstSampleLoopTest, RecordRoundTripsInBothByteOrders) {
    for (bool swap : {false, true}) {
        VstMemoryStream stream;
        stream.setByteSwap(swap);
        const VstSampleLoop written = makeLoop(1000.0, 2000.0, VstSampleLoop::kModeLoopUntilRelease);
        EXPECT_EQ(written.getStreamSize(), 48);
        ASSERT_TRUE(written.write(stream));
        EXPECT_EQ(stream.getSize(), 48);
        stream.rewind();
        VstSampleLoop read;
        ASSERT_TRUE(read.read(stream));
        EXPECT_EQ(read, written) << "swap " << swap;
        EXPECT_EQ(stream.tell(), 48);
    }
}

TEST(VstSampleLoopTest, SwappedStreamsHoldBigEndianFields) {
    VstMemoryStream stream;
    stream.setByteSwap(true);
    VstSampleLoop loop;
    // Four different bytes show their order at a glance. The field is the last of the record, at
    // offset 44: four doubles take 32 bytes and three 32-bit integers another 12. The expected
    // bytes assume a little-endian host, where swapping gives big-endian.
    loop.mode = 0x01020304;
    loop.start = 1.0; // 0x3FF0000000000000
    ASSERT_TRUE(loop.write(stream));
    const uint8* bytes = stream.getData();
    EXPECT_EQ(bytes[0], 0x3F);
    EXPECT_EQ(bytes[1], 0xF0);
    const uint8 mode[4] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(bytes + 44, mode, 4), 0);
}

TEST(VstSampleLoopTest, NegativePositionsReadAsZero) {
    struct Case {
        double start, end, reserved1;
        int32 reserved3, crossfade;
        double expectStart, expectEnd, expectReserved1;
        int32 expectReserved3;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Negative or NaN start, end and reserved1 come back as 0, and so does a negative reserved3.
    // Crossfade is passed through: the -8 of the second row is expected back as -8, which is why
    // the cases hold no separate expected value for it.
    const Case cases[] = {
        {-5.0, 2000.0, 1.0, 4, 10, 0.0, 2000.0, 1.0, 4},
        {100.0, -1.0, -2.0, -3, -8, 100.0, 0.0, 0.0, 0},
        {nan, nan, nan, 0, 0, 0.0, 0.0, 0.0, 0},
        // Outside any sample and with a negative length: kept as read, fitted when loading.
        {9e9, 10.0, 0.0, 0, 0, 9e9, 10.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        VstMemoryStream* stream = rawRecord(c.start, c.end, c.reserved1, c.reserved3, c.crossfade);
        VstSampleLoop loop;
        ASSERT_TRUE(loop.read(*stream));
        EXPECT_EQ(loop.start, c.expectStart);
        EXPECT_EQ(loop.end, c.expectEnd);
        EXPECT_EQ(loop.reserved1, c.expectReserved1);
        EXPECT_EQ(loop.reserved3, c.expectReserved3);
        EXPECT_EQ(loop.crossfade, c.crossfade);
        EXPECT_EQ(loop.tune, 0.5);
        EXPECT_EQ(loop.reserved2, 11);
        EXPECT_EQ(loop.mode, 2);
        stream->release();
    }
}

TEST(VstSampleLoopTest, ShortStreamsFailAndLeaveTheLoopAlone) {
    VstMemoryStream full;
    ASSERT_TRUE(makeLoop(10.0, 20.0, 1).write(full));
    // The cuts fall before the first field, inside the first double, between reserved3 and
    // crossfade, and one byte before the end. Even at 47 bytes, with seven fields complete, none
    // of them may reach the loop.
    for (int64 length : {int64(0), int64(7), int64(40), int64(47)}) {
        VstMemoryStream stream(full.getData(), length);
        VstSampleLoop loop = makeLoop(1.0, 2.0, 2);
        const VstSampleLoop before = loop;
        EXPECT_FALSE(loop.read(stream)) << length;
        EXPECT_EQ(loop, before) << length;
    }
}

TEST(VstSampleLoopTest, ResetClearsEveryField) {
    VstSampleLoop loop = makeLoop(1.0, 2.0, 3);
    loop.reset();
    EXPECT_EQ(loop, VstSampleLoop());
    EXPECT_EQ(loop.start, 0.0);
    EXPECT_EQ(loop.mode, 0);
    EXPECT_EQ(loop.crossfade, 0);
}

TEST(VstSampleLoopTest, FitToSamplePullsTheLoopInside) {
    struct Case {
        double start, end;
        int64 frames;
        double expectStart, expectEnd;
    };
    // The last valid position is frames - 1, so an end of 6000 in 5000 frames becomes 4999. A
    // start outside the sample goes to 0 and is settled before the end is compared with it:
    // 5000..100 gives 0..100, whereas 3000..1000 keeps its start and has its end raised to 3000.
    // Without frames both are 0.
    const Case cases[] = {
        {1000.0, 2000.0, 5000, 1000.0, 2000.0}, {1000.0, 6000.0, 5000, 1000.0, 4999.0},
        {6000.0, 7000.0, 5000, 0.0, 4999.0},    {3000.0, 1000.0, 5000, 3000.0, 3000.0},
        {5000.0, 100.0, 5000, 0.0, 100.0},      {10.0, 20.0, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        VstSampleLoop loop = makeLoop(c.start, c.end, 1);
        loop.fitToSample(c.frames);
        EXPECT_EQ(loop.start, c.expectStart) << c.start << ".." << c.end << " in " << c.frames;
        EXPECT_EQ(loop.end, c.expectEnd) << c.start << ".." << c.end << " in " << c.frames;
    }
}

TEST(VstSampleLoopTest, CountedListsDropWhatDoesNotFitAndStopAtTheEnd) {
    VstSampleLoop written[6];
    for (int32 i = 0; i < 6; i++)
        written[i] = makeLoop(100.0 * i, 100.0 * i + 50.0, i % 3);
    VstMemoryStream stream;
    ASSERT_TRUE(VstSampleLoop::writeList(stream, written, 6));
    EXPECT_EQ(stream.getSize(), 2 + 6 * 48);

    // More loops than room: the rest is read and dropped, so what follows stays aligned.
    stream.rewind();
    VstSampleLoop four[4];
    ASSERT_TRUE(VstSampleLoop::readList(stream, four, 4));
    EXPECT_EQ(stream.tell(), 2 + 6 * 48);
    for (int32 i = 0; i < 4; i++)
        EXPECT_EQ(four[i], written[i]);

    // A count that promises more than the stream holds.
    VstMemoryStream lying;
    lying.writeInt16(1000);
    written[0].write(lying);
    written[1].write(lying);
    lying.rewind();
    VstSampleLoop loops[4];
    // The call fails, yet the loops read before the stream ran out stay in the array and the slot
    // after them keeps its default.
    EXPECT_FALSE(VstSampleLoop::readList(lying, loops, 4));
    EXPECT_EQ(loops[0], written[0]);
    EXPECT_EQ(loops[1], written[1]);
    EXPECT_EQ(loops[2], VstSampleLoop());

    // A negative count reads nothing; a missing count fails.
    VstMemoryStream negative;
    negative.writeInt16(-3);
    written[0].write(negative);
    negative.rewind();
    EXPECT_TRUE(VstSampleLoop::readList(negative, loops, 4));
    EXPECT_EQ(negative.tell(), 2);
    VstMemoryStream empty;
    EXPECT_FALSE(VstSampleLoop::readList(empty, loops, 4));
    empty.writeInt16(2);
    empty.rewind();
    // Room for no loops does not excuse the read: the two promised records would have to be
    // skipped, so the missing data still fails the call, and the null array is not touched.
    EXPECT_FALSE(VstSampleLoop::readList(empty, nullptr, 0));
}
