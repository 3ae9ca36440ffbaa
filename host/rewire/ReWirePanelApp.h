#pragma once

#include "host/rewire/ReWireBridgeIPC.h"

#include <cstdint>
#include <memory>

namespace ReWireFramework {

// The panel program's side of the ReWire-style library: the library's panel interface, the
// device registry and the message pipe to a device.
class ReWirePanelApp {
public:
    ReWirePanelApp();
    virtual ~ReWirePanelApp();
    ReWirePanelApp(const ReWirePanelApp&) = delete;
    ReWirePanelApp& operator=(const ReWirePanelApp&) = delete;

    static ReWirePanelApp* getPanelApp() { return current; }

    // Opens the library's panel interface and asks whether a mixer runs; without one the device
    // is registered for a mixer started later, and the answer is false.
    virtual bool open();
    virtual void close();
    virtual bool isCloseOK();
    virtual void registerDevice() {}
    virtual void idle() { pollPipe(); }
    // A message as read, size the bytes that arrived.
    virtual void onMessage(const void* message, std::int32_t size) {}
    virtual void reportError(const char* text) {}

    bool connectPipe(const char* signature);
    void disconnectPipe();
    bool isPipeConnected();
    // Sends a message of the given type (header only) on channel 0.
    bool sendMessage(std::int32_t type);
    bool sendMessage(const ReWireBridgeMessage& message);
    void pollPipe();
    // Reads the device's messages until one of the type arrives (true), or the pipe is lost or
    // limit ms have passed (false); the other messages are dropped.
    bool waitForMessage(std::int32_t type, std::int32_t limit);
    bool loadDevice(const char* name);
    bool unloadDevice(const char* name);
    bool isLibraryOpen() const { return libraryOpen; }

protected:
    // How often waitForMessage looks at the pipe, in ms.
    static constexpr std::int32_t kPollInterval = 5;
    struct PipeHolder {
        ReWirePipeHandle handle = nullptr;
    };

    bool libraryOpen = false;
    bool deviceLoaded = false;
    std::unique_ptr<PipeHolder> pipe;

private:
    static inline ReWirePanelApp* current = nullptr;
};

// The panel side of the shared-memory link: its own thread renders each batch the device hands
// over.
class ReWireBridgePanelApp : public ReWirePanelApp {
public:
    ReWireBridgePanelApp() = default;

    virtual void onQuit() = 0;
    virtual void setAudioInfo(std::int32_t maxFrames, float sampleRate);
    virtual void process(ReWireBridgeControl* control, float* const* channels, const ReWireBridgeEvent* events) = 0;
    virtual void startThread() = 0;
    virtual void stopThread() = 0;

    void onMessage(const void* message, std::int32_t size) override;
    // Opens the link by name, asks the device for its audio settings and starts the thread.
    bool openBridge(const char* ipcName);
    void sendDriveMode(bool asynchronous);
    // Until stopped: wait for a batch, render it, hand it back.
    void threadLoop();
    // Wakes the thread to leave, joins it and closes the link.
    void stopBridge();
    ReWireBridgeIPC& getLink() { return link; }

protected:
    ReWireBridgeIPC link;
    std::int32_t maxFrames = 1024;
    float sampleRate = 44100.0f;
};

} // namespace ReWireFramework
