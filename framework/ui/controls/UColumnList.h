#pragma once

#include "framework/object/FString.h"
#include "framework/ui/views/UView.h"

#include <vector>

// One column of a table: its width, the narrowest width a user may give it, its key name, the
// title a header shows, its number (its position when it was added) and flags.
class UColumn : public CmObject {
    CM_DECLARE_CLASS(UColumn, CmObject)
    CM_DECLARE_CLONE(UColumn)
public:
    enum : int32 { kVisible = 0x2 };

    UColumn() = default;
    UColumn(int32 width, const char* name, int32 minWidth, int32 flags, int32 number)
        : width(width), minWidth(minWidth), flags(flags), number(number), name(name ? name : ""),
          title(name ? name : "") {}

    int32 width = 0;
    int32 minWidth = 0;
    int32 flags = 0;
    int32 number = 0;
    FString name;
    FString title;
};

// The columns of a table view, in display order. Only visible columns (flag 2) take room;
// positions count visible columns, numbers name columns whatever their place. Dependents are
// told changed(1) when a width changes.
class UColumnList : public CmObject {
    CM_DECLARE_CLASS(UColumnList, CmObject)
public:
    // Flag 8: the list sorts by its sort column; 0x40: the sort column was reset.
    enum : int32 { kSorts = 0x8, kSortReset = 0x40 };

    explicit UColumnList(int32 flags = 3) : flags(flags) {}
    UColumnList(const UColumnList& other);
    UColumnList& operator=(const UColumnList&) = delete;
    ~UColumnList() override;
    CmObject* clone() const override { return new UColumnList(*this); }

    // Column flags are given as they are; a matrix's default column passes 0 and is still shown:
    // columns made without the visible flag get it unless hidden later with setColumnVisible.
    UColumn* addColumn(int32 width, const char* name, int32 minWidth, int32 columnFlags);
    int32 getCount() const { return int32(columns.size()); }
    UColumn* getColumn(int32 index) const;
    UColumn* findColumn(int32 number) const;
    int32 countVisibleColumns() const;
    int32 getTotalWidth() const;
    UColumn* getVisibleColumn(int32 position) const;
    int32 getVisiblePosition(int32 number) const;
    int32 getVisibleColumnNumber(int32 position) const;
    bool getColumnRange(int32 position, int32& left, int32& right) const;
    // False for no such column or a width below its minimum.
    bool setColumnWidth(int32 number, int32 width);
    void setColumnVisible(int32 number, bool visible);
    void setColumnTitle(int32 number, const char* title);

    int32 getFlags() const { return flags; }
    void setFlags(int32 value) { flags = value; }
    int16 getSortColumn() const { return sortColumn; }
    void setSortColumn(int16 number) { sortColumn = number; }
    bool sorts() const { return (flags & kSorts) != 0; }

private:
    std::vector<UColumn*> columns;
    int32 flags;
    int16 sortColumn = -1;
};

// The header above a table: one title per visible column, scrolled with the content by its
// scroll view.
class UColumnView : public UView {
    CM_DECLARE_CLASS(UColumnView, UView)
public:
    // Holds a reference on the list and is its dependent.
    UColumnView(const URect& frame, UColumnList* columns, UView* content);
    UColumnView(const UColumnView&) = delete;
    UColumnView& operator=(const UColumnView&) = delete;
    ~UColumnView() override;
    CmObject* clone() const override { return nullptr; }

    UColumnList* getColumnList() const { return columns; }
    void setColumnList(UColumnList* list);
    bool draw(const URect& updateRect) override;
    void update(CmObject* sender, int32 message) override;

private:
    UColumnList* columns = nullptr;
    UView* content = nullptr;
};
