/*
 * Keeps a stream's bytes in one contiguous block, with size and position counted separately from
 * the capacity. Writing, copying and both forms of loading get more room through setSize, the one
 * place that allocates or grows the block, while drop lets go of it. The owned flag decides
 * whether a block may be freed or replaced, so it has to stay in step with the data pointer. A
 * failed allocation or a refused growth sets a flag that makes later writes return 0.
 */
#include "framework/files/FMemoryStream.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/foundation/FHostClasses.h"

#include <cstdlib>
#include <cstring>

CM_IMPLEMENT_CLASS(FMemoryStream, FStream, 0)

namespace {
// Components get memory streams from the host by the IMemoryStream identifier.
struct HostClassRegistration {
    // The identifier is read when the hook runs, not in this constructor, which executes during
    // static initialisation.
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IMemoryStream::iid.getData(), FMemoryStream::createUnknown); });
    }
} hostClassRegistration;
} // namespace

// A null block or a count of 0 or less leaves the stream empty with owned false; the first write
// then allocates a heap block and setSize turns ownership on.
FMemoryStream::FMemoryStream(void* block, int32 n) : owned(false) {
    if (block && n > 0) {
        data = static_cast<uint8*>(block);
        capacity = n;
        size = n;
    }
}

FMemoryStream::FMemoryStream(const FMemoryStream& other) : FStream(other), IMemoryStream() {
    if (other.data && other.size > 0) write(other.data, other.size);
}

FMemoryStream::~FMemoryStream() {
    if (owned) std::free(data);
}

int32 FMemoryStream::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IMemoryStream)
    return FStream::queryInterface(iid, obj);
}

FUnknown* FMemoryStream::createUnknown() {
    return static_cast<IMemoryStream*>(new FMemoryStream);
}

// Leaves owned as it was: a stream that gave up caller memory reports false until setSize
// allocates a block for it.
void FMemoryStream::drop() {
    if (owned) std::free(data);
    data = nullptr;
    capacity = 0;
    size = 0;
    position = 0;
}

bool FMemoryStream::setSize(int64 n) {
    if (n <= 0) {
        drop();
        return true;
    }
    // Rounding starts from the larger of request and capacity, so the block never shrinks: 5000
    // bytes on an empty stream give 8192, and a later request for 100 gives 8192 again and changes
    // only the size. Close to INT64_MAX the rounding itself would overflow, so such a request ends
    // as a failure.
    int64 wanted = n > capacity ? n : capacity;
    bool fits = wanted <= INT64_MAX - (kGrowUnit - 1);
    int64 target = fits ? (wanted + kGrowUnit - 1) / kGrowUnit * kGrowUnit : 0;
    if (fits && target == capacity) {
        size = n;
        return true;
    }
    if (data && !owned) {
        // Caller memory is never replaced.
        failed = true;
        return false;
    }
    // Here the stream either owns its block or has none, so the new block is its own even if it
    // began with caller memory.
    owned = true;
    uint8* block = nullptr;
    if (fits && uint64(target) <= SIZE_MAX) {
        if (data) {
            block = static_cast<uint8*>(std::realloc(data, size_t(target)));
            if (!block) {
                // A failed realloc leaves the old block valid, so a separate allocation is tried
                // and the content copied before the old block is freed.
                block = static_cast<uint8*>(std::malloc(size_t(target)));
                if (block) {
                    std::memcpy(block, data, size_t(capacity < target ? capacity : target));
                    std::free(data);
                    data = nullptr;
                }
            } else {
                data = nullptr;
            }
        } else {
            block = static_cast<uint8*>(std::malloc(size_t(target)));
        }
    }
    if (!block) {
        failed = true;
        // This frees the old block too, so a failed growth loses the content and resets the
        // position.
        drop();
        return false;
    }
    data = block;
    capacity = target;
    size = n;
    return true;
}

bool FMemoryStream::compact() {
    if (!owned) return false;
    if (size == 0) {
        drop();
        return true;
    }
    if (data && capacity > size) {
        // If shrinking fails, the old block stays in use and the result is still true.
        auto* block = static_cast<uint8*>(std::realloc(data, size_t(size)));
        if (block) {
            data = block;
            capacity = size;
        }
    }
    return true;
}

void FMemoryStream::takeOver(FMemoryStream& other) {
    if (&other == this) return;
    if (owned) std::free(data);
    data = other.data;
    capacity = other.capacity;
    size = other.size;
    position = other.position;
    owned = other.owned;
    swap = other.swap;
    // Clearing the pointer keeps the two destructors from freeing the same block.
    other.data = nullptr;
    other.capacity = 0;
    other.size = 0;
    other.position = 0;
    other.owned = true;
}

void FMemoryStream::assign(const FMemoryStream& other) {
    if (&other == this) return;
    // Must run under the old ownership: with owned set first, a caller's block would be freed.
    drop();
    owned = true;
    swap = other.swap;
    if (other.data && other.size > 0) write(other.data, other.size);
}

int64 FMemoryStream::write(const void* bytes, int64 count) {
    // The last test keeps position + count from overflowing below.
    if (failed || !bytes || count <= 0 || position < 0 || position > INT64_MAX - count) return 0;
    int64 end = position + count;
    if (end > size) {
        if (end <= capacity)
            size = end;
        else if (!setSize(end))
            return 0;
    }
    if (!data) return 0;
    std::memcpy(data + position, bytes, size_t(count));
    position = end;
    return count;
}

int64 FMemoryStream::read(void* buffer, int64 count) {
    if (!data || !buffer || position < 0 || count <= 0) return 0;
    if (position >= size) {
        position = size;
        return 0;
    }
    int64 available = size - position;
    int64 n = count < available ? count : available;
    std::memcpy(buffer, data + position, size_t(n));
    position += n;
    return n;
}

// Only mode 2 limits the result: with size 100, offset -10 gives 90 and offset 10 gives 100. Modes
// 0 and 1 may leave a negative position, at which read and write return 0. An overflow returns -1
// with the position unchanged; an unknown mode returns the current position.
int64 FMemoryStream::seek(int64 offset, int32 mode) {
    int64 result = position;
    switch (mode) {
    case 0:
        result = offset;
        break;
    case 1:
        if (__builtin_add_overflow(position, offset, &result)) return -1;
        break;
    case 2:
        if (__builtin_add_overflow(size, offset, &result)) return -1;
        if (result > size) result = size;
        break;
    default:
        break;
    }
    position = result;
    return position;
}

bool FMemoryStream::copyTo(FStream* target) {
    if (!target) return false;
    if (position != 0) rewind();
    if (!data || size == 0) return true;
    return target->write(data, size) == size;
}

bool FMemoryStream::read(FArchive& archive) {
    FStream* source = archive.getStream();
    int32 count = 0;
    if (!source || !source->readInt32(&count)) return false;
    if (count == 0) return true;
    // Refused before anything changes: a negative count, or more than the source holds.
    if (count < 0) return false;
    int64 remaining = remainingIn(*source);
    if (remaining >= 0 && remaining < count) return false;
    if (!setSize(count) || size != count) return false;
    rewind();
    bool complete = readBytesFrom(source, uint32(count));
    if (!complete) setSize(position); // no undefined tail
    rewind();
    return complete;
}

bool FMemoryStream::write(FArchive& archive) {
    FStream* target = archive.getStream();
    // The count is written as an int32, so larger content is refused before anything reaches the
    // target.
    if (!target || size > INT32_MAX) return false;
    auto count = data ? int32(size) : 0;
    if (!target->writeInt32(count)) return false;
    return count == 0 || target->write(data, count) == count;
}

bool FMemoryStream::storeAttributes(FAttributes& attributes) {
    if (size > int64(UINT32_MAX)) return false;
    return attributes.setBinary("Data", data, uint32(size), false);
}

bool FMemoryStream::loadAttributes(FAttributes& attributes) {
    const uint32 count = attributes.getBinarySize("Data");
    const void* bytes = attributes.getBinary("Data");
    if (!setSize(count)) return false;
    if (count == 0) return true;
    if (size != int64(count)) return false;
    rewind();
    // A member holding this stream's own bytes (this stream itself, or what it stored) is loaded.
    if (bytes == data) return true;
    return attributes.copyBinary("Data", data, count);
}
