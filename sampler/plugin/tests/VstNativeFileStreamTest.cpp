#include "sampler/plugin/VstNativeFileStream.h"

#include "framework/files/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The descriptors of this process open on the file.
int descriptorsOn(const std::string& file) {
    int count = 0;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) == target) count++;
    }
    return count;
}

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

// Every reader of a file shares one descriptor, buffered and uncached alike, each at its own
// position; the last one to go closes it. A file put in the old one's place gets its own.
TEST_F(VstNativeFileStreamTest, ReadersOfOneFileShareOneDescriptor) {
    touch("s.wav", "0123456789");
    std::vector<std::unique_ptr<VstNativeFileStream>> readers;
    for (int32 i = 0; i < 17; i++)
        readers.push_back(open("s.wav", i % 2 ? 0x21 : 1));
    EXPECT_EQ(descriptorsOn(at("s.wav")), 1);
    char first[4] = {}, second[4] = {};
    EXPECT_EQ(readers[0]->read(first, 3), 3);
    EXPECT_EQ(readers[1]->seek(5, 0), 5);
    EXPECT_EQ(readers[1]->read(second, 3), 3);
    EXPECT_EQ(readers[0]->read(first + 3, 1), 1);
    EXPECT_EQ(std::string(first, 4), "0123");
    EXPECT_EQ(std::string(second, 3), "567");
    {
        auto writer = open("s.wav", 0x23);
        ASSERT_TRUE(writer);
        EXPECT_EQ(descriptorsOn(at("s.wav")), 2) << "a writer has a descriptor of its own";
    }
    readers.resize(1);
    EXPECT_EQ(descriptorsOn(at("s.wav")), 1);
    readers.clear();
    EXPECT_EQ(descriptorsOn(at("s.wav")), 0);

    auto old = open("s.wav", 1);
    touch("t.wav", "abc");
    std::filesystem::rename(at("t.wav"), at("s.wav"));
    auto replaced = open("s.wav", 1);
    char text[3] = {};
    EXPECT_EQ(replaced->read(text, 3), 3);
    EXPECT_EQ(std::string(text, 3), "abc");
    EXPECT_EQ(old->read(text, 3), 3);
    EXPECT_EQ(std::string(text, 3), "012") << "the old file's reader reads the old file";
}

// A FIFO at the name is no file to read: the open answers at once, without a writer.
TEST_F(VstNativeFileStreamTest, AFifoIsSkippedWithoutWaiting) {
    ASSERT_EQ(mkfifo(at("pipe.wav").c_str(), 0600), 0);
    EXPECT_FALSE(open("pipe.wav", 1));
    EXPECT_FALSE(open("pipe.wav", 0x21));
}

} // namespace
