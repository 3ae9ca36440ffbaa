/*
 * Answers the mixer's questions about the bundle's device from a description file, and opens its
 * pipe and link to the panel program. initialize() finds the file from the location of the loaded
 * code and readDescription() fills the process-wide ReWireDeviceDesc, which the other methods
 * consult. The description therefore has to be read before open(), which fails without a valid
 * one.
 */
#include "rewire/GenericRewireDevice.h"

#include "host/rewire/ReWireDeviceDesc.h"
#include "platform/PlatLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace ReWireFramework;

GenericRewireDevice& theDevice() {
    // Built on the first call, so a caller that runs during another source file's static
    // initialisation still gets a finished device.
    static GenericRewireDevice device;
    return device;
}

namespace {
// Made when the bundle loads, so every entry point reaches it at once.
[[maybe_unused]] GenericRewireDevice& loadedDevice = theDevice();
} // namespace

// Three cuts take "/a/Foo.bundle/Contents/x86_64-linux/Foo" to "/a/Foo.bundle", and the result is
// "/a/Foo.rwdef". A path with fewer than three slashes gives an empty string, which
// readDescription() treats as a failure.
std::string GenericRewireDevice::descriptionPathFor(const std::string& imagePath) {
    std::string path = imagePath;
    for (int i = 0; i < 3; ++i) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return std::string();
        path.erase(slash);
    }
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // Only a dot after the last slash counts, so one in a parent folder's name is not taken for
    // the extension.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot + 1);
    return path + "rwdef";
}

void GenericRewireDevice::initialize() {
    std::string image;
    if (!plat::getModuleFile(reinterpret_cast<const void*>(&theDevice), image)) return;
    readDescription(descriptionPathFor(image));
}

void GenericRewireDevice::readDescription(const std::string& path) {
    ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    // On failure the name and channel count keep their earlier values, which are empty and 0 after
    // construction.
    desc.valid = !path.empty() && desc.readFile(path.c_str()) ? 1 : 0;
    if (desc.valid) {
        name = desc.deviceName;
        channelCount = desc.numChannels;
    }
}

bool GenericRewireDevice::getChannelName(std::int32_t index, char* out32) {
    const ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    if (!desc.valid) return ReWireDevice::getChannelName(index, out32);
    // With a valid description, an index out of range gives an empty name and still returns true.
    copyField(out32, 32, index >= 0 && index < desc.numChannels ? desc.channel(index).name : "");
    return true;
}

bool GenericRewireDevice::isStereoPair(std::int32_t pair) {
    const ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    // Pair p starts at channel 2p, so pair 3 looks at the stereo field of channel 6 and needs at
    // least seven channels.
    return desc.valid && pair >= 0 && 2 * pair < desc.numChannels && desc.channel(2 * pair).stereo != 0;
}

std::int32_t GenericRewireDevice::open(const ReWireOpenInfo& info) {
    const ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    if (!desc.valid) return kDeviceFailure;
    pipe = DevicePipe::create(desc.deviceSignature);
    if (!pipe) return kDeviceFailure;
    pipe->setAutoReconnect(true);
    // The link is sized by channelCount, which readDescription() has set by now. The base open()
    // comes last, since its setAudioInfo() may already send to the panel.
    if (!createLink(desc.deviceIPCName)) return kDeviceFailure;
    return ReWireDevice::open(info);
}

bool GenericRewireDevice::getEventBusInfo(std::uint16_t bus, ReWireEventBusInfoRecord& info) {
    if (bus != 0) return ReWireDevice::getEventBusInfo(bus, info);
    const ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    if (isPanelAppLaunched()) {
        // A count of 4 gives the mask 0xF; without a description all 16 channels are marked.
        const int n = std::clamp(desc.valid ? int(desc.numMidiChannels & 0xFFFF) : 16, 0, 16);
        info.usedChannels[0] |= n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
    } else {
        info.usedChannels[0] &= ~0xFFFFu;
    }
    copyField(info.name, getName());
    return true;
}

bool GenericRewireDevice::getEventChannelInfo(std::uint16_t bus, std::uint16_t channel,
                                              ReWireEventChannelInfoRecord& info) {
    if (!ReWireDevice::getEventChannelInfo(bus, channel, info)) return false;
    const ReWireDeviceDesc& desc = ReWireDeviceDesc::global();
    const char* prefix = desc.valid ? desc.midiChannelPrefix : "Unknown";
    // An empty prefix keeps the base's "Channel 1" style; the prefix "Synth" turns channel 0 into
    // "Synth Ch1".
    if (prefix[0]) {
        char text[300];
        std::snprintf(text, sizeof text, "%s Ch%d", prefix, int(channel + 1));
        copyField(info.name, text);
    }
    return true;
}
