#pragma once

#include "framework/foundation/FUnknown.h"

// A point in time as components see it. Results: kResultOk, kResultFalse, kInvalidArgument for
// a missing output or an object that is not a date.
class ITime : public FUnknown {
public:
    // The wall-clock hour 0..23 and minute 0..59.
    virtual int32 getHour(int32* hour) = 0;
    virtual int32 getMinute(int32* minute) = 0;
    virtual int32 getSecond(int32* second) = 0;
    virtual int32 setNow() = 0;
    // Sets the date object behind the interface to this time's local day.
    virtual int32 getDate(FUnknown* date) = 0;

    static constexpr FUID iid{0xAB108A08, 0x4C06492A, 0xB99ED679, 0x43466024};

protected:
    ~ITime() = default;
};
