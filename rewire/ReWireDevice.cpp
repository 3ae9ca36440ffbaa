/*
 * Provides the default device behaviour and the pipe over which a device talks to its panel
 * program. Calls go through the function table of ReWireLibrary::device(), whose entries are
 * mostly tested for null before use. idle() polls the pipe, which hands each message on pipe
 * channel 0 to onMessage() and handles loss and reconnection. driveAudio() reads pipe channel 1
 * and turns play and stop messages into events for the mixer. Derived devices create the pipe in
 * open(); close() destroys it.
 */
#include "rewire/ReWireDevice.h"

#include "host/rewire/ReWireLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ReWireFramework {

std::unique_ptr<DevicePipe> DevicePipe::create(const char* text) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<DevicePipe> pipe(new DevicePipe);
    copyField(pipe->signature, text);
    if (!pipe->connect()) return nullptr;
    return pipe;
}

DevicePipe::~DevicePipe() {
    destroyHandle();
}

// Clearing the handle makes a second call harmless and lets connect() create a new pipe.
void DevicePipe::destroyHandle() {
    const auto& lib = ReWireLibrary::device();
    if (handle && lib.destroyPipe) lib.destroyPipe(handle);
    handle = nullptr;
}

// An existing handle counts as success, whatever its connection state; isConnected() is the test
// for a panel at the other end.
bool DevicePipe::connect() {
    const auto& lib = ReWireLibrary::device();
    if (handle) return true;
    if (!lib.createPipe) return false;
    // Two pipe channels with equal settings: 0 carries the messages of poll() and sendMessage(), 1
    // the play and stop messages read in driveAudio().
    const ReWirePipeChannelRecord records[2] = {{12, 8192, 8192}, {12, 8192, 8192}};
    ReWirePipeHandle made = nullptr;
    if (lib.createPipe(signature, 2, records, &made) != kReWireSuccess) return false;
    // Stored only after success, so a failed attempt leaves the handle null.
    handle = made;
    return true;
}

bool DevicePipe::isConnected() const {
    const auto& lib = ReWireLibrary::device();
    return handle && lib.checkConnection && lib.checkConnection(handle) == kReWirePipeConnected;
}

void DevicePipe::poll(ReWireDevice& device) {
    const auto& lib = ReWireLibrary::device();
    if (handle && lib.checkConnection) {
        const std::int32_t state = lib.checkConnection(handle);
        if (state == kReWirePipeConnected) {
            alignas(8) char buffer[kReWirePipeBufferSize];
            for (;;) {
                std::uint16_t size = 0;
                // The handle is tested again on each round because onMessage() runs in between.
                if (!handle || lib.read(handle, 0, &size, buffer) != kReWireSuccess) break;
                device.onMessage(buffer, size);
            }
        } else if (state == kReWirePipeGone) {
            // 0 means no loss: a loss at tick time 0 is noted one millisecond later.
            lostAt = std::max<std::uint32_t>(milliseconds(), 1);
            destroyHandle();
        }
        // With a handle present the call ends here, so a loss found now is not followed by a
        // reconnection in the same poll.
        return;
    }
    // A loss at 5000 ms is retried by the first poll at 6000 ms or later, if reconnecting is
    // switched on. Clearing lostAt first means one attempt for each noted loss.
    if (!handle && autoReconnect && lostAt != 0 && milliseconds() - lostAt >= kReconnectDelay) {
        lostAt = 0;
        connect();
    }
}

ReWireDevice::ReWireDevice(const char* text, std::int32_t channels, std::int32_t buses)
    : name(text ? text : ""), channelCount(channels), busCount(buses) {
    // The newest device replaces the earlier one as the process's device.
    current = this;
}

ReWireDevice::~ReWireDevice() {
    pipe.reset();
    // An older device must not clear the entry of one made after it.
    if (current == this) current = nullptr;
}

void ReWireDevice::ensureInitialized() {
    if (initialised) return;
    // Set before the call, so a nested call returns at once and initialize() runs only once, even
    // if it throws.
    initialised = true;
    initialize();
}

// The buffer must hold 32 bytes. Index 0 gives "Channel 1"; an index out of range gives an empty
// string and false.
bool ReWireDevice::getChannelName(std::int32_t index, char* out32) {
    if (index < 0 || index >= channelCount) {
        out32[0] = 0;
        return false;
    }
    std::snprintf(out32, 32, "Channel %d", int(index + 1));
    return true;
}

bool ReWireDevice::isChannelDefaultOn(std::int32_t index) {
    // The first two channels are on by default, or just the first on a device with one channel.
    return (index == 0 || index == 1) && index < channelCount;
}

bool ReWireDevice::isStereoPair(std::int32_t pair) {
    return pair == 0 && channelCount >= 2;
}

std::int32_t ReWireDevice::open(const ReWireOpenInfo& info) {
    // A virtual call, so a derived device can react to the settings as soon as it opens.
    setAudioInfo(info.audio);
    return kReWireSuccess;
}

bool ReWireDevice::isCloseOK() {
    // Closing is held off while the panel is still connected; no pipe at all also means yes.
    return !(pipe && pipe->isConnected());
}

std::int32_t ReWireDevice::close() {
    pipe.reset();
    return kReWireSuccess;
}

void ReWireDevice::setAudioInfo(const ReWireAudioInfo& info) {
    sampleRate = float(info.sampleRate);
    maxFrames = info.maxFrames;
}

bool ReWireDevice::isPanelAppLaunched() {
    return pipe && pipe->getHandle() && pipe->isConnected();
}

std::int32_t ReWireDevice::quitPanelApp() {
    if (!isPanelAppLaunched()) return kReWireSuccess;
    ReWireBridgeMessage message;
    message.type = fourCC("quit");
    // Success means that the request was sent; the panel may still be running when this returns.
    return sendMessage(message) ? kReWireSuccess : kDeviceFailure;
}

// With capacity 2 and count 1 this returns the second record and raises the count to 2, and the
// next call returns null. A negative count is taken as 0.
ReWireEventRecord* ReWireDevice::appendEvent(ReWireDriveAudioOutput& output) {
    auto* records = plat::fromMixerAddress<ReWireEventRecord>(output.events.records);
    if (output.events.count < 0) output.events.count = 0;
    if (!records || output.events.count >= output.events.capacity) return nullptr;
    ReWireEventRecord* record = &records[output.events.count++];
    std::memset(record, 0, sizeof *record);
    return record;
}

void ReWireDevice::driveAudio(const ReWireDriveAudioInput&, ReWireDriveAudioOutput& output) {
    const auto& lib = ReWireLibrary::device();
    if (!pipe || !pipe->getHandle() || !lib.read) return;
    alignas(8) char buffer[kReWirePipeBufferSize];
    for (;;) {
        std::uint16_t size = 0;
        if (lib.read(pipe->getHandle(), 1, &size, buffer) != kReWireSuccess) break;
        ReWireBridgeMessage header;
        // Reading goes on after an unreadable or unrelated message, so it does not block those
        // behind it.
        if (!readMessageHeader(buffer, size, header)) continue;
        const bool play = header.type == fourCC("play");
        if (!play && header.type != fourCC("stop")) continue;
        // With a full event list the message is still consumed and its event dropped.
        if (ReWireEventRecord* record = appendEvent(output)) record->type = play ? kReWirePlayEvent : kReWireStopEvent;
    }
}

bool ReWireDevice::getEventBusInfo(std::uint16_t bus, ReWireEventBusInfoRecord& info) {
    if (bus >= busCount) return false;
    // Adds channel 0 to the mask and leaves bits that are already set.
    info.usedChannels[0] |= 1u;
    char text[32];
    std::snprintf(text, sizeof text, "Bus %d", int(bus + 1));
    copyField(info.name, text);
    return true;
}

bool ReWireDevice::getEventChannelInfo(std::uint16_t bus, std::uint16_t channel, ReWireEventChannelInfoRecord& info) {
    if (bus >= busCount) return false;
    // By default every note and controller is marked as used, and a derived device can narrow this
    // afterwards.
    std::fill(std::begin(info.usedNotes), std::end(info.usedNotes), 0xFFFFFFFFu);
    std::fill(std::begin(info.usedControllers), std::end(info.usedControllers), 0xFFFFFFFFu);
    char text[32];
    std::snprintf(text, sizeof text, "Channel %d", int(channel + 1));
    copyField(info.name, text);
    return true;
}

bool ReWireDevice::getEventControllerInfo(std::uint16_t bus, std::uint16_t, std::uint16_t controller,
                                          ReWireEventControllerInfoRecord& info) {
    if (bus >= busCount) return false;
    info.used = 1;
    info.minimum = 0;
    info.maximum = 127;
    char text[32];
    // Names count from one, so controller 0 is shown as "CC 1". The MIDI channel plays no part in
    // the answer.
    std::snprintf(text, sizeof text, "CC %d", int(controller + 1));
    copyField(info.name, text);
    return true;
}

bool ReWireDevice::getEventNoteInfo(std::uint16_t bus, std::uint16_t, std::uint16_t, ReWireEventNoteInfoRecord& info) {
    if (bus >= busCount) return false;
    info.used = 1;
    return true;
}

void ReWireDevice::idle() {
    if (pipe) pipe->poll(*this);
}

bool ReWireDevice::sendMessage(const ReWireBridgeMessage& message) {
    const auto& lib = ReWireLibrary::device();
    // The size must cover at least the header and at most the whole struct, because that many
    // bytes are sent from it. Without a pipe, handle or send function the result is false.
    if (!pipe || !pipe->getHandle() || !lib.send || message.size < kMessageHeaderSize ||
        message.size > std::int32_t(sizeof message))
        return false;
    return lib.send(pipe->getHandle(), 0, std::uint16_t(message.size), &message) == kReWireSuccess;
}

} // namespace ReWireFramework
