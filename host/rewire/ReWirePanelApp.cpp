/*
 * Drives the panel side of the library: it opens the interface, holds one message pipe to a device
 * and, in the bridge class, serves audio batches from a shared-memory link. Messages are polled,
 * either by pollPipe, which passes them to the virtual onMessage, or by waitForMessage, which
 * blocks for one type. Batches take another path: a thread in threadLoop waits on the link's start
 * signal, renders and posts the stop signal. The interface has to be open before a pipe can be
 * connected, and the pipe goes before the interface is closed.
 */
#include "host/rewire/ReWirePanelApp.h"

#include "host/rewire/ReWireLibrary.h"
#include "platform/PlatClock.h"

#include <algorithm>
#include <cstring>

namespace ReWireFramework {

ReWirePanelApp::ReWirePanelApp() {
    current = this;
}

ReWirePanelApp::~ReWirePanelApp() {
    // Derived parts are already destroyed here, so a derived class that overrides close has to
    // call it from its own destructor.
    ReWirePanelApp::close();
    if (current == this) current = nullptr;
}

bool ReWirePanelApp::open() {
    // libraryOpen stays set when no mixer is running, so a later open() only repeats the question
    // instead of opening the interface twice.
    if (!libraryOpen) {
        if (ReWireLibrary::openPanelInterface() != kReWireSuccess) {
            reportError("Failed to open ReWire Subsystem! Please reinstall the application.");
            return false;
        }
        libraryOpen = true;
    }
    std::uint8_t running = 0;
    const auto& lib = ReWireLibrary::panel();
    if (!lib.isMixerRunning || lib.isMixerRunning(&running) != kReWireSuccess || !running) {
        registerDevice();
        reportError("No ReWire Mixer application is present! Please start one.");
        return false;
    }
    return true;
}

void ReWirePanelApp::close() {
    // The pipe goes first: closing the interface clears the table that holds the disconnect entry.
    // If the library refuses to close, libraryOpen stays true and the close can be repeated.
    disconnectPipe();
    if (libraryOpen && ReWireLibrary::closePanelInterface() == kReWireSuccess) libraryOpen = false;
}

bool ReWirePanelApp::isCloseOK() {
    if (!libraryOpen) return true;
    std::uint8_t answer = 1;
    const auto& lib = ReWireLibrary::panel();
    // The library's answer counts only if the call succeeds; otherwise closing is allowed.
    if (lib.isCloseOK && lib.isCloseOK(&answer) == kReWireSuccess) return answer != 0;
    return true;
}

bool ReWirePanelApp::connectPipe(const char* signature) {
    const auto& lib = ReWireLibrary::panel();
    if (!lib.connect || !signature) return false;
    if (!pipe) pipe = std::make_unique<PipeHolder>();
    // An existing connection is kept, whatever signature is asked for. A failed connect leaves a
    // holder with a null handle, which is why the other methods test both.
    if (pipe->handle) return true;
    char code[5] = {};
    copyField(code, signature);
    ReWirePipeHandle handle = nullptr;
    if (lib.connect(code, &handle) != kReWireSuccess) return false;
    pipe->handle = handle;
    return true;
}

void ReWirePanelApp::disconnectPipe() {
    const auto& lib = ReWireLibrary::panel();
    if (pipe && pipe->handle && lib.disconnect) lib.disconnect(pipe->handle);
    pipe.reset();
}

bool ReWirePanelApp::isPipeConnected() {
    const auto& lib = ReWireLibrary::panel();
    return pipe && pipe->handle && lib.checkConnection && lib.checkConnection(pipe->handle) == kReWirePipeConnected;
}

bool ReWirePanelApp::sendMessage(std::int32_t type) {
    ReWireBridgeMessage message;
    message.type = type;
    return sendMessage(message);
}

bool ReWirePanelApp::sendMessage(const ReWireBridgeMessage& message) {
    const auto& lib = ReWireLibrary::panel();
    // The size field becomes the byte count handed to the library, so it must cover the header and
    // stay within the struct.
    if (!pipe || !pipe->handle || !lib.send || message.size < kMessageHeaderSize ||
        message.size > std::int32_t(sizeof message))
        return false;
    return lib.send(pipe->handle, 0, std::uint16_t(message.size), &message) == kReWireSuccess;
}

void ReWirePanelApp::pollPipe() {
    const auto& lib = ReWireLibrary::panel();
    if (!pipe || !pipe->handle || !lib.checkConnection) return;
    const std::int32_t state = lib.checkConnection(pipe->handle);
    if (state == kReWirePipeConnected) {
        alignas(8) char buffer[kReWirePipeBufferSize];
        std::uint16_t waiting = 0;
        // The pipe is tested again on each round because onMessage may have disconnected it, and
        // before the library call because closing the interface also clears the entries.
        while (pipe && pipe->handle && lib.bytesAvailable(pipe->handle, 0, &waiting) > 0) {
            std::uint16_t size = 0;
            if (lib.read(pipe->handle, 0, &size, buffer) != kReWireSuccess) break;
            onMessage(buffer, size);
            waiting = 0;
        }
    } else if (state == kReWirePipeGone) {
        // The device has gone: the pipe stays dead until slave mode starts again. The handle is
        // given back, so the library frees what it holds for it.
        disconnectPipe();
    }
}

bool ReWirePanelApp::waitForMessage(std::int32_t type, std::int32_t limit) {
    const auto& lib = ReWireLibrary::panel();
    if (!lib.checkConnection || !lib.bytesAvailable || !lib.read) return false;
    plat::Clock& clock = plat::currentClock();
    // With a limit of 12 ms from time 1000, the pipe is looked at around 1000, 1005, 1010 and
    // 1012. The deadline is tested after reading, so even a limit of 0 drains what is already
    // waiting.
    const std::int64_t deadline = clock.now() + limit;
    alignas(8) char buffer[kReWirePipeBufferSize];
    while (pipe && pipe->handle && lib.checkConnection(pipe->handle) == kReWirePipeConnected) {
        std::uint16_t waiting = 0;
        while (lib.bytesAvailable(pipe->handle, 0, &waiting) > 0) {
            std::uint16_t size = 0;
            if (lib.read(pipe->handle, 0, &size, buffer) != kReWireSuccess) break;
            ReWireBridgeMessage header;
            if (readMessageHeader(buffer, size, header) && header.type == type) return true;
            waiting = 0;
        }
        const std::int64_t now = clock.now();
        if (now >= deadline) return false;
        clock.waitUntil(std::min(now + kPollInterval, deadline), -1);
    }
    return false;
}

bool ReWirePanelApp::loadDevice(const char* name) {
    const auto& lib = ReWireLibrary::panel();
    // A failed load clears the flag even if an earlier load had set it; a failed unload leaves it
    // alone.
    deviceLoaded = lib.loadDevice && lib.loadDevice(name) == kReWireSuccess;
    return deviceLoaded;
}

bool ReWirePanelApp::unloadDevice(const char* name) {
    const auto& lib = ReWireLibrary::panel();
    if (!lib.unloadDevice || lib.unloadDevice(name) != kReWireSuccess) return false;
    deviceLoaded = false;
    return true;
}

void ReWireBridgePanelApp::setAudioInfo(std::int32_t frames, float rate) {
    maxFrames = frames;
    sampleRate = rate;
}

void ReWireBridgePanelApp::onMessage(const void* message, std::int32_t size) {
    ReWireBridgeMessage header;
    if (readMessageHeader(message, size, header) && header.type == fourCC("quit")) onQuit();
}

bool ReWireBridgePanelApp::openBridge(const char* ipcName) {
    if (!link.open(ipcName, 0, 0, 0)) return false;
    sendMessage(fourCC("rInf"));
    // The link has to be open by now, since the thread's loop waits on it at once.
    startThread();
    return true;
}

void ReWireBridgePanelApp::sendDriveMode(bool asynchronous) {
    ReWireBridgeMessage message;
    message.type = fourCC("drvM");
    // The size must be set by hand so that word travels with the header.
    message.size = kDriveModeMessageSize;
    message.word = asynchronous ? 1 : 0;
    sendMessage(message);
}

void ReWireBridgePanelApp::threadLoop() {
    while (!link.isStopRequested()) {
        if (!link.getStart().wait()) break;
        // Tested again after the wait, because stopBridge posts the start signal without a batch
        // behind it.
        if (link.isStopRequested()) break;
        process(link.getControl(), link.getChannels(), link.getEvents());
        // Posted even when process returned without rendering, so the batch is handed back in
        // either case.
        link.getStop().post();
    }
}

void ReWireBridgePanelApp::stopBridge() {
    // The stop flag is set before the post so that the woken thread sees it, and the link is
    // closed only after stopThread because the loop still uses it.
    link.requestStop();
    link.getStart().post();
    stopThread();
    link.close();
}

} // namespace ReWireFramework
