#pragma once

#include "framework/files/FStream.h"
#include "framework/files/IMemoryStream.h"

// A stream in memory: either a heap block of its own that grows in 4096-byte units, or a block
// that the caller supplies and keeps, which it never grows past (a write that would is refused
// and marks the stream failed). Positions are not clamped by seeking.
class FMemoryStream : public FStream, public IMemoryStream {
    CM_DECLARE_CLASS(FMemoryStream, FStream)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FMemoryStream)
public:
    static constexpr int64 kGrowUnit = 4096;

    FMemoryStream() = default;
    // The caller's block of size bytes, all of it content.
    FMemoryStream(void* data, int32 size);
    // An owned copy of the other's content, positioned at its end.
    FMemoryStream(const FMemoryStream& other);
    FMemoryStream& operator=(const FMemoryStream& other) {
        assign(other);
        return *this;
    }
    ~FMemoryStream() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(FStream)
    FSTREAM_USING_BASE_NAMES(FStream)

    // The archive form: an int32 count, then the bytes.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // Stores the content as the binary member "Data" without copying it: the member points at
    // this stream's block, so the stream must stay alive and its content unchanged (no write,
    // sizing or compacting) for as long as the set is used, unless the set is first made
    // self-contained. False for content of 4 GiB or more.
    bool storeAttributes(FAttributes& attributes) override;
    // Sizes the stream to the bytes of "Data" and copies them in, positioned at the start; a
    // missing or empty member leaves the stream empty. False when the stream cannot take that
    // size (caller memory it would have to outgrow).
    bool loadAttributes(FAttributes& attributes) override;

    int64 read(void* buffer, int64 count) override;
    int64 write(const void* data, int64 count) override;
    int64 seek(int64 position, int32 mode) override;
    int64 tell() override { return position; }
    void rewind() override { position = 0; }
    bool isValid() override { return !failed; }
    // The whole content in one write.
    bool copyTo(FStream* target) override;

    uint8* getData() const { return data; }
    int64 getSize() const { return size; }
    int64 getCapacity() const { return capacity; }
    bool isOwned() const { return owned; }
    bool isFailed() const { return failed; }

    // Sizes the content to n bytes; n <= 0 drops the block (freed only when owned). The block
    // grows to whole 4096-byte units and never shrinks here. True when the size is now n (0 for
    // n <= 0).
    bool setSize(int64 n);
    // Shrinks an owned block to the size; false for caller memory.
    bool compact();
    bool trim() { return compact(); }
    // Takes the other's block, sizes, position, ownership and swap flag, leaving it empty.
    void takeOver(FMemoryStream& other);
    // Becomes an owned copy of the other's content, positioned at its end.
    void assign(const FMemoryStream& other);

    // A new empty owning stream's IMemoryStream part, with its one reference.
    static FUnknown* createUnknown();

private:
    void drop();

    uint8* data = nullptr;
    int64 capacity = 0;
    int64 size = 0;
    bool owned = true;
    bool failed = false;
    int64 position = 0;
};
