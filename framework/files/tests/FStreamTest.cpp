#include "framework/files/FStream.h"

#include "framework/files/FMemoryStream.h"
#include "framework/object/CmBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

FMemoryStream* streamOf(const Bytes& bytes) {
    auto* s = new FMemoryStream;
    if (!bytes.empty()) s->write(bytes.data(), int64(bytes.size()));
    s->rewind();
    return s;
}

Bytes contentOf(FMemoryStream& s) {
    return Bytes(s.getData(), s.getData() + s.getSize());
}

// A stream that cannot seek or tell, and whose writes may stop after a limit: for the paths that
// must not rely on positions, and for short transfers.
class PipeStream : public FStream {
public:
    explicit PipeStream(Bytes content = {}) : bytes(std::move(content)) {}
    FSTREAM_USING_BASE_NAMES(FStream)

    int64 read(void* buffer, int64 count) override {
        int64 n = std::min<int64>(count, int64(bytes.size() - offset));
        if (n <= 0) return 0;
        std::memcpy(buffer, bytes.data() + offset, size_t(n));
        offset += size_t(n);
        return n;
    }
    int64 write(const void* data, int64 count) override {
        int64 n = std::min<int64>(count, writeLimit - int64(written.size()));
        if (n <= 0) return 0;
        written.insert(written.end(), static_cast<const uint8*>(data), static_cast<const uint8*>(data) + n);
        return n;
    }
    int64 seek(int64, int32) override { return -1; }
    int64 tell() override { return -1; }
    void rewind() override {}

    Bytes bytes;
    size_t offset = 0;
    Bytes written;
    int64 writeLimit = INT64_MAX;
};

void putInt32(Bytes& out, int32 v) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8(uint32(v) >> (8 * i)));
}

} // namespace

TEST(FStreamTest, ClassIdentityAndInterface) {
    FMemoryStream s;
    EXPECT_TRUE(s.isKindOf("FStream"));
    EXPECT_TRUE(s.isKindOf("CmObject"));
    EXPECT_FALSE(s.isKindOf("FStreamer"));
    EXPECT_FALSE(s.isKindOf("IBStream"));
    FClass* record = FStream::getStaticClassInfo();
    EXPECT_STREQ(record->getName(), "FStream");
    EXPECT_EQ(record->createInstance(), nullptr);

    IBStream* part = nullptr;
    ASSERT_EQ(s.queryInterface(IBStream::iid.getData(), reinterpret_cast<void**>(&part)), kResultOk);
    EXPECT_EQ(part, static_cast<IBStream*>(&s));
    EXPECT_EQ(s.getRefCount(), 2);
    part->release();
    EXPECT_EQ(s.getRefCount(), 1);
}

TEST(FStreamTest, SizedStringBytes) {
    FMemoryStream s;
    EXPECT_TRUE(s.writeSizedString("abc"));
    EXPECT_TRUE(s.writeSizedString(nullptr));
    EXPECT_EQ(contentOf(s), (Bytes{4, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0}));
    EXPECT_EQ(FStream::getSizedStringSize("abc"), 8);
    EXPECT_EQ(FStream::getSizedStringSize(nullptr), 4);

    s.rewind();
    char* text = s.readSizedString();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    delete[] text;
    EXPECT_EQ(s.readSizedString(), nullptr);
    EXPECT_EQ(s.tell(), 12);
}

TEST(FStreamTest, BadSizedStringsGiveNull) {
    struct Case {
        const char* name;
        int32 count;
        size_t bytesBehind;
    };
    const Case cases[] = {
        {"negative", -1, 8}, {"zero", 0, 8}, {"huge", INT32_MAX, 8}, {"longer than the stream", 10, 3},
        {"one short", 4, 3},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        putInt32(bytes, c.count);
        bytes.insert(bytes.end(), c.bytesBehind, 'x');
        FMemoryStream* memory = streamOf(bytes);
        EXPECT_EQ(memory->readSizedString(), nullptr) << c.name;
        memory->release();

        // Without positions the bytes are gathered as they come.
        PipeStream pipe(bytes);
        EXPECT_EQ(pipe.readSizedString(), nullptr) << c.name;
    }
    // The truncated count itself.
    FMemoryStream* cut = streamOf(Bytes{4, 0});
    EXPECT_EQ(cut->readSizedString(), nullptr);
    cut->release();
}

TEST(FStreamTest, SizedStringsAreAlwaysTerminated) {
    Bytes bytes;
    putInt32(bytes, 3);
    bytes.insert(bytes.end(), {'a', 'b', 'c'});
    for (int pass = 0; pass < 2; pass++) {
        FMemoryStream* memory = streamOf(bytes);
        PipeStream pipe(bytes);
        char* text = pass == 0 ? memory->readSizedString() : pipe.readSizedString();
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "ab");
        delete[] text;
        memory->release();
    }

    // A long text through a stream without positions grows its block as the bytes come.
    std::string longText(200000, 'q');
    Bytes big;
    putInt32(big, int32(longText.size() + 1));
    big.insert(big.end(), longText.begin(), longText.end());
    big.push_back(0);
    PipeStream pipe(big);
    char* text = pipe.readSizedString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), longText);
    delete[] text;
}

TEST(FStreamTest, ReadLine) {
    FMemoryStream* s = streamOf(Bytes{'a', 'b', '\r', '\n', 'c', 'd', '\n', 'e', 'f'});
    char line[64];
    EXPECT_EQ(s->readLine(line, sizeof line), 2);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(s->readLine(line, sizeof line), 3);
    EXPECT_STREQ(line, "cd\n");
    EXPECT_EQ(s->readLine(line, sizeof line), 2);
    EXPECT_STREQ(line, "ef");
    EXPECT_EQ(s->readLine(line, sizeof line), 0);
    s->release();

    FMemoryStream* letters = streamOf(Bytes{'a', 'b', 'c', 'd', 'e', 'f'});
    EXPECT_EQ(letters->readLine(line, 3), 2);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(letters->tell(), 3); // the c is consumed

    char untouched[2] = {'z', 'z'};
    EXPECT_EQ(letters->readLine(untouched, 0), 0);
    EXPECT_EQ(letters->readLine(untouched, -5), 0);
    EXPECT_EQ(untouched[0], 'z');
    EXPECT_EQ(letters->tell(), 3);
    letters->release();
}

TEST(FStreamTest, ReadLineInto) {
    const std::string text = "  a b \t\r\n\r\nnext";
    FMemoryStream* s = streamOf(Bytes(text.begin(), text.end()));
    CmBuffer line;
    ASSERT_TRUE(s->readLineInto(line, true));
    EXPECT_EQ(line.getFillSize(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(line.getData()), "a b");
    EXPECT_EQ(s->tell(), int64(text.find('n')));

    ASSERT_TRUE(s->readLineInto(line, true));
    EXPECT_STREQ(reinterpret_cast<const char*>(line.getData()), "next");
    EXPECT_EQ(s->tell(), int64(text.size()));
    // At the end nothing is touched.
    EXPECT_FALSE(s->readLineInto(line, true));
    EXPECT_EQ(line.getFillSize(), 4u);
    s->release();

    FMemoryStream* empty = streamOf(Bytes{'\n', '\n', 'x'});
    ASSERT_TRUE(empty->readLineInto(line, false));
    EXPECT_EQ(line.getFillSize(), 0u);
    EXPECT_EQ(*line.at(0), 0);
    EXPECT_EQ(empty->tell(), 2);
    empty->release();

    FMemoryStream* blanks = streamOf(Bytes{' ', 'a', ' ', '\n'});
    ASSERT_TRUE(blanks->readLineInto(line, false));
    EXPECT_EQ(line.getFillSize(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(line.getData()), " a ");
    blanks->release();
}

TEST(FStreamTest, CopyingAndComparing) {
    Bytes bytes(1024);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = uint8(i * 7);
    FMemoryStream* source = streamOf(bytes);
    source->seek(5, 0);
    PipeStream pipe;
    EXPECT_TRUE(source->FStream::copyTo(&pipe)); // the piecewise copy: a second read gives 0
    EXPECT_EQ(pipe.written, bytes);

    FMemoryStream target;
    EXPECT_TRUE(target.copyFrom(source));
    EXPECT_TRUE(target.isEqualContent(source));
    *(target.getData() + 1000) ^= 1;
    EXPECT_FALSE(target.isEqualContent(source));
    target.setSize(1023);
    EXPECT_FALSE(source->isEqualContent(&target));

    PipeStream full;
    full.writeLimit = 100;
    EXPECT_FALSE(source->FStream::copyTo(&full));
    EXPECT_FALSE(full.copyFrom(source));
    EXPECT_FALSE(source->FStream::copyTo(nullptr));
    source->release();
}

TEST(FStreamTest, ByteCopiesReportShortTransfers) {
    Bytes bytes(3000, 'b');
    FMemoryStream* source = streamOf(bytes);
    FMemoryStream target;
    EXPECT_TRUE(target.readBytesFrom(source, 2000));
    EXPECT_EQ(target.getSize(), 2000);
    EXPECT_FALSE(target.readBytesFrom(source, 2000)); // only 1000 left
    EXPECT_EQ(target.getSize(), 3000);

    source->rewind();
    PipeStream limited;
    limited.writeLimit = 1500;
    EXPECT_FALSE(source->writeBytesTo(&limited, 2000));
    EXPECT_TRUE(source->writeBytesTo(&target, 0));
    EXPECT_FALSE(source->writeBytesTo(nullptr, 1));
    source->release();
}

TEST(FStreamTest, IBStreamResults) {
    FMemoryStream s;
    IBStream& io = s;
    int32 written = -1;
    EXPECT_EQ(io.write("abcd", 4, &written), kResultOk);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(io.write("x", 0, &written), kResultOk);
    EXPECT_EQ(written, 0);

    int64 position = -1;
    EXPECT_EQ(io.seek(1, 7, &position), kResultOk); // unknown modes seek from the start
    EXPECT_EQ(position, 1);
    EXPECT_EQ(io.seek(1, 1, &position), kResultOk);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(io.seek(-1, 2, nullptr), kResultOk);
    EXPECT_EQ(io.tell(nullptr), kInvalidArgument);
    EXPECT_EQ(io.tell(&position), kResultOk);
    EXPECT_EQ(position, 3);

    int32 got = -1;
    char buffer[8] = {};
    EXPECT_EQ(io.read(buffer, 8, &got), kResultOk);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(buffer[0], 'd');
    got = -1;
    EXPECT_EQ(io.read(buffer, 8, &got), kResultFalse);
    EXPECT_EQ(got, -1);

    PipeStream pipe;
    EXPECT_EQ(static_cast<IBStream&>(pipe).seek(0, 0, &position), kResultFalse);
    EXPECT_EQ(position, -1);
    pipe.writeLimit = 2;
    written = -1;
    EXPECT_EQ(static_cast<IBStream&>(pipe).write("abc", 3, &written), kResultFalse);
    EXPECT_EQ(written, -1);
}

TEST(FStreamTest, WriteStringAndFileType) {
    FMemoryStream s;
    EXPECT_EQ(s.writeString("ab", false), 2);
    EXPECT_EQ(s.writeString("ab", true), 3);
    EXPECT_EQ(s.writeString(nullptr, true), 0);
    EXPECT_EQ(contentOf(s), (Bytes{'a', 'b', 'a', 'b', 0}));

    FFileType type("Text", "TEXT", "txt");
    s.setFileType(type);
    s.swap = 1;
    FStream& base = s;
    FMemoryStream copy(s);
    EXPECT_STREQ(copy.getFileType().getExtension().str(), "txt");
    EXPECT_STREQ(base.getFileType().getDescription().str(), "Text");
    EXPECT_EQ(copy.swap, 1);
}
