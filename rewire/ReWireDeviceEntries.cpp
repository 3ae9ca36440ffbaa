// The functions the ReWire-style library looks up in the bundle; each forwards to the bundle's
// one device and keeps anything thrown inside from reaching the mixer.
#include "host/rewire/ReWireLibrary.h"
#include "rewire/GenericRewireDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// C linkage keeps the plain function names for lookup, and default visibility exports them even
// when the build hides symbols.
#define RWDEF_EXPORT extern "C" __attribute__((visibility("default")))

using namespace ReWireFramework;

RWDEF_EXPORT void RWDEFGetDeviceNameAndVersion(std::int32_t* version, char* name) {
    try {
        GenericRewireDevice& device = theDevice();
        // The name comes from the description, so it must be read before getName() is called. The
        // caller's name buffer needs room for 32 bytes.
        device.ensureInitialized();
        if (version) *version = ReWireDevice::kVersion;
        if (name) copyField(name, 32, device.getName());
    } catch (...) {
    }
}

RWDEF_EXPORT void RWDEFGetDeviceInfo(ReWireDeviceInfoRecord* info) {
    if (!info) return;
    try {
        GenericRewireDevice& device = theDevice();
        std::int32_t version = 0;
        // Besides filling the name, this call initialises the device. Asking for the channel count
        // earlier would give the constructor's 0 on the first use.
        RWDEFGetDeviceNameAndVersion(&version, info->name);
        // A negative count becomes 0, and 300 channels would be reported as 256.
        const std::int32_t count = std::min(std::max(device.getChannelCount(), 0), 256);
        info->channelCount = count;
        for (std::int32_t i = 0; i < count; ++i) {
            device.getChannelName(i, info->channelNames[i]);
            if (device.isChannelDefaultOn(i)) setBit(info->defaultChannels, i);
        }
        // Pairs run while their first channel exists: 5 channels ask about pairs 0, 1 and 2. Bits
        // are only set here, so the record's earlier bits remain.
        for (std::int32_t p = 0; 2 * p < count; ++p)
            if (device.isStereoPair(p)) setBit(info->stereoPairs, p);
        info->maxEventOutput = device.getMaxEventOutput();
        info->version = ReWireDevice::kVersion;
    } catch (...) {
    }
}

RWDEF_EXPORT std::int32_t RWDEFOpenDevice(const ReWireOpenInfo* info) {
    if (!info) return ReWireDevice::kDeviceFailure;
    try {
        // The library interface comes first because the device's open() creates its pipe through
        // it. A failure here is returned with the library's own code.
        const std::int32_t loaded = ReWireLibrary::openDeviceInterface();
        if (loaded != kReWireSuccess) return loaded;
        // The mixer may open the device without having asked for its name or info.
        theDevice().ensureInitialized();
        const std::int32_t opened = theDevice().open(*info);
        // Undoes the interface opening above, as a device that failed to open leaves nothing for
        // the mixer to close.
        if (opened != kReWireSuccess) ReWireLibrary::closeDeviceInterface();
        return opened;
    } catch (...) {
        return ReWireDevice::kDeviceFailure;
    }
}

RWDEF_EXPORT std::uint8_t RWDEFIsCloseOK() {
    try {
        return theDevice().isCloseOK() ? 1 : 0;
    } catch (...) {
        // An exception counts as consent, so it cannot hold up the mixer's closing.
        return 1;
    }
}

RWDEF_EXPORT std::int32_t RWDEFCloseDevice() {
    try {
        // The device closes first, since destroying its pipe still calls a function of the library
        // interface.
        const std::int32_t closed = theDevice().close();
        ReWireLibrary::closeDeviceInterface();
        return closed;
    } catch (...) {
        return ReWireDevice::kDeviceFailure;
    }
}

RWDEF_EXPORT void RWDEFSetAudioInfo(const ReWireAudioInfo* info) {
    if (!info) return;
    try {
        // May be called repeatedly: the bridge device ignores settings equal to the current ones.
        theDevice().setAudioInfo(*info);
    } catch (...) {
    }
}

RWDEF_EXPORT std::int32_t RWDEFLaunchPanelApp() {
    try {
        // The bundle's device reports success here without starting a program.
        return theDevice().launchPanelApp();
    } catch (...) {
        return ReWireDevice::kDeviceFailure;
    }
}

RWDEF_EXPORT std::uint8_t RWDEFIsPanelAppLaunched() {
    try {
        return theDevice().isPanelAppLaunched() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

RWDEF_EXPORT std::int32_t RWDEFQuitPanelApp() {
    try {
        GenericRewireDevice& device = theDevice();
        // With no connected panel there is nothing to quit, and that counts as success.
        return device.isPanelAppLaunched() ? device.quitPanelApp() : kReWireSuccess;
    } catch (...) {
        return ReWireDevice::kDeviceFailure;
    }
}

// Has to be called regularly. Panel messages, including the one that makes the device ready, are
// only read here, and pipe losses and reconnections are handled here too.
RWDEF_EXPORT void RWDEFIdle() {
    try {
        theDevice().idle();
    } catch (...) {
    }
}

// Called on the mixer's audio thread, while the other calls change the device's flags from its
// main thread. An exception ends the batch with whatever the output holds by then.
RWDEF_EXPORT void RWDEFDriveAudio(const ReWireDriveAudioInput* input, ReWireDriveAudioOutput* output) {
    if (!input || !output) return;
    try {
        theDevice().driveAudio(*input, *output);
    } catch (...) {
    }
}

RWDEF_EXPORT void RWDEFGetEventInfo(ReWireEventInfoRecord* info) {
    if (!info) return;
    try {
        // The bundle's device has one bus, so only bit 0 is set.
        const std::int32_t buses = std::min(std::max(theDevice().getEventBusCount(), 0), 256);
        for (std::int32_t i = 0; i < buses; ++i)
            setBit(info->usedBuses, i);
    } catch (...) {
    }
}

RWDEF_EXPORT void RWDEFGetEventBusInfo(std::uint16_t bus, ReWireEventBusInfoRecord* info) {
    if (!info) return;
    try {
        // The result is dropped: for a bus that does not exist the record stays as the caller
        // passed it.
        theDevice().getEventBusInfo(bus, *info);
    } catch (...) {
    }
}

RWDEF_EXPORT void RWDEFGetEventChannelInfo(const ReWireEventTarget* target, ReWireEventChannelInfoRecord* info) {
    if (!target || !info) return;
    try {
        // The target supplies bus and channel; as with the bus info, a refused request leaves the
        // record untouched.
        theDevice().getEventChannelInfo(target->bus, target->channel, *info);
    } catch (...) {
    }
}

RWDEF_EXPORT void RWDEFGetEventControllerInfo(const ReWireEventTarget* target, std::uint16_t controller,
                                              ReWireEventControllerInfoRecord* info) {
    if (!target || !info) return;
    try {
        // The controller number comes separately from the target. Any controller on an existing
        // bus is answered as used, with the range 0 to 127.
        theDevice().getEventControllerInfo(target->bus, target->channel, controller, *info);
    } catch (...) {
    }
}

RWDEF_EXPORT void RWDEFGetEventNoteInfo(const ReWireEventTarget* target, std::uint16_t note,
                                        ReWireEventNoteInfoRecord* info) {
    if (!target || !info) return;
    try {
        // Every note of an existing bus is reported as used, whatever the channel; the record is
        // not written for other buses.
        theDevice().getEventNoteInfo(target->bus, target->channel, note, *info);
    } catch (...) {
    }
}
