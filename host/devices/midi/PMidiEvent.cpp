/*
 * Builds the MIDI events of the device layer from one pool of fixed-size blocks and keeps longer
 * content behind the base class's payload pointer. What the payload is depends on the class: a
 * byte chunk for sysex events, a linked list for PMidiString. The base neither adds nor releases
 * references when it is copied or destroyed, so a subclass that uses the payload has to balance
 * them itself. Sysex bytes pass through the event into its chunk, which can be saved to a stream
 * or to attributes. Meta events own a heap copy of their bytes, and crescendos turn a time into a
 * scaled velocity.
 */
#include "host/devices/midi/PMidiEvent.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/foundation/FFixedBlockPool.h"
#include "framework/object/CmLinkedList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

CM_IMPLEMENT_CLASS(PMidiEvent, PEvent, 1)
CM_IMPLEMENT_ABSTRACT_CLASS(PMidiStringBase, PMidiEvent, 1)
CM_IMPLEMENT_CLASS(PMidiString, PMidiStringBase, 1)
CM_IMPLEMENT_CLASS(PSysexEvent, PMidiEvent, 1)
CM_IMPLEMENT_CLASS(PSysexChunk, CmObject, 1)
CM_IMPLEMENT_CLASS(PSmfEvent, PEvent, 1)
CM_IMPLEMENT_CLASS(PCrescendo, PMidiEvent, 1)

static_assert(sizeof(PMidiEvent) <= PMidiEvent::kBlockSize && sizeof(PSysexEvent) <= PMidiEvent::kBlockSize &&
                  sizeof(PMidiString) <= PMidiEvent::kBlockSize && sizeof(PCrescendo) <= PMidiEvent::kBlockSize,
              "every MIDI event fits the pool's block");

namespace {

// Set up before any event can be made, emptied at exit.
struct EventPool {
    FFixedBlockPool blocks;
    EventPool() { blocks.init(PMidiEvent::kKeptBlocks, PMidiEvent::kBlockSize); }
};

} // namespace

FFixedBlockPool& PMidiEvent::pool() {
    // Being local to the function, the pool is constructed on the first call, so an event made
    // during another file's static initialisation still finds its blocks set up.
    static EventPool midiEventPool;
    return midiEventPool.blocks;
}

void* PMidiEvent::operator new(size_t size) {
    // Subclasses inherit this operator, so a class larger than a block can get here without being
    // named in the static_assert above; handing it a block would let it write past the end.
    if (size > kBlockSize) throw std::bad_alloc();
    void* block = pool().allocate();
    if (!block) throw std::bad_alloc();
    return block;
}

void PMidiEvent::operator delete(void* block) {
    pool().release(block);
}

PMidiEvent::PMidiEvent(uint8 s, uint8 d1, uint8 d2) : status(s), data1(d1), data2(d2) {
    flags |= kMidiFlag;
}

PMidiEvent::PMidiEvent(const PMidiEvent& other)
    : PEvent(other), status(other.status), data1(other.data1), data2(other.data2),
      releaseVelocity(other.releaseVelocity), payload(other.payload) {
    flags |= kMidiFlag;
}

// Only the low 8 bits are kept: 300 (0x12C) is stored as 0x2C and reads back as 44. A tag of 0, a
// note-off or a note-on with velocity 0 leaves the event as it was.
void PMidiEvent::setVoiceTag(int32 tag) {
    if (tag == 0 || !isNoteOn()) return;
    valueC = tag & 0xFF;
    flags |= kVoiceTagFlag;
}

// The flag says that valueC holds a tag. The note-on test is repeated because the status or the
// velocity may have been set anew since tagging; 0 stands for no tag.
int32 PMidiEvent::getVoiceTag() const {
    return (flags & kVoiceTagFlag) && isNoteOn() ? valueC : 0;
}

// Prints the status without its channel: raw bytes 93 3C 64 give "90 3C 64".
void PMidiEvent::toHexString(FTypes::String& out) const {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", getStatus(), data1, data2);
    out.assign(text);
}

// The event keeps the reference the chunk is created with, so no addRef follows here; the
// destructor of PSysexEvent gives it back.
PSysexChunk* PMidiEvent::ensureChunk() {
    if (!payload) payload = new PSysexChunk;
    return static_cast<PSysexChunk*>(payload);
}

// This and the other sysex accessors cast the payload without checking it, so they may be called
// only when it is null or a PSysexChunk, not on a PMidiString, whose payload is a list.
int32 PMidiEvent::getSysexSize() const {
    return payload ? static_cast<PSysexChunk*>(payload)->getSize() : 0;
}

uint8 PMidiEvent::getSysexByte(int32 index) const {
    return payload ? static_cast<PSysexChunk*>(payload)->getByte(index) : 0;
}

bool PMidiEvent::isSysexComplete() const {
    return payload && static_cast<PSysexChunk*>(payload)->isComplete();
}

// The result is non-null even without bytes, but how many bytes may be read is told by
// getSysexSize() alone.
const uint8* PMidiEvent::getSysexData() const {
    static const uint8 empty[1] = {0};
    const uint8* data = payload ? static_cast<PSysexChunk*>(payload)->getData() : nullptr;
    return data ? data : empty;
}

// The bytes go into the chunk itself, so copies of a PSysexEvent that share it see them too.
void PMidiEvent::appendSysexByte(uint8 b) {
    ensureChunk()->appendByte(b);
}

void PMidiEvent::appendSysexBytes(const uint8* bytes, int32 count) {
    ensureChunk()->appendBytes(bytes, count);
}

// --- sysex chunks ---

PSysexChunk::PSysexChunk() : bytes(0) {
    bytes.setDelta(kGrowStep);
}

PSysexChunk::PSysexChunk(const PSysexChunk& other) : CmObject(other), bytes(other.bytes) {}

// A positive length is used as it stands and not compared with available, so the caller must
// really have that many bytes. With length 0, available 4 and the bytes F0 01 F7 90, the end is
// found at index 2 and 3 bytes are appended.
void PSysexChunk::append(const uint8* data, int32 length, int32 available) {
    if (!data) return;
    if (length < 1) {
        // Only inside what the caller has: a message without its end takes all of it.
        const int32 limit = std::max(available, 0);
        const void* end = std::memchr(data, 0xF7, size_t(limit));
        length = end ? int32(static_cast<const uint8*>(end) - data) + 1 : limit;
    }
    appendBytes(data, length);
}

uint8 PSysexChunk::getByte(int32 index) const {
    return index >= 0 && index < getSize() ? bytes.getData()[index] : 0;
}

// Looks at the last byte alone; the size test comes first so that an empty chunk doesn't read
// index -1.
bool PSysexChunk::isComplete() const {
    return getSize() > 0 && bytes.getData()[getSize() - 1] == 0xF7;
}

bool PSysexChunk::appendByte(uint8 b) {
    return bytes.put(b);
}

// A count of 0 or less succeeds without looking at data, which also keeps a negative count from
// becoming a huge unsigned one.
bool PSysexChunk::appendBytes(const uint8* data, int32 count) {
    return count <= 0 || (data && bytes.put(data, uint32(count)));
}

bool PSysexChunk::read(FArchive& archive) {
    // The buffer reads the stored length in pieces, so a length beyond what is there fails
    // without sizing a block from it.
    CmBuffer incoming;
    // Reading goes into a local buffer, so a failure leaves the chunk's present bytes untouched.
    if (!archive.getStream() || !incoming.readStream(*archive.getStream())) return false;
    // getSize() reports the fill size, so it has to cover the bytes just read.
    incoming.setFillSize(incoming.getSize());
    incoming.setDelta(kGrowStep);
    bytes = incoming;
    return true;
}

bool PSysexChunk::write(FArchive& archive) {
    // The chunk's buffer grows in steps and may be larger than its content; this copy holds just
    // the filled bytes, so no spare room is written.
    CmBuffer exact(getData(), uint32(getSize()));
    exact.setFillSize(exact.getSize());
    return archive.getStream() && exact.writeStream(*archive.getStream());
}

bool PSysexChunk::storeAttributes(FAttributes& attributes) {
    return attributes.setInt("ChunkSize0", getSize()) &&
           attributes.setBinary("Chunk0", getData() ? getData() : reinterpret_cast<const uint8*>(""), uint32(getSize()),
                                true);
}

// Appends to what the chunk already holds. Without a "ChunkCounter", which storeAttributes doesn't
// write, one pair is tried. Returns true even if nothing was found.
bool PSysexChunk::loadAttributes(FAttributes& attributes) {
    int32 count = 1;
    if (!attributes.getInt("ChunkCounter", count)) count = 1;
    // The names have room for one digit, hence the stop at 10 pairs; a count of 3 reads the pairs
    // 0, 1 and 2.
    for (int32 i = 0; i < count && i < 10; ++i) {
        char sizeName[] = "ChunkSize0", chunkName[] = "Chunk0";
        sizeName[9] = char('0' + i);
        chunkName[5] = char('0' + i);
        int32 size = 0;
        if (!attributes.getInt(sizeName, size) || size <= 0) continue;
        const void* data = attributes.getBinary(chunkName);
        // A stored size larger than the binary would read past its end, so such a pair is skipped.
        if (!data || attributes.getBinarySize(chunkName) < uint32(size)) continue;
        appendBytes(static_cast<const uint8*>(data), size);
    }
    return true;
}

// --- sysex events ---

PSysexEvent::PSysexEvent(PSysexChunk* chunk) : PMidiEvent(0xF0, 0, 0) {
    payload = chunk;
    // The caller keeps its own reference; this one is matched by the release in the destructor.
    if (chunk) chunk->addRef();
}

PSysexEvent::PSysexEvent(const uint8* data, int32 length, int32 available) : PMidiEvent(0xF0, 0, 0) {
    ensureChunk()->append(data, length, available);
}

PSysexEvent::PSysexEvent(const PSysexEvent& other) : PMidiEvent(other) {
    // The base copied just the pointer. Without this reference the two destructors would release
    // the chunk once too often.
    if (payload) payload->addRef();
}

PSysexEvent::~PSysexEvent() {
    if (payload) payload->release();
}

// --- strings ---

PMidiString::PMidiString() {
    auto* list = new CmLinkedList;
    // The list is not to own its events, because the destructor below releases each of them
    // itself.
    list->setOwnership(CmContainer::kNone);
    payload = list;
}

PMidiString::PMidiString(const PMidiString& other) : PMidiStringBase(other) {
    // The base copy has put the other string's list into payload. It must be replaced by a new
    // one, or both destructors would empty and release the same list.
    auto* list = new CmLinkedList;
    list->setOwnership(CmContainer::kNone);
    payload = list;
    for (int32 i = 0; i < other.getCount(); ++i)
        if (PMidiEvent* event = other.at(i)) list->add(event->clone());
}

PMidiString::~PMidiString() {
    CmLinkedList* list = events();
    while (CmObject* event = list->removeFirst())
        event->release();
    list->release();
}

CmLinkedList* PMidiString::events() const {
    return static_cast<CmLinkedList*>(payload);
}

int32 PMidiString::getCount() const {
    return events()->getCount();
}

PMidiEvent* PMidiString::at(int32 index) const {
    return static_cast<PMidiEvent*>(events()->at(index));
}

void PMidiString::add(PMidiEvent* event) {
    // A null entry would end the destructor's loop early and leave the events behind it
    // unreleased.
    if (event) events()->add(event);
}

PMidiEvent* PMidiString::take(int32 index) {
    PMidiEvent* event = at(index);
    if (event) events()->removeAt(index);
    return event;
}

// --- meta events ---

PSmfEvent::PSmfEvent(uint8 type, const uint8* bytes, int32 length, int32 v)
    : metaType(type), dataLength(std::max(length, 0)), value(v) {
    // The caller's bytes are copied, so they need not outlive the event. A null pointer with a
    // length of 5 ends up with dataLength 0, so a constructed event with a positive length has
    // data.
    if (bytes && dataLength > 0) {
        data = new uint8[size_t(dataLength)];
        std::memcpy(data, bytes, size_t(dataLength));
    } else {
        dataLength = 0;
    }
}

PSmfEvent::PSmfEvent(const PSmfEvent& other)
    : PEvent(other), metaType(other.metaType), dataLength(other.dataLength), value(other.value) {
    if (other.data && dataLength > 0) {
        data = new uint8[size_t(dataLength)];
        std::memcpy(data, other.data, size_t(dataLength));
    }
}

PSmfEvent::~PSmfEvent() {
    delete[] data;
}

// --- crescendos ---

PCrescendo::PCrescendo(int32 from, int32 to) : PMidiEvent(0x60, 0, 0), startPercent(from), endPercent(to) {}

// Before the ramp the result is 100, after it endPercent stays in force. The test for a duration
// of 0 or less must precede the division. From 50 to 100 over 4, one unit in gives 62.5 plus
// 0.499999, cut to 62, so exact halves round down.
int32 PCrescendo::getPercentAt(double t) const {
    if (t < startTime) return 100;
    if (startPercent == endPercent || t >= startTime + duration || duration <= 0.0) return endPercent;
    return int32(double(endPercent - startPercent) * (t - startTime) / duration + startPercent + 0.499999);
}

// Scaled results stay within 1 to 127, since a note-on with velocity 0 counts as a note-off. At
// 150 percent 100 becomes 127, at 20 percent 3 becomes 1. At 100 percent the velocity is returned
// without this limit.
int32 PCrescendo::scaleVelocity(double t, int32 velocity) const {
    if (t < startTime) return velocity;
    const int32 percent = getPercentAt(t);
    if (percent == 100) return velocity;
    const double scaled = double(velocity) * percent / 100.0;
    if (scaled > 127.0) return 127;
    if (scaled < 1.0) return 1;
    return int32(scaled);
}
