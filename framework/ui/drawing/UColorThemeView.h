#pragma once

#include "framework/ui/drawing/IColorThemeDependent.h"
#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UView.h"

class UColorSelector;
class UColorTheme;
class UColorThemeItem;
class UMatrixView;

// The rows of the theme editor: one per item (its colour swatch, its name) and a last row that
// adds an item. A click on a swatch runs the colour dialog: each colour it applies takes effect at
// once, and its Cancel brings the item's colour back.
class UThemeMatrixDef : public UMatrixDef {
    CM_DECLARE_CLASS(UThemeMatrixDef, UMatrixDef)
public:
    enum : int32 { kSwatchColumn = 0, kNameColumn = 1 };

    explicit UThemeMatrixDef(UColorTheme* theme = nullptr) : theme(theme) {}
    // The same theme; a picker running for the original stays its own.
    UThemeMatrixDef(const UThemeMatrixDef& other) : UMatrixDef(other), theme(other.theme) {}
    UThemeMatrixDef& operator=(const UThemeMatrixDef&) = delete;
    CmObject* clone() const override { return new UThemeMatrixDef(*this); }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    // Swatch: the picker; name: rename (an empty name removes the item); last row: add an item
    // by a scheme colour name. Always answers true.
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    // The colours the dialog applies recolour the item being picked and apply the theme with it.
    void update(CmObject* sender, int32 message) override;

    UColorTheme* getTheme() const { return theme; }
    // The item whose colour is being picked; null while no picker runs.
    UColorThemeItem* getEditingItem() const { return editing; }
    // The theme's items and the row that adds one.
    void updateRowCount();

private:
    void pickColor(UColorThemeItem* item);
    void renameItem(UColorThemeItem* item, int32 row);
    void addItem();

    UColorTheme* theme;
    UColorThemeItem* editing = nullptr;
    UColorSelector* selector = nullptr;
};

// The theme editor: the list of items, kept up to date with the applied theme, and under it the
// preset row of the theme's own preset list.
class UColorThemeView : public UView, public IColorThemeDependent {
    CM_DECLARE_CLASS(UColorThemeView, UView)
public:
    static constexpr int32 kPresetAreaHeight = 60;

    UColorThemeView(const URect& frame, UColorTheme* theme);
    UColorThemeView(const UColorThemeView&) = delete;
    UColorThemeView& operator=(const UColorThemeView&) = delete;
    ~UColorThemeView() override;
    // The list is a matrix view, which cannot be copied: neither can the editor.
    CmObject* clone() const override { return nullptr; }

    // The row count follows the theme; the list is redrawn at once unless the change is the
    // item its own picker is editing.
    void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) override;

    // Null when the first child is not the list.
    UMatrixView* getMatrixView() const;
    UThemeMatrixDef* getDefinition() const { return definition; }

private:
    UThemeMatrixDef* definition = nullptr;
};
