#pragma once

#include "framework/foundation/FUnknown.h"

class IBStream;

// A URL as components see it. Results: kResultOk (0) done, kResultFalse (1) not done,
// kInvalidArgument (2) for a missing argument. The text getter writes into a buffer of
// kMaxUrlText bytes and fails with an empty text when the URL does not fit.
class IUrl : public FUnknown {
public:
    static constexpr int32 kMaxUrlText = 1024;

    virtual int32 setUrl(const char* text) = 0;
    virtual int32 getUrl(char* out) = 0;
    virtual int32 setUrl(const char* protocol, const char* host, uint16 port, const char* file) = 0;
    // Opens the resource through the protocol's handler; the stream stays the handler's.
    virtual int32 getStream(IBStream** out) = 0;

    static constexpr FUID iid{0xE81976E8, 0xEFDC46B4, 0x8201FD4B, 0xF66433AD};

protected:
    ~IUrl() = default;
};
