#pragma once

#include "framework/edit/GTreeViewBase.h"

class GTreeInformer;
class GTreeViewer;

// A tree viewer in a scroll view; option 0x4 adds a column header.
class GTreeView : public GTreeViewBase {
    CM_DECLARE_CLASS(GTreeView, GTreeViewBase)
public:
    GTreeView(const URect& frame, GTreeInformer* informer, int32 options, int32 style, int32 headerHeight);
    GTreeViewer* getTreeViewer() const;
};
