#pragma once

#include "framework/files/FPath.h"
#include "framework/object/CmObject.h"
#include "sampler/files/IVstFileStream.h"

class ArchiveEntry;
class FStream;

// The inner stream on an entry of a mounted content archive: forwards to the container's stream
// for the entry and keeps the archive in use (and referenced) until it is destroyed, so the
// archive cannot be unmounted under it.
class VstArchiveStream : public CmObject, public IVstFileStream {
    CM_DECLARE_CLASS(VstArchiveStream, CmObject)
public:
    // Takes over the container's stream; holds the entry and raises its use count.
    VstArchiveStream(VstFileStream* owner, FStream* inner, ArchiveEntry* entry, const FPath* path);
    VstArchiveStream(const VstArchiveStream&) = delete;
    VstArchiveStream& operator=(const VstArchiveStream&) = delete;
    // Gives the stream back to the container and lowers the use count.
    ~VstArchiveStream() override;
    CmObject* clone() const override { return nullptr; }
    // The object-archive forms keep their names beside the byte transfers.
    using CmObject::read;
    using CmObject::write;

    bool isNativeFile() override { return false; }
    bool setSize(int64 size) override { return false; }
    // The size the container reports for the stream, else measured by seeking to the end and back;
    // the position stays.
    int64 getSize() override;
    int64 tell() override;
    void rewind() override;
    int64 seek(int64 offset, int32 mode) override;
    void flush() override {}
    int64 write(const void* data, int64 size) override;
    int64 read(void* buffer, int64 size) override;
    // The chunked copy from the source into the owner (open for writing).
    bool copyFrom(VstFileStream* source, IVstCopyProgress* progress) override;
    // The chunked copy from the owner (open for reading) into the destination.
    bool copyTo(VstFileStream* destination, IVstCopyProgress* progress) override;

    const FPath& getEntryPath() const { return path; }

private:
    VstFileStream* owner;
    FPath path;
    FStream* inner;
    ArchiveEntry* entry;
};
