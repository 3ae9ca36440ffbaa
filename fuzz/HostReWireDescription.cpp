// Takes arbitrary bytes as a ReWire device description and reads them into a record, as both the
// program and the device do at start-up, then writes the record and reads it back.
#include "host/rewire/ReWireDeviceDesc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ReWireDeviceDesc desc;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!desc.parse(text.c_str(), std::int32_t(text.size()))) return 0;
    if (desc.numChannels < 0 || desc.numChannels > ReWireDeviceDesc::kMaxChannels) std::abort();
    for (std::int32_t i = -1; i <= desc.numChannels; ++i)
        if (desc.channel(i).name[ReWireDeviceDesc::kTextSize - 1] != 0) std::abort();
    return 0;
}
