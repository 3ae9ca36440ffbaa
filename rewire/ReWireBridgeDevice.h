#pragma once

#include "rewire/ReWireDevice.h"

#include <atomic>

namespace ReWireFramework {

// A device that hands every batch to the panel program over the shared-memory link and takes the
// rendered channels back.
class ReWireBridgeDevice : public ReWireDevice {
public:
    static constexpr int kBatchTimeLimit = 3000;

    using ReWireDevice::ReWireDevice;

    void setAudioInfo(const ReWireAudioInfo& info) override;
    std::int32_t close() override;
    void driveAudio(const ReWireDriveAudioInput& input, ReWireDriveAudioOutput& output) override;
    void idle() override;
    void onMessage(const void* message, std::int32_t size) override;

    bool createLink(const char* ipcName);
    bool isPanelReady();
    void sendAudioInfo();
    ReWireBridgeIPC& getLink() { return link; }
    bool isReady() const { return ready.load(std::memory_order_acquire) != 0; }
    bool isAsynchronous() const { return asynchronous.load(std::memory_order_acquire) != 0; }
    // How long a batch may take before the device gives it up; tests shorten it.
    void setBatchTimeLimit(int milliseconds) { batchLimit = milliseconds; }

protected:
    ReWireBridgeIPC link;
    // Written on the mixer's main thread, read on its audio thread.
    std::atomic<std::int32_t> ready{0};
    std::atomic<std::int32_t> changed{0};
    std::atomic<std::int32_t> asynchronous{0};
    int batchLimit = kBatchTimeLimit;
};

} // namespace ReWireFramework
