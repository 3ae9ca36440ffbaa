/*
 * Connects a component's table data to a matrix view. The value forwards row counts, selection and
 * scrolling to a definition, which holds the columns, the cell source and the attached view. To
 * draw or edit a cell, the definition asks the source by row and column name. Flag cells are
 * toggled at once, in-place text edits come back through update, and a selected row is reported to
 * the owning value's controller. The cell source, bitmaps and definition are held by reference
 * count; the owner is a plain pointer that detachOwner clears.
 */
#include "framework/ui/values/UMatrixValue.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32 kCheckBoxColor = 18, kCheckMarkColor = 0, kCheckBoxSize = 13;
constexpr int16 kBitmapMode = 3;
constexpr int32 kTextMargin = 3;

FUnknown* createMatrixValue() {
    return static_cast<IValue2*>(new UMatrixValue);
}

// Static initialization only adds the hook; the class itself is registered when the hook is
// called.
const bool registered = [] {
    FHostClasses::addRegistrationHook(
        [] { FHostClasses::registerClass(UMatrixValue::kClassId.getData(), createMatrixValue); });
    return true;
}();

} // namespace

// --- UPlugColDef ---

UPlugColDef::UPlugColDef(const char* text, int32 styleBits, int32 just, UBitmap* shown)
    : name(text), style(styleBits), justification(just), bitmap(shown) {
    if (bitmap) bitmap->addRef();
}

UPlugColDef::UPlugColDef(const UPlugColDef& other)
    : CmObject(other), name(other.name), style(other.style), justification(other.justification), bitmap(other.bitmap) {
    // Each copy needs its own reference, since every destructor releases one.
    if (bitmap) bitmap->addRef();
}

UPlugColDef::~UPlugColDef() {
    if (bitmap) bitmap->release();
}

// --- UPlugMatrixDef ---

UPlugMatrixDef::UPlugMatrixDef(UMatrixValue* matrixOwner) : owner(matrixOwner) {
    columns.setOwnership(CmContainer::kOwning);
}

// A copy reports selections to nobody: its owner would not know to detach it.
UPlugMatrixDef::UPlugMatrixDef(const UPlugMatrixDef& other)
    : UMatrixDef(other), cells(other.cells), owner(nullptr), rowCount(other.rowCount) {
    if (cells) cells->addRef();
    // The copy lists the same column objects as the original, so a change made to one of them
    // shows in both definitions.
    columns.setOwnership(CmContainer::kShared);
    for (int32 i = 0; i < other.columns.getCount(); ++i)
        columns.add(other.columns.at(i));
}

UPlugMatrixDef::~UPlugMatrixDef() {
    if (cells) cells->release();
}

void UPlugMatrixDef::addColumn(const char* name, int32 style, int32 justification, UBitmap* bitmap) {
    auto* column = new UPlugColDef(name, style, justification, bitmap);
    // A shared array takes its own reference, so the one from new is given back. An owning array
    // takes over that reference, which is released here only when the add fails.
    if (columns.getOwnership() == CmContainer::kShared) {
        columns.add(column);
        column->release();
    } else if (!columns.add(column)) {
        column->release();
    }
}

UPlugColDef* UPlugMatrixDef::getColumn(int32 index) const {
    return index >= 0 && index < columns.getCount() ? static_cast<UPlugColDef*>(columns.at(index)) : nullptr;
}

int32 UPlugMatrixDef::findColumn(const char* name) const {
    if (!name) return -1;
    for (int32 i = 0; i < columns.getCount(); ++i)
        if (std::strcmp(getColumn(i)->name.str() ? getColumn(i)->name.str() : "", name) == 0) return i;
    return -1;
}

void UPlugMatrixDef::setCells(FUnknown* source) {
    // Setting the same source again must stop here: the release below could drop its last
    // reference before addRef runs.
    if (source == cells) return;
    if (cells) cells->release();
    // The cast is unchecked, so the caller must pass a pointer that really is an IMatrixCells.
    // Null clears the source, after which cells are neither drawn nor edited.
    cells = static_cast<IMatrixCells*>(source);
    if (cells) cells->addRef();
}

// The count is kept here as well as in the view, so that a view attached later can be given it.
// While a view is attached, getRowCount answers with the view's count.
void UPlugMatrixDef::setRowCount(int32 rows) {
    if (matrix) matrix->setRowCount(rows);
    rowCount = rows;
}

int32 UPlugMatrixDef::getRowCount() const {
    return matrix ? matrix->getRowCount() : rowCount;
}

void UPlugMatrixDef::setMatrixView(UMatrixView* view) {
    UMatrixDef::setMatrixView(view);
    if (view) view->setRowCount(rowCount);
}

bool UPlugMatrixDef::drawCell(UDrawPort* port, URect& rect, int32 column, int32 row) {
    UPlugColDef* def = getColumn(column);
    if (!cells || !def || !port) return false;
    const char* name = def->name.str() ? def->name.str() : "";
    // Text and counter cells are finished in this first switch because they need no flag; the
    // other types share the flag query below it.
    switch (def->style & UPlugColDef::kTypeMask) {
    case UPlugColDef::kText: {
        const char* text = nullptr;
        if (cells->getCellText(row, name, &text) != kResultOk || !text) return false;
        port->drawStringInRect(text, rect, def->justification, kTextMargin);
        return true;
    }
    case UPlugColDef::kCounter: {
        char text[16];
        // Rows count from 0 but show from 1. The 16 characters hold any 32-bit integer with its
        // sign.
        std::snprintf(text, sizeof text, "%d", row + 1);
        port->drawStringInRect(text, rect, def->justification, kTextMargin);
        return true;
    }
    default:
        break;
    }
    bool flag = false;
    if (cells->getCellFlag(row, name, &flag) != kResultOk) return false;
    UScheme* scheme = schemeOrStandard(matrix);
    switch (def->style & UPlugColDef::kTypeMask) {
    case UPlugColDef::kCheckBox:
        scheme->drawCrossBox(*port, rect, flag, scheme->getColor(kCheckBoxColor), kCheckBoxSize);
        return true;
    case UPlugColDef::kCheckMark:
        // A cleared flag draws nothing but still returns true, since the cell was handled; a check
        // box is drawn in either state.
        if (flag) scheme->drawCheckMark(*port, rect, scheme->getColor(kCheckMarkColor));
        return true;
    case UPlugColDef::kBitmap:
        if (flag && def->bitmap) {
            // Centers the bitmap in the cell: from 10 to 50 with a width of 16, x is 10 + 20 - 8 =
            // 22.
            const int32 x = rect.left + (rect.right - rect.left) / 2 - def->bitmap->getWidth() / 2;
            const int32 y = rect.top + (rect.bottom - rect.top) / 2 - def->bitmap->getHeight() / 2;
            port->drawBitmap(def->bitmap, UPoint(x, y), kBitmapMode);
        }
        return true;
    default:
        return false;
    }
}

bool UPlugMatrixDef::editCell(URect& rect, int32 column, int32 row, bool) {
    UPlugColDef* def = getColumn(column);
    if (!cells || !def || !(def->style & UPlugColDef::kEditable) || row < 0) return false;
    const char* name = def->name.str() ? def->name.str() : "";
    // Without a controller a click never counts as double, so columns that need one cannot be
    // edited then.
    auto doubleClicked = [] {
        UController* controller = UController::getController();
        return controller && controller->isDoubleClick();
    };
    const bool needsDoubleClick = (def->style & UPlugColDef::kDoubleClick) != 0;
    switch (def->style & UPlugColDef::kTypeMask) {
    case UPlugColDef::kText: {
        const char* text = nullptr;
        if (cells->getCellText(row, name, &text) != kResultOk || !text) return false;
        if (needsDoubleClick && !doubleClicked()) return false;
        if (!matrix) return false;
        // Only starts the edit. The definition passes itself along, and the finished text arrives
        // in update.
        matrix->beginTextEdit(rect, text, this, 0);
        return true;
    }
    case UPlugColDef::kCounter:
        return false;
    default: {
        bool flag = false;
        if (cells->getCellFlag(row, name, &flag) != kResultOk) return false;
        if (needsDoubleClick && !doubleClicked()) return false;
        // Flag cells need no editor: the opposite of the state just read is written straight to
        // the source.
        cells->setCellFlag(row, name, !flag);
        return true;
    }
    }
}

bool UPlugMatrixDef::selectRow(int32) {
    // The owner is null in a copied definition and after the value is gone; the selection is still
    // accepted.
    if (owner) owner->notifyController();
    return true;
}

void UPlugMatrixDef::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf("UStringValue")) {
        UMatrixDef::update(sender, message);
        return;
    }
    if (!matrix || !cells) return;
    // The message names no cell, so the text goes to the view's current row and column, which must
    // still be those of the edited cell. Columns of other types ignore it.
    UPlugColDef* def = getColumn(matrix->getCurrentColumn());
    if (!def || (def->style & UPlugColDef::kTypeMask) != UPlugColDef::kText) return;
    FTypes::String text;
    static_cast<UValue*>(sender)->toString(text);
    cells->setCellText(matrix->getCurrentRow(), def->name.str() ? def->name.str() : "", text.str() ? text.str() : "");
}

// --- UMatrixValue ---

UMatrixValue::UMatrixValue() : definition(new UPlugMatrixDef(this)) {}

// The copy shares the definition, and with it the columns, cell source, row count and view.
UMatrixValue::UMatrixValue(const UMatrixValue& other) : UValue(other), definition(other.definition) {
    definition->addRef();
}

UMatrixValue::~UMatrixValue() {
    // Detaching comes first because the release may destroy the definition.
    definition->detachOwner();
    definition->release();
}

int32 UMatrixValue::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IMatrix)
    return UValue::queryInterface(iid, obj);
}

int32 UMatrixValue::getValue() const {
    return view() ? view()->getFirstSelectedRow() : 0;
}

void UMatrixValue::setValue(int32 row) {
    if (view()) view()->selectRow(row);
}

int32 UMatrixValue::getMax() const {
    // Rows count from 0: five rows give 4, and an empty table gives -1.
    return definition->getRowCount() - 1;
}

void UMatrixValue::setMatrixCells(FUnknown* cells) {
    definition->setCells(cells);
}

void UMatrixValue::setRowCount(int32 rows) {
    // An unchanged count may still come with new cell contents, so the view is asked to redraw
    // instead.
    if (rows == definition->getRowCount()) {
        if (view()) view()->redrawRow(-1);
        return;
    }
    definition->setRowCount(rows);
}

void UMatrixValue::invalidateRow(int32 row) {
    if (view()) view()->redrawRow(row);
}

void UMatrixValue::selectRow(int32 row) {
    if (!view()) return;
    // Row -1 stands for all rows, here and in deselectRow.
    if (row == -1)
        view()->selectAll();
    else
        view()->selectRow(row);
}

void UMatrixValue::deselectRow(int32 row) {
    if (!view()) return;
    if (row == -1)
        view()->deselectAll();
    else
        view()->deselectRow(row);
}

int32 UMatrixValue::getRowCount() {
    return definition->getRowCount();
}

bool UMatrixValue::isRowSelected(int32 row) {
    return view() && view()->isRowSelected(row);
}

int32 UMatrixValue::getFirstSelectedRow() {
    // Without a view this gives -1, where getValue gives 0.
    return view() ? view()->getFirstSelectedRow() : -1;
}

void UMatrixValue::showCell(const char* column, int32 row) {
    if (!view()) return;
    const int32 found = definition->findColumn(column);
    // An unknown or null column name falls back to the first column, so the row is still scrolled
    // to.
    view()->scrollCellIntoView(found < 0 ? 0 : found, row);
}
