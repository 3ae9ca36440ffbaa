#pragma once

#include "platform/PlatReWire.h"

#include <cstdint>
#include <string>

// The outside ReWire-style library, found at run time and opened from the panel program or from a
// device. Process-wide state: one library, a use count, and the entry points of the side in use.
namespace ReWireLibrary {

// The bundles sought, in this order.
inline constexpr const char* kBundleNames[] = {"ReWire Debugging.bundle", "ReWire Testing.bundle", "ReWire.bundle"};

struct PanelEntries {
    ReWireOpenProc open = nullptr;
    ReWireAnswerProc isCloseOK = nullptr;
    ReWireCloseProc close = nullptr;
    ReWireAnswerProc isMixerRunning = nullptr;
    ReWireNameProc loadDevice = nullptr;
    ReWireNameProc unloadDevice = nullptr;
    ReWireConnectProc connect = nullptr;
    ReWirePipeProc checkConnection = nullptr;
    ReWirePipeProc disconnect = nullptr;
    ReWireFitProc doesMessageFit = nullptr;
    ReWireSendProc send = nullptr;
    ReWireReadProc read = nullptr;
    ReWireAvailableProc bytesAvailable = nullptr;
    ReWireNameProc registerDevice = nullptr;
    ReWireNameProc unregisterDevice = nullptr;
};

struct DeviceEntries {
    ReWireOpenProc open = nullptr;
    ReWireAnswerProc isCloseOK = nullptr;
    ReWireCloseProc close = nullptr;
    ReWireAnswerProc isMixerRunning = nullptr;
    ReWireCreatePipeProc createPipe = nullptr;
    ReWirePipeProc checkConnection = nullptr;
    ReWirePipeProc destroyPipe = nullptr;
    ReWireFitProc doesMessageFit = nullptr;
    ReWireSendProc send = nullptr;
    ReWireReadProc read = nullptr;
    ReWireAvailableProc bytesAvailable = nullptr;
};

// 1 when loaded (a second load only counts), 9 when no usable library is found.
std::int32_t load();
// 1; releases the library when the last use goes.
std::int32_t release();
void* lookup(const char* name);
// The first of the bundle names found: beside the running program's bundle, in
// SAMPLER_REWIRE_DIR, $XDG_DATA_HOME/ReWire, /usr/local/lib/ReWire, /usr/lib/ReWire; empty when none.
std::string findBundle(const char* name);
// There is no code-fragment library on this platform: always empty.
std::string findFragment(const char* name);

std::int32_t openPanelInterface();
std::int32_t closePanelInterface();
std::int32_t openDeviceInterface();
std::int32_t closeDeviceInterface();
const PanelEntries& panel();
const DeviceEntries& device();
bool isLoaded();

} // namespace ReWireLibrary
