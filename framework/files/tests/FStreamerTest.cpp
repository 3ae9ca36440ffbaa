#include "framework/files/FStreamer.h"

#include "framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

// A streamer over a byte vector, seekable anywhere inside it.
class VectorStreamer : public FStreamer {
public:
    VectorStreamer() = default;
    explicit VectorStreamer(Bytes content) : bytes(std::move(content)) {}

    int64 read(void* buffer, int64 count) override {
        int64 n = std::min<int64>(count, int64(bytes.size()) - position);
        if (n <= 0) return 0;
        std::memcpy(buffer, bytes.data() + position, size_t(n));
        position += n;
        return n;
    }
    int64 write(const void* data, int64 count) override {
        auto* p = static_cast<const uint8*>(data);
        for (int64 i = 0; i < count; i++, position++) {
            if (position < int64(bytes.size()))
                bytes[size_t(position)] = p[i];
            else
                bytes.push_back(p[i]);
        }
        return count;
    }
    int64 seek(int64 to, int32 mode) override {
        int64 base = mode == 1 ? position : mode == 2 ? int64(bytes.size()) : 0;
        if (base + to < 0 || base + to > int64(bytes.size())) return -1;
        return position = base + to;
    }
    int64 tell() override { return position; }

    Bytes bytes;
    int64 position = 0;
};

// Writes value in both byte orders, checks the bytes (swapped: reversed) and reads it back.
template <class T>
void expectTyped(const char* name, bool (FStreamer::*write)(T), bool (FStreamer::*read)(T*), T value, Bytes plain) {
    for (int16 swap : {0, 1}) {
        VectorStreamer s;
        s.swap = swap;
        EXPECT_TRUE((s.*write)(value)) << name;
        Bytes expected = plain;
        if (swap) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(s.bytes, expected) << name << " swap " << swap;
        s.position = 0;
        T back{};
        EXPECT_TRUE((s.*read)(&back)) << name;
        EXPECT_EQ(back, value) << name << " swap " << swap;
    }
}

} // namespace

TEST(FStreamerTest, TypedValuesInBothByteOrders) {
    expectTyped<int8>("int8", &FStreamer::writeInt8, &FStreamer::readInt8, -2, {0xFE});
    expectTyped<uint8>("int8u", &FStreamer::writeInt8u, &FStreamer::readInt8u, 0x81, {0x81});
    expectTyped<int16>("int16", &FStreamer::writeInt16, &FStreamer::readInt16, 258, {0x02, 0x01});
    expectTyped<uint16>("int16u", &FStreamer::writeInt16u, &FStreamer::readInt16u, 0xFF01, {0x01, 0xFF});
    expectTyped<int32>("int32", &FStreamer::writeInt32, &FStreamer::readInt32, 258, {0x02, 0x01, 0, 0});
    expectTyped<uint32>("int32u", &FStreamer::writeInt32u, &FStreamer::readInt32u, 0x80000001u, {1, 0, 0, 0x80});
    expectTyped<int64>("int64", &FStreamer::writeInt64, &FStreamer::readInt64, -2,
                       {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    expectTyped<uint64>("int64u", &FStreamer::writeInt64u, &FStreamer::readInt64u, 0x0102030405060708ull,
                        {8, 7, 6, 5, 4, 3, 2, 1});
    expectTyped<float>("float", &FStreamer::writeFloat, &FStreamer::readFloat, 1.0f, {0, 0, 0x80, 0x3F});
    expectTyped<double>("double", &FStreamer::writeDouble, &FStreamer::readDouble, -2.0, {0, 0, 0, 0, 0, 0, 0, 0xC0});
    expectTyped<bool>("bool", &FStreamer::writeBool, &FStreamer::readBool, true, {0x01, 0});
}

TEST(FStreamerTest, BoolIsTrueForAnyNonZeroValue) {
    VectorStreamer s(Bytes{0x00, 0x02, 0x00, 0x00});
    bool v = false;
    EXPECT_TRUE(s.readBool(&v));
    EXPECT_TRUE(v);
    EXPECT_TRUE(s.readBool(&v));
    EXPECT_FALSE(v);
}

TEST(FStreamerTest, ShortReadsStoreZeroAndFail) {
    // One byte short of every width: the value becomes 0.
    VectorStreamer s16(Bytes{1});
    int16 i16 = 5;
    EXPECT_FALSE(s16.readInt16(&i16));
    EXPECT_EQ(i16, 0);
    uint16 u16 = 5;
    s16.position = 0;
    EXPECT_FALSE(s16.readInt16u(&u16));
    EXPECT_EQ(u16, 0);
    bool b = true;
    s16.position = 0;
    EXPECT_FALSE(s16.readBool(&b));
    EXPECT_FALSE(b);

    VectorStreamer s32(Bytes{1, 2, 3});
    int32 i32 = 5;
    EXPECT_FALSE(s32.readInt32(&i32));
    EXPECT_EQ(i32, 0);
    uint32 u32 = 5;
    s32.position = 0;
    EXPECT_FALSE(s32.readInt32u(&u32));
    EXPECT_EQ(u32, 0u);
    float f = 5;
    s32.position = 0;
    EXPECT_FALSE(s32.readFloat(&f));
    EXPECT_EQ(f, 0.0f);

    VectorStreamer s64(Bytes{1, 2, 3, 4, 5, 6, 7});
    int64 i64 = 5;
    EXPECT_FALSE(s64.readInt64(&i64));
    EXPECT_EQ(i64, 0);
    uint64 u64 = 5;
    s64.position = 0;
    EXPECT_FALSE(s64.readInt64u(&u64));
    EXPECT_EQ(u64, 0u);
    double d = 5;
    s64.position = 0;
    EXPECT_FALSE(s64.readDouble(&d));
    EXPECT_EQ(d, 0.0);

    // 8-bit reads leave their target as it was.
    VectorStreamer empty;
    int8 i8 = 5;
    uint8 u8 = 6;
    char c = 'x';
    EXPECT_FALSE(empty.readInt8(&i8));
    EXPECT_FALSE(empty.readInt8u(&u8));
    EXPECT_FALSE(empty.readChar(&c));
    EXPECT_EQ(i8, 5);
    EXPECT_EQ(u8, 6);
    EXPECT_EQ(c, 'x');
}

TEST(FStreamerTest, ArraysStopAtTheFirstIncompleteElement) {
    VectorStreamer s;
    const int16 values[3] = {1, 2, -1};
    EXPECT_TRUE(s.writeInt16Array(values, 3));
    EXPECT_EQ(s.bytes, (Bytes{1, 0, 2, 0, 0xFF, 0xFF}));
    EXPECT_TRUE(s.writeInt16Array(values, 0));
    EXPECT_TRUE(s.writeInt16Array(nullptr, -1));
    EXPECT_EQ(s.bytes.size(), 6u);

    s.bytes.pop_back();
    s.position = 0;
    int16 read[4] = {9, 9, 9, 9};
    EXPECT_FALSE(s.readInt16Array(read, 4));
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[1], 2);
    EXPECT_EQ(read[2], 0);
    EXPECT_EQ(read[3], 9);

    VectorStreamer d;
    d.swap = 1;
    const double doubles[2] = {1.0, -2.0};
    EXPECT_TRUE(d.writeDoubleArray(doubles, 2));
    d.position = 0;
    double back[2] = {};
    EXPECT_TRUE(d.readDoubleArray(back, 2));
    EXPECT_EQ(back[0], 1.0);
    EXPECT_EQ(back[1], -2.0);
    EXPECT_EQ(d.bytes[0], 0x3F);
}

TEST(FStreamerTest, SizeMarkWritesTheBlockLength) {
    for (int16 swap : {0, 1}) {
        VectorStreamer s(Bytes{0xAA});
        s.position = 1;
        s.swap = swap;
        FStreamSizeMark mark(s);
        EXPECT_EQ(mark.beginWrite(), 4);
        const uint8 ten[10] = {};
        s.write(ten, 10);
        EXPECT_EQ(mark.endWrite(), 10);
        EXPECT_EQ(s.tell(), 15);
        Bytes length(s.bytes.begin() + 1, s.bytes.begin() + 5);
        EXPECT_EQ(length, swap ? (Bytes{0, 0, 0, 10}) : (Bytes{10, 0, 0, 0}));

        // Reading skips what the reader leaves unread.
        s.position = 1;
        FStreamSizeMark in(s);
        EXPECT_EQ(in.beginRead(), 10);
        uint8 one = 0;
        s.readInt8u(&one);
        in.endRead();
        EXPECT_EQ(s.tell(), 15);
    }
    VectorStreamer s;
    FStreamSizeMark none(s);
    EXPECT_EQ(none.endWrite(), 0);
    none.endRead();
    EXPECT_EQ(s.tell(), 0);

    // A length that cannot be stored is a failure, not a block.
    struct Refusing : VectorStreamer {
        bool seeks = true, writes = true;
        int64 seek(int64 to, int32 mode) override { return seeks ? VectorStreamer::seek(to, mode) : -1; }
        int64 write(const void* data, int64 count) override { return writes ? VectorStreamer::write(data, count) : 0; }
    };
    for (const bool seeks : {false, true}) {
        Refusing refusing;
        refusing.seeks = seeks;
        refusing.writes = !seeks;
        FStreamSizeMark mark(refusing);
        mark.beginWrite();
        refusing.writes = true;
        const uint8 two[2] = {};
        refusing.write(two, 2);
        EXPECT_EQ(mark.endWrite(), -1) << (seeks ? "no placeholder" : "no seek back");
    }
}

TEST(FStreamerTest, IBStreamerWorksOnAForeignStream) {
    FMemoryStream memory;
    IBStream* foreign = nullptr;
    ASSERT_EQ(memory.queryInterface(IBStream::iid.getData(), reinterpret_cast<void**>(&foreign)), kResultOk);
    {
        IBStreamer streamer(foreign);
        EXPECT_TRUE(streamer.writeInt32(258));
        EXPECT_TRUE(streamer.writeBool(true));
        EXPECT_EQ(streamer.tell(), 6);
        EXPECT_EQ(streamer.seek(0, 0), 0);
        int32 v = 0;
        bool b = false;
        EXPECT_TRUE(streamer.readInt32(&v));
        EXPECT_TRUE(streamer.readBool(&b));
        EXPECT_EQ(v, 258);
        EXPECT_TRUE(b);
        EXPECT_FALSE(streamer.readInt32(&v));
        EXPECT_EQ(v, 0);
    }
    foreign->release();
    EXPECT_EQ(memory.getRefCount(), 1);

    IBStreamer none(nullptr);
    int32 v = 3;
    EXPECT_FALSE(none.readInt32(&v));
    EXPECT_EQ(none.seek(0, 0), -1);
}
