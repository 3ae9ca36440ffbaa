#pragma once

#include "framework/object/CmObject.h"

class UWindow;

// Gives a window a form other than the standard rectangle and follows its size.
class IWindowShape {
public:
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
    virtual void applyTo(UWindow* window) = 0;
    virtual void windowSized(UWindow* window) = 0;

protected:
    ~IWindowShape() = default;
};

// The standard form. It records what it was asked to do, as the window shapes are drawn by the
// platform only where it has them.
class UWindowShape : public CmObject, public IWindowShape {
public:
    CM_DELEGATE_REFCOUNT(CmObject)
    void applyTo(UWindow* window) override;
    void windowSized(UWindow* window) override { ++sizedCount; }
    int32 getAppliedCount() const { return appliedCount; }
    int32 getSizedCount() const { return sizedCount; }
    // Standard shapes applied anywhere since the process started.
    static int32 countStandardApplied() { return standardApplied; }

private:
    int32 appliedCount = 0;
    int32 sizedCount = 0;
    static int32 standardApplied;
};
