#pragma once

#include "framework/foundation/FTypes.h"

class UValue;

// The progress reporter handed to long operations. The base only holds state: the position and
// its range go to a progress value and the text to a text value when it has them; subclasses show
// it. Callers never own the reporter they are given. Reporters that display positions get them
// already divided by the scale, so that byte counts beyond 31 bits still fit.
class UProgressHook {
public:
    // No values, a cancel value of its own, no cancel flag.
    UProgressHook();
    UProgressHook(const UProgressHook&) = delete;
    UProgressHook& operator=(const UProgressHook&) = delete;
    // Releases the cancel value.
    virtual ~UProgressHook();

    virtual bool isActive() { return nesting > 0; }
    // The byte behind the external cancel flag; false without one.
    virtual bool isCancelRequested() { return cancelFlag && *cancelFlag; }
    virtual void beginProgress() { ++nesting; }
    virtual void endProgress() { --nesting; }
    // Without a text value nothing happens.
    virtual void setText(const char* text);
    virtual void setCancelFlag(bool* flag) { cancelFlag = flag; }
    virtual bool* getCancelFlag() { return cancelFlag; }
    // Without a progress value these do nothing, and the position stays 0.
    virtual void setMinimum(int32 minimum);
    virtual void setMaximum(int32 maximum);
    virtual void setPosition(int32 position);
    virtual int32 getPosition();
    virtual void advance(int32 step);
    // The cancel value's state, which a Cancel button can be bound to.
    virtual void setCancelled(bool state);
    virtual bool isCancelled();
    // Units (bytes) per progress step; callers divide their counts by it.
    virtual int32 getScale() { return scale; }

    // Neither is owned: whoever hands them in keeps them alive while the hook uses them, or takes
    // them back with null.
    void setProgressValue(UValue* value) { progressValue = value; }
    void setTextValue(UValue* value) { textValue = value; }
    int32 getNesting() const { return nesting; }
    UValue* getCancelValue() const { return cancelValue; }
    // Sets the byte behind the cancel flag, when there is one.
    void raiseCancelFlag() {
        if (cancelFlag) *cancelFlag = true;
    }

    // Values below 1 keep the scale at 1: callers divide by it.
    void setScale(int32 newScale) { scale = newScale < 1 ? 1 : newScale; }

    // A byte count as a progress position: divided by getScale, kept within 0 .. 2^31 - 1.
    int32 toPosition(int64 bytes);
    // The smallest power of ten that brings total below 2^31 (at most 10^9); 1 when it fits already.
    static int32 getScaleFor(int64 total);

protected:
    UValue* progressValue = nullptr;
    UValue* textValue = nullptr;

private:
    bool* cancelFlag = nullptr;
    int32 nesting = 0;
    int32 scale = 1;
    UValue* cancelValue;
};
