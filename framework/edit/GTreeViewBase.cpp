/*
 * Ties a scroll view to the viewer inside it. The viewer is looked up from the content view at
 * each call, so no second pointer has to be kept in step. Point queries pass hitTestContent first,
 * and the viewer gets the point as that call leaves it.
 */
#include "framework/edit/GTreeViewBase.h"

#include "framework/edit/GTreeViewer.h"
#include "framework/ui/controls/UColumnList.h"

GTreeViewBase::GTreeViewBase(const URect& frame, int32 style, int32 headerHeight)
    : UScrollView(frame, style | kTransparent, nullptr, headerHeight) {}

GTreeViewerBase* GTreeViewBase::getViewer() const {
    return dynamic_cast<GTreeViewerBase*>(getContentView());
}

void GTreeViewBase::setupHeader(bool withHeader) {
    updateClientRect();
    if (!withHeader) return;
    GTreeViewerBase* viewer = getViewer();
    if (viewer && !viewer->getColumns()) {
        auto* list = new UColumnList(UColumnList::kMove | UColumnList::kSize);
        viewer->setColumns(list);
        // Gives up the creator's reference; from here on the list is reached through the viewer's
        // getColumns.
        list->release();
    }
    style |= kHeaderScrolls;
    // Without kHeader the viewer still has its columns by now, but no header view is made.
    if (!(style & kHeader) || !viewer) return;
    auto* header = new UColumnView(URect(0, 0, getWidth(), getHeaderHeight()), viewer->getColumns(), viewer);
    setHeaderView(header);
}

void GTreeViewBase::setColumns(UColumnList* list) {
    if (auto* header = dynamic_cast<UColumnView*>(getHeaderView())) header->setColumnList(list);
    if (GTreeViewerBase* viewer = getViewer()) viewer->setColumns(list);
}

// Turning the styles on makes no header view; that is setupHeader's work. Turning them off removes
// the view before the bits are cleared.
void GTreeViewBase::setHeaderStyles(bool on) {
    if (!on) setHeaderView(nullptr);
    const uint32 bits = kHeader | kHeaderScrolls;
    style = on ? (style | bits) : (style & ~bits);
    updateClientRect();
}

GTreeEntry* GTreeViewBase::getCurrentFolder() const {
    auto* viewer = dynamic_cast<GTreeViewer*>(getContentView());
    return viewer ? viewer->getCurrentFolder() : nullptr;
}

bool GTreeViewBase::getEntryAtPoint(const UPoint& where, GTreeEntry** entry, int32* row) const {
    UPoint inner(where);
    GTreeViewerBase* viewer = getViewer();
    if (!viewer || !hitTestContent(inner)) return false;
    return viewer->getEntryAtPoint(inner, entry, row);
}

bool GTreeViewBase::toggleExpanderAtPoint(const UPoint& where) const {
    UPoint inner(where);
    auto* viewer = dynamic_cast<GTreeViewer*>(getContentView());
    if (!viewer || !hitTestContent(inner)) return false;
    GTreeRow row;
    return viewer->getRowAtPoint(inner, row) && viewer->toggleExpanderAt(inner, row);
}

bool GTreeViewBase::sizeChanged(const URect& oldClientRect) {
    const bool result = UScrollView::sizeChanged(oldClientRect);
    // Until attach events can be received the viewer is left at its old size.
    if (GTreeViewerBase* viewer = getViewer())
        if (canReceiveAttachEvents()) viewer->updateSize(false, getHeight() != oldClientRect.getHeight());
    return result;
}
