#pragma once

#include "framework/foundation/FUnknown.h"

// A calendar date as components see it. Results: kResultOk, kResultFalse when the text could
// not be made, kInvalidArgument for a missing output.
class IDate : public FUnknown {
public:
    virtual int32 getDay(int32* day) = 0;
    // 1..12.
    virtual int32 getMonth(int32* month) = 0;
    virtual int32 getYear(int32* year) = 0;
    virtual int32 setToday() = 0;
    // The date text in the style (1 medium, 2 long, else short) into a buffer of 128 bytes: at
    // most 127 characters and a terminating zero.
    virtual int32 getString(int32 style, char* buffer) = 0;

    static constexpr int32 kStringBufferSize = 128;
    static constexpr FUID iid{0xC7C3FC58, 0x10D14FD0, 0x923DBFF3, 0x6627C573};

protected:
    ~IDate() = default;
};
