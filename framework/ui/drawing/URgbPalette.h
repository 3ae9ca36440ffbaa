/*
 * Serves as a palette in which a colour and its index are the same number, so that no table has to
 * be stored, searched or counted.
 */
#pragma once

#include "framework/ui/drawing/UAbstractPalette.h"

// The direct-colour palette: every 24-bit colour is its own index, shared by everyone.
class URgbPalette : public UAbstractPalette {
    CM_DECLARE_CLASS(URgbPalette, UAbstractPalette)
    CM_DECLARE_CLONE(URgbPalette)
public:
    using UAbstractPalette::decRef;
    using UAbstractPalette::incRef;

    // 2 to the power of 24, or 16777216: one entry for each value of three 8-bit channels.
    static constexpr int32 kColorCount = 0x1000000;

    URgbPalette() = default;
    URgbPalette(const URgbPalette& other) = default;
    URgbPalette& operator=(const URgbPalette&) = delete;

    void realize() override {}
    // realize() creates nothing and the pointer keeps its initial value, so callers get null.
    void* getPlatformPalette() override {
        realize();
        return platformPalette;
    }
    int32 getCount() override { return kColorCount; }
    int32 getUsedCount() override { return kColorCount; }
    int32 getEntry(int32 index) override { return index; }
    // Leaves the colour as it is.
    bool getColor(int32 index, UColor& out) override { return true; }
    int32 findEntry(int32 color) override { return color; }
    int32 allocColor(int32 color) override { return color; }
    int32 releaseColor(int32 color) override { return 1; }
    int32 setEntryAndRef(int32 color, int32 index) override { return 0; }
    void setEntry(int32 color, int32 index, int32 entryCount) override {}
    // Entries are not counted. The constant 1 makes each one look in use, however calls of
    // incRef() and decRef() are paired.
    int32 getRefCount(int32 index) override { return 1; }
    int32 incRef(int32 index) override { return 1; }
    int32 decRef(int32 index) override { return 1; }

private:
    void* platformPalette = nullptr;
};
