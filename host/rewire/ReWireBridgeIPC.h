#pragma once

#include "platform/PlatReWire.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ReWireFramework {

// Four characters packed with the first in the most significant byte.
constexpr std::int32_t fourCC(const char (&text)[5]) {
    return std::int32_t((std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
                        (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3])));
}

constexpr std::int32_t kMessageTag = fourCC("RMsg");
constexpr std::int32_t kMessageHeaderSize = 12;
constexpr std::int32_t kAudioInfoMessageSize = 20;
constexpr std::int32_t kDriveModeMessageSize = 16;
constexpr int kMaxChannels = 256;
constexpr std::int32_t kDefaultFrames = 16384;
constexpr std::int32_t kDefaultEvents = 1024;
constexpr int kNameSize = 201;

// The control segment shared by the device and the panel program.
struct ReWireBridgeControl {
    std::int32_t controlSize;
    std::int32_t audioSize;
    std::int32_t eventSize;
    std::int32_t channels;
    std::int32_t framesPerChannel;
    std::int32_t maxEvents;
    std::uint32_t requestedChannels[8];
    std::uint32_t renderedChannels[8];
    std::int32_t eventCount;
    std::int32_t songPosition;
    std::int32_t frames;
    std::int32_t playState;
    std::int32_t tempo;
    std::int32_t signatureNumerator;
    std::int32_t signatureDenominator;
    std::int32_t copied[3];
};
static_assert(sizeof(ReWireBridgeControl) == 128);
static_assert(offsetof(ReWireBridgeControl, requestedChannels) == 24 &&
              offsetof(ReWireBridgeControl, renderedChannels) == 56 &&
              offsetof(ReWireBridgeControl, eventCount) == 88 && offsetof(ReWireBridgeControl, songPosition) == 92 &&
              offsetof(ReWireBridgeControl, tempo) == 104 && offsetof(ReWireBridgeControl, copied) == 116);

struct ReWireBridgeEvent {
    std::int32_t position;
    std::uint16_t bus;
    std::uint16_t channel;
    std::uint16_t status;
    std::uint16_t data1;
    std::uint16_t data2;
    std::uint16_t copied;
};
static_assert(sizeof(ReWireBridgeEvent) == 16);

// A control message: the header, and the two payload words of 'AInf' and 'drvM'.
struct ReWireBridgeMessage {
    std::int32_t tag = kMessageTag;
    std::int32_t type = 0;
    std::int32_t size = kMessageHeaderSize;
    std::int32_t word = 0;
    float value = 0.0f;
};
static_assert(sizeof(ReWireBridgeMessage) == 20);

// The header of a message that arrived as size bytes: false unless the tag is 'RMsg' and the size
// field lies between the header's size and the bytes that arrived. The payload words that arrived
// are copied too; the others stay 0.
bool readMessageHeader(const void* bytes, std::int32_t size, ReWireBridgeMessage& message);

// Text (null as empty) into a field of size bytes, cut to fit and terminated.
void copyField(char* out, std::size_t size, const char* text);
template <std::size_t N> void copyField(char (&out)[N], const char* text) {
    copyField(out, N, text);
}

inline bool testBit(const std::uint32_t* bits, int i) {
    return (bits[i / 32] >> (i % 32)) & 1u;
}
inline void setBit(std::uint32_t* bits, int i) {
    bits[i / 32] |= 1u << (i % 32);
}

// The tick clock in milliseconds (ticks × 1000 / 60).
std::uint32_t milliseconds();

// One shared-memory segment.
class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory() { close(); }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    bool create(const char* name, std::size_t length);
    bool open(const char* name, std::size_t length);
    void close();
    void* getAddress() const { return address; }
    std::size_t getLength() const { return length; }
    bool isOwner() const { return owner; }

private:
    bool setName(const char* text);

    int descriptor = -1;
    void* address = nullptr;
    char name[kNameSize] = {};
    std::size_t length = 0;
    bool owner = false;
};

// One named semaphore.
class NamedSemaphore {
public:
    NamedSemaphore() = default;
    ~NamedSemaphore() { close(); }
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    bool create(const char* name);
    bool open(const char* name);
    bool post();
    bool wait();
    bool waitFor(int milliseconds);
    bool tryWait();
    void close();
    bool isOpen() const { return semaphore != nullptr; }

private:
    void* semaphore = nullptr;
    char name[kNameSize] = {};
    bool owner = false;
};

// One side's handles of the link between a device in the mixer's process and the panel program:
// the control, audio and event segments and the start and stop semaphores.
class ReWireBridgeIPC {
public:
    ReWireBridgeIPC() = default;
    ~ReWireBridgeIPC() { close(); }
    ReWireBridgeIPC(const ReWireBridgeIPC&) = delete;
    ReWireBridgeIPC& operator=(const ReWireBridgeIPC&) = delete;

    bool create(const char* ipcName, std::int32_t channels, std::int32_t framesPerChannel, std::int32_t maxEvents);
    // Refused when the header the device wrote disagrees with these sizes.
    bool open(const char* ipcName, std::int32_t channels, std::int32_t framesPerChannel, std::int32_t maxEvents);
    void close();
    void buildChannelPointers();

    // The device's halves of a batch, on the mixer's audio thread.
    void writeDriveInput(const ReWireDriveAudioInput& input);
    void readDriveOutput(const ReWireDriveAudioInput& input, ReWireDriveAudioOutput& output);
    // Takes the stop post of a batch still outstanding (one that timed out, or the last
    // asynchronous one) and any stray post; false while that batch still runs, when the segments
    // are not this side's to touch.
    bool settle();
    // Posts start and waits for stop at most limit ms; false when the limit passed or when an
    // earlier batch still runs (settle).
    bool signalAndWait(int limit);
    // The batch that hands back what the previous one rendered: false, and nothing copied, when
    // the previous batch has not finished.
    bool runAsynchronousBatch(const ReWireDriveAudioInput& input, ReWireDriveAudioOutput& output);

    ReWireBridgeControl* getControl() const { return static_cast<ReWireBridgeControl*>(control.getAddress()); }
    ReWireBridgeEvent* getEvents() const { return static_cast<ReWireBridgeEvent*>(events.getAddress()); }
    float* const* getChannels() const { return channels; }
    std::int32_t getChannelCount() const;
    NamedSemaphore& getStart() { return start; }
    NamedSemaphore& getStop() { return stop; }
    // The device's side: set by a successful create.
    bool isCreated() const { return created.load(std::memory_order_acquire); }
    bool isOpen() const { return control.getAddress() != nullptr; }
    // The panel program's side: tells the thread that renders the batches to leave.
    void requestStop() { stopRequested.store(true, std::memory_order_release); }
    void clearStop() { stopRequested.store(false, std::memory_order_release); }
    bool isStopRequested() const { return stopRequested.load(std::memory_order_acquire); }

private:
    bool openOrCreate(bool create, const char* ipcName, std::int32_t channels, std::int32_t framesPerChannel,
                      std::int32_t maxEvents);

    SharedMemory control;
    NamedSemaphore start;
    NamedSemaphore stop;
    SharedMemory audio;
    SharedMemory events;
    float* channels[kMaxChannels] = {};
    // The sizes this side computed, which bound every access whatever the header says.
    std::int32_t channelCount = 0;
    std::int32_t frameCount = 0;
    std::int32_t eventCapacity = 0;
    bool pendingBatch = false;
    std::atomic<bool> created{false};
    std::atomic<bool> stopRequested{false};
};

} // namespace ReWireFramework
