// Takes arbitrary bytes as the "Port Setup" settings file and lets the port registry read it,
// apply it to a registered "system" port and write it back, as at start-up and before a save.
#include "framework/files/FNFileSystem.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortRegistry.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class SystemInput : public PInput {
public:
    using PInput::PInput;
    const char* getSubType() override { return "system"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = [] {
        FNFileSystem::getNative().makeProcessWide();
        return fuzzfolder::preferences() + "/Port Setup.xml";
    }();
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(file, data, size);
    PPortRegistry& registry = *PPortRegistry::global();
    registry.forgetAll();
    registry.loadPortSetup();
    PDevice device("MIDI", "MIDI");
    auto* port = new SystemInput(&device, "Port 1");
    device.addInput(port, true);
    port->setUserName("Keys");
    registry.savePortSetup();
    registry.loadPortSetup();
    registry.forgetAll();
    fuzzfolder::deliverPosted();
    return 0;
}
