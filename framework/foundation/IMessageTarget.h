#pragma once

#include "framework/foundation/IMessage.h"

// A receiver of messages that is not a CmObject.
class IMessageTarget : public FUnknown {
public:
    virtual int32 notify(IMessage* message) = 0;

    static constexpr FUID iid{0x47082185, 0x6D5D4217, 0x928DE11D, 0xB0418A03};

protected:
    ~IMessageTarget() = default;
};
