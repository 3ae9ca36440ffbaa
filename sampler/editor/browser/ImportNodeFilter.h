#pragma once

#include "sampler/editor/browser/BrowserNodeFilter.h"

// The import page's filter: file types, and optionally a program category and sub-category that
// programs must carry. Folders and banks always pass the category test.
class ImportNodeFilter : public BrowserNodeFilter {
    CM_DECLARE_CLASS(ImportNodeFilter, BrowserNodeFilter)
    CM_DECLARE_CLONE(ImportNodeFilter)
public:
    ImportNodeFilter() = default;
    ImportNodeFilter(const ImportNodeFilter& other) = default;

    bool accept(BrowserNode* node) override;

    // -1 for no category test; subCategory -1 for any sub-category.
    void setCategory(int16 main, int16 sub);
    void setSubCategory(int16 sub);
    int16 getCategory() const { return category; }
    int16 getSubCategory() const { return subCategory; }

private:
    int16 category = -1;
    int16 subCategory = -1;
};
