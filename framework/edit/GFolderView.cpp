/*
 * Wraps a folder viewer, sized to the client area, in a scrolling tree view, with the source
 * viewer passed in directly or taken from a tree view.
 */
#include "framework/edit/GFolderView.h"

#include "framework/edit/GFolderViewer.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"

// A null tree view becomes a null source, which leaves a list without a folder.
GFolderView::GFolderView(const URect& frame, GTreeView* treeView, int32 styleBits, int32 headerHeight)
    : GFolderView(frame, treeView ? static_cast<GTreeViewerBase*>(treeView->getTreeViewer()) : nullptr, styleBits,
                  headerHeight) {}

GFolderView::GFolderView(const URect& frame, GTreeViewerBase* source, int32 styleBits, int32 headerHeight)
    : GTreeViewBase(frame, styleBits, headerHeight) {
    URect area;
    getClientArea(area);
    setContentView(new GFolderViewer(URect(0, 0, area.getWidth(), area.getHeight()), source));
    setupHeader((styleBits & kHeader) != 0);
}

GFolderViewer* GFolderView::getFolderViewer() const {
    return dynamic_cast<GFolderViewer*>(getContentView());
}
