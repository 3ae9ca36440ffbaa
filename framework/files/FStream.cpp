/*
 * Builds copying, comparing, text lines and length-prefixed strings on the raw read, write, seek
 * and tell that a concrete stream supplies, and maps the component interface's calls onto the same
 * operations. Whole-stream work runs through 1024-byte stack buffers, and a read that comes back
 * short ends the loop. The transfers move the streams' own positions; remainingIn is the one that
 * seeks back to where it began. Sized strings use it to choose between one checked allocation and
 * a block that grows as data arrives.
 */
#include "framework/files/FStream.h"

#include "framework/object/CmBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

CM_IMPLEMENT_ABSTRACT_CLASS(FStream, CmObject, 0)

namespace {

// An int64 so that std::min in copyBytes sees one type. The whole-stream loops also take a read
// shorter than this as their last.
constexpr int64 kPiece = 1024;

// Reads a sized string's bytes from a stream that cannot say how much it holds: the block grows
// with what actually arrives, so a huge count never allocates up front.
char* readInPieces(FStream& stream, int64 count) {
    // The capacity doubles until it meets count: for 200000 bytes it goes 65536, 131072, 200000.
    int64 capacity = std::min<int64>(count, 65536);
    char* block = new (std::nothrow) char[size_t(capacity)];
    int64 got = 0;
    while (block && got < count) {
        if (got == capacity) {
            int64 larger = std::min<int64>(count, capacity * 2);
            char* next = new (std::nothrow) char[size_t(larger)];
            // When the larger block cannot be had, the old one is still deleted and block becomes
            // null, which ends the loop and leads to the null result.
            if (next) std::memcpy(next, block, size_t(got));
            delete[] block;
            block = next;
            capacity = larger;
            continue;
        }
        int64 wanted = capacity - got;
        int64 r = stream.read(block + got, wanted);
        // Leaving here means got is still below count, so the partial text is thrown away.
        if (r <= 0 || r > wanted) break;
        got += r;
    }
    if (got < count) {
        delete[] block;
        return nullptr;
    }
    return block;
}

} // namespace

FStream::FStream(const FStream& other) : IBStream(), CmObject(other), FStreamer(other), fileType(other.fileType) {}

FStream& FStream::operator=(const FStream& other) {
    // The CmObject part is not assigned; only the streamer state and the file type change.
    if (this != &other) {
        FStreamer::operator=(other);
        fileType.assign(other.fileType);
    }
    return *this;
}

FStream::~FStream() = default;

int32 FStream::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IBStream)
    return CmObject::queryInterface(iid, obj);
}

bool FStream::copyTo(FStream* target) {
    if (!target) return false;
    if (tell() != 0) rewind();
    char piece[kPiece];
    for (;;) {
        int64 got = read(piece, kPiece);
        if (got < 0) return false;
        // A target that takes less than the whole piece fails the copy, and what it took before
        // stays there.
        if (got > 0 && target->write(piece, got) != got) return false;
        // A short read of a stream that failed is no end of its data.
        if (got < kPiece) return !hasError();
    }
}

bool FStream::copyFrom(FStream* source) {
    if (!source) return false;
    if (source->tell() != 0) source->rewind();
    char piece[kPiece];
    for (;;) {
        int64 got = source->read(piece, kPiece);
        if (got < 0) return false;
        if (got > 0 && write(piece, got) != got) return false;
        // Stopping on a short piece saves a further read at the end; hasError then tells a failed
        // source from a finished one.
        if (got < kPiece) return !source->hasError();
    }
}

bool FStream::copyBytes(FStream* source, FStream* target, uint32 count) {
    if (!source || !target) return false;
    char piece[kPiece];
    // A count of 2500 goes over as 1024, 1024 and 452 bytes. A count of 0 succeeds without
    // touching either stream.
    int64 left = count;
    while (left > 0) {
        int64 wanted = std::min(left, kPiece);
        int64 got = source->read(piece, wanted);
        if (got <= 0 || got > wanted) return false;
        // A short piece is still written before the call fails, so the target may be left with
        // part of the data.
        if (target->write(piece, got) != got || got < wanted) return false;
        left -= got;
    }
    return true;
}

bool FStream::readBytesFrom(FStream* source, uint32 count) {
    return copyBytes(source, this, count);
}

bool FStream::writeBytesTo(FStream* target, uint32 count) {
    return copyBytes(this, target, count);
}

bool FStream::isEqualContent(FStream* other) {
    if (!other) return false;
    if (other->tell() != 0) other->rewind();
    if (tell() != 0) rewind();
    char mine[kPiece];
    char theirs[kPiece];
    for (;;) {
        int64 a = read(mine, kPiece);
        int64 b = other->read(theirs, kPiece);
        // Streams of different length part here: 1500 against 1600 bytes gives 476 and 576 on the
        // second piece.
        if (a != b) return false;
        if (a > 0 && std::memcmp(mine, theirs, size_t(a)) != 0) return false;
        if (a < kPiece) return true;
    }
}

int64 FStream::readLine(char* buffer, int64 size) {
    if (!buffer || size < 1) return 0;
    int64 i = 0;
    for (;;) {
        char c = 0;
        if (read(&c, 1) != 1) break;
        buffer[i++] = c;
        if (c == '\n') {
            // The zero replaces the CR, so strlen stops before the LF: "ab" with CR LF answers 2,
            // while "ab" with a lone LF answers 3.
            if (i >= 2 && buffer[i - 2] == '\r') buffer[i - 2] = 0;
            break;
        }
        // A zero byte in the data ends the line as well, and already serves as its terminator.
        if (c == 0) break;
        if (i == size) {
            // The buffer is full: the last byte read gives way to the terminator.
            buffer[size - 1] = 0;
            return int64(std::strlen(buffer));
        }
    }
    if (i < size)
        buffer[i] = 0;
    else
        buffer[size - 1] = 0;
    return int64(std::strlen(buffer));
}

// Scans first, noting where the kept text starts and ends, then seeks back and reads that span in
// one go, so the stream must be able to seek. From position 0 with trimBlanks, two spaces, "ab", a
// space and two CR LF pairs give first 2, last 3 and next 9.
bool FStream::readLineInto(CmBuffer& line, bool trimBlanks) {
    int64 pos = tell();
    int64 first = -1;
    int64 last = -1;
    int64 next = -1;
    bool anything = false;
    for (;;) {
        int8 c = 0;
        if (!readInt8(&c)) {
            if (!anything) return false;
            break;
        }
        if (c == '\r' || c == '\n') {
            next = pos + 1;
            int8 d = 0;
            // The byte that ends the run has been consumed too, so next, not the current position,
            // says where the following line starts.
            while (readInt8(&d) && (d == '\r' || d == '\n'))
                next++;
            break;
        }
        if (!(trimBlanks && (c == ' ' || c == '\t'))) {
            if (first < 0) first = pos;
            last = pos;
        }
        pos++;
        anything = true;
    }

    // An empty line, or one of nothing but trimmed blanks, still gets its terminator while the
    // fill size is 0.
    if (first < 0) {
        line.grow(1);
        line.clear();
        line.put(uint8(0));
        line.setFillSize(0);
    } else {
        int64 n = last - first + 1;
        // Room for the terminator is added below, and n + 1 must fit the uint32 that grow is
        // given.
        if (n >= int64(0xFFFFFFFFu)) return false;
        line.grow(uint32(n + 1));
        if (line.getSize() < uint64(n + 1)) return false;
        int64 got = seek(first, 0) == first ? read(line.getData(), n) : 0;
        // Only what actually came back counts as the line.
        n = std::clamp<int64>(got, 0, n);
        line.setFillSize(uint32(n));
        line.put(uint8(0));
        // Set once more after the put, so that the terminator does not count as text.
        line.setFillSize(uint32(n));
    }
    if (next >= 0) seek(next, 0);
    return true;
}

int64 FStream::writeString(const char* text, bool withTerminator) {
    if (!text) return 0;
    return write(text, int64(std::strlen(text)) + (withTerminator ? 1 : 0));
}

bool FStream::writeSizedString(const char* text) {
    if (!text) return writeInt32(0);
    size_t length = std::strlen(text);
    // The prefix counts the terminator, so length + 1 has to fit an int32.
    if (length >= size_t(INT32_MAX)) return false;
    auto count = int32(length + 1);
    return writeInt32(count) && write(text, count) == count;
}

// The two special answers steer readSizedString differently: -1 sends it to reading in pieces, 0
// makes it refuse the string.
int64 FStream::remainingIn(FStream& stream) {
    int64 position = stream.tell();
    if (position < 0) return -1;
    int64 end = stream.seek(0, 2);
    if (end < 0) return -1;
    if (stream.seek(position, 0) != position) return 0; // lost the place: nothing can be read reliably
    return end > position ? end - position : 0;
}

char* FStream::readSizedString() {
    int32 count = 0;
    if (!readInt32(&count) || count <= 0) return nullptr;
    int64 remaining = remainingIn(*this);
    char* block = nullptr;
    if (remaining >= 0) {
        // Tested before allocating, so a count larger than the data costs no memory.
        if (remaining < count) return nullptr;
        block = new (std::nothrow) char[size_t(count)];
        if (block && read(block, count) != count) {
            delete[] block;
            block = nullptr;
        }
    } else {
        block = readInPieces(*this, count);
    }
    // The stored count includes the terminator, so its place is the last byte, whatever the data
    // held there.
    if (block) block[count - 1] = 0;
    return block;
}

int32 FStream::getSizedStringSize(const char* text) {
    if (!text) return 4;
    // Four bytes of prefix and one of terminator: "abc" takes 8.
    return int32(std::strlen(text)) + 5;
}

int32 FStream::read(void* buffer, int32 count, int32* bytesRead) {
    int64 r = read(buffer, int64(count));
    // The end of the data and an error look the same to the interface's caller, and bytesRead is
    // left untouched for both.
    if (r <= 0) return kResultFalse;
    if (bytesRead) *bytesRead = int32(r);
    return kResultOk;
}

int32 FStream::write(const void* data, int32 count, int32* bytesWritten) {
    int64 r = write(data, int64(count));
    if (r < 0 || r < count) return kResultFalse;
    if (bytesWritten) *bytesWritten = int32(r);
    // A negative count passes the test above when the raw write answers 0, and becomes a failure
    // here.
    return r == count ? kResultOk : kResultFalse;
}

int32 FStream::seek(int64 position, int32 mode, int64* newPosition) {
    if (mode != 1 && mode != 2) mode = 0;
    int64 r = seek(position, mode);
    // Receives the negative result too when the seek failed.
    if (newPosition) *newPosition = r;
    return r < 0 ? kResultFalse : kResultOk;
}

int32 FStream::tell(int64* position) {
    if (!position) return kInvalidArgument;
    *position = tell();
    return kResultOk;
}
