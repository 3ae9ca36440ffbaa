#pragma once

#include "framework/foundation/FUnknown.h"

class IPath2;
class UBitmap;

// A pixel bitmap offered to components. Results: 0 done, 1 nothing there, 2 a null argument.
class IBitmap2 : public FUnknown {
public:
    static constexpr FUID iid{0x09DBE9EC, 0x892B4721, 0x908E53D0, 0x941493DF};

    // Pointer-sized where the fields carry addresses.
    struct Info {
        int32 width = 0;
        int32 height = 0;
        int32 depth = 0;
        void* image = nullptr;
        void* pixels = nullptr;
        intptr_t rowBytes = 0;
    };

    // Reads the file at the path's native text with the option as depth; the bitmap held before
    // stays when the file gives no pixels (1).
    virtual int32 load(IPath2* path, int16 option) = 0;
    virtual int32 unsupported() = 0;
    virtual int32 getInfo(Info* out) = 0;
    // The row's first byte; null outside 0..height-1 or without a bitmap.
    virtual void* getRow(int32 y) = 0;
    // The held bitmap with a new reference for the caller.
    virtual int32 getBitmap(UBitmap** out) = 0;

protected:
    ~IBitmap2() = default;
};
