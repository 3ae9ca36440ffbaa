/*
 * Keeps a shadow's values in step with a device colour made from its colour and alpha. Each
 * constructor and each change of colour or alpha ends in rebuildColor, while offset and blur leave
 * the device colour alone. The archive and attribute paths write into the members directly and so
 * rebuild once at the end.
 */
#include "framework/ui/drawing/UShadow.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/drawing/UDeviceColor.h"

CM_IMPLEMENT_CLASS(UShadow, CmObject, 0)

UShadow::UShadow() {
    rebuildColor();
}

UShadow::UShadow(const FTypes::Point& shadowOffset) : offset(shadowOffset) {
    rebuildColor();
}

UShadow::UShadow(const FTypes::Point& shadowOffset, const UColor& shadowColor, float blur, float shadowAlpha)
    : offset(shadowOffset), color(shadowColor), alpha(shadowAlpha), blurFactor(blur) {
    rebuildColor();
}

// The cached device colour is not copied: the new shadow builds one of its own, since each
// destructor releases its own reference.
UShadow::UShadow(const UShadow& other)
    : CmObject(other), offset(other.offset), color(other.color), alpha(other.alpha), blurFactor(other.blurFactor) {
    rebuildColor();
}

UShadow& UShadow::operator=(const UShadow& other) {
    offset = other.offset;
    alpha = other.alpha;
    blurFactor = other.blurFactor;
    // Comes after alpha is assigned, because the rebuild in setColor reads it.
    setColor(other.color);
    return *this;
}

UShadow::~UShadow() {
    releaseObject(cachedColor);
}

void UShadow::setColor(const UColor& newColor) {
    color = newColor;
    rebuildColor();
}

void UShadow::setAlpha(float newAlpha) {
    alpha = newAlpha;
    rebuildColor();
}

void UShadow::rebuildColor() {
    releaseObject(cachedColor);
    // A component of 32768 becomes 0.5; alpha is passed on unscaled.
    const float rgba[4] = {float(color.red) / 65536.f, float(color.green) / 65536.f, float(color.blue) / 65536.f,
                           alpha};
    cachedColor = new UDeviceColor(UColorSpace::getGlobal(), rgba);
}

bool UShadow::read(FArchive& archive) {
    bool ok = offset.read(archive) && color.read(archive);
    if (ok) {
        FStream* stream = archive.getStream();
        ok = stream && stream->readFloat(&alpha) && stream->readFloat(&blurFactor);
        // An error the archive already reports is kept; kStreamInvalid only fills in when there is
        // none.
        if (!ok && archive.status == FArchive::kStatusOk) archive.setStatus(FArchive::kStreamInvalid);
    }
    // Runs after a failed read too, as the colour or alpha may already have been replaced.
    rebuildColor();
    return ok && archive.getStatus() == FArchive::kStatusOk;
}

bool UShadow::write(FArchive& archive) {
    if (!offset.write(archive) || !color.write(archive)) return false;
    FStream* stream = archive.getStream();
    const bool ok = stream && stream->writeFloat(alpha) && stream->writeFloat(blurFactor);
    return archive.finishMembers(ok);
}

bool UShadow::storeAttributes(FAttributes& attributes) {
    attributes.storeObject("Offset", &offset);
    attributes.storeObject("Color", &color);
    attributes.setFloat("Alpha", alpha);
    attributes.setFloat("BlurFactor", blurFactor);
    return true;
}

bool UShadow::loadAttributes(FAttributes& attributes) {
    attributes.restoreObject("Offset", &offset);
    attributes.restoreObject("Color", &color);
    attributes.getFloat("Alpha", alpha);
    attributes.getFloat("BlurFactor", blurFactor);
    rebuildColor();
    return true;
}
