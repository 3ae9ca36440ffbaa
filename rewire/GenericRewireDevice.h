#pragma once

#include "rewire/ReWireBridgeDevice.h"

#include <string>

// The device of the bundle: its name, channels and link from the description beside the bundle.
class GenericRewireDevice : public ReWireFramework::ReWireBridgeDevice {
public:
    GenericRewireDevice() : ReWireBridgeDevice("", 0, 1) {}

    // Reads the description of the bundle whose code holds this function.
    void initialize() override;
    // The description beside the bundle of the executable at the path
    // (<bundle>/Contents/x86_64-linux/<code>): the bundle's path with "rwdef" after its last ".".
    static std::string descriptionPathFor(const std::string& imagePath);
    // Reads the description at the path into the process's record and takes name and channels.
    void readDescription(const std::string& path);

    bool getChannelName(std::int32_t index, char* out32) override;
    bool isStereoPair(std::int32_t pair) override;
    std::int32_t open(const ReWireOpenInfo& info) override;
    std::int32_t launchPanelApp() override { return kReWireSuccess; }
    bool getEventBusInfo(std::uint16_t bus, ReWireEventBusInfoRecord& info) override;
    bool getEventChannelInfo(std::uint16_t bus, std::uint16_t channel, ReWireEventChannelInfoRecord& info) override;
};

// The one device of the loaded bundle.
GenericRewireDevice& theDevice();
