#include "sampler/editor/browser/ContentRootNode.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/object/CmLinkedList.h"
#include "sampler/editor/browser/ArchiveListNode.h"
#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/CommandNode.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"
#include "sampler/files/ArchiveInfoCache.h"

#include <vector>

bool ContentRootNode::showsCategories() {
    int32 shown = 1;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->getInt("Player", "showContentCategories", shown);
    return shown != 0;
}

void ContentRootNode::getChildren(CmContainer& out) {
    auto* load = new CommandNode(this, "Player", "Load Program", "Load Program...");
    load->setIcon(KorvelSkinBitmaps::get("icon.fxp"));
    out.add(load);
    if (showsCategories()) {
        std::vector<int32> codes;
        ArchiveContentSource::get().getArchiveCategories(codes);
        for (int32 code : codes)
            out.add(new ArchiveCategoryNode(this, code));
        return;
    }
    ArchiveInfoCache* cache = ArchiveInfoCache::getInstance(true);
    if (!cache) return;
    CmLinkedList paths;
    paths.setOwnership(CmContainer::kShared);
    cache->collectPaths(paths);
    for (CmLinkedListNode* each = paths.getHead(); each; each = each->next) {
        auto* root = new ArchiveRoot(this, static_cast<FPath*>(static_cast<FPath*>(each->element)->clone()));
        const char* name = root->getName().str();
        if (name && *name)
            out.add(root);
        else
            root->release();
    }
    paths.removeAll();
    cache->release();
}
