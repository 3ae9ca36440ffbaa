#pragma once

#include "framework/ui/drawing/UBitmap.h"

class FFileType;
class FPath;
class FStream;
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
    // The picture file, read by the handler of the path's file type, else the importer's; no
    // pixels when it is missing or cannot be read. Constant alpha -1.
    UDIBitmap(const FPath& path, int depth);
    // The picture at the stream's position, its type detected from its first bytes (and given to
    // the stream: the importer type when none was found). The caller keeps the stream.
    UDIBitmap(FStream* stream, int depth);
    // The 'DATA' resource of that id in that resource file (0: the program's); constant alpha 255.
    UDIBitmap(int32 resourceId, int32 resourceFile, int depth);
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

    uint8* getBuffer() const { return buffer; }
    int32 getDepth() const { return depth; }
    bool hasNoAlpha() const { return noAlpha; }
    int16 getConstantAlpha() const { return constantAlpha; }
    void setConstantAlpha(int16 value) { constantAlpha = value; }
    // Sets the size before allocate (image readers).
    void setSize(int32 width, int32 height) { size = UPoint(width, height); }

private:
    // Reads with the handler; a failure leaves no pixels and size 0.
    void readFrom(UGraphicFileHandler* handler, FStream& stream);
    void freeBuffer();
    // Calls fn(pixel) for every 32-bit pixel of the buffer.
    template <typename Fn> void forEachPixel(Fn fn);

    int16 constantAlpha = -1;
    uint8* buffer = nullptr;
    int32 depth = 32;
    bool noAlpha = false;
};
