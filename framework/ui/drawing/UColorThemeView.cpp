/*
 * Draws and edits the rows of a colour theme, and hosts that list in a view with a preset row
 * under it. A click reaches editCell, which picks a colour, renames or removes an item, or adds
 * one. While the colour dialog runs, its messages arrive in update, which recolours the item and
 * applies the theme through the manager. The view is registered with the manager and refreshes its
 * list in colorThemeChanged. The editing pointer ties both paths together: it marks the item whose
 * rows update redraws itself.
 */
#include "framework/ui/drawing/UColorThemeView.h"

#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColorTheme.h"
#include "framework/ui/drawing/UColorThemeManager.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/UPresetView.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UColorSelector.h"

namespace {

constexpr uint32 kListStyle = 0x3001A;
// kMarginMetric is an index into the scheme's metrics, not a width; the metric it selects is the
// gap between the list and the preset row.
constexpr int32 kSwatchWidth = 20, kHeaderHeight = 16, kMarginMetric = 0;
constexpr int32 kAddRowFont = 9, kAddRowColor = 7;
enum : int32 { kTextAddItem = 3, kTextRenameItem = 4, kTextName = 5 };

bool sameColor(const UColor& a, const UColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

// --- the list's definition ---

bool UThemeMatrixDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    // Rows 0 to count - 1 are items and row count is the adding row: with 5 items, row 5 shows the
    // "<...>" text.
    if (!port || !theme || row < 0) return true;
    UColorThemeItem* item = theme->getItem(row);
    if (item) {
        if (column == kSwatchColumn) {
            UColor color;
            itemToColor(*item, color);
            port->setBrush(UBrush(color));
            port->fillRect(cell);
        } else if (column == kNameColumn) {
            port->drawStringInRect(item->getName(), cell, 1, 2);
        }
    } else if (row == theme->getItemCount() && column == kNameColumn) {
        // A separate font object, so that the colour set next stays out of the scheme's font.
        UFont font(schemeOrStandard(matrix)->getFont(kAddRowFont));
        font.setColor(UColor(kAddRowColor));
        port->setFont(font);
        FTypes::String text;
        text.format("<%s...>", UColorThemeManager::getEditorText(kTextAddItem));
        port->drawStringInRect(text.str(), cell, 1, 2);
    }
    return true;
}

bool UThemeMatrixDef::editCell(URect&, int32 column, int32 row, bool) {
    if (!theme || row < 0) return true;
    UColorThemeItem* item = theme->getItem(row);
    // The swatch cell of the adding row matches no branch, so a click there does nothing.
    if (item && column == kSwatchColumn)
        pickColor(item);
    else if (item && column == kNameColumn)
        renameItem(item, row);
    else if (!item && row == theme->getItemCount() && column == kNameColumn)
        addItem();
    return true;
}

void UThemeMatrixDef::pickColor(UColorThemeItem* item) {
    // One picker at a time: the picker's own run loop could deliver a second click.
    if (editing) return;
    // The starting colour is kept for the whole run, because the item itself changes with each
    // colour applied.
    UColor color;
    itemToColor(*item, color);
    editing = item;
    selector = new UColorSelector(0);
    selector->setColor(color);
    // Registered after the starting colour is set, so that setting it is not reported to update.
    selector->addDependent(this);
    selector->run();
    // The dialog applied each "Apply" at once: a Cancel takes the item and the theme back.
    if (selector->wasCancelled()) selector->setColor(color);
    // Must follow the restore above: update is what carries the colour back to the item, and it
    // needs selector and editing still set.
    selector->removeDependent(this);
    selector->release();
    selector = nullptr;
    editing = nullptr;
}

void UThemeMatrixDef::update(CmObject* sender, int32 message) {
    if (!selector || sender != selector || !editing) {
        UMatrixDef::update(sender, message);
        return;
    }
    UColor current;
    itemToColor(*editing, current);
    // A dialog message that leaves the colour as it was ends here, so the theme is not applied
    // again for nothing.
    if (sameColor(current, selector->getColor())) return;
    editing->setColor(selector->getColor());
    // Passing the item lets colorThemeChanged recognise it and leave the redrawing to the rows
    // below.
    UColorThemeManager::get().applyTheme(theme, editing);
    if (!matrix) return;
    const int32 row = matrix->getCurrentRow();
    matrix->redrawRow(row);
    // A picker started from the keyboard may edit a row other than the current one.
    for (int32 i = 0; i < theme->getItemCount(); ++i)
        if (theme->getItem(i) == editing && i != row) matrix->redrawRow(i);
}

void UThemeMatrixDef::renameItem(UColorThemeItem* item, int32 row) {
    FTypes::String name;
    if (!UCommonDialog::askString(UColorThemeManager::getEditorText(kTextRenameItem),
                                  UColorThemeManager::getEditorText(kTextName), item->getName(), name))
        return;
    if (name.length() > 0) {
        item->setName(name.str());
        if (matrix) matrix->redrawRow(row);
        return;
    }
    // An item being picked is kept: pickColor and update still hold a pointer to it.
    if (editing == item) return;
    theme->removeItem(item);
    updateRowCount();
}

void UThemeMatrixDef::addItem() {
    auto* choices = new UStringListValue;
    for (int32 i = 0; i < UScheme::kColorCount; ++i) {
        FTypes::String choice;
        choice.format("scheme.%s", UScheme::getColorName(i));
        choices->addString(choice.str());
    }
    FTypes::String name;
    const bool ok = UCommonDialog::askChoice(UColorThemeManager::getEditorText(kTextAddItem),
                                             UColorThemeManager::getEditorText(kTextName), "", name, choices);
    // Released before the test, so that a declined dialog gives up the list too.
    choices->release();
    if (!ok || name.length() == 0) return;
    theme->findItem(name.str(), true);
    // The count is read from the theme again, so it is right whether or not findItem made a new
    // item.
    updateRowCount();
}

void UThemeMatrixDef::updateRowCount() {
    // The extra row is the adding one: 5 items give 6 rows, and an empty theme still has one.
    if (matrix && theme) matrix->setRowCount(theme->getItemCount() + 1);
}

// --- the editor view ---

UColorThemeView::UColorThemeView(const URect& frame, UColorTheme* theme) : UView(frame) {
    // A 200 x 300 frame gives a 200 x 240 list, with columns of 20 and 180.
    const URect listRect(0, 0, frame.getWidth(), frame.getHeight() - kPresetAreaHeight);
    definition = new UThemeMatrixDef(theme);
    auto* columns = new UColumnList(3);
    columns->addColumn(kSwatchWidth, nullptr, -1, 0);
    columns->addColumn(listRect.getWidth() - kSwatchWidth, nullptr, -1, 0);
    auto* list = new UMatrixView(listRect, kListStyle, definition, columns, kHeaderHeight, 0);
    list->setAttachment(int16(kAttachLeft | kAttachTop | kAttachRight | kAttachBottom));
    definition->updateRowCount();
    // The list has to be added first, since getMatrixView looks for it at child 0.
    addView(list);

    if (theme) {
        const int32 m = schemeOrStandard(this)->getMetric(kMarginMetric);
        UColorThemeManager& manager = UColorThemeManager::get();
        auto* presets = new UPresetListValue(theme, UColorThemeManager::getPresetList(*theme), &manager);
        auto* row = new UPresetView(UPoint(listRect.left, listRect.bottom + m), presets, true);
        row->setAttachment(int16(kAttachBottom));
        addView(row);
        presets->release();
    }
    // Comes last, once the list and the definition that colorThemeChanged uses exist.
    UColorThemeManager::get().addDependent(static_cast<IColorThemeDependent*>(this), 0);
}

UColorThemeView::~UColorThemeView() {
    // The same base pointer as at registration; without this the manager would keep a pointer to a
    // destroyed view.
    UColorThemeManager::get().removeDependent(static_cast<IColorThemeDependent*>(this));
}

UMatrixView* UColorThemeView::getMatrixView() const {
    return dynamic_cast<UMatrixView*>(getChild(0));
}

void UColorThemeView::colorThemeChanged(UColorTheme*, UColorThemeItem* item) {
    UMatrixView* list = getMatrixView();
    if (!list) return;
    // The rows are the list's own theme's, whichever theme was applied.
    definition->updateRowCount();
    // The row count is already up to date here; only the full redraw is skipped, as update redraws
    // the picked item's rows.
    if (item && item == definition->getEditingItem()) return;
    list->invalidateAll();
    if (UWindow* window = getWindow()) window->update(true);
}
