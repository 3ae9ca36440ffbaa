#pragma once

#include "framework/object/CmObject.h"

class UPalette;

// The screen's colour depth and pixel format, a 256-entry palette and the device RGB colour space
// every drawing context of the program uses. The newest one is the global one until it goes; the
// platform controller makes it at start and releases it at the end.
class UColorSpace : public CmObject {
    CM_DECLARE_CLASS(UColorSpace, CmObject)
public:
    UColorSpace();
    UColorSpace(const UColorSpace&) = delete;
    // It owns its palette and platform colour space: no copies.
    CmObject* clone() const override { return nullptr; }
    UColorSpace& operator=(const UColorSpace&) = delete;
    ~UColorSpace() override;

    static UColorSpace* getGlobal() { return global; }
    // Takes over the caller's reference; the old one is not released.
    static void setGlobal(UColorSpace* space) { global = space; }

    // 2^depth below 32 bits, else 0xFFFFFFFF.
    uint32 getColorCount() const { return colorCount; }
    int32 getDepth() const { return depth; }
    UPalette* getPalette() const { return palette; }
    void getPixelFormat(int16& outDepth, int16& outType, int16& outComponents, int16& outComponentSize) const;
    // Hooks of screens with few colours; nothing is kept per colour here.
    void releaseColors(void* pixels) {}
    static void screenChanged() {}

private:
    static UColorSpace* global;

    UPalette* palette = nullptr;
    uint32 colorCount = 0;
    int32 depth = 8;
    int16 pixelDepth = 8;
    int16 pixelType = 0;
    int16 componentCount = 1;
    int16 componentSize = 8;
};
