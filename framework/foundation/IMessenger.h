#pragma once

#include "framework/foundation/IMessageTarget.h"

// The messenger as components see it: sending at once, and posting for the main thread.
class IMessenger : public FUnknown {
public:
    // The target's notify result; kResultFalse for no target.
    virtual int32 sendMessage(IMessageTarget* target, IMessage* message) = 0;
    // Takes over one reference of the message; anything but a framework message is ignored.
    virtual void postMessage(FUnknown* receiver, IMessage* message) = 0;
    // Drops the receiver's queued messages; with a message only those of its name.
    virtual void cancelMessages(FUnknown* receiver, IMessage* message) = 0;
    // With null: whether anything waits to be dispatched.
    virtual bool hasPendingMessages(FUnknown* receiver) = 0;

    static constexpr FUID iid{0xC3BB1A7E, 0x4A0042AB, 0x95143F8E, 0x6042499D};

protected:
    ~IMessenger() = default;
};
