/*
 * Lists a tree's entries as rows of equal height and turns clicks, keys and tree messages into
 * selection, expansion and repainting. Rows are not stored: measuring and drawing walk the tree
 * with an iterator, and the row flags decide whether leaves appear. The selection, the anchor and
 * the current folder are separate state that has to move together, so methods switch the
 * selection's notifying off while they change them. Messages return through update, which lets go
 * of entries that left the tree and finds the current folder again by path after a refill. Where
 * the set of rows changes, updateSize has to come before scrolling and redrawing.
 */
#include "framework/edit/GTreeViewer.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeInformer.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/edit/GTreeSelection.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatTheme.h"

#include <algorithm>
#include <vector>

CM_IMPLEMENT_CLASS(GTreeViewer, GTreeViewerBase, 0)

namespace {
// A control character, so a slash or dot inside an entry's name cannot split the path that update
// remembers during a refill.
constexpr char kPathSeparator = '\x1F';

// The viewer flags an option word gives; only folders are listed with kOptionHideLeaves.
uint32 flagsOfOptions(int32 options) {
    // Bits with the same value in both words are copied as they are; others are dropped. Of
    // options 0x6, for instance, only 0x2 is copied. The leaves bit is inverted: it is set when
    // the hiding option is absent.
    constexpr uint32 kSame = 0x2 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 |
                             0x4000 | 0x8000 | 0x10000;
    uint32 flags = uint32(options) & kSame;
    if (!(options & GTreeViewer::kOptionHideLeaves)) flags |= GTreeViewerBase::kTreeShowLeaves;
    return flags;
}

// Shows the wait cursor for as long as the object lives, so each way out of the scope ends it.
// Without a controller it does nothing.
class BusyCursor {
public:
    BusyCursor() : controller(UController::getController()) {
        if (controller) controller->setWaitCursor(true);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    ~BusyCursor() {
        if (controller) controller->setWaitCursor(false);
    }

private:
    UController* controller;
};

// Window drawing held back for a group of changes, then one paint.
class SuspendedDrawing {
public:
    explicit SuspendedDrawing(UView* view) : window(view->getWindow()) {
        if (window) {
            // The earlier state is kept so that nested objects work: an inner one leaves drawing
            // suspended, and only the one that found it running resumes it and paints.
            wasSuspended = window->isDrawingSuspended();
            window->setDrawingSuspended(true);
        }
    }
    SuspendedDrawing(const SuspendedDrawing&) = delete;
    SuspendedDrawing& operator=(const SuspendedDrawing&) = delete;
    ~SuspendedDrawing() {
        if (!window) return;
        window->setDrawingSuspended(wasSuspended);
        if (!wasSuspended) window->update(true);
    }

private:
    UWindow* window;
    bool wasSuspended = false;
};
} // namespace

GTreeViewer::GTreeViewer(const URect& frame, GTreeInformer* shownInformer, int32 options)
    : GTreeViewerBase(frame, shownInformer, false) {
    treeFlags = flagsOfOptions(options);
    if ((treeFlags & kTreeColumnLines) && (treeFlags & kTreeRowLines)) setMargins(0, 0);
    if (treeFlags & kTreeTypeAhead) setTypeAhead(true);
    GTree* tree = getTree();
    if (!tree || !tree->root) return;
    // Bit 0x8 opens the whole tree; otherwise only the root is opened, which lists its direct
    // children.
    if (options & 0x8)
        tree->expandAll(true);
    else
        tree->setExpanded(tree->root, true);
}

// Drawing and the connector counts share these flags, so both agree on which entries are rows; a
// walk with other flags would give lines of the wrong length.
uint32 GTreeViewer::rowFlags() const {
    return (treeFlags & kTreeShowLeaves) ? uint32(GTreeIterator::kWalkTreeRows)
                                         : uint32(GTreeIterator::kWalkFolderRows);
}

// The caller deletes the result, which is null without a tree or root. The root comes out of this
// walk even when it is hidden, and draw allows for that.
GTreeIterator* GTreeViewer::newRowIterator() {
    GTree* tree = getTree();
    return tree && tree->root ? new GTreeIterator(tree, rowFlags()) : nullptr;
}

int32 GTreeViewer::getRowCount() {
    return countRows(firstRowIterator());
}

GTreeEntry* GTreeViewer::getDropTarget() {
    return informer ? informer->dropTarget : nullptr;
}

// Covers icon and text, not the full row, and relies on entry, depth and row index being filled
// in. With left at 30, an icon of 20 and text of 50, the right edge is 30 + 20 + 50 + 4 = 104. An
// entry without text has no rectangle.
bool GTreeViewer::getEntryRect(GTreeRow& row, URect& out) {
    const char* text = row.entry ? getTree()->getText(row.entry) : nullptr;
    if (!text || !informer) return false;
    UFont* font = informer->getFont();
    const int32 textWidth = font ? measureStringWidth(*font, text) : 0;
    const int32 left = leftMargin + row.depth * kIndent;
    const int32 top = getRowTop(row.row);
    out = URect(left, top, left + getIconWidth(row.entry) + textWidth + 4, top + kRowHeight);
    return true;
}

void GTreeViewer::getContentSize(URect& out) {
    int32 width = 0, rows = 0;
    GTreeIterator* it = firstRowIterator();
    UFont* font = informer ? informer->getFont() : nullptr;
    while (it && !it->isDone()) {
        const int32 depth = it->getDepth();
        GTreeEntry* entry = it->next();
        const char* text = getTree()->getText(entry);
        int32 right = leftMargin + depth * kIndent + getIconWidth(entry);
        if (text && *text && font) right += measureStringWidth(*font, text) + 4;
        width = std::max(width, right);
        ++rows;
    }
    delete it;
    if (columns && columns->getCount() > 1) {
        // Measuring has a side effect here: with several columns the first is widened when the
        // rows need more room, but never narrowed. The columns' total then replaces the measured
        // width.
        if (UColumn* first = columns->getColumn(0))
            if (first->width < leftMargin + width) columns->setColumnWidth(first->number, leftMargin + width);
        width = columns->getTotalWidth();
    }
    out = URect(0, 0, width, rows * kRowHeight + 2 * topMargin);
}

bool GTreeViewer::hasSubRows(GTreeEntry* entry) {
    GTree* tree = getTree();
    return tree && entry && tree->hasSubEntries(entry, !(treeFlags & kTreeShowLeaves));
}

// Counts rows at all depths below the entry, without the entry itself. A collapsed entry gives 0
// even if branches inside it are still marked expanded.
int32 GTreeViewer::countRowsBelow(GTreeEntry* entry) {
    if (!(entry->flags & GTreeEntry::kEntryExpanded)) return 0;
    int32 count = 0;
    for (GTreeIterator it(getTree(), entry, rowFlags()); !it.isDone(); it.next())
        ++count;
    return count;
}

// Gives how many rows down the vertical connector must reach, which is to the last direct child
// and not to the end of that child's branch. Three children, the first with 2 rows open below it
// and the last with 5, give 1 + 2 + 1 + 1 = 5. The result is also stored in the entry's rowCount.
int32 GTreeViewer::connectorRows(GTreeEntry* entry) {
    if (!(entry->flags & GTreeEntry::kEntryExpanded)) {
        entry->rowCount = 0;
        return 0;
    }
    std::vector<GTreeEntry*> listed;
    for (GTreeIterator it(getTree(), entry, rowFlags() & ~uint32(GTreeIterator::kIterDescend)); !it.isDone();)
        listed.push_back(it.next());
    int32 rows = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        ++rows;
        if (i + 1 < listed.size()) rows += countRowsBelow(listed[i]);
    }
    entry->rowCount = rows;
    return rows;
}

// The box must stay the same as in getExpanderBox, or clicks would miss what is drawn. For x = 40
// and y = 20 its corner is at 26, 23.
void GTreeViewer::drawExpander(UDrawPort& port, int32 x, int32 y, bool expanded) {
    const URect box(x - 14, y + 3, x - 14 + kExpanderSize, y + 3 + kExpanderSize);
    if (!(treeFlags & kTreeNoIcons)) {
        plat::ThemePoint corners[3];
        plat::ThemeRGB rgb;
        plat::themeDisclosureTriangle(box.left, box.top, kExpanderSize, expanded, corners, rgb);
        UPolygon triangle;
        triangle.moveTo(FTypes::Point(corners[0].x, corners[0].y));
        triangle.addPoint(FTypes::Point(corners[1].x, corners[1].y));
        triangle.addPoint(FTypes::Point(corners[2].x, corners[2].y));
        triangle.addPoint(FTypes::Point(corners[0].x, corners[0].y));
        const UColor color(uint32(rgb.red) << 16 | uint32(rgb.green) << 8 | rgb.blue);
        port.setBrush(UBrush(color));
        port.setPen(UPen(color));
        port.fillPolygon(triangle);
        port.framePolygon(triangle);
        return;
    }
    // Beside connector lines: a box with a minus, and a plus while collapsed.
    port.setBrush(UBrush(UColor(0xFFFFFFu)));
    port.fillRect(box);
    port.setPen(UPen(informer->appearance.lineColor));
    port.frameRect(box);
    port.setPen(UPen(UColor(0x404040u)));
    const int32 cx = box.left + kExpanderSize / 2, cy = box.top + kExpanderSize / 2;
    port.moveTo(UPoint(box.left + 2, cy));
    port.lineTo(UPoint(box.right - 3, cy));
    if (!expanded) {
        port.moveTo(UPoint(cx, box.top + 2));
        port.lineTo(UPoint(cx, box.bottom - 3));
    }
}

bool GTreeViewer::draw(const URect& updateRect) {
    GTree* tree = getTree();
    if (!tree || !tree->root || !informer) return GTreeViewerBase::draw(updateRect);
    {
        // The port lives in its own block so that it is gone before UView::draw runs.
        UDrawPort port(this);
        if (!(treeFlags & kTreeTransparent)) {
            port.setBrush(rowBackground());
            port.fillRect(updateRect);
        }
        drawGridLines(&port, updateRect);
        const bool hiddenRoot = (treeFlags & kTreeHideRoot) != 0;
        const bool lines = (treeFlags & kTreeNoIcons) != 0;
        UPen linePen(informer->appearance.lineColor);
        linePen.pattern = 10;
        // A hidden root still takes one step of the walk. Starting one row higher, as row -1, puts
        // its first child at topMargin as row 0.
        int32 y = hiddenRoot ? topMargin - kRowHeight : topMargin;
        const int32 visibleColumns = columns ? columns->countVisibleColumns() : 0;
        GTreeIterator* it = newRowIterator();
        for (int32 row = hiddenRoot ? -1 : 0; it && !it->isDone(); ++row, y += kRowHeight) {
            const int32 depth = it->getDepth();
            GTreeEntry* entry = it->next();
            const int32 x = leftMargin + depth * kIndent;
            const bool isHiddenRoot = hiddenRoot && entry == tree->root;
            // Rows above the update area are still walked: y and the row number are counted up
            // from the top, and a connector that starts above may run down into the area.
            const bool reaches = y + kRowHeight > updateRect.top && y < updateRect.bottom;
            if (lines && depth > 0 && reaches) {
                port.setPen(linePen);
                port.moveTo(UPoint(x - 10 + (y & 1), y + 8));
                port.lineTo(UPoint(x - 1, y + 8));
            }
            if (hasSubRows(entry)) {
                // Runs even when no lines are drawn, and so refreshes rowCount in either case.
                const int32 n = connectorRows(entry);
                if (lines) {
                    // The line runs from below the row, or from a hidden root's own position, to
                    // about the middle of the last child's row. Both ends are rounded down to even
                    // values, so an update area starting at 37 starts the line at 36 and the pen's
                    // pattern does not shift with the area being repainted.
                    const int32 start = std::max(isHiddenRoot ? y : y + kRowHeight, updateRect.top) & ~1;
                    const int32 end = (y + n * kRowHeight + 8 - 1) & ~1;
                    if (start < end) {
                        port.setPen(linePen);
                        port.moveTo(UPoint(x + 10, start));
                        port.lineTo(UPoint(x + 10, end));
                    }
                }
                if (reaches && depth > 0 && !(treeFlags & kTreeAllExpanded))
                    drawExpander(port, x, y, (entry->flags & GTreeEntry::kEntryExpanded) != 0);
            }
            if (!isHiddenRoot && reaches) {
                if (visibleColumns > 1) {
                    // Each cell is drawn under its own clip so that long text cannot run into the
                    // next column. The saved clip is put back after each cell, because the
                    // connectors of later rows cross cell borders.
                    FTypes::Rect saved;
                    port.getClipRect(saved);
                    int32 left = 0;
                    for (int32 i = 0; i < visibleColumns; ++i) {
                        UColumn* column = columns->getVisibleColumn(i);
                        URect cell(left, y, left + column->width, y + kRowHeight);
                        if (treeFlags & kTreeColumnLines) cell.right -= 1;
                        if (treeFlags & kTreeRowLines) cell.top += 1;
                        port.setClipRect(cell);
                        if (column->number == 0)
                            drawEntryContent(&port, URect(x, y, cell.right, y + kRowHeight), entry, false, true);
                        else
                            informer->drawCell(entry, &port, &cell, column->number, row);
                        port.setClipRect(saved);
                        left += column->width;
                        if (left > getWidth()) break;
                    }
                } else {
                    drawEntryContent(&port, URect(x, y, updateRect.right, y + kRowHeight), entry, false, true);
                }
            }
            // Connectors only run downwards from their row, so nothing further down can reach the
            // update area.
            if (y > updateRect.bottom + kRowHeight) break;
        }
        delete it;
    }
    return UView::draw(updateRect);
}

void GTreeViewer::redrawRow(GTreeRow& row, bool eraseRow, bool noWindowUpdate) {
    URect visible;
    getVisibleRect(visible);
    const URect band(visible.left, getRowTop(row.row), visible.right, getRowTop(row.row) + kRowHeight);
    // A transparent row cannot be painted over its old pixels alone, so its band is invalidated
    // and the window paints it. While drawing is suspended the band is only invalidated and the
    // paint comes later.
    if (isDrawingSuspended() || (treeFlags & kTreeTransparent)) {
        invalidate(band);
        if (!noWindowUpdate && !isDrawingSuspended())
            if (UWindow* window = getWindow()) window->update(true);
        return;
    }
    redraw(band);
}

// The old folder is unmarked only if it is still in the tree, since the pointer can outlast its
// entry. The member is set before the tree is told, so a callback from that call already finds the
// new folder.
void GTreeViewer::markCurrentFolder(GTreeEntry* folder) {
    GTree* tree = getTree();
    if (currentFolder && currentFolder != folder && isInTree(currentFolder))
        tree->setCurrentFolder(currentFolder, false);
    currentFolder = folder;
    if (folder) {
        BusyCursor busy;
        tree->setCurrentFolder(folder, true);
    }
}

// Collects ancestors upwards but opens them from the top down, so each opens inside an open
// parent. For root/A/B/entry the order is root, A, B; the entry itself is not opened.
void GTreeViewer::expandAncestors(GTreeEntry* entry) {
    std::vector<GTreeEntry*> up;
    for (GTreeEntry* parent = entry ? entry->getParentEntry() : nullptr; parent; parent = parent->getParentEntry())
        up.push_back(parent);
    for (auto it = up.rbegin(); it != up.rend(); ++it)
        if (!((*it)->flags & GTreeEntry::kEntryExpanded)) getTree()->setExpanded(*it, true);
}

// Stops before the topmost ancestor, which stays open. For root/A/B/entry it closes B, then A.
void GTreeViewer::collapseAncestors(GTreeEntry* entry) {
    for (GTreeEntry* parent = entry ? entry->getParentEntry() : nullptr; parent && parent->getParentEntry();
         parent = parent->getParentEntry())
        getTree()->setExpanded(parent, false);
}

void GTreeViewer::selectEntry(GTreeRow& row, const URect& rect, bool exclusive) {
    auto* held = getTreeSelection();
    if (!held || !row.entry) return;
    const bool crossParents = informer && (informer->flags & GTreeInformer::kInformerCrossSelect);
    // Adding to the selection needs an anchor and, unless the informer allows cross selection, the
    // same parent. Otherwise the code falls through and the row replaces the selection, even
    // though exclusive is false. The anchor stays put when a row is added.
    if (anchor && !exclusive && (crossParents || row.entry->getParentEntry() == anchor->getParentEntry())) {
        held->add(row.entry);
        redrawRow(row, true, false);
        return;
    }
    // Picking the anchor again reduces a larger selection to it; if it is already alone, nothing
    // is repainted.
    if (exclusive && row.entry == anchor && held->holdsEntry(anchor)) {
        if (held->getCount() == 1) return;
        held->setNotifying(false);
        held->removeAll();
        held->add(anchor);
        held->setNotifying(true);
        redrawVisible();
        return;
    }
    // Declared before the changes so that its destructor runs last, and the single paint comes
    // after notifying is back on.
    SuspendedDrawing suspended(this);
    // Observers are not told of the empty state in between. With notifying off, add no longer
    // refuses an entry already held, so the list has to be emptied first.
    held->setNotifying(false);
    held->removeAll();
    // If marking the folder makes the tree send a message, update finds no anchor and does not
    // start a showEntry in the middle of this change.
    anchor = nullptr;
    if (row.entry->flags & GTreeEntry::kEntryFolder) markCurrentFolder(row.entry);
    anchor = row.entry;
    held->add(row.entry);
    invalidate(URect(0, 0, getWidth(), getHeight()));
    held->setNotifying(true);
}

// An entry that was not held causes no repaint, and an empty rectangle means deselect without
// painting. The anchor is not touched.
void GTreeViewer::deselectEntry(GTreeRow& row, const URect& rect) {
    auto* held = getTreeSelection();
    if (!held || !held->remove(row.entry) || rect.isEmpty()) return;
    redrawRow(row, true, false);
}

// Selects one level only. The level is the children of the first selected entry if that is a
// folder with sub-entries and no data object, otherwise its siblings. If no parent is found, as
// with an empty selection, nothing changes.
void GTreeViewer::selectAll(bool select) {
    auto* held = getTreeSelection();
    if (!select || !held || (informer && (informer->flags & GTreeInformer::kInformerCrossSelect))) {
        GTreeViewerBase::selectAll(select);
        return;
    }
    GTreeEntry* first = held->firstEntry();
    GTreeEntry* parent = nullptr;
    if (first && first->dataObject) {
        parent = first->getParentEntry();
        if (!parent) return;
    } else if (first && first->isFolder() && first->hasSubEntries()) {
        parent = first;
        // Cleared so that the loop below makes the first child the anchor; when siblings are
        // selected, an existing anchor is kept.
        anchor = nullptr;
        held->setNotifying(false);
        held->removeAll();
        held->setNotifying(true);
        if (!(parent->flags & GTreeEntry::kEntryExpanded)) {
            getTree()->setExpanded(parent, true);
            updateSize(true, true);
        }
    } else if (first) {
        parent = first->getParentEntry();
    }
    if (!parent) return;
    held->setNotifying(false);
    held->removeAll();
    const uint32 filter = (treeFlags & kTreeShowLeaves) ? 0x31u : 0x33u;
    // Without kIterDescend the walk stays on direct children, so rows of open branches below them
    // are not selected.
    for (GTreeIterator it(getTree(), parent, filter & ~uint32(GTreeIterator::kIterDescend)); !it.isDone();) {
        GTreeEntry* entry = it.next();
        held->add(entry);
        if (!anchor) anchor = entry;
    }
    held->setNotifying(true);
    redrawVisible();
}

void GTreeViewer::showEntry(GTreeEntry* entry, bool collapsePrevious, bool reveal) {
    GTree* tree = getTree();
    if (!tree || (entry && entry == anchor)) return;
    if (!entry) {
        if (currentFolder == anchor) markCurrentFolder(nullptr);
        anchor = nullptr;
        return;
    }
    if (currentFolder && isInTree(currentFolder)) tree->setCurrentFolder(currentFolder, false);
    GTreeEntry* previousFolder = currentFolder;
    currentFolder = nullptr;
    // Closing comes before expandAncestors, which opens again whatever both paths share. Going
    // from root/A/B/x to root/A/C closes B and A, then opens A again.
    if (collapsePrevious && !(treeFlags & kTreeAllExpanded) && anchor) collapseAncestors(anchor);
    anchor = entry;
    if (entry->flags & GTreeEntry::kEntryFolder) markCurrentFolder(entry);
    expandAncestors(entry);
    // With no current folder before or now, an entry that is not a folder makes its parent
    // current.
    if (!currentFolder && !previousFolder)
        if (GTreeEntry* parent = entry->getParentEntry()) markCurrentFolder(parent);
    auto* held = getTreeSelection();
    held->setNotifying(false);
    held->removeAll();
    held->add(entry);
    held->setNotifying(true);
    if (reveal && canReceiveAttachEvents()) {
        // The row count has just changed, so the size is brought up to date before the row is
        // looked up and scrolled to.
        updateSize(true, true);
        const int32 index = indexOfEntry(entry);
        if (index >= 0) scrollRowIntoView(index);
        redrawVisible();
    }
}

// Unless forced, the old folder's ancestors below the root are closed before the new path is
// opened. With force the old branch stays open, and an entry that is already current is handled
// again.
void GTreeViewer::setCurrentFolder(GTreeEntry* entry, bool force) {
    GTree* tree = getTree();
    if (!entry || !tree || (!force && entry == currentFolder)) return;
    if (!force && currentFolder && isInTree(currentFolder)) {
        tree->setCurrentFolder(currentFolder, false);
        collapseAncestors(currentFolder);
    }
    currentFolder = nullptr;
    markCurrentFolder(entry);
    expandAncestors(entry);
    anchor = entry;
    auto* held = getTreeSelection();
    held->setNotifying(false);
    held->removeAll();
    held->add(entry);
    held->setNotifying(true);
    if (canReceiveAttachEvents()) {
        updateSize(true, true);
        const int32 index = indexOfEntry(entry);
        if (index >= 0) scrollRowIntoView(index);
        redrawVisible();
    }
}

void GTreeViewer::expandAll(bool expand) {
    if (GTree* tree = getTree()) {
        tree->expandAll(expand);
        // Nothing is resized here; the tree's own message brings the change back to the viewer
        // through update.
        tree->changed(kChanged);
    }
}

void GTreeViewer::toggleAnchor() {
    GTree* tree = getTree();
    if (!tree || !anchor || (treeFlags & kTreeAllExpanded) || anchor == tree->root) return;
    // The root is excluded above, and the view is left alone when setExpanded reports false.
    if (tree->setExpanded(anchor, !(anchor->flags & GTreeEntry::kEntryExpanded))) {
        updateSize(true, true);
        redrawVisible();
    }
}

// Applies the conditions under which draw shows an expander: not at depth 0, not in an always
// expanded tree, and only with sub-rows. Change both together.
bool GTreeViewer::getExpanderBox(const GTreeRow& row, URect& out) {
    if (!row.entry || row.depth <= 0 || (treeFlags & kTreeAllExpanded) || !hasSubRows(row.entry)) return false;
    const int32 x = leftMargin + row.depth * kIndent, y = getRowTop(row.row);
    out = URect(x - 14, y + 3, x - 14 + kExpanderSize, y + 3 + kExpanderSize);
    return true;
}

bool GTreeViewer::toggleExpanderAt(const UPoint& where, GTreeRow& row) {
    URect box;
    if (!getExpanderBox(row, box)) return false;
    // A negative inset enlarges the box by two pixels on each side, so a near miss still counts.
    box.inset(-2);
    if (!box.pointInside(where)) return false;
    GTree* tree = getTree();
    GTreeEntry* entry = row.entry;
    // The informer may take over the click; it then counts as handled and the branch is left as it
    // is.
    if (informer && informer->expanderClicked(entry)) return true;
    const bool expanded = (entry->flags & GTreeEntry::kEntryExpanded) != 0;
    // Closing would hide the anchor, so selection, anchor and current folder move to the closing
    // entry first. By the time the tree reports the collapse, the anchor is a row that stays
    // visible.
    if (expanded && anchor && entry->contains(anchor, true)) {
        auto* held = getTreeSelection();
        held->setNotifying(false);
        held->removeAll();
        anchor = entry;
        markCurrentFolder(entry);
        held->add(entry);
        held->setNotifying(true);
        changed(kChanged);
    }
    // The tree can report sub-rows for an entry that holds none itself yet; opening such an entry
    // may take time, so it runs under the wait cursor.
    if (!expanded && !entry->hasSubEntries()) {
        BusyCursor busy;
        tree->setExpanded(entry, true);
    } else {
        tree->setExpanded(entry, !expanded);
    }
    updateSize(true, true);
    redrawVisible();
    return true;
}

// Left closes an open branch and otherwise moves to the parent; right opens a closed branch and
// otherwise goes on to commonKeyDown as another key. Any edit in progress is ended first, even
// without an anchor.
void GTreeViewer::arrowKey(bool left) {
    setEditControl(nullptr);
    if (!anchor) return;
    const bool expanded = (anchor->flags & GTreeEntry::kEntryExpanded) != 0;
    if (left) {
        if (!expanded || (treeFlags & kTreeAllExpanded) || !hasSubRows(anchor))
            selectParent();
        else
            toggleAnchor();
        return;
    }
    if (expanded || !hasSubRows(anchor) || (treeFlags & kTreeAllExpanded))
        commonKeyDown(UKeyCode(0, 14, 0));
    else
        toggleAnchor();
}

void GTreeViewer::openAnchor() {
    if (!anchor || !informer) return;
    if (!(informer->flags & GTreeInformer::kInformerNoCellClick)) {
        GTreeRow row;
        row.entry = anchor;
        URect rect;
        getEntryRectOf(row, rect);
        int32 left = 0, right = 0;
        if (columns && columns->getColumnRangeByNumber(0, left, right)) rect.right = std::min(rect.right, right);
        // Set before cellClicked, which receives this viewer and may ask which cell is meant.
        // Renaming is tried only if the informer declines, and toggling the branch comes last.
        editEntry = anchor;
        editColumn = 0;
        editState = -1;
        if (informer->cellClicked(anchor, &rect, 0, this, 0)) return;
        if (isRenameEnabled() && beginEdit(anchor, rect)) return;
    }
    toggleAnchor();
}

// True means there was an anchor, not that the selection moved: a missing parent or one that
// cannot be located changes nothing.
bool GTreeViewer::selectParent() {
    if (!anchor) return false;
    GTreeRow row;
    row.entry = anchor->getParentEntry();
    if (row.entry && locateRow(row)) {
        scrollRowIntoView(row.row);
        selectRow(row, false);
    }
    return true;
}

void GTreeViewer::dropStaleEntries() {
    if (currentFolder && !isInTree(currentFolder)) currentFolder = nullptr;
    if (refilledRow && !isInTree(refilledRow)) {
        refilledRow = nullptr;
        // The remembered path starts at the refilled row, so it is worthless once that row is
        // gone.
        folderRemembered = false;
    }
    GTreeViewerBase::dropStaleEntries();
}

void GTreeViewer::update(CmObject* sender, int32 message) {
    GTree* tree = getTree();
    if (sender && sender == tree) {
        if (currentFolder && !isInTree(currentFolder)) currentFolder = nullptr;
        GTreeViewerBase::update(sender, message);
        // A collapsed branch holding the anchor hands the selection to its outermost collapsed row.
        if (anchor && isInTree(anchor)) {
            GTreeEntry* outer = nullptr;
            for (GTreeEntry* parent = anchor->getParentEntry(); parent; parent = parent->getParentEntry()) {
                if (parent->flags & GTreeEntry::kEntryExpanded) break;
                outer = parent;
            }
            if (outer) showEntry(outer, false, false);
        }
        return;
    }
    auto* entry = dynamic_cast<GTreeEntry*>(sender);
    if (!entry || !tree) {
        GTreeViewerBase::update(sender, message);
        return;
    }
    if (entry->flags & GTreeEntry::kEntryRefilling) {
        setEditControl(nullptr);
        if (currentFolder && entry->contains(currentFolder, true)) {
            // A refill may replace the entries below this one, so the folder is kept as a path
            // relative to it and the pointer is given up until the refill ends.
            refilledRow = entry;
            rememberedPath = "";
            tree->getPath(currentFolder, rememberedPath, kPathSeparator, entry);
            folderRemembered = true;
            currentFolder = nullptr;
        }
        GTreeViewerBase::update(sender, message);
        return;
    }
    dropStaleEntries();
    if (folderRemembered) {
        // Reset before the folder is marked again, so a message caused by that cannot restore it a
        // second time.
        folderRemembered = false;
        GTreeEntry* found = nullptr;
        if (refilledRow && isInTree(refilledRow)) {
            found = rememberedPath.isEmpty()
                        ? nullptr
                        : tree->findEntryByPath(rememberedPath.str(), kPathSeparator, refilledRow, true);
            // If the path leads nowhere after the refill, the refilled entry itself becomes
            // selected and current.
            if (!found) found = refilledRow;
        }
        refilledRow = nullptr;
        if (found) {
            auto* held = getTreeSelection();
            held->setNotifying(false);
            held->removeAll();
            held->add(found);
            held->setNotifying(true);
            anchor = found;
            markCurrentFolder(found);
        }
    }
    const bool filledRefill = (entry->flags & GTreeEntry::kEntryFilled) && (message & GTreeInformer::kUpdateRefilled);
    // A hidden root has no row to repaint, so the visible area stands in for it.
    if (entry == tree->root && (treeFlags & kTreeHideRoot)) {
        updateSize(true, true);
        if (message & GTreeInformer::kUpdateRedraw) redrawVisible();
        return;
    }
    GTreeRow row;
    row.entry = entry;
    if (!locateRow(row)) return;
    if (filledRefill) updateSize(true, true);
    if (message & GTreeInformer::kUpdateRedraw) {
        // A refill or a new sort order moves other rows too; any other change stays within the
        // entry's own row.
        if (filledRefill || (entry->flags & GTreeEntry::kEntryResorted))
            redrawVisible();
        else
            redrawRow(row, true, false);
    }
}

bool GTreeViewer::mouseDown(const UPoint& where) {
    // Clicks inside the edit control belong to it; any other click ends the edit before rows are
    // examined.
    if (editControl && editControl->getFrame().pointInside(where)) return UView::mouseDown(where);
    setEditControl(nullptr);
    dropStaleEntries();
    UController* controller = UController::getController();
    const int32 modifiers = UController::getCurrentModifiers();
    const bool doubleClick = controller && controller->getClickCount() >= 2;
    if ((treeFlags & kTreeMultiSelect) && (modifiers & (UKeyCode::kShift | UKeyCode::kCommand))) {
        trackClick(where);
        return true;
    }
    GTreeRow row;
    URect entryRect;
    if (!getRowAtPoint(where, row)) {
        anchor = nullptr;
        selectAll(false);
        return false;
    }
    getEntryRect(row, entryRect);
    // Tested before any selecting, so opening a branch does not select its row.
    if (toggleExpanderAt(where, row)) return true;
    URect textRect(entryRect);
    textRect.left += getIconWidth(row.entry);
    auto* held = getTreeSelection();
    // Noted before the selection changes: a single click starts a rename only on a row that was
    // already selected.
    const bool wasSelected = held && held->holdsEntry(row.entry);
    const bool inEntry = (treeFlags & kTreeWholeRow) ? true : entryRect.pointInside(where);
    if ((row.entry->flags & GTreeEntry::kEntryMovable) && isDragEnabled() && inEntry) {
        // The dragged row has to be in the selection before startDrag runs.
        if (!wasSelected) selectEntry(row, entryRect, true);
        if (controller && controller->isMouseHeld()) {
            startDrag();
            return true;
        }
    }
    if (!wasSelected && trackClick(where)) return true;
    if (treeFlags & kTreeDialogList) {
        if (doubleClick) reportToWindow(1);
        return true;
    }
    GTreeEntry* parent = row.entry->getParentEntry();
    if (parent && (parent->flags & GTreeEntry::kEntryFilled)) {
        // The selection and tracking calls above may have changed the rows, so the point is tested
        // again and both rectangles are taken afresh.
        row = GTreeRow();
        if (!getRowAtPoint(where, row)) return true;
        getEntryRect(row, entryRect);
        textRect = entryRect;
        textRect.left += getIconWidth(row.entry);
    }
    if (wasSelected && textRect.pointInside(where) && !doubleClick && isRenameEnabled())
        return beginEdit(row.entry, entryRect);
    int32 column = 0;
    if (columns && columns->countVisibleColumns() > 0) {
        column = columns->getColumnNumberAt(where.x);
        // A click beyond the last column counts as column 0 or as the last visible column,
        // depending on the flag.
        if (column < 0)
            column = (treeFlags & kTreeLastColumnEnds)
                         ? 0
                         : columns->getVisibleColumnNumber(columns->countVisibleColumns() - 1);
    }
    const int32 nameColumn = informer ? informer->getNameColumn() : 0;
    if (!informer || (informer->flags & GTreeInformer::kInformerNoCellClick)) {
        if (doubleClick && row.entry == anchor && column == nameColumn)
            toggleAnchor();
        else if (treeFlags & kTreeMultiSelect)
            selectEntry(row, entryRect, true);
        return true;
    }
    int32 kind = 0;
    if (column <= 0) {
        // In column 0 a single click only selects. The informer is asked after a double click
        // there, with kind 1, or after a click in another column, with kind 0.
        if ((column != nameColumn && !(treeFlags & kTreeWholeRow)) || !doubleClick) {
            selectEntry(row, entryRect, true);
            if (!doubleClick) return true;
        }
        kind = doubleClick ? 1 : 0;
    }
    int32 left = 0, right = 0;
    if (columns && columns->getColumnRangeByNumber(column, left, right)) {
        // Narrows the rectangle to the clicked column but keeps it clear of the icon: text
        // starting at 46 in a column from 0 to 120 gives 46 to 120.
        textRect.left = std::max(textRect.left, left);
        textRect.right = right;
    }
    editEntry = row.entry;
    editColumn = column;
    editState = -1;
    // A double click the informer declines opens or closes the branch, provided the row is the
    // anchor and the click was in the name column.
    if (!informer->cellClicked(row.entry, &textRect, column, this, kind) && kind == 1 && row.entry == anchor &&
        column == nameColumn)
        toggleAnchor();
    return true;
}
