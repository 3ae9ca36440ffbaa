#include "sampler/editor/browser/ContentRootNode.h"

#include "framework/foundation/FDefaultPool.h"
#include "sampler/editor/browser/CommandNode.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"

bool ContentRootNode::showsCategories() {
    int32 shown = 1;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->getInt("Player", "showContentCategories", shown);
    return shown != 0;
}

void ContentRootNode::getChildren(CmContainer& out) {
    auto* load = new CommandNode(this, "Player", "Load Program", "Load Program...");
    load->setIcon(KorvelSkinBitmaps::get("icon.fxp"));
    out.add(load);
    // The category and archive rows come with the content database's category and archive
    // nodes.
}
