/*
 * Checks that FFileStream behaves alike over a buffered FILE handle and a raw descriptor, and pins
 * down where the two differ. The fixture opens either sort, and the parameterised tests run once
 * for each Kind. The other tests cover a closed stream, truncation, progress reports and the two
 * ways failures show: recorded in the stream for buffered output, only in the return value for a
 * descriptor. The last tests map system error numbers to result codes and user texts, which needs
 * no open file.
 */
#include "framework/files/FFileStream.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/values/UProgressHook.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

// Records the positions a stream gives it.
class PositionHook : public UProgressHook {
public:
    // Counting calls lets a test tell a repeated report of the same value from no report.
    void setPosition(int32 value) override {
        position = value;
        calls++;
    }
    int32 getPosition() override { return position; }
    int32 position = 0;
    int32 calls = 0;
};

enum class Kind { Buffered, Descriptor };

// Streams from open() belong to the test, which must release() them before looking at the file on
// disk.
class FFileStreamTest : public TempFolder {
protected:
    // A stream as the native file system opens it: "wb+" / "rb+" with a 16 KiB buffer, or a
    // read-write descriptor.
    FFileStream* open(const std::string& file, Kind kind, bool create = true) {
        auto* stream = new FFileStream(kind == Kind::Descriptor ? 0x23 : 3);
        if (kind == Kind::Descriptor) {
            // O_CREAT keeps the contents of an existing file while "wb+" empties it, so a test run
            // for both kinds needs a file name not yet in use.
            int fd = ::open(file.c_str(), O_RDWR | (create ? O_CREAT : 0), 0666);
            EXPECT_GE(fd, 0);
            stream->setDescriptor(fd);
        } else {
            FILE* handle = std::fopen(file.c_str(), create ? "wb+" : "rb+");
            EXPECT_NE(handle, nullptr);
            // setvbuf has to come before any other operation on the handle; with a null pointer
            // the C library allocates the buffer itself.
            if (handle) setvbuf(handle, nullptr, _IOFBF, 16384);
            stream->setFile(handle);
        }
        return stream;
    }
    // Asks the system by path, so bytes still waiting in a FILE buffer are not counted. A missing
    // file gives -1, which differs from an empty one.
    static int64 fileSize(const std::string& file) {
        struct stat status {};
        return stat(file.c_str(), &status) == 0 ? int64(status.st_size) : -1;
    }
};

// Returns at most 64 bytes and leaves the position behind them; a failed read comes back as an
// empty string.
std::string readAll(FFileStream& stream) {
    stream.seek(0, 0);
    std::string text(64, '\0');
    int64 got = stream.read(text.data(), int64(text.size()));
    text.resize(size_t(got < 0 ? 0 : got));
    return text;
}

} // namespace

TEST(FFileStreamClosed, AnswersItsNoFileResults) {
    CmObject* made = FClassRegistry::createInstance("FFileStream");
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->isKindOf("FFileStream"));
    EXPECT_TRUE(made->isKindOf("FStream"));
    EXPECT_TRUE(made->isKindOf("CmObject"));
    auto* stream = static_cast<FFileStream*>(made);
    char byte = 'x';
    EXPECT_FALSE(stream->isOpen());
    EXPECT_FALSE(stream->isValid());
    EXPECT_EQ(stream->getOpenFlags(), 0);
    EXPECT_EQ(stream->read(&byte, 1), 0);
    EXPECT_EQ(stream->write(&byte, 1), 0);
    EXPECT_EQ(stream->seek(0, 0), -1);
    EXPECT_EQ(stream->tell(), -1);
    EXPECT_TRUE(stream->isEndOfFile());
    EXPECT_EQ(stream->getSize(), 0);
    EXPECT_FALSE(stream->truncate(0));
    EXPECT_FALSE(stream->hasError());
    EXPECT_EQ(stream->clone(), nullptr);
    stream->release();
}

TEST(FFileStreamClosed, ReleasesItsPathOnce) {
    auto* path = new FNPath("/nowhere/file.txt", FPath::kFile);
    // The extra reference keeps the path alive after the stream is gone, so its count can still be
    // read: 2 while the stream holds it, 1 afterwards.
    path->addRef();
    auto* stream = new FFileStream(1);
    stream->setPath(path);
    EXPECT_EQ(stream->getPath(), path);
    EXPECT_EQ(path->getRefCount(), 2);
    stream->release();
    EXPECT_EQ(path->getRefCount(), 1);
    path->release();
}

class FFileStreamBoth : public FFileStreamTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(FFileStreamBoth, ReadsWritesSeeksAndSizes) {
    FFileStream* stream = open(at("data.bin"), GetParam());
    ASSERT_TRUE(stream->isOpen());
    EXPECT_EQ(stream->write("0123456789", 10), 10);
    EXPECT_EQ(stream->tell(), 10);
    EXPECT_EQ(stream->getSize(), 10);
    EXPECT_EQ(stream->tell(), 10) << "getSize leaves the position";

    // Mode 0 counts from the start, 1 from the current position and 2 from the end: 2, then 2 + 3
    // = 5, then 10 - 1 = 9.
    EXPECT_EQ(stream->seek(2, 0), 2);
    EXPECT_EQ(stream->seek(3, 1), 5);
    EXPECT_EQ(stream->seek(-1, 2), 9);
    EXPECT_EQ(stream->seek(0, 7), -1) << "unknown mode";
    EXPECT_EQ(stream->seek(-20, 0), -1);

    stream->seek(4, 0);
    EXPECT_EQ(stream->getSize(), 10);
    char piece[4] = {};
    EXPECT_EQ(stream->read(piece, 3), 3) << "a read after getSize goes on where it was";
    EXPECT_EQ(std::string(piece, 3), "456");

    // A short read at the end gives what is left, then nothing.
    stream->seek(7, 0);
    char rest[16] = {};
    EXPECT_EQ(stream->read(rest, 16), 3);
    EXPECT_EQ(std::string(rest, 3), "789");
    EXPECT_EQ(stream->read(rest, 16), 0);
    // Asked only after a read has come back with 0, because a FILE handle reports its end once a
    // read has run into it, not on merely reaching the last byte.
    EXPECT_TRUE(stream->isEndOfFile());

    stream->rewind();
    EXPECT_EQ(stream->tell(), 0);
    EXPECT_TRUE(stream->truncate(4));
    EXPECT_EQ(stream->getSize(), 4);
    EXPECT_EQ(readAll(*stream), "0123");
    // A negative length is refused by the result alone; no error is recorded.
    EXPECT_FALSE(stream->truncate(-1));
    EXPECT_FALSE(stream->hasError());
    EXPECT_EQ(stream->avoidCaching(), GetParam() == Kind::Descriptor);
    stream->release();
    EXPECT_EQ(fileSize(at("data.bin")), 4);
}

// C requires a flush or a positioning call between writing and reading on one FILE handle. The
// test makes none, so the stream has to see to it. "XY" at 2 gives "abXYefgh", the read takes "ef"
// from 4, and "Z" lands at 6.
TEST_P(FFileStreamBoth, SwitchesBetweenWritingAndReadingInPlace) {
    FFileStream* stream = open(at("update.bin"), GetParam());
    stream->write("abcdefgh", 8);
    stream->seek(2, 0);
    EXPECT_EQ(stream->write("XY", 2), 2);
    char after[3] = {};
    EXPECT_EQ(stream->read(after, 2), 2) << "the read starts behind the bytes just written";
    EXPECT_EQ(std::string(after, 2), "ef");
    EXPECT_EQ(stream->write("Z", 1), 1) << "and a write behind the bytes just read";
    EXPECT_EQ(readAll(*stream), "abXYefZh");
    stream->release();
}

INSTANTIATE_TEST_SUITE_P(Handles, FFileStreamBoth, ::testing::Values(Kind::Buffered, Kind::Descriptor));

TEST_F(FFileStreamTest, TruncateDropsPendingBufferedOutput) {
    FFileStream* stream = open(at("cut.bin"), Kind::Buffered);
    std::string text(100, 'q');
    // 100 bytes are far below the 16384 byte buffer, so nothing has forced them out to the file
    // yet.
    ASSERT_EQ(stream->write(text.data(), 100), 100);
    // The bytes still sit in the handle's buffer; they must not grow the file again later.
    EXPECT_TRUE(stream->truncate(10));
    stream->release();
    EXPECT_EQ(fileSize(at("cut.bin")), 10);
}

TEST_F(FFileStreamTest, ProgressFollowsRequestsAndSeeks) {
    FFileStream* stream = open(at("progress.bin"), Kind::Buffered);
    PositionHook hook;
    stream->attachProgress(&hook);
    stream->write("abcdef", 6);
    EXPECT_EQ(hook.position, 6);
    stream->seek(1, 0);
    EXPECT_EQ(hook.position, 1);
    char buffer[100];
    // Only 5 bytes remain after position 1, yet the reporter moves by the 100 requested, to 101,
    // while the file stands at 6.
    EXPECT_EQ(stream->read(buffer, 100), 5);
    EXPECT_EQ(hook.position, 101) << "the request counts, not the transfer";
    // The relative step applies to both counts separately: 101 - 2 = 99 for the reporter, 6 - 2 =
    // 4 for the file.
    stream->seek(-2, 1);
    EXPECT_EQ(hook.position, 99);
    int32 calls = hook.calls;
    EXPECT_EQ(stream->seek(-3, 2), 3);
    EXPECT_EQ(hook.position, 99) << "a seek from the end moves the file, not the reporter";
    EXPECT_EQ(hook.calls, calls);
    stream->rewind();
    EXPECT_EQ(hook.position, 0);
    stream->attachProgress(nullptr);
    stream->write("g", 1);
    EXPECT_EQ(hook.position, 0);
    stream->release();
}

TEST_F(FFileStreamTest, FullDiskIsRecordedOnBufferedWrites) {
    auto* stream = new FFileStream(2);
    // /dev/full can be opened, but each write that reaches it fails with ENOSPC.
    FILE* handle = std::fopen("/dev/full", "wb");
    ASSERT_NE(handle, nullptr);
    setvbuf(handle, nullptr, _IOFBF, 16384);
    stream->setFile(handle);

    // Four times the buffer size, so the write must reach the device and can't succeed in memory
    // alone.
    std::vector<char> block(65536, 'z');
    EXPECT_LT(stream->write(block.data(), int64(block.size())), int64(block.size()));
    EXPECT_TRUE(stream->hasError());
    // false asks for the mapped result code, true for the system's own number.
    EXPECT_EQ(stream->getError(false), FFileStream::kDiskFull);
    EXPECT_EQ(stream->getError(true), ENOSPC);
    FString text;
    stream->getErrorText(text);
    EXPECT_STREQ(text.str(), "This disk is full.");

    stream->setError(EIO);
    EXPECT_EQ(stream->getError(true), ENOSPC) << "the first error stays";
    // Clearing must also reset the error flag of the FILE handle, not just the number kept in the
    // stream.
    stream->clearError();
    EXPECT_FALSE(stream->hasError());
    EXPECT_EQ(std::ferror(handle), 0);

    // Output that fits into the buffer fails only when it is flushed; that must not pass unseen.
    EXPECT_EQ(stream->write("tiny", 4), 4);
    EXPECT_FALSE(stream->hasError());
    stream->flush();
    EXPECT_EQ(stream->getError(false), FFileStream::kDiskFull);

    testing::internal::CaptureStderr();
    errno = ENOSPC;
    stream->printError("saving");
    // Only the prefix is checked, as the system's wording depends on library and locale.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("saving: "), std::string::npos);
    stream->release();
}

TEST_F(FFileStreamTest, DescriptorFailuresShowOnlyInTheResult) {
    auto* stream = new FFileStream(0x22);
    int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    stream->setDescriptor(fd);
    // No buffer lies in between, so even 3 bytes fail at once. The caller has to check the result,
    // since hasError() stays false and printError() then prints nothing.
    EXPECT_EQ(stream->write("abc", 3), -1);
    EXPECT_FALSE(stream->hasError());
    testing::internal::CaptureStderr();
    stream->printError("nothing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(stream->close());
    EXPECT_FALSE(stream->isOpen());
    stream->release();
}

TEST(FFileStreamErrors, MapsSystemErrorNumbersToResultCodes) {
    struct Case {
        int number;
        int32 code;
    };
    // Several numbers share a code: EPERM and EACCES both give -2006, while EROFS, EDQUOT, EINVAL
    // and EBADF all give -2000. The original number can therefore be had only through
    // getError(true).
    for (Case c : {Case{0, 0}, Case{EPERM, -2006}, Case{EACCES, -2006}, Case{EROFS, -2000}, Case{ENOENT, -2002},
                   Case{EIO, -2001}, Case{ENOSPC, -2004}, Case{EDQUOT, -2000}, Case{ENAMETOOLONG, -2003},
                   Case{EINVAL, -2000}, Case{EBADF, -2000}}) {
        EXPECT_EQ(FFileStream::getResultCode(c.number), c.code) << c.number;
        // A new stream for each case, because a stream keeps its first error and would ignore the
        // later ones.
        FFileStream stream;
        stream.setError(c.number);
        EXPECT_EQ(stream.getError(false), c.code) << c.number;
        EXPECT_EQ(stream.getError(true), c.number);
    }

    // What a failed open of a missing file leaves for the file system to report.
    errno = 0;
    EXPECT_EQ(std::fopen("/nonexistent-folder-of-the-test/file", "rb"), nullptr);
    EXPECT_EQ(FFileStream::getResultCode(errno), FFileStream::kNotFound);
}

TEST(FFileStreamErrors, WordsErrorsForTheUser) {
    struct Case {
        int32 code;
        const char* text;
    };
    // Negative codes are accepted beside errno values and can share their text, as -43 does with
    // ENOENT.
    for (Case c : {Case{0, "No error occurred."}, Case{-39, "No error occurred."},
                   Case{EACCES, "This operation is not allowed."},
                   Case{ENOENT, "The file/folder could not be found at this location."},
                   Case{-43, "The file/folder could not be found at this location."},
                   Case{EIO, "A reading/writing error occurred. This disk is not working normaly."},
                   Case{-34, "This disk is full."}, Case{EROFS, "This disk is read only."},
                   Case{ENAMETOOLONG, "This name is too long."}}) {
        FString text;
        FFileStream::describeError(c.code, text);
        EXPECT_STREQ(text.str(), c.text) << c.code;
    }
    FString text;
    FFileStream::describeError(999, text);
    // Built at run time, because the text for an unknown number comes from the C library.
    std::string expected = std::string("An unexpected error occurred. The system's description is: ") + strerror(999);
    EXPECT_EQ(text.str(), expected);

    // The provider is set for the class, not for one stream, and receives the raw number ENOENT
    // rather than the mapped -2002.
    FFileStream::setErrorTextProvider([](int32 code, FTypes::String& out) { out.format("word %d", code); });
    FFileStream stream;
    stream.setError(ENOENT);
    stream.getErrorText(text);
    EXPECT_EQ(std::string(text.str()), "word " + std::to_string(ENOENT));
    // Restores the built-in texts for whatever runs later in this process. The checks above are
    // EXPECT, not ASSERT, so a mismatch doesn't skip this line.
    FFileStream::setErrorTextProvider(nullptr);
}
