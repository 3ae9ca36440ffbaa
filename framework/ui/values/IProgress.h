/*
 * Declares the calls that start a progress display, set its range, position and texts, and finish
 * it, each answering with an int32 result code.
 */
#pragma once

#include "framework/foundation/FUnknown.h"

// The host's progress window as components ask for it.
class IProgress : public FUnknown {
public:
    enum : int32 { kTimeLine = 1, kTwoBars = 2, kIndeterminate = 3 };
    // Results besides 0 (done).
    enum : int32 { kNotApplicable = 1, kRefused = 4, kNoWindow = 5 };

    virtual int32 start(int32 kind, const char* title, bool* cancelFlag) = 0;
    virtual int32 setMinimum(int32 minimum) = 0;
    virtual int32 setMaximum(int32 maximum) = 0;
    virtual int32 setPosition(int32 position) = 0;
    virtual int32 setText(const char* text) = 0;
    virtual int32 setStepMaximum(int32 maximum) = 0;
    virtual int32 advance(int32 amount) = 0;
    virtual int32 setStepText(const char* text) = 0;
    virtual int32 show() = 0;
    virtual int32 finish() = 0;

    static constexpr FUID iid{0xEC01E581, 0xCC4E4A06, 0xAFD4AD62, 0xBDBDBE15};

protected:
    // Protected and not virtual, so nobody can delete through an IProgress pointer; a holder gives
    // it up with release.
    ~IProgress() = default;
};
