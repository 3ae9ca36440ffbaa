#pragma once

#include "framework/ui/views/UScrollView.h"

class GTreeEntry;
class GTreeViewerBase;
class UColumnList;

// A scroll view around a tree or folder viewer, with an optional column header that follows the
// horizontal scrolling. Scrolling invalidates instead of copying pixels.
class GTreeViewBase : public UScrollView {
    CM_DECLARE_CLASS(GTreeViewBase, UScrollView)
public:
    // headerHeight: the header's height (-1: the scheme's).
    GTreeViewBase(const URect& frame, int32 style, int32 headerHeight);
    GTreeViewBase(const GTreeViewBase&) = delete;
    GTreeViewBase& operator=(const GTreeViewBase&) = delete;

    GTreeViewerBase* getViewer() const;
    // With a header: a column list for a viewer without one and a header view over it.
    void setupHeader(bool withHeader);
    void setColumns(UColumnList* list);
    // Adds or removes the header styles (a header that follows the horizontal scrolling); the
    // header view goes with them.
    void setHeaderStyles(bool on);
    GTreeEntry* getCurrentFolder() const;
    // Points in the scroll view's coordinates.
    bool getEntryAtPoint(const UPoint& where, GTreeEntry** entry, int32* row) const;
    bool toggleExpanderAtPoint(const UPoint& where) const;
    bool sizeChanged(const URect& oldClientRect) override;
};
