#pragma once

#include "host/rewire/ReWireBridgeIPC.h"
#include "platform/PlatReWire.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ReWireFramework {

class ReWireDevice;

// The device's end of the message pipe to its panel program, recreated after a loss.
class DevicePipe {
public:
    static constexpr std::uint32_t kReconnectDelay = 1000;

    // Null when the library does not create the pipe.
    static std::unique_ptr<DevicePipe> create(const char* signature);
    ~DevicePipe();
    DevicePipe(const DevicePipe&) = delete;
    DevicePipe& operator=(const DevicePipe&) = delete;

    bool connect();
    bool isConnected() const;
    void setAutoReconnect(bool on) { autoReconnect = on; }
    // Reads the waiting messages for the device; notes a loss and reconnects after the delay.
    void poll(ReWireDevice& device);
    ReWirePipeHandle getHandle() const { return handle; }
    std::uint32_t getLossTime() const { return lostAt; }

private:
    DevicePipe() = default;
    void destroyHandle();

    char signature[5] = {};
    ReWirePipeHandle handle = nullptr;
    bool autoReconnect = false;
    std::uint32_t lostAt = 0;
};

// A device as the ReWire-style library addresses it, with the default answer to every request.
class ReWireDevice {
public:
    static constexpr std::int32_t kDeviceFailure = 666;
    static constexpr std::int32_t kMaxEventOutput = 512;
    static constexpr std::int32_t kVersion = 1000000;

    ReWireDevice(const char* name, std::int32_t channels, std::int32_t buses);
    virtual ~ReWireDevice();
    ReWireDevice(const ReWireDevice&) = delete;
    ReWireDevice& operator=(const ReWireDevice&) = delete;

    // The process's device, the last one made.
    static ReWireDevice* getDevice() { return current; }

    virtual void initialize() {}
    virtual const char* getName() const { return name.c_str(); }
    virtual std::int32_t getChannelCount() const { return channelCount; }
    virtual bool getChannelName(std::int32_t index, char* out32);
    virtual bool isChannelDefaultOn(std::int32_t index);
    virtual bool isStereoPair(std::int32_t pair);
    virtual std::int32_t getMaxEventOutput() { return kMaxEventOutput; }
    virtual std::int32_t open(const ReWireOpenInfo& info);
    virtual bool isCloseOK();
    virtual std::int32_t close();
    virtual void setAudioInfo(const ReWireAudioInfo& info);
    virtual std::int32_t launchPanelApp() { return kReWireSuccess; }
    virtual bool isPanelAppLaunched();
    virtual std::int32_t quitPanelApp();
    virtual void driveAudio(const ReWireDriveAudioInput& input, ReWireDriveAudioOutput& output);
    virtual std::int32_t getEventBusCount() const { return busCount; }
    virtual bool getEventBusInfo(std::uint16_t bus, ReWireEventBusInfoRecord& info);
    virtual bool getEventChannelInfo(std::uint16_t bus, std::uint16_t channel, ReWireEventChannelInfoRecord& info);
    virtual bool getEventControllerInfo(std::uint16_t bus, std::uint16_t channel, std::uint16_t controller,
                                        ReWireEventControllerInfoRecord& info);
    virtual bool getEventNoteInfo(std::uint16_t bus, std::uint16_t channel, std::uint16_t note,
                                  ReWireEventNoteInfoRecord& info);
    virtual void idle();
    virtual void onMessage(const void* message, std::int32_t size) {}

    bool sendMessage(const ReWireBridgeMessage& message);
    void ensureInitialized();
    DevicePipe* getPipe() const { return pipe.get(); }
    float getSampleRate() const { return sampleRate; }
    std::int32_t getMaxFrames() const { return maxFrames; }

    // The next free record of an output event list, zeroed; null when it is full.
    static ReWireEventRecord* appendEvent(ReWireDriveAudioOutput& output);

protected:
    bool initialised = false;
    std::string name;
    std::int32_t channelCount;
    std::int32_t busCount;
    std::unique_ptr<DevicePipe> pipe;
    float sampleRate = 44100.0f;
    std::int32_t maxFrames = 1024;

private:
    static inline ReWireDevice* current = nullptr;
};

} // namespace ReWireFramework
