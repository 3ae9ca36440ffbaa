/*
 * Saves and restores a point in two forms, as a pair of 32-bit integers in an archive's stream and
 * as two named attributes.
 */
#include "framework/ui/drawing/UPoint.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

CM_IMPLEMENT_CLASS(UPoint, CmObject, 0)

bool UPoint::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // The old coordinates survive only when there is no stream; past this point both are
    // overwritten, whether or not the reads succeed.
    int32 h = 0;
    int32 v = 0;
    const bool ok = stream->readInt32(&h) && stream->readInt32(&v);
    x = h;
    y = v;
    return archive.finishMembers(ok);
}

bool UPoint::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    const bool ok = stream && stream->writeInt32(x) && stream->writeInt32(y);
    return archive.finishMembers(ok);
}

bool UPoint::storeAttributes(FAttributes& attributes) {
    attributes.setInt("H", x);
    attributes.setInt("V", y);
    return true;
}

bool UPoint::loadAttributes(FAttributes& attributes) {
    attributes.getInt("H", x);
    attributes.getInt("V", y);
    return true;
}
