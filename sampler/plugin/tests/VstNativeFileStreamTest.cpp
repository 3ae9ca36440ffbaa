#include "sampler/plugin/VstNativeFileStream.h"

#include "framework/files/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class VstNativeFileStreamTest : public TempFolder {
protected:
    std::string content(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::unique_ptr<VstNativeFileStream> open(const std::string& relative, int32 mode) const {
        return std::unique_ptr<VstNativeFileStream>(VstNativeFileStream::open(at(relative).c_str(), mode));
    }
};

TEST_F(VstNativeFileStreamTest, ModesChooseHowTheFileIsOpened) {
    touch("a.bin", "0123456789");
    // Buffered: read, write (truncating), read-write (truncating); uncached: read, read-write and
    // write keep the bytes.
    EXPECT_TRUE(open("a.bin", 1));
    EXPECT_FALSE(open("missing.bin", 1));
    EXPECT_FALSE(open("missing.bin", 0x21));
    EXPECT_FALSE(open("a.bin", 0));
    EXPECT_TRUE(open("made.bin", 0x22));
    EXPECT_EQ(content("made.bin"), "");
    {
        auto s = open("a.bin", 0x23);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isUncached());
        EXPECT_EQ(s->getSize(), 10);
        EXPECT_EQ(s->seek(4, 0), 4);
        EXPECT_EQ(s->write("xy", 2), 2);
    }
    EXPECT_EQ(content("a.bin"), "0123xy6789");
    {
        auto s = open("a.bin", 3);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->isUncached());
        EXPECT_EQ(s->getSize(), 0);
    }
    EXPECT_EQ(content("a.bin"), "");
    // Folders are no files, whatever fopen and open allow.
    folder("dir");
    EXPECT_FALSE(open("dir", 1));
    EXPECT_FALSE(open("dir", 0x21));
}

TEST_F(VstNativeFileStreamTest, SeeksSizesAndTransfersMapToTheFile) {
    for (int32 mode : {3, 0x23}) {
        std::remove(at("rw.bin").c_str());
        auto s = open("rw.bin", mode);
        ASSERT_TRUE(s) << mode;
        EXPECT_EQ(s->write("abcdef", 6), 6);
        EXPECT_EQ(s->getSize(), 6);
        EXPECT_EQ(s->tell(), 6);
        EXPECT_EQ(s->seek(-2, 1), 4);
        char buffer[8] = {};
        // Reading right after writing on a buffered file needs a repositioning the stream makes.
        EXPECT_EQ(s->read(buffer, 8), 2);
        EXPECT_EQ(std::string(buffer, 2), "ef");
        EXPECT_EQ(s->write("g", 1), 1);
        EXPECT_EQ(s->seek(-1, 2), 6);
        EXPECT_EQ(s->read(buffer, 1), 1);
        EXPECT_EQ(buffer[0], 'g');
        s->rewind();
        EXPECT_EQ(s->tell(), 0);
        EXPECT_EQ(s->seek(-1, 0), -1);
        EXPECT_EQ(s->seek(0, 7), -1);
        EXPECT_FALSE(s->setSize(2));
        EXPECT_FALSE(s->copyFrom(nullptr, nullptr));
        EXPECT_FALSE(s->copyTo(nullptr, nullptr));
        EXPECT_TRUE(s->isNativeFile());
        s->flush();
    }
    EXPECT_EQ(content("rw.bin"), "abcdefg");
}

// A read-only descriptor keeps its own position: reads continue from it, seeks past the end
// read nothing, and the end is the size seen at opening.
TEST_F(VstNativeFileStreamTest, ReadOnlyDescriptorReadsFromItsOwnPosition) {
    touch("r.bin", "0123456789");
    auto s = open("r.bin", 0x21);
    ASSERT_TRUE(s);
    char buffer[8] = {};
    EXPECT_EQ(s->read(buffer, 4), 4);
    EXPECT_EQ(s->read(buffer + 4, 2), 2);
    EXPECT_EQ(std::string(buffer, 6), "012345");
    EXPECT_EQ(s->tell(), 6);
    EXPECT_EQ(s->readAt(1, buffer, 2), 2);
    EXPECT_EQ(s->tell(), 6);
    EXPECT_EQ(s->seek(-3, 2), 7);
    EXPECT_EQ(s->read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(s->tell(), 10);
    EXPECT_EQ(s->seek(5, 1), 15);
    EXPECT_EQ(s->read(buffer, 1), 0);
    EXPECT_EQ(s->seek(-16, 1), -1);
    EXPECT_EQ(s->tell(), 15);
    EXPECT_EQ(s->getSize(), 10);
}

} // namespace
