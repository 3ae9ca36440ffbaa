/*
 * Lists the entries of one folder as rows of equal height, the folder being whatever the source
 * tree viewer has current. Rows are not stored: counting, measuring and drawing each walk a fresh
 * iterator. Messages arrive in update, where the source's switch the folder, those of tree entries
 * resize, redraw or carry the selection across a refill, and those of the columns sort. Opening a
 * subfolder goes the other way: it is selected in the source viewer, whose message then brings the
 * new folder here. Mouse and keyboard editing share editEntry, editColumn and editRow.
 */
#include "framework/edit/GFolderViewer.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeInformer.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/edit/GTreeSelection.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>

CM_IMPLEMENT_CLASS(GFolderViewer, GTreeViewerBase, 0)

namespace {
enum : uint8 { kTabKey = 2, kUpKey = 12, kDownKey = 14, kPageUpKey = 15, kPageDownKey = 16 };
// Accepts Tab either as a character or, when the character is 0, as a virtual key.
bool isTab(const UKeyCode& key) {
    return key.character == '\t' || (key.character == 0 && key.virtualKey == kTabKey);
}
} // namespace

// The informer is shared with the source. A null source therefore means a null informer as well,
// which is why many methods test for it.
GFolderViewer::GFolderViewer(const URect& frame, GTreeViewerBase* source)
    : GTreeViewerBase(frame, source ? source->getInformer() : nullptr, true), sourceViewer(source) {
    if (sourceViewer) {
        sourceViewer->addRef();
        sourceViewer->addDependent(this);
    }
    // A negative column means that none has been chosen yet; openAnchor then uses the name column.
    editColumn = -1;
    treeFlags |= kTreeMultiSelect;
    viewerFlags |= kViewerFullRowSelect;
}

GFolderViewer::GFolderViewer(const GFolderViewer& other) : GTreeViewerBase(other), sourceViewer(other.sourceViewer) {
    // The copy follows the same source, so it takes its own reference and dependency for its
    // destructor to give back.
    if (sourceViewer) {
        sourceViewer->addRef();
        sourceViewer->addDependent(this);
    }
    editColumn = -1;
}

GFolderViewer::~GFolderViewer() {
    // Any open cell edit is closed first, while the source viewer is still held.
    setEditControl(nullptr);
    if (sourceViewer) {
        sourceViewer->removeDependent(this);
        sourceViewer->release();
        sourceViewer = nullptr;
    }
}

GTreeEntry* GFolderViewer::getFolder() const {
    // Only a GTreeViewer has a current folder. Any other source gives null here, and the list is
    // then empty.
    auto* tree = dynamic_cast<GTreeViewer*>(sourceViewer);
    return tree ? tree->getCurrentFolder() : nullptr;
}

void GFolderViewer::dropStaleEntries() {
    // No reference is taken on shownFolder, so it must be forgotten once the entry has left the
    // tree. followSource then treats the next folder as a new one.
    if (shownFolder && !isInTree(shownFolder)) shownFolder = nullptr;
    GTreeViewerBase::dropStaleEntries();
}

// --- rows ---

GTreeIterator* GFolderViewer::newRowIterator() {
    GTreeEntry* folder = getFolder();
    GTree* tree = getTree();
    // Null stands for "no rows", so loops test the iterator before using it. The loops in this
    // class delete it afterwards, which does nothing for null.
    if (!folder || !tree || !isInTree(folder)) return nullptr;
    // followSource builds its iterator with the same flags, so the entry it takes as anchor comes
    // from the same sequence as the rows.
    return new GTreeIterator(tree, folder, GTreeIterator::kIterInformerFilter | GTreeIterator::kIterAnyEntry);
}

int32 GFolderViewer::getRowCount() {
    return countRows(newRowIterator());
}

GTreeEntry* GFolderViewer::getDropTarget() {
    GTreeEntry* target = informer ? informer->dropTarget : nullptr;
    GTree* tree = getTree();
    // A drop on no entry, or on the tree's root, counts as a drop into the shown folder.
    if (!target || (tree && target == tree->root)) return getFolder();
    return target;
}

bool GFolderViewer::getEntryRect(GTreeRow& row, URect& out) {
    if (!row.entry || !informer) return false;
    const int32 top = getRowTop(row.row);
    int32 left = 0, right = 0;
    // With a name column on show the rectangle runs to that column's right edge, however short the
    // text. Without one it ends after the icon and the measured text plus 4.
    if (columns && columns->getColumnRangeByNumber(informer->getNameColumn(), left, right)) {
        out = URect(leftMargin + left, top, right, top + kRowHeight);
        return true;
    }
    const char* text = getTree()->getText(row.entry);
    UFont* font = informer->getFont();
    const int32 textWidth = text && *text && font ? measureStringWidth(*font, text) + 4 : 0;
    out = URect(leftMargin, top, leftMargin + getIconWidth(row.entry) + textWidth, top + kRowHeight);
    return true;
}

void GFolderViewer::getContentSize(URect& out) {
    out = URect();
    if (!getFolder()) return;
    int32 rows = 0, width = 0;
    UFont* font = informer ? informer->getFont() : nullptr;
    GTreeIterator* it = newRowIterator();
    while (it && !it->isDone()) {
        GTreeEntry* entry = it->next();
        const char* text = getTree()->getText(entry);
        int32 right = leftMargin + getIconWidth(entry);
        if (text && *text && font) right += measureStringWidth(*font, text) + 4;
        width = std::max(width, right);
        ++rows;
    }
    delete it;
    // The widest entry decides the width only with at most one column; otherwise the column total
    // replaces it. An empty folder still gets the height of both top margins, while no folder at
    // all gives an empty rectangle.
    if (columns && columns->getCount() > 1) width = columns->getTotalWidth();
    out = URect(0, 0, width, rows * kRowHeight + 2 * topMargin);
}

bool GFolderViewer::getSelectionRect(GSelection* selected, URect& out) {
    out = URect();
    auto* held = dynamic_cast<GTreeSelection*>(selected);
    if (!held) return true;
    GTreeIterator* it = newRowIterator();
    for (int32 r = 0; it && !it->isDone(); ++r) {
        // The loop counts unselected rows too, so r stays the true row number. The result is one
        // enclosing rectangle: with rows 1 and 3 selected it covers row 2 as well.
        if (!held->holdsEntry(it->next())) continue;
        const URect band(0, getRowTop(r), getWidth(), getRowTop(r) + kRowHeight);
        if (out.isEmpty())
            out = band;
        else
            out.join(band);
    }
    delete it;
    return true;
}

// An index is a position among the visible columns, a number is the column's lasting identity. If
// the visible columns are numbered 0, 3 and 1, index 1 gives number 3, and visibleIndexOf(3) gives
// 1 again.
int32 GFolderViewer::columnNumberAt(int32 index) const {
    if (!columns) return -1;
    UColumn* column = columns->getVisibleColumn(index);
    return column ? column->number : -1;
}

int32 GFolderViewer::visibleIndexOf(int32 number) const {
    return columns ? columns->getVisibleIndex(number) : -1;
}

bool GFolderViewer::cellRect(int32 row, int32 number, URect& out) {
    int32 left = 0, right = 0;
    // Callers fall back to getEntryRect when this fails, as it does in a list without columns.
    if (!columns || !columns->getColumnRangeByNumber(number, left, right)) return false;
    out = URect(left, getRowTop(row), right, getRowTop(row) + kRowHeight);
    return true;
}

// --- drawing ---

void GFolderViewer::drawRow(UDrawPort& port, GTreeEntry* entry, int32 row, int32 top, int32 right, bool noHighlight) {
    const URect band(0, top, right, top + kRowHeight);
    FTypes::Rect saved;
    port.getClipRect(saved);
    port.setClipRect(band);
    auto* held = dynamic_cast<GTreeSelection*>(selection);
    const bool highlighted = !noHighlight && (viewerFlags & kViewerFullRowSelect) && held && held->holdsEntry(entry);
    if (highlighted) {
        port.setBrush(UBrush(informer->appearance.selectBackColor));
        port.fillRect(URect(0, top, getWidth(), top + kRowHeight));
        // This flag is static and so shared by all viewers. It tells the drawing code called below
        // that the row is highlighted, and it has to be cleared before the method returns.
        GTreeInformer::selectedRowDrawing = true;
    }
    const int32 visible = columns ? columns->countVisibleColumns() : 0;
    const int32 nameColumn = informer->getNameColumn();
    if (visible > 1) {
        int32 x = 0;
        for (int32 i = 0; i < visible; ++i) {
            UColumn* column = columns->getVisibleColumn(i);
            // The cell stops one short of the column's width while x advances by all of it. Widths
            // of 100 and 50 give cells 0 to 99 and 100 to 149.
            URect cell(x, top, x + column->width - 1, top + kRowHeight);
            port.setClipRect(cell);
            if (editControl && column->number == editColumn && row == editRow) {
                // The edit control draws itself as a child view.
            } else if (column->number == nameColumn) {
                URect content(x + leftMargin, top, cell.right, cell.bottom);
                bool drawn = false;
                // For an entry with a data object the informer may draw the name itself, to the
                // right of the icon. If it declines, the standard content is drawn instead.
                if (entry->dataObject) {
                    URect textCell(content.left + getIconWidth(entry) + 3, top, cell.right, cell.bottom);
                    drawn = informer->drawCell(entry, &port, &textCell, nameColumn, row);
                    if (drawn) drawIcon(&port, UPoint(content.left, top), entry);
                }
                if (!drawn) drawEntryContent(&port, content, entry, !highlighted, false);
                // Set again so that the cells after the name see the row's real state, whatever
                // drawing the name did to the flag.
                GTreeInformer::selectedRowDrawing = highlighted;
            } else {
                informer->drawCell(entry, &port, &cell, column->number, row);
            }
            if (entry == anchor && column->number == editColumn && hasFocus()) {
                port.setPen(UPen(informer->appearance.focusColor));
                port.frameRect(cell);
            }
            x += column->width;
            if (x > right) break;
        }
    } else {
        const int32 width =
            drawEntryContent(&port, URect(leftMargin, top, right, top + kRowHeight), entry, !highlighted, false);
        GTreeInformer::selectedRowDrawing = highlighted;
        if (entry == anchor && hasFocus()) {
            port.setPen(UPen(informer->appearance.focusColor));
            port.frameRect(band);
        }
        // Without several columns the informer is offered the rest of the row, from 11 past the
        // content's width, with -1 in place of a column number.
        URect more(leftMargin + width + 11, top, right, top + kRowHeight);
        informer->drawCell(entry, &port, &more, -1, row);
    }
    GTreeInformer::selectedRowDrawing = false;
    port.setClipRect(saved);
}

bool GFolderViewer::draw(const URect& updateRect) {
    if (!informer) return GTreeViewerBase::draw(updateRect);
    {
        UDrawPort port(this);
        // A transparent list leaves its background unpainted, which is also why redrawRow
        // invalidates such a row and does not draw it directly.
        if (!(treeFlags & kTreeTransparent)) {
            port.setBrush(rowBackground());
            port.fillRect(updateRect);
        }
        drawGridLines(&port, updateRect);
        GTreeIterator* it = newRowIterator();
        for (int32 row = 0, y = 0; it && !it->isDone(); ++row, y += kRowHeight) {
            GTreeEntry* entry = it->next();
            // The iterator has to step through rows above the update area too, but they are not
            // drawn. With a row height of 20 and an update from 50 to 70, drawing starts at y 40,
            // and the loop ends after the row at 100, because 80 lies beyond 70.
            if (y + kRowHeight > updateRect.top)
                drawRow(port, entry, row, y, std::min(getWidth(), updateRect.right), false);
            if (y - kRowHeight > updateRect.bottom) break;
        }
        delete it;
    }
    return UView::draw(updateRect);
}

bool GFolderViewer::drawEntry(UDrawPort* port, GTreeEntry* entry, bool eraseRow, bool noHighlight) {
    GTreeRow row;
    row.entry = entry;
    // Fails for an entry that has no row in this list.
    if (!locateRow(row)) return false;
    redrawRow(row, eraseRow, noHighlight);
    return true;
}

void GFolderViewer::redrawRow(GTreeRow& row, bool eraseRow, bool noWindowUpdate) {
    URect visible;
    getVisibleRect(visible);
    const URect band(visible.left, getRowTop(row.row), visible.right, getRowTop(row.row) + kRowHeight);
    // A row below the visible area needs no drawing now. While drawing is suspended it is
    // invalidated all the same, because nothing can be painted at once.
    if (band.top > visible.bottom && !isDrawingSuspended()) return;
    if (isDrawingSuspended() || (treeFlags & kTreeTransparent)) {
        invalidate(band);
        if (!isDrawingSuspended() && !noWindowUpdate)
            if (UWindow* window = getWindow()) window->update(true);
        return;
    }
    redraw(band);
}

bool GFolderViewer::sizeChanged(const URect& oldClientRect) {
    // Highlights and rows extend across the view's width, so a new width affects all of them; a
    // change of height alone does not.
    if (oldClientRect.getWidth() != getWidth()) invalidateAll();
    return GTreeViewerBase::sizeChanged(oldClientRect);
}

// --- selection ---

void GFolderViewer::selectEntry(GTreeRow& row, const URect& rect, bool exclusive) {
    auto* held = getTreeSelection();
    if (!held || !row.entry) return;
    UWindow* window = getWindow();
    // Suspending the window lets the old and the new row change on screen together. The earlier
    // state is put back at the end, and the window is updated only if the caller had not suspended
    // it already.
    const bool wasSuspended = window && window->isDrawingSuspended();
    if (window) window->setDrawingSuspended(true);
    bool redrawn = false;
    if (exclusive) {
        // An anchor outside the selection may still show a focus frame. It is cleared before its
        // row is redrawn, since drawRow frames whichever entry equals the anchor.
        if (anchor && !held->holdsEntry(anchor)) {
            GTreeEntry* old = anchor;
            anchor = nullptr;
            redrawEntry(old, -1, true, true);
        }
        if (held->holdsEntry(row.entry)) {
            // The entry is already the whole selection, so redrawing its row is enough and the add
            // below is skipped.
            if (held->getCount() == 1) {
                anchor = row.entry;
                redrawRow(row, true, false);
                redrawn = true;
            } else {
                held->setNotifying(false);
                held->removeAll();
                held->setNotifying(true);
                anchor = row.entry;
                invalidateAll();
            }
        } else {
            // The removal is silent, so dependents are not told of an empty selection between the
            // old one and the new.
            held->setNotifying(false);
            held->removeAll();
            held->setNotifying(true);
            anchor = row.entry;
            invalidateAll();
        }
    } else if (!anchor) {
        // Adding to a selection keeps an existing anchor where it was.
        anchor = row.entry;
    }
    if (!redrawn && held->add(row.entry) && canReceiveAttachEvents()) redrawRow(row, true, false);
    if (window) {
        window->setDrawingSuspended(wasSuspended);
        if (!wasSuspended) window->update(true);
    }
}

void GFolderViewer::deselectEntry(GTreeRow& row, const URect& rect) {
    auto* held = getTreeSelection();
    if (held && held->remove(row.entry)) redrawRow(row, true, true);
}

bool GFolderViewer::selectParent() {
    return sourceViewer && sourceViewer->selectParent();
}

void GFolderViewer::openFolder(GTreeEntry* entry) {
    auto* tree = dynamic_cast<GTreeViewer*>(sourceViewer);
    if (!tree || !entry || !isInTree(entry)) return;
    GTreeEntry* parent = entry->getParentEntry();
    // An entry under a collapsed parent has no row in the source viewer. The parent is expanded
    // first, provided it has a row itself, so that locateRow can find the entry.
    if (parent && !(parent->flags & GTreeEntry::kEntryExpanded) && tree->indexOfEntry(parent) >= 0) {
        getTree()->setExpanded(parent, true);
        tree->updateSize(true, true);
        tree->redrawVisible();
    }
    GTreeRow row;
    row.entry = entry;
    if (!tree->locateRow(row)) return;
    tree->scrollRowIntoView(row.row);
    URect rect;
    tree->getEntryRect(row, rect);
    // The list does not switch folders here. That happens in followSource, once the source viewer
    // reports its new selection.
    tree->selectEntry(row, rect, true);
}

void GFolderViewer::openAnchor() {
    if (!anchor || !informer) return;
    // The informer gets the first chance at the cell, then renaming in the name column, and last
    // the opening of a folder. An open edit or kInformerNoCellClick leaves only the last.
    if (!editControl && !(informer->flags & GTreeInformer::kInformerNoCellClick)) {
        GTreeRow row;
        row.entry = anchor;
        URect rect;
        getEntryRectOf(row, rect);
        const int32 column = editColumn < 0 ? informer->getNameColumn() : editColumn;
        int32 left = 0, right = 0;
        if (columns && columns->getColumnRangeByNumber(column, left, right)) {
            rect.left = left;
            rect.right = right;
        }
        editEntry = anchor;
        if (informer->cellClicked(anchor, &rect, column, this, 0)) return;
        if (column == informer->getNameColumn() && isRenameEnabled()) {
            // Renaming ends the matter even if beginEdit fails; the folder is not opened instead.
            beginEdit(anchor, rect);
            return;
        }
    }
    if (anchor->isFolder()) openFolder(anchor);
}

void GFolderViewer::arrowKey(bool left) {
    if (editControl || !columns || !anchor) return;
    const int32 count = columns->countVisibleColumns();
    if (count <= 0) return;
    // A column that is unset or hidden counts as the first one.
    int32 index = std::max(0, visibleIndexOf(editColumn));
    if (left) {
        // Leaving the row at either end moves to the next row on that side. With three columns,
        // Left from index 0 goes up a row and to index 2, and Right from index 2 goes down a row
        // and to index 0.
        if (index == 0) {
            index = count - 1;
            commonKeyDown(UKeyCode(0, kUpKey, 0));
        } else {
            --index;
        }
    } else {
        if (index == count - 1) {
            index = 0;
            commonKeyDown(UKeyCode(0, kDownKey, 0));
        } else {
            ++index;
        }
    }
    const int32 number = columnNumberAt(index);
    if (number != editColumn) {
        editColumn = number;
        redrawEntry(anchor, -1, true, false);
        scrollToColumn(index);
    }
}

// --- cell editing ---

void GFolderViewer::moveCellEditor(int32 direction) {
    // keyDown has already closed the editor, so a page direction ends the edit and opens no other.
    if (!anchor || !informer || direction == kPageAbove || direction == kPageBelow) return;
    const int32 rows = getRowCount();
    const int32 count = columns ? columns->countVisibleColumns() : 1;
    if (rows <= 0 || count <= 0) return;
    const int32 startRow = indexOfEntry(anchor);
    if (startRow < 0) return;
    const int32 startIndex = columns ? std::max(0, visibleIndexOf(editColumn)) : 0;
    const int32 startColumn = editColumn;
    int32 row = startRow, index = startIndex;
    // Tries one cell after another until one accepts an edit, wrapping at the ends. In 3 rows of 2
    // columns, the cell after row 2, index 1 is row 0, index 0. The bound of rows times columns
    // stops a search that finds no taker.
    for (int32 steps = 0; steps <= rows * count; ++steps) {
        switch (direction) {
        case kPreviousCell:
            if (--index < 0) {
                index = count - 1;
                row = row == 0 ? rows - 1 : row - 1;
            }
            break;
        case kNextCell:
            if (++index >= count) {
                index = 0;
                row = row + 1 >= rows ? 0 : row + 1;
            }
            break;
        case kRowAbove:
            row = row == 0 ? rows - 1 : row - 1;
            break;
        default:
            row = row + 1 >= rows ? 0 : row + 1;
            break;
        }
        // Back at the starting cell, no other cell has accepted, so the column is restored and no
        // editor opens.
        if (row == startRow && index == startIndex) {
            editColumn = startColumn;
            return;
        }
        GTreeRow target;
        target.row = row;
        if (!locateRow(target)) return;
        // Moving within the same row leaves the selection alone.
        if (target.entry != anchor) selectRow(target, true);
        editColumn = columns ? columnNumberAt(index) : informer->getNameColumn();
        if (columns && !scrollToColumn(index)) return;
        editEntry = target.entry;
        URect cell;
        if (!cellRect(row, editColumn, cell)) getEntryRect(target, cell);
        // The final 2 marks a cell reached by keyboard; openAnchor passes 0 and mouseDown 0 or 1.
        if (!(informer->flags & GTreeInformer::kInformerNoCellClick) &&
            informer->cellClicked(target.entry, &cell, editColumn, this, 2)) {
            // The row is recorded for drawRow, which leaves this cell to the edit control, and for
            // the next mouseDown.
            editRow = row;
            return;
        }
        if (editColumn == informer->getNameColumn() && isRenameEnabled()) {
            URect moved(cell);
            moved.left += leftMargin;
            if (beginEdit(target.entry, moved)) {
                editRow = row;
                return;
            }
        }
    }
}

bool GFolderViewer::keyDown(const UKeyCode& key) {
    dropStaleEntries();
    if (editControl) {
        int32 direction = -1;
        // Only an open edit turns Tab, the arrows and the page keys into moves of the editor.
        // Other keys go on to the base class.
        if (isTab(key)) direction = (key.modifiers & UKeyCode::kShift) ? kPreviousCell : kNextCell;
        if (!key.character && key.virtualKey == kUpKey) direction = kRowAbove;
        if (!key.character && key.virtualKey == kDownKey) direction = kRowBelow;
        if (!key.character && key.virtualKey == kPageUpKey) direction = kPageAbove;
        if (!key.character && key.virtualKey == kPageDownKey) direction = kPageBelow;
        if (direction >= 0) {
            treeFlags |= kTreeMovingCellEditor;
            setEditControl(nullptr);
            // Closing the editor can leave changes pending that reorder the rows. They are
            // delivered first, so that moveCellEditor looks for the anchor in the settled list.
            FDependencies::instance->deliverDeferredChanges(nullptr);
            moveCellEditor(direction);
            treeFlags &= ~kTreeMovingCellEditor;
            return true;
        }
    } else if (isTab(key)) {
        return false;
    }
    return GTreeViewerBase::keyDown(key);
}

// --- mouse ---

bool GFolderViewer::mouseDown(const UPoint& where) {
    // A click inside the edit control belongs to that child view and must not close it.
    if (editControl && editControl->getFrame().pointInside(where)) return UView::mouseDown(where);
    setEditControl(nullptr);
    dropStaleEntries();
    UController* controller = UController::getController();
    const int32 modifiers = UController::getCurrentModifiers();
    const bool doubleClick = controller && controller->getClickCount() >= 2;
    // With Shift or Command held, a click goes to trackClick alone and does not drag, edit or
    // open.
    if (modifiers & (UKeyCode::kShift | UKeyCode::kCommand)) {
        trackClick(where);
        return true;
    }
    auto* held = getTreeSelection();
    // After an edit, a click is swallowed if the single selected entry is no longer in the edited
    // row, for example edited in row 2 and now in row 5. editRow is reset beforehand, so the next
    // click gets through.
    if (held && held->getCount() == 1 && editRow >= 0) {
        const int32 was = editRow;
        editRow = -1;
        const int32 selectedRow = indexOfEntry(held->firstEntry());
        if (selectedRow >= 0 && selectedRow != was) return true;
    }
    GTreeRow row;
    URect entryRect;
    if (!getRowAtPoint(where, row)) return true;
    getEntryRect(row, entryRect);
    URect hot(entryRect);
    // When renaming is possible only the icon starts a drag, which leaves the text free for the
    // click that begins a rename. kTreeWholeRow lifts this limit.
    if (isRenameEnabled()) hot.right = hot.left + getIconWidth(row.entry);
    const bool onItem = hot.pointInside(where) || (treeFlags & kTreeWholeRow);
    // Taken before the selection can change below, because later steps depend on the state before
    // the click.
    const bool wasSelected = held && held->holdsEntry(row.entry);
    if ((row.entry->flags & GTreeEntry::kEntryMovable) && isDragEnabled() && onItem) {
        // An unselected entry is selected before the drag; one already selected keeps the others
        // selected with it.
        if (!wasSelected) selectEntry(row, entryRect, true);
        if (controller && controller->isMouseHeld()) {
            startDrag();
            return true;
        }
    }
    if (trackClick(where) && wasSelected) return true;
    if (treeFlags & kTreeDialogList) {
        if (doubleClick) reportToWindow(1);
        return true;
    }
    const int32 nameColumn = informer ? informer->getNameColumn() : 0;
    const bool cellClicks = informer && !(informer->flags & GTreeInformer::kInformerNoCellClick);
    const bool allowed = wasSelected || !(treeFlags & kTreeWholeRow);
    if (cellClicks) {
        int32 column = columns ? columns->getColumnNumberAt(where.x) : nameColumn;
        if (column < 0) column = nameColumn;
        // Kind 1 is a double click on the name's hot area, or anywhere in whole-row mode;
        // everything else is 0.
        const int32 kind = doubleClick && ((onItem && column == nameColumn) || (treeFlags & kTreeWholeRow)) ? 1 : 0;
        GTreeEntry* parent = row.entry->getParentEntry();
        // The contents of a filled parent may have been rebuilt meanwhile, so the row is looked up
        // afresh at the same point.
        if (parent && (parent->flags & GTreeEntry::kEntryFilled)) {
            row = GTreeRow();
            if (!getRowAtPoint(where, row)) return true;
        }
        if (row.entry->dataObject && (allowed || doubleClick)) {
            editEntry = row.entry;
            editColumn = column;
            editState = -1;
            URect cell;
            if (!cellRect(row.row, column, cell)) getEntryRect(row, cell);
            // Skips the margin, the icon and the gap of 3 that drawRow uses, so the cell begins
            // where the text does. A column at 0 with a margin of 4 and an icon of 16 gives 23.
            if (column == nameColumn) cell.left += leftMargin + getIconWidth(row.entry) + 3;
            if (informer->cellClicked(row.entry, &cell, column, this, kind)) {
                editRow = row.row;
                return true;
            }
        }
        // A rename needs a single click beside the icon on an entry that was selected before, so
        // the first click merely selects.
        if (isRenameEnabled() && !onItem && allowed && wasSelected && !doubleClick && entryRect.pointInside(where) &&
            beginEdit(row.entry, entryRect))
            return true;
    }
    if (doubleClick && row.entry->isFolder()) openFolder(row.entry);
    return true;
}

// --- changes ---

int32 GFolderViewer::notify(FMessage* message) {
    if (message && message->hasName("Interpret"))
        if (auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument)))
            if (action->getCategory() == "Edit" && action->getName() == "Select All") {
                GTreeViewerBase::selectAll(true);
                return 1;
            }
    if (message && message->hasName("CanInterpret"))
        if (auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument)))
            if (action->getCategory() == "Edit" && action->getName() == "Select All") return GViewer::notify(message);
    return GTreeViewerBase::notify(message);
}

void GFolderViewer::followSource() {
    GTreeEntry* folder = getFolder();
    // The source also reports changes that keep the folder, and these must not cost the list its
    // selection.
    if (folder == shownFolder) return;
    auto* held = getTreeSelection();
    held->setNotifying(false);
    held->removeAll();
    held->setNotifying(true);
    anchor = nullptr;
    editColumn = 0;
    shownFolder = folder;
    if (folder) {
        GTreeIterator it(getTree(), folder, GTreeIterator::kIterInformerFilter | GTreeIterator::kIterAnyEntry);
        // The new folder's first entry becomes the anchor without being selected.
        anchor = it.current();
    }
    bool setUp = false;
    if (columns && folder && informer)
        setUp = informer->setupColumns(folder->dataObject ? folder->dataObject : folder, columns, true);
    if (setUp) {
        columns->changed(kChanged);
        if (!isDrawingSuspended()) validate(URect(0, 0, getWidth(), getHeight()));
    }
    if (canReceiveAttachEvents()) {
        updateSize(true, true);
        if (!setUp) redrawVisible();
    }
    changed(kChanged);
}

void GFolderViewer::restoreAfterRefill() {
    // Cleared first, so that an entry message arriving during the restore is not taken for the end
    // of another refill.
    folderRemembered = false;
    GTreeEntry* folder = getFolder();
    // The folder itself did not survive or is no longer current, so the saved state is useless.
    // The deferred change of the source comes back through update and leads to followSource.
    if (!folder || folder != shownFolder || !isInTree(folder)) {
        if (sourceViewer) sourceViewer->deferChanged(kChanged);
        memos.removeAll();
        return;
    }
    auto* held = getTreeSelection();
    held->setNotifying(false);
    held->removeAll();
    updateSize(true, true);
    GTreeEntry* restored = anchorMemo ? informer->findEntryByMemo(folder, anchorMemo) : nullptr;
    // Without a match by memo the old row number is used, limited to the last row: row 7 in a list
    // now 5 long becomes row 4. An empty list gives -1 and so no anchor.
    if (!restored && anchorRow >= 0) {
        GTreeRow row;
        row.row = std::min(anchorRow, getRowCount() - 1);
        if (row.row >= 0 && locateRow(row)) restored = row.entry;
    }
    anchor = restored;
    if (!memos.isEmpty()) informer->restoreSelection(folder, held, &memos);
    // If nothing of the old selection was found again, the anchor alone is selected.
    if (held->getCount() == 0 && anchor) held->add(anchor);
    held->setNotifying(true);
    memos.removeAll();
    if (anchor) {
        const int32 index = indexOfEntry(anchor);
        if (index >= 0) scrollRowIntoView(index);
    }
    redrawVisible();
}

void GFolderViewer::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (sender == selection) {
        if (informer) informer->selectionChanged(this);
        return;
    }
    if (sender == sourceViewer) {
        followSource();
        return;
    }
    if (auto* entry = dynamic_cast<GTreeEntry*>(sender)) {
        // An entry about to be refilled: what has to outlast the refill is saved now, while the
        // old entries still exist. The next entry message without this flag triggers
        // restoreAfterRefill.
        if (entry->flags & GTreeEntry::kEntryRefilling) {
            memos.removeAll();
            auto* held = getTreeSelection();
            if (held && held->getCount() > 0) {
                informer->saveSelection(held, &memos);
                held->setNotifying(false);
                held->removeAll();
                held->setNotifying(true);
            }
            setEditControl(nullptr);
            folderRemembered = shownFolder != nullptr;
            // A memo of 0 means that the anchor has none, and only then is its row number kept.
            // Both are read before the anchor is cleared below.
            anchorMemo = anchor ? informer->getEntryMemo(anchor) : 0;
            anchorRow = anchor && !anchorMemo ? indexOfEntry(anchor) : -1;
            if (anchor && entry->contains(anchor, true)) anchor = nullptr;
            return;
        }
        if (folderRemembered) {
            restoreAfterRefill();
            return;
        }
        dropStaleEntries();
        if (entry == getFolder()) {
            // A refill replaces the folder's entries, so the selection and the anchor must not go
            // on pointing at the old ones.
            if (message & GTreeInformer::kUpdateRefilled) {
                auto* held = getTreeSelection();
                held->setNotifying(false);
                held->removeAll();
                held->setNotifying(true);
                anchor = nullptr;
            }
            updateSize(true, true);
            if (message & GTreeInformer::kUpdateRedraw) redrawVisible();
            return;
        }
        GTreeRow row;
        row.entry = entry;
        // Entries without a row in this list are of no concern here.
        if (!locateRow(row)) return;
        const bool filledRefill =
            (entry->flags & GTreeEntry::kEntryFilled) && (message & GTreeInformer::kUpdateRefilled);
        if (filledRefill) updateSize(true, true);
        if (message & GTreeInformer::kUpdateRedraw) {
            // Redrawing one row is enough unless a refill or a new sort order may have moved
            // others.
            if (filledRefill || (entry->flags & GTreeEntry::kEntryResorted))
                redrawVisible();
            else
                redrawRow(row, true, false);
        }
        return;
    }
    if (sender == columns && (columns->getFlags() & UColumnList::kSortColumnChanged)) {
        if (GTreeEntry* folder = getFolder()) {
            // If only the direction changed, the entries are already sorted and reversing them is
            // enough.
            if (columns->getFlags() & UColumnList::kSortDirectionChanged) {
                folder->reverseSubEntries();
            } else {
                const int32 index = columns->getVisibleIndex(columns->getSortingColumn());
                // The key counts from 1 so that its sign can carry the direction: index 0
                // descending gives -1, index 2 ascending gives 3.
                folder->setSortKey(int16((columns->getFlags() & UColumnList::kDescending) ? -(index + 1) : index + 1));
                folder->sortSubEntries(getTree());
            }
        }
        redrawVisible();
        // The sort reorders the tree's own entries, which the source viewer may be showing too.
        if (sourceViewer) sourceViewer->redrawVisible();
        return;
    }
    GTreeViewerBase::update(sender, message);
}
