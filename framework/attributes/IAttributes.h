#pragma once

#include "framework/foundation/FTaggedValue.h"

// An attribute set as components and scripts see it: named members exchanged as tagged values.
// Results: kResultOk done, kResultFalse not done (missing member, wrong kind, end of a list).
class IAttributes : public FUnknown {
public:
    // Stores the value under name; an owned object value hands its reference to the set, which
    // then leaves the value borrowing it.
    virtual int32 set(const char* name, FTaggedValue& value) = 0;
    // Appends the value to the list of that name.
    virtual int32 queue(const char* name, FTaggedValue& value) = 0;
    // With copy the set keeps a copy; without it refers to the caller's bytes, which must stay
    // alive and unchanged while the member exists.
    virtual int32 setBinaryData(const char* name, const void* data, uint32 size, bool copy) = 0;
    // Texts and objects handed out belong to the set and stay valid while the member is unchanged.
    virtual int32 get(const char* name, FTaggedValue& value) = 0;
    // The next element of the list of that name; the position returns to the start at the end.
    virtual int32 unqueue(const char* name, FTaggedValue& value) = 0;
    virtual int32 getQueueItemCount(const char* name) = 0;
    virtual int32 resetQueue(const char* name) = 0;
    virtual int32 resetAllQueues() = 0;
    // Copies exactly size bytes when the member has at least that many.
    virtual int32 getBinaryData(const char* name, void* buffer, uint32 size) = 0;
    virtual uint32 getBinaryDataSize(const char* name) = 0;

    static constexpr FUID iid{0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58};

protected:
    ~IAttributes() = default;
};
