/*
 * Joins a column list, a row scale, a definition that supplies the data and a client that draws
 * the cells into one scrolling table. Row count, row height and column widths determine the
 * client's frame through getContentRect; changes of the list or the scale arrive in update, which
 * refits the client. The selected rows live in a bit set here or in the definition, as
 * keepsSelectionInDefinition decides. The current cell, the range anchor and the edit control are
 * kept in the client.
 */
#include "framework/ui/views/UMatrixView.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UTransform2D.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UScale.h"
#include "framework/ui/views/UViewSupport.h"

#include <algorithm>

namespace {

constexpr int32 kScrollBarMetric = 6, kRowHeightMetric = 7, kListFont = 9;

} // namespace

// Takes over the caller's references to def and columnList: neither gets an addRef here, yet the
// destructor releases both. The client must exist before the header, which receives it, and before
// fitClient, which does nothing without it.
UMatrixView::UMatrixView(const URect& frame, uint32 styleBits, UMatrixDef* def, UColumnList* columnList,
                         int32 headerHeight, int32 options)
    : UScrollView(frame, int32(styleBits), nullptr, headerHeight), columns(columnList), drawOptions(options) {
    if (!columns) {
        columns = new UColumnList(3);
        columns->addColumn(100, nullptr, 100, 0);
    }
    // Changes of the list reach update through this link; the destructor and setColumnList undo
    // it.
    columns->addDependent(this);
    updateClientRect();
    UScheme* scheme = schemeOrStandard(this);
    rowScale = new UScale(1, 0, 1);
    rowScale->setUnitSize(scheme->getMetric(kRowHeightMetric));
    const int32 contentWidth = std::max(getVisibleWidth(), visibleColumnsWidth());
    client = new UMatrixClient(URect(0, 0, contentWidth, 100), this, (style & kTypeAhead) != 0);
    setContentView(client);
    if (style & kLinesToBottom) style |= kVLines;
    if (!(style & (kCellFocus | kSelect))) client->setWantsFocus(false);
    if (style & kHeader) {
        style |= kHeaderScrolls;
        setHeaderView(new UColumnView(URect(0, 0, getWidth(), this->headerHeight), columns, client));
    }
    fitClient();
    // setMatrixDef releases the definition it finds, so the field has to be null before the first
    // call.
    definition = nullptr;
    setMatrixDef(def);
    // A missing definition cannot agree to a focused cell.
    if (style & kCellFocus) {
        const bool focus = definition && definition->canFocusCell(0, 0);
        client->setCurrentColumn(focus ? 0 : -1);
        client->setCurrentRow(focus ? 0 : -1);
    }
}

UMatrixView::~UMatrixView() {
    // The back pointer is cleared first, because another holder may keep the definition alive
    // after this release.
    if (definition) {
        definition->setMatrixView(nullptr);
        definition->release();
        definition = nullptr;
    }
    if (rowScale) rowScale->release();
    rowScale = nullptr;
    if (columns) {
        // A shared list can outlive this view and would otherwise notify a destroyed dependent.
        columns->removeDependent(this);
        columns->release();
        columns = nullptr;
    }
    // Queued messages and deferred changes must not arrive once the view is gone.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    if (FDependencies* dependencies = FDependencies::instance) dependencies->removeDeferredChanges(this);
}

int32 UMatrixView::visibleColumnsWidth() const {
    return columns ? columns->getTotalWidth() : 0;
}

int32 UMatrixView::getVisibleWidth() const {
    int32 width = getWidth();
    // The style bit alone reserves the room: a view 300 wide with a bar metric of 16 leaves 284.
    if (style & kVerticalBar) width -= schemeOrStandard(this)->getMetric(kScrollBarMetric);
    return width;
}

bool UMatrixView::lastColumnFillsWidth() const {
    return (style & kExtendLastColumn) || (columns && columns->countVisibleColumns() == 1);
}

int16 UMatrixView::getColumnCount() const {
    return int16(columns ? columns->getCount() : 0);
}

// Keeps the client's left and top, so a refit does not move the content. The rows' height has a
// lower limit: in a view 200 high with rows of 16, a header of 20 and no horizontal bar, room is
// 164, so rows ending at 48 still give a client 164 high.
URect& UMatrixView::getContentRect(URect& out) const {
    const int32 width = std::max(getVisibleWidth(), visibleColumnsWidth());
    out = client ? client->getFrame() : URect();
    out.right = out.left + width;
    int32 rowsHeight = 0;
    if (rowScale) rowScale->positionOfIndex(rowCount, rowsHeight);
    int32 room = getHeight() - getRowHeight();
    if (horizontalBar) room -= horizontalBar->getFrame().getHeight();
    if (header) room -= header->getFrame().getHeight();
    out.bottom = out.top + std::max(rowsHeight, room);
    return out;
}

void UMatrixView::fitClient() {
    if (!client) return;
    URect rect;
    client->setFrame(getContentRect(rect), true);
    updateScrollBars();
}

void UMatrixView::updateContentSize() {
    fitClient();
    invalidateAll();
}

// Negative and unchanged counts are ignored, so new data with the same count needs its own redraw.
// The selection to restore is worked out first, from the old count and old bits, and applied after
// the resize.
void UMatrixView::setRowCount(int32 rows) {
    if (rows < 0 || rows == rowCount) return;
    int32 newSelection = -1;
    if (rows > 0) {
        // The definition's own selection comes first: if no row is current, its first selected row
        // becomes so. Row 0 is requested only when this search set nothing, the table was empty
        // and kSelectAlways is set.
        if (keepsSelectionInDefinition()) {
            bool madeCurrent = false;
            if (client->getCurrentRow() < 0)
                for (int32 r = 0; r < rows; ++r)
                    if (definition->isRowSelected(r)) {
                        client->setCurrentRow(r);
                        madeCurrent = true;
                        break;
                    }
            if (!madeCurrent && (style & kSelectAlways) && rowCount == 0) newSelection = 0;
        } else if (style & kSelectAlways) {
            // Going from 10 rows to 5 with row 7 as the first selected gives 4, since the shrunken
            // set would be empty. If row 2 is selected too, it survives and nothing is added.
            if (rowCount == 0)
                newSelection = 0;
            else if (rows < rowCount && selection.findFirstSet() >= rows)
                newSelection = rows - 1;
        }
    }
    // selectRow checks its argument against rowCount and sets a bit, so both must have the new
    // size before it runs.
    rowCount = rows;
    selection.setBitSize(rows);
    if (newSelection >= 0) {
        client->setCurrentRow(-1);
        selectRow(newSelection);
    }
    // With no rows left this gives -1, which means no current row.
    if (client && client->getCurrentRow() >= rowCount) client->setCurrentRow(rowCount - 1);
    fitClient();
    if (clip) clip->invalidateAll();
    deferChanged(1);
}

int32 UMatrixView::getRowHeight() const {
    return rowScale ? rowScale->getUnitSize() : 0;
}

void UMatrixView::setRowHeight(int32 height) {
    // The scale must change before fitClient, which derives the rows' total height from it.
    if (rowScale) rowScale->setUnitSize(height);
    fitClient();
    if (client) client->invalidateAll();
}

// Rows past the end count as unselected in the bit set, but a definition that keeps the selection
// is asked about any row from 0 up.
bool UMatrixView::isRowSelected(int32 row) const {
    if (row < 0) return false;
    if (keepsSelectionInDefinition()) return definition->isRowSelected(row);
    return row < selection.getBitSize() && selection.testBit(row);
}

int32 UMatrixView::getFirstSelectedRow() const {
    if (keepsSelectionInDefinition()) {
        for (int32 r = 0; r < rowCount; ++r)
            if (definition->isRowSelected(r)) return r;
        return -1;
    }
    return std::max(-1, selection.findFirstSet());
}

int32 UMatrixView::getLastSelectedRow() const {
    if (keepsSelectionInDefinition()) {
        for (int32 r = rowCount - 1; r >= 0; --r)
            if (definition->isRowSelected(r)) return r;
        return -1;
    }
    return std::max(-1, selection.findLastSet());
}

// In bit-set mode the definition gets a notice after the bit is set. When it keeps the selection
// it gets the request instead, and the anchor, current row, redraw and change notice are not
// handled here.
void UMatrixView::selectRow(int32 row) {
    if (row < 0 || row >= rowCount) return;
    // Must come first: it empties the set and clears the current row, so the new row can become
    // both anchor and current row below.
    if (style & kExclusive) deselectAll();
    if (keepsSelectionInDefinition()) {
        definition->selectRow(row);
        return;
    }
    // Tested before the bit is set, so only the first row of a selection moves the anchor.
    if (selection.isEmpty()) client->setAnchorRow(row);
    selection.setBit(row);
    if (definition) definition->selectRow(row);
    if (client->getCurrentRow() < 0) client->setCurrentRow(row);
    client->redrawRow(row);
    deferChanged(1);
}

void UMatrixView::deselectRow(int32 row) {
    if (row < 0 || row >= rowCount) return;
    if (keepsSelectionInDefinition()) {
        definition->deselectRow(row);
        return;
    }
    selection.clearBit(row);
    if (client->getCurrentRow() == row) client->setCurrentRow(-1);
    if (definition) definition->deselectRow(row);
    client->redrawRow(row);
    deferChanged(1);
}

void UMatrixView::deselectAll() {
    UDrawingSuspender suspended(this, false);
    for (int32 r = 0; r < rowCount; ++r)
        if (isRowSelected(r)) deselectRow(r);
    // Covers a current row that was not selected, and definition mode, where deselectRow leaves
    // the client's current row alone.
    if (client->getCurrentRow() >= 0) {
        const int32 row = client->getCurrentRow();
        client->setCurrentRow(-1);
        client->redrawRow(row);
    }
}

void UMatrixView::selectAll() {
    // Each selectRow can redraw its row, so drawing is suspended around the loop.
    UDrawingSuspender suspended(this, false);
    for (int32 r = 0; r < rowCount; ++r)
        if (!isRowSelected(r)) selectRow(r);
}

void UMatrixView::scrollCellIntoView(int32 columnPosition, int32 row) {
    client->scrollCellIntoView(columnPosition, row);
}

void UMatrixView::redrawRow(int32 row) {
    // Here -1 stands for all visible content; other values out of range do nothing.
    if (row == -1) {
        if (clip) clip->redrawVisible();
        return;
    }
    if (row < 0 || row >= rowCount) return;
    client->redrawRow(row);
}

// Stacks the selected rows, at most kMaxDragRows, in a bitmap handed to the caller. Only the bit
// set is read, and each row shows column 0 across the full client width.
UDIBitmap* UMatrixView::createDragImage() {
    if (selection.getBitSize() < 1 || selection.isEmpty() || !definition) return nullptr;
    const int32 width = client->getWidth(), rowHeight = getRowHeight();
    const int32 rows = std::min(kMaxDragRows, selection.countBits());
    if (width <= 0 || rowHeight <= 0) return nullptr;
    auto* bitmap = new UDIBitmap(UPoint(width, rows * rowHeight), 32);
    const int32 height = rows * rowHeight;
    // The pixels reach the bitmap when the offscreen goes.
    auto* offscreen = new UOffscreen(bitmap);
    {
        // The inner block ends the port before the offscreen it draws on is released.
        UDrawPort port(offscreen, UPoint(0, 0));
        port.setClipRect(URect(0, 0, width, height));
        port.setFont(schemeOrStandard(this)->getFont(kListFont));
        URect cell(0, 0, width, rowHeight);
        // With two selected rows of 16, height is 32; after the second, cell.top reaches 32 and
        // the loop stops.
        for (int32 r = selection.findFirstSet(); r >= 0 && r < selection.getBitSize() && cell.top < height; ++r) {
            if (!selection.testBit(r)) continue;
            definition->drawCell(&port, cell, 0, r);
            cell.offsetBy(0, rowHeight);
        }
    }
    offscreen->release();
    return bitmap;
}

void UMatrixView::setRowScale(UScale* scale) {
    if (!scale || scale == rowScale) return;
    // The view adds its own reference, so unlike with setMatrixDef the caller keeps its one.
    scale->addRef();
    if (rowScale) rowScale->release();
    rowScale = scale;
}

// Takes over the caller's reference. Null is ignored, so a definition can be replaced but not
// removed.
void UMatrixView::setMatrixDef(UMatrixDef* def) {
    if (!def || def == definition) return;
    if (definition) {
        definition->setMatrixView(nullptr);
        definition->release();
    }
    definition = def;
    definition->setMatrixView(this);
}

void UMatrixView::update(CmObject* sender, int32 message) {
    if ((sender == columns || sender == rowScale) && sender && client) {
        // The definition hears of a changed sort column before the client is refitted and updated,
        // so it can reorder its data first.
        if (sender == columns && (columns->getFlags() & UColumnList::kSortColumnChanged) && definition)
            definition->update(sender, message);
        UDrawingSuspender suspended(isVisible() ? this : nullptr, false);
        URect rect;
        getContentRect(rect);
        if (rect != client->getFrame()) {
            client->setFrame(rect, true);
            updateScrollBars();
        }
        if (style & kTransparent) {
            URect visible;
            if (getVisibleRect(visible)) invalidate(visible);
        } else {
            client->update(sender, message);
        }
        return;
    }
    UScrollView::update(sender, message);
    if (definition) definition->update(sender, message);
}

void UMatrixView::setName(const char* text) {
    if (header && columns && columns->getCount() == 1) {
        columns->setColumnTitle(columns->getColumn(0)->number, text);
        header->invalidateAll();
    }
    UScrollView::setName(text);
}

bool UMatrixView::sizeChanged(const URect& oldClientRect) {
    UScrollView::sizeChanged(oldClientRect);
    if (!client) return true;
    URect rect;
    getContentRect(rect);
    // Comparing sizes is enough, since getContentRect starts from the client's own left and top.
    if (rect.getWidth() != client->getFrame().getWidth() || rect.getHeight() != client->getFrame().getHeight()) {
        client->setFrame(rect, true);
        updateScrollBars();
        if (canReceiveAttachEvents() && clip) clip->redrawVisible();
    }
    return true;
}

void UMatrixView::setEditControl(UView* edit, bool takeFocus) {
    client->setEditControl(edit, takeFocus);
}

UView* UMatrixView::getEditControl() const {
    return client->getEditControl();
}

int32 UMatrixView::getCurrentRow() const {
    return client->getCurrentRow();
}

// Moves the anchor as well, which the client's own setter does not, so a following range starts at
// this row.
void UMatrixView::setCurrentRow(int32 row) {
    client->setCurrentRow(row);
    client->setAnchorRow(row);
}

int32 UMatrixView::getCurrentColumn() const {
    return client->getCurrentColumn();
}

void UMatrixView::setCurrentColumn(int32 column) {
    client->setCurrentColumn(column);
}

// Takes over the caller's reference; passing the list already in use just gives the extra one
// back.
void UMatrixView::setColumnList(UColumnList* list) {
    if (!list) return;
    if (list != columns) {
        if (columns) {
            columns->removeDependent(this);
            columns->release();
        }
        columns = list;
        columns->addDependent(this);
    } else {
        list->release();
    }
    // Called directly to refit to the new list. The field must already hold that list, or update
    // would not recognise the sender.
    update(columns, 1);
    if (auto* columnView = header && header->isKindOf("UColumnView") ? static_cast<UColumnView*>(header) : nullptr)
        columnView->setColumnList(columns);
}

void UMatrixView::beginTextEdit(const URect& cell, const char* text, CmObject* controller, int32 tag) {
    auto* value = new UStringValue(text);
    auto* edit = new UTextEdit(cell, 1, value, nullptr, 0);
    // value is still used below, which relies on the edit control holding a reference of its own.
    value->release();
    UScheme* scheme = schemeOrStandard(this);
    edit->setFont(scheme->getFont(kListFont));
    edit->setBrush(UBrush(client->getColor(UMatrixClient::kBackground)));
    value->setController(controller, tag, false);
    setEditControl(edit, true);
}

bool UMatrixView::getCellRect(int32 columnPosition, int32 row, URect& out) const {
    return client->getCellRect(columnPosition, row, out);
}

// The point comes in this view's coordinates and is converted to the clip's and then the client's,
// in that order. When the client is not hit, column and row stay as they were.
bool UMatrixView::getCellAt(const UPoint& point, int32& column, int32& row) const {
    if (!clip || !client) return false;
    UPoint p(point);
    clip->parentToLocal(p);
    client->parentToLocal(p);
    if (!client->hitTest(p)) return false;
    URect cell;
    return client->hitTestCell(p, column, row, cell);
}
