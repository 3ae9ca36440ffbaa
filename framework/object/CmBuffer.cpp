#include "framework/object/CmBuffer.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <algorithm>

CM_IMPLEMENT_CLASS(CmBuffer, CmObject, 0)

namespace {
// The stored bytes arrive into a block that grows by what actually came, so a hostile size
// allocates no more than the data it is followed by.
constexpr uint64 kPieceBytes = 65536;
} // namespace

bool CmBuffer::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf("CmBuffer")) return false;
    return other == this || FTypes::Buffer::operator==(*static_cast<const CmBuffer*>(other));
}

bool CmBuffer::writeStream(FStream& stream) const {
    if (!stream.writeInt32u(getSize()) || !stream.writeInt32u(getFillSize())) return false;
    int64 bytes = getSize();
    return bytes == 0 || stream.write(getData(), bytes) == bytes;
}

bool CmBuffer::readStream(FStream& stream) {
    uint32 storedSize = 0;
    uint32 storedFill = 0;
    if (!stream.readInt32u(&storedSize) || !stream.readInt32u(&storedFill)) return false;
    FTypes::Buffer incoming;
    uint64 have = 0;
    while (have < storedSize) {
        if (have == incoming.getSize()) {
            uint64 room = std::min<uint64>(storedSize, std::max<uint64>(kPieceBytes, have * 2));
            incoming.setSize(uint32(room));
            // A failed allocation leaves no memory: nothing may be read into it.
            if (incoming.getSize() != room) return false;
        }
        int64 wanted = int64(incoming.getSize() - have);
        int64 r = stream.read(incoming.getData() + have, wanted);
        if (r <= 0 || r > wanted) return false;
        have += uint64(r);
    }
    take(incoming);
    setFillSize(std::min(storedFill, getSize()));
    return true;
}

bool CmBuffer::write(FArchive& archive) {
    return archive.getStream() && writeStream(*archive.getStream());
}

bool CmBuffer::read(FArchive& archive) {
    return archive.getStream() && readStream(*archive.getStream());
}
