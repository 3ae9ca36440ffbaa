/*
 * Stores a node path as tagged text records in a memory stream and turns it back into text.
 * Appending writes at the end, while reading rewinds and runs through the records from the start.
 * The stream's swap flag sets the byte order for both.
 */
#include "host/devices/nodes/FNodeID.h"

#include "framework/object/FString.h"

#include <cstring>
#include <vector>

CM_IMPLEMENT_CLASS(FNodeID, FMemoryStream, 1)

namespace {
uint32 reversed(uint32 value) {
    // 0x434F4E54 becomes 0x544E4F43.
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}
} // namespace

FNodeID::FNodeID() {
    swap = 1;
}

FNodeID::FNodeID(const FNodeID& other) : FMemoryStream(other) {
    swap = other.swap;
}

bool FNodeID::appendComponent(const char* text) {
    seek(0, 2);
    FString component(text);
    return writeInt32(kComponentTag) && component.writeStream(*this);
}

bool FNodeID::getPathText(FTypes::String& out, bool includeFirst) {
    out.assign(nullptr);
    rewind();
    FString result;
    bool first = true;
    for (;;) {
        uint32 tag = 0;
        if (!readInt32u(&tag)) break;
        if (tag != uint32(kComponentTag)) {
            // After the first record, a foreign tag ends the path and keeps what was read.
            if (!first) break;
            if (reversed(tag) != uint32(kComponentTag)) return false;
            // The flag stays flipped after the call, so later reads and appends use the order
            // found here.
            swap = swap ? 0 : 1;
        }
        // The count includes the terminating zero; each is checked against the bytes left, as
        // nothing else guards this hand-read record.
        int32 count = 0;
        if (!readInt32(&count) || count < 0 || count > FString::kMaxStreamLength || count > getSize() - tell())
            return false;
        FString component;
        if (count > 0) {
            std::vector<char> bytes(size_t(count), 0);
            if (read(bytes.data(), count) != count) return false;
            // A count of 4 holds "abc" and its zero, so at most 3 characters are taken.
            component.assign(bytes.data(), int32(::strnlen(bytes.data(), size_t(count - 1))));
        }
        if (!first || includeFirst) {
            if (!result.isEmpty()) result.append('\\');
            result.append(component);
        }
        first = false;
    }
    out.assign(result);
    // An empty stream has no first record and gives false.
    return !first;
}

bool FNodeID::isEqual(const FNodeID& other) const {
    // Compares raw bytes, so the same path in the other byte order is not equal.
    return getSize() == other.getSize() &&
           (getSize() == 0 || std::memcmp(getData(), other.getData(), size_t(getSize())) == 0);
}

bool FNodeID::isEqual(const CmObject* other) const {
    return other && other->isKindOf("FNodeID") && isEqual(*static_cast<const FNodeID*>(other));
}
