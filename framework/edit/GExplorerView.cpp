/*
 * Builds the whole explorer in its constructor, from left to right. The tree comes first because
 * the folder view is given it, the folder view precedes the title bar that uses its viewer, and
 * the separator comes last because it needs both panes.
 */
#include "framework/edit/GExplorerView.h"

#include "framework/edit/GFolderTitleView.h"
#include "framework/edit/GFolderView.h"
#include "framework/edit/GFolderViewer.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/views/USeparatorView.h"

GExplorerView::GExplorerView(const URect& frame, GTreeInformer* informer, const char* title, bool showTitle,
                             int32 treeWidth, int32 headerHeight)
    : UView(frame, title) {
    const int32 width = getWidth(), height = getHeight();
    int32 folderWidth = width - treeWidth;
    // At a width of 600, a treeWidth of 200 leaves 400 for the folder, while 0 gives 300 to each.
    if (treeWidth <= 0) treeWidth = folderWidth = width / 2;
    // Only the pointer counts, so an empty title still brings headers.
    const bool titled = title != nullptr;
    treeView =
        new GTreeView(URect(0, 0, treeWidth, height), informer,
                      GTreeViewer::kOptionHideLeaves | (titled ? GTreeViewer::kOptionHeader : 0), 0x13, headerHeight);
    if (titled) {
        auto* list = new UColumnList(UColumnList::kMove | UColumnList::kSize);
        list->addColumn(50, title, -1, 0);
        treeView->setColumns(list);
        list->release();
    }
    addView(treeView);
    // With both a title bar and headers this is 0x11 | 0x2 | 0x8 = 0x1B.
    const int32 folderStyle = 0x11 | (showTitle ? 0x2 : 0) | (titled ? 0x8 : 0);
    // Starts 20 lower when the title bar is shown, which fills exactly that strip.
    folderView =
        new GFolderView(URect(0, showTitle ? 20 : 0, folderWidth, height), treeView, folderStyle, headerHeight);
    folderView->setAttachment(0xF00);
    if (showTitle) {
        titleView = new GFolderTitleView(URect(0, 0, folderWidth, 20), folderView->getFolderViewer());
        titleView->setAttachment(0x700);
    }
    auto* pane = new UView(URect(treeWidth, 0, width, height));
    pane->addView(folderView);
    if (titleView) pane->addView(titleView);
    addView(pane);
    separator = new USeparatorView(treeView, pane, 0x100, nullptr);
    addView(separator);
}
