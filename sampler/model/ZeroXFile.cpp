/*
 * Reads a slice grid in two stages over one stream: the required sections, from the header to the
 * names, decide success, and the optional ones after them add what they can. Text tags mark the
 * sections, which follow a fixed order, so each step starts where the one before left the stream.
 * Slice positions are stored masked with a key from the header. Finding the wave file draws on the
 * stored wave path and the grid file's folder that a read left behind.
 */
#include "sampler/model/ZeroXFile.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/ui/application/UAlert.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr char kGridText[] = "Zero-X Grid";
constexpr int32 kKeyOffset = 43;
constexpr int32 kZeroOffset = 47;

int64 remainingBytes(VstFileStream& stream) {
    const int64 position = stream.tell();
    const int64 size = stream.getSize();
    return position < 0 || position > size ? 0 : size - position;
}

// A section is there when the next bytes are its tag; otherwise the stream stays where it was.
bool takeTag(VstFileStream& stream, const char* tag) {
    const int64 start = stream.tell();
    const int64 length = int64(std::strlen(tag));
    char bytes[16];
    if (stream.read(bytes, length) == length && std::memcmp(bytes, tag, size_t(length)) == 0) return true;
    stream.seek(start, 0);
    return false;
}

// A count of items of at least itemSize bytes each that the rest of the stream can hold.
bool readCount(VstFileStream& stream, int64 itemSize, int32& count) {
    // The count is taken off the stream before the rest is measured: with 10 bytes left after it
    // and items of 4, a count of 2 passes and 3 is refused.
    return stream.readInt32(count) && count >= 0 && count <= remainingBytes(stream) / itemSize;
}

// A 32-bit length and that many bytes; false when the stream ends first.
bool readString(VstFileStream& stream, FString& out) {
    int32 length = 0;
    if (!stream.readInt32(length) || length < 0 || length > remainingBytes(stream)) return false;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size_t(length) + 1]);
    if (!bytes || (length > 0 && stream.read(bytes.get(), length) != length)) return false;
    bytes[size_t(length)] = 0;
    out.assign(bytes.get(), length);
    return true;
}

} // namespace

ZeroXFile::ZeroXFile() : markers(0, 10) {
    markers.setOwnership(CmContainer::kOwning);
}

ZeroXFile::ZeroXFile(const ZeroXFile& other)
    : CmObject(other), extra(other.extra), markers(other.markers), file(other.file), wavePath(other.wavePath) {
    if (file) file->addRef();
    if (wavePath) wavePath->addRef();
}

ZeroXFile::~ZeroXFile() {
    releaseObject(file);
    releaseObject(wavePath);
}

bool ZeroXFile::read(const FPath* gridFile) {
    VstPath path;
    if (!gridFile || !path.setFromFPath(gridFile)) return false;
    VstFileStream stream(&path);
    if (!stream.open(VstFileStream::kModeRead)) return false;
    stream.setByteSwap(false);
    int32 positionCount = 0;
    const bool complete = readRequired(stream, positionCount);
    if (complete) readOptional(stream);
    stream.close();
    if (!complete) return false;

    FString baseName;
    gridFile->getBaseName(baseName, false);
    // The new markers stand at the front, so the indices below positionCount are this file's. The
    // last of them, the first position in the file, gets no default name: 4 positions give indices
    // 0 to 2 the base name with 1 to 3. Names read from the file are kept.
    for (int32 i = 0; i < positionCount - 1 && i < markers.getCount(); ++i) {
        Marker* marker = getMarker(i);
        if (marker->name.length() == 0) marker->name.format("%s %d", baseName.str(), i + 1);
    }
    releaseObject(file);
    file = static_cast<FPath*>(gridFile->clone());
    return true;
}

bool ZeroXFile::readRequired(VstFileStream& stream, int32& positionCount) {
    int32 length = 0;
    uint8 header[kHeaderLength];
    if (!stream.readInt32(length) || length != kHeaderLength || stream.read(header, kHeaderLength) != kHeaderLength)
        return false;
    // The fields start at the odd offsets 43 and 47, so they are copied out rather than read
    // through a cast pointer; the second ends the 51-byte header.
    int32 key, zero;
    std::memcpy(&key, header + kKeyOffset, sizeof key);
    std::memcpy(&zero, header + kZeroOffset, sizeof zero);
    if (std::memcmp(header, kGridText, sizeof kGridText - 1) != 0 || key == 0 || zero != 0) return false;
    // Unsigned, so a large key wraps round instead of overflowing. Key 3 gives mask 9, and a
    // stored 1016 becomes position 1016 ^ 9 = 1009.
    const uint32 mask = uint32(key) * uint32(key);

    int32 count = 0;
    if (!takeTag(stream, "Positions") || !readCount(stream, 4, count)) return false;
    // Room for all of them at once: growing by the array's step would copy it once per ten.
    if (int64(markers.getCount()) + count > CmArray::kMaxCapacity ||
        (markers.getSize() < markers.getCount() + count && !markers.setCapacity(markers.getCount() + count)))
        return false;
    // In file order at the front, then turned round: the newest file position ends up first.
    int32 made = 0;
    bool whole = true;
    // Inserting at made pushes markers from earlier reads behind the new ones. A short read or a
    // failed insert ends both loops, and made then counts just the markers that went in.
    while (made < count && whole) {
        int32 values[1024];
        const int32 take = count - made < 1024 ? count - made : 1024;
        whole = stream.read(values, int64(take) * 4) == int64(take) * 4;
        for (int32 i = 0; i < take && whole; ++i) {
            Marker* marker = new Marker(int32(uint32(values[i]) ^ mask));
            whole = markers.insertAt(made, marker);
            if (whole)
                ++made;
            else
                marker->release();
        }
    }
    // Turns only the new markers: 10, 20, 30 in the file become 30, 20, 10. It runs before a
    // failure is returned, so the markers that stay have the same order.
    for (int32 i = 0, j = made - 1; i < j; ++i, --j)
        markers.swap(i, j);
    if (!whole) return false;
    positionCount = count;

    int32 names = 0;
    if (!takeTag(stream, "Names") || !readCount(stream, 4, names)) return false;
    // Names go by index after the reversal, so the first one belongs to the last position in the
    // file. Surplus names are still read, which leaves the stream at the next section.
    for (int32 j = 0; j < names; ++j) {
        FString name;
        if (!readString(stream, name)) return false;
        if (j < markers.getCount()) getMarker(j)->name = name;
    }
    return true;
}

// An absent section is passed over, but a damaged one ends the reading, since the start of the
// next is not known then.
void ZeroXFile::readOptional(VstFileStream& stream) {
    if (takeTag(stream, "Peaks")) {
        int32 peaks = 0;
        if (!readCount(stream, 4, peaks) || stream.seek(int64(peaks) * 4, 1) < 0) return;
    }
    if (takeTag(stream, "Wav Path")) {
        FString text;
        if (!readString(stream, text)) return;
        releaseObject(wavePath);
        wavePath = new FNPath(text.str(), FPath::kFile);
    }
    if (takeTag(stream, "Extras 1")) {
        int32 length = 0;
        uint8 extras[kExtrasLength];
        if (!stream.readInt32(length) || length != kExtrasLength || stream.read(extras, kExtrasLength) != kExtrasLength)
            return;
        std::memcpy(&extra, extras, sizeof extra);
    }
}

FNPath* ZeroXFile::findWaveFile(bool tellUser) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (!wavePath) {
        if (tellUser) UAlert::inform("The Zero-X Groove file does not contain a reference to a wave file.");
        return nullptr;
    }
    if (fileSystem && fileSystem->exists(wavePath)) return new FNPath(*wavePath);
    // With grid file D/loop and stored path E/beat.wav, the second attempt is D/beat.wav. Without
    // a grid file the candidate remains the stored path, which the message then names.
    FNPath* candidate = new FNPath(*wavePath);
    if (file) {
        candidate->assign(*file);
        candidate->setKind(FPath::kFile);
        candidate->setName(wavePath->getName().str());
        if (fileSystem && fileSystem->exists(candidate)) return candidate;
    }
    if (tellUser) {
        FString full, message;
        candidate->getFullPath(full);
        message.format("The file %s was not found!", full.str());
        UAlert::inform(message.str());
    }
    candidate->release();
    return nullptr;
}
