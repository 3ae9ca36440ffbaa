/*
 * Turns away archive folder rows, then leaves the decision to the import filter.
 */
#include "sampler/editor/browser/ContentNodeFilter.h"

#include "sampler/editor/browser/BrowserNode.h"

bool ContentNodeFilter::accept(BrowserNode* node) {
    return !(node && node->isTypeOf("ArchiveFolder")) && ImportNodeFilter::accept(node);
}
