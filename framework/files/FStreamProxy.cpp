/*
 * Maps a window of another stream onto positions of its own. Seeking mostly just records a clamped
 * target in current, which is kept in the wrapped stream's coordinates; read and write first move
 * the wrapped stream there, cut the count to the window, and then take current back from it.
 */
#include "framework/files/FStreamProxy.h"

#include <cstdint>

CM_IMPLEMENT_CLASS(FStreamProxy, FStream, 0)

FStreamProxy::FStreamProxy(FStream* stream, int64 start, int64 length, int32 flags)
    : stream(stream), start(start), current(start), length(length), flags(flags) {
    if (stream) {
        setFileType(stream->getFileType());
        // Copied once: a later change of the wrapped stream's flag does not reach the proxy.
        swap = stream->swap;
    }
}

void FStreamProxy::flush() {
    if (stream) stream->flush();
}

namespace {
// Targets beyond the int64 range end up clamped to the window like any other.
int64 saturatedAdd(int64 a, int64 b) {
    int64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both terms have the same sign, so b alone tells the direction.
    return b > 0 ? INT64_MAX : INT64_MIN;
}
} // namespace

int64 FStreamProxy::windowEnd() const {
    return saturatedAdd(start, length);
}

int64 FStreamProxy::prepareTransfer(int64 count) {
    // A stream left elsewhere would transfer bytes of another place.
    if (stream->seek(current, 0) != current) return -1;
    if (!isBounded()) return count;
    int64 at = stream->tell();
    int64 end = windowEnd();
    if (at > end) return -1;
    // With start 100 and length 50, a request for 20 bytes at 140 is cut to 10; at 150 it becomes
    // 0.
    return count > end - at ? end - at : count;
}

int64 FStreamProxy::read(void* buffer, int64 count) {
    if (!stream) return -1;
    if (count <= 0) return 0;
    int64 n = prepareTransfer(count);
    if (n <= 0) return n;
    int64 result = stream->read(buffer, n);
    // Asking the wrapped stream keeps current right after a short transfer.
    current = stream->tell();
    return result;
}

int64 FStreamProxy::write(const void* data, int64 count) {
    if (!stream) return -1;
    if (count <= 0) return 0;
    int64 n = prepareTransfer(count);
    if (n <= 0) return n;
    int64 result = stream->write(data, n);
    current = stream->tell();
    return result;
}

int64 FStreamProxy::seek(int64 offset, int32 mode) {
    if (!stream) return -1;
    int64 target = start;
    switch (mode) {
    case 0:
        target = saturatedAdd(start, offset);
        break;
    case 1:
        target = saturatedAdd(current, offset);
        break;
    case 2:
        if (isBounded()) {
            target = saturatedAdd(windowEnd(), offset);
        } else {
            // Without a length the end is known to the wrapped stream alone, so this mode has to
            // move it.
            target = stream->seek(offset, 2);
            if (target < 0) return -1;
        }
        break;
    default:
        break;
    }
    if (target < start) target = start;
    if (isBounded() && target > windowEnd()) target = windowEnd();
    current = target;
    return tell();
}
