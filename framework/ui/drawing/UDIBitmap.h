#pragma once

#include "framework/ui/drawing/UBitmap.h"

class FFileType;
class FPath;
class UGraphicFileHandler;

// A pixel bitmap whose buffer the program reads and writes directly: rows padded to 64 bytes,
// 32-bit pixels premultiplied A,R,G,B. Its platform image is made from the buffer when needed.
class UDIBitmap : public UBitmap {
    CM_DECLARE_CLASS(UDIBitmap, UBitmap)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UDIBitmap)
public:
    // 1 x 1, no pixels.
    UDIBitmap();
    // A zero-filled buffer; depths below 32 set noAlpha and still store 32-bit pixels.
    UDIBitmap(const UPoint& size, int depth, int unused = 0);
    // The picture file at a native path, read by its registered handler (PNG by the platform);
    // no buffer when it is missing or cannot be read.
    UDIBitmap(const FPath& path, int depth);
    // The source's size and pixels and constant alpha; not its transparent colour.
    UDIBitmap(const UDIBitmap& source);
    UDIBitmap& operator=(const UDIBitmap&) = delete;
    ~UDIBitmap() override;

    void* getImage() override;
    URect& getBounds(URect& out) override;
    int32 getWidth() override { return size.x; }
    int32 getHeight() override { return size.y; }
    int32 getBitDepth() override { return depth; }
    void setTransparentColor(const UColor& color) override;
    void clearTransparentColor() override;
    bool hasTransparentColor() override { return transparentColor != nullptr || !noAlpha; }
    bool loadImage() override;
    bool blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) override;
    void fill(const UColor& color) override;
    UBitmap* getSection(const URect& rect) override;
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;
    plat::Image* getCGImage() override;
    virtual bool setFromCGImage(plat::Image* image);

    // 0 when the size is refused.
    int32 getRowBytes() const;
    bool allocate(int depth);
    void setAlpha(int alpha);
    void premultiplyAlpha();
    void rotate(const UDIBitmap& source, float angle);
    void* getPalette() const { return nullptr; }
    int32 getPaletteCount() const { return 0; }

    // Adds a copy of the type and the handler, owned from then on, to the table of picture-file
    // handlers; false (both released) without a type or handler.
    static bool registerFileHandler(FFileType* type, UGraphicFileHandler* handler);
    // The handler registered for a type equal to the given one, or null.
    static UGraphicFileHandler* findFileHandler(const FFileType& type);

    uint8* getBuffer() const { return buffer; }
    int32 getDepth() const { return depth; }
    bool hasNoAlpha() const { return noAlpha; }
    int16 getConstantAlpha() const { return constantAlpha; }
    void setConstantAlpha(int16 value) { constantAlpha = value; }
    // Sets the size before allocate (image readers).
    void setSize(int32 width, int32 height) { size = UPoint(width, height); }

private:
    void freeBuffer();
    // Calls fn(pixel) for every 32-bit pixel of the buffer.
    template <typename Fn> void forEachPixel(Fn fn);

    int16 constantAlpha = -1;
    uint8* buffer = nullptr;
    int32 depth = 32;
    bool noAlpha = false;
};
