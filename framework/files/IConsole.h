#pragma once

#include "framework/foundation/FUnknown.h"

// The console as components see it: text written later, on the thread that delivers messages.
class IConsole : public FUnknown {
public:
    // Safe from any thread; answers 0.
    virtual int32 writeDeferred(const char* text) = 0;

    static constexpr FUID iid{0xD2AA03D2, 0x38EA4B55, 0x92271884, 0x71F765D7};

protected:
    ~IConsole() = default;
};
