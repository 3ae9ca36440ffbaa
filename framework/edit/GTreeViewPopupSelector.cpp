/*
 * Presents tree rows as selector items: an item number is a row index, and the column is reported
 * as 0. With no view or viewer the queries answer false and a selection request does nothing.
 */
#include "framework/edit/GTreeViewPopupSelector.h"

#include "framework/edit/GTreeViewBase.h"
#include "framework/edit/GTreeViewerBase.h"

GTreeViewPopupSelector::GTreeViewPopupSelector(GTreeViewBase* view) : UPopupSelector(view), treeView(view) {}

bool GTreeViewPopupSelector::findItemAt(const UPoint& where, int32* item, int32* column) {
    int32 row = -1;
    if (!treeView || !treeView->getEntryAtPoint(where, nullptr, &row)) return false;
    if (item) *item = row;
    if (column) *column = 0;
    return true;
}

void GTreeViewPopupSelector::setItemSelected(int32 item, int32 column, bool selected) {
    GTreeViewerBase* viewer = treeView ? treeView->getViewer() : nullptr;
    if (!viewer || item < 0) return;
    GTreeRow row;
    row.row = item;
    // Only the index is set so far; the row is used further only if locateRow succeeds.
    if (!viewer->locateRow(row)) return;
    if (selected) {
        viewer->selectRow(row, true);
        return;
    }
    // deselectEntry skips the repaint for an empty rectangle, so the real one is fetched first.
    URect rect;
    viewer->getEntryRect(row, rect);
    viewer->deselectEntry(row, rect);
}

bool GTreeViewPopupSelector::getSelectedItem(int32* item, int32* column) {
    GTreeViewerBase* viewer = treeView ? treeView->getViewer() : nullptr;
    const int32 row = viewer ? viewer->indexOfEntry(viewer->getAnchor()) : -1;
    if (row < 0) return false;
    if (item) *item = row;
    if (column) *column = 0;
    return true;
}

bool GTreeViewPopupSelector::hitTestItem(const UPoint& where) {
    return treeView && treeView->toggleExpanderAtPoint(where);
}
