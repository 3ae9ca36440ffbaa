#pragma once

#include "framework/attributes/IAttributes.h"

// The interface through which a component stores and restores its state; each operation
// answers kResultOk on success.
class IObjectPersistence : public FUnknown {
public:
    // The component's 16-byte class identifier into classId.
    virtual int32 getClassID(char* classId) = 0;
    virtual int32 saveState(IAttributes* attributes) = 0;
    virtual int32 loadState(IAttributes* attributes) = 0;

    static constexpr FUID iid{0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829};

protected:
    ~IObjectPersistence() = default;
};
