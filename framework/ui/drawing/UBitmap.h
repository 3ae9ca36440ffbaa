#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

namespace plat {
class Image;
}
class UDrawPort;
class UPhysicalDrawDevice;

// The base of every image the toolkit draws: a size, an optional transparent colour, a 32-bit
// A,R,G,B pixel buffer (not premultiplied) made or loaded on first use, and a cached platform
// image of it. Counted: holders take a reference while they keep it.
class UBitmap : public CmObject {
    CM_DECLARE_CLASS(UBitmap, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UBitmap)
public:
    // Bitmap modes the bitmaps give a meaning of their own.
    enum : int16 {
        kModeSection = 0,
        kModeWhiteKey = 3,
        kModeCopy = 4,
        kModeDisabled = 5,
        kModeBlend = 6,
        kModeDisabledKeyed = 8
    };
    // The largest side and buffer a bitmap is made with; larger sizes (from files) are refused.
    static constexpr int32 kMaxSide = 32767;
    static constexpr int64 kMaxBytes = int64(1) << 30;

    UBitmap();
    explicit UBitmap(const UPoint& size);
    // Takes over a buffer of malloc'ed pixels; size (0, 0), not in the bitmap list.
    explicit UBitmap(uint8* pixels);
    // The source drawn into a new buffer of its size, and its transparent colour.
    UBitmap(const UBitmap& source);
    UBitmap& operator=(const UBitmap&) = delete;
    ~UBitmap() override;

    virtual bool isValid() { return true; }
    // The native image (the pixel buffer here), loading it when there is none.
    virtual void* getImage();
    virtual URect& getBounds(URect& out);
    virtual int32 getWidth();
    virtual int32 getHeight();
    virtual int32 getBitDepth();
    virtual void setTransparentColor(const UColor& color);
    virtual void setModified();
    virtual void clearTransparentColor();
    virtual bool hasTransparentColor() { return transparentColor != nullptr; }
    virtual UColor* getTransparentColor() { return transparentColor; }
    virtual bool loadImage();
    virtual bool blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode);
    virtual bool transferFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode);
    virtual void fill(const UColor& color);
    // A new bitmap of that part, owned by the caller; null for an empty rect or no image.
    virtual UBitmap* getSection(const URect& rect);
    virtual bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode);
    virtual bool markModifiedAt(const UPoint& point);
    // The caller receives its own reference.
    virtual plat::Image* getCGImage();

    void releaseImage();
    // Answers whether pixels remain (never).
    bool unloadImage();
    bool drawBlended(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, uint8 alpha,
                     int16 mode);
    bool drawImage(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode);
    bool drawDisabled(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, bool keySchemeColor);
    static void rebuildColorSpace();
    // The start-up hook "UBitmap": looks up the platform's optional "CGImageCreateWithImageInRect".
    static bool initializeUnit();
    // Its address, or null when the platform lacks it.
    static void* getImageInRectFunction();
    static int32 countBitmapList();

    const UPoint& getSize() const { return size; }
    uint8* getPixels() const { return pixels; }
    bool isDirty() const { return dirty; }
    // Offscreens drawing into the pixels keep them: a colour-space rebuild leaves them in place.
    void beginDrawingInto() { ++drawers; }
    void endDrawingInto() { --drawers; }
    // Bytes a buffer of that size takes, 0 when refused.
    static int64 bufferSize(int64 width, int64 height, int64 bytesPerPixel);

protected:
    void markDirty();
    void setCachedImage(plat::Image* value);
    plat::Image* getCachedImage() const { return image; }
    void setClean() { dirty = false; }
    // The transparent colour without the kinds' pixel work (temporary keys of drawing).
    void setKeyField(const UColor* color);

    UPoint size;
    UColor* transparentColor = nullptr;
    uint8* pixels = nullptr;

private:
    void enterList();

    plat::Image* image = nullptr;
    int32 drawers = 0;
    bool dirty = true;
    bool listed = false;
};

// Natural-size copies across the rect, skipping those outside the update rect, and a remainder.
void drawBitmapTiledHorizontally(UDrawPort& port, UBitmap* bitmap, const URect& rect, const URect& updateRect);
void drawBitmapTiledVertically(UDrawPort& port, UBitmap* bitmap, const URect& rect, const URect& updateRect);
void drawBitmapTiled(UDrawPort& port, UBitmap* bitmap, const URect& rect, const URect& updateRect);
// Scaled into the rect keeping its aspect (always, or when it does not fit), else centred.
void drawBitmapFitted(UDrawPort& port, UBitmap* bitmap, const URect& rect, bool alwaysScale);
