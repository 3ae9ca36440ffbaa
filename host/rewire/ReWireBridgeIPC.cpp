/*
 * Carries audio and MIDI batches between two processes through three shared-memory segments and
 * two named semaphores. One side creates the objects, fills the control header and later unlinks
 * the names; the other opens them and is refused unless its sizes equal those in the header. A
 * synchronous batch runs settle, writeDriveInput, signalAndWait, readDriveOutput. The start post
 * hands the segments to the far side and the stop post hands them back, so nothing may touch them
 * in between. pendingBatch remembers a stop post still owed, and settle collects it before the
 * next batch.
 */
#include "host/rewire/ReWireBridgeIPC.h"

#include "platform/PlatClock.h"
#include "platform/PlatIpc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ReWireFramework {

namespace {

// The control segment takes the bare IPC name and the other four objects add one of these, so
// "Foo" gives "FooAudioBuffer". Both processes build the names alike, so a changed suffix must
// change on both sides at once.
constexpr const char* kAudioSuffix = "AudioBuffer";
constexpr const char* kEventSuffix = "EventBuffer";
constexpr const char* kStartSuffix = "StartSignal";
constexpr const char* kStopSuffix = "StopSignal";

// Refuses a name that does not fit instead of cutting it, since a cut name could denote another
// object. The longest accepted text is 200 characters plus the terminator.
bool copyName(char (&out)[kNameSize], const char* text) {
    if (!text || std::strlen(text) >= sizeof out) return false;
    std::strcpy(out, text);
    return true;
}

// The IPC name and a suffix, refused beyond the handles' name buffers.
bool joinName(char (&out)[kNameSize], const char* ipcName, const char* suffix) {
    // An empty IPC name would leave only the suffixes, which every link without a name would then
    // share.
    if (!ipcName || !ipcName[0]) return false;
    const std::size_t a = std::strlen(ipcName);
    const std::size_t b = std::strlen(suffix);
    // The equal case is refused too, because the terminator needs the last byte: with the 11
    // letters of "AudioBuffer" the IPC name may have 189 characters, 189 + 11 = 200.
    if (a + b >= sizeof out) return false;
    std::memcpy(out, ipcName, a);
    std::memcpy(out + a, suffix, b + 1);
    return true;
}

} // namespace

bool readMessageHeader(const void* bytes, std::int32_t size, ReWireBridgeMessage& message) {
    if (!bytes || size < kMessageHeaderSize) return false;
    // The reset clears the payload words, so a 12-byte message leaves word and value at 0 and a
    // 16-byte one fills only word. Bytes beyond the 20 of the struct are ignored. On a false
    // return the message may already hold the refused bytes.
    message = ReWireBridgeMessage{};
    std::memcpy(&message, bytes, std::size_t(std::min<std::int32_t>(size, sizeof message)));
    return message.tag == kMessageTag && message.size >= kMessageHeaderSize && message.size <= size;
}

void copyField(char* out, std::size_t size, const char* text) {
    // The precision bounds the reading as well as the writing, so at most size - 1 characters of
    // text are looked at and a long source need not be terminated within them.
    if (out && size > 0) std::snprintf(out, size, "%.*s", int(size - 1), text ? text : "");
}

std::uint32_t milliseconds() {
    return plat::tickMilliseconds();
}

bool SharedMemory::setName(const char* text) {
    return copyName(name, text);
}

// Closing first lets one object be reused; a segment it owned is unlinked by that. After a failure
// the name is empty again and the object is as good as new.
bool SharedMemory::create(const char* text, std::size_t bytes) {
    close();
    if (!setName(text)) return false;
    plat::SharedMapping mapping;
    if (!plat::createSharedMemory(name, bytes, mapping)) {
        name[0] = 0;
        return false;
    }
    descriptor = mapping.fd;
    address = mapping.address;
    length = mapping.length;
    owner = true;
    return true;
}

bool SharedMemory::open(const char* text, std::size_t bytes) {
    close();
    if (!setName(text)) return false;
    plat::SharedMapping mapping;
    if (!plat::openSharedMemory(name, bytes, mapping)) {
        name[0] = 0;
        return false;
    }
    descriptor = mapping.fd;
    address = mapping.address;
    length = mapping.length;
    // An opener unmaps on close but leaves the name alone, because removing it belongs to the
    // creator.
    owner = false;
    return true;
}

// Can be called repeatedly: the reset fields make a second call, or the destructor's, do nothing.
// Unlinking needs the name and the owner flag, so both are cleared last.
void SharedMemory::close() {
    if (address || descriptor >= 0) {
        plat::SharedMapping mapping{descriptor, address, length};
        plat::closeSharedMemory(mapping);
        if (owner) plat::unlinkSharedMemory(name);
    }
    descriptor = -1;
    address = nullptr;
    length = 0;
    owner = false;
    name[0] = 0;
}

// Works like SharedMemory::create: only a semaphore that was really created makes this object the
// owner that unlinks the name on close.
bool NamedSemaphore::create(const char* text) {
    close();
    if (!copyName(name, text)) return false;
    semaphore = plat::createSemaphore(name);
    owner = semaphore != nullptr;
    if (!semaphore) name[0] = 0;
    return semaphore != nullptr;
}

bool NamedSemaphore::open(const char* text) {
    close();
    if (!copyName(name, text)) return false;
    semaphore = plat::openSemaphore(name);
    owner = false;
    if (!semaphore) name[0] = 0;
    return semaphore != nullptr;
}

bool NamedSemaphore::post() {
    return plat::postSemaphore(semaphore);
}
bool NamedSemaphore::wait() {
    return plat::waitSemaphore(semaphore);
}
bool NamedSemaphore::waitFor(int ms) {
    return plat::waitSemaphoreFor(semaphore, ms);
}
bool NamedSemaphore::tryWait() {
    return plat::tryWaitSemaphore(semaphore);
}

void NamedSemaphore::close() {
    if (semaphore) {
        plat::closeSemaphore(semaphore);
        if (owner) plat::unlinkSemaphore(name);
    }
    semaphore = nullptr;
    owner = false;
    name[0] = 0;
}

// Does the work of create and open. Names and sizes are checked before any object is made, and a
// later failure closes whatever was already obtained, so the link ends up either complete or
// closed.
bool ReWireBridgeIPC::openOrCreate(bool creating, const char* ipcName, std::int32_t channelArg, std::int32_t framesArg,
                                   std::int32_t eventsArg) {
    close();
    char name[kNameSize];
    char startName[kNameSize];
    char stopName[kNameSize];
    char audioName[kNameSize];
    char eventName[kNameSize];
    if (!joinName(name, ipcName, "") || !joinName(startName, ipcName, kStartSuffix) ||
        !joinName(stopName, ipcName, kStopSuffix) || !joinName(audioName, ipcName, kAudioSuffix) ||
        !joinName(eventName, ipcName, kEventSuffix))
        return false;
    // Arguments below 1 select defaults on both sides: 2 channels of 16384 frames give 131072
    // audio bytes, and 1024 events give 16384 bytes. More than 256 channels are clamped only for
    // this arithmetic; the call is refused below.
    const std::int32_t channelTotal = channelArg < 1 ? 2 : std::min(channelArg, kMaxChannels);
    const std::int32_t frames = framesArg < 1 ? kDefaultFrames : framesArg;
    const std::int32_t maxEvents = eventsArg < 1 ? kDefaultEvents : eventsArg;
    // Segment sizes are 32-bit fields of the header.
    const std::uint64_t audioBytes = std::uint64_t(channelTotal) * std::uint64_t(frames) * 4;
    const std::uint64_t eventBytes = std::uint64_t(maxEvents) * sizeof(ReWireBridgeEvent);
    // The products are formed in 64 bits so that this test sees their true value. With 256
    // channels, 2097152 frames need exactly 2^31 bytes and are refused.
    if (channelArg > kMaxChannels || audioBytes > INT32_MAX || eventBytes > INT32_MAX) return false;

    const bool headerDone =
        creating ? control.create(name, sizeof(ReWireBridgeControl)) : control.open(name, sizeof(ReWireBridgeControl));
    if (!headerDone || !(creating ? start.create(startName) : start.open(startName)) ||
        !(creating ? stop.create(stopName) : stop.open(stopName))) {
        close();
        return false;
    }
    if (!(creating ? audio.create(audioName, audioBytes) : audio.open(audioName, audioBytes)) ||
        !(creating ? events.create(eventName, eventBytes) : events.open(eventName, eventBytes))) {
        close();
        return false;
    }
    // The creator describes the layout here and the opener compares its own. Both use the values
    // after defaulting, so an open with 0 channels matches a create with 2.
    ReWireBridgeControl* header = getControl();
    if (creating) {
        std::memset(header, 0, sizeof *header);
        header->controlSize = sizeof(ReWireBridgeControl);
        header->audioSize = std::int32_t(audioBytes);
        header->eventSize = std::int32_t(eventBytes);
        header->channels = channelTotal;
        header->framesPerChannel = frames;
        header->maxEvents = maxEvents;
    } else if (header->controlSize != std::int32_t(sizeof(ReWireBridgeControl)) ||
               header->audioSize != std::int32_t(audioBytes) || header->eventSize != std::int32_t(eventBytes) ||
               header->channels != channelTotal || header->framesPerChannel != frames ||
               header->maxEvents != maxEvents) {
        // The two descriptions disagree: the pointers would not match the device's layout.
        close();
        return false;
    }
    // buildChannelPointers reads channelCount and frameCount, so they must be set before it runs.
    channelCount = channelTotal;
    frameCount = frames;
    eventCapacity = maxEvents;
    buildChannelPointers();
    // Stored last with release order: a thread that sees isCreated true also sees the finished
    // handles and channel pointers.
    if (creating) created.store(true, std::memory_order_release);
    return true;
}

bool ReWireBridgeIPC::create(const char* ipcName, std::int32_t channelArg, std::int32_t framesArg,
                             std::int32_t eventsArg) {
    return openOrCreate(true, ipcName, channelArg, framesArg, eventsArg);
}

bool ReWireBridgeIPC::open(const char* ipcName, std::int32_t channelArg, std::int32_t framesArg,
                           std::int32_t eventsArg) {
    return openOrCreate(false, ipcName, channelArg, framesArg, eventsArg);
}

// Also the first step of every create and open, so a stop request made before reopening is
// forgotten. The channel pointers are nulled because they point into the audio segment just
// unmapped.
void ReWireBridgeIPC::close() {
    control.close();
    start.close();
    stop.close();
    audio.close();
    events.close();
    std::fill(std::begin(channels), std::end(channels), nullptr);
    channelCount = frameCount = eventCapacity = 0;
    pendingBatch = false;
    created.store(false, std::memory_order_release);
    stopRequested.store(false, std::memory_order_release);
}

std::int32_t ReWireBridgeIPC::getChannelCount() const {
    return channelCount;
}

// The audio segment holds one channel after the other, not interleaved: with 512 frames channel 2
// starts at float 1024, byte 4096. Entries beyond channelCount are null.
void ReWireBridgeIPC::buildChannelPointers() {
    auto* base = static_cast<float*>(audio.getAddress());
    for (int i = 0; i < kMaxChannels; ++i)
        channels[i] = base && i < channelCount ? base + std::size_t(i) * std::size_t(frameCount) : nullptr;
}

// Must run only while no batch is outstanding, since it overwrites what the far side reads.
void ReWireBridgeIPC::writeDriveInput(const ReWireDriveAudioInput& input) {
    ReWireBridgeControl* header = getControl();
    ReWireBridgeEvent* out = getEvents();
    if (!header || !out) return;
    std::memcpy(header->requestedChannels, input.requestedChannels, sizeof header->requestedChannels);
    // Cleared so that a bit found here after the batch was set for this batch and is not left from
    // an earlier one.
    std::memset(header->renderedChannels, 0, sizeof header->renderedChannels);
    // The copy starts at songPosition and runs on over the fields behind it for the length of
    // timing, so the clamp of frames has to follow it.
    std::memcpy(&header->songPosition, input.timing, sizeof input.timing);
    header->frames = std::clamp(header->frames, 0, frameCount);
    header->eventCount = 0;
    std::int32_t count = std::max(input.events.count, 0);
    if (input.events.capacity > 0) count = std::min(count, input.events.capacity);
    const auto* records = plat::fromMixerAddress<const ReWireEventRecord>(input.events.records);
    if (!records) count = 0;
    std::int32_t taken = 0;
    // The capacity counts events taken, not records looked at: other record types are skipped
    // without using a slot, and MIDI events beyond the capacity are dropped.
    for (std::int32_t i = 0; i < count && taken < eventCapacity; ++i) {
        const ReWireEventRecord& record = records[i];
        if (record.type != kReWireMidiEvent) continue;
        ReWireBridgeEvent& event = out[taken++];
        event.position = record.position;
        // The record's words land in the consecutive 16-bit fields that begin with bus.
        std::memcpy(&event.bus, record.words, sizeof record.words);
    }
    header->eventCount = taken;
}

void ReWireBridgeIPC::readDriveOutput(const ReWireDriveAudioInput& input, ReWireDriveAudioOutput& output) {
    const ReWireBridgeControl* header = getControl();
    if (!header) return;
    // The far side can write the header: bound what it says by this side's own sizes.
    const std::int32_t frames = std::clamp(header->frames, 0, frameCount);
    for (int i = 0; i < channelCount; ++i) {
        // A channel that was not rendered keeps its mixer buffer untouched and its served bit
        // unset.
        if (!testBit(header->renderedChannels, i)) continue;
        float* target = plat::fromMixerAddress<float>(input.buffers[i]);
        if (target && channels[i]) std::memcpy(target, channels[i], std::size_t(frames) * sizeof(float));
        setBit(output.servedChannels, i);
    }
}

bool ReWireBridgeIPC::settle() {
    if (!pendingBatch) {
        // A stray post (one the far side made out of turn) must not end the next batch early.
        while (stop.tryWait()) {
        }
        return true;
    }
    // The post for the outstanding batch is the sign that the far side is done. Until it arrives
    // each call returns false at once, without blocking.
    if (!stop.tryWait()) return false;
    pendingBatch = false;
    return true;
}

// Called after writeDriveInput; a true result means the output may be read. Settling here also
// drains stray posts just before start, so the wait ends on this batch's own post.
bool ReWireBridgeIPC::signalAndWait(int limit) {
    if (!settle()) return false;
    if (!start.post()) return false;
    if (stop.waitFor(limit)) return true;
    // The far side may still post for this batch; the next batch takes that post first.
    pendingBatch = true;
    return false;
}

// Trades one batch of delay for never waiting: the audio handed back is what the previous batch
// left in the segment.
bool ReWireBridgeIPC::runAsynchronousBatch(const ReWireDriveAudioInput& input, ReWireDriveAudioOutput& output) {
    if (!isOpen() || !settle()) return false;
    writeDriveInput(input);
    ReWireBridgeControl* header = getControl();
    // writeDriveInput has just cleared the rendered bits, so the requested ones stand in for them
    // and make readDriveOutput copy those channels.
    std::memcpy(header->renderedChannels, header->requestedChannels, sizeof header->renderedChannels);
    readDriveOutput(input, output);
    // Posted only after the old audio is copied out, because from here on the far side may
    // overwrite it.
    if (!start.post()) return false;
    pendingBatch = true;
    return true;
}

} // namespace ReWireFramework
