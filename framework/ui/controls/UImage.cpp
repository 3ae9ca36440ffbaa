/*
 * Views that paint a bitmap as their background: plain, scaled, repeated, cut into nine parts,
 * animated, or replaced by a dropped file. parseStyle() turns a skin's style text into bits, and
 * create() picks the view class from them. The base class owns counted bitmaps in a list, and
 * current points into that list without a count of its own. The custom image draws from a separate
 * UScaledBitmap, keeps the base's bitmap to fall back to, and carries the dropped file's path
 * through the defaults pool from removed() to the next attached().
 */
#include "framework/ui/controls/UImage.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/controls/UStyleWords.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapResource.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UGraphicFileHandler.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UAnimation.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

struct Keyword {
    const char* word;
    int32 bits;
};

// A new word needs an entry here and, if it picks a view class, a case in UImage::create().
// keepaspect lies above the low byte, so it modifies a class instead of choosing one.
constexpr Keyword kStyleWords[] = {{"scale", UImage::kScale},
                                   {"hrepeat", UImage::kHRepeat},
                                   {"vrepeat", UImage::kVRepeat},
                                   {"animate", UImage::kAnimate},
                                   {"custom", UImage::kCustom},
                                   {"tiledmargin", UImage::kTiledMargin},
                                   {"tiledborder", UImage::kTiledBorder},
                                   {"keepaspect", UImage::kKeepAspect}};

// Copies a part of the bitmap at natural size, cut to the clip.
void copyPart(UDrawPort& port, UBitmap* bitmap, const URect& source, const URect& dest, int16 mode) {
    // A margin of 0 gives empty corner parts, which are dropped here.
    if (source.isEmpty() || dest.isEmpty()) return;
    port.drawBitmapRect(bitmap, source, dest, mode);
}

// Copies of the source part along the run, the last one cut at the run's end.
void repeatPart(UDrawPort& port, UBitmap* bitmap, const URect& source, const URect& run, int16 mode) {
    // Source and target are cut by the same amount, so nothing is stretched. A part 12 wide over a
    // run from 0 to 30 lands at 0, 12 and 24, the last copy 6 wide.
    const int32 w = source.getWidth(), h = source.getHeight();
    // A step of 0 would keep the loops below from ending.
    if (w <= 0 || h <= 0) return;
    for (int32 y = run.top; y < run.bottom; y += h)
        for (int32 x = run.left; x < run.right; x += w) {
            const int32 pw = std::min(w, run.right - x), ph = std::min(h, run.bottom - y);
            copyPart(port, bitmap, URect(source.left, source.top, source.left + pw, source.top + ph),
                     URect(x, y, x + pw, y + ph), mode);
        }
}

} // namespace

// --- UImage ---

int32 UImage::parseStyle(const char* text) {
    // The bits add up: scale with keepaspect gives 0x1 | 0x100 = 0x101. Null text or text without
    // a known word gives 0, which create() turns into a plain image.
    int32 out = 0;
    if (text)
        for (const Keyword& keyword : kStyleWords)
            if (UStyleWords::contains(text, keyword.word)) out |= keyword.bits;
    return out;
}

UImage* UImage::create(const URect& frame, UBitmap* bitmap, int32 style) {
    // The low byte has to match a case exactly. 0x11 (custom and scale) makes a custom image, but
    // 0x3 (scale and hrepeat) matches none and ends as a plain one.
    switch (style & 0xFF) {
    case kScale:
        // The class is settled, so the low byte is dropped: 0x101 becomes 0x100, the keepaspect
        // bit that placeBitmap() tests.
        return new UScaledImage(frame, bitmap, style & ~0xFF);
    case kHRepeat:
    case kVRepeat:
    case kHRepeat | kVRepeat:
        return new URepeatedImage(frame, bitmap, style);
    case kAnimate:
        return new UAnimatedImage(frame, bitmap, true);
    case kCustom:
    case kCustom | kScale:
        return bitmap ? new UCustomImage(frame, bitmap, style, nullptr) : nullptr;
    case kTiledMargin:
        return new UTiledMarginImage(frame, bitmap, style, kDefaultMargin);
    case kTiledBorder:
        return new UTiledBorderImage(frame, bitmap, style, kDefaultMargin);
    default:
        return new UImage(frame, bitmap);
    }
}

UImage::UImage() = default;

UImage::UImage(const URect& rect, UBitmap* bitmap) : UView(rect) {
    if (bitmap) {
        bitmap->addRef();
        URect sized(frame);
        // Width and height are filled in separately: a frame 0 wide and 50 high with a 32 by 32
        // bitmap becomes 32 by 50.
        if (sized.getWidth() <= 0) sized.right = sized.left + bitmap->getWidth();
        if (sized.getHeight() <= 0) sized.bottom = sized.top + bitmap->getHeight();
        frame = sized;
        // The frame was assigned directly, so the client rectangle has to be brought in line with
        // it.
        updateClientRect();
    }
    // A null bitmap is listed too; setBitmap() later finds that entry through the null current and
    // replaces it.
    bitmaps.add(bitmap);
    current = bitmap;
}

UImage::UImage(const URect& rect, int32 firstResourceId, int32 count, int32 resourceFile) : UView(rect) {
    // The list takes over the reference a new bitmap starts with, so there is no addRef() here. A
    // count of 0 or less leaves the list empty and current null.
    for (int32 i = 0; i < count; ++i)
        bitmaps.add(new UBitmapResource(firstResourceId + i, resourceFile));
    current = bitmapAt(0);
}

UImage::UImage(const UImage& other)
    : UView(other), bitmaps(other.bitmaps), receiver(other.receiver), drawMode(other.drawMode) {
    // The copied list names the same bitmaps, so this object needs its own references for its
    // destructor to release. current can then be taken over as it is.
    for (int32 i = 0; i < bitmaps.getCount(); ++i)
        if (CmObject* each = bitmaps.at(i)) each->addRef();
    current = other.current;
}

UImage::~UImage() {
    for (int32 i = 0; i < bitmaps.getCount(); ++i)
        if (CmObject* each = bitmaps.at(i)) each->release();
}

UBitmap* UImage::bitmapAt(int32 index) const {
    return index >= 0 && index < bitmaps.getCount() ? static_cast<UBitmap*>(bitmaps.at(index)) : nullptr;
}

void UImage::setBitmap(UBitmap* bitmap) {
    // Counted before the old one is released, so passing the bitmap already shown does not destroy
    // it on the way.
    if (bitmap) bitmap->addRef();
    // The first entry equal to current goes and the new bitmap is put at the end, so later indexes
    // move down by one. With A, B, C listed and A current, setting D gives B, C, D.
    for (int32 i = 0; i < bitmaps.getCount(); ++i)
        if (bitmaps.at(i) == current) {
            bitmaps.removeAt(i);
            if (current) current->release();
            break;
        }
    current = nullptr;
    if (bitmap) {
        bitmaps.add(bitmap);
        current = bitmap;
    }
    invalidateAll();
}

void UImage::addBitmap(UBitmap* bitmap) {
    if (bitmap) bitmap->addRef();
    bitmaps.add(bitmap);
    // Entry 0 is chosen, which is the new bitmap when the list was empty before.
    if (!current) {
        current = bitmapAt(0);
        invalidateAll();
    }
}

void UImage::addResourceBitmap(int32 resourceId, int32 resourceFile) {
    auto* bitmap = new UBitmapResource(resourceId, resourceFile);
    addBitmap(bitmap);
    // addBitmap() took its own reference, so the one from new is given back and the list is the
    // owner.
    bitmap->release();
}

// An index out of range makes current null, and the view then has no bitmap to draw.
void UImage::selectBitmap(int32 index) {
    UBitmap* chosen = bitmapAt(index);
    if (chosen == current) return;
    current = chosen;
    invalidateAll();
}

bool UImage::drawNatural(UDrawPort& port, const URect& updateRect) {
    if (!current) return false;
    const URect rect(0, 0, current->getWidth(), current->getHeight());
    URect shown;
    // The update rectangle decides whether to draw at all; the bitmap is then drawn whole.
    if (rect.intersection(updateRect, shown)) port.drawBitmapRect(current, rect, rect, drawMode);
    return true;
}

bool UImage::drawBackground(const URect& updateRect) {
    if (!current) return false;
    UDrawPort port(this);
    // drawNatural() places the bitmap at 0, 0 and compares it with a frame-relative rectangle, so
    // the port has to use the same coordinates before the call.
    port.useFrameCoordinates();
    return drawNatural(port, updateRect);
}

void UImage::tellReceiver(const char* name, const UPoint& where) {
    // receiver is a plain pointer without a count, so whoever sets it must keep the object alive
    // or clear the pointer first.
    if (!receiver) return;
    FMessage message(name);
    message.setObject("Where", new UPoint(where), 1);
    message.setObject("View", this, 0);
    receiver->notify(&message);
}

bool UImage::mouseDown(const UPoint& where) {
    // The receiver hears of the click before the base class handles it, and its answer does not
    // affect the result.
    tellReceiver("MouseDown", where);
    return UView::mouseDown(where);
}

bool UImage::mouseUp(const UPoint& where) {
    tellReceiver("MouseUp", where);
    return UView::mouseUp(where);
}

bool UImage::mouseMoved(const UPoint& where) {
    tellReceiver("MouseMove", where);
    // Moves are passed on but reported as not handled, and UView is not asked.
    return false;
}

// --- UScaledImage ---

UScaledImage::UScaledImage(const URect& frame, UBitmap* bitmap, int32 scaleFlags)
    : UImage(frame, bitmap), flags(scaleFlags) {}

// With keepaspect, a 200 by 60 bitmap in a 100 by 50 view compares 200 * 50 with 60 * 100. The
// width overflows more, so it is shown 100 wide and 60 * 100 / 200 = 30 high, at (0, 10, 100, 40).
// A 40 by 20 bitmap fits and sits at (30, 15, 70, 35).
URect UScaledImage::placeBitmap(int32 width, int32 height) const {
    const int32 w = getWidth(), h = getHeight();
    if (!(flags & kKeepAspect)) return URect(0, 0, w, h);
    int32 shownWidth = width, shownHeight = height;
    if (width > w || height > h) {
        // The side that overflows more decides the scale.
        if (int64(width) * h > int64(height) * w) {
            shownWidth = w;
            // The product is taken in 64 bits so that it cannot overflow. A side that rounds to 0
            // is raised to 1: a 1000 by 1 bitmap in a width of 100 would otherwise vanish.
            shownHeight = int32(std::max<int64>(1, int64(height) * w / width));
        } else {
            shownHeight = h;
            shownWidth = int32(std::max<int64>(1, int64(width) * h / height));
        }
    }
    const int32 left = (w - shownWidth) / 2, top = (h - shownHeight) / 2;
    return URect(left, top, left + shownWidth, top + shownHeight);
}

bool UScaledImage::drawBackground(const URect&) {
    if (!current) return false;
    const int32 width = current->getWidth(), height = current->getHeight();
    // placeBitmap() divides by these sizes, so an empty bitmap has to stop here.
    if (width <= 0 || height <= 0) return false;
    UDrawPort port(this);
    // With keepaspect the fit picks the mode: white key at natural size, plain copy when scaled
    // down. drawMode applies to the stretched form.
    const bool fits = width <= getWidth() && height <= getHeight();
    const int16 fitted = fits ? int16(UBitmap::kModeWhiteKey) : int16(UBitmap::kModeCopy);
    const int16 mode = (flags & kKeepAspect) ? fitted : drawMode;
    port.drawBitmapRect(current, URect(0, 0, width, height), placeBitmap(width, height), mode);
    return true;
}

bool UScaledImage::sizeChanged(const URect& oldClientRect) {
    // Scale and position follow the view's size, so the part that stays visible is out of date
    // too.
    invalidateAll();
    return UImage::sizeChanged(oldClientRect);
}

// --- URepeatedImage ---

URepeatedImage::URepeatedImage(const URect& frame, UBitmap* bitmap, int32 repeatFlags)
    : UImage(frame, bitmap), flags(repeatFlags) {}

bool URepeatedImage::drawBackground(const URect& updateRect) {
    if (!current) return false;
    UDrawPort port(this);
    URect area;
    getClientBounds(area);
    // create() passes the style on whole: 2 repeats across, 4 repeats down, 6 does both. Flags
    // with neither bit also take the vertical branch.
    if (!(flags & kHRepeat))
        drawBitmapTiledVertically(port, current, area, area);
    else if (flags & kVRepeat)
        drawBitmapTiled(port, current, area, area);
    else
        drawBitmapTiledHorizontally(port, current, area, area);
    return true;
}

// --- UAnimatedImage ---

UAnimatedImage::UAnimatedImage(const URect& frame, UBitmap* bitmap, bool start)
    : UImage(frame, bitmap), autoStart(start) {
    // The class check is what makes the cast valid. Without a film strip animation stays null, and
    // the view draws like a plain image.
    if (bitmap && bitmap->isKindOf(UFilmStrip::kClassName)) {
        animation = new UFilmStripAnimation(this, static_cast<UFilmStrip*>(bitmap));
        animation->setMode(UAnimation::kRepeat | UAnimation::kForward);
    }
}

// A copy plays its own animation of the same strip.
UAnimatedImage::UAnimatedImage(const UAnimatedImage& other) : UImage(other), autoStart(other.autoStart) {
    if (other.animation) {
        // The animation is built for one view, so the original's pointer cannot simply be shared.
        // The mode is carried over; starting is left to show(), attached() or a call of start().
        animation = new UFilmStripAnimation(this, other.animation->getFilmStrip());
        animation->setMode(other.animation->getFlags());
    }
}

UAnimatedImage::~UAnimatedImage() {
    if (animation) {
        // release() gives up this view's reference only. Stopping first keeps an animation that
        // someone else still holds from running on for a view that is gone.
        animation->stopTimer();
        animation->release();
    }
}

void UAnimatedImage::setAnimation(UFilmStripAnimation* value) {
    // Counted first, so setting the animation already held stops it without freeing it. The new
    // one is not started here.
    if (value) value->addRef();
    if (animation) {
        animation->stopTimer();
        animation->release();
    }
    animation = value;
}

void UAnimatedImage::start() {
    if (animation) animation->start();
}

void UAnimatedImage::stop() {
    if (animation) animation->stopTimer();
}

bool UAnimatedImage::drawBackground(const URect& updateRect) {
    if (!animation) return UImage::drawBackground(updateRect);
    UDrawPort port(this);
    URect area;
    getClientBounds(area);
    // The frame the animation stepped the strip to, centred.
    UFilmStrip* strip = animation->getFilmStrip();
    if (!strip) return true;
    // A view 100 wide and a frame 40 wide give an offset of 30. A frame wider than the view gets a
    // negative offset and overhangs on both sides.
    const int32 left = area.left + (area.getWidth() - strip->getFrameWidth()) / 2;
    const int32 top = area.top + (area.getHeight() - strip->getFrameHeight()) / 2;
    strip->drawFrameAt(port, UPoint(left, top), strip->getCurrentFrame());
    return true;
}

bool UAnimatedImage::show() {
    // A view may be shown before or after it is attached, so both show() and attached() start
    // playback, and both hide() and removed() stop it.
    if (animation && autoStart) start();
    return UImage::show();
}

bool UAnimatedImage::hide() {
    stop();
    return UImage::hide();
}

bool UAnimatedImage::attached(UView* to) {
    // A hidden view stays still when attached; show() starts it later.
    if (animation && autoStart && isVisible()) start();
    return UImage::attached(to);
}

bool UAnimatedImage::removed(UView* from) {
    stop();
    return UImage::removed(from);
}

int32 UAnimatedImage::notify(FMessage* message) {
    // The done message counts as handled even without a receiver. Other messages go directly to
    // CmObject::notify().
    if (message && message->hasName(UAnimation::kDoneMessage)) {
        if (receiver) receiver->notify(message);
        return 1;
    }
    return CmObject::notify(message);
}

// --- UTiledMarginImage and UTiledBorderImage ---

UTiledMarginImage::UTiledMarginImage(const URect& frame, UBitmap* bitmap, int32 imageType, const URect& widths)
    : UImage(frame, bitmap), margins(widths), type(imageType) {}

UTiledMarginImage::UTiledMarginImage(const URect& frame, UBitmap* bitmap, int32 imageType, int32 margin)
    : UTiledMarginImage(frame, bitmap, imageType, URect(margin, margin, margin, margin)) {}

void UTiledMarginImage::drawParts(UDrawPort& port, bool centre) {
    // The caller must have checked that current is not null.
    const int32 bw = current->getWidth(), bh = current->getHeight();
    const int32 w = getWidth(), h = getHeight();
    // Margins larger than the bitmap or the view shrink to what there is.
    const int32 l = std::clamp(int32(margins.left), 0, std::min(bw, w)),
                t = std::clamp(int32(margins.top), 0, std::min(bh, h));
    // Left and top are settled first, and right and bottom get what remains, so opposite parts do
    // not overlap. With a 30 wide bitmap, a 100 wide view and margins of 18, l is 18 and r is
    // min(30 - 18, 100 - 18) = 12. The middle source is then 0 wide, and repeatPart() skips the
    // top and bottom edges and the centre.
    const int32 r = std::clamp(int32(margins.right), 0, std::min(bw - l, w - l));
    const int32 b = std::clamp(int32(margins.bottom), 0, std::min(bh - t, h - t));
    // Fixed for the nine parts; the mode given to setDrawMode() is not used here.
    const int16 mode = UBitmap::kModeWhiteKey;
    copyPart(port, current, URect(0, 0, l, t), URect(0, 0, l, t), mode);
    copyPart(port, current, URect(bw - r, 0, bw, t), URect(w - r, 0, w, t), mode);
    copyPart(port, current, URect(0, bh - b, l, bh), URect(0, h - b, l, h), mode);
    copyPart(port, current, URect(bw - r, bh - b, bw, bh), URect(w - r, h - b, w, h), mode);
    repeatPart(port, current, URect(l, 0, bw - r, t), URect(l, 0, w - r, t), mode);
    repeatPart(port, current, URect(l, bh - b, bw - r, bh), URect(l, h - b, w - r, h), mode);
    repeatPart(port, current, URect(0, t, l, bh - b), URect(0, t, l, h - b), mode);
    repeatPart(port, current, URect(bw - r, t, bw, bh - b), URect(w - r, t, w, h - b), mode);
    if (centre) repeatPart(port, current, URect(l, t, bw - r, bh - b), URect(l, t, w - r, h - b), mode);
}

bool UTiledMarginImage::drawBackground(const URect&) {
    if (!current) return false;
    UDrawPort port(this);
    drawParts(port, true);
    return true;
}

bool UTiledMarginImage::sizeChanged(const URect& oldClientRect) {
    // The right and bottom parts move with the view's edges, so their old places must be redrawn
    // as well.
    invalidateAll();
    return UImage::sizeChanged(oldClientRect);
}

bool UTiledBorderImage::drawBackground(const URect&) {
    if (!current) return false;
    UDrawPort port(this);
    drawParts(port, false);
    return true;
}

// --- UScaledBitmap ---

UScaledBitmap::UScaledBitmap(UBitmap* bitmap) : source(bitmap) {
    if (source) {
        source->addRef();
        // At the source's own size scaled becomes the source itself, which then has two references
        // from this object.
        setSize(UPoint(source->getWidth(), source->getHeight()));
    }
}

UScaledBitmap::~UScaledBitmap() {
    if (scaled) scaled->release();
    if (source) source->release();
}

void UScaledBitmap::setSize(const UPoint& wanted) {
    // Recorded even without a source, so that a later setSource() can build the copy at this size.
    size = wanted;
    if (scaled) {
        // Only the size is compared, so this return relies on scaled having been made from the
        // present source.
        if (scaled->getWidth() == size.x && scaled->getHeight() == size.y) return;
        scaled->release();
        scaled = nullptr;
    }
    // scaled is null from here on, so users of getScaled() have to test it.
    if (!source || size.x <= 0 || size.y <= 0) return;
    if (source->getWidth() == size.x && source->getHeight() == size.y) {
        scaled = source;
        // The extra reference lets scaled be released the same way whether it is the source or a
        // copy.
        scaled->addRef();
        return;
    }
    // Made from the source and not from the earlier copy, so repeated resizing does not add up
    // losses.
    auto* copy = new UDIBitmap(size, 24);
    URect from, to;
    source->getBounds(from);
    copy->getBounds(to);
    copy->blitFrom(source, from, to, 0);
    scaled = copy;
}

void UScaledBitmap::setSource(UBitmap* bitmap) {
    if (bitmap) bitmap->addRef();
    // The old copy has to go before setSize() runs; one of matching size would be kept there and
    // go on showing the old picture.
    if (scaled) scaled->release();
    scaled = nullptr;
    if (source) source->release();
    source = bitmap;
    setSize(size);
}

// --- UCustomImage ---

UCustomImage::UCustomImage(const URect& frame, UBitmap* bitmap, int32 imageType, const char* name)
    : UImage(frame, bitmap), key(name ? name : ""), type(imageType), scaledBitmap(new UScaledBitmap(bitmap)) {}

UCustomImage::UCustomImage(const UCustomImage& other)
    : UImage(other), ISkinDependent(), key(other.key), type(other.type), picturePath(other.picturePath),
      scaledBitmap(other.scaledBitmap) {
    // Both images use the same scaled bitmap object, each with its own reference, so a source or
    // size set through one is seen by the other.
    if (picturePath) picturePath->addRef();
    scaledBitmap->addRef();
}

UCustomImage::~UCustomImage() {
    if (picturePath) picturePath->release();
    scaledBitmap->release();
}

void UCustomImage::makeKey() {
    // A key given to the constructor or made earlier stands, even when the view is attached
    // elsewhere.
    if (!key.isEmpty()) return;
    // The key is the class name, the skin's name and the base view's name, joined by backslashes,
    // with missing names left out. Images with the same key share one remembered picture.
    key = kClassName;
    FTypes::String skinName;
    if (UIWizard* wizard = UIWizard::peekInstance())
        if (wizard->getDescription().getInfo("Skin-Name", skinName) && !skinName.isEmpty()) {
            key.append("\\");
            key.append(skinName.str());
        }
    // This needs the parent chain, hence the call from attached(). The walk ends at the nearest
    // base view, named or not.
    for (UView* v = parent; v; v = v->getParent())
        if (v->isKindOf(UBaseView::kClassName)) {
            if (!v->getName().isEmpty()) {
                key.append("\\");
                key.append(v->getName().str());
            }
            break;
        }
}

bool UCustomImage::loadPicture(const FNPath& path) {
    std::string native;
    FTypes::String text;
    if (path.getNativeText(text) && text.str()) native = text.str();
    // With an error code is_regular_file() answers false on failure instead of throwing.
    std::error_code error;
    // A folder or a file that is gone is no picture.
    if (native.empty() || !std::filesystem::is_regular_file(native, error)) return false;
    auto* decoded = new UDIBitmap(path, 24);
    const bool hasPixels = decoded->getWidth() > 0 && decoded->getHeight() > 0 && decoded->getBuffer();
    // The fields change only once there are pixels, so a failed load keeps the old picture and
    // path.
    if (hasPixels) {
        scaledBitmap->setSource(decoded);
        if (picturePath) picturePath->release();
        picturePath = new FNPath(path);
    }
    // On success setSource() holds its own reference by now; on failure this frees the bitmap.
    decoded->release();
    return hasPixels;
}

bool UCustomImage::findImagePath(UDragPack* pack, FNPath& out) {
    if (!pack) return false;
    CmLinkedList types;
    collectGraphicFileTypes(types, false);
    // The first item with an image file's extension wins. The content is not looked at here;
    // loadPicture() finds out when the file is dropped.
    for (int32 i = 0; i < pack->getCount(); ++i) {
        CmObject* item = pack->getItemAs(i, "FNPath");
        if (!item) continue;
        auto* path = static_cast<FNPath*>(item);
        FTypes::String extension;
        bool image = false;
        // A folder's name can have an extension too, so folders are ruled out first.
        if (!path->isFolder() && path->getExtension(extension) && !extension.isEmpty())
            for (int32 t = 0; t < types.getCount() && !image; ++t) {
                auto* type = static_cast<FFileType*>(types.at(t));
                image = type->getExtension().compare(extension.str(), 2) == 0 ||
                        type->getUnixExtension().compare(extension.str(), 2) == 0;
            }
        // Copied before release(), which may free the path.
        if (image) out = *path;
        item->release();
        if (image) return true;
    }
    return false;
}

bool UCustomImage::mouseOverThis() const {
    UWindow* window = const_cast<UCustomImage*>(this)->getWindow();
    if (!window) return true;
    UPoint where;
    window->getMousePosition(where);
    UView* under = window->findViewAt(where, true);
    // Images and frames lying over this view let the drop through; a view of another kind keeps it
    // from being accepted here.
    return !under || under == this || under->isKindOf(UImage::kClassName) || under->isKindOf(UFrame::kClassName);
}

bool UCustomImage::dragEnter(const UPoint&, UDragPack* pack) {
    FNPath path;
    return findImagePath(pack, path) && mouseOverThis();
}

bool UCustomImage::dragOver(const UPoint& where, UDragPack* pack) {
    // The answer can change as the mouse crosses other views, so it is worked out again.
    return dragEnter(where, pack);
}

int32 UCustomImage::receiveDrop(const UPoint&, UDragPack* pack) {
    FNPath path;
    // A file that is no picture, or does not decode, is refused.
    if (!findImagePath(pack, path) || !loadPicture(path)) return 0;
    invalidateAll();
    return 2;
}

bool UCustomImage::attached(UView* to) {
    const bool result = UImage::attached(to);
    makeKey();
    // Brings back what removed() stored under the same key. If the file is gone or no longer
    // decodes, the present picture stays.
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (auto* stored = static_cast<FNPath*>(pool->getObject(key.str(), kPathEntry, "FNPath", 0)))
            if (loadPicture(*stored)) invalidateAll();
    return result;
}

bool UCustomImage::removed(UView* from) {
    // Without a replaced picture nothing is written, so an earlier entry under the key is kept.
    if (picturePath && !key.isEmpty())
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
            // The pool gets a copy because this view releases its own path later. If setObject()
            // refuses, the copy is still to be freed here.
            auto* copy = new FNPath(*picturePath);
            if (!pool->setObject(key.str(), kPathEntry, copy, 0)) copy->release();
        }
    return UImage::removed(from);
}

void UCustomImage::skinReset() {
    // The stored entry has to go, or the next attached() would load the file again; picturePath
    // has to go, or the next removed() would write it back.
    if (!key.isEmpty())
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setObject(key.str(), kPathEntry, nullptr, 0);
    if (picturePath) {
        picturePath->release();
        picturePath = nullptr;
    }
    // Loading a picture changes the scaled bitmap's source and leaves current alone, so current is
    // what to return to.
    if (scaledBitmap->getSource() != current) {
        scaledBitmap->setSource(current);
        invalidateAll();
        if (UWindow* window = getWindow()) window->update(true);
    }
}

bool UCustomImage::drawBackground(const URect&) {
    UBitmap* shown = scaledBitmap->getSource();
    if (!shown) return false;
    UDrawPort port(this);
    if (type & kScale) {
        // Setting the size while drawing makes the copy follow the view; at an unchanged size
        // setSize() keeps the copy it has.
        scaledBitmap->setSize(UPoint(getWidth(), getHeight()));
        if (UBitmap* scaled = scaledBitmap->getScaled())
            port.drawBitmapRect(scaled, URect(0, 0, scaled->getWidth(), scaled->getHeight()),
                                URect(0, 0, getWidth(), getHeight()), drawMode);
        return true;
    }
    const URect rect(0, 0, shown->getWidth(), shown->getHeight());
    port.drawBitmapRect(shown, rect, rect, drawMode);
    return true;
}
