#pragma once

#include "framework/foundation/FUnknown.h"

// The byte-stream interface that components get from any stream. Results: kResultOk done,
// kResultFalse not done, kInvalidArgument for a bad argument.
class IBStream : public FUnknown {
public:
    virtual int32 read(void* buffer, int32 count, int32* bytesRead) = 0;
    virtual int32 write(const void* data, int32 count, int32* bytesWritten) = 0;
    // Modes: 0 from the start, 1 from the current position, 2 from the end.
    virtual int32 seek(int64 position, int32 mode, int64* newPosition) = 0;
    virtual int32 tell(int64* position) = 0;

    static constexpr FUID iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};

protected:
    ~IBStream() = default;
};
