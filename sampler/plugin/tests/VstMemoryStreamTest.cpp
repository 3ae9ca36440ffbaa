/*
 * Checks that a growing memory stream behaves like a file: typed values, sized sections, lines,
 * seeks and reads at the end.
 */
#include "sampler/plugin/VstMemoryStream.h"

#include "sampler/files/VstFileStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(VstMemoryStreamTest, TypedValuesSectionsAndLinesWorkOnMemory) {
    // The growth step of 3 is smaller than the first 4-byte write, so the buffer has to grow at
    // once.
    VstMemoryStream stream(3);
    EXPECT_TRUE(stream.isOpen());
    EXPECT_TRUE(stream.open(1));
    stream.setByteSwap(true);
    VstSizeHolder section(&stream);
    ASSERT_TRUE(section.beginWrite());
    EXPECT_TRUE(stream.writeInt32(0x01020304));
    EXPECT_TRUE(stream.writeLine("line"));
    // The section holds 4 bytes of integer and 5 of "line" with its newline, 9 in all; the 4-byte
    // size in front makes 13.
    EXPECT_EQ(section.endWrite(), 9);
    EXPECT_EQ(stream.getSize(), 13);
    EXPECT_EQ(stream.getGrowSize(), 3);
    const uint8 expected[] = {0, 0, 0, 9, 1, 2, 3, 4, 'l', 'i', 'n', 'e', '\n'};
    EXPECT_EQ(std::memcmp(stream.getData(), expected, sizeof expected), 0);

    stream.rewind();
    VstSizeHolder reader(&stream);
    ASSERT_TRUE(reader.beginRead());
    int32 value = 0;
    EXPECT_TRUE(stream.readInt32(value));
    EXPECT_EQ(value, 0x01020304);
    EXPECT_TRUE(reader.endRead());
    EXPECT_EQ(stream.tell(), 13);
    EXPECT_FALSE(stream.readInt32(value));
    // A failed read leaves the variable as it was.
    EXPECT_EQ(value, 0x01020304);
}

TEST(VstMemoryStreamTest, SeeksPastTheEndFillTheGapWithZeros) {
    VstMemoryStream stream;
    EXPECT_EQ(stream.seek(-1, 0), -1);
    EXPECT_EQ(stream.seek(4, 0), 4);
    EXPECT_EQ(stream.write("ab", 2), 2);
    // The gap of 4 zeros plus 2 written bytes.
    EXPECT_EQ(stream.getSize(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.getData()), 6), std::string("\0\0\0\0ab", 6));
    EXPECT_EQ(stream.seek(-1, 2), 5);
    char c = 0;
    EXPECT_TRUE(stream.readChar(c));
    EXPECT_EQ(c, 'b');
    EXPECT_EQ(stream.read(&c, 1), 0);
    // The position is 6, so this sum would overflow.
    EXPECT_EQ(stream.seek(INT64_MAX, 1), -1);
    EXPECT_EQ(stream.write(nullptr, 1), -1);

    VstMemoryStream copy("xyz", 3);
    char line[8];
    // The last line needs no newline.
    EXPECT_EQ(copy.readLine(line, 8), 3);
    EXPECT_STREQ(line, "xyz");
}
