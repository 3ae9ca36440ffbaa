// Imports arbitrary bytes as the older binary defaults file ('DEF1' or 'DEF2'), with its groups,
// values, stored objects and the auto-saver block.
#include "framework/files/FNFileSystem.h"
#include "framework/foundation/FDefaultPool.h"

#include "platform/PlatFolders.h"
#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = [] {
        FNFileSystem::getNative().makeProcessWide();
        return fuzzfolder::preferences() + "/" + plat::getApplicationName() + " Defaults";
    }();
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(file, data, size);
    FDefaultPool pool;
    pool.importBinaryDefaults(3);
    pool.close();
    fuzzfolder::deliverPosted();
    return 0;
}
