// Loads arbitrary bytes as a component's own settings file (FPlugDefaults::loadFile: the pool's
// XML form with its groups and values), then reads every group's values.
#include "framework/attributes/FAttributes.h"
#include "framework/files/FNFileSystem.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FPlugDefaults.h"
#include "framework/object/CmLinkedList.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = [] {
        FNFileSystem::getNative().makeProcessWide();
        return fuzzfolder::preferences() + "/Fuzz Settings.xml";
    }();
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(file, data, size);
    auto* pool = new FPlugDefaults;
    if (pool->loadFile("Fuzz Settings", "FuzzDefaults")) {
        const CmLinkedList& groups = pool->getGroups();
        for (int32 i = 0; i < groups.getCount(); i++) {
            auto* group = static_cast<FDefaults*>(groups.at(i));
            FAttributes stored;
            group->storeAttributes(stored);
        }
    }
    pool->release();
    fuzzfolder::deliverPosted();
    return 0;
}
