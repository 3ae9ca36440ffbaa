// Takes arbitrary bytes as the archive-info cache ("archives" in the preferences): loads and
// cleans it as the first user does, looks its descriptions up by path and token, saves it as the
// last release does and loads that again. What a save keeps, a load gives back.
#include "framework/files/FNFileSystem.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/ArchiveInfoCache.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void lookUp(ArchiveInfoCache& cache) {
    for (CmLinkedListNode* node = cache.getDescriptions().getHead(); node; node = node->next) {
        auto* info = static_cast<ArchiveInfo*>(node->element);
        FString token;
        info->getGuidText(token, false);
        cache.findByToken(token.str());
        cache.findByPath(info->getPath());
        FString value;
        for (const char* name : {"FriendlyName", "ShortName", "GUID", "Path"})
            info->getValue(value, name);
    }
    CmLinkedList paths, copies;
    paths.setOwnership(CmContainer::kOwning);
    copies.setOwnership(CmContainer::kOwning);
    cache.collectPaths(paths);
    cache.copyInto(copies);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = [] {
        FNFileSystem::getNative().makeProcessWide();
        return fuzzfolder::preferences() + "/" + ArchiveInfoCache::kFileName + ".xml";
    }();
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(file, data, size);
    auto* cache = new ArchiveInfoCache;
    if (cache->load(false)) {
        lookUp(*cache);
        if (cache->save()) {
            auto* again = new ArchiveInfoCache;
            if (!again->load(false) || again->getDescriptions().getCount() != cache->getDescriptions().getCount())
                __builtin_trap();
            lookUp(*again);
            again->release();
        }
    }
    cache->release();
    fuzzfolder::deliverPosted();
    return 0;
}
