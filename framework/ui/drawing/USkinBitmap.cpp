/*
 * Stands in for a bitmap of the skin by forwarding calls to the one found under its name. resolve
 * does the lookup, at construction and again from skinChanged, and holds one reference on the
 * result until the next lookup or the destructor. While nothing is resolved, the forwarding
 * methods answer with 0, false, null or a default rectangle, so callers need no check first.
 */
#include "framework/ui/drawing/USkinBitmap.h"

#include "framework/ui/skin/UIWizard.h"

USkinBitmap::USkinBitmap(const char* bitmapName) : name(bitmapName ? bitmapName : "") {
    // This class's own resolve runs here even for a subclass that overrides it, since a virtual
    // call in a constructor does not reach further down.
    resolve();
}

USkinBitmap::USkinBitmap(const USkinBitmap& other)
    : UBitmap(other), ISkinDependent(Unregistered{}), resolved(other.resolved), name(other.name) {
    if (resolved) resolved->addRef();
}

USkinBitmap::~USkinBitmap() {
    releaseObject(resolved);
}

void USkinBitmap::resolve() {
    UBitmap* old = resolved;
    // Cleared before the release, so without a wizard or description the bitmap stays unresolved
    // and no old pointer is left behind.
    resolved = nullptr;
    releaseObject(old);
    UIWizard* wizard = UIWizard::peekInstance();
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    if (!description) return;
    resolved = description->getBitmap(name.str() ? name.str() : "", 1);
    if (resolved) resolved->addRef();
}

void* USkinBitmap::getImage() {
    return resolved ? resolved->getImage() : nullptr;
}

URect& USkinBitmap::getBounds(URect& out) {
    if (resolved) return resolved->getBounds(out);
    out = URect();
    return out;
}

int32 USkinBitmap::getWidth() {
    return resolved ? resolved->getWidth() : 0;
}

int32 USkinBitmap::getHeight() {
    return resolved ? resolved->getHeight() : 0;
}

int32 USkinBitmap::getBitDepth() {
    return resolved ? resolved->getBitDepth() : 0;
}

// Changes the resolved bitmap itself, so other holders of it see the colour; resolve does not
// carry it over to the next bitmap.
void USkinBitmap::setTransparentColor(const UColor& color) {
    if (resolved) resolved->setTransparentColor(color);
}

void USkinBitmap::clearTransparentColor() {
    if (resolved) resolved->clearTransparentColor();
}

bool USkinBitmap::hasTransparentColor() {
    return resolved && resolved->hasTransparentColor();
}

UColor* USkinBitmap::getTransparentColor() {
    return resolved ? resolved->getTransparentColor() : nullptr;
}

bool USkinBitmap::loadImage() {
    return resolved && resolved->loadImage();
}

bool USkinBitmap::blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) {
    return resolved && resolved->blitFrom(source, sourceRect, destRect, mode);
}

bool USkinBitmap::transferFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) {
    return resolved && resolved->transferFrom(source, sourceRect, destRect, mode);
}

UBitmap* USkinBitmap::getSection(const URect& rect) {
    return resolved ? resolved->getSection(rect) : nullptr;
}

bool USkinBitmap::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    return resolved && resolved->draw(device, sourceRect, destRect, mode);
}

bool USkinBitmap::markModifiedAt(const UPoint& point) {
    const UPoint copy(point);
    return resolved && resolved->markModifiedAt(copy);
}
