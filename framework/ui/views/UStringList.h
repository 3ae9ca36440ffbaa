#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UMatrixView.h"

class CmContainer;
class CmIterator;
class UStringList;

// A text that also carries a number: a translation list's row and the position of its key.
class CmStringWithId : public CmString {
    CM_DECLARE_CLASS(CmStringWithId, CmString)
    CM_DECLARE_CLONE(CmStringWithId)
public:
    CmStringWithId() = default;
    CmStringWithId(const char* text, int32 id) : CmString(text), id(id) {}
    CmStringWithId(const CmStringWithId& other) = default;

    int32 id = 0;
};

// Draws and edits the rows of a string list: "~-~" is a separator line, other rows their text
// (translated with list option 4), the bold row in bold.
class UStringListDef : public UMatrixDef {
    CM_DECLARE_CLASS(UStringListDef, UMatrixDef)
public:
    UStringListDef(CmLinkedList* rows, UFont* font, bool translate) : rows(rows), font(font), translate(translate) {}
    UStringListDef(const UStringListDef& other);
    UStringListDef& operator=(const UStringListDef&) = delete;
    ~UStringListDef() override;
    CmObject* clone() const override { return new UStringListDef(*this); }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    // The edit control's text replaces the selected row's.
    void update(CmObject* sender, int32 message) override;
    const char* getRowText(int32 row) override;
    void beginItemIteration() override;
    void nextItem() override;
    void endItemIteration() override;

private:
    UStringList* list() const;
    CmString* rowAt(int32 row) const;

    CmLinkedList* rows;
    UFont* font;
    CmIterator* iterator = nullptr;
    bool translate;
};

// A matrix view of texts it keeps itself, with the selected row mirrored in an integer value a
// controller can watch.
class UStringList : public UMatrixView {
    CM_DECLARE_CLASS(UStringList, UMatrixView)
public:
    // List options.
    enum : uint32 { kEditOnDoubleClick = 1, kEditOnClick = 2, kTranslate = 4 };
    static constexpr const char* kSeparator = "~-~";

    UStringList(const URect& frame, int32 style, uint32 listStyle, const char* title);

    void setController(CmObject* controller, int32 tag);
    int32 getSelection() const { return selection.getValue(); }
    // The value only; the rows' selection stays.
    void setSelection(int32 row);
    int32 getCount() const { return rows.getCount(); }
    void addString(const char* text);
    void insertString(int32 index, const char* text);
    void addSortedString(const char* text);
    void setStrings(CmContainer* strings);
    virtual bool removeAll();
    // The selection of the rows after it moves up with them.
    bool removeString(int32 index);
    void setString(int32 index, const char* text);
    const FString& getString(int32 index) const;
    void setFont(const UFont& value) { font = value; }
    const UFont& getFont() const { return font; }
    void setBoldRow(int32 row) { boldRow = row; }
    int32 getBoldRow() const { return boldRow; }
    uint32 getListStyle() const { return listStyle; }
    UIntValue& getSelectionValue() { return selection; }

    void selectRow(int32 row) override;
    void deselectRow(int32 row) override;
    void deselectAll() override;

protected:
    void rowsChanged();
    // Column 0 grows to fit the text, with a horizontal scroll bar only.
    void widenFor(const char* text);
    CmLinkedList& getRows() { return rows; }

private:
    void clearSelectionValue();

    int32 boldRow = -1;
    uint32 listStyle;
    UIntValue selection{0, 1};
    UFont font;
    CmLinkedList rows;
};

// A string list sorted by its displayed texts that keeps a second text (the untranslated key or
// any text) for each row.
class UStringListWithTranslation : public UStringList {
    CM_DECLARE_CLASS(UStringListWithTranslation, UStringList)
public:
    UStringListWithTranslation(const URect& frame, int32 style, const char* title);

    void addEntry(const char* text, bool translate, const char* key);
    // The displayed text or the key; null without row.
    FString* getEntry(int32 index, bool displayed);
    bool removeAll() override;

private:
    CmLinkedList keys;
};
