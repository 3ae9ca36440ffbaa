// Parses arbitrary bytes as a help map and looks a few topics up.
#include "framework/files/FMemoryStream.h"
#include "framework/ui/application/UOnlineHelp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    FMemoryStream stream(const_cast<uint8_t*>(data), int32(size));
    auto* help = new UOnlineHelp;
    help->parseHelpMap(stream);
    help->lookup("load");
    help->getSection(help->getSectionCount() - 1);
    help->release();
    return 0;
}
