#pragma once

#include "framework/object/CmBuffer.h"
#include "framework/object/FString.h"
#include "host/devices/nodes/PEvent.h"

#include <cstddef>

class FFixedBlockPool;
class CmLinkedList;

// A MIDI channel or system message of up to three bytes on the device layer's time line. Every
// MIDI event and its subclasses live in blocks of one recycling pool, so the MIDI input thread
// stays off the allocator once warm.
class PMidiEvent : public PEvent {
    CM_DECLARE_CLASS(PMidiEvent, PEvent)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMidiEvent)
public:
    enum : uint16 {
        kMidiFlag = 0x0004,
        kResetFlag = 0x0010,
        kVoiceTagFlag = 0x0020,
        kHardwareFlag = 0x0080,
        kResetEventFlag = 0x0100,
        kNoNoteOffFlag = 0x0200
    };
    // The pool's block, large enough for every MIDI event class.
    static constexpr size_t kBlockSize = 192;
    static constexpr int kKeptBlocks = 2000;

    PMidiEvent() { flags |= kMidiFlag; }
    PMidiEvent(uint8 status, uint8 data1, uint8 data2);
    // The payload pointer is copied without a reference.
    PMidiEvent(const PMidiEvent& other);
    PMidiEvent& operator=(const PMidiEvent&) = delete;
    ~PMidiEvent() override = default;

    static void* operator new(size_t size);
    static void operator delete(void* block);
    static FFixedBlockPool& pool();

    uint8 getStatus() const { return status < 0xF0 ? uint8(status & 0xF0) : status; }
    void setStatus(uint8 s) { status = s > 0xEF ? s : uint8((status & 0x0F) | s); }
    uint8 getChannel() const { return status & 0x0F; }
    void setChannel(uint8 channel) {
        if (status <= 0xEF) status = uint8((status & 0xF0) | (channel & 0x0F));
    }
    uint8 getRawStatus() const { return status; }
    uint8 getData1() const { return data1; }
    void setData1(uint8 v) { data1 = v; }
    uint8 getData2() const { return data2; }
    void setData2(uint8 v) { data2 = v; }
    uint8 getReleaseVelocity() const { return releaseVelocity; }
    void setReleaseVelocity(uint8 v) { releaseVelocity = v; }
    int32 getValue14() const { return data1 | (data2 << 7); }
    void setValue14(int32 v) {
        data1 = uint8(v & 0x7F);
        data2 = uint8((v >> 7) & 0x7F);
    }
    bool isNoteOff() const { return getStatus() == 0x80 || (getStatus() == 0x90 && data2 == 0); }
    bool isNoteOn() const { return getStatus() == 0x90 && data2 != 0; }
    void setVoiceTag(int32 tag);
    int32 getVoiceTag() const;
    void toHexString(FTypes::String& out) const;

    int32 getSysexSize() const;
    uint8 getSysexByte(int32 index) const;
    bool isSysexComplete() const;
    const uint8* getSysexData() const;
    void appendSysexByte(uint8 b);
    void appendSysexBytes(const uint8* bytes, int32 count);

    CmObject* getPayload() const { return payload; }

protected:
    // Makes the chunk a sysex event keeps in its payload.
    class PSysexChunk* ensureChunk();

    uint8 status = 0;
    uint8 data1 = 0;
    uint8 data2 = 0;
    uint8 releaseVelocity = 0;
    CmObject* payload = nullptr;
};

// The bytes of one system-exclusive message, shared by the events that copy it.
class PSysexChunk : public CmObject {
    CM_DECLARE_CLASS(PSysexChunk, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PSysexChunk)
public:
    static constexpr int32 kGrowStep = 32;

    PSysexChunk();
    PSysexChunk(const PSysexChunk& other);
    PSysexChunk& operator=(const PSysexChunk&) = delete;

    // Fills the chunk with length bytes; a length below 1 takes the bytes up to and including the
    // first 0xF7 among the available ones (all of them when none is there).
    void append(const uint8* bytes, int32 length, int32 available);
    uint8 getByte(int32 index) const;
    bool isComplete() const;
    int32 getSize() const { return int32(bytes.getFillSize()); }
    const uint8* getData() const { return bytes.getData(); }
    bool appendByte(uint8 b);
    bool appendBytes(const uint8* data, int32 count);

    // uint32 length, the length again, then the bytes.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "ChunkSize0" and "Chunk0"; loading appends every "ChunkSize%c"/"Chunk%c" pair of
    // "ChunkCounter".
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    CmBuffer bytes;
};

// A system-exclusive message: status 0xF0, its bytes in a shared chunk.
class PSysexEvent : public PMidiEvent {
    CM_DECLARE_CLASS(PSysexEvent, PMidiEvent)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PSysexEvent)
public:
    PSysexEvent() : PMidiEvent(0xF0, 0, 0) {}
    explicit PSysexEvent(PSysexChunk* chunk);
    // A new chunk filled by PSysexChunk::append.
    PSysexEvent(const uint8* data, int32 length, int32 available);
    // Shares the chunk.
    PSysexEvent(const PSysexEvent& other);
    ~PSysexEvent() override;

    PSysexChunk* getChunk() const { return static_cast<PSysexChunk*>(payload); }
};

// An event that holds a list of events; status 0.
class PMidiStringBase : public PMidiEvent {
    CM_DECLARE_CLASS(PMidiStringBase, PMidiEvent)
    CM_DECLARE_CLASS_RECORD()
public:
    PMidiStringBase() = default;
    PMidiStringBase(const PMidiStringBase& other) = default;
};

// Owns the events of its list; a copy clones them.
class PMidiString : public PMidiStringBase {
    CM_DECLARE_CLASS(PMidiString, PMidiStringBase)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMidiString)
public:
    PMidiString();
    PMidiString(const PMidiString& other);
    ~PMidiString() override;

    int32 getCount() const;
    PMidiEvent* at(int32 index) const;
    // The string takes the reference.
    void add(PMidiEvent* event);
    // The event leaves the list with its reference; null outside the list.
    PMidiEvent* take(int32 index);
    PMidiEvent* takeFirst() { return take(0); }

private:
    CmLinkedList* events() const;
};

// A meta event of a standard MIDI file; from the ordinary heap.
class PSmfEvent : public PEvent {
    CM_DECLARE_CLASS(PSmfEvent, PEvent)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PSmfEvent)
public:
    PSmfEvent() = default;
    PSmfEvent(uint8 metaType, const uint8* data, int32 dataLength, int32 value);
    PSmfEvent(const PSmfEvent& other);
    PSmfEvent& operator=(const PSmfEvent&) = delete;
    ~PSmfEvent() override;

    double getLength() const override { return 0.0; }

    uint8 metaType = 0x2F;
    int32 dataLength = 0;
    int32 value = 0;
    uint8* data = nullptr;
};

// A velocity ramp: status 0x60 (a marker) when made with its percentages.
class PCrescendo : public PMidiEvent {
    CM_DECLARE_CLASS(PCrescendo, PMidiEvent)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PCrescendo)
public:
    PCrescendo() = default;
    PCrescendo(int32 startPercent, int32 endPercent);
    PCrescendo(const PCrescendo& other) = default;

    int32 getPercentAt(double t) const;
    int32 scaleVelocity(double t, int32 velocity) const;

    double startTime = -1.0;
    double duration = -1.0;
    int32 startPercent = 100;
    int32 endPercent = 100;
};

// Where a MIDI input hands what it received. A receiver that keeps the event takes its own
// reference: the sender releases its one afterwards.
class IMidiEventReceiver {
public:
    virtual ~IMidiEventReceiver() = default;
    virtual void receive(int32 tag, PMidiEvent* event) = 0;
};
