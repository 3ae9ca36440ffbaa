#pragma once

#include "framework/foundation/FUnknown.h"

// The local host name and its IPv4 addresses, for components. Results: kResultOk (0) or
// kResultFalse (1).
class INetAddressLookup : public FUnknown {
public:
    // The most addresses one lookup hands out; the caller's array holds this many and the null.
    static constexpr int32 kMaxAddresses = 32;

    // Fills addresses with up to kMaxAddresses dotted texts and a null, and hostName with the
    // host name; the texts stay the object's until its next lookup or its release. On failure
    // addresses[0] and hostName become null.
    virtual int32 getLocalAddresses(const char** addresses, const char** hostName) = 0;

    static constexpr FUID iid{0xBF9D436F, 0xF7924635, 0x89ED1234, 0x829B3E9F};

protected:
    ~INetAddressLookup() = default;
};
