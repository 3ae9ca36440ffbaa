/*
 * Moves MIDI between the studio's ports and the sockets that stand for system endpoints. An output
 * passes events along its connections and frame messages through a lock-free list of receivers,
 * which is rebuilt after a connection change. An in-socket gathers exclusive messages from bytes
 * and sends under its connection lock. An out-socket sends an event with a negative start at once
 * and keeps a timed one in its queue until processQueue() reaches it. A reset consists of ordinary
 * events, so it takes the same path as played ones.
 */
#include "host/devices/midi/PMidiPorts.h"

#include "framework/foundation/FMessage.h"
#include "host/devices/midi/PMidiEvent.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

CM_IMPLEMENT_CLASS(PMidiOutput, PMultiOutput, 1)
CM_IMPLEMENT_CLASS(PMidiInput, PMultiInput, 1)
CM_IMPLEMENT_CLASS(PMidiInSocket, PMidiOutput, 1)
CM_IMPLEMENT_CLASS(PMidiOutSocket, PMidiInput, 1)

namespace {

constexpr const char* kSystem = "system";
constexpr uint16 kResetMarks = PMidiEvent::kResetFlag | PMidiEvent::kResetEventFlag;

struct ResetRow {
    uint8 status, data1, data2;
};
// Modulation, breath, sustain, reset all controllers, all notes off, pressure, pitch centre.
constexpr ResetRow kResetRows[] = {{0xB0, 1, 0},   {0xB0, 2, 0},   {0xB0, 64, 0}, {0xB0, 121, 0},
                                   {0xB0, 123, 0}, {0xD0, 0, 127}, {0xE0, 0, 64}};

// A port may have no owner, as with the sockets' default constructors; it then answers 0.
int32 toOwner(CmObject* owner, FMessage* message) {
    return owner && message ? owner->notify(message) : 0;
}

} // namespace

// --- plain MIDI ports ---

PMidiOutput::PMidiOutput(CmObject* owner, const char* name, const char* type)
    : PMultiOutput(owner, name), subType(type) {
    assignNumber();
}

PMidiOutput::PMidiOutput(const PMidiOutput& other) : PMultiOutput(other), subType(other.subType) {
    assignNumber();
    // The slots are not copied from the other output. They are filled from the connections this
    // output itself has.
    updateFrameReceivers();
}

int32 PMidiOutput::notify(FMessage* message) {
    return toOwner(getOwner(), message);
}

bool PMidiOutput::addConnection(PPort* other) {
    const bool added = PMultiOutput::addConnection(other);
    updateFrameReceivers();
    return added;
}

bool PMidiOutput::removeConnection(PPort* other) {
    const bool removed = PMultiOutput::removeConnection(other);
    updateFrameReceivers();
    return removed;
}

// Collects the wanted receivers from the connections, clears the slots of those that left, then
// places the new ones. Two inputs sharing one receiver take one slot, so it is called once per
// period. Must not run inside receiveFrames(): when a receiver leaves, the final wait would be for
// the caller's own hand-over.
void PMidiOutput::updateFrameReceivers() {
    IMidiFrameReceiver* wanted[kMaxFrameReceivers] = {};
    std::size_t count = 0;
    for (int32 i = 0; i < countConnections(); ++i)
        if (auto* input = dynamic_cast<PMidiInput*>(getConnection(i)))
            if (IMidiFrameReceiver* receiver = input->getFrameReceiver();
                receiver && count < kMaxFrameReceivers && std::find(wanted, wanted + count, receiver) == wanted + count)
                wanted[count++] = receiver;
    bool left = false;
    for (auto& slot : frameReceivers) {
        IMidiFrameReceiver* receiver = slot.load(std::memory_order_relaxed);
        if (receiver && std::find(wanted, wanted + count, receiver) == wanted + count) {
            // The sequentially consistent order pairs with the counter: either a hand-over sees
            // this null, or the wait below sees its count. With a weaker order both could be
            // missed, and a receiver could still be called after this method returned.
            slot.store(nullptr, std::memory_order_seq_cst);
            left = true;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Slots still taken hold only wanted receivers by now, so there is room for each newcomer:
        // with eight wanted and five staying, three slots are free.
        auto taken = std::find_if(frameReceivers.begin(), frameReceivers.end(),
                                  [&](const auto& slot) { return slot.load(std::memory_order_relaxed) == wanted[i]; });
        if (taken != frameReceivers.end()) continue;
        for (auto& slot : frameReceivers)
            if (!slot.load(std::memory_order_relaxed)) {
                slot.store(wanted[i], std::memory_order_seq_cst);
                break;
            }
    }
    // A receiver that left is called no more once the hand-overs now running are done.
    if (left)
        while (frameSenders.load(std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
}

void PMidiOutput::sendFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period) {
    // Counted before the first slot is read; a receiver loaded below is thus covered by the count
    // while it is being called.
    frameSenders.fetch_add(1, std::memory_order_seq_cst);
    for (auto& slot : frameReceivers)
        if (IMidiFrameReceiver* receiver = slot.load(std::memory_order_seq_cst))
            receiver->receiveFrames(events, count, period);
    // The release order makes the receivers' work visible to the thread that reads zero and may
    // then delete one of them.
    frameSenders.fetch_sub(1, std::memory_order_release);
}

std::size_t PMidiOutput::countFrameReceivers() const {
    std::size_t n = 0;
    for (const auto& slot : frameReceivers)
        n += slot.load(std::memory_order_relaxed) != nullptr;
    return n;
}

PMidiInput::PMidiInput(CmObject* owner, const char* name, const char* type, IMidiEventReceiver* target, int32 t)
    : PMultiInput(owner, name), receiver(target), tag(t), subType(type) {
    assignNumber();
}

PMidiInput::PMidiInput(const PMidiInput& other)
    : PMultiInput(other), receiver(other.receiver), frameReceiver(other.frameReceiver), tag(other.tag),
      subType(other.subType) {
    assignNumber();
}

bool PMidiInput::receiveEvent(PEvent* event) {
    // The flag is tested before the cast, since only a flagged event may be treated as a
    // PMidiEvent. Other events are dropped, yet the answer is still true.
    if (receiver && event && (event->flags & PMidiEvent::kMidiFlag))
        receiver->receive(tag, static_cast<PMidiEvent*>(event));
    return true;
}

int32 PMidiInput::notify(FMessage* message) {
    if (!message) return 0;
    if (!message->hasName("Reset MIDI")) return toOwner(getOwner(), message);
    const int64 channel = message->getInt("Channel");
    const bool reduced = message->getInt("Reduced") != 0;
    // Channel counts from 1 in the message and from 0 in the event; 0 or a missing value stands
    // for the whole range. Channel 3 gives first = last = 2, channel 0 gives 0 to 15.
    const int32 first = channel != 0 ? int32(channel - 1) : 0;
    const int32 last = channel != 0 ? first : 15;
    for (int32 c = first; c <= last; ++c)
        for (const ResetRow& row : kResetRows) {
            // A reduced reset keeps only controllers 121 and 123: two events per channel instead
            // of seven, so 32 instead of 112 for 16 channels.
            if (reduced && row.data1 != 121 && row.data1 != 123) continue;
            if (reduced && row.status != 0xB0) continue;
            auto* event = new PMidiEvent(row.status, row.data1, row.data2);
            // A negative start means "now": an out-socket sends such an event without queueing it,
            // and controller 123 with this start also clears its queue.
            event->setStart(-1.0);
            event->setChannel(uint8(c));
            event->flags |= kResetMarks;
            receiveEvent(event);
            event->release();
        }
    return 1;
}

// --- in-sockets ---

PMidiInSocket::PMidiInSocket(CmObject* owner, const char* name) : PMidiOutput(owner, name, kSystem) {}

// A copy starts closed, because only open() attaches a source. It keeps the active flag, so a
// connection added later opens it. An unfinished exclusive message stays with the other socket.
PMidiInSocket::PMidiInSocket(const PMidiInSocket& other)
    : PMidiOutput(other), isOpenFlag(false), active(other.active) {}

PMidiInSocket::~PMidiInSocket() {
    if (pendingSysex) pendingSysex->release();
}

bool PMidiInSocket::activate() {
    if (!active) {
        if (countConnections() > 0) open();
        // Set even if nothing is connected or open() failed, so that addConnection() can try
        // again.
        active = true;
    }
    return true;
}

bool PMidiInSocket::deactivate() {
    if (active) {
        if (isOpenFlag) close();
        active = false;
    }
    return true;
}

bool PMidiInSocket::addConnection(PPort* other) {
    bool added;
    {
        std::lock_guard<FLock> guard(connectionLock);
        added = PMidiOutput::addConnection(other);
    }
    if (countConnections() > 0 && !isOpenFlag && active) open();
    return added;
}

bool PMidiInSocket::removeConnection(PPort* other) {
    {
        // Rebuilding the frame list under this lock may wait for a running hand-over. That one can
        // finish, because sendFrames() does not take the lock.
        std::lock_guard<FLock> guard(connectionLock);
        PMidiOutput::removeConnection(other);
    }
    // Outside the lock: closing waits for a read that may be sending through it.
    if (countConnections() == 0 && isOpenFlag) close();
    return true;
}

void PMidiInSocket::sendEvent(PEvent* event) {
    // Held while the event is delivered, so the connections cannot change under the walk.
    std::lock_guard<FLock> guard(connectionLock);
    PMidiOutput::sendEvent(event);
}

void PMidiInSocket::close() {
    if (pendingSysex) {
        pendingSysex->release();
        pendingSysex = nullptr;
    }
    isOpenFlag = false;
}

// The unfinished message is kept in pendingSysex between calls, so F0 7E in one call and 01 F7 in
// the next give one event of four bytes, with the time of the call that brought F0. Data bytes
// outside a message are ignored, and a new F0 discards an unfinished one.
void PMidiInSocket::parseBytes(double time, const uint8* bytes, int32 count) {
    if (!bytes) return;
    for (int32 i = 0; i < count; ++i) {
        const uint8 b = bytes[i];
        if (b == 0xF0) {
            if (pendingSysex) pendingSysex->release();
            pendingSysex = new PSysexEvent;
            pendingSysex->setStart(time);
            pendingSysex->appendSysexByte(b);
        } else if (b < 0x80) {
            if (pendingSysex) pendingSysex->appendSysexByte(b);
        } else if (b == 0xF7 && pendingSysex) {
            pendingSysex->appendSysexByte(b);
            PSysexEvent* done = pendingSysex;
            // Cleared before sending, so the member does not point at an event that is released
            // below.
            pendingSysex = nullptr;
            sendEvent(done);
            done->release();
        }
    }
}

// --- out-sockets ---

PMidiOutSocket::PMidiOutSocket(CmObject* owner, const char* name) : PMidiInput(owner, name, kSystem, nullptr, 0) {}

// The queued events stay with the other socket; the copy begins with an empty queue and closed.
PMidiOutSocket::PMidiOutSocket(const PMidiOutSocket& other)
    : PMidiInput(other), isOpenFlag(false), active(other.active), lastSentTime(other.lastSentTime) {}

bool PMidiOutSocket::activate() {
    if (!active) {
        if (countConnections() > 0) open();
        lastSentTime = 0.0;
        active = true;
    }
    return true;
}

bool PMidiOutSocket::deactivate() {
    if (active) {
        if (isOpenFlag) close();
        active = false;
    }
    return true;
}

bool PMidiOutSocket::addConnection(PPort* other) {
    const bool added = PMidiInput::addConnection(other);
    if (countConnections() > 0 && !isOpenFlag && active) open();
    return added;
}

bool PMidiOutSocket::removeConnection(PPort* other) {
    const bool removed = PMidiInput::removeConnection(other);
    if (countConnections() == 0 && isOpenFlag) close();
    return removed;
}

int32 PMidiOutSocket::countQueued() {
    std::lock_guard<FLock> guard(queueLock);
    return queue.getCount();
}

// Takes no lock itself; receiveEvent() calls it with queueLock held, and an override works under
// that lock too.
void PMidiOutSocket::schedule(PMidiEvent* event) {
    if (!event) return;
    if (event->getStart() >= 0.0) {
        // An event is itself the link of the list, so the queue gets a copy and the sender's event
        // stays free to go to other ports.
        auto* copy = static_cast<PMidiEvent*>(event->clone());
        queue.insertSorted(copy);
        copy->release();
        return;
    }
    sendNow(event);
    flush();
}

bool PMidiOutSocket::receiveEvent(PEvent* plain) {
    if (!plain || !(plain->flags & PMidiEvent::kMidiFlag)) return false;
    auto* event = static_cast<PMidiEvent*>(plain);
    event->flags &= uint16(~PEvent::kOneShotMark);
    // Clears the queue before the message itself goes out. allNotesOff() takes queueLock itself,
    // so it is called ahead of the guard, and it ignores the channel: controller 123 on one
    // channel drops the queued events of all.
    if (event->getStart() < 0.0 && event->getStatus() == 0xB0 && event->getData1() == 123) allNotesOff();
    std::lock_guard<FLock> guard(queueLock);
    event->addRef();
    schedule(event);
    if (event->getStatus() == 0x90 && event->getStart() > 0.0 && !(event->flags & PMidiEvent::kNoNoteOffFlag)) {
        // The note-off is derived from the note-on, with its release velocity and its end as the
        // start. Both then lie in the queue as separate events, and allNotesOff() has to pair them
        // again.
        auto* off = static_cast<PMidiEvent*>(event->clone());
        off->setStatus(0x80);
        off->setData2(event->getReleaseVelocity());
        off->setStart(event->getEnd());
        off->setLength(0.0);
        queue.insertSorted(off);
        off->release();
    }
    event->release();
    return true;
}

double PMidiOutSocket::processQueue(double time) {
    std::lock_guard<FLock> guard(queueLock);
    if (queue.getCount() == 0) return kNothingQueued;
    while (PEvent* head = queue.getFirst()) {
        // An event that starts exactly at time stays. With starts 1.0, 1.5 and 2.0, time 2.0 sends
        // the first two and returns 1.5; a later call with 2.1 sends the last and returns
        // kNothingQueued.
        if (!(head->getStart() < time)) break;
        lastSentTime = head->getStart();
        // Our own reference keeps the event valid through sendNow(), after the queue has let go of
        // it.
        head->addRef();
        queue.removeLink(head);
        sendNow(static_cast<PMidiEvent*>(head));
        head->release();
    }
    flush();
    return queue.getCount() == 0 ? kNothingQueued : lastSentTime;
}

void PMidiOutSocket::allNotesOff() {
    std::lock_guard<FLock> guard(queueLock);
    // Placed behind the last event sent, so a note-off does not carry an earlier time than its
    // note-on. With lastSentTime 1.0, an off for key 60 queued at 1.2 goes out at 1.1, while an on
    // and off for key 64 still queued are both dropped.
    const double at = lastSentTime + 0.1;
    CmIDLink* link = queue.getHead();
    while (link) {
        CmIDLink* next = link->getNext();
        auto* event = static_cast<PMidiEvent*>(link);
        if (event->getStatus() == 0x90) {
            // The queued note's own note-off is no longer one: both are dropped below.
            for (CmIDLink* later = next; later; later = later->getNext()) {
                auto* off = static_cast<PMidiEvent*>(later);
                if (off->getStatus() == 0x80 && off->getChannel() == event->getChannel() &&
                    off->getData1() == event->getData1()) {
                    // The changed status only keeps the walk from taking this event for the end of
                    // a sounding note; it is not sent, since removeAll() drops it.
                    off->setStatus(0xFE);
                    break;
                }
            }
        } else if (event->getStatus() == 0x80) {
            event->addRef();
            // Taken out before its start changes, as the queue is sorted by start. The next link
            // was fetched beforehand, so the walk can go on.
            queue.removeLink(event);
            event->setStart(at);
            sendNow(event);
            event->release();
        }
        link = next;
    }
    flush();
    queue.removeAll();
}

// Withdraws the queued events whose valueA equals key, or the whole queue for key 0. Only
// note-offs among them are still sent, moved up to just after the last event sent, so sounding
// notes end; the others are dropped. Events with another key stay queued.
void PMidiOutSocket::forwardThroughDevice(int32 key) {
    std::lock_guard<FLock> guard(queueLock);
    const double at = lastSentTime + 0.1;
    CmIDLink* link = queue.getHead();
    while (link) {
        CmIDLink* next = link->getNext();
        auto* event = static_cast<PMidiEvent*>(link);
        if (key == 0 || event->valueA == key) {
            event->addRef();
            queue.removeLink(event);
            if (event->isNoteOff()) {
                event->setStart(at);
                sendNow(event);
            }
            event->release();
        }
        link = next;
    }
    flush();
}
