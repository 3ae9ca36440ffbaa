#include "framework/files/FStreamProxy.h"

#include "framework/files/FStreamCounter.h"
#include "framework/files/tests/CountingStream.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Bytes 100..199 of a 1000-byte stream.
class FStreamProxyTest : public ::testing::Test {
protected:
    CountingStream source{1000};
    FStreamProxy window{&source, 100, 100, 3};
};

} // namespace

TEST_F(FStreamProxyTest, ReadsOnlyTheWindow) {
    std::vector<uint8> got(150);
    EXPECT_EQ(window.read(got.data(), 150), 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(got[i], CountingStream::byteAt(100 + i)) << i;
    EXPECT_EQ(window.read(got.data(), 150), 0);
    EXPECT_EQ(window.tell(), 100);

    // A value that only partly fits is a failed read, not a short success.
    window.seek(98, 0);
    int32 value = -1;
    EXPECT_FALSE(window.readInt32(&value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(window.tell(), 100);

    window.rewind();
    EXPECT_EQ(window.tell(), 0);
    EXPECT_EQ(window.read(got.data(), 0), 0);
    EXPECT_EQ(window.read(got.data(), -4), 0);
    EXPECT_EQ(window.tell(), 0);
}

TEST_F(FStreamProxyTest, SeeksStayInsideTheWindow) {
    struct Case {
        int64 from;
        int64 offset;
        int32 mode;
        int64 result;
    };
    const Case cases[] = {
        {50, -10, 2, 90},      {50, -5, 0, 0},          {50, 500, 0, 100},     {50, 10, 1, 60},
        {50, -80, 1, 0},       {50, 20, 2, 100},        {50, 7, 9, 0},         {50, INT64_MAX, 0, 100},
        {50, INT64_MIN, 1, 0}, {50, INT64_MAX, 1, 100}, {50, INT64_MIN, 2, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(window.seek(c.from, 0), c.from);
        EXPECT_EQ(window.seek(c.offset, c.mode), c.result) << c.offset << " mode " << c.mode;
        EXPECT_EQ(window.tell(), c.result);
    }
    // The position decides where the next transfer happens.
    window.seek(-10, 2);
    uint8 byte = 0;
    EXPECT_EQ(window.read(&byte, 1), 1);
    EXPECT_EQ(byte, CountingStream::byteAt(190));
}

TEST_F(FStreamProxyTest, UnboundedWindowRunsToTheStreamEnd) {
    FStreamProxy tail(&source, 900, 0, 0);
    EXPECT_EQ(tail.seek(0, 2), 100);
    EXPECT_EQ(tail.seek(-10, 2), 90);
    std::vector<uint8> got(50);
    EXPECT_EQ(tail.read(got.data(), 50), 10);
    EXPECT_EQ(got[0], CountingStream::byteAt(990));
    EXPECT_EQ(tail.read(got.data(), 50), 0);
    // From the end back past the window's start lands on its start.
    EXPECT_EQ(tail.seek(-500, 2), 0);
    EXPECT_EQ(tail.seek(-5, 1), 0);
}

TEST_F(FStreamProxyTest, SharedStreamKeepsEachPosition) {
    FStreamProxy other(&source, 500, 100, 0);
    for (int i = 0; i < 20; ++i) {
        uint8 a = 0, b = 0;
        ASSERT_EQ(window.read(&a, 1), 1);
        ASSERT_EQ(other.read(&b, 1), 1);
        EXPECT_EQ(a, CountingStream::byteAt(100 + i));
        EXPECT_EQ(b, CountingStream::byteAt(500 + i));
    }
    EXPECT_EQ(window.tell(), 20);
    EXPECT_EQ(other.tell(), 20);
}

TEST_F(FStreamProxyTest, WritesOnlyIntoTheWindow) {
    std::vector<uint8> data(150, 0xEE);
    window.seek(60, 0);
    EXPECT_EQ(window.write(data.data(), 150), 40);
    EXPECT_EQ(window.write(data.data(), 1), 0);
    EXPECT_EQ(source.getData()[159], CountingStream::byteAt(159));
    EXPECT_EQ(source.getData()[160], 0xEE);
    EXPECT_EQ(source.getData()[199], 0xEE);
    EXPECT_EQ(source.getData()[200], CountingStream::byteAt(200));
    EXPECT_EQ(source.getSize(), 1000);
}

TEST_F(FStreamProxyTest, ForwardsAndTakesOverTheStreamsSettings) {
    source.swap = 1;
    source.setFileType(FFileType("Data", nullptr, "dat"));
    int32 references = source.getRefCount();
    FStreamProxy proxy(&source, 0, 8, 5);
    EXPECT_EQ(source.getRefCount(), references);
    EXPECT_EQ(proxy.swap, 1);
    EXPECT_TRUE(proxy.getFileType().isEqual(&source.getFileType()));
    EXPECT_EQ(proxy.getFlags(), 5);
    proxy.flush();
    EXPECT_EQ(source.flushes, 1);

    proxy.seek(3, 0);
    auto* copy = static_cast<FStreamProxy*>(proxy.clone());
    EXPECT_EQ(copy->getStream(), &source);
    EXPECT_EQ(copy->getFlags(), 5);
    EXPECT_EQ(copy->tell(), 3);
    EXPECT_EQ(copy->getLength(), 8);
    EXPECT_EQ(source.getRefCount(), references);
    copy->release();
}

TEST_F(FStreamProxyTest, FailsWithoutAUsableStream) {
    CmObject* made = FClassRegistry::createInstance("FStreamProxy");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FStream"));
    auto* empty = static_cast<FStreamProxy*>(made);
    char buffer[4] = {};
    EXPECT_EQ(empty->read(buffer, 4), -1);
    EXPECT_EQ(empty->write(buffer, 4), -1);
    EXPECT_EQ(empty->seek(0, 0), -1);
    EXPECT_EQ(empty->tell(), -1);
    empty->rewind();
    empty->flush();
    made->release();

    // A wrapped stream that cannot be placed would hand out bytes of another place.
    source.seekFails = true;
    EXPECT_EQ(window.read(buffer, 4), -1);
    EXPECT_EQ(window.write(buffer, 4), -1);
    FStreamProxy tail(&source, 900, 0, 0);
    EXPECT_EQ(tail.seek(0, 2), -1);
}

TEST(FStreamProxyCountsTest, AnswersTransfersBeyond32Bits) {
    // The counter never touches the data, so a huge transfer costs nothing.
    FStreamCounter counter;
    FStreamProxy proxy(&counter, 0, 0, 0);
    const int64 huge = 5000000000LL;
    EXPECT_EQ(proxy.write(nullptr, huge), huge);
    EXPECT_EQ(proxy.tell(), huge);

    FStreamProxy bounded(&counter, 10, huge, 0);
    EXPECT_EQ(bounded.write(nullptr, INT64_MAX), huge);
    EXPECT_EQ(bounded.write(nullptr, 1), 0);
}
