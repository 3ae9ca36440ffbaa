/*
 * Manages the pixels of a bitmap and draws them through a cached platform image. Pixels come into
 * being when getImage() first calls the virtual loadImage(). A normal draw() goes through
 * drawImage() to drawBlended(), which asks getCGImage() for the image; the disabled modes first
 * make a greyed copy. The cached image is reused until dirty is set, so code that writes into the
 * pixels directly must call setModified() afterwards. A list shared by the listed bitmaps lets
 * rebuildColorSpace() drop their images and pixels together. The free functions at the end tile a
 * bitmap across a rectangle or fit it into one.
 */
#include "framework/ui/drawing/UBitmap.h"

#include "framework/foundation/FInitializer.h"
#include "framework/object/CmArray.h"
#include "framework/ui/drawing/UColorKeyedSource.h"
#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UScheme.h"
#include "platform/PlatGraphics.h"

#include <cstdlib>
#include <cstring>

CM_IMPLEMENT_CLASS(UBitmap, CmObject, 0)

namespace {

// Every bitmap made by the size, default and copy constructors, not owned; deleted at exit. The
// list lives outside the object that deletes it: a bitmap released after that (a module's own
// teardown runs after its later statics) finds no list rather than a freed one.
CmArray* listedBitmaps = nullptr;
// Holds no data itself: its destructor is what ends the list at exit, and the null it leaves is
// what releaseImage() and countBitmapList() test for.
struct BitmapList {
    ~BitmapList() {
        delete listedBitmaps;
        listedBitmaps = nullptr;
    }
};

BitmapList& bitmapList() {
    static BitmapList holder;
    return holder;
}

// Looked up at start-up; null when the platform lacks it.
void* imageWithImageInRect = nullptr;

FInitializer bitmapInitializer(UBitmap::initializeUnit, "UBitmap", nullptr);

} // namespace

// Answers true even when the lookup finds nothing, since the function is optional and its absence
// is told by a null pointer.
bool UBitmap::initializeUnit() {
    imageWithImageInRect = plat::lookupFunction("com.apple.CoreGraphics", "CGImageCreateWithImageInRect");
    return true;
}

void* UBitmap::getImageInRectFunction() {
    return imageWithImageInRect;
}

// The sides are checked before multiplying, so the 64-bit product cannot overflow for ordinary
// pixel sizes. At 4 bytes per pixel, 16384 x 16384 gives exactly kMaxBytes and is accepted, while
// 20000 x 20000 gives 1,600,000,000 and yields 0. An empty size also yields 0, so callers treat 0
// as "no buffer".
int64 UBitmap::bufferSize(int64 width, int64 height, int64 bytesPerPixel) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return 0;
    const int64 bytes = width * height * bytesPerPixel;
    return bytes <= kMaxBytes ? bytes : 0;
}

UBitmap::UBitmap() {
    enterList();
}

UBitmap::UBitmap(const UPoint& bitmapSize) : size(bitmapSize) {
    enterList();
}

// listed stays false, so releaseImage() skips the list and rebuildColorSpace() never frees these
// pixels.
UBitmap::UBitmap(uint8* takenPixels) : pixels(takenPixels) {}

// Copying may load the source, because asking its width and height goes through getImage(); hence
// the const_cast. A source without an image gives size (0, 0), loadImage() then refuses, and the
// copy has no pixels. Virtual calls made here on the new object run UBitmap's own versions, even
// when a derived class is being copied.
UBitmap::UBitmap(const UBitmap& source) : CmObject(source) {
    enterList();
    auto& from = const_cast<UBitmap&>(source);
    size = UPoint(from.getWidth(), from.getHeight());
    if (loadImage()) {
        UOffscreen offscreen(this);
        offscreen.drawBitmapRect(&from, URect(0, 0, size.x, size.y), URect(0, 0, size.x, size.y), kModeCopy);
    }
    if (from.getTransparentColor()) setTransparentColor(*from.getTransparentColor());
}

UBitmap::~UBitmap() {
    releaseImage();
}

// bitmapList() is called for its side effect: the first call constructs the static holder, which
// registers the clean-up at exit.
void UBitmap::enterList() {
    bitmapList();
    if (!listedBitmaps) listedBitmaps = new CmArray(32, 32);
    listedBitmaps->add(this);
    listed = true;
}

int32 UBitmap::countBitmapList() {
    return listedBitmaps ? listedBitmaps->getCount() : 0;
}

void UBitmap::markDirty() {
    dirty = true;
    changed(1);
}

// Takes over the caller's reference to value and gives up the one held on the previous image; null
// just empties the cache.
void UBitmap::setCachedImage(plat::Image* value) {
    if (image) image->release();
    image = value;
}

// Sets dirty without calling changed(), unlike setTransparentColor(), so a key that lasts for one
// draw is not announced as a change. The colour is copied after the old one is released, so color
// must not point at this bitmap's own transparentColor.
void UBitmap::setKeyField(const UColor* color) {
    if (transparentColor) transparentColor->release();
    transparentColor = color ? new UColor(*color) : nullptr;
    dirty = true;
}

// Drops the image, the pixels, the list entry and the transparent colour, but keeps size, so a
// later getImage() can make a new buffer. Each pointer is nulled once released, which makes a
// second call, such as the destructor's, harmless.
void UBitmap::releaseImage() {
    setCachedImage(nullptr);
    std::free(pixels);
    pixels = nullptr;
    if (listed && listedBitmaps) listedBitmaps->remove(this);
    listed = false;
    if (transparentColor) transparentColor->release();
    transparentColor = nullptr;
    markDirty();
}

bool UBitmap::unloadImage() {
    if (pixels) releaseImage();
    return pixels != nullptr;
}

// A failed load leaves pixels null, so the next call tries again.
void* UBitmap::getImage() {
    if (!pixels) loadImage();
    return pixels;
}

// Without an image the result is an empty rectangle, whatever size says.
URect& UBitmap::getBounds(URect& out) {
    out = getImage() ? URect(0, 0, size.x, size.y) : URect();
    return out;
}

int32 UBitmap::getWidth() {
    return getImage() ? size.x : 0;
}

int32 UBitmap::getHeight() {
    return getImage() ? size.y : 0;
}

// The depth is constant here; getImage() is called only so that asking for it loads the image, as
// the width and height do.
int32 UBitmap::getBitDepth() {
    getImage();
    return 32;
}

// An existing colour object is overwritten in place, so a pointer obtained from
// getTransparentColor() stays valid across this call.
void UBitmap::setTransparentColor(const UColor& color) {
    if (transparentColor)
        *transparentColor = color;
    else
        transparentColor = new UColor(color);
    markDirty();
}

void UBitmap::setModified() {
    markDirty();
}

void UBitmap::clearTransparentColor() {
    if (transparentColor) transparentColor->release();
    transparentColor = nullptr;
    markDirty();
}

// The old buffer is freed only once the new one exists, so a refused size or a failed allocation
// leaves the current pixels untouched.
bool UBitmap::loadImage() {
    const int64 bytes = bufferSize(size.x, size.y, 4);
    if (bytes <= 0) return false;
    // Cleared, so that what is read back before anything is drawn is transparent, never stale memory.
    auto* made = static_cast<uint8*>(std::calloc(size_t(bytes), 1));
    if (!made) return false;
    std::free(pixels);
    pixels = made;
    return true;
}

bool UBitmap::blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) {
    {
        // The inner block destroys the offscreen before markDirty() runs, so the change is
        // announced after the drawing has ended.
        UOffscreen offscreen(this);
        offscreen.drawBitmapRect(source, sourceRect, destRect, mode);
    }
    markDirty();
    return true;
}

bool UBitmap::transferFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) {
    markDirty();
    return true;
}

void UBitmap::fill(const UColor& color) {
    {
        UOffscreen offscreen(this);
        offscreen.setBrush(UBrush(color));
        URect bounds;
        offscreen.fillRect(getBounds(bounds));
    }
    markDirty();
}

// The part is moved to the origin of the new bitmap: a rect of (10, 20, 40, 60) gives a 30 x 40
// section. If its buffer cannot be made, the half-built section is released and null returned.
UBitmap* UBitmap::getSection(const URect& rect) {
    if (rect.isEmpty() || !getImage()) return nullptr;
    auto* section = new UBitmap(UPoint(rect.getWidth(), rect.getHeight()));
    if (!section->loadImage()) {
        section->release();
        return nullptr;
    }
    // The pixels are copied before the transparent colour is set, so the key plays no part in the
    // section's own blit.
    section->blitFrom(this, rect, URect(0, 0, rect.getWidth(), rect.getHeight()), kModeSection);
    if (transparentColor) section->setTransparentColor(*transparentColor);
    return section;
}

bool UBitmap::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    if (mode == kModeDisabled || mode == kModeDisabledKeyed)
        return drawDisabled(device, sourceRect, destRect, mode == kModeDisabledKeyed);
    return drawImage(device, sourceRect, destRect, mode);
}

bool UBitmap::drawImage(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    if (!getImage()) {
        // A missing image shows as a black outline.
        device->setPenColor(0);
        device->frameRect(destRect);
        return true;
    }
    return drawBlended(device, sourceRect, destRect, 255, mode);
}

// The point is ignored here: a change anywhere makes the whole cached image stale.
bool UBitmap::markModifiedAt(const UPoint& point) {
    markDirty();
    return true;
}

// Uses pixels as they are and does not load them, so a caller that needs an image goes through
// getImage() first, as drawImage() does. A new image carries two references, one for the cache and
// one for the caller. If creation fails, image stays null and the next call tries again even
// though dirty is false.
plat::Image* UBitmap::getCGImage() {
    if (image && !dirty) {
        image->retain();
        return image;
    }
    setCachedImage(nullptr);
    if (!pixels) return nullptr;
    // The first byte of a pixel counts as alpha only at depth 32; kinds reporting another depth
    // have it skipped.
    const plat::AlphaInfo alpha = getBitDepth() == 32 ? plat::AlphaInfo::kFirst : plat::AlphaInfo::kNoneSkipFirst;
    image = transparentColor
                ? UColorKeyedSource::makeImage(size.x, size.y, size.x * 4, alpha, pixels, *transparentColor)
                : plat::Image::create(size.x, size.y, size.x * 4, alpha, pixels);
    dirty = false;
    if (image) image->retain();
    return image;
}

// Answers true also when there is nothing to draw: alpha 0, no context, an empty rectangle or no
// image. Scaling and cropping are done by placing the whole image so that its source part lands on
// destRect, then clipping the rest away.
bool UBitmap::drawBlended(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, uint8 alpha,
                          int16 mode) {
    plat::Context* context = device ? device->getContext() : nullptr;
    if (alpha == 0 || !context) return true;
    // An empty source or destination has no scale: nothing to draw.
    if (sourceRect.isEmpty() || destRect.isEmpty()) return true;
    context->saveGState();
    context->setAlpha(alpha / 255.0);
    const float sx = float(destRect.getWidth()) / float(sourceRect.getWidth());
    const float sy = float(destRect.getHeight()) / float(sourceRect.getHeight());
    // A transparent colour of the bitmap's own takes precedence over the white key. Setting the
    // temporary key marks the cache dirty, which forces an image with white keyed out; removing it
    // below marks it dirty again, so that image is not reused by later draws.
    const bool temporaryKey = mode == kModeWhiteKey && !transparentColor;
    if (temporaryKey) {
        const UColor white(1);
        setKeyField(&white);
    }
    if (plat::Image* cg = getCGImage()) {
        context->clipToRect(
            {double(destRect.left), double(destRect.top), double(destRect.getWidth()), double(destRect.getHeight())});
        // With a source from x 10 to 20 and a destination from 100 to 120, sx is 2 and x is 100 -
        // 10 * 2 = 80. Source column 10 then falls on 100, and the clip hides what lies outside
        // 100 to 120.
        const double x = destRect.left - double(sourceRect.left) * sx;
        const double y = destRect.top - double(sourceRect.top) * sy;
        context->drawImage({x, y, double(cg->width()) * sx, double(cg->height()) * sy}, cg);
        cg->release();
    }
    context->restoreGState();
    if (temporaryKey) setKeyField(nullptr);
    return true;
}

// Works on a 32-bit copy, so this bitmap's pixels are not changed. Returns false when the source
// rectangle is empty or the copy has no buffer.
bool UBitmap::drawDisabled(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect,
                           bool keySchemeColor) {
    const int32 w = sourceRect.getWidth();
    const int32 h = sourceRect.getHeight();
    if (w <= 0 || h <= 0) return false;
    auto* copy = new UDIBitmap(UPoint(w, h), 32);
    if (!copy->getBuffer()) {
        copy->release();
        return false;
    }
    copy->blitFrom(this, sourceRect, URect(0, 0, w, h), kModeCopy);
    // The bitmap's own transparent colour wins; the scheme's key colour is used only when there is
    // none and the mode asks for it.
    const UColor* key = transparentColor;
    UColor schemeKey;
    if (!key && keySchemeColor) {
        schemeKey = UScheme::getSystemScheme()->getKeyColor();
        key = &schemeKey;
    }
    const bool fullDepth = getBitDepth() == 32;
    // Colour components are 16 bits wide and pixels 8, so the high byte is compared: 0xFFFF
    // becomes 255. Without a key these bytes are never read.
    const uint8 keyBytes[3] = {uint8(key ? key->red >> 8 : 0), uint8(key ? key->green >> 8 : 0),
                               uint8(key ? key->blue >> 8 : 0)};
    for (int32 y = 0; y < h; ++y) {
        uint8* p = copy->getBuffer() + size_t(y) * size_t(copy->getRowBytes());
        for (int32 x = 0; x < w; ++x, p += 4) {
            if (key && p[1] == keyBytes[0] && p[2] == keyBytes[1] && p[3] == keyBytes[2]) {
                p[0] = 0;
                continue;
            }
            const int32 sum = p[1] + p[2] + p[3];
            // Darkens as well as greys. An opaque white pixel has the sum 765: at full depth
            // without a key it becomes grey 69 with alpha 255 / 3 = 85; with a key the grey is 23.
            // Below full depth the alpha is fixed at 80.
            const uint8 grey = uint8(fullDepth && !key ? sum / 11 : sum / 33);
            p[1] = p[2] = p[3] = grey;
            p[0] = fullDepth ? uint8(p[0] / 3) : uint8(80);
        }
    }
    // The loop wrote straight into the buffer, so the copy must be marked before drawBlended()
    // asks for its image.
    copy->setModified();
    copy->drawBlended(device, URect(0, 0, w, h), destRect, 255, kModeBlend);
    copy->release();
    return true;
}

// The new colour space is made global before the old one is released, so the global pointer never
// names a released object. Each listed bitmap loses its cached image, and also its pixels unless
// an offscreen is drawing into them; freed pixels return through loadImage() on the next
// getImage().
void UBitmap::rebuildColorSpace() {
    UColorSpace* old = UColorSpace::getGlobal();
    UColorSpace::setGlobal(new UColorSpace);
    if (old) old->release();
    CmArray* list = listedBitmaps;
    if (!list) return;
    for (int32 i = 0; i < list->getCount(); ++i) {
        auto* bitmap = static_cast<UBitmap*>(list->at(i));
        bitmap->setCachedImage(nullptr);
        bitmap->dirty = true;
        if (bitmap->drawers > 0) continue;
        std::free(bitmap->pixels);
        bitmap->pixels = nullptr;
    }
}

// --- tiling and fitting ---

void drawBitmapTiledHorizontally(UDrawPort& port, UBitmap* bitmap, const URect& rect, const URect& updateRect) {
    const int32 w = bitmap ? bitmap->getWidth() : 0;
    if (w <= 0) return;
    int32 x = rect.left;
    // The loop places whole tiles only. For a rect from 0 to 25 and a width of 10, tiles go to 0
    // and 10, x stops at 20, and the code below draws the remaining 5 columns cropped, not
    // squeezed. Skipped tiles still advance x, so the pattern does not depend on the update rect.
    for (; x <= rect.right - w; x += w) {
        if (x + w < updateRect.left || x > updateRect.right) continue;
        port.drawBitmap(bitmap, UPoint(x, rect.top), UBitmap::kModeCopy);
    }
    if (x < rect.right && updateRect.right >= x)
        port.drawBitmapRect(bitmap, URect(0, 0, rect.right - x, rect.getHeight()),
                            URect(x, rect.top, rect.right, rect.bottom), UBitmap::kModeCopy);
}

// The same scheme turned by 90 degrees: whole tiles downwards, then the top part of the bitmap for
// what is left.
void drawBitmapTiledVertically(UDrawPort& port, UBitmap* bitmap, const URect& rect, const URect& updateRect) {
    const int32 h = bitmap ? bitmap->getHeight() : 0;
    if (h <= 0) return;
    int32 y = rect.top;
    for (; y <= rect.bottom - h; y += h) {
        if (y + h < updateRect.top || y > updateRect.bottom) continue;
        port.drawBitmap(bitmap, UPoint(rect.left, y), UBitmap::kModeCopy);
    }
    if (y < rect.bottom && updateRect.bottom >= y)
        port.drawBitmapRect(bitmap, URect(0, 0, rect.getWidth(), rect.bottom - y),
                            URect(rect.left, y, rect.right, rect.bottom), UBitmap::kModeCopy);
}

// Walks down in rows and leaves each row to drawBitmapTiledHorizontally(), which does the skipping
// in x; the last row gets a rect cut to the remaining height.
void drawBitmapTiled(UDrawPort& port, UBitmap* bitmap, const URect& rect, const URect& updateRect) {
    const int32 h = bitmap ? bitmap->getHeight() : 0;
    if (h <= 0) return;
    int32 y = rect.top;
    for (; y <= rect.bottom - h; y += h) {
        if (y + h < updateRect.top || y > updateRect.bottom) continue;
        drawBitmapTiledHorizontally(port, bitmap, URect(rect.left, y, rect.right, y + h), updateRect);
    }
    if (y < rect.bottom && updateRect.bottom >= y)
        drawBitmapTiledHorizontally(port, bitmap, URect(rect.left, y, rect.right, rect.bottom), updateRect);
}

void drawBitmapFitted(UDrawPort& port, UBitmap* bitmap, const URect& rect, bool alwaysScale) {
    if (!bitmap) return;
    URect bounds;
    bitmap->getBounds(bounds);
    const int32 bw = bounds.getWidth();
    const int32 bh = bounds.getHeight();
    // A bitmap without an image has no aspect to keep.
    if (bw <= 0 || bh <= 0) return;
    const int32 rw = rect.getWidth();
    const int32 rh = rect.getHeight();
    if (alwaysScale || rw < bw || rh < bh) {
        // g is the height the bitmap would have at the full width of the rect. A 50 x 50 bitmap in
        // a 200 x 100 rect gives g = 200, which is too tall, so the height rules: width 100, moved
        // 50 to the right. In a 100 x 200 rect g = 100 fits, and the image is moved 50 down. The
        // 64-bit products keep large sides from overflowing.
        const int32 g = int32(int64(rw) * bh / bw);
        URect dest;
        if (rh < g) {
            const int32 drawnWidth = int32(int64(bw) * rh / bh);
            const int32 left = rect.left + (rw - drawnWidth) / 2;
            dest = URect(left, rect.top, left + drawnWidth, rect.top + rh);
        } else {
            const int32 top = rect.top + (rh - g) / 2;
            dest = URect(rect.left, top, rect.left + rw, top + g);
        }
        port.drawBitmapRect(bitmap, bounds, dest, UBitmap::kModeCopy);
    } else {
        // At natural size the bitmap is drawn with white keyed out, unlike the scaled branch,
        // which copies.
        port.drawBitmap(bitmap, UPoint(rect.left + (rw - bw) / 2, rect.top + (rh - bh) / 2), UBitmap::kModeWhiteKey);
    }
}
