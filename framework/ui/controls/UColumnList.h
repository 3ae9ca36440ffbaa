#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/views/UView.h"

#include <vector>

class CmBitSet;
class FArchive;
class FAttributes;

// One column of a table: its width, the narrowest width a user may give it, its key name, the
// title a header shows, its number (the stable id data sources fill cells by) and flags.
class UColumn : public CmObject {
    CM_DECLARE_CLASS(UColumn, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UColumn)
public:
    enum : uint32 { kMovable = 0x1, kVisible = 0x2, kSortable = 0x4, kHideable = 0x8, kUntranslated = 0x10 };

    UColumn() : flags(kUntranslated) {}
    // A minimum of -1 takes the width; an untranslated column shows its name as title.
    UColumn(int32 width, const char* name, int32 minWidth, bool translated);

    void setFlags(uint32 value) { flags = value; }
    uint32 getFlags() const { return flags; }
    bool isVisible() const { return (flags & kVisible) != 0; }
    bool isMovable() const { return (flags & kMovable) != 0; }
    bool isSortable() const { return (flags & kSortable) != 0; }
    bool isHideable() const { return (flags & kHideable) != 0; }

    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    int32 width = 0;
    int32 minWidth = 0;
    FString name;
    FString title;
    int32 number = 0;
    uint32 flags;

private:
    // The title after a load: the name itself, or its translation when there is one.
    void titleFromName();
};

// The columns of a table view, in display order, owned. Only visible columns take room; indices
// of the visible ones count visible columns only, positions count all, and numbers name columns
// whatever their place. The list's flags carry the table's style, the sorting direction and,
// only while dependents are told of a change (changed(1)), hints of what changed.
class UColumnList : public CmObject {
    CM_DECLARE_CLASS(UColumnList, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 {
        kMove = 0x1,
        kSize = 0x2,
        kTranslate = 0x4,
        kSort = 0x8,
        kHideable = 0x10,
        kDescending = 0x20,
        kSortColumnChanged = 0x40,
        kSortDirectionChanged = 0x80,
        kVisibilityChanged = 0x100,
        kHints = kSortColumnChanged | kSortDirectionChanged | kVisibilityChanged
    };
    // Opt-outs of addColumn: the column does not take that part of the list's style.
    enum : uint32 { kNotMovable = 0x1, kNotTranslated = 0x4, kNotSortable = 0x8, kNotHideable = 0x10 };
    // Numbers read from outside above this are taken as damaged and renumbered.
    static constexpr int32 kMaxNumber = 0xFFFF;

    explicit UColumnList(int32 style = kMove | kSize);
    UColumnList(const UColumnList& other);
    UColumnList& operator=(const UColumnList&) = delete;
    ~UColumnList() override;
    CmObject* clone() const override { return new UColumnList(*this); }

    // A negative width fits the name's title (nothing without a name); 0 adds nothing. The
    // number is the count before the append, or the next free number when that one is taken.
    UColumn* addColumn(int32 width, const char* name, int32 minWidth = -1, uint32 optOuts = 0);
    // Both take a positive width only; the numbers from the place on move up by one.
    UColumn* prependColumn(int32 width, const char* name, int32 minWidth = -1, uint32 optOuts = 0);
    UColumn* insertColumn(int32 position, int32 width, const char* name, int32 minWidth = -1, uint32 optOuts = 0);
    void removeAll();
    bool removeColumn(UColumn* column);
    bool removeVisibleColumn(int32 index);
    // Replaces the columns by copies of the other list's and takes its style and sorting.
    void assign(const UColumnList& other);

    int32 getCount() const { return int32(columns.size()); }
    int32 countVisibleColumns() const;
    // The column at that position among all, null outside.
    UColumn* getColumn(int32 position) const;
    int32 getPosition(const UColumn* column) const;
    UColumn* findColumn(int32 number) const;
    UColumn* findColumnByName(const char* name) const;
    UColumn* getVisibleColumn(int32 index) const;
    int32 getVisibleColumnNumber(int32 index) const;
    int32 getVisibleIndex(int32 number) const;

    int32 getTotalWidth() const;
    bool getColumnRange(int32 position, int32& left, int32& right) const;
    bool getColumnRangeByNumber(int32 number, int32& left, int32& right) const;
    int32 getVisibleIndexAt(int32 x) const;
    int32 getColumnNumberAt(int32 x) const;

    // False for no such column or a width below its minimum.
    bool setColumnWidth(int32 number, int32 width);
    bool setColumnMinWidth(int32 number, int32 minWidth);
    // A column that is not hideable can only be shown. False when missing or unchanged.
    bool setColumnVisible(int32 number, bool visible);
    bool setVisibleColumns(const CmBitSet& numbers);
    bool getVisibleColumns(CmBitSet& numbers) const;
    bool moveColumn(int32 from, int32 to);
    void setColumnTitle(int32 number, const char* title);

    int32 getFlags() const { return flags; }
    void setFlags(int32 value) { flags = uint16(value); }
    bool hasStyle(int32 bits) const { return (flags & bits) != 0; }
    bool sorts() const { return hasStyle(kSort); }
    int16 getSortingColumn() const { return sortingColumn; }
    void setSortingColumn(int32 number) { sortingColumn = int16(number); }
    // Tells the dependents with the hints set for the time of the call.
    void notifyWithHints(int32 hints);

    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    UColumn* makeColumn(int32 width, const char* name, int32 minWidth, uint32 optOuts) const;
    bool numberTaken(int32 number) const { return findColumn(number) != nullptr; }
    int32 freeNumber() const;
    // Gives columns whose numbers are negative, too large or already used a free number.
    void repairNumbers();
    // Shows or hides without telling; hiding the sorting column resets it. The hints it caused.
    int32 applyVisible(UColumn* column, bool visible);

    std::vector<UColumn*> columns;
    uint16 flags;
    int16 sortingColumn = 0;
};

// The header above a table: one title cell per visible column with the sort mark on the sorting
// column; the user resizes columns at their borders, moves them by their titles and chooses the
// sorting by clicks. Follows the width of the content view it heads.
class UColumnView : public UView {
    CM_DECLARE_CLASS(UColumnView, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr int32 kResizeCursor = 8, kMoveCursor = 5;
    // Half the width of the zone around a column border where a press resizes.
    static constexpr int32 kResizeSlop = 3;
    // Extra room of a header over a content view with fewer than two visible columns.
    static constexpr int32 kSingleColumnExtra = 30;

    UColumnView() : UColumnView(URect(), nullptr, nullptr) {}
    // Holds a reference on the list and on the followed view and is dependent of both.
    UColumnView(const URect& frame, UColumnList* columns, UView* followed);
    UColumnView(const UColumnView& other);
    UColumnView& operator=(const UColumnView&) = delete;
    ~UColumnView() override;
    CmObject* clone() const override { return new UColumnView(*this); }

    UColumnList* getColumnList() const { return columns; }
    void setColumnList(UColumnList* list);
    void setFont(const UFont& newFont) { font = newFont; }
    const UFont& getFont() const { return font; }
    void redrawNow();

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage*) override { return 0; }
    bool draw(const URect& updateRect) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;

    UColumn* getResizeColumn() const { return resizeColumn; }
    UColumn* getHoverColumn() const { return hoverColumn; }

private:
    void resize(UColumn* column);
    void moveOrSort(UColumn* column, const UPoint& where);
    // Holds the press until the mouse moves off the press point (true) or the button goes up.
    bool waitForDrag(const UPoint& where);
    void followWidth();

    CmObject* followed = nullptr;
    UColumn* resizeColumn = nullptr;
    UColumn* hoverColumn = nullptr;
    UColumnList* columns = nullptr;
    UFont font;
    uint32 trackFlags = 0;
};
