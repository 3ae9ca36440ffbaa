#pragma once

#include "host/audio/HALBufferSet.h"
#include "platform/PlatAsio.h"

#include <atomic>
#include <cstdint>

class HALAudioDevice;
class HALDeviceList;
class ASIOXThread;

// The state of the one driver of the process, shared by the driver functions, the devices'
// IOProcs and the processing thread. What those threads share is atomic.
struct HALDriverState {
    static constexpr int kMaxDevices = 32;

    double sampleRate = 0;
    // Read by the notice listeners on their own thread.
    std::atomic<ASIOCallbacks*> callbacks{nullptr};
    ASIOTime time{};
    std::int64_t bufferPeriod = 0;
    std::int32_t bufferSize = 0;
    std::atomic<std::int32_t> currentHalf{0};
    std::int32_t inputLatencyBase = 0;
    std::int32_t outputLatencyBase = 0;
    std::atomic<std::int32_t> measuredInputLatency{0};
    std::atomic<bool> started{false};
    std::atomic<bool> resetPending{false};
    bool hostTimeInfo = false;
    HALAudioDevice* devices[kMaxDevices] = {};
    std::int32_t deviceCount = 0;
    bool cineWave = false;
    bool kx7 = false;
    // The last USB format applied.
    double usbRate = 0;
    bool usbMinimal = false;
    std::int32_t usbInputBits = 0, usbOutputBits = 0, usbInputsInUse = 0, usbOutputsInUse = 0;
    // 1: the host is called inside the IOProc; 0: on the processing thread.
    std::atomic<bool> ioProcMode{true};
    std::atomic<std::int32_t> overload{0};
    ASIOXThread* thread = nullptr;
    std::atomic<std::int32_t> consumed{0};
    std::atomic<std::int32_t> produced{0};
    std::atomic<HALBufferSet*> pending[2] = {};

    HALAudioDevice* lastDevice() const { return deviceCount > 0 ? devices[deviceCount - 1] : nullptr; }
};

// The driver's state and its device list.
HALDriverState& driverState();
HALDeviceList& deviceList();

// Device selection for the driver host's list.
int getDeviceName(int index, char* name, int length);
int selectDevice(int index);
int getDeviceCount();
// Asks the host once per open driver to reload it; any thread.
void requestReset();
// The driver's time record from a buffer set, before the host is called with it.
void fillTimeInfo(const HALBufferSet& set);
// Calls the host with the driver's time record (or without it, as the host asked).
void callHostBufferSwitch(long half);
// Sends a message to the host when its callbacks are known; 0 otherwise.
long hostMessage(long selector, long value);

// Chooses the stream formats of every device for a rate, USB devices within their bandwidth.
ASIOError prepareFormats(double rate);
ASIOError fitUsbBandwidth(double rate, bool minimal);

// The buffer sizes the control panel offers, 0-terminated.
extern const std::int32_t kAsioBufferSizes[11];
// The preference that holds the preferred buffer size, and its group in the defaults store.
constexpr const char* kAsioBufferSizeKey = "ASIOBufferSize";
constexpr const char* kAsioPreferencesGroup = "Wendelbar";
