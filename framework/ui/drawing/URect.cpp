/*
 * Saves and restores a rectangle as four integers, in a fixed order in an archive's stream and by
 * name in attributes.
 */
#include "framework/ui/drawing/URect.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

CM_IMPLEMENT_CLASS(URect, CmObject, 0)

bool URect::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // This order must match write(); it differs from the constructor's left, top, right, bottom.
    int32* const fields[4] = {&top, &left, &bottom, &right};
    bool ok = true;
    for (int32* field : fields) {
        int32 value = 0;
        // After the first failure nothing more is read: if bottom fails, top and left keep their
        // new values while bottom and right become 0.
        if (ok) ok = stream->readInt32(&value);
        *field = ok ? value : 0;
    }
    return archive.finishMembers(ok);
}

bool URect::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    const bool ok = stream && stream->writeInt32(top) && stream->writeInt32(left) && stream->writeInt32(bottom) &&
                    stream->writeInt32(right);
    return archive.finishMembers(ok);
}

bool URect::storeAttributes(FAttributes& attributes) {
    attributes.setInt("L", left);
    attributes.setInt("T", top);
    attributes.setInt("R", right);
    attributes.setInt("B", bottom);
    return true;
}

bool URect::loadAttributes(FAttributes& attributes) {
    attributes.getInt("L", left);
    attributes.getInt("T", top);
    attributes.getInt("R", right);
    attributes.getInt("B", bottom);
    return true;
}
