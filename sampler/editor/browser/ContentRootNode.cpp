/*
 * Lists the top of the content tree: the load command first, then what listArchiveContent adds,
 * grouped as the user default says.
 */
#include "sampler/editor/browser/ContentRootNode.h"

#include "framework/foundation/FDefaultPool.h"
#include "sampler/editor/browser/ArchiveListNode.h"
#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/CommandNode.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"
#include "sampler/files/ArchiveInfoCache.h"

bool ContentRootNode::showsCategories() {
    // Stands when there is no default pool, so categories are shown.
    int32 shown = 1;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->getInt("Player", "showContentCategories", shown);
    return shown != 0;
}

void ContentRootNode::getChildren(CmContainer& out) {
    auto* load = new CommandNode(this, "Player", "Load Program", "Load Program...");
    load->setIcon(KorvelSkinBitmaps::get("icon.fxp"));
    out.add(load);
    const bool byCategory = showsCategories();
    // Fetched only for the listing by archive, and released after it; by category a null cache is
    // passed on.
    ArchiveInfoCache* cache = byCategory ? nullptr : ArchiveInfoCache::getInstance(true);
    listArchiveContent(
        this, byCategory, cache,
        [](ArchiveRoot& root) {
            // Archives with a null or empty name are left out.
            const char* name = root.getName().str();
            return name && *name;
        },
        out);
    if (cache) cache->release();
}
