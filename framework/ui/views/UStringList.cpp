#include "framework/ui/views/UStringList.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UViewSupport.h"

#include <algorithm>

namespace {

constexpr int32 kRowHeightMetric = 7, kListFont = 9, kListBrush = 28, kTextMargin = 6;
constexpr uint32 kStringListDroppedStyle = UMatrixView::kDefinitionSelection | UMatrixView::kDragAndDrop;

const FString& emptyText() {
    static const FString empty;
    return empty;
}

} // namespace

// --- UStringListDef ---

UStringListDef::UStringListDef(const UStringListDef& other)
    : UMatrixDef(other), rows(other.rows), font(other.font), translate(other.translate) {}

UStringListDef::~UStringListDef() {
    delete iterator;
}

UStringList* UStringListDef::list() const {
    return matrix && matrix->isKindOf("UStringList") ? static_cast<UStringList*>(matrix) : nullptr;
}

CmString* UStringListDef::rowAt(int32 row) const {
    if (row < 0 || !rows) return nullptr;
    CmObject* object = iterator ? iterator->current() : rows->at(row);
    return object && object->isKindOf("CmString") ? static_cast<CmString*>(object) : nullptr;
}

bool UStringListDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    CmString* text = rowAt(row);
    if (!text || !port) return true;
    if (text->compare(UStringList::kSeparator, 0) == 0 && text->length() == 3) {
        const int32 middle = cell.top + (cell.bottom - cell.top) / 2;
        port->moveTo(UPoint(cell.left, middle));
        port->lineTo(UPoint(cell.right, middle));
        return true;
    }
    UFont copy(font ? *font : port->getFont());
    copy.setColor(port->getFont().getColor());
    if (UStringList* owner = list(); owner && owner->getBoldRow() == row) copy.setStyle(UFont::kBold);
    port->setFont(copy);
    URect area(cell);
    area.left += 3;
    const char* shown = text->str() ? text->str() : "";
    if (translate) shown = UTranslator::translate(shown);
    port->drawStringInRect(shown, area, 1, 0);
    return true;
}

bool UStringListDef::editCell(URect& cell, int32 column, int32 row, bool byKey) {
    UStringList* owner = list();
    if (!owner || row < 0) return false;
    const uint32 options = owner->getListStyle();
    if (!(options & (UStringList::kEditOnDoubleClick | UStringList::kEditOnClick))) return false;
    if ((options & UStringList::kEditOnDoubleClick) && !byKey) {
        UController* controller = UController::getController();
        if (!controller || !controller->isDoubleClick()) return false;
    }
    CmString* text = rowAt(row);
    if (!text) return true;
    auto* value = new UStringValue(text->str());
    auto* edit = new UTextEdit(cell, 0, value, nullptr, 0);
    value->release();
    if (font) edit->setFont(*font);
    edit->setBrush(schemeOrStandard(owner)->getBrush(kListBrush));
    value->setController(this, 0, false);
    owner->setEditControl(edit, true);
    return true;
}

void UStringListDef::update(CmObject* sender, int32 message) {
    UStringList* owner = list();
    if (!owner || !sender || !sender->isKindOf("UStringValue")) return;
    const int32 row = owner->getSelection();
    owner->setString(row, static_cast<UStringValue*>(sender)->getText().str());
    owner->setSelection(row);
}

const char* UStringListDef::getRowText(int32 row) {
    if (!rows || row < 0 || row >= rows->getCount()) return nullptr;
    auto* text = static_cast<CmString*>(rows->at(row));
    return text && text->str() ? text->str() : "";
}

void UStringListDef::beginItemIteration() {
    delete iterator;
    iterator = rows ? rows->newIterator() : nullptr;
}

void UStringListDef::nextItem() {
    if (iterator) iterator->next();
}

void UStringListDef::endItemIteration() {
    delete iterator;
    iterator = nullptr;
}

// --- UStringList ---

UStringList::UStringList(const URect& frame, int32 style, uint32 options, const char* title)
    : UMatrixView(frame, (uint32(style) & ~kStringListDroppedStyle) | (title ? uint32(kHeader) : 0u),
                  new UStringListDef(&rows, &font, (options & kTranslate) != 0), nullptr, 16, 0),
      listStyle(options) {
    rows.setOwnership(1);
    UScheme* scheme = schemeOrStandard(this);
    const int32 rowHeight = scheme->getMetric(kRowHeightMetric);
    if (rowHeight > 0) {
        const int32 excess = getVisibleHeight() % rowHeight;
        if (excess > 0) {
            URect shorter(getFrame());
            shorter.bottom -= excess;
            setFrame(shorter, false);
        }
    }
    font = scheme->getFont(kListFont);
    if (title) {
        auto* columns = new UColumnList(3);
        columns->addColumn(100, title, 100, 0);
        setColumnList(columns);
    }
    setRowHeight(rowHeight);
    setScrollStep(-1, rowHeight);
    selection.setMin(-1);
    selection.setMax(-1);
}

void UStringList::setController(CmObject* controller, int32 tag) {
    selection.setController(controller, tag, false);
}

void UStringList::setSelection(int32 row) {
    selection.setAndNotify(row);
}

void UStringList::rowsChanged() {
    selection.setMax(rows.getCount() - 1);
    setRowCount(rows.getCount());
}

void UStringList::widenFor(const char* text) {
    UColumnList* columns = getColumnList();
    if (!(getStyle() & kHorizontalBar) || !columns || !columns->getColumn(0)) return;
    const int32 width = measureStringWidth(font, text ? text : "") + kTextMargin;
    if (columns->getTotalWidth() < width) columns->setColumnWidth(columns->getColumn(0)->number, width);
}

void UStringList::addString(const char* text) {
    rows.add(new CmString(text ? text : ""));
    rowsChanged();
    widenFor(text);
}

void UStringList::insertString(int32 index, const char* text) {
    if (index < 0 || index > rows.getCount()) return;
    if (!rows.insertAt(index, new CmString(text ? text : ""))) return;
    rowsChanged();
    widenFor(text);
}

void UStringList::addSortedString(const char* text) {
    const char* key = text ? text : "";
    // Sorted by what is shown; the key is what is kept.
    auto* row = new CmString((listStyle & kTranslate) ? UTranslator::translate(key) : key);
    rows.addSorted(row);
    row->assign(key);
    rowsChanged();
    widenFor(key);
}

void UStringList::setStrings(CmContainer* strings) {
    rows.removeAll();
    const bool measure = (getStyle() & kHorizontalBar) != 0;
    int32 widest = 0;
    if (strings) {
        CmIterator* it = strings->newIterator();
        while (it && !it->isDone()) {
            CmObject* element = it->next();
            const bool isText = element && element->isKindOf("CmString");
            const char* text =
                isText && static_cast<CmString*>(element)->str() ? static_cast<CmString*>(element)->str() : "";
            if (measure) {
                rows.add(new CmString(text));
                widest = std::max(widest, measureStringWidth(font, text));
            } else {
                rows.add(isText ? element->clone() : new CmString(""));
            }
        }
        delete it;
    }
    if (measure) {
        UColumnList* columns = getColumnList();
        if (columns && columns->getColumn(0) && columns->getTotalWidth() < widest + kTextMargin)
            columns->setColumnWidth(columns->getColumn(0)->number, widest + kTextMargin);
    }
    rowsChanged();
}

bool UStringList::removeAll() {
    rows.removeAll();
    selection.setMax(-1);
    setRowCount(0);
    return true;
}

bool UStringList::removeString(int32 index) {
    if (index < 0 || index >= rows.getCount()) return false;
    const int32 selected = selection.getValue();
    rows.removeAt(index);
    // The rows after the removed one keep their selection marks.
    CmBitSet& bits = UMatrixView::getSelection();
    for (int32 i = index; i + 1 < bits.getBitSize(); ++i) {
        if (bits.testBit(i + 1))
            bits.setBit(i);
        else
            bits.clearBit(i);
    }
    if (UMatrixClient* client = getClient()) {
        const auto moved = [index](int32 row) { return row == index ? -1 : (row > index ? row - 1 : row); };
        client->setCurrentRow(moved(client->getCurrentRow()));
        client->setAnchorRow(moved(client->getAnchorRow()));
    }
    selection.setMax(rows.getCount() - 1);
    setRowCount(rows.getCount());
    if (selected == index)
        selection.setAndNotify(-1);
    else if (selected > index)
        selection.setValue(selected - 1);
    return true;
}

void UStringList::setString(int32 index, const char* text) {
    if (index < 0 || index >= rows.getCount()) return;
    widenFor(text);
    static_cast<CmString*>(rows.at(index))->assign(text ? text : "");
    redrawRow(index);
}

const FString& UStringList::getString(int32 index) const {
    if (index < 0 || index >= rows.getCount()) return emptyText();
    return *static_cast<CmString*>(rows.at(index));
}

void UStringList::selectRow(int32 row) {
    if (row < 0 || row >= getRowCount()) return;
    UMatrixView::selectRow(row);
    selection.setAndNotify(row);
}

void UStringList::clearSelectionValue() {
    if (selection.getValue() != -1) selection.setAndNotify(-1);
}

void UStringList::deselectRow(int32 row) {
    UMatrixView::deselectRow(row);
    clearSelectionValue();
}

void UStringList::deselectAll() {
    UMatrixView::deselectAll();
    clearSelectionValue();
}

// --- UStringListWithTranslation ---

UStringListWithTranslation::UStringListWithTranslation(const URect& frame, int32 style, const char* title)
    : UStringList(frame, style, 0, title) {
    keys.setOwnership(1);
}

void UStringListWithTranslation::addEntry(const char* text, bool translate, const char* key) {
    const char* source = text ? text : "";
    const char* shown = translate ? UTranslator::translate(source) : source;
    const char* kept = translate ? source : (key ? key : "");
    getRows().addSorted(new CmStringWithId(shown, getRows().getCount()));
    keys.add(new CmString(kept));
    rowsChanged();
    widenFor(shown);
}

FString* UStringListWithTranslation::getEntry(int32 index, bool displayed) {
    if (index < 0 || index >= getRows().getCount()) return nullptr;
    auto* row = static_cast<CmString*>(getRows().at(index));
    if (displayed) return row;
    if (!row->isKindOf("CmStringWithId")) return nullptr;
    const int32 id = static_cast<CmStringWithId*>(row)->id;
    return id >= 0 && id < keys.getCount() ? static_cast<CmString*>(keys.at(id)) : nullptr;
}

bool UStringListWithTranslation::removeAll() {
    keys.removeAll();
    return UStringList::removeAll();
}
