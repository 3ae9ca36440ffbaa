#include "host/app/WendelbarMidi.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/ports/PPortFilter.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/studio/PStudio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

namespace {

static_assert((WendelbarMidi::kMaxPending & (WendelbarMidi::kMaxPending - 1)) == 0, "the ring wraps by mask");

// What a plug-in is handed: channel messages and the one-byte system messages; a system-exclusive
// message or an event list has no record of three bytes.
bool isPassed(uint8 status) {
    return status >= 0x80 && status != 0xF0 && status != 0xF7 && status != 0xFF;
}

} // namespace

WendelbarMidi::WendelbarMidi()
    : ring(new Entry[kMaxPending]), pending(new Entry[kMaxPending]), merged(new Entry[kMaxPending]),
      input(new PMidiInput(this, kInputName, "midi", this, 0)),
      batchBlock((offsetof(VstEvents, events) + sizeof(VstEvent*) * kMaxBatchEvents + 7) / 8, 0) {
    WendelbarMidi* expected = nullptr;
    global.compare_exchange_strong(expected, this, std::memory_order_acq_rel);
}

WendelbarMidi::~WendelbarMidi() {
    if (input) {
        input->disconnectAll();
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
    if (stored && *stored) connectPort(stored);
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
        if (port != input && portName && std::strcmp(portName, name) == 0) return port->connect(input);
    }
    return false;
}

void WendelbarMidi::saveAndDisconnect(bool store) {
    if (input) {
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
    ringTail.store(tail + 1, std::memory_order_release);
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
    if (first == 0 || !(run->time < run[-1].time)) return;
    std::merge(pending.get(), run, run, end, merged.get(),
               [](const Entry& a, const Entry& b) { return a.time < b.time; });
    pending.swap(merged);
}

int32 WendelbarMidi::collectEvents(VstEvents* block, int32 capacity) {
    if (!block) return 0;
    takeReceived();
    // The caller's pointer array runs past the record's declared two entries.
    VstEvent** records = reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(block) + offsetof(VstEvents, events));
    int32 n = 0;
    std::size_t used = 0;
    auto write = [&](uint8 status, uint8 data1, uint8 data2) {
        auto* record = reinterpret_cast<VstMidiEvent*>(records[n]);
        record->midiData[0] = char(status);
        record->midiData[1] = char(data1);
        record->midiData[2] = char(data2);
        ++n;
    };
    for (; used < pendingCount && n < capacity; ++used) {
        const Entry& entry = pending[used];
        const bool channelMessage = entry.status < 0xF0;
        const uint8 status = channelMessage ? uint8(entry.status & 0xF0) : entry.status;
        const uint8 channel = channelMessage ? uint8(entry.status & 0x0F) : 0;
        int32& counter = noteOns[channel][entry.data1];
        if (status == 0x90) {
            if (counter <= 0) {
                ++counter;
            } else if (entry.data2 != 0) {
                // A note that sounds is ended before it is struck again; the pair stays together.
                if (n + 2 > capacity) break;
                write(uint8(0x80 | channel), entry.data1, 0);
            } else {
                counter = 0;
            }
        } else if (status == 0x80) {
            counter = 0;
        }
        write(entry.status, entry.data1, entry.data2);
    }
    // What did not fit waits for the next block, note-offs included.
    if (used > 0) {
        std::memmove(pending.get(), pending.get() + used, (pendingCount - used) * sizeof(Entry));
        pendingCount -= used;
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
    std::memset(noteOns, 0, sizeof noteOns);
}
