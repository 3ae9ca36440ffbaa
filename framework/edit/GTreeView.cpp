/*
 * Wraps a new tree viewer, sized to the client area, in a scroll view; the header option becomes a
 * style bit before the base is built, and setupHeader runs once the content exists.
 */
#include "framework/edit/GTreeView.h"

#include "framework/edit/GTreeViewer.h"

GTreeView::GTreeView(const URect& frame, GTreeInformer* informer, int32 options, int32 styleBits, int32 headerHeight)
    : GTreeViewBase(frame, styleBits | ((options & GTreeViewer::kOptionHeader) ? int32(kHeader) : 0), headerHeight) {
    if (options & GTreeViewerBase::kTreeTransparent) style |= kNoScreenCopy;
    URect area;
    getClientArea(area);
    setContentView(new GTreeViewer(URect(0, 0, area.getWidth(), area.getHeight()), informer, options));
    setupHeader((options & GTreeViewer::kOptionHeader) != 0);
}

GTreeViewer* GTreeView::getTreeViewer() const {
    return dynamic_cast<GTreeViewer*>(getContentView());
}
