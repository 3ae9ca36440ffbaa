#include "sampler/files/VstArchiveStream.h"

#include "framework/files/FResourceArchive.h"
#include "framework/files/FStream.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/IVstFileSystem.h"

VstArchiveStream::VstArchiveStream(VstFileStream* owner, FStream* inner, ArchiveEntry* entry, const FPath* entryPath)
    : owner(owner), inner(inner), entry(entry) {
    if (entry) {
        entry->useCount.fetch_add(1, std::memory_order_relaxed);
        entry->addRef();
    }
    if (entryPath) path = *entryPath;
}

VstArchiveStream::~VstArchiveStream() {
    if (entry) {
        // The container releases its stream whatever closing reports.
        if (inner && entry->archive)
            entry->archive->closeStream(inner);
        else
            releaseObject(inner);
        entry->useCount.fetch_sub(1, std::memory_order_relaxed);
        entry->release();
    } else if (inner) {
        inner->release();
    }
}

int64 VstArchiveStream::getSize() {
    if (!inner) return 0;
    // A compressed entry's stream cannot seek to its end; its container knows the size.
    const int64 known = entry && entry->archive ? entry->archive->getStreamSize(inner) : 0;
    if (known > 0) return known;
    const int64 position = inner->tell();
    const int64 size = inner->seek(0, 2);
    inner->seek(position, 0);
    return size;
}

int64 VstArchiveStream::tell() {
    return inner ? inner->tell() : -1;
}

void VstArchiveStream::rewind() {
    if (inner) inner->rewind();
}

int64 VstArchiveStream::seek(int64 offset, int32 mode) {
    return inner ? inner->seek(offset, mode) : -1;
}

int64 VstArchiveStream::write(const void* data, int64 size) {
    return inner ? inner->write(data, size) : -1;
}

int64 VstArchiveStream::read(void* buffer, int64 size) {
    return inner ? inner->read(buffer, size) : -1;
}

bool VstArchiveStream::copyFrom(VstFileStream* source, IVstCopyProgress* progress) {
    if (!source || !owner) return false;
    const bool ok = IVstFileSystem::copyStreamData(source, owner, progress);
    source->close();
    return ok;
}

bool VstArchiveStream::copyTo(VstFileStream* destination, IVstCopyProgress* progress) {
    if (!destination || !owner) return false;
    const bool ok = IVstFileSystem::copyStreamData(owner, destination, progress);
    destination->close();
    return ok;
}
