#pragma once

#include "framework/object/CmObject.h"

class FMessage;

// One entry of the messenger's queues: a message and the receiver it is for. The entry owns one
// reference of the message; the receiver is not retained.
class FPostedMessage : public CmObject {
    CM_DECLARE_CLASS(FPostedMessage, CmObject)
public:
    // Takes over one reference of the message.
    FPostedMessage(FMessage* message, FUnknown* receiver) : message(message), receiver(receiver) {}
    ~FPostedMessage() override;
    FPostedMessage(const FPostedMessage&) = delete;
    FPostedMessage& operator=(const FPostedMessage&) = delete;

    // It holds a message reference.
    CmObject* clone() const override { return nullptr; }

    FMessage* getMessage() const { return message; }
    FUnknown* getReceiver() const { return receiver; }

private:
    FMessage* message;
    FUnknown* receiver;
};
