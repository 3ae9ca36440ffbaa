#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/views/UPopupSelector.h"
#include "framework/ui/views/UView.h"

class UColorSet;
class UWindowShape;

// A colour set as a strip of cells with a label below, popped up to pick one: item 0 is the
// caller's default colour, items 1 to n the set's entries. The label names the highlighted item.
class UColorSetView : public UView, public UPopupSelector {
public:
    // The strip follows the set's entry count at construction; a missing set counts as empty.
    UColorSetView(int32 cellWidth, int32 height, UColorSet* set, const UColor& defaultColor, bool withLabels);
    ~UColorSetView() override;
    UColorSetView(const UColorSetView&) = delete;
    UColorSetView& operator=(const UColorSetView&) = delete;

    int32 getItemCount() const { return itemCount; }
    int32 getSelectedItem() const { return selected; }
    // Redraws at once while shown.
    void setSelectedItem(int32 item);
    const URect& getStrip() const { return strip; }
    const URect& getLabelArea() const { return labelArea; }
    // "Default Color" for item 0, the entry's name for the others, "No Change" for none.
    const char* getLabelText() const;

    bool draw(const URect& updateRect) override;

    // The whole client area answers an item: the cell whose columns hold the point's x, limited
    // to the items.
    bool findItemAt(const UPoint& where, int32* item, int32* column) override;
    void setItemSelected(int32 item, int32 column, bool state) override;
    bool getSelectedItem(int32* item, int32* column) override;
    IWindowShape* getWindowShape() override;

    // Pops the set up at the screen point with the item highlighted; on a pick, item becomes the
    // picked entry index (-1 for the default colour) and the answer is true.
    static bool runPopup(UColorSet* set, int32& item, const UPoint& where, const UColor& defaultColor, int32 cellWidth,
                         int32 height);
    // The picked entry index, or the item as it was.
    static int32 runPopup(UColorSet* set, const UColor& defaultColor, const UPoint& where, int32 item, int32 cellWidth,
                          int32 height);

    static constexpr const char* kDefaultText = "Default Color";
    static constexpr const char* kNoChangeText = "No Change";

private:
    UColorSet* set;
    UColor defaultColor;
    int32 itemCount;
    int32 selected = -1;
    URect strip;
    URect labelArea;
    UWindowShape* shape = nullptr;
};
