#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/UColor.h"

#include <vector>

// One named colour of a colour theme, with components nominally from 0.0 to 1.0.
class UColorThemeItem : public CmObject {
    CM_DECLARE_CLASS(UColorThemeItem, CmObject)
    CM_DECLARE_CLONE(UColorThemeItem)
public:
    explicit UColorThemeItem(const char* name) : name(name) {}
    UColorThemeItem(const char* name, float red, float green, float blue)
        : name(name), red(red), green(green), blue(blue) {}
    // The name and the three components.
    UColorThemeItem(const UColorThemeItem& other)
        : CmObject(other), name(other.name), red(other.red), green(other.green), blue(other.blue) {}
    UColorThemeItem& operator=(const UColorThemeItem&) = delete;

    // Empty when the item has none.
    const char* getName() const { return name.str(); }
    void setName(const char* text) { name.assign(text); }
    // Each component below 0 (or not a number) gives 0, above 1 255, else its 8 bits in the
    // high byte.
    void getColor(UColor& out) const;
    // The high byte of each component over 255.
    void setColor(const UColor& color);
    void setColor(float r, float g, float b) {
        red = r;
        green = g;
        blue = b;
    }
    float getRed() const { return red; }
    float getGreen() const { return green; }
    float getBlue() const { return blue; }

    // "red", "green", "blue"; a missing value leaves its component.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    FString name;
    float red = 0;
    float green = 0;
    float blue = 0;
};

// The colour of an item.
void itemToColor(const UColorThemeItem& item, UColor& out);

// A named list of colours that recolours the user interface: "scheme." items the window
// scheme, any other the themed bitmaps asking for it.
class UColorTheme : public CmObject {
    CM_DECLARE_CLASS(UColorTheme, CmObject)
    CM_DECLARE_CLONE(UColorTheme)
public:
    explicit UColorTheme(const char* name = nullptr) : name(name) {}
    // The name and a copy of every item.
    UColorTheme(const UColorTheme& other);
    UColorTheme& operator=(const UColorTheme&) = delete;
    ~UColorTheme() override;

    const char* getName() const { return name.str(); }
    // Takes the item over.
    void addItem(UColorThemeItem* item);
    // Takes the item out and releases it; false when it is not in the theme.
    bool removeItem(UColorThemeItem* item);
    int32 getItemCount() const { return int32(items.size()); }
    UColorThemeItem* getItem(int32 index) const;
    // The first item of that name; with create a black one is appended when there is none.
    UColorThemeItem* findItem(const char* itemName, bool create);
    // False (out unchanged) without an item of that name.
    bool getColor(UColor& out, const char* itemName) const;
    // A default colour without an item of that name.
    UColor getColor(const char* itemName) const;

    // "Items": one set per item with "id" and its colour.
    bool storeAttributes(FAttributes& attributes) override;
    // Items the stored form names (not an empty "id") load their colour, made when missing;
    // the others stay.
    bool loadAttributes(FAttributes& attributes) override;

private:
    UColorThemeItem* find(const char* itemName) const;

    FString name;
    std::vector<UColorThemeItem*> items;
};
