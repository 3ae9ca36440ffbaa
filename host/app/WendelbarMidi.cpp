/*
 * Collects MIDI from two sides and writes it as VST event records for the audio block. receive()
 * and receiveFrames() each fill a ring; collectEvents() empties both, through takeReceived() into
 * a list sorted by time and through takeFramed() into a list sorted by frame, then writes the
 * first list before the second and keeps what did not fit. The ring counters only grow, and each
 * side publishes its own with a release store that the other side acquires. Connecting, storing
 * the port and reporting losses happen outside that path.
 */
#include "host/app/WendelbarMidi.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "host/devices/midi/PMergedMidiInput.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/ports/PPortFilter.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/studio/PStudio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The head and tail counters run on past the size and only the slot is masked: count 65537 in a
// ring of 65536 is slot 65537 & 65535 = 1. With a size that is no power of two the mask would skip
// slots.
static_assert((WendelbarMidi::kMaxPending & (WendelbarMidi::kMaxPending - 1)) == 0, "the ring wraps by mask");
static_assert((WendelbarMidi::kMaxFramed & (WendelbarMidi::kMaxFramed - 1)) == 0, "the ring wraps by mask");

// What a plug-in is handed: channel messages and the one-byte system messages; a system-exclusive
// message or an event list has no record of three bytes.
bool isPassed(uint8 status) {
    return status >= 0x80 && status != 0xF0 && status != 0xF7 && status != 0xFF;
}

} // namespace

// The lists are allocated here, so the audio thread need not. batchBlock is counted in 8-byte
// words to align its pointers, rounded up: a 16-byte header and 1024 pointers of 8 bytes make (16
// + 8192 + 7) / 8 = 1026 words.
WendelbarMidi::WendelbarMidi()
    : ring(new Entry[kMaxPending]), pending(new Entry[kMaxPending]), merged(new Entry[kMaxPending]),
      frameRing(new FrameEntry[kMaxFramed]), framed(new FrameEntry[kMaxFramed]),
      input(new PMidiInput(this, kInputName, "midi", this, 0)),
      batchBlock((offsetof(VstEvents, events) + sizeof(VstEvent*) * kMaxBatchEvents + 7) / 8, 0) {
    input->setFrameReceiver(this);
    WendelbarMidi* expected = nullptr;
    // The first collector becomes the global one and a later one leaves it in place; the
    // destructor clears it only if it is the object being destroyed.
    global.compare_exchange_strong(expected, this, std::memory_order_acq_rel);
    if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
}

WendelbarMidi::~WendelbarMidi() {
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    if (input) {
        input->disconnectAll();
        // Cut off before the release, so that input, should it live on, does not call into a
        // destroyed object.
        input->setReceiver(nullptr);
        input->release();
        input = nullptr;
    }
    WendelbarMidi* expected = this;
    global.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void WendelbarMidi::connectStoredPort() {
    if (PStudio* studio = PStudio::getStudio()) studio->activate();
    FDefaultPool* pool = FDefaultPool::getGlobal();
    const char* stored = pool ? pool->getString(kGroup, kPortKey) : nullptr;
    // No entry at all leads to the merged input; an empty entry is a stored choice of no port and
    // connects nothing.
    if (!stored)
        connectPort(PMergedMidiInput::kName);
    else if (*stored)
        connectPort(stored);
}

int32 WendelbarMidi::notify(FMessage* message) {
    if (!message || !message->hasName("Idle")) return CmObject::notify(message);
    const std::uint64_t lost = countDropped() + plat::midi::lostFrameEvents();
    // Idle comes again and again, so only a changed number is printed; it is the total, not the
    // loss since the last line.
    if (lost != reportedLost) {
        reportedLost = lost;
        std::fprintf(stderr, "wendelbar: %llu MIDI events lost so far (too many at once)\n",
                     static_cast<unsigned long long>(lost));
    }
    return 1;
}

bool WendelbarMidi::connectPort(const char* name) {
    PPortRegistry* registry = PPortRegistry::global();
    if (!input || !registry || !name) return false;
    // The MIDI outputs that can feed the input, hidden ones too: the stored name is the user's.
    PPortFilter filter(PPortFilter::kOutputs, "midi");
    filter.visibility = PPortFilter::kAnyVisibility;
    CmArray ports;
    registry->collectPorts(PPortFilter::accepts, &filter, ports);
    for (int32 i = 0; i < ports.getCount(); ++i) {
        auto* port = static_cast<PPort*>(ports.at(i));
        const char* portName = port->getName().str();
        // The input itself is passed over, as it could match the name. The first match decides the
        // result and no later port is tried.
        if (port != input && portName && std::strcmp(portName, name) == 0) return port->connect(input);
    }
    return false;
}

void WendelbarMidi::saveAndDisconnect(bool store) {
    if (input) {
        // The name is read before disconnectAll() empties the connections; with several, the last
        // one is stored.
        std::string name;
        for (int32 i = 0; i < input->countConnections(); ++i)
            if (PPort* port = input->getConnection(i)) name = port->getName().str() ? port->getName().str() : "";
        if (store)
            if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setString(kGroup, kPortKey, name.c_str());
        input->disconnectAll();
    }
    if (PStudio* studio = PStudio::getStudio()) studio->deactivate();
}

void WendelbarMidi::receive(int32, PMidiEvent* event) {
    if (!event || !isPassed(event->getRawStatus())) return;
    std::lock_guard<FLock> guard(receiveLock);
    // The tail is written only under this lock, so a relaxed load is enough. The acquire of the
    // head makes sure the consumer is done with a slot before it is used again.
    const std::size_t tail = ringTail.load(std::memory_order_relaxed);
    if (tail - ringHead.load(std::memory_order_acquire) >= kMaxPending) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Only data bytes reach the plug-in as data; a time that does not compare would break the
    // order by time, so it counts as at once.
    const double time = std::isnan(event->getStart()) ? 0.0 : event->getStart();
    ring[tail & (kMaxPending - 1)] =
        Entry{time, event->getRawStatus(), uint8(event->getData1() & 0x7F), uint8(event->getData2() & 0x7F), 0};
    // Published last: a tail stored earlier would let the audio thread read a half-written entry.
    ringTail.store(tail + 1, std::memory_order_release);
}

void WendelbarMidi::receiveFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period) {
    std::size_t tail = frameTail.load(std::memory_order_relaxed);
    // Read once for the batch, so the free room can be understated but not overstated.
    const std::size_t head = frameHead.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < count; ++i) {
        const plat::midi::FrameEvent& event = events[i];
        if (event.size == 0 || !isPassed(event.bytes[0])) continue;
        if (tail - head >= kMaxFramed) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        const uint8 data1 = event.size > 1 ? uint8(event.bytes[1] & 0x7F) : 0;
        const uint8 data2 = event.size > 2 ? uint8(event.bytes[2] & 0x7F) : 0;
        frameRing[tail & (kMaxFramed - 1)] = FrameEntry{period, event.frame, event.bytes[0], data1, data2, 0, 0};
        ++tail;
    }
    frameTail.store(tail, std::memory_order_release);
}

void WendelbarMidi::takeFramed(int32 blockFrames, std::uint64_t period) {
    std::size_t head = frameHead.load(std::memory_order_relaxed);
    const std::size_t tail = frameTail.load(std::memory_order_acquire);
    for (; head != tail && framedCount < kMaxFramed; ++head)
        framed[framedCount++] = frameRing[head & (kMaxFramed - 1)];
    frameHead.store(head, std::memory_order_release);
    if (framedCount == 0) return;
    // Those of an earlier period (left over, or from a block that was not run) are late: they go
    // at the block's start, before this period's, in the order they came.
    for (std::size_t i = 0; i < framedCount; ++i) {
        FrameEntry& entry = framed[i];
        entry.arrival = uint32(i);
        // In a block of 256 frames, frame 300 becomes 255, since a delta must lie inside the
        // block; without a block length the delta is 0.
        entry.delta = entry.period == period && blockFrames > 0
                          ? int32(std::min<uint32>(entry.frame, uint32(blockFrames - 1)))
                          : 0;
    }
    // std::sort does not keep equal elements in order, so arrival decides; a stable sort could
    // allocate.
    std::sort(framed.get(), framed.get() + framedCount, [](const FrameEntry& a, const FrameEntry& b) {
        return a.delta < b.delta || (a.delta == b.delta && a.arrival < b.arrival);
    });
}

void WendelbarMidi::takeReceived() {
    std::size_t head = ringHead.load(std::memory_order_relaxed);
    const std::size_t tail = ringTail.load(std::memory_order_acquire);
    // The new run goes behind the pending list in arrival order, numbered so that a sort by time
    // keeps equal times in that order.
    const std::size_t first = pendingCount;
    for (; head != tail && pendingCount < kMaxPending; ++head, ++pendingCount) {
        pending[pendingCount] = ring[head & (kMaxPending - 1)];
        pending[pendingCount].arrival = uint32(pendingCount - first);
    }
    ringHead.store(head, std::memory_order_release);
    if (pendingCount == first) return;

    // In place, without allocating: the run's own order, then one merge behind the pending events,
    // which arrived earlier and so go first at equal times.
    Entry* const run = pending.get() + first;
    Entry* const end = pending.get() + pendingCount;
    std::sort(run, end, [](const Entry& a, const Entry& b) {
        return a.time < b.time || (a.time == b.time && a.arrival < b.arrival);
    });
    // When the run begins no earlier than the last pending event, the list is in order already and
    // the merge is saved. Otherwise pending times 1, 5 and a run of 3, 5 merge to 1, 3, 5, 5.
    if (first == 0 || !(run->time < run[-1].time)) return;
    std::merge(pending.get(), run, run, end, merged.get(),
               [](const Entry& a, const Entry& b) { return a.time < b.time; });
    pending.swap(merged);
}

int32 WendelbarMidi::collectEvents(VstEvents* block, int32 capacity, int32 blockFrames, std::uint64_t period) {
    if (!block) return 0;
    takeReceived();
    takeFramed(blockFrames, period);
    // The caller's pointer array runs past the record's declared two entries.
    VstEvent** records = reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(block) + offsetof(VstEvents, events));
    int32 n = 0;
    // Only the delta and the three bytes are set; the records' other fields stay as the caller
    // prepared them.
    auto write = [&](uint8 status, uint8 data1, uint8 data2, int32 delta) {
        auto* record = reinterpret_cast<VstMidiEvent*>(records[n]);
        record->deltaFrames = delta;
        record->midiData[0] = char(status);
        record->midiData[1] = char(data1);
        record->midiData[2] = char(data2);
        ++n;
    };
    // One event with the note bookkeeping; false when it does not fit.
    auto take = [&](uint8 wire, uint8 data1, uint8 data2, int32 delta) {
        if (n >= capacity) return false;
        const bool channelMessage = wire < 0xF0;
        const uint8 status = channelMessage ? uint8(wire & 0xF0) : wire;
        const uint8 channel = channelMessage ? uint8(wire & 0x0F) : 0;
        // data1 was masked to 0..127 on receipt, so it is a valid index. A system message lands on
        // channel 0 but leaves the counter alone, as its status is neither 0x90 nor 0x80.
        int32& counter = noteOns[channel][data1];
        // Striking key 60 twice: the first strike sets the counter to 1; the second finds it at 1
        // and writes a note-off for 60, then the new note-on. A note-off, or a note-on of velocity
        // 0 while the key sounds, returns the counter to 0.
        if (status == 0x90) {
            if (counter <= 0) {
                ++counter;
            } else if (data2 != 0) {
                // A note that sounds is ended before it is struck again; the pair stays together.
                if (n + 2 > capacity) return false;
                write(uint8(0x80 | channel), data1, 0, delta);
            } else {
                counter = 0;
            }
        } else if (status == 0x80) {
            counter = 0;
        }
        write(wire, data1, data2, delta);
        return true;
    };
    // Frame messages go out only once the pending list is written in full; otherwise they would
    // overtake pending events that found no room.
    std::size_t used = 0, framedUsed = 0;
    while (used < pendingCount && take(pending[used].status, pending[used].data1, pending[used].data2, 0))
        ++used;
    if (used == pendingCount)
        while (framedUsed < framedCount && take(framed[framedUsed].status, framed[framedUsed].data1,
                                                framed[framedUsed].data2, framed[framedUsed].delta))
            ++framedUsed;
    // What did not fit waits for the next block, note-offs included.
    if (used > 0) {
        std::memmove(pending.get(), pending.get() + used, (pendingCount - used) * sizeof(Entry));
        pendingCount -= used;
    }
    if (framedUsed > 0) {
        std::memmove(framed.get(), framed.get() + framedUsed, (framedCount - framedUsed) * sizeof(FrameEntry));
        framedCount -= framedUsed;
    }
    block->numEvents = n;
    return n;
}

int32 WendelbarMidi::collect(VstMidiEvent* records, int32 max) {
    if (!records || max <= 0 || batchBlock.empty()) return 0;
    const int32 capacity = max < kMaxBatchEvents ? max : kMaxBatchEvents;
    auto* block = reinterpret_cast<VstEvents*>(batchBlock.data());
    auto* list = reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(block) + offsetof(VstEvents, events));
    for (int32 i = 0; i < capacity; ++i)
        list[i] = reinterpret_cast<VstEvent*>(&records[i]);
    // No block length is given, so takeFramed() too puts each message at frame 0.
    const int32 n = collectEvents(block, capacity);
    for (int32 i = 0; i < n; ++i)
        records[i].deltaFrames = 0;
    return n;
}

void WendelbarMidi::resetMidi() {
    FMessage message("Reset MIDI");
    if (input) input->notify(&message);
}

void WendelbarMidi::clearNoteCounters() {
    // Without this a note counted as sounding before the restart would get a note-off ahead of its
    // first new strike.
    std::memset(noteOns, 0, sizeof noteOns);
}
