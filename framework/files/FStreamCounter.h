#pragma once

#include "framework/files/FStream.h"

// A sink that discards what is written and only counts it: writing something into it tells how
// many bytes it would take. The size is the highest position reached.
class FStreamCounter : public FStream {
    CM_DECLARE_CLASS(FStreamCounter, FStream)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FStreamCounter)
public:
    FStreamCounter() = default;
    FStreamCounter(const FStreamCounter& other) = default;
    FStreamCounter& operator=(const FStreamCounter& other) = default;

    FSTREAM_USING_BASE_NAMES(FStream)

    // The count starts over.
    void rewind() override {
        size = 0;
        position = 0;
    }
    // Answers count without looking at the data; 0 for a count of 0 or less, or one that would take
    // the position past 2^63 - 1.
    int64 write(const void* data, int64 count) override;
    int64 read(void* buffer, int64 count) override { return 0; }
    // Mode 2 counts the offset backwards from the size. Results below 0 become 0; results beyond
    // the size raise it. -1 for another mode or an overflowing target, nothing changed.
    int64 seek(int64 offset, int32 mode) override;
    int64 tell() override { return position; }

    // Limited to 2^31 - 1.
    int32 getSize() const { return size > INT32_MAX ? INT32_MAX : int32(size); }
    int64 getSize64() const { return size; }

private:
    int64 size = 0;
    int64 position = 0;
};
