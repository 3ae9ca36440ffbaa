/*
 * Shows a row of colour cells, the default colour first and then the set's entries, with an
 * optional label below that names the selected one. Items here are cell numbers, one more than the
 * entry index, and runPopup() converts back when a cell is picked. The constructor fixes the cell
 * count and the layout, on which drawing, hit testing and the window shape rely.
 */
#include "framework/ui/windows/UColorSetView.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/views/IWindowShape.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UColorSet.h"

#include <algorithm>

namespace {

constexpr int32 kLabelFont = 5;
constexpr int32 kBackgroundBrush = 32, kStripPen = 33;

UScheme* systemScheme(const UView* view) {
    UScheme* scheme = UScheme::getSystemScheme();
    return scheme ? scheme : schemeOrStandard(view);
}

} // namespace

UColorSetView::UColorSetView(int32 cellWidth, int32 height, UColorSet* set, const UColor& defaultColor, bool withLabels)
    : UView(URect()), UPopupSelector(this), set(set), defaultColor(defaultColor),
      itemCount((set ? set->count() : 0) + 1) {
    // Three entries at width 22 and height 16 give four cells and a strip from (2, 2) to (90, 18);
    // the 4 added to r further down leaves a margin of 2 on each side.
    strip = URect(0, 0, cellWidth * itemCount, height);
    strip.offsetBy(2, 2);
    URect r(strip);
    if (withLabels) {
        UScheme* current = UScheme::getCurrentScheme();
        const UFont& font = (current ? current : schemeOrStandard(nullptr))->getFont(kLabelFont);
        URect area;
        auto measure = [&](const char* text) {
            URect bounds;
            measureStringBounds(font, text, bounds);
            bounds.moveTo(UPoint(0, 0));
            if (area.isEmpty())
                area = bounds;
            else
                area.join(bounds);
        };
        // Measures every text the label can show, so the area fits the longest and need not change
        // with the selection.
        measure(kDefaultText);
        measure(kNoChangeText);
        // Without a set itemCount is 1 and the loop starts at -1, so set is not touched.
        for (int32 i = itemCount - 2; i >= 0; --i)
            measure(set->getEntryName(i).str());
        area.right += 16;
        area.bottom += 4;
        area.moveTo(UPoint(strip.left, strip.bottom + 4));
        labelArea = area;
        r.join(labelArea);
    }
    r.right += 4;
    r.bottom += 4;
    frame = r;
    updateClientRect();
}

UColorSetView::~UColorSetView() {
    if (shape) shape->release();
}

void UColorSetView::setSelectedItem(int32 item) {
    selected = item;
    // Before the view is on screen, as in runPopup(), the item is only stored.
    if (!isVisible()) return;
    invalidateAll();
    if (UWindow* window = getWindow()) window->update(true);
}

const char* UColorSetView::getLabelText() const {
    // Items are not range-checked when set; one outside the cells, such as -1, gets this text.
    if (selected < 0 || selected >= itemCount) return kNoChangeText;
    if (selected == 0) return kDefaultText;
    return set->getEntryName(selected - 1).str();
}

bool UColorSetView::draw(const URect&) {
    UDrawPort port(this);
    UScheme* system = systemScheme(this);
    port.setBrush(system->getBrush(kBackgroundBrush));
    port.fillRect(URect(0, 0, getWidth(), getHeight()));
    port.setPen(system->getPen(kStripPen));
    port.frameRect(strip);
    const int32 c = strip.getWidth() / itemCount;
    URect cell(strip.left, strip.top, strip.left + c, strip.bottom);
    for (int32 i = 0; i < itemCount; ++i) {
        const UColor color = i == 0 ? defaultColor : set->getColor(i - 1);
        if (i == selected) {
            // Fills the whole cell first and then the colour 2 further in, which leaves a frame
            // around the selected cell.
            port.setBrush(UBrush(0));
            port.fillRect(cell);
            URect inner(cell);
            inner.inset(2);
            port.setBrush(UBrush(color));
            port.fillRect(inner);
        } else {
            port.setBrush(UBrush(color));
            port.fillRect(cell);
        }
        cell.offsetBy(c, 0);
    }
    if (!labelArea.isEmpty()) {
        port.setBrush(system->getBrush(kBackgroundBrush));
        port.fillRect(labelArea);
        port.setFont(schemeOrStandard(this)->getFont(kLabelFont));
        port.drawStringInRect(getLabelText(), labelArea, 1, 8);
    }
    return true;
}

bool UColorSetView::findItemAt(const UPoint& where, int32* item, int32* column) {
    if (!URect(0, 0, getWidth(), getHeight()).pointInside(where)) return false;
    const int32 c = std::max(1, strip.getWidth() / itemCount);
    // With strip.left 2 and cells 22 wide, x 50 gives 48 / 22, so cell 2. Points in the margins or
    // over the label also get a cell, by x alone.
    const int32 found = std::clamp((where.x - strip.left) / c, 0, itemCount - 1);
    if (item) *item = found;
    return true;
}

void UColorSetView::setItemSelected(int32 item, int32, bool state) {
    // Deselecting is ignored: the old cell stays selected until another is chosen.
    if (state) setSelectedItem(item);
}

bool UColorSetView::getSelectedItem(int32* item, int32*) {
    if (item) *item = selected;
    return true;
}

IWindowShape* UColorSetView::getWindowShape() {
    // Built on the first call and kept; the view holds this reference until its destructor.
    if (!shape) {
        URect grown(strip);
        grown.inset(-1);
        shape = new UWindowShape(grown);
        const UWindowShape label(labelArea);
        shape->combine(label, 0);
    }
    return shape;
}

bool UColorSetView::runPopup(UColorSet* set, int32& item, const UPoint& where, const UColor& defaultColor,
                             int32 cellWidth, int32 height) {
    // The pop-up window holds its own reference while it shows the view.
    auto* view = new UColorSetView(cellWidth, height, set, defaultColor, true);
    view->setSelectedItem(item);
    int32 row = -1, column = -1;
    const bool picked = view->popup(where, &row, &column, 0x10000000);
    view->release();
    if (!picked) return false;
    // Cell 0 becomes -1, the default, and cell 3 becomes entry 2. Without a pick, item stays as
    // the caller passed it.
    item = row - 1;
    return true;
}

int32 UColorSetView::runPopup(UColorSet* set, const UColor& defaultColor, const UPoint& where, int32 item,
                              int32 cellWidth, int32 height) {
    int32 picked = item;
    runPopup(set, picked, where, defaultColor, cellWidth, height);
    return picked;
}
