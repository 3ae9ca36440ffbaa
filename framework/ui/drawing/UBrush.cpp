/*
 * Keeps the brush's counted hold on its pattern bitmap, and saves and loads the brush in a binary
 * and a named form. Constructors, assignment and destructor change the bitmap through
 * setPatternBitmap, which balances the references. Neither stored form contains the bitmap, so
 * loading leaves the present one in place.
 */
#include "framework/ui/drawing/UBrush.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/ui/drawing/UBitmap.h"

CM_IMPLEMENT_CLASS(UBrush, CmObject, 2)

UBrush::UBrush(UBitmap* bitmap) : color(0) {
    setPatternBitmap(bitmap);
}

// The field initialisers have already set patternBitmap to null, so the assignment finds no old
// bitmap to release.
UBrush::UBrush(const UBrush& other) : CmObject(other) {
    *this = other;
}

UBrush& UBrush::operator=(const UBrush& other) {
    color = other.color;
    mode = other.mode;
    pattern = other.pattern;
    setPatternBitmap(other.patternBitmap);
    alpha = other.alpha;
    antialias = other.antialias;
    return *this;
}

UBrush::~UBrush() {
    setPatternBitmap(nullptr);
}

void UBrush::setPatternBitmap(UBitmap* bitmap) {
    // Matters when the same bitmap is set again, as in self-assignment: a count of 1 goes to 2 and
    // back, where the other order would pass through 0.
    if (bitmap) bitmap->incRef();
    UBitmap* old = patternBitmap;
    patternBitmap = bitmap;
    if (old) old->decRef();
}

bool UBrush::read(FArchive& archive) {
    if (!color.read(archive)) return false;
    FStream* stream = archive.getStream();
    bool ok = stream && stream->readInt16(&mode) && stream->readInt16(&pattern) && stream->readFloat(&alpha);
    // Version 1 ended after the alpha.
    if (ok && archive.getVersion() > 1) ok = stream->readBool(&antialias);
    return archive.finishMembers(ok);
}

bool UBrush::write(FArchive& archive) {
    if (!color.write(archive)) return false;
    FStream* stream = archive.getStream();
    // The order must match read, which has no names to go by.
    const bool ok = stream && stream->writeInt16(mode) && stream->writeInt16(pattern) && stream->writeFloat(alpha) &&
                    stream->writeBool(antialias);
    return archive.finishMembers(ok);
}

bool UBrush::storeAttributes(FAttributes& attributes) {
    attributes.storeObject("Color", &color);
    attributes.setInt("Mode", mode);
    attributes.setInt("Pattern", pattern);
    attributes.setFloat("Alpha", alpha);
    attributes.setInt("Antialias", antialias ? 1 : 0);
    return true;
}

bool UBrush::loadAttributes(FAttributes& attributes) {
    attributes.restoreObject("Color", &color);
    attributes.getInt("Mode", mode);
    attributes.getInt("Pattern", pattern);
    attributes.getFloat("Alpha", alpha);
    if (attributes.contains("Antialias")) antialias = attributes.getInt("Antialias") > 0;
    return true;
}
