#include "sampler/files/VstFileStream.h"

#include "framework/files/tests/TempFolder.h"
#include "sampler/files/IVstFileStream.h"
#include "sampler/files/IVstFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// Bytes that depend on their position, so that data from a wrong offset shows up. i * 7 alone
// would repeat every 256 bytes; the i / 251 term shifts later stretches, so byte 0 is 0 and byte
// 256 is 1.
std::string pattern(size_t n) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = char((i * 7 + i / 251) & 0xFF);
    return out;
}

class VstFileStreamTest : public TempFolder {
protected:
    // Reads the file with the standard library, so that an error in the stream under test cannot
    // hide itself by being made in both directions.
    std::string content(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    VstPath pathOf(const std::string& relative) const { return VstPath(at(relative).c_str()); }
    // The window invariant: the inner stream stands `waiting` bytes ahead of the position.
    static void expectInStep(VstFileStream& stream) {
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(stream.isOpen());
        // After one byte is read from a large file, for example, the inner stream stands at 65536,
        // the position is 1 and 65535 bytes are waiting.
        EXPECT_EQ(stream.getInnerStream()->tell(), stream.tell() + stream.getWaiting());
    }
};

TEST_F(VstFileStreamTest, TypedValuesAreSwappedOnlyWhenAsked) {
    VstPath path = pathOf("typed.bin");
    {
        VstFileStream out(&path);
        ASSERT_TRUE(out.open(2));
        // Unswapped values are stored in the byte order of the machine; the expected bytes below
        // assume a little-endian one. Swapping therefore gives big-endian files.
        EXPECT_TRUE(out.writeInt32(0x01020304));
        out.setByteSwap(true);
        EXPECT_TRUE(out.getByteSwap());
        EXPECT_TRUE(out.writeInt32(0x01020304));
        EXPECT_TRUE(out.writeUInt16(0xA1B2));
        EXPECT_TRUE(out.writeInt64(0x0102030405060708LL));
        EXPECT_TRUE(out.writeFloat(1.5f));
        EXPECT_TRUE(out.writeUInt8(0xC3));
        EXPECT_TRUE(out.writeChar('z'));
        EXPECT_TRUE(out.writeInt16(-2));
        EXPECT_TRUE(out.writeUInt32(0xF0E0D0C0u));
    }
    const std::string bytes = content("typed.bin");
    // The lengths are passed because the zero bytes of 1.5f (3F C0 00 00) would otherwise end the
    // text early.
    const std::string expected = std::string("\x04\x03\x02\x01\x01\x02\x03\x04\xA1\xB2", 10) +
                                 std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x3F\xC0\x00\x00\xC3z\xFF\xFE", 16) +
                                 std::string("\xF0\xE0\xD0\xC0", 4);
    EXPECT_EQ(bytes, expected);

    VstFileStream in(&path);
    ASSERT_TRUE(in.open(1));
    int32 a = 0, b = 0;
    // Swapping can be switched in the middle of a file and affects the values that follow, so the
    // reader has to switch at the same place as the writer.
    EXPECT_TRUE(in.readInt32(a));
    in.setByteSwap(true);
    EXPECT_TRUE(in.readInt32(b));
    EXPECT_EQ(a, 0x01020304);
    EXPECT_EQ(b, 0x01020304);
    uint16 u16 = 0;
    int64 i64 = 0;
    float f = 0;
    uint8 u8 = 0;
    char c = 0;
    int16 i16 = 0;
    uint32 u32 = 0;
    EXPECT_TRUE(in.readUInt16(u16) && in.readInt64(i64) && in.readFloat(f) && in.readByte(u8) && in.readChar(c) &&
                in.readInt16(i16) && in.readUInt32(u32));
    EXPECT_EQ(u16, 0xA1B2);
    EXPECT_EQ(i64, 0x0102030405060708LL);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(u8, 0xC3);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0xF0E0D0C0u);
    // At the end every read fails and leaves its value as it was.
    EXPECT_FALSE(in.readInt32(a));
    EXPECT_FALSE(in.readInt64(i64));
    EXPECT_FALSE(in.readInt16(i16));
    EXPECT_FALSE(in.readUInt8(u8));
    EXPECT_EQ(a, 0x01020304);
    EXPECT_EQ(i64, 0x0102030405060708LL);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u8, 0xC3);
}

TEST_F(VstFileStreamTest, AClosedStreamFailsEveryOperation) {
    VstPath path = pathOf("missing/none.bin");
    VstFileStream stream(&path);
    // The folder does not exist, so the open fails and the stream stays closed.
    EXPECT_FALSE(stream.open(1));
    char buffer[4];
    int32 value = 7;
    EXPECT_FALSE(stream.isOpen());
    EXPECT_FALSE(stream.writeInt32(1));
    EXPECT_FALSE(stream.writeUInt8(1));
    EXPECT_FALSE(stream.readInt32(value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(stream.read(buffer, 4), -1);
    EXPECT_EQ(stream.write(buffer, 4), -1);
    EXPECT_EQ(stream.readUnbuffered(buffer, 4), -1);
    EXPECT_EQ(stream.seek(0, 0), -1);
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.getSize(), 0);
    EXPECT_FALSE(stream.setSize(0));
    EXPECT_FALSE(stream.writeLine("x"));
    // The buffer is terminated even on a closed stream, so callers may use it without checking the
    // result.
    EXPECT_EQ(stream.readLine(buffer, 4), 0);
    EXPECT_STREQ(buffer, "");
    // With read-ahead on, a read from a closed stream gives 0 and not -1, the same result as at
    // the end of a file.
    stream.setReadAhead(true);
    EXPECT_EQ(stream.read(buffer, 4), 0);
    EXPECT_EQ(stream.getGrowSize(), 16384);
}

TEST_F(VstFileStreamTest, LinesItemsAndTexts) {
    // The length of 17 keeps the zero byte between x and y in the file.
    touch("lines.txt", std::string("abcdef\r\nx\0y\n\nlast", 17));
    VstPath path = pathOf("lines.txt");
    VstFileStream in(&path);
    ASSERT_TRUE(in.open(1));
    char line[16];
    // Cut at maxLength - 1 characters; the cut character is consumed.
    EXPECT_EQ(in.readLine(line, 4), 3);
    EXPECT_STREQ(line, "abc");
    uint8 next = 0;
    // The d was the cut character, so reading goes on at e.
    EXPECT_TRUE(in.readUInt8(next));
    EXPECT_EQ(next, 'e');
    EXPECT_EQ(in.readLine(line, 16), 1);
    EXPECT_STREQ(line, "f");
    // CR LF leaves an empty line behind; a zero byte ends a line.
    EXPECT_FALSE(in.readLineNotEmpty(line, 16));
    EXPECT_EQ(in.readLine(line, 16), 1);
    EXPECT_STREQ(line, "x");
    EXPECT_EQ(in.readLine(line, 16), 1);
    EXPECT_STREQ(line, "y");
    // An empty line gives 0, and so does the end of the file further down, so the result alone
    // cannot tell them apart.
    EXPECT_EQ(in.readLine(line, 16), 0);
    EXPECT_EQ(in.readLine(line, 16), 4);
    EXPECT_STREQ(line, "last");
    EXPECT_EQ(in.readLine(line, 16), 0);
    // A length of 1 has room for the terminator only.
    EXPECT_EQ(in.readLine(line, 1), 0);

    VstPath outPath = pathOf("out.bin");
    {
        VstFileStream out(&outPath);
        ASSERT_TRUE(out.open(2));
        const int16 items[3] = {1, 2, 3};
        // The arguments are the item size and the item count; the result is in bytes, 2 * 3 = 6.
        EXPECT_EQ(out.writeItems(items, 2, 3), 6);
        EXPECT_EQ(out.writeItems(items, 2, 0), 0);
        // With true the terminating zero is written and counted as well.
        EXPECT_EQ(out.writeString("ab", true), 3);
        EXPECT_EQ(out.writeString("cd", false), 2);
        EXPECT_TRUE(out.writeLine("ef"));
        EXPECT_TRUE(out.writeBytes("gh", 2));
    }
    EXPECT_EQ(content("out.bin"), std::string("\1\0\2\0\3\0ab\0cdef\ngh", 16));
    VstFileStream back(&outPath);
    ASSERT_TRUE(back.open(1));
    int16 items[4] = {};
    EXPECT_EQ(back.readItems(items, 2, 3), 6);
    EXPECT_EQ(items[2], 3);
    char rest[32];
    // Only 10 of the 16 bytes are left. readBytes() succeeds only when it gets the full amount,
    // unlike read(), which reports a short count.
    EXPECT_FALSE(back.readBytes(rest, 32));
}

TEST_F(VstFileStreamTest, ReadAheadDeliversSmallPiecesFromOneWindow) {
    touch("ten.bin", pattern(10000));
    VstPath path = pathOf("ten.bin");
    VstFileStream in(&path);
    in.setReadAhead(true);
    ASSERT_TRUE(in.open(1));
    char buffer[4096];
    EXPECT_EQ(in.read(buffer, 4096), 4096);
    // The whole file came in with the first refill.
    EXPECT_EQ(in.getInnerStream()->tell(), 10000);
    EXPECT_EQ(in.tell(), 4096);
    EXPECT_EQ(in.read(buffer, 4096), 4096);
    // 10000 - 2 * 4096 = 1808 bytes are left for the third read.
    EXPECT_EQ(in.read(buffer, 4096), 1808);
    EXPECT_EQ(std::string(buffer, 1808), pattern(10000).substr(8192));
    EXPECT_EQ(in.read(buffer, 4096), 0);
    EXPECT_EQ(in.getSize(), 10000);
}

TEST_F(VstFileStreamTest, SeeksInsideTheWindowStayThereAndOthersPositionTheFile) {
    // About three times the window of 65536 bytes, so that there are targets outside it.
    const std::string data = pattern(200000);
    touch("big.bin", data);
    VstPath path = pathOf("big.bin");
    VstFileStream in(&path);
    in.setReadAhead(true);
    ASSERT_TRUE(in.open(1));
    uint8 byte = 0;
    ASSERT_TRUE(in.readUInt8(byte));
    // The refill fetched 65536 bytes and one of them has been handed out.
    EXPECT_EQ(in.getWaiting(), 65535);
    // 1 + 128 = 129 still lies inside the window, so the inner stream does not move.
    EXPECT_EQ(in.seek(128, 1), 129);
    EXPECT_EQ(in.getInnerStream()->tell(), 65536);
    EXPECT_EQ(in.tell(), 129);
    ASSERT_TRUE(in.readUInt8(byte));
    EXPECT_EQ(byte, uint8(data[129]));
    // Backwards and beyond the window: emptied, the file positioned exactly at the target.
    EXPECT_EQ(in.seek(-100, 1), 30);
    EXPECT_EQ(in.getWaiting(), 0);
    EXPECT_EQ(in.getInnerStream()->tell(), 30);
    EXPECT_EQ(in.seek(100000, 0), 100000);
    EXPECT_EQ(in.getInnerStream()->tell(), 100000);
    EXPECT_EQ(in.seek(0, 2), 200000);
    EXPECT_EQ(in.read(&byte, 1), 0);
    EXPECT_EQ(in.getSize(), 200000);
    // Neither a target before the start of the file nor an unknown mode is accepted.
    EXPECT_EQ(in.seek(-1, 0), -1);
    EXPECT_EQ(in.seek(0, 3), -1);
}

TEST_F(VstFileStreamTest, RandomReadsAndSeeksMatchTheFileAcrossWindowBoundaries) {
    // No multiple of the window size: four full windows leave 37857 bytes, so the walk also meets
    // a partly filled window at the end.
    const std::string data = pattern(300001);
    touch("walk.bin", data);
    VstPath path = pathOf("walk.bin");
    VstFileStream in(&path);
    in.setReadAhead(true);
    ASSERT_TRUE(in.open(1));
    // The fixed seed gives the same walk on every run, so the step number in a failure message can
    // be reproduced.
    std::mt19937 random(5);
    std::string buffer(200000, '\0');
    int64 position = 0;
    for (int step = 0; step < 400; ++step) {
        // Six steps in ten read, two seek from the current position, one from the start and one
        // from the end.
        const int kind = int(random() % 10);
        if (kind < 6) {
            // One kind of read asks for up to 149999 bytes, more than two windows; the others stay
            // below 5000 and mostly end inside one.
            const int64 want = kind == 0 ? int64(random() % 150000) : int64(random() % 5000);
            const int64 got = in.read(buffer.data(), want);
            // A read has to deliver everything up to the end of the file; stopping at the edge of
            // a window would fail here.
            const int64 expectedCount = std::min<int64>(want, int64(data.size()) - position);
            ASSERT_EQ(got, expectedCount) << step;
            ASSERT_EQ(buffer.substr(0, size_t(got)), data.substr(size_t(position), size_t(got))) << step;
            position += got;
        } else if (kind < 8) {
            const int64 offset = int64(random() % 140000) - 70000;
            // Clamped to the file, so every seek in the walk is a valid one and has to succeed.
            const int64 target = std::clamp<int64>(position + offset, 0, int64(data.size()));
            ASSERT_EQ(in.seek(target - position, 1), target) << step;
            position = target;
        } else if (kind == 8) {
            const int64 target = int64(random() % data.size());
            ASSERT_EQ(in.seek(target, 0), target);
            position = target;
        } else {
            const int64 back = int64(random() % 1000);
            ASSERT_EQ(in.seek(-back, 2), int64(data.size()) - back);
            position = int64(data.size()) - back;
        }
        ASSERT_EQ(in.tell(), position) << step;
        expectInStep(in);
    }
}

TEST_F(VstFileStreamTest, EmptyingTheWindowKeepsThePosition) {
    const std::string data = pattern(100000);
    touch("keep.bin", data);
    VstPath path = pathOf("keep.bin");
    VstFileStream in(&path);
    in.setReadAhead(true);
    // Read and write without truncating: the uncached mode.
    ASSERT_TRUE(in.open(0x23));
    char buffer[16];
    ASSERT_EQ(in.read(buffer, 10), 10);
    // flush() drops the waiting bytes and has to take the inner stream back to 10, otherwise the
    // next read would start behind the dropped window.
    in.flush();
    EXPECT_EQ(in.tell(), 10);
    ASSERT_EQ(in.read(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), data.substr(10, 10));
    // Switching read-ahead off drops the window too and must keep the position in the same way.
    in.setReadAhead(false);
    EXPECT_EQ(in.tell(), 20);
    in.setReadAhead(true);
    ASSERT_EQ(in.read(buffer, 10), 10);
    // A write lands at the position the stream reports, not where the window left the file.
    EXPECT_TRUE(in.writeBytes("WXYZ", 4));
    EXPECT_EQ(in.tell(), 34);
    ASSERT_EQ(in.readUnbuffered(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), data.substr(34, 2));
    in.close();
    // Two bytes on each side of the written four show that the write began exactly at 30 and
    // damaged nothing around it.
    EXPECT_EQ(content("keep.bin").substr(28, 8), data.substr(28, 2) + "WXYZ" + data.substr(34, 2));

    // Closed and opened again on another file: nothing of the old window comes back.
    touch("other.bin", "other");
    VstPath other = pathOf("other.bin");
    // A read between close() and the next open() must not bring up bytes of the old window either.
    ASSERT_EQ(in.read(buffer, 1), 0);
    in.setPath(&other);
    ASSERT_TRUE(in.open(1));
    EXPECT_EQ(in.read(buffer, 16), 5);
    EXPECT_EQ(std::string(buffer, 5), "other");
}

// An inner stream that hands out at most 1000 bytes per read, as some containers do.
class DribblingStream : public IVstFileStream {
public:
    explicit DribblingStream(std::string bytes) : data(std::move(bytes)) {}
    bool isNativeFile() override { return false; }
    bool setSize(int64) override { return false; }
    int64 getSize() override { return int64(data.size()); }
    int64 tell() override { return position; }
    void rewind() override { position = 0; }
    // As with a file, the target may lie behind the end; a negative one is refused and leaves the
    // position alone.
    int64 seek(int64 offset, int32 mode) override {
        const int64 base = mode == 0 ? 0 : mode == 1 ? position : int64(data.size());
        if (base + offset < 0) return -1;
        return position = base + offset;
    }
    void flush() override {}
    int64 write(const void*, int64) override { return -1; }
    int64 read(void* buffer, int64 size) override {
        // The inner maximum keeps the count from going negative when the position lies behind the
        // end, so such a read copies nothing and returns 0.
        const int64 n = std::min<int64>({size, 1000, std::max<int64>(0, int64(data.size()) - position)});
        std::memcpy(buffer, data.data() + position, size_t(n));
        position += n;
        return n;
    }
    bool copyFrom(VstFileStream*, IVstCopyProgress*) override { return false; }
    bool copyTo(VstFileStream*, IVstCopyProgress*) override { return false; }

private:
    std::string data;
    int64 position = 0;
};

class DribblingFileSystem : public IVstFileSystem {
public:
    // Each open gets a stream of its own that starts at 0; no pointer to it is kept here.
    IVstFileStream* openStream(VstFileStream*, int32) override { return new DribblingStream(pattern(5000)); }
};

TEST_F(VstFileStreamTest, AShortRefillStillDeliversTheRightBytes) {
    // Declared before the stream, so it is destroyed after it.
    DribblingFileSystem fileSystem;
    IVstFileSystem::setGlobal(&fileSystem);
    VstFileStream in;
    in.setReadAhead(true);
    ASSERT_TRUE(in.open(1));
    std::string buffer(5000, '\0');
    int64 total = 0;
    // A refill brings 1000 bytes at most, and the reads ask for 700. If a read stops at the end of
    // the window, the pieces are 700 and 300 and ten reads are needed; if it refills and goes on,
    // eight are enough. Both are accepted, but the bytes must be right.
    for (int i = 0; i < 10 && total < 5000; ++i) {
        const int64 got = in.read(buffer.data() + total, 700);
        ASSERT_GT(got, 0);
        total += got;
        expectInStep(in);
    }
    // The global pointer refers to a local object and is cleared before that object goes away.
    IVstFileSystem::setGlobal(nullptr);
    EXPECT_EQ(total, 5000);
    EXPECT_EQ(buffer, pattern(5000));
}

// A read at an offset gives the file's bytes there, for buffered and uncached opens, with a
// window holding other bytes or none, across the end of the file; a seek afterwards positions the
// stream as usual.
TEST_F(VstFileStreamTest, ReadsAtAnOffsetGiveTheFileBytesThere) {
    const std::string data = pattern(150000);
    touch("at.bin", data);
    VstPath path = pathOf("at.bin");
    struct Case {
        int32 mode;
        bool readAhead;
    };
    for (const Case& c : {Case{1, false}, Case{1, true}, Case{1 | VstFileStream::kModeUncached, false},
                          Case{1 | VstFileStream::kModeUncached, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " read-ahead " << c.readAhead);
        VstFileStream in(&path);
        in.setReadAhead(c.readAhead);
        ASSERT_TRUE(in.open(c.mode));
        uint8 byte = 0;
        // With read-ahead on, this fills the window with the start of the file, so the offsets
        // below fall both inside and outside it.
        ASSERT_TRUE(in.readUInt8(byte));
        std::string buffer(4000, '\0');
        // The start, a place behind the first 65536 bytes that is not aligned to a block, a place
        // with 1000 of the 4000 bytes left, and the end itself, where the count is 0.
        for (int64 offset : {int64(0), int64(70001), int64(149000), int64(150000)}) {
            const int64 want = std::min<int64>(4000, 150000 - offset);
            EXPECT_EQ(in.readAt(offset, buffer.data(), 4000), want);
            EXPECT_EQ(buffer.substr(0, size_t(want)), data.substr(size_t(offset), size_t(want)));
        }
        EXPECT_EQ(in.readAt(-1, buffer.data(), 10), -1);
        // The stream is positioned anew before its normal reads go on; the test expects nothing of
        // the position directly after readAt().
        EXPECT_EQ(in.seek(5, 0), 5);
        ASSERT_TRUE(in.readUInt8(byte));
        EXPECT_EQ(byte, uint8(data[5]));
        if (c.readAhead) expectInStep(in);
    }
}

TEST_F(VstFileStreamTest, SizeHoldersFrameSections) {
    VstPath path = pathOf("sections.bin");
    {
        VstFileStream out(&path);
        ASSERT_TRUE(out.open(2));
        out.setByteSwap(true);
        // Ending a section that was never begun returns 0 and writes nothing, so the position
        // stays at 0.
        VstSizeHolder unbegun(&out);
        EXPECT_EQ(unbegun.endWrite(), 0);
        EXPECT_EQ(out.tell(), 0);
        VstSizeHolder outer(&out);
        // beginWrite() leaves room for a four-byte length that endWrite() fills in later. The
        // length does not count itself, but it does count nested sections whole: the outer one
        // holds 10 + 4 + 2 = 16 bytes. Sections are ended in reverse order, the inner one first.
        ASSERT_TRUE(outer.beginWrite());
        EXPECT_TRUE(out.writeBytes("0123456789", 10));
        VstSizeHolder inner(&out);
        ASSERT_TRUE(inner.beginWrite());
        EXPECT_TRUE(out.writeInt16(5));
        EXPECT_EQ(inner.endWrite(), 2);
        EXPECT_EQ(outer.endWrite(), 16);
        // After filling in the length, endWrite() returns to the end of the section, so the next
        // byte is appended behind it.
        EXPECT_EQ(out.tell(), 20);
        EXPECT_TRUE(out.writeUInt8(0xEE));
    }
    // The literal is split after \x10 because a hex escape takes in every hex digit that follows
    // and would swallow the text of digits.
    EXPECT_EQ(content("sections.bin"), std::string("\0\0\0\x10"
                                                   "0123456789\0\0\0\x02\0\x05\xEE",
                                                   21));

    VstFileStream in(&path);
    ASSERT_TRUE(in.open(1));
    in.setByteSwap(true);
    in.setReadAhead(true);
    VstSizeHolder section(&in);
    ASSERT_TRUE(section.beginRead());
    char three[3];
    EXPECT_TRUE(in.readBytes(three, 3));
    // Three of the 16 bytes were read; endRead() skips the rest and lands on 4 + 16 = 20, so a
    // reader may ignore parts of a section that it does not know.
    EXPECT_TRUE(section.endRead());
    EXPECT_EQ(in.tell(), 20);
    uint8 after = 0;
    EXPECT_TRUE(in.readUInt8(after));
    EXPECT_EQ(after, 0xEE);
    VstSizeHolder unset(&in);
    EXPECT_FALSE(unset.endRead());
}

TEST_F(VstFileStreamTest, LyingSectionLengthsAreRefused) {
    struct Case {
        std::string bytes;
        bool begins;
        bool ends;
        int64 endPosition;
    };
    // The first length is -16 as a signed value, and beginRead() refuses it. The second claims
    // 1048576 bytes where 4 follow; that is noticed by endRead() only, so a successful beginRead()
    // does not prove that the section is complete. In the honest case the y lies behind the
    // section and is not consumed.
    const Case cases[] = {
        {std::string("\xFF\xFF\xFF\xF0xxxx", 8), false, false, 4}, // negative length
        {std::string("\x00\x10\x00\x00xxxx", 8), true, false, 8},  // more than the file holds
        {std::string("\x00\x00", 2), false, false, 2},             // length cut short
        {std::string("\x00\x00\x00\x04xxxxy", 9), true, true, 8},  // honest
    };
    for (const Case& c : cases) {
        touch("lie.bin", c.bytes);
        VstPath path = pathOf("lie.bin");
        VstFileStream in(&path);
        ASSERT_TRUE(in.open(1));
        // The lengths are stored big-endian, so swapping has to be on before beginRead() reads
        // one.
        in.setByteSwap(true);
        VstSizeHolder section(&in);
        EXPECT_EQ(section.beginRead(), c.begins) << c.bytes.size();
        // endRead() is called even after a failed beginRead() and then has to fail as well.
        EXPECT_EQ(section.endRead(), c.ends) << c.bytes.size();
        if (c.begins) {
            EXPECT_EQ(in.tell(), c.endPosition) << c.bytes.size();
        }
    }
}

} // namespace
