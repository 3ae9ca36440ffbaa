#pragma once

#include "framework/ui/views/UPopupSelector.h"

class GTreeViewBase;

// A pop-up selector over the rows of a tree view: the highlight follows the tree viewer's
// selection, the anchor's row is where it starts, and a press on an expander opens or closes that
// branch without choosing.
class GTreeViewPopupSelector : public UPopupSelector {
public:
    explicit GTreeViewPopupSelector(GTreeViewBase* treeView);

    bool findItemAt(const UPoint& where, int32* item, int32* column) override;
    void setItemSelected(int32 item, int32 column, bool selected) override;
    bool getSelectedItem(int32* item, int32* column) override;
    bool hitTestItem(const UPoint& where) override;

private:
    GTreeViewBase* treeView;
};
