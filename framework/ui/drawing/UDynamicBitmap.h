#pragma once

#include "framework/ui/drawing/UDelegatedBitmap.h"

class UDrawPort;

// A nine-part bitmap: the source is cut by a centre rect into corners, edges and a centre;
// corners keep their size, edges and centre are stretched or tiled to fill any destination.
class UDynamicBitmap : public UDelegatedBitmap {
    CM_DECLARE_CLASS(UDynamicBitmap, UDelegatedBitmap)
    CM_DECLARE_CLONE(UDynamicBitmap)
public:
    enum : uint32 { kTileVertically = 1 << 0, kTileHorizontally = 1 << 1 };

    UDynamicBitmap(UBitmap* source, uint32 flags, const URect& centre);
    UDynamicBitmap(const UDynamicBitmap& other);
    UDynamicBitmap& operator=(const UDynamicBitmap&) = delete;

    // The nine-part drawing of the source rect into dest; always true.
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;

    // Copies of source stacked down dest from its top, the first shifted by offset and the last
    // cut at dest's bottom; each as wide as dest with fullWidth, else as wide as source.
    static void drawTiledVertically(UPhysicalDrawDevice* device, UBitmap* bitmap, const URect& source,
                                    const URect& dest, int32 offset, int16 mode, bool fullWidth);
    // The same along dest from its left; each as tall as dest with fullHeight, else as source.
    static void drawTiledHorizontally(UPhysicalDrawDevice* device, UBitmap* bitmap, const URect& source,
                                      const URect& dest, int32 offset, int16 mode, bool fullHeight);

    const URect& getCentre() const { return centre; }
    uint32 getFlags() const { return flags; }

private:
    URect centre;
    uint32 flags = 0;
    bool tileHorizontally = false;
    bool tileVertically = false;
};

// A nine-part frame with tiled edges and centre; margins are the widths left, top, right and
// bottom of the bitmap's border. Margins that leave no middle draw nothing.
void drawBitmapFrameTiled(UDrawPort& port, const URect& dest, UBitmap* bitmap, const URect& margins);
// The frame without its centre.
void drawBitmapBorderTiled(UDrawPort& port, const URect& dest, UBitmap* bitmap, const URect& margins);
// Left cap, tiled middle, right cap at the bitmap's full height.
void drawBitmapThreePartTiled(UDrawPort& port, const URect& dest, UBitmap* bitmap, const URect& margins);
