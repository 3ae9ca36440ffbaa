// Takes arbitrary bytes as the studio's stored state in the binary object archive form and lets
// a studio with one stored device read it, then write what it kept and read that again.
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/studio/PStudio.h"

#include <cstddef>
#include <cstdint>

namespace {

class StoredDevice : public PDevice {
public:
    StoredDevice() : PDevice("A", "A") { addNodeFlags(kStored); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    PStudio studio;
    studio.addDevice(new StoredDevice, 0);
    FMemoryStream input(const_cast<std::uint8_t*>(data), int32(size));
    {
        FNewArchive archive(&input, false);
        studio.readState(archive);
    }
    FMemoryStream output;
    {
        FNewArchive archive(&output, true);
        studio.writeState(archive);
    }
    output.rewind();
    {
        FNewArchive archive(&output, false);
        studio.readState(archive);
    }
    studio.removeAllDevices();
    return 0;
}
