// Reads arbitrary bytes as the controller map's "controllers.ini", resolving names through the
// player's parameter names, then writes the map back.
#include "framework/files/FNFileSystem.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/Korvel.h"
#include "sampler/plugin/VsMidiControllerMap.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Korvel* plugin = [] {
        FNFileSystem::getNative().makeProcessWide();
        auto* made = new Korvel;
        made->open();
        return made;
    }();
    static const std::string file = fuzzfolder::root() + "/controllers.ini";
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(file, data, size);
    VstPath path(file.c_str());
    VsMidiControllerReceiver receiver(plugin);
    VsMidiControllerMap map;
    if (map.readFile(&path, receiver)) map.writeFile(&path, receiver);
    return 0;
}
