/*
 * Strips the framing from a response body, so that callers get the body's bytes alone. frameBody
 * picks the mode and resets the state that each later readBytes works from. A read then goes on to
 * the end of the connection, counts down a known length, or is handed to readChunked, which asks
 * startChunk for a size line whenever the current chunk is used up.
 */
#include "framework/net/FUrlStream.h"

#include <algorithm>
#include <string>

CM_IMPLEMENT_CLASS(FUrlStream, NStream, 0)

void FUrlStream::frameBody(Body kind, int64 length) {
    framing = kind;
    // A negative length counts as zero. The other two modes start at zero as well, which makes the
    // first chunked read fetch a size line.
    left = kind == Body::kLength ? (length > 0 ? length : 0) : 0;
    total = 0;
    inChunk = false;
    ended = false;
    broken = false;
}

int64 FUrlStream::readBytes(void* buffer, int64 count) {
    if (count <= 0) return 0;
    switch (framing) {
    case Body::kToEnd: {
        if (ended || broken) return 0;
        const int64 got = NStream::readBytes(buffer, count);
        // Only the orderly end of the connection ends such a body.
        if (got < count) {
            if (lastReadFailed())
                broken = true;
            else
                ended = true;
        }
        return got;
    }
    case Body::kLength: {
        if (broken) return 0;
        if (count > left) count = left;
        if (count <= 0) return 0;
        const int64 got = NStream::readBytes(buffer, count);
        if (got > 0) left -= got;
        // count was cut to what is left of the body, so a short read means that the connection
        // gave less than the length promised.
        if (got < count) broken = true;
        return got;
    }
    case Body::kChunked:
        return readChunked(static_cast<char*>(buffer), count);
    }
    return 0;
}

int64 FUrlStream::readChunked(char* buffer, int64 count) {
    int64 done = 0;
    while (done < count && !ended && !broken) {
        if (left == 0 && !startChunk()) break;
        // startChunk also returns true for the closing chunk of size zero, with ended set and no
        // data to read.
        if (ended) break;
        const int64 want = std::min(count - done, left);
        const int64 got = NStream::readBytes(buffer + done, want);
        if (got > 0) {
            done += got;
            left -= got;
        }
        if (got < want) {
            broken = true;
            break;
        }
    }
    return done;
}

bool FUrlStream::startChunk() {
    std::string line;
    if (inChunk) {
        // The line end after the data of the chunk before.
        if (!readRawLine(line) || !line.empty()) {
            broken = true;
            return false;
        }
    }
    if (!readRawLine(line)) {
        broken = true;
        return false;
    }
    // Hex digits, then optional blanks and extensions after ';', which say nothing here.
    int64 size = 0;
    size_t i = 0;
    for (; i < line.size(); i++) {
        const char c = line[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) break;
        // Tested before multiplying, so that size can neither overflow nor pass the limit. As a
        // trace, "1A" gives 1, then 1 * 16 + 10 = 26.
        if (size > (kMaxBodyLength - digit) / 16) {
            broken = true;
            return false;
        }
        size = size * 16 + digit;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        i++;
    if (i == 0 || (i < line.size() && line[i] != ';') || total + size > kMaxBodyLength) {
        broken = true;
        return false;
    }
    if (size == 0) {
        // The trailer: header lines up to an empty one, read and dropped.
        for (int32 n = 0;; n++) {
            if (n >= kMaxTrailerLines || !readRawLine(line)) {
                broken = true;
                return false;
            }
            if (line.empty()) break;
        }
        ended = true;
        return true;
    }
    total += size;
    left = size;
    inChunk = true;
    return true;
}

bool FUrlStream::readRawLine(std::string& line) {
    line.clear();
    for (;;) {
        char c = 0;
        // Bytes are taken singly, because whatever follows the line end is chunk data and must
        // stay on the stream for readChunked.
        if (NStream::readBytes(&c, 1) != 1 || c == 0) return false;
        if (c == '\n') break;
        if (int32(line.size()) > kMaxChunkLine) return false;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}
