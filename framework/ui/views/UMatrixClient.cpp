/*
 * Draws the rows of a matrix view and turns mouse, key, drop and type-ahead input into changes of
 * row selection, focus cell and edit control. Geometry helpers translate between points, rows and
 * visible column positions, and both painting routes, draw for an update area and redrawRow for
 * one row, end in drawRowCells. Input passes through the matrix definition, which can take a key,
 * refuse a focus cell or open an editor. The methods share currentColumn, currentRow and
 * editControl, while the selection itself is kept by the matrix. Columns appear in two forms that
 * must not be mixed: position counts visible columns from the left, number identifies the column
 * to the definition.
 */
#include "framework/ui/views/UMatrixClient.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UKeySelector.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UScale.h"
#include "framework/ui/views/UViewSupport.h"

#include <algorithm>

namespace {

constexpr int32 kListFont = 9;
// Scheme colour index for each colour slot of the client, in slot order, so the entries must
// follow the order of the slot constants. 29 and 8 occur twice: the slots concerned start out with
// the same colour.
constexpr int32 kSchemeColors[UMatrixClient::kColorCount] = {28, 29, 30, 31, 29, 8, 7, 24, 8};
// Fallback focus colours: the first when the focus colour equals the selection background and
// would vanish on a selected row, the second when the focus cell is shown although the view lacks
// the keyboard focus.
constexpr int32 kFocusOnSelection = 12, kFocusWithoutKeyboard = 15;
// Shortest duration of a drag pass that scrolled, in the unit shared by getTicks and sleep. A pass
// that took 30 sleeps for the other 70, which keeps the scrolling speed independent of how fast
// rows are painted.
constexpr int32 kSelectionDragPace = 100;

void line(UDrawPort& port, const UColor& color, int32 x0, int32 y0, int32 x1, int32 y1) {
    port.setPen(UPen(color));
    port.moveTo(UPoint(x0, y0));
    port.lineTo(UPoint(x1, y1));
}

void fill(UDrawPort& port, const UColor& color, const URect& rect) {
    port.setBrush(UBrush(color));
    port.fillRect(rect);
}

// Mouse handlers receive only a point, so the modifier keys are asked for at the moment of the
// click.
int32 modifiersNow() {
    return UController::getCurrentModifiers();
}

} // namespace

// The colours are copied out of the scheme here, so drawing reads the local array and not the
// scheme. The key selector exists only with typeAhead, which is why keyDown tests for it.
UMatrixClient::UMatrixClient(const URect& frame, UMatrixView* owner, bool typeAhead) : UView(frame), matrix(owner) {
    setWantsFocus(true);
    if (typeAhead) keySelector = new UKeySelector(this);
    UScheme* scheme = schemeOrStandard(owner);
    for (int32 i = 0; i < kColorCount; ++i)
        colors[i] = scheme->getColor(kSchemeColors[i]);
}

// The dependency is dropped before the edit control is removed, so that nothing the control
// reports while leaving reaches update on an object being destroyed.
UMatrixClient::~UMatrixClient() {
    if (editControl) {
        editControl->removeDependent(this);
        removeView(editControl);
        editControl->release();
        editControl = nullptr;
    }
    if (keySelector) keySelector->release();
    // update may have posted a ResetEditControl message that is still waiting; delivered later, it
    // would reach a deleted object.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
}

// Null without a matrix or while the matrix has no definition, so callers test the result before
// using it.
UMatrixDef* UMatrixClient::definition() const {
    return matrix ? matrix->getMatrixDef() : nullptr;
}

// --- geometry ---

int32 UMatrixClient::rowTop(int32 row) const {
    // Stays 0 without a row scale. Callers also pass the row count itself, since a row's bottom
    // edge is taken as the top of the row after it.
    int32 y = 0;
    if (UScale* scale = matrix->getRowScale()) scale->positionOfIndex(row, y);
    return y;
}

// Gives -1 above the first row or without a scale. The result is not checked against the row
// count, so callers have to do that themselves.
int32 UMatrixClient::rowAt(int32 y) const {
    if (y < 0) return -1;
    int32 row = -1;
    if (UScale* scale = matrix->getRowScale()) scale->indexAtPosition(y, row);
    return row;
}

// The bottom is the next row's top and belongs to that row, so neighbouring rects meet without gap
// or overlap.
void UMatrixClient::rowRectOf(int32 row, URect& out) const {
    out = URect(0, rowTop(row), getWidth(), rowTop(row + 1));
}

// Only the last visible column can fill. The argument is a visible position, not a column number.
bool UMatrixClient::isFillingColumn(int32 position) const {
    UColumnList* columns = matrix->getColumnList();
    return columns && matrix->lastColumnFillsWidth() && position == columns->countVisibleColumns() - 1;
}

// A filling column reaches the client's right edge but never drops below its own width: at x 150
// with width 80 it ends at 300 in a client 300 wide, and at 230 in one 200 wide.
int32 UMatrixClient::columnRight(int32 position, int32 x, int32 width) const {
    return isFillingColumn(position) ? std::max(getWidth(), x + width) : x + width;
}

// Right edge of the visible part in client coordinates. With a visible width of 200 and the client
// shifted to -50, that is 250.
int32 UMatrixClient::visibleRight() const {
    return matrix->getVisibleWidth() - frame.left;
}

// Reports the column number, not its position. After false the outputs carry no uniform marker: a
// point outside the rows leaves column and cell as passed in, one beside the columns sets column
// and row to 0. Callers that need "no cell" set -1 themselves.
bool UMatrixClient::hitTestCell(const UPoint& point, int32& column, int32& row, URect& cell) const {
    if (matrix->getRowCount() <= 0) return false;
    row = rowAt(point.y);
    if (row < 0 || row >= matrix->getRowCount()) return false;
    UColumnList* columns = matrix->getColumnList();
    int32 x = 0, right = 0, hit = -1;
    for (int32 p = 0; const UColumn* c = columns ? columns->getVisibleColumn(p) : nullptr; ++p) {
        right = columnRight(p, x, c->width);
        // The left edge belongs to a column and the right edge to the next one. With widths 50 and
        // 80, a point at 50 fails 50 < 50 and lands in the second column, with x at 50 and right
        // at 130.
        if (point.x >= 0 && point.x < right) {
            hit = c->number;
            break;
        }
        if (right > getWidth()) break;
        x = right;
    }
    if (hit < 0) {
        column = 0;
        row = 0;
        cell = URect(0, 0, 0, 0);
        return false;
    }
    column = hit;
    // x still holds the left edge of the hit column, because the loop stops before advancing it.
    // The right edge is cut at the visible area, so the rect may be narrower than the column.
    cell = URect(x, rowTop(row), std::min(right, visibleRight()), rowTop(row + 1));
    return true;
}

// Takes a visible position. With widths 50, 80 and 60, position 1 gives 50 to 130, cut to 100 if
// the visible part ends there; if it ends at 40, the cell begins beyond it and the result is
// false. An unknown position gives a rect of no width where the search stopped, unless that too
// lies beyond the visible part.
bool UMatrixClient::getCellRect(int32 columnPosition, int32 row, URect& out) const {
    out = URect();
    UColumnList* columns = matrix->getColumnList();
    int32 x = 0;
    bool found = false;
    for (int32 p = 0; const UColumn* c = columns ? columns->getVisibleColumn(p) : nullptr; ++p) {
        const int32 right = columnRight(p, x, c->width);
        // A filling column ends the search even when it is not the wanted one, since nothing
        // follows it.
        if (p == columnPosition || isFillingColumn(p)) {
            out.left = x;
            out.right = right;
            found = p == columnPosition;
            break;
        }
        x = right;
    }
    if (!found) out.left = out.right = x;
    out.right = std::min(out.right, visibleRight());
    if (out.left > out.right) return false;
    out.top = rowTop(row);
    out.bottom = rowTop(row + 1);
    return true;
}

void UMatrixClient::scrollCellIntoView(int32 columnPosition, int32 row) {
    int32 left = 0, right = 0;
    if (UColumnList* columns = matrix->getColumnList()) columns->getColumnRange(columnPosition, left, right);
    URect rect(left, rowTop(row), right, rowTop(row + 1));
    URect visible;
    getVisibleRect(visible);
    // A row reaching below the visible part is stretched to the full visible height, so that
    // showing the whole rect puts the row at the top. A row from 400 to 420 in a visible height of
    // 300 asks for 400 to 700.
    if (rect.bottom > visible.bottom) rect.bottom += visible.getHeight() - rect.getHeight();
    scrollIntoView(rect);
}

// --- drawing ---

void UMatrixClient::drawRowLine(UDrawPort& port, URect& rowRect) {
    const int32 width = getWidth();
    // The rect is the caller's and loses its last pixel line here, so fills and cells painted
    // afterwards leave the line alone. A row from 40 to 60 comes back as 40 to 59, with the line
    // at 59. In relief the upper line is drawn too, but the top is not moved.
    if (matrix->hasStyle(UMatrixView::kRelief)) {
        line(port, colors[kGrid], 0, rowRect.top, width, rowRect.top);
        rowRect.bottom -= 1;
        line(port, colors[kGridLight], 0, rowRect.bottom, width, rowRect.bottom);
    } else {
        rowRect.bottom -= 1;
        line(port, colors[kGrid], 0, rowRect.bottom, width, rowRect.bottom);
    }
}

// Paints one row's cells from left to right, clipping each to its own rect. Columns that end left
// of the visible rect only advance x, and the loop ends once x passes its right edge. With lines
// set, the column lines are drawn here too, as redrawRow needs; draw passes false and adds them
// for the whole area at once.
void UMatrixClient::drawRowCells(UDrawPort& port, UFont& font, const URect& rowRect, int32 row, bool selected,
                                 const URect& visible, bool lines) {
    UMatrixDef* def = definition();
    UColumnList* columns = matrix->getColumnList();
    if (!def || !columns) return;
    const int32 options = matrix->getDrawOptions();
    const bool hlines = matrix->hasStyle(UMatrixView::kHLines);
    const bool relief = matrix->hasStyle(UMatrixView::kRelief);
    const bool sorted = (options & UMatrixView::kDimUnsorted) && columns->sorts();
    URect savedClip;
    // Each cell narrows the clip, so the original is kept for the frames and lines that go beyond
    // a cell and is put back at the end.
    port.getClipRect(savedClip);
    int32 x = 0;
    for (int32 p = 0; const UColumn* c = columns->getVisibleColumn(p); ++p) {
        const int32 number = c->number;
        const bool filling = isFillingColumn(p);
        font.setStyle((options & UMatrixView::kBoldFirstColumn) && number == 0 ? UFont::kBold : 0);
        const int16 sortColumn = columns->getSortingColumn();
        // Dims the columns the list is not sorted by. With sorting column 2, all others are
        // dimmed; with a negative one, column 0 counts as the sorted one and stays normal.
        const bool dim = sorted && number != sortColumn && !(sortColumn < 0 && number == 0);
        const UColor& textColor = dim ? colors[kDimText] : colors[kText];
        int32 right = filling ? getWidth() : x + c->width;
        if (hlines) right -= 1;
        URect cell(x, rowRect.top, right, rowRect.bottom);
        port.setClipRect(cell);
        if (cell.right >= visible.left) {
            font.setColor(selected ? colors[kSelectedText] : textColor);
            port.setFont(font);
            // No focus mark is drawn while an edit control is open. Without the keyboard focus it
            // appears only under kFocusAlways, and then in its own colour.
            const bool focusCell = !editControl && matrix->hasStyle(UMatrixView::kCellFocus) && row == currentRow &&
                                   number == currentColumn &&
                                   (hasFocus() || matrix->hasStyle(UMatrixView::kFocusAlways));
            if (focusCell) {
                UColor focusColor(kFocusWithoutKeyboard);
                if (hasFocus())
                    focusColor =
                        colors[kFocus] == colors[kSelectedBackground] ? UColor(kFocusOnSelection) : colors[kFocus];
                // A filled focus goes under the cell's content and must be painted first. A frame
                // goes on top and needs the wider clip, because it may extend one pixel beyond the
                // cell.
                if (options & UMatrixView::kFillFocus) {
                    fill(port, focusColor, cell);
                    def->drawCell(&port, cell, number, row);
                } else {
                    def->drawCell(&port, cell, number, row);
                    port.setClipRect(savedClip);
                    URect frameRect(cell);
                    if (!filling) frameRect.right += 1;
                    port.setPen(UPen(focusColor));
                    port.frameRect(frameRect);
                }
            } else {
                def->drawCell(&port, cell, number, row);
            }
            // The line takes the column's last pixel, and the light relief line the first pixel of
            // the next column. A filling column has no neighbour to be separated from.
            if (lines && !filling) {
                port.setClipRect(savedClip);
                const int32 lx = x + c->width;
                line(port, colors[kGrid], lx - 1, rowRect.top, lx - 1, rowRect.bottom - 1);
                if (relief) line(port, colors[kGridLight], lx, rowRect.top, lx, rowRect.bottom - 1);
            }
        }
        x += c->width;
        if (x > visible.right) break;
    }
    port.setClipRect(savedClip);
}

// Draws the column lines through the update area in one stroke each, down to the last row or, with
// kLinesToBottom, to the client's bottom. Widths 50 and 80 give lines at 49 and 129, with relief
// lines at 50 and 130.
void UMatrixClient::drawVerticalLines(UDrawPort& port, const URect& updateRect) {
    UColumnList* columns = matrix->getColumnList();
    if (!columns) return;
    int32 bottom = matrix->hasStyle(UMatrixView::kLinesToBottom) ? getHeight() : rowTop(matrix->getRowCount());
    if (updateRect.top >= bottom) return;
    bottom = std::min(bottom, updateRect.bottom);
    const bool relief = matrix->hasStyle(UMatrixView::kRelief);
    if (relief && updateRect.left < 1) line(port, colors[kGridLight], 0, updateRect.top, 0, bottom - 1);
    int32 x = 0;
    for (int32 p = 0; const UColumn* c = columns->getVisibleColumn(p); ++p) {
        if (isFillingColumn(p)) break;
        x += c->width;
        if (x >= updateRect.left) {
            line(port, colors[kGrid], x - 1, updateRect.top, x - 1, bottom - 1);
            if (relief) line(port, colors[kGridLight], x, updateRect.top, x, bottom - 1);
        }
        if (x > updateRect.right) break;
    }
}

// Paints the rows that meet the update area, then the column lines, then whatever the base view
// draws. The definition sees one iteration: a begin, a step for each row passed and an end.
bool UMatrixClient::draw(const URect& updateRect) {
    UMatrixDef* def = definition();
    const int32 rows = matrix->getRowCount();
    if (def) {
        UDrawPort port(this);
        // Rows may have gone since the last call. With none left, currentRow becomes -1, which
        // stands for no current row.
        if (currentRow >= rows) currentRow = rows - 1;
        UFont font(schemeOrStandard(this)->getFont(kListFont));
        const int32 options = matrix->getDrawOptions();
        def->beginItemIteration();
        // Rows above the update area cost a lookup and the definition's step only.
        int32 first = std::max(0, rowAt(updateRect.top));
        // The row found may lie past the end. With first at the row count, the steps below still
        // run but no row is painted.
        if (first >= rows) first = rows;
        for (int32 row = 0; row < first; ++row)
            def->nextItem();
        for (int32 row = first; row < rows; ++row) {
            URect rowRect;
            rowRectOf(row, rowRect);
            // Covers rows that still end at or above the update area. They too must step the
            // definition, or its iteration would fall behind the row index.
            if (rowRect.bottom <= updateRect.top) {
                def->nextItem();
                continue;
            }
            if (rowRect.top >= updateRect.bottom) break;
            const bool selected = matrix->isRowSelected(row);
            // Has to precede the fills, since it shortens rowRect and so keeps shading and
            // selection off the line.
            if (matrix->hasStyle(UMatrixView::kHLines)) drawRowLine(port, rowRect);
            if ((options & UMatrixView::kShadeOddRows) && (row & 1)) fill(port, colors[kOddRows], rowRect);
            // The definition may paint a selected row itself by returning true; otherwise the
            // selection colour covers the row, including any odd-row shading.
            if (selected && !def->drawSelectedRow(&port, rowRect, row))
                fill(port, colors[kSelectedBackground], rowRect);
            drawRowCells(port, font, rowRect, row, selected, updateRect, false);
            def->nextItem();
        }
        def->endItemIteration();
        if (matrix->hasStyle(UMatrixView::kVLines)) drawVerticalLines(port, updateRect);
    }
    UView::draw(updateRect);
    return true;
}

// Paints one row at once instead of waiting for an update, so a change of selection or focus shows
// immediately. Rows out of range and invisible views are ignored, which lets callers pass an old
// row that no longer exists.
void UMatrixClient::redrawRow(int32 row) {
    if (!isVisible()) return;
    const int32 rows = matrix->getRowCount();
    if (currentRow >= rows) currentRow = rows - 1;
    if (row < 0 || row >= rows) return;
    URect rowRect;
    rowRectOf(row, rowRect);
    // A row holding the open edit control is only invalidated, because painting straight into it
    // would draw over the control.
    if (isDrawingSuspended() || (editControl && row == currentRow)) {
        invalidate(rowRect);
        return;
    }
    // A transparent matrix cannot erase its old pixels with a brush of its own, so the row goes
    // through a window update that is forced right away.
    if (matrix->hasStyle(UScrollView::kTransparent)) {
        invalidate(rowRect);
        if (UWindow* own = getWindow()) own->update(true);
        return;
    }
    UMatrixDef* def = definition();
    if (!def) return;
    UDrawPort port(this);
    UFont font(schemeOrStandard(this)->getFont(kListFont));
    const bool hlines = matrix->hasStyle(UMatrixView::kHLines);
    URect area(rowRect);
    if (hlines) area.bottom -= 1;
    const bool shade = (matrix->getDrawOptions() & UMatrixView::kShadeOddRows) && (row & 1);
    const bool selected = matrix->isRowSelected(row);
    // Nothing has erased the row on this route, so the background comes first; otherwise the old
    // text would show through the new.
    port.setBrush(getBackground());
    port.fillRect(area);
    if (shade) fill(port, colors[kOddRows], area);
    // When the definition declines, the background is painted again before the selection colour,
    // which removes the shading and anything the definition left behind.
    if (selected && !def->drawSelectedRow(&port, area, row)) {
        port.setBrush(getBackground());
        port.fillRect(area);
        fill(port, colors[kSelectedBackground], area);
    }
    URect visible;
    getVisibleRect(visible);
    drawRowCells(port, font, area, row, selected, visible, matrix->hasStyle(UMatrixView::kVLines));
    if (hlines) {
        // Works on a copy of the full row rect. area has already lost its last pixel, and handing
        // it over would put the line one pixel too high.
        URect lineRect(rowRect);
        drawRowLine(port, lineRect);
    }
}

bool UMatrixClient::redraw(const URect& rect) {
    if (!isVisible()) return true;
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    // The background has to go down before draw, which paints the rows on top of it.
    if (!matrix->hasStyle(UScrollView::kHorizontalBar | UScrollView::kVerticalBar)) {
        UDrawPort port(this);
        port.setBrush(matrix->getClientBackground());
        port.fillRect(rect);
    }
    draw(rect);
    return true;
}

// Only the current row can look different, as drawRowCells asks for the focus itself when it picks
// the mark. With an edit control open no mark is drawn, so nothing needs repainting.
void UMatrixClient::drawFocus(bool focused) {
    if (matrix->hasStyle(UMatrixView::kCellFocus) && currentRow >= 0 && !editControl) redrawRow(currentRow);
}

// --- the edit control ---

void UMatrixClient::setEditControl(UView* edit, bool takeFocus) {
    // An open control is always closed first, even when a new one follows. The member is cleared
    // before the control is removed, so focusGained, frameMoved or update called on the way find
    // no editor and do not close it again.
    if (editControl) {
        UView* old = editControl;
        editControl = nullptr;
        editing = 0;
        old->removeDependent(this);
        removeView(old);
        // The frame is read while the control is still held; the release after it may destroy the
        // control.
        invalidate(old->getFrame());
        old->release();
        if (UWindow* own = getWindow()) own->update(true);
    }
    if (!edit) return;
    // No reference is added here although closing releases one, so the caller hands its reference
    // over. The control must not be the one already open, which has just been released.
    editControl = edit;
    editing = 1;
    edit->addDependent(this);
    addView(edit);
    // takeFocus matters only for a new control; a call with null has returned by now.
    if (takeFocus)
        if (UController* controller = UController::getController()) controller->setFocus(edit);
}

// The focus coming back to the client itself means that editing has ended.
void UMatrixClient::focusGained() {
    if (editControl) setEditControl(nullptr, true);
}

// Moving the client, as scrolling does, ends editing unless kKeepTextEdit is set. This is why
// moveEdit scrolls before it opens the next editor.
bool UMatrixClient::frameMoved() {
    if (editControl && !matrix->hasStyle(UScrollView::kKeepTextEdit)) setEditControl(nullptr, true);
    return UView::frameMoved();
}

bool UMatrixClient::attached(UView* to) {
    if (UMatrixDef* def = definition()) {
        def->updateRows();
        def->attached();
    }
    matrix->setBackground(UBrush(colors[kBackground]));
    // Claims the window's focus only if no other view has it.
    if (UWindow* window = getWindow())
        if (!window->getFocusView()) window->setFocusView(this);
    UView::attached(to);
    return true;
}

void UMatrixClient::update(CmObject* sender, int32 message) {
    // The edit control is still in the middle of its own notification, and closing would release
    // it under its feet. A message is posted instead, and notify closes it later. Size changes do
    // not end editing.
    if (sender && sender == editControl && message != kSizeChanged) {
        if (FMessenger::instance) FMessenger::instance->post(this, new FMessage("ResetEditControl"));
        return;
    }
    // A change in the columns leaves the editor's position outdated, so it is closed and the whole
    // visible part is drawn again.
    if (sender && sender->isTypeOf("UColumnList") && canReceiveAttachEvents()) {
        setEditControl(nullptr, true);
        if (UView* clip = getParent()) clip->redrawVisible();
        return;
    }
    UView::update(sender, message);
}

int32 UMatrixClient::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ResetEditControl")) {
        setEditControl(nullptr, true);
        return 1;
    }
    if (message->hasName("RequestFocus")) {
        if (UController* controller = UController::getController()) controller->setFocus(this);
        return 1;
    }
    if (message->hasName("ContextMenu")) {
        auto* where = dynamic_cast<UPoint*>(message->getObject("Where"));
        UMatrixDef* def = definition();
        if (!where || !def) return 0;
        // The menu is offered only over a cell. The definition gets the column and row, the cell's
        // rect and the point relative to the cell: 130, 45 in a cell starting at 100, 40 becomes
        // 30, 5.
        int32 column = -1, row = -1;
        URect cell;
        if (!hitTestCell(*where, column, row, cell)) return 0;
        message->setInt("Column", column);
        message->setInt("Row", row);
        auto* cellPoint = new UPoint(where->x - cell.left, where->y - cell.top);
        auto* cellRect = new URect(cell);
        message->setObject("CellPoint", cellPoint, 0);
        message->setObject("CellRect", cellRect, 0);
        const int32 answer = def->notify(message);
        // Borrowed by the message for the call only.
        message->setObject("CellPoint", nullptr, 0);
        message->setObject("CellRect", nullptr, 0);
        cellPoint->release();
        cellRect->release();
        return answer;
    }
    if (message->hasName("MenuSelect")) {
        UMatrixDef* def = definition();
        return def ? def->notify(message) : 0;
    }
    return UView::notify(message);
}

// --- drag and drop ---

bool UMatrixClient::dragAllowed() const {
    // Combines the style with the definition's last answer, which dragEnter stores in dropAllowed.
    return matrix->hasStyle(UMatrixView::kDragAndDrop) && dropAllowed;
}

bool UMatrixClient::dragEnter(const UPoint& where, UDragPack* pack) {
    UMatrixDef* def = definition();
    if (!matrix->hasStyle(UMatrixView::kDragAndDrop) || !def) return false;
    int32 column = -1, row = -1;
    URect cell;
    // A point outside the cells is still offered to the definition, as -1, -1, so it can accept a
    // drop on the empty area. Both values are reset because a failed hit test may have changed
    // them.
    if (!hitTestCell(where, column, row, cell)) column = row = -1;
    dropAllowed = def->canDropOnCell(pack, column, row) ? 1 : 0;
    return dropAllowed != 0;
}

// Looks up the cell again, as the pointer may have moved since dragEnter. Outside the cells the
// drop goes to the definition as -1, -1.
int32 UMatrixClient::receiveDrop(const UPoint& where, UDragPack* pack) {
    UMatrixDef* def = definition();
    if (!matrix->hasStyle(UMatrixView::kDragAndDrop) || !def) return 0;
    int32 column = -1, row = -1;
    URect cell;
    if (!hitTestCell(where, column, row, cell)) column = row = -1;
    def->dropOnCell(pack, column, row);
    return 2;
}

// --- type-ahead ---

const char* UMatrixClient::getFirstItem(int32& index, void*) {
    UMatrixDef* def = definition();
    if (matrix->getRowCount() <= 0 || !def) return nullptr;
    // The search starts at the first selected row, or at row 0 when nothing is selected.
    index = std::max(0, matrix->getFirstSelectedRow());
    return def->getRowText(index);
}

const char* UMatrixClient::getNextItem(int32& index, void*) {
    UMatrixDef* def = definition();
    if (!def) return nullptr;
    // Wraps around: with 5 rows, 4 is followed by 0. The walk therefore has no end of its own, and
    // whoever runs it must notice when it is back at the start.
    index = index + 1 >= matrix->getRowCount() ? 0 : index + 1;
    return def->getRowText(index);
}

void UMatrixClient::selectItem(int32 index, void*) {
    if (index < 0 || index >= matrix->getRowCount()) return;
    matrix->deselectAll();
    scrollCellIntoView(0, index);
    matrix->selectRow(index);
}

// --- mouse ---

bool UMatrixClient::windowAction(int32 tag) {
    // Reports to the window as if a control had changed: the value carries the action in its tag,
    // 1 for Return or a double click and -1 for Escape. It lives on the stack and only for the
    // duration of the call.
    UWindow* window = getWindow();
    if (!window) return false;
    UValue action;
    action.setTag(tag);
    action.setValue(1);
    window->update(&action, 1);
    return true;
}

bool UMatrixClient::mouseMoved(const UPoint& where) {
    if (UView::mouseMoved(where)) return true;
    if (matrix->isDisabled()) return true;
    UMatrixDef* def = definition();
    int32 column = -1, row = -1;
    URect cell;
    if (def && hitTestCell(where, column, row, cell)) return def->cellMouseMoved(column, row);
    return false;
}

// Runs in stages: the base view, a miss outside the cells, selection or focus cell, closing by
// double click, and finally editing. A true result ends the click at that stage. A disabled matrix
// swallows it.
bool UMatrixClient::mouseDown(const UPoint& where) {
    if (UView::mouseDown(where)) return true;
    if (matrix->isDisabled()) return true;
    UMatrixDef* def = definition();
    if (!def) return false;
    int32 column = -1, row = -1;
    URect cell;
    if (!hitTestCell(where, column, row, cell)) {
        if (editControl) setEditControl(nullptr, true);
        // The definition hears of the miss as -1, -1 and may still start an editor through row -1.
        // Only if it declines can the selection be cleared.
        def->currentCellChanged(-1, -1, false);
        if (def->editCell(cell, column, -1, false)) return true;
        if (matrix->hasStyle(UMatrixView::kDragSource) && !matrix->hasStyle(UMatrixView::kSelectAlways))
            matrix->deselectAll();
        return false;
    }
    // Called while currentRow and currentColumn still hold the previous cell.
    def->currentCellChanged(row, column, true);
    if (editControl) setEditControl(nullptr, true);
    const int32 selectColumn = matrix->getSelectColumn();
    // A select column of -1 lets a click in any column select; otherwise the other columns only
    // move the focus cell.
    const bool selecting = matrix->hasStyle(UMatrixView::kSelect) && (selectColumn == -1 || selectColumn == column);
    bool deferredSingle = false;
    if (!selecting) {
        // A refused cell leaves the current one in place, and the click counts as handled.
        if (matrix->hasStyle(UMatrixView::kCellFocus) && (column != currentColumn || row != currentRow) &&
            !def->canFocusCell(column, row))
            return true;
        const int32 oldRow = currentRow;
        // The new cell is stored before either redraw, because drawRowCells compares against it:
        // the old row loses its mark and the new one gains it.
        currentColumn = column;
        currentRow = row;
        if (oldRow >= 0) redrawRow(oldRow);
        redrawRow(row);
    } else {
        UController* controller = UController::getController();
        const int32 modifiers = modifiersNow();
        const bool shift = (modifiers & UKeyCode::kShift) != 0, command = (modifiers & UKeyCode::kCommand) != 0;
        const bool rightClick = (controller && controller->getClickButtons() == UController::kRightButton) ||
                                (modifiers & UKeyCode::kControl);
        // A press on a selected row may be the start of a drag or a context menu for all selected
        // rows, so it must not reduce the selection yet.
        const bool dragCandidate =
            matrix->isRowSelected(row) && (matrix->hasStyle(UMatrixView::kDragSource) || rightClick);
        int32 endRow = row;
        if (!shift && !command && matrix->hasStyle(UMatrixView::kImmediateSelect)) {
            if (!dragCandidate) {
                matrix->deselectAll();
                // Narrowing to one row is put off until the end of the click. With rows 2 to 5
                // selected, a press on 3 keeps all four, and only once editCell has declined is 3
                // left alone.
                matrix->selectRow(row);
            } else if (matrix->getFirstSelectedRow() != matrix->getLastSelectedRow()) {
                deferredSingle = true;
            }
        } else if (command) {
            // Command toggles the row and leaves the others as they are, except that an exclusive
            // matrix drops them before selecting.
            if (!matrix->isRowSelected(row)) {
                if (matrix->hasStyle(UMatrixView::kExclusive)) matrix->deselectAll();
                matrix->selectRow(row);
            } else {
                matrix->deselectRow(row);
            }
        } else {
            endRow = selectionDrag(where, row, cell, modifiers, dragCandidate);
        }
        // A drag to another row or a click with Shift or Command only selects; it neither moves
        // the current cell nor opens an editor.
        if (endRow != row || shift || command) return true;
    }
    if (matrix->hasStyle(UMatrixView::kClose) && getWindow()) {
        UController* controller = UController::getController();
        if (controller && controller->isDoubleClick()) return windowAction(1);
    }
    currentColumn = column;
    currentRow = row;
    if (def->editCell(cell, column, row, false)) {
        // The base view gets the same click a second time, now that editCell may have placed an
        // edit control under the pointer.
        UView::mouseDown(where);
        return true;
    }
    if (deferredSingle) {
        matrix->deselectAll();
        matrix->selectRow(row);
    }
    return false;
}

// Follows the mouse until the button is released and returns the row it ended on. Each pass
// suspends drawing, scrolls, adjusts the selection and then updates the window once, so
// half-changed selections are not shown. anchorRow, the fixed end of the range, is only read here.
int32 UMatrixClient::selectionDrag(const UPoint& where, int32 row, URect cell, int32 modifiers, bool dragCandidate) {
    matrix->setTracking(true);
    UWindow* window = getWindow();
    // Without a window, drawing counts as suspended, which skips the update in each pass.
    const bool wasSuspended = window ? window->isDrawingSuspended() : true;
    const bool shift = (modifiers & UKeyCode::kShift) != 0;
    const bool exclusive = matrix->hasStyle(UMatrixView::kExclusive);
    // Rows the range already held before the drag stay selected when it shrinks again.
    CmBitSet before(std::max(1, matrix->getRowCount()));
    int32 prev = -1, current = row;
    for (bool firstPass = true;; firstPass = false) {
        if (window) window->setDrawingSuspended(true);
        const uint32 passStart = UController::getTicks();
        bool scrolled = false;
        // Going down, the target lies 2 pixels below the cell, so that a strip of the next row
        // appears and the drag can move on to it.
        if (prev >= 0 && prev != current)
            scrolled =
                scrollPointIntoView(current > prev ? UPoint(cell.right, cell.bottom + 2) : UPoint(cell.left, cell.top));
        if (!exclusive) {
            if (firstPass) {
                // Shift makes the selection exactly the range from the anchor to the clicked row:
                // anchor 3 and row 6 give 3 to 6. Rows in it that were already selected are noted
                // in before.
                if (shift && anchorRow >= 0) {
                    const int32 lo = std::min(anchorRow, current), hi = std::max(anchorRow, current);
                    for (int32 r = 0; r < matrix->getRowCount(); ++r) {
                        const bool selected = matrix->isRowSelected(r);
                        if (r >= lo && r <= hi) {
                            if (selected)
                                before.setBit(r);
                            else
                                matrix->selectRow(r);
                        } else if (selected) {
                            matrix->deselectRow(r);
                        }
                    }
                } else if (!dragCandidate) {
                    matrix->deselectAll();
                    matrix->selectRow(current);
                }
            } else if (current != prev) {
                const int32 anchor = anchorRow;
                const bool down = current > prev;
                // Covers all rows between two passes, as a fast mouse skips some. With anchor 4,
                // going from 6 to 8 selects 7 and 8; back to 5 deselects 6 to 8. Crossing from 2
                // to 6 deselects 2 and 3 and selects 5 and 6. The anchor row is never touched.
                for (int32 i = std::min(prev, current); i <= std::max(prev, current); ++i) {
                    if (i == anchor) continue;
                    bool select = false, deselect = false;
                    if (down) {
                        deselect = i < anchor && i < current;
                        select = i > anchor && i > prev;
                    } else {
                        select = i < anchor && i < prev;
                        deselect = i > anchor && i > current;
                    }
                    // The size test covers rows beyond the count taken when the drag began; the
                    // set has no bits for them.
                    if (deselect && matrix->isRowSelected(i) && !(i < before.getBitSize() && before.testBit(i)))
                        matrix->deselectRow(i);
                    else if (select && !matrix->isRowSelected(i))
                        matrix->selectRow(i);
                }
            }
        } else if (!matrix->isRowSelected(current)) {
            // The first pass clears whatever was selected; later passes know that only the
            // previous row can need it.
            if (firstPass)
                matrix->deselectAll();
            else
                matrix->deselectRow(prev);
            matrix->selectRow(current);
        }
        if (window && !wasSuspended) {
            window->setDrawingSuspended(false);
            if (window) window->update(true);
        }
        if (scrolled) {
            const int32 spent = int32(UController::getTicks() - passStart);
            if (spent < kSelectionDragPace) UController::sleep(kSelectionDragPace - spent);
        }
        prev = current;
        UPoint mouse;
        getMousePosition(mouse);
        int32 c = -1, r = -1;
        URect hit;
        // Outside the cells the last row and cell stay in force, so leaving the matrix does not
        // change the range.
        if (hitTestCell(mouse, c, r, hit)) {
            current = r;
            cell = hit;
        }
        if (!getMouseButtons() || !UScrollView::runTrackingStep()) break;
    }
    // Puts back the state found at the start, which may have been suspended by a caller.
    if (window) window->setDrawingSuspended(wasSuspended);
    matrix->setTracking(false);
    return current;
}

// --- keys ---

int32 UMatrixClient::pageRows(int32& top) const {
    URect visible;
    getVisibleRect(visible);
    // top receives the first row in view. The result counts whole rows, so a visible height of 310
    // with rows of 20 gives 15, and it is 0 if the row height is not positive.
    top = std::max(0, rowAt(visible.top));
    const int32 height = matrix->getRowHeight();
    return height > 0 ? visible.getHeight() / height : 0;
}

bool UMatrixClient::keyUp(const UKeyCode& key) {
    return matrix->keyUp(key);
}

// The definition sees each key first, then type-ahead. What remains is Return and Escape, then
// navigation, which goes to exactly one mode: an open editor, row selection or the focus cell, in
// that order. Everything else is left to the matrix.
bool UMatrixClient::keyDown(const UKeyCode& key) {
    UMatrixDef* def = definition();
    if (def && def->keyDown(key)) return true;
    if (keySelector && keySelector->keyDown(key)) return true;
    const uint8 vk = key.virtualKey;
    const bool close = matrix->hasStyle(UMatrixView::kClose);
    const int32 rows = matrix->getRowCount();
    if (vk == kReturnKey || vk == kEnterKey) {
        if (close) {
            windowAction(1);
            return true;
        }
        UColumnList* columns = matrix->getColumnList();
        if (matrix->hasStyle(UMatrixView::kCellFocus) && def && columns && currentRow >= 0 && currentRow < rows &&
            currentColumn >= 0 && currentColumn < columns->getCount()) {
            URect cell;
            // The current column is kept as a number, while the rect is looked up by visible
            // position.
            getCellRect(columns->getVisibleIndex(currentColumn), currentRow, cell);
            return def->editCell(cell, currentColumn, currentRow, true);
        }
        return false;
    }
    if (vk == kEscKey && close) {
        windowAction(-1);
        return true;
    }
    // Left and Right do not navigate while an edit control is open.
    const bool navigation = vk == kTabKey || vk == kUpKey || vk == kDownKey || vk == kPageUpKey || vk == kPageDownKey ||
                            vk == kHomeKey || vk == kEndKey || ((vk == kLeftKey || vk == kRightKey) && !editControl);
    // Shift is the one modifier that navigation understands; any other sends the key to the
    // matrix.
    if ((key.modifiers & ~UKeyCode::kShift) || !navigation) return matrix->keyDown(key);
    if (rows <= 0) return true;
    if (editControl) return moveEdit(key);
    if (matrix->hasStyle(UMatrixView::kSelect)) return moveSelection(key);
    if (matrix->hasStyle(UMatrixView::kCellFocus)) return moveCellFocus(key);
    return matrix->keyDown(key);
}

// Closes the editor and walks in the key's direction until the definition opens one in another
// cell. Refused cells are stepped over; when the walk cannot go further, the current cell is set
// back to where it began.
bool UMatrixClient::moveEdit(const UKeyCode& key) {
    setEditControl(nullptr, true);
    if (UController* controller = UController::getController()) controller->setFocus(this);
    UMatrixDef* def = definition();
    UColumnList* columns = matrix->getColumnList();
    const int32 count = columns ? columns->countVisibleColumns() : 0;
    if (!def || count <= 0) return true;
    const int32 last = matrix->getRowCount() - 1;
    const bool shift = (key.modifiers & UKeyCode::kShift) != 0;
    int32 top = 0;
    const int32 page = pageRows(top);
    // A column that is not visible has no position, so the walk then starts at the first one.
    const int32 startPos = std::max(0, columns->getVisibleIndex(currentColumn));
    const int32 startRow = std::clamp(currentRow, 0, last);
    const int32 startColumn = currentColumn;
    int32 pos = startPos, r = startRow;
    for (;;) {
        int32 cp = pos, cr = r;
        switch (key.virtualKey) {
        case kDownKey:
            cr = r < last ? r + 1 : r;
            break;
        case kUpKey:
            cr = r > 0 ? r - 1 : r;
            break;
        case kPageUpKey:
            // Pages overlap by a row: with top 20 and 10 rows to a page, this goes to row 11, from
            // where 20 is still the last row of the page. Page down goes to 30, the first row
            // below.
            cr = r > 0 ? std::max(0, top - page + 1) : r;
            break;
        case kPageDownKey:
            cr = r < last ? std::min(last, top + page) : r;
            break;
        default:
            // Tab steps through the cells in reading order, Shift backwards. With 3 columns,
            // position 2 in row 4 is followed by position 0 in row 5. At the last cell nothing
            // changes, and that ends the walk.
            if (!shift) {
                if (pos + 1 < count)
                    cp = pos + 1;
                else if (r < last)
                    cp = 0, cr = r + 1;
            } else {
                if (pos > 0)
                    cp = pos - 1;
                else if (r > 0)
                    cp = count - 1, cr = r - 1;
            }
        }
        if (cp == pos && cr == r) {
            currentColumn = startColumn;
            currentRow = startRow;
            return true;
        }
        if (cp == startPos && cr == startRow) return true;
        currentColumn = columns->getVisibleColumnNumber(cp);
        if (cr != currentRow) {
            const int32 oldRow = currentRow;
            // A row selection moves along with the editor. Without one, the rows are redrawn by
            // hand, after currentRow has changed, so that the focus mark moves.
            if (matrix->hasStyle(UMatrixView::kSelect)) {
                matrix->deselectRow(oldRow);
                matrix->selectRow(cr);
            } else if (matrix->hasStyle(UMatrixView::kCellFocus)) {
                currentRow = cr;
                redrawRow(oldRow);
                redrawRow(cr);
            }
        }
        currentRow = cr;
        // Scrolling comes before the rect is computed, because getCellRect cuts at the visible
        // edge, and before the editor opens, because frameMoved would close it.
        scrollCellIntoView(cp, cr);
        URect cell;
        getCellRect(cp, cr, cell);
        if (def->editCell(cell, currentColumn, currentRow, true)) return true;
        pos = cp;
        r = cr;
    }
}

// Moves or extends the selection by whole rows. n is the target row, and -1 means there is nowhere
// to go, in which case the key is still consumed.
bool UMatrixClient::moveSelection(const UKeyCode& key) {
    UMatrixDef* def = definition();
    const int32 last = matrix->getRowCount() - 1;
    const int32 first = matrix->getFirstSelectedRow(), lastSelected = matrix->getLastSelectedRow();
    const bool shift = (key.modifiers & UKeyCode::kShift) != 0;
    int32 top = 0;
    const int32 page = pageRows(top);
    int32 n = -1;
    switch (key.virtualKey) {
    case kEndKey:
        n = matrix->isRowSelected(last) ? -1 : last;
        break;
    case kHomeKey:
        n = matrix->isRowSelected(0) ? -1 : 0;
        break;
    case kUpKey:
        // The end opposite the anchor moves. With rows 3 to 6 selected and anchor 3, Up gives 5,
        // and Shift shrinks the range to 3 to 5. With anchor 6 it gives 2, and Shift extends the
        // range to 2 to 6.
        if (first < 0)
            n = 0;
        else if (first == anchorRow)
            n = lastSelected > 0 ? lastSelected - 1 : -1;
        else
            n = first > 0 ? first - 1 : -1;
        break;
    case kDownKey:
        if (first < 0)
            n = 0;
        else if (first == anchorRow)
            n = lastSelected < last ? lastSelected + 1 : -1;
        else
            n = first < last ? first + 1 : -1;
        break;
    case kPageUpKey:
        n = std::max(0, top - page + 1);
        break;
    case kPageDownKey:
        n = std::min(last, top + page);
        break;
    default:
        return matrix->keyDown(key);
    }
    if (n < 0) return true;
    // The definition hears of the new row and the coming selection before either changes. A column
    // of -1 marks a move by row.
    if (n != currentRow && def) def->currentCellChanged(n, -1, false);
    if (!matrix->isRowSelected(n) && def) def->rowWillBeSelected(n);
    if (matrix->hasStyle(UMatrixView::kExclusive) || !shift) matrix->deselectAll();
    scrollCellIntoView(-1, n);
    if (!shift || anchorRow < 0) {
        matrix->selectRow(n);
    } else {
        // Touches only rows whose state is wrong. With 3 to 6 selected, anchor 3 and target 5,
        // nothing is selected anew and only row 6 is deselected.
        const int32 lo = std::min(anchorRow, n), hi = std::max(anchorRow, n);
        for (int32 r = lo; r <= hi; ++r)
            if (!matrix->isRowSelected(r)) matrix->selectRow(r);
        for (int32 r = matrix->getFirstSelectedRow(); r >= 0 && r <= last; ++r)
            if ((r < lo || r > hi) && matrix->isRowSelected(r)) matrix->deselectRow(r);
    }
    currentRow = n;
    return true;
}

// Moves the focus cell and skips cells the definition refuses by going on from the refused cell:
// Down from row 4 reaches 6 if 5 declines. Home, End and the page keys have one fixed target, so a
// refusal there ends the walk on the next pass.
bool UMatrixClient::moveCellFocus(const UKeyCode& key) {
    UMatrixDef* def = definition();
    UColumnList* columns = matrix->getColumnList();
    const int32 count = columns ? columns->countVisibleColumns() : 0;
    const int32 last = matrix->getRowCount() - 1;
    if (count <= 0) return true;
    int32 top = 0;
    const int32 page = pageRows(top);
    const int32 startColumn = currentColumn, startRow = currentRow;
    const int32 startPos = std::max(0, columns->getVisibleIndex(currentColumn));
    int32 pos = startPos, r = currentRow;
    for (;;) {
        int32 cp = pos, cr = r;
        switch (key.virtualKey) {
        case kEndKey:
            cr = last;
            break;
        case kHomeKey:
            cr = 0;
            break;
        case kUpKey:
            cr = r - 1;
            break;
        case kDownKey:
            cr = r + 1;
            break;
        case kPageUpKey:
            cr = std::max(0, top - page + 1);
            break;
        case kPageDownKey:
            cr = std::min(last, top + page);
            break;
        case kLeftKey:
            // Left from the first column goes to the last column of the row above; Right does the
            // reverse at the other end.
            if (pos > 0)
                cp = pos - 1;
            else if (r > 0)
                cp = count - 1, cr = r - 1;
            break;
        case kRightKey:
            if (pos < count - 1)
                cp = pos + 1;
            else if (r < last)
                cp = 0, cr = r + 1;
            break;
        default:
            return false;
        }
        cp = std::clamp(cp, 0, count - 1);
        // Steps beyond the ends fall back to the edge: Up from row 0 gives -1 and then 0 again,
        // which the next test takes as no move. With no current row yet, Down goes from -1 to 0.
        cr = std::clamp(cr, 0, last);
        if (cp == pos && cr == r) {
            // Refused cells have already been stored as current on the way, so the starting cell
            // is put back.
            currentColumn = startColumn;
            currentRow = startRow;
            return true;
        }
        if (cp == startPos && cr == startRow) return true;
        currentColumn = columns->getVisibleColumnNumber(cp);
        currentRow = cr;
        // Without a definition no cell can take the focus.
        if (!def || !def->canFocusCell(currentColumn, cr)) {
            pos = cp;
            r = cr;
            continue;
        }
        scrollCellIntoView(cp, cr);
        // The starting row loses the mark and the new one gains it. Within one row a single redraw
        // does both.
        if (startRow >= 0) redrawRow(startRow);
        if (cr != startRow) redrawRow(cr);
        return true;
    }
}
