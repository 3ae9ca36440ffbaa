#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/IColorThemeDependent.h"
#include "framework/ui/drawing/UDelegatedBitmap.h"

class UDIBitmap;

// A pixel bitmap shown tinted with one item of the current colour theme: its target is a copy
// of the source whose pixels take the item's colour scaled by each source pixel's lightness.
class UColorThemeBitmap : public UDelegatedBitmap, public IColorThemeDependent {
    CM_DECLARE_CLASS(UColorThemeBitmap, UDelegatedBitmap)
public:
    UColorThemeBitmap(UDIBitmap* source, const char* itemName);
    // The same source and item with a tinted target of its own, following the theme as well.
    UColorThemeBitmap(const UColorThemeBitmap& other);
    UColorThemeBitmap& operator=(const UColorThemeBitmap&) = delete;
    ~UColorThemeBitmap() override;
    CmObject* clone() const override { return new UColorThemeBitmap(*this); }

    // Only its own item, or the whole theme, tints it again.
    void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) override;

    UDIBitmap* getSource() const { return source; }
    const char* getItemName() const { return itemName.str(); }

private:
    void tint(const UColorThemeItem& item);

    UDIBitmap* source = nullptr;
    FString itemName;
};
