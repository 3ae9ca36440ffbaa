/*
 * Keeps a picture as a pixel buffer in memory and makes a platform image from it on demand. The
 * constructors allocate an empty buffer or let a graphic handler fill one through readFrom, which
 * reduces a failed read to size 0. Row offsets come from getRowBytes, so size and depth must be
 * set before allocate and must not change while a buffer is in use. Drawing code gets its image
 * from getImage, which keeps it cached until the bitmap is dirty; code that writes pixels through
 * the buffer has to call setModified for the change to show.
 */
#include "framework/ui/drawing/UDIBitmap.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/ui/drawing/UBitmapFileHandler.h"
#include "framework/ui/drawing/UColorKeyedSource.h"
#include "framework/ui/drawing/UGraphicFileHandler.h"
#include "framework/ui/drawing/UResource.h"
#include "platform/PlatGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

CM_IMPLEMENT_CLASS(UDIBitmap, UBitmap, 0)

UDIBitmap::UDIBitmap() : UBitmap(UPoint(1, 1)) {}

UDIBitmap::UDIBitmap(const UPoint& bitmapSize, int requestedDepth, int)
    : UBitmap(bitmapSize), constantAlpha(255), noAlpha(requestedDepth < 32) {
    allocate(32);
}

namespace {

// The handler of a type, else the importer's.
UGraphicFileHandler* handlerFor(const FFileType* type) {
    // The result can still be null when the importer has no handler either; readFrom treats that
    // as a failed read.
    UGraphicFileHandler* handler = findGraphicHandler(type);
    return handler ? handler : findGraphicHandler(&getGraphicImporterType());
}

// The detected type of the bytes at the stream's position (the position restored), else the
// importer type; it becomes the stream's file type.
FFileType& detectStreamType(FStream& stream) {
    findGraphicHandler(nullptr); // the detectors come with the table
    const int64 position = stream.tell();
    FFileType* detected = FFileType::detect(&stream);
    stream.seek(position, 0);
    FFileType& type = detected ? *detected : getGraphicImporterType();
    stream.setFileType(type);
    return type;
}

} // namespace

UDIBitmap::UDIBitmap(const FPath& path, int requestedDepth)
    : UBitmap(UPoint(0, 0)), noAlpha(requestedDepth < 32) {
    // A clone of its own, because the path is passed on as a non-const pointer; it is released as
    // soon as the file is open.
    FPath* file = static_cast<FPath*>(path.clone());
    if (!file) return;
    findGraphicHandler(nullptr); // the types a name is looked up in come with the table
    UGraphicFileHandler* handler = handlerFor(&file->getFileType());
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    FStream* stream = handler ? fileSystem.openRead(file, FFileSystem::kModeRead | 4, nullptr) : nullptr;
    file->release();
    if (!stream) return;
    readFrom(handler, *stream);
    fileSystem.closeStream(stream);
}

UDIBitmap::UDIBitmap(FStream* stream, int requestedDepth) : UBitmap(UPoint(0, 0)), noAlpha(requestedDepth < 32) {
    if (!stream) return;
    // Detection puts the position back, so the handler reads from where the caller left the
    // stream.
    FFileType& type = detectStreamType(*stream);
    readFrom(handlerFor(&type), *stream);
}

UDIBitmap::UDIBitmap(int32 resourceId, int32 resourceFile, int requestedDepth)
    : UBitmap(UPoint(0, 0)), constantAlpha(255), noAlpha(requestedDepth < 32) {
    UResource resource(UResource::kData, resourceId, resourceFile);
    FStream* stream = resource.openStream();
    if (!stream) return;
    FFileType& type = detectStreamType(*stream);
    stream->rewind();
    readFrom(handlerFor(&type), *stream);
    stream->release();
}

void UDIBitmap::readFrom(UGraphicFileHandler* handler, FStream& stream) {
    // A handler that reports success without leaving a buffer counts as a failure too.
    if (!handler || !handler->readBitmap(*this, stream, 32, 0, nullptr) || !buffer) {
        freeBuffer();
        setCachedImage(nullptr);
        size = UPoint(0, 0);
    }
}

UDIBitmap::UDIBitmap(const UDIBitmap& source) : UBitmap(source.size), constantAlpha(255) {
    if (allocate(32)) {
        const URect all(0, 0, size.x, size.y);
        // Equal rectangles starting at column 0 take the row-copy path of blitFrom, which only
        // reads the source; that is why the const_cast is acceptable. A source without a buffer
        // leaves the copy zero-filled.
        blitFrom(const_cast<UDIBitmap*>(&source), all, all, kModeCopy);
        constantAlpha = source.constantAlpha;
    }
}

UDIBitmap::~UDIBitmap() {
    setCachedImage(nullptr);
    freeBuffer();
}

void UDIBitmap::freeBuffer() {
    std::free(buffer);
    buffer = nullptr;
}

// Bits are rounded up to whole bytes, then bytes to a multiple of 64. At depth 32, 10 pixels take
// 40 bytes and give 64, while 17 take 68 and give 128. At depth 1, 9 pixels take 2 bytes and give
// 64. A width below 0 or above kMaxSide gives 0, which makes allocate fail.
int32 UDIBitmap::getRowBytes() const {
    const int64 w = size.x;
    if (w < 0 || w > kMaxSide) return 0;
    int64 bytes = 0;
    if (depth == 1)
        bytes = (w + 7) / 8;
    else if (depth == 4)
        bytes = (w + 1) / 2;
    else
        bytes = w * depth / 8;
    return int32((bytes + 63) / 64 * 64);
}

bool UDIBitmap::allocate(int newDepth) {
    // The depth is set first because getRowBytes depends on it. The old image and pixels go even
    // when the new allocation fails.
    depth = newDepth;
    setCachedImage(nullptr);
    freeBuffer();
    const int64 bytes = bufferSize(getRowBytes(), size.y, 1);
    if (bytes <= 0 || size.x <= 0) return false;
    // Zeroed memory means transparent black at depth 32.
    buffer = static_cast<uint8*>(std::calloc(size_t(bytes), 1));
    return buffer != nullptr;
}

template <typename Fn> void UDIBitmap::forEachPixel(Fn fn) {
    // Does nothing at other depths, as the 4-byte step would not fit their pixels. The padding at
    // the end of a row is not visited.
    if (!buffer || depth != 32) return;
    const int32 rowBytes = getRowBytes();
    for (int32 y = 0; y < size.y; ++y) {
        uint8* p = buffer + size_t(y) * size_t(rowBytes);
        for (int32 x = 0; x < size.x; ++x, p += 4)
            fn(p);
    }
}

void* UDIBitmap::getImage() {
    // A dirty bitmap drops its image here, so the next one is made from the current pixels.
    if (isDirty()) setCachedImage(nullptr);
    if (getCachedImage()) return getCachedImage();
    if (!buffer) {
        // Only the buffer is made in this call; the next call can return an image of it.
        loadImage();
        return nullptr;
    }
    const plat::AlphaInfo alpha = depth == 32 ? plat::AlphaInfo::kPremultipliedFirst : plat::AlphaInfo::kNoneSkipFirst;
    setCachedImage(transparentColor
                       ? UColorKeyedSource::makeImage(size.x, size.y, getRowBytes(), alpha, buffer, *transparentColor)
                       : plat::Image::create(size.x, size.y, getRowBytes(), alpha, buffer));
    setClean();
    return getCachedImage();
}

plat::Image* UDIBitmap::getCGImage() {
    auto* made = static_cast<plat::Image*>(getImage());
    // The caller gets a reference of its own, apart from the cached one.
    if (made) made->retain();
    return made;
}

URect& UDIBitmap::getBounds(URect& out) {
    out = URect(0, 0, size.x, size.y);
    return out;
}

void UDIBitmap::setTransparentColor(const UColor& color) {
    UBitmap::setTransparentColor(color);
    // With a constant alpha outside 0..255 the colour is only recorded by the base class and the
    // pixels stay as they are.
    if (depth != 32 || constantAlpha < 0 || constantAlpha > 255) return;
    // Colour channels have 16 bits and the buffer 8, so the high byte is compared: 0x80FF matches
    // a pixel byte of 0x80.
    const uint8 r = uint8(color.red >> 8), g = uint8(color.green >> 8), b = uint8(color.blue >> 8);
    forEachPixel([&](uint8* p) { p[0] = (p[1] == r && p[2] == g && p[3] == b) ? 0 : 255; });
    // Clears the matching pixels to all zeros; the others have alpha 255 and keep their colour.
    premultiplyAlpha();
}

void UDIBitmap::clearTransparentColor() {
    UBitmap::clearTransparentColor();
    // Only alpha is raised: pixels cleared by setTransparentColor come back as opaque black, not
    // in their old colour.
    forEachPixel([](uint8* p) { p[0] = 255; });
}

bool UDIBitmap::loadImage() {
    // Replaces an existing buffer with a zeroed one, so pixels already there are lost.
    return allocate(32);
}

bool UDIBitmap::blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) {
    if (source && source->isKindOf(kClassName) && sourceRect == destRect && sourceRect.left == 0) {
        // Whole rows, as far as both bitmaps have them.
        auto* from = static_cast<UDIBitmap*>(source);
        if (!buffer || !from->buffer) return true;
        const size_t bytes = size_t(std::min(getRowBytes(), from->getRowBytes()));
        // Rows are clipped to both bitmaps: top -2 and bottom 10 with heights 8 and 6 copy rows 0
        // to 5.
        const int32 first = std::max(0, sourceRect.top);
        const int32 last = std::min({sourceRect.bottom, size.y, from->size.y});
        for (int32 row = first; row < last; ++row)
            std::memcpy(buffer + size_t(row) * size_t(getRowBytes()),
                        from->buffer + size_t(row) * size_t(from->getRowBytes()), bytes);
        return true;
    }
    return UBitmap::blitFrom(source, sourceRect, destRect, mode);
}

void UDIBitmap::fill(const UColor& color) {
    // The other depths have no byte per channel to write, so the base class fills them.
    if (depth != 32 && depth != 24) {
        UBitmap::fill(color);
        return;
    }
    const uint8 r = uint8(color.red >> 8), g = uint8(color.green >> 8), b = uint8(color.blue >> 8);
    if (depth == 32) {
        forEachPixel([&](uint8* p) {
            p[0] = 255;
            p[1] = r;
            p[2] = g;
            p[3] = b;
        });
    } else if (buffer) {
        const int32 rowBytes = getRowBytes();
        for (int32 y = 0; y < size.y; ++y) {
            uint8* p = buffer + size_t(y) * size_t(rowBytes);
            for (int32 x = 0; x < size.x; ++x, p += 3) {
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        }
    }
    setModified();
}

UBitmap* UDIBitmap::getSection(const URect& rect) {
    if (depth < 8) return UBitmap::getSection(rect);
    URect area(rect);
    // The area is clipped to the bitmap first: columns -5 to 10 become 0 to 10. Nothing left gives
    // null.
    if (!buffer || !area.intersect(URect(0, 0, size.x, size.y)) || area.isEmpty()) return nullptr;
    auto* section = new UDIBitmap(UPoint(area.getWidth(), area.getHeight()), depth);
    if (!section->buffer) {
        section->release();
        return nullptr;
    }
    const size_t bytesPerPixel = size_t(depth / 8);
    const size_t rowLength = size_t(area.getWidth()) * bytesPerPixel;
    for (int32 row = 0; row < area.getHeight(); ++row)
        std::memcpy(section->buffer + size_t(row) * size_t(section->getRowBytes()),
                    buffer + size_t(area.top + row) * size_t(getRowBytes()) + size_t(area.left) * bytesPerPixel,
                    rowLength);
    // Set before the transparent colour, because setTransparentColor tests the constant alpha to
    // decide whether to touch the pixels.
    section->constantAlpha = constantAlpha;
    if (transparentColor) section->setTransparentColor(*transparentColor);
    return section;
}

bool UDIBitmap::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    if (mode == kModeDisabled || mode == kModeDisabledKeyed)
        return drawDisabled(device, sourceRect, destRect, mode == kModeDisabledKeyed);
    // A constant alpha in 0..255 replaces the caller's mode by blending; only a value outside it,
    // such as the default -1, lets the mode through.
    if (constantAlpha >= 0 && constantAlpha <= 255)
        return drawBlended(device, sourceRect, destRect, uint8(constantAlpha), kModeBlend);
    return drawImage(device, sourceRect, destRect, mode);
}

bool UDIBitmap::setFromCGImage(plat::Image* cgImage) {
    if (!cgImage) return false;
    // The old pixels are given up before the new ones are certain: a failure after this point does
    // not bring them back.
    freeBuffer();
    setCachedImage(nullptr);
    size = UPoint(cgImage->width(), cgImage->height());
    depth = 32;
    if (!loadImage()) return false;
    {
        auto context =
            plat::Context::createBitmap(buffer, size.x, size.y, getRowBytes(), plat::AlphaInfo::kPremultipliedFirst);
        if (!context) return false;
        context->drawImage({0, 0, double(size.x), double(size.y)}, cgImage);
    }
    setModified();
    return true;
}

void UDIBitmap::setAlpha(int alpha) {
    // Keeps the low 8 bits of the value and leaves the colour bytes unscaled; premultiplyAlpha is
    // the step that scales them.
    forEachPixel([&](uint8* p) { p[0] = uint8(alpha); });
    setModified();
}

// Scales the colours by alpha in place: 200 at alpha 128 becomes 25600 >> 8 = 100. It must run
// once per set of unscaled pixels, since a second run would give 50.
void UDIBitmap::premultiplyAlpha() {
    forEachPixel([](uint8* p) {
        const uint32 a = p[0];
        if (a == 0) {
            std::memset(p, 0, 4);
        } else if (a != 255) {
            p[1] = uint8((p[1] * a) >> 8);
            p[2] = uint8((p[2] * a) >> 8);
            p[3] = uint8((p[3] * a) >> 8);
        }
    });
    setModified();
}

// Walks the destination and turns each pixel back into the source around both centres, so the
// result has no holes. With two 100 x 100 bitmaps and an angle of pi/2, destination (60, 50) has
// dx 10 and dy 0 and takes source (50, 40). The pixel size comes from this bitmap, so the source
// must have the same depth, and it must be a different bitmap, as pixels are overwritten while
// others are still to be read.
void UDIBitmap::rotate(const UDIBitmap& source, float angle) {
    const int32 b = depth / 8;
    if ((b != 1 && b != 3 && b != 4) || !buffer || !source.buffer) return;
    const int32 cx = size.x / 2, cy = size.y / 2;
    const int32 sx = source.size.x / 2, sy = source.size.y / 2;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const int32 rowBytes = getRowBytes();
    const int32 sourceRowBytes = source.getRowBytes();
    for (int32 y = 0; y < size.y; ++y) {
        for (int32 x = 0; x < size.x; ++x) {
            const float dx = float(x - cx);
            const float dy = float(y - cy);
            const float fu = c * dx + s * dy + float(sx);
            const float fv = c * dy - s * dx + float(sy);
            const double u = std::trunc(double(fu) + 0.5);
            const double v = std::trunc(double(fv) + 0.5);
            // A destination pixel that falls outside the source keeps what it had.
            if (u < 0 || v < 0 || u >= source.size.x || v >= source.size.y) continue;
            std::memcpy(buffer + size_t(y) * size_t(rowBytes) + size_t(x) * size_t(b),
                        source.buffer + size_t(v) * size_t(sourceRowBytes) + size_t(u) * size_t(b), size_t(b));
        }
    }
}
