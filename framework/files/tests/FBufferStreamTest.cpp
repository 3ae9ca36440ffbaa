/*
 * Reads, writes and seeks in a memory buffer whose fill size doubles as the stream position.
 * Reading and writing therefore both move the fill size, and rewinding sets it to 0. The stream
 * takes no reference to the buffer, so the buffer has to outlive the stream and its clones.
 */
#include "framework/files/FBufferStream.h"

#include "framework/object/CmBuffer.h"

#include <gtest/gtest.h>

TEST(FBufferStreamTest, ReadsFromTheFillSizeToTheEnd) {
    const char text[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    CmBuffer buffer(text, 10);
    FBufferStream stream(&buffer);
    char got[16] = {};
    EXPECT_EQ(stream.read(got, 4), 4);
    EXPECT_EQ(stream.tell(), 4);
    EXPECT_EQ(stream.read(got, 16), 6);
    EXPECT_EQ(got[5], '9');
    EXPECT_EQ(buffer.getFillSize(), 10u);
    // A read at the end answers 0 and starts over.
    EXPECT_EQ(stream.read(got, 1), 0);
    EXPECT_EQ(stream.read(got, 1), 1);
    EXPECT_EQ(got[0], '0');
    EXPECT_EQ(stream.read(got, 0), 0);
}

TEST(FBufferStreamTest, Seeking) {
    struct Case {
        int64 offset;
        int32 mode;
        int64 result;
        uint32 size; // of the buffer afterwards
    };
    // Every case starts at position 2 in a buffer of 10. Mode 2 subtracts the offset from the
    // size, so 3 gives 7, and 11 or -1 is refused. An absolute seek to 20 enlarges the buffer,
    // while a relative seek to -1 and the unknown mode 9 leave the position at 2.
    const Case cases[] = {
        {3, 2, 7, 10},   {0, 2, 10, 10}, {11, 2, 2, 10}, {-1, 2, 2, 10}, {6, 0, 6, 10},
        {20, 0, 20, 20}, {3, 1, 5, 10},  {-2, 1, 0, 10}, {-3, 1, 2, 10}, {4, 9, 2, 10},
    };
    for (const Case& c : cases) {
        CmBuffer buffer(10, 0);
        FBufferStream stream(&buffer);
        // Set after the stream is built, so that this is the position the seek starts from.
        ASSERT_TRUE(buffer.setFillSize(2));
        EXPECT_EQ(stream.seek(c.offset, c.mode), c.result) << c.offset << " mode " << c.mode;
        EXPECT_EQ(buffer.getSize(), c.size) << c.offset << " mode " << c.mode;
    }
}

TEST(FBufferStreamTest, WritesAppendAndCloneSharesTheBuffer) {
    CmBuffer buffer;
    FBufferStream stream(&buffer);
    EXPECT_EQ(stream.write("abc", 3), 3);
    EXPECT_EQ(stream.write(nullptr, 3), 0);
    EXPECT_EQ(buffer.getFillSize(), 3u);
    // The buffer grew to the 3 bytes needed plus 4096 spare.
    EXPECT_EQ(buffer.getSize(), 4099u);
    EXPECT_EQ(buffer.getRefCount(), 1);

    CmObject* copy = stream.clone();
    EXPECT_EQ(static_cast<FBufferStream*>(copy)->getBuffer(), &buffer);
    // The clone points to the same buffer without counting itself, so releasing it leaves the
    // buffer alone.
    EXPECT_EQ(buffer.getRefCount(), 1);
    copy->release();
    stream.rewind();
    EXPECT_EQ(buffer.getFillSize(), 0u);
}

TEST(FBufferStreamTest, WithoutABufferEverythingAnswersZero) {
    // Created through the class information, the stream has no buffer, and its calls must cope
    // with that.
    CmObject* made = FBufferStream::getStaticClassInfo()->createInstance();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->isKindOf("FStream"));
    auto* stream = static_cast<FBufferStream*>(made);
    char byte = 0;
    EXPECT_EQ(stream->read(&byte, 1), 0);
    EXPECT_EQ(stream->write("a", 1), 0);
    EXPECT_EQ(stream->seek(5, 0), 0);
    EXPECT_EQ(stream->tell(), 0);
    stream->rewind();
    made->release();
}
