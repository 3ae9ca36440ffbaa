// The ReWire-style library for this machine: the entry points a device and a panel program look
// up by name, over the message pipe, the mixer's presence and the device registry of PlatReWire.
#include "platform/PlatReWire.h"

#include <atomic>
#include <new>

// Wraps the pipe, mixer and registry calls in C functions that turn their answers into ReWire
// result codes. The RWP functions serve the panel side and the RWD functions the device side; both
// go through the same helpers, so a rule changed in a helper changes for both. A side connects or
// creates a pipe, passes the handle it got to the check, fit, send, read and available calls, and
// ends with disconnect or destroy. Opens are counted per side, but no pipe call looks at the
// counts. REWIRE_EXPORT gives each entry point an unmangled, visible name, without which a lookup
// by string would not find it.
#define REWIRE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> panelOpens{0};
std::atomic<int> deviceOpens{0};

// The cast checks nothing at run time, so a handle must be null or one that connect or create
// stored and that has not been destroyed yet.
plat::ReWirePipe* pipeOf(ReWirePipeHandle handle) {
    return static_cast<plat::ReWirePipe*>(handle);
}

// A refused version leaves the count as it was, so it must not be paired with a close.
std::int32_t openInterface(std::atomic<int>& opens, std::int32_t version) {
    if (version != kReWireInterfaceVersion) return kReWireError;
    opens.fetch_add(1, std::memory_order_relaxed);
    return kReWireSuccess;
}

std::int32_t closeInterface(std::atomic<int>& opens) {
    // Takes one open back without letting the count drop below zero. A failed exchange reloads
    // count, so the loop tests the fresh value: with 1 open and two closes racing, one stores 0
    // and succeeds, the other reloads 0 and answers an error.
    int count = opens.load(std::memory_order_relaxed);
    while (count > 0 && !opens.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
    }
    // After a successful exchange count still holds the value before the decrement, so closing the
    // last open sees 1 here and succeeds.
    return count > 0 ? kReWireSuccess : kReWireError;
}

// The result tells only whether the question could be answered; a mixer that is not running is
// still a success, with 0 in answer.
std::int32_t mixerRunning(std::uint8_t* answer) {
    if (!answer) return kReWireError;
    *answer = plat::isReWireMixerRunning() ? 1 : 0;
    return kReWireSuccess;
}

std::int32_t check(ReWirePipeHandle handle) {
    // The pipe's own state code passes through unchanged, unlike send and read, which reduce
    // theirs to success or error.
    return handle ? pipeOf(handle)->check() : kReWirePipeGone;
}

std::int32_t fits(ReWirePipeHandle handle, std::uint16_t, std::uint16_t size) {
    // Compares with the fixed buffer size, not with the room left at the moment, so a fitting
    // message can still fail to send. A size equal to the limit fits.
    return handle && size <= kReWirePipeBufferSize ? kReWireSuccess : kReWireError;
}

std::int32_t send(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t size, const void* message) {
    // Only an answer of 1 counts as success. A null handle ends the test before the pipe is
    // touched.
    return handle && pipeOf(handle)->send(channel, size, message) == 1 ? kReWireSuccess : kReWireError;
}

std::int32_t read(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t* size, void* buffer) {
    return handle && pipeOf(handle)->read(channel, size, buffer) == 1 ? kReWireSuccess : kReWireError;
}

std::int32_t available(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t* count) {
    const std::uint16_t bytes = handle ? pipeOf(handle)->available(channel) : 0;
    if (count) *count = bytes;
    // The result is the byte count itself, not a status code; count may be null for callers that
    // use just the result.
    return bytes;
}

std::int32_t destroy(ReWirePipeHandle handle) {
    // Deleting null does nothing, so a null handle succeeds too. The caller's copy of the handle
    // is not cleared and must not be used again.
    delete pipeOf(handle);
    return kReWireSuccess;
}

} // namespace

REWIRE_EXPORT std::int32_t RWPOpenImp(std::int32_t version) {
    return openInterface(panelOpens, version);
}
REWIRE_EXPORT std::int32_t RWPIsCloseOKImp(std::uint8_t* answer) {
    if (!answer) return kReWireError;
    *answer = 1;
    return kReWireSuccess;
}
REWIRE_EXPORT std::int32_t RWPCloseImp() {
    return closeInterface(panelOpens);
}
REWIRE_EXPORT std::int32_t RWIsReWireMixerAppRunningImp(std::uint8_t* answer) {
    return mixerRunning(answer);
}
// Devices are loaded by the mixer that opens them; a panel program cannot load one here.
REWIRE_EXPORT std::int32_t RWPLoadDeviceImp(const char*) {
    return kReWireError;
}
REWIRE_EXPORT std::int32_t RWPUnloadDeviceImp(const char*) {
    return kReWireError;
}
REWIRE_EXPORT std::int32_t RWPComConnectImp(const char* signature, ReWirePipeHandle* handle) {
    if (!signature || !handle) return kReWireError;
    *handle = nullptr;
    // Without nothrow a failed allocation would throw out of a C entry point instead of answering
    // an error.
    auto* pipe = new (std::nothrow) plat::ReWirePipe;
    if (!pipe) return kReWireError;
    // The handle is stored only once the connection stands; on failure the pipe is freed here and
    // the caller keeps the null set above.
    if (!pipe->connect(signature)) {
        delete pipe;
        return kReWireError;
    }
    *handle = pipe;
    return kReWireSuccess;
}
REWIRE_EXPORT std::int32_t RWPComCheckConnectionImp(ReWirePipeHandle handle) {
    return check(handle);
}
REWIRE_EXPORT std::int32_t RWPComDisconnectImp(ReWirePipeHandle handle) {
    return destroy(handle);
}
REWIRE_EXPORT std::int32_t RWPComDoesMessageFitImp(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t size) {
    return fits(handle, channel, size);
}
REWIRE_EXPORT std::int32_t RWPComSendImp(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t size,
                                         const void* message) {
    return send(handle, channel, size, message);
}
REWIRE_EXPORT std::int32_t RWPComReadImp(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t* size,
                                         void* buffer) {
    return read(handle, channel, size, buffer);
}
REWIRE_EXPORT std::int32_t RWPComBytesAvailableImp(ReWirePipeHandle handle, std::uint16_t channel,
                                                   std::uint16_t* count) {
    return available(handle, channel, count);
}
REWIRE_EXPORT std::int32_t RWPRegisterDeviceImp(const char* path) {
    return plat::registerReWireDevice(path);
}
// The tests' library without this entry point shows that a panel program needs all of them.
#ifndef SAMPLER_REWIRE_WITHOUT_UNREGISTER
REWIRE_EXPORT std::int32_t RWPUnregisterDeviceImp(const char* path) {
    return plat::unregisterReWireDevice(path);
}
#endif

REWIRE_EXPORT std::int32_t RWDOpenImp(std::int32_t version) {
    return openInterface(deviceOpens, version);
}
REWIRE_EXPORT std::int32_t RWDIsCloseOKImp(std::uint8_t* answer) {
    if (!answer) return kReWireError;
    *answer = 1;
    return kReWireSuccess;
}
REWIRE_EXPORT std::int32_t RWDCloseImp() {
    return closeInterface(deviceOpens);
}
REWIRE_EXPORT std::int32_t RWDComCreateImp(const char* signature, std::uint16_t channels,
                                           const ReWirePipeChannelRecord* records, ReWirePipeHandle* handle) {
    // These refusals come before the handle is written, so the caller's variable keeps its old
    // value; later failures leave it null.
    if (!signature || !handle || !records || channels == 0) return kReWireError;
    *handle = nullptr;
    auto* pipe = new (std::nothrow) plat::ReWirePipe;
    if (!pipe) return kReWireError;
    if (!pipe->listen(signature, channels)) {
        delete pipe;
        return kReWireError;
    }
    *handle = pipe;
    // The caller now owns the pipe and gives it back through RWDComDestroyImp.
    return kReWireSuccess;
}
REWIRE_EXPORT std::int32_t RWDComCheckConnectionImp(ReWirePipeHandle handle) {
    return check(handle);
}
REWIRE_EXPORT std::int32_t RWDComDestroyImp(ReWirePipeHandle handle) {
    return destroy(handle);
}
REWIRE_EXPORT std::int32_t RWDComDoesMessageFitImp(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t size) {
    return fits(handle, channel, size);
}
REWIRE_EXPORT std::int32_t RWDComSendImp(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t size,
                                         const void* message) {
    return send(handle, channel, size, message);
}
REWIRE_EXPORT std::int32_t RWDComReadImp(ReWirePipeHandle handle, std::uint16_t channel, std::uint16_t* size,
                                         void* buffer) {
    return read(handle, channel, size, buffer);
}
REWIRE_EXPORT std::int32_t RWDComBytesAvailableImp(ReWirePipeHandle handle, std::uint16_t channel,
                                                   std::uint16_t* count) {
    return available(handle, channel, count);
}
