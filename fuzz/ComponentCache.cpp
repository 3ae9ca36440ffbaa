// Takes arbitrary bytes as the defaults file of the preferences and restores the component
// classes a bundle's cache group records, as a later run does without loading the bundle; then
// asks the registry what the menus and the hosts ask of the restored components.
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FModuleBase.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UStringListValue.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Turns each group of a loaded defaults pool into a restored module in a fresh registry, then
// queries that registry through every description it holds. The input file has to be written
// before the pool loads it, and restoring has to finish before the queries start. When loading
// fails, only the closing steps run.
void askRestored(FComponentRegistry& registry) {
    for (CmLinkedListNode* node = registry.getDescriptions().getHead(); node; node = node->next) {
        auto* description = static_cast<FComponentDescription*>(node->element);
        const char* category = description->getCategory().str();
        const int32 count = registry.countComponents(category);
        // Starts one below the first index and ends one past the last: a count of 2 asks for -1,
        // 0, 1 and 2, so both out-of-range sides are covered.
        for (int32 i = -1; i <= count; ++i) {
            registry.getComponentName(category, i);
            registry.getCardinality(category, i);
        }
        registry.findByName(category, description->getName().str());
        registry.getName(description->getClassId());
        // The created list and menu belong to this caller, so they are released at once.
        releaseObject(registry.createNameList(category));
        releaseObject(registry.createComponentMenu(category, nullptr));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call only; the file system is made process-wide before the preferences
    // path is asked for.
    static const std::string file = [] {
        FNFileSystem::getNative().makeProcessWide();
        return fuzzfolder::preferences() + "/" + FDefaultPool::kFileName + ".xml";
    }();
    static const std::string bundle = fuzzfolder::root() + "/Components/Fuzz.bundle";
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(file, data, size);
    FDefaultPool pool;
    if (pool.load()) {
        FComponentRegistry registry;
        FNPath path(bundle.c_str(), FPath::kFolder);
        for (CmLinkedListNode* node = pool.getGroups().getHead(); node; node = node->next) {
            FModuleBase* module = registry.createModule(&path);
            registry.restoreModule(static_cast<FDefaults*>(node->element), module);
            // Gives up the local reference before the queries below, which go through the registry
            // alone.
            module->release();
        }
        askRestored(registry);
    }
    // Reached whether or not loading succeeded, and after the registry's scope has ended.
    pool.close();
    fuzzfolder::deliverPosted();
    return 0;
}
