// Reads arbitrary bytes as a plug-in description, "vstpluginfo.xml", then writes it again and
// asks for its output names and links.
#include "framework/attributes/FXmlArchive.h"
#include "framework/files/FMemoryStream.h"
#include "sampler/plugin/VSTPluginInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    FMemoryStream in(bytes.data(), int32(bytes.size()));
    auto* info = new VSTPluginInfo;
    if (loadObjectFromXmlStream(&in, VSTPluginInfo::kRootElement, info)) {
        FMemoryStream out;
        saveObjectToXmlStream(&out, VSTPluginInfo::kRootElement, info);
        std::string name;
        for (int32 kind = 0; kind < 3; kind++)
            info->getOutputName(kind, 0, name);
        info->findLink("Home");
    }
    info->release();
    return 0;
}
