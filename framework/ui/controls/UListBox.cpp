/*
 * Shows the range of a value as rows of a matrix view and keeps the selected row and the value in
 * step. A row number is the value minus its minimum, in both directions. A chosen row goes through
 * UListBoxDef::selectRow() into the value; a change of the value comes back through update(),
 * which calls updateList() to set rows, selection and column width. selfChange marks changes that
 * start in the box.
 */
#include "framework/ui/controls/UListBox.h"

#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"

#include <algorithm>

namespace {
constexpr int32 kRowHeightMetric = 7, kListFont = 9, kTextMargin = 6;
}

bool UListBoxDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    if (column != 0 || !port) return false;
    const char* shown = getRowText(row);
    port->drawStringInRect(shown ? shown : "", cell, 1, 3);
    return true;
}

bool UListBoxDef::selectRow(int32 row) {
    UValue* value = box ? box->getValue() : nullptr;
    if (!value) return true;
    box->selfChange = 1;
    // Rows count from 0: with a minimum of 5, row 2 sets the value 7.
    value->setAndNotify(row + value->getMin());
    box->selfChange = 0;
    return true;
}

const char* UListBoxDef::getRowText(int32 row) {
    UValue* value = box ? box->getValue() : nullptr;
    if (!value) return "";
    FTypes::String out;
    value->formatValue(row + value->getMin(), out);
    // Kept in a member so the returned pointer outlives this call; the next call replaces the
    // text.
    text = out.str() ? out.str() : "";
    return text.str() ? text.str() : "";
}

UListBox::UListBox(const URect& frame, int32 style, const char* title, UValue* boundValue)
    : UControl(frame, boundValue, title) {
    UColumnList* columns = nullptr;
    if (title) {
        columns = new UColumnList(3);
        columns->addColumn(100, title, 100, 0);
    }
    matrix = new UMatrixView(URect(0, 0, frame.getWidth(), frame.getHeight()), uint32(style) | UMatrixView::kTypeAhead,
                             new UListBoxDef(this), columns, 16, 0);
    addView(matrix);
    matrix->setAttachment(int16(kAttachMask));
    const int32 rowHeight = schemeOrStandard(this)->getMetric(kRowHeightMetric);
    matrix->setRowHeight(rowHeight);
    matrix->setScrollStep(-1, rowHeight);
    updateList();
    matrix->scrollCellIntoView(0, value->getValue() - value->getMin());
}

UListBox::~UListBox() = default;

void UListBox::updateList() {
    if (!value || !matrix) return;
    // A range from 1 to 5 gives 5 rows; a maximum below the minimum gives 0.
    const int32 rows = value->isKindOf("UStringListValue") ? static_cast<UStringListValue*>(value)->getCount()
                                                           : std::max(0, value->getMax() - value->getMin() + 1);
    matrix->setRowCount(rows);
    const int32 row = value->getValue() - value->getMin();
    if (matrix->getFirstSelectedRow() != row) {
        // An outside value selects its row without telling the value back.
        const uint8 before = selfChange;
        selfChange = 1;
        // A value outside the rows leaves nothing selected.
        if (row >= 0 && row < rows)
            matrix->selectRow(row);
        else
            matrix->deselectAll();
        selfChange = before;
    }
    UColumnList* columns = matrix->getColumnList();
    if (!columns || !columns->getColumn(0)) return;
    const UFont& font = schemeOrStandard(this)->getFont(kListFont);
    int32 widest = 0;
    // Bounded by what can be shown: one measurement per row.
    for (int32 v = value->getMin(), n = 0; v <= value->getMax() && n < rows; ++v, ++n) {
        FTypes::String text;
        value->formatValue(v, text);
        widest = std::max(widest, measureStringWidth(font, text.str() ? text.str() : ""));
    }
    // The column grows but does not shrink: a widest text of 120 needs 126, so a total of 100 is
    // widened and one of 130 stays.
    if (columns->getTotalWidth() < widest + kTextMargin)
        columns->setColumnWidth(columns->getColumn(0)->number, widest + kTextMargin);
}

void UListBox::update(CmObject* sender, int32 message) {
    if (sender && sender == value && message == kChanged) {
        // Read before the flag is cleared below. A change that came from the box skips the full
        // redraw.
        const bool fromBox = selfChange != 0;
        updateList();
        if (!fromBox) redrawVisible();
        selfChange = 0;
        changed(kChanged);
        return;
    }
    UControl::update(sender, message);
}
