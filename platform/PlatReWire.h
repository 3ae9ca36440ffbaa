#pragma once

// The ReWire-style library's interface as this system calls it: the records a mixer hands a
// device, the pipe records and the signatures of the library's entry points. Addresses inside the
// mixer's records are 32-bit words: the mixer keeps those buffers in the low 4 GB of its address
// space (plat::allocateMixerMemory), so the records keep their fixed sizes on 64-bit systems.
#include <cstddef>
#include <cstdint>
#include <string>

// Library results.
enum : std::int32_t {
    kReWireSuccess = 1,
    kReWireAlreadyOpen = 6,
    kReWireUnusable = 8,
    kReWireNotFound = 9,
    kReWireMissingEntry = 101,
    kReWireAlreadyRegistered = 105,
    kReWirePipeConnected = 111,
    kReWirePipeGone = 112,
    kReWirePipeWaiting = 113,
    kReWireError = 2
};
constexpr std::int32_t kReWireInterfaceVersion = 1000000;
constexpr std::size_t kReWirePipeBufferSize = 8192;

// One channel of a message pipe: record size 12, buffer sizes in both directions.
struct ReWirePipeChannelRecord {
    std::int32_t size = 12;
    std::int32_t toDevice = 8192;
    std::int32_t toPanel = 8192;
};
static_assert(sizeof(ReWirePipeChannelRecord) == 12);

// An event of the mixer, 24 bytes; MIDI events have type 10.
struct ReWireEventRecord {
    std::uint16_t type;
    std::uint16_t unused0;
    std::int32_t position;
    std::int32_t unused1;
    std::uint16_t words[6];
};
static_assert(sizeof(ReWireEventRecord) == 24);
enum : std::uint16_t { kReWireMidiEvent = 10, kReWirePlayEvent = 15, kReWireStopEvent = 16, kReWireChangedEvent = 101 };

// A list of events: count at byte 12, capacity at 16, the records' 32-bit address at 20 (offsets
// within the records that hold it, which start it at byte 4).
struct ReWireEventBufferRecord {
    std::int32_t size;
    std::int32_t unused;
    std::int32_t count;
    std::int32_t capacity;
    std::uint32_t records;
};
static_assert(sizeof(ReWireEventBufferRecord) == 20);

struct ReWireDriveAudioInput {
    std::int32_t size;
    ReWireEventBufferRecord events;
    std::uint32_t requestedChannels[8];
    std::uint32_t buffers[256];
    std::int32_t timing[9];
};
static_assert(sizeof(ReWireDriveAudioInput) == 1116);
static_assert(offsetof(ReWireDriveAudioInput, events) == 4 &&
              offsetof(ReWireDriveAudioInput, requestedChannels) == 24 &&
              offsetof(ReWireDriveAudioInput, buffers) == 56 && offsetof(ReWireDriveAudioInput, timing) == 1080);

struct ReWireDriveAudioOutput {
    std::int32_t size;
    ReWireEventBufferRecord events;
    std::uint32_t servedChannels[8];
};
static_assert(sizeof(ReWireDriveAudioOutput) == 56);

struct ReWireAudioInfo {
    std::int32_t size;
    std::int32_t sampleRate;
    std::int32_t maxFrames;
};

struct ReWireOpenInfo {
    std::int32_t size;
    ReWireAudioInfo audio;
};

struct ReWireDeviceInfoRecord {
    std::int32_t size;
    char name[32];
    std::int32_t channelCount;
    char channelNames[256][32];
    std::uint32_t defaultChannels[8];
    std::uint32_t stereoPairs[4];
    std::int32_t maxEventOutput;
    std::int32_t version;
};
static_assert(sizeof(ReWireDeviceInfoRecord) == 8288 && offsetof(ReWireDeviceInfoRecord, channelCount) == 36 &&
              offsetof(ReWireDeviceInfoRecord, defaultChannels) == 8232 &&
              offsetof(ReWireDeviceInfoRecord, stereoPairs) == 8264 &&
              offsetof(ReWireDeviceInfoRecord, version) == 8284);

struct ReWireEventInfoRecord {
    std::int32_t size;
    std::uint32_t usedBuses[8];
};

struct ReWireEventTarget {
    std::uint16_t bus;
    std::uint16_t channel;
};

struct ReWireEventBusInfoRecord {
    std::int32_t size;
    std::uint32_t usedChannels[1];
    char name[32];
};
static_assert(offsetof(ReWireEventBusInfoRecord, name) == 8);

struct ReWireEventChannelInfoRecord {
    std::int32_t size;
    std::uint32_t usedNotes[4];
    std::uint32_t usedControllers[4];
    char name[32];
};
static_assert(offsetof(ReWireEventChannelInfoRecord, usedControllers) == 20 &&
              offsetof(ReWireEventChannelInfoRecord, name) == 36);

struct ReWireEventControllerInfoRecord {
    std::int32_t size;
    std::uint8_t used;
    std::uint8_t unused;
    std::int16_t minimum;
    std::int16_t maximum;
    char name[32];
};
static_assert(offsetof(ReWireEventControllerInfoRecord, minimum) == 6 &&
              offsetof(ReWireEventControllerInfoRecord, name) == 10);

struct ReWireEventNoteInfoRecord {
    std::int32_t size;
    std::uint8_t used;
};

using ReWirePipeHandle = void*;

// The library's entry points, found by their names with "Imp" appended.
extern "C" {
typedef std::int32_t (*ReWireOpenProc)(std::int32_t version);
typedef std::int32_t (*ReWireCloseProc)();
typedef std::int32_t (*ReWireAnswerProc)(std::uint8_t* answer);
typedef std::int32_t (*ReWireNameProc)(const char* name);
typedef std::int32_t (*ReWireConnectProc)(const char* signature, ReWirePipeHandle* handle);
typedef std::int32_t (*ReWireCreatePipeProc)(const char* signature, std::uint16_t channels,
                                             const ReWirePipeChannelRecord* records, ReWirePipeHandle* handle);
typedef std::int32_t (*ReWirePipeProc)(ReWirePipeHandle handle);
typedef std::int32_t (*ReWireFitProc)(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t size);
typedef std::int32_t (*ReWireSendProc)(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t size,
                                       const void* message);
typedef std::int32_t (*ReWireReadProc)(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t* size,
                                       void* buffer);
typedef std::int32_t (*ReWireAvailableProc)(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t* count);
}

namespace plat {

// The session part of the library's socket names: SAMPLER_REWIRE_SESSION when set, so that tests
// running side by side never meet; empty otherwise.
std::string reWireSession();

// The message pipe of one device signature over an abstract Unix-domain socket of this user:
// frames of {u16 channel, u16 size} and the message. The device listens, the panel connects.
class ReWirePipe {
public:
    ReWirePipe() = default;
    ~ReWirePipe();
    ReWirePipe(const ReWirePipe&) = delete;
    ReWirePipe& operator=(const ReWirePipe&) = delete;

    // Device side: listens under the signature; false when another device has it.
    bool listen(const char* signature, std::uint16_t channels);
    // Panel side: connects to a listening device.
    bool connect(const char* signature);
    // kReWirePipeConnected, kReWirePipeGone (the far side closed), or kReWirePipeWaiting (a device
    // nobody has connected to yet).
    std::int32_t check();
    // 1 when the whole frame went out; sizes above kReWirePipeBufferSize are refused.
    std::int32_t send(std::uint16_t channel, std::uint16_t size, const void* message);
    // The next waiting message of the channel into a buffer of kReWirePipeBufferSize bytes; 1 with
    // its size, else 0.
    std::int32_t read(std::uint16_t channel, std::uint16_t* size, void* buffer);
    // Bytes of the channel's waiting messages.
    std::uint16_t available(std::uint16_t channel);

private:
    void pump();
    void dropPeer();

    int listener = -1;
    int peer = -1;
    bool peerSeen = false;
    bool gone = false;
    std::uint16_t channelCount = 2;
    std::string incoming;
};

// The mixer's presence: a bound socket of this user, so a panel program can tell a mixer runs.
class ReWireMixerPresence {
public:
    ReWireMixerPresence();
    ~ReWireMixerPresence();
    ReWireMixerPresence(const ReWireMixerPresence&) = delete;
    ReWireMixerPresence& operator=(const ReWireMixerPresence&) = delete;
    bool isHeld() const { return fd >= 0; }

private:
    int fd = -1;
};
bool isReWireMixerRunning();

// Appends a device file to the registry ($XDG_DATA_HOME/ReWire/devices); kReWireAlreadyRegistered
// when it is listed already. The registry is read only as a regular file of at most
// kMaxRegistryBytes (anything else is an error, nothing changed) and written whole under a new
// name that then replaces it.
constexpr long kMaxRegistryBytes = 1 << 20;
std::int32_t registerReWireDevice(const char* path);
std::int32_t unregisterReWireDevice(const char* path);
std::string reWireRegistryFile();

// Zeroed memory in the low 4 GB, for buffers a mixer's records address with 32-bit words; null
// when there is none.
void* allocateMixerMemory(std::size_t bytes);
void freeMixerMemory(void* memory, std::size_t bytes);
inline std::uint32_t mixerAddress(const void* memory) {
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(memory));
}
template <class T> T* fromMixerAddress(std::uint32_t address) {
    return reinterpret_cast<T*>(std::uintptr_t(address));
}

} // namespace plat

// The entry points a device exports, found by these names.
extern "C" {
typedef void (*RWDEFGetDeviceNameAndVersionProc)(std::int32_t* version, char* name);
typedef void (*RWDEFGetDeviceInfoProc)(ReWireDeviceInfoRecord* info);
typedef std::int32_t (*RWDEFOpenDeviceProc)(const ReWireOpenInfo* info);
typedef std::uint8_t (*RWDEFIsCloseOKProc)();
typedef std::int32_t (*RWDEFCloseDeviceProc)();
typedef void (*RWDEFSetAudioInfoProc)(const ReWireAudioInfo* info);
typedef std::int32_t (*RWDEFLaunchPanelAppProc)();
typedef std::uint8_t (*RWDEFIsPanelAppLaunchedProc)();
typedef std::int32_t (*RWDEFQuitPanelAppProc)();
typedef void (*RWDEFIdleProc)();
typedef void (*RWDEFDriveAudioProc)(const ReWireDriveAudioInput* input, ReWireDriveAudioOutput* output);
typedef void (*RWDEFGetEventInfoProc)(ReWireEventInfoRecord* info);
typedef void (*RWDEFGetEventBusInfoProc)(std::uint16_t bus, ReWireEventBusInfoRecord* info);
typedef void (*RWDEFGetEventChannelInfoProc)(const ReWireEventTarget* target, ReWireEventChannelInfoRecord* info);
typedef void (*RWDEFGetEventControllerInfoProc)(const ReWireEventTarget* target, std::uint16_t controller,
                                                ReWireEventControllerInfoRecord* info);
typedef void (*RWDEFGetEventNoteInfoProc)(const ReWireEventTarget* target, std::uint16_t note,
                                          ReWireEventNoteInfoRecord* info);
}
