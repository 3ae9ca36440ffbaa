#pragma once

#include "framework/edit/GTreeViewBase.h"

class GFolderViewer;
class GTreeView;

// A folder viewer in a scroll view, following the tree viewer of a tree view (or the one given);
// style bit 8 adds a column header.
class GFolderView : public GTreeViewBase {
    CM_DECLARE_CLASS(GFolderView, GTreeViewBase)
public:
    GFolderView(const URect& frame, GTreeView* treeView, int32 style, int32 headerHeight);
    GFolderView(const URect& frame, GTreeViewerBase* source, int32 style, int32 headerHeight);
    GFolderViewer* getFolderViewer() const;
};
