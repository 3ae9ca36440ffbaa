#pragma once

#include "framework/edit/GTreeViewPopupSelector.h"

class GTreeViewBase;

// The content pop-up's selector: rows of programs and commands choose, an archive root is chosen
// with Return only, and category and folder rows stay open on a click.
class MyTreeViewPopupSelector : public GTreeViewPopupSelector {
public:
    explicit MyTreeViewPopupSelector(GTreeViewBase* view) : GTreeViewPopupSelector(view), treeView(view) {}

    // True keeps the pop-up open.
    bool hitTestItem(const UPoint& where) override;
    // The click rule for a row's node.
    static bool keepsOpen(CmObject* node);

private:
    GTreeViewBase* treeView;
};
