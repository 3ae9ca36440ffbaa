/*
 * Saves and loads a pen: the colour goes first through its own read or write, then five scalars
 * follow on the stream. Both directions must keep the same order and widths.
 */
#include "framework/ui/drawing/UPen.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

CM_IMPLEMENT_CLASS(UPen, CmObject, 0)

bool UPen::read(FArchive& archive) {
    mode = 0;
    pattern = 0;
    width = 0;
    alpha = 0.f;
    antialias = false;
    if (!color.read(archive)) return false;
    FStream* stream = archive.getStream();
    // The chain stops at the first failed read, so later fields keep the zeros set above.
    const bool ok = stream && stream->readInt16(&mode) && stream->readInt16(&pattern) && stream->readInt32(&width) &&
                    stream->readFloat(&alpha) && stream->readBool(&antialias);
    return archive.finishMembers(ok);
}

bool UPen::write(FArchive& archive) {
    if (!color.write(archive)) return false;
    FStream* stream = archive.getStream();
    const bool ok = stream && stream->writeInt16(mode) && stream->writeInt16(pattern) && stream->writeInt32(width) &&
                    stream->writeFloat(alpha) && stream->writeBool(antialias);
    return archive.finishMembers(ok);
}
