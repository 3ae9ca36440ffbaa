/*
 * Exercises a sized byte buffer that carries a separate fill size: its class record, clone,
 * equality, and stream and archive forms. Two helpers build the expected bytes by hand and capture
 * what the buffer writes, so the layout is checked byte by byte and not only by reading it back.
 * The failure cases feed headers that promise more than the stream holds and require the receiving
 * buffer to stay as it was.
 */
#include "framework/object/CmBuffer.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Appends v lowest byte first, whatever the host's byte order: 20 becomes the bytes 20, 0, 0, 0.
void putInt32(std::vector<uint8>& out, uint32 v) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8(v >> (8 * i)));
}

// Returns a copy because the local stream ends with this function. A failed write is recorded with
// EXPECT_TRUE, since ASSERT_TRUE does not compile in a function that returns a value.
std::vector<uint8> streamed(const CmBuffer& buffer) {
    FMemoryStream stream;
    EXPECT_TRUE(buffer.writeStream(stream));
    auto* data = stream.getData();
    return std::vector<uint8>(data, data + stream.getSize());
}

} // namespace

TEST(CmBufferTest, IdentityAndClone) {
    const uint8 data[4] = {1, 2, 3, 4};
    CmBuffer buffer(data, 4);
    EXPECT_STREQ(buffer.getClassName(), "CmBuffer");
    EXPECT_TRUE(buffer.isKindOf("CmObject"));
    // The fill size is not derived from the data: four bytes went in, yet it stays 0 until
    // setFillSize.
    EXPECT_EQ(buffer.getFillSize(), 0u);

    FClass* record = CmBuffer::getStaticClassInfo();
    CmObject* made = record->createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isTypeOf("CmBuffer"));
    EXPECT_EQ(static_cast<CmBuffer*>(made)->getSize(), 0u);
    made->release();

    ASSERT_TRUE(buffer.setFillSize(2));
    CmObject* copy = buffer.clone();
    auto* cloned = static_cast<CmBuffer*>(copy);
    // The clone arrives with one reference, which the caller must release, and keeps its bytes in
    // memory of its own.
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(cloned->getFillSize(), 2u);
    EXPECT_NE(cloned->getData(), buffer.getData());
    EXPECT_TRUE(buffer.isEqual(copy));
    copy->release();
}

TEST(CmBufferTest, EqualityIgnoresFillSizes) {
    CmBuffer a(3, 7);
    CmBuffer b(3, 7);
    ASSERT_TRUE(b.setFillSize(3));
    EXPECT_TRUE(a.isEqual(&b));
    *b.at(1) = 0;
    EXPECT_FALSE(a.isEqual(&b));
    // An object of another class and a null pointer must both compare unequal.
    CmObject other;
    EXPECT_FALSE(a.isEqual(&other));
    EXPECT_FALSE(a.isEqual(nullptr));
}

TEST(CmBufferTest, StreamForm) {
    const uint8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CmBuffer buffer(data, 8);
    ASSERT_TRUE(buffer.setFillSize(3));
    std::vector<uint8> expected;
    // Size, fill size, then all 8 bytes and not just the 3 filled ones: 16 bytes in total.
    putInt32(expected, 8);
    putInt32(expected, 3);
    expected.insert(expected.end(), data, data + 8);
    std::vector<uint8> bytes = streamed(buffer);
    EXPECT_EQ(bytes, expected);

    FMemoryStream in(bytes.data(), int32(bytes.size()));
    // Starts larger and with other contents, so the read has to replace the old size, fill size
    // and bytes.
    CmBuffer back(100, 9);
    ASSERT_TRUE(back.readStream(in));
    EXPECT_EQ(back.getSize(), 8u);
    EXPECT_EQ(back.getFillSize(), 3u);
    EXPECT_TRUE(back.isEqual(&buffer));

    // A fill size past the memory size is limited to it.
    std::vector<uint8> overfilled;
    putInt32(overfilled, 8);
    putInt32(overfilled, 20);
    overfilled.insert(overfilled.end(), data, data + 8);
    FMemoryStream in2(overfilled.data(), int32(overfilled.size()));
    ASSERT_TRUE(back.readStream(in2));
    EXPECT_EQ(back.getFillSize(), 8u);

    // An empty buffer is the two sizes alone and reads back empty.
    CmBuffer empty;
    bytes = streamed(empty);
    EXPECT_EQ(bytes, std::vector<uint8>(8, 0));
    FMemoryStream in3(bytes.data(), int32(bytes.size()));
    // The buffer still holds 8 bytes from the read before, so this also shows that an empty record
    // drops them.
    ASSERT_TRUE(back.readStream(in3));
    EXPECT_EQ(back.getSize(), 0u);
    EXPECT_EQ(back.getData(), nullptr);
}

TEST(CmBufferTest, ArchiveRoundTripOfALargeBuffer) {
    auto* buffer = new CmBuffer(200000);
    for (uint32 i = 0; i < buffer->getSize(); i++)
        *buffer->at(i) = uint8(i * 7);
    // Differs from the size, so mixing up the two numbers would show.
    ASSERT_TRUE(buffer->setFillSize(12345));
    FMemoryStream stream;
    {
        FSimpleArchive out(&stream, true);
        ASSERT_TRUE(out.writeObject(buffer));
    }
    stream.rewind();
    FSimpleArchive in(&stream, false);
    CmObject* back = in.readObject("CmBuffer");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(buffer));
    EXPECT_EQ(static_cast<CmBuffer*>(back)->getFillSize(), 12345u);
    back->release();
    buffer->release();
}

TEST(CmBufferTest, HostileStreamsFailCleanly) {
    // In each case the size exceeds the bytes present. 0x80000000 is negative as an int32, so a
    // signed comparison would wrongly find it smaller than 3.
    struct Case {
        const char* what;
        uint32 size;
        uint32 fill;
        int32 present;
    } cases[] = {
        {"huge size, little data", 0xFFFFFFFFu, 0, 16},
        {"size as a negative int32", 0x80000000u, 4, 3},
        {"one byte short", 70000, 70000, 69999},
    };
    for (const Case& c : cases) {
        std::vector<uint8> bytes;
        putInt32(bytes, c.size);
        putInt32(bytes, c.fill);
        bytes.insert(bytes.end(), size_t(c.present), uint8(0xAB));
        FMemoryStream in(bytes.data(), int32(bytes.size()));
        // Four bytes of 1 with fill size 2: a partly applied read would change one of the values
        // checked below.
        CmBuffer buffer(4, 1);
        ASSERT_TRUE(buffer.setFillSize(2));
        EXPECT_FALSE(buffer.readStream(in)) << c.what;
        EXPECT_EQ(buffer.getSize(), 4u) << c.what;
        EXPECT_EQ(buffer.getFillSize(), 2u) << c.what;
        EXPECT_EQ(*buffer.at(0), 1) << c.what;
    }

    const uint8 data[5] = {9, 8, 7, 6, 5};
    CmBuffer source(data, 5);
    ASSERT_TRUE(source.setFillSize(4));
    std::vector<uint8> bytes = streamed(source);
    // The record has 8 + 5 = 13 bytes, so cuts 0 to 12 end inside the size, the fill size or the
    // data; 13 would be the whole record.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        FMemoryStream in(bytes.data(), int32(cut));
        CmBuffer buffer;
        EXPECT_FALSE(buffer.readStream(in)) << "cut at " << cut;
        EXPECT_EQ(buffer.getSize(), 0u);
        EXPECT_LE(in.tell(), int64(cut));
    }
}
