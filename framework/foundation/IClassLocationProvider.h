#pragma once

#include "framework/foundation/FUnknown.h"

struct FPluginClassInfo2;

// Tells where the code of a class that a bundle announces at run time lies. Each operation fills
// a text buffer of size bytes and answers kResultOk when it did.
class IClassLocationProvider : public FUnknown {
public:
    virtual int32 getClassPath(const FPluginClassInfo2* info, char* text, int32 size) = 0;
    virtual int32 getClassLocation(const FPluginClassInfo2* info, char* text, int32 size) = 0;

    static constexpr int32 kTextSize = 1024;
    static constexpr FUID iid{0x7EFBD19A, 0xFA594BE2, 0xABB4325E, 0x694E2F63};

protected:
    ~IClassLocationProvider() = default;
};
