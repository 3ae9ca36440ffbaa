#pragma once

#include "framework/ui/drawing/UPhysicalDrawDevice.h"

#include <memory>

class UBitmap;

// A draw device outside a window: into a bitmap's pixels (a pixel bitmap's premultiplied buffer
// or a plain bitmap's straight one), or on an area of a view's window that a redraw scope uses
// as the clip of the view's own device. Owns its context and its context state; the drawing
// reaches a bitmap when the offscreen ends.
class UOffscreen : public UPhysicalDrawDevice {
    CM_DECLARE_CLASS(UOffscreen, UPhysicalDrawDevice)
public:
    explicit UOffscreen(UBitmap* bitmap);
    // rect in the view's coordinates; the area is it in the window's.
    UOffscreen(UView* view, const URect& rect);
    UOffscreen(const UOffscreen&) = delete;
    UOffscreen& operator=(const UOffscreen&) = delete;
    ~UOffscreen() override;

    int32 minCoordinate() override { return -5; }
    int32 maxCoordinate() override;

    // The bitmap's bounds, or the view area in window coordinates.
    const URect& getArea() const { return area; }
    UBitmap* getBitmap() const { return target; }
    // Only a bitmap offscreen, while at most one view offscreen is alive.
    bool isUsableForDoubleBuffering() const;
    // The drawing is already in the bitmap the caller uses; false without a screen.
    bool copyTo(UDrawDevice* screen, URect* rect, int16 mode);
    static int32 countViewOffscreens();

    // Re-reads the desktop bounds into the process-wide screen size.
    static void updateScreenSize();
    static int32 getScreenWidth();
    static int32 getScreenHeight();

private:
    void begin();

    std::unique_ptr<plat::Context> ownedContext;
    UContextState state;
    UBitmap* target = nullptr;
    bool holdsPixels = false;
    URect area;
    bool viewForm = false;
};
