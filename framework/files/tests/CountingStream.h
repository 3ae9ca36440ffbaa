#pragma once

#include "framework/files/FMemoryStream.h"

#include <cstdint>
#include <utility>
#include <vector>

// A memory stream that records the calls reaching it, and can break like a damaged source: reads
// fail (-1) from a given offset on, seeks can be made to fail.
class CountingStream : public FMemoryStream {
public:
    CountingStream() = default;
    explicit CountingStream(int64 size) {
        for (int64 i = 0; i < size; ++i) {
            auto byte = uint8(i * 7 + i / 251);
            FMemoryStream::write(&byte, 1);
        }
        FMemoryStream::rewind();
    }

    FSTREAM_USING_BASE_NAMES(FMemoryStream)

    int64 read(void* buffer, int64 count) override {
        ++reads;
        readCounts.push_back(count);
        if (tell() >= failFrom) return -1;
        if (count > failFrom - tell()) count = failFrom - tell();
        return FMemoryStream::read(buffer, count);
    }
    int64 write(const void* data, int64 count) override {
        writes.emplace_back(tell(), count);
        return FMemoryStream::write(data, count);
    }
    int64 seek(int64 position, int32 mode) override {
        ++seeks;
        return seekFails ? -1 : FMemoryStream::seek(position, mode);
    }
    void flush() override { ++flushes; }

    // The byte the constructor put at offset i.
    static uint8 byteAt(int64 i) { return uint8(i * 7 + i / 251); }

    int reads = 0;
    int seeks = 0;
    int flushes = 0;
    std::vector<int64> readCounts;
    std::vector<std::pair<int64, int64>> writes; // offset, count
    int64 failFrom = INT64_MAX;
    bool seekFails = false;
};
