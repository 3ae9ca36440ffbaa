#pragma once

#include "framework/foundation/FUnknown.h"

class IPath2;

// Folder listing as components see it. Results: kResultOk (0) done, kInvalidArgument (2) for a
// folder that is not a native path.
class IFileIterator : public FUnknown {
public:
    // Lists the native path folder from its first entry; the folder is not retained.
    virtual int32 setFolder(FUnknown* folder, bool resolveAliases) = 0;
    // The next entry (the iterator's own path, valid until the next call), or null at the end.
    virtual IPath2* next() = 0;
    virtual int32 rewind() = 0;

    static constexpr FUID iid{0x0E02C7B9, 0xED1D4612, 0xAEFCDB68, 0x382D04ED};

protected:
    ~IFileIterator() = default;
};
