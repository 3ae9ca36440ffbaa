#pragma once

#include "framework/ui/drawing/UPhysicalDrawDevice.h"

#include <memory>

class UBitmap;

// A draw device into a bitmap's pixels (a pixel bitmap's premultiplied buffer or a plain
// bitmap's straight one), or into an area of a view's window. Owns its context and its context
// state; the drawing reaches the pixels when the offscreen ends.
class UOffscreen : public UPhysicalDrawDevice {
    CM_DECLARE_CLASS(UOffscreen, UPhysicalDrawDevice)
public:
    explicit UOffscreen(UBitmap* bitmap);
    // rect in the window's coordinates.
    UOffscreen(UView* view, const URect& rect);
    UOffscreen(const UOffscreen&) = delete;
    UOffscreen& operator=(const UOffscreen&) = delete;
    ~UOffscreen() override;

    int32 minCoordinate() override { return -5; }
    int32 maxCoordinate() override;

    // Re-reads the desktop bounds into the process-wide screen size.
    static void updateScreenSize();
    static int32 getScreenWidth();
    static int32 getScreenHeight();

private:
    void begin();

    std::unique_ptr<plat::Context> ownedContext;
    UContextState state;
    UBitmap* target = nullptr;
    URect area;
};
