#pragma once

#include "framework/object/CmObject.h"

// The device colour space every drawing context of the program uses; the platform controller
// makes the global one and releases it at the end.
class UColorSpace : public CmObject {
    CM_DECLARE_CLASS(UColorSpace, CmObject)
public:
    UColorSpace() = default;
    UColorSpace(const UColorSpace&) = delete;
    UColorSpace& operator=(const UColorSpace&) = delete;

    static UColorSpace* getGlobal() { return global; }
    // Takes over the caller's reference; the old one is not released.
    static void setGlobal(UColorSpace* space) { global = space; }

private:
    static UColorSpace* global;
};
