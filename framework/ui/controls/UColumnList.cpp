#include "framework/ui/controls/UColumnList.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"

namespace {
constexpr int32 kHeaderFont = 9, kHeaderBrush = 17, kLineColor = 8;
}

UColumnList::UColumnList(const UColumnList& other) : CmObject(other), flags(other.flags), sortColumn(other.sortColumn) {
    for (const UColumn* column : other.columns)
        columns.push_back(new UColumn(*column));
}

UColumnList::~UColumnList() {
    for (UColumn* column : columns)
        column->release();
}

UColumn* UColumnList::addColumn(int32 width, const char* name, int32 minWidth, int32 columnFlags) {
    auto* column = new UColumn(width, name, minWidth, columnFlags | UColumn::kVisible, int32(columns.size()));
    columns.push_back(column);
    changed(1);
    return column;
}

UColumn* UColumnList::getColumn(int32 index) const {
    return index >= 0 && index < getCount() ? columns[size_t(index)] : nullptr;
}

UColumn* UColumnList::findColumn(int32 number) const {
    for (UColumn* column : columns)
        if (column->number == number) return column;
    return nullptr;
}

int32 UColumnList::countVisibleColumns() const {
    int32 n = 0;
    for (const UColumn* column : columns)
        if (column->flags & UColumn::kVisible) ++n;
    return n;
}

int32 UColumnList::getTotalWidth() const {
    int32 total = 0;
    for (const UColumn* column : columns)
        if (column->flags & UColumn::kVisible) total += column->width;
    return total;
}

UColumn* UColumnList::getVisibleColumn(int32 position) const {
    if (position < 0) return nullptr;
    for (UColumn* column : columns)
        if ((column->flags & UColumn::kVisible) && position-- == 0) return column;
    return nullptr;
}

int32 UColumnList::getVisiblePosition(int32 number) const {
    int32 position = 0;
    for (const UColumn* column : columns) {
        if (!(column->flags & UColumn::kVisible)) continue;
        if (column->number == number) return position;
        ++position;
    }
    return -1;
}

int32 UColumnList::getVisibleColumnNumber(int32 position) const {
    const UColumn* column = getVisibleColumn(position);
    return column ? column->number : -1;
}

bool UColumnList::getColumnRange(int32 position, int32& left, int32& right) const {
    if (position < 0) return false;
    int32 x = 0;
    for (const UColumn* column : columns) {
        if (!(column->flags & UColumn::kVisible)) continue;
        if (position-- == 0) {
            left = x;
            right = x + column->width;
            return true;
        }
        x += column->width;
    }
    return false;
}

bool UColumnList::setColumnWidth(int32 number, int32 width) {
    UColumn* column = findColumn(number);
    if (!column || width < column->minWidth) return false;
    column->width = width;
    changed(1);
    return true;
}

void UColumnList::setColumnVisible(int32 number, bool visible) {
    if (UColumn* column = findColumn(number)) {
        column->flags = visible ? (column->flags | UColumn::kVisible) : (column->flags & ~int32(UColumn::kVisible));
        changed(1);
    }
}

void UColumnList::setColumnTitle(int32 number, const char* title) {
    if (UColumn* column = findColumn(number)) column->title = title ? title : "";
}

UColumnView::UColumnView(const URect& frame, UColumnList* list, UView* contentView)
    : UView(frame), content(contentView) {
    if (content) content->addRef();
    setColumnList(list);
}

UColumnView::~UColumnView() {
    if (columns) {
        columns->removeDependent(this);
        columns->release();
    }
    if (content) content->release();
}

void UColumnView::setColumnList(UColumnList* list) {
    if (list == columns) return;
    if (list) {
        list->addRef();
        list->addDependent(this);
    }
    if (columns) {
        columns->removeDependent(this);
        columns->release();
    }
    columns = list;
    invalidateAll();
}

void UColumnView::update(CmObject* sender, int32 message) {
    if (sender == columns) invalidateAll();
    UView::update(sender, message);
}

bool UColumnView::draw(const URect& updateRect) {
    UScheme* scheme = getScheme();
    if (!scheme || !columns) return UView::draw(updateRect);
    UDrawPort port(this);
    URect bounds;
    getClientBounds(bounds);
    port.setBrush(scheme->getBrush(kHeaderBrush));
    port.fillRect(bounds);
    port.setFont(scheme->getFont(kHeaderFont));
    port.setPen(UPen(scheme->getColor(kLineColor)));
    int32 x = 0;
    for (int32 p = 0; const UColumn* column = columns->getVisibleColumn(p); ++p) {
        const URect cell(x, 0, x + column->width, bounds.bottom);
        port.drawStringInRect(column->title.str(), cell, 1, 3);
        port.moveTo(UPoint(cell.right - 1, 0));
        port.lineTo(UPoint(cell.right - 1, bounds.bottom - 1));
        x = cell.right;
    }
    port.moveTo(UPoint(0, bounds.bottom - 1));
    port.lineTo(UPoint(bounds.right, bounds.bottom - 1));
    return UView::draw(updateRect);
}
