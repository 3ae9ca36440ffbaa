#include "host/rewire/ReWirePanelApp.h"

#include "host/rewire/ReWireLibrary.h"

#include <cstring>

namespace ReWireFramework {

ReWirePanelApp::ReWirePanelApp() {
    current = this;
}

ReWirePanelApp::~ReWirePanelApp() {
    ReWirePanelApp::close();
    if (current == this) current = nullptr;
}

bool ReWirePanelApp::open() {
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
    disconnectPipe();
    if (libraryOpen && ReWireLibrary::closePanelInterface() == kReWireSuccess) libraryOpen = false;
}

bool ReWirePanelApp::isCloseOK() {
    if (!libraryOpen) return true;
    std::uint8_t answer = 1;
    const auto& lib = ReWireLibrary::panel();
    if (lib.isCloseOK && lib.isCloseOK(&answer) == kReWireSuccess) return answer != 0;
    return true;
}

bool ReWirePanelApp::connectPipe(const char* signature) {
    const auto& lib = ReWireLibrary::panel();
    if (!lib.connect || !signature) return false;
    if (!pipe) pipe = std::make_unique<PipeHolder>();
    if (pipe->handle) return true;
    char code[5] = {};
    std::strncpy(code, signature, 4);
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

bool ReWirePanelApp::loadDevice(const char* name) {
    const auto& lib = ReWireLibrary::panel();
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
    // The size field must agree with what arrived.
    if (!message || size < kMessageHeaderSize) return;
    std::int32_t header[3];
    std::memcpy(header, message, sizeof header);
    if (header[0] != kMessageTag || header[2] < kMessageHeaderSize || header[2] > size) return;
    if (header[1] == fourCC("quit")) onQuit();
}

bool ReWireBridgePanelApp::openBridge(const char* ipcName) {
    if (!link.open(ipcName, 0, 0, 0)) return false;
    sendMessage(fourCC("rInf"));
    startThread();
    return true;
}

void ReWireBridgePanelApp::sendDriveMode(bool asynchronous) {
    ReWireBridgeMessage message;
    message.type = fourCC("drvM");
    message.size = kDriveModeMessageSize;
    message.word = asynchronous ? 1 : 0;
    sendMessage(message);
}

void ReWireBridgePanelApp::threadLoop() {
    while (link.flag.load(std::memory_order_acquire) == 0) {
        if (!link.getStart().wait()) break;
        if (link.flag.load(std::memory_order_acquire) != 0) break;
        process(link.getControl(), link.getChannels(), link.getEvents());
        link.getStop().post();
    }
}

void ReWireBridgePanelApp::stopBridge() {
    link.flag.store(1, std::memory_order_release);
    link.getStart().post();
    stopThread();
    link.close();
}

} // namespace ReWireFramework
