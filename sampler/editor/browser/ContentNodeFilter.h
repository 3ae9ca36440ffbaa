#pragma once

#include "sampler/editor/browser/ImportNodeFilter.h"

// The filter of the player's content tree: the import filter without archive folder rows.
class ContentNodeFilter : public ImportNodeFilter {
    CM_DECLARE_CLASS(ContentNodeFilter, ImportNodeFilter)
    CM_DECLARE_CLONE(ContentNodeFilter)
public:
    ContentNodeFilter() = default;
    ContentNodeFilter(const ContentNodeFilter& other) = default;

    bool accept(BrowserNode* node) override;
};
