#pragma once

#include "framework/ui/views/UView.h"

class GFolderTitleView;
class GFolderView;
class GTreeInformer;
class GTreeView;
class USeparatorView;

// A two-pane explorer: a tree of the folders on the left, a separator, and on the right the
// selected folder's contents under an optional title bar.
class GExplorerView : public UView {
    CM_DECLARE_CLASS(GExplorerView, UView)
public:
    // treeWidth 0 or less splits the width in half; a title gives both panes a header.
    GExplorerView(const URect& frame, GTreeInformer* informer, const char* title, bool showTitle, int32 treeWidth,
                  int32 headerHeight);
    GExplorerView(const GExplorerView&) = delete;
    GExplorerView& operator=(const GExplorerView&) = delete;
    CmObject* clone() const override { return nullptr; }

    GTreeView* getTreeView() const { return treeView; }
    GFolderView* getFolderView() const { return folderView; }
    GFolderTitleView* getTitleView() const { return titleView; }
    USeparatorView* getSeparator() const { return separator; }

private:
    GTreeView* treeView = nullptr;
    GFolderView* folderView = nullptr;
    GFolderTitleView* titleView = nullptr;
    USeparatorView* separator = nullptr;
};
