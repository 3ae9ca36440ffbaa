#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/UColor.h"

#include <vector>

// One named colour of a colour theme, with components from 0.0 to 1.0.
class UColorThemeItem : public CmObject {
    CM_DECLARE_CLASS(UColorThemeItem, CmObject)
public:
    UColorThemeItem(const char* name, float red, float green, float blue)
        : name(name), red(red), green(green), blue(blue) {}

    // Empty when the item has none.
    const char* getName() const { return name.str(); }
    // Clamped, each to 8 bits in the high byte of a component.
    void getColor(UColor& out) const;

private:
    FString name;
    float red;
    float green;
    float blue;
};

// A named list of colours that recolours the user interface.
class UColorTheme : public CmObject {
    CM_DECLARE_CLASS(UColorTheme, CmObject)
public:
    explicit UColorTheme(const char* name = nullptr) : name(name) {}
    UColorTheme(const UColorTheme&) = delete;
    UColorTheme& operator=(const UColorTheme&) = delete;
    ~UColorTheme() override;

    const char* getName() const { return name.str(); }
    // Takes the item over.
    void addItem(UColorThemeItem* item);
    int32 getItemCount() const { return int32(items.size()); }
    const UColorThemeItem* getItem(int32 index) const;

private:
    FString name;
    std::vector<UColorThemeItem*> items;
};
