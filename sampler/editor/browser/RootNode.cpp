/*
 * Passes a message on to the nodes at the top of the tree, and returns 0 whatever they answer.
 */
#include "sampler/editor/browser/RootNode.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"

int32 RootNode::notify(FMessage* message) {
    auto* tree = dynamic_cast<GTree*>(getObject("GTree"));
    if (!tree || !tree->root) return 0;
    for (GTreeEntry* entry = tree->root->firstSubEntry(); entry; entry = entry->nextSibling())
        if (entry->dataObject) entry->dataObject->notify(message);
    return 0;
}
