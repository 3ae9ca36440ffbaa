/*
 * Edits a clone of a preset list through a list view whose rows match the clone's presets one to
 * one, so a row number doubles as a preset index. Renaming and deleting change the clone first and
 * the view only if that succeeded, which keeps the two in step. The original changes only when OK
 * copies the clone back. The buttons report through update(), which tells them apart by the tag of
 * their value.
 */
#include "framework/ui/values/UOrganizePresetsDialog.h"

#include "framework/foundation/FPreset.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UStringList.h"

namespace {

enum : int32 { kMarginMetric = 0, kButtonHeightMetric = 1, kButtonWidthMetric = 2 };
constexpr int32 kListStyle = 0x40012;

UTranslatableString organizeText{"Organize Presets", false};
UTranslatableString presetsText{"Presets", false};
UTranslatableString renameText{"Rename", false};
UTranslatableString deleteText{"Delete", false};
UTranslatableString askTitleText{"Type In Preset Name", false};
UTranslatableString askLabelText{"Name", false};

} // namespace

UOrganizePresetsDialog::UOrganizePresetsDialog(FPresetList* presets, const char* title)
    : UModalDialog(URect(0, 0, kWidth, kHeight), kStyle, title ? title : organizeText.getText()),
      organisedList(presets), workingCopy(presets ? static_cast<FPresetList*>(presets->clone()) : nullptr) {
    UScheme* scheme = getScheme();
    const int32 m0 = scheme ? scheme->getMetric(kMarginMetric) : 8;
    const int32 m1 = scheme ? scheme->getMetric(kButtonHeightMetric) : 20;
    const int32 m2 = scheme ? scheme->getMetric(kButtonWidthMetric) : 70;
    const int32 w = getWidth(), h = getHeight();

    // With the fallback metrics 8 and 20 and a height of 250, the list ends at 178 and the button
    // row below starts at 186, one margin lower.
    list = new UStringList(URect(m0, m0, w - m0, h - 4 * m0 - 2 * m1), kListStyle, 0, presetsText.getText());
    for (int32 i = 0; workingCopy && i < workingCopy->getPresetCount(); ++i) {
        const char* name = workingCopy->getPresetName(i);
        // A preset without a name still gets a row; leaving it out would shift the later rows away
        // from their presets.
        list->addString(name ? name : "");
    }
    addView(list);

    const int32 top = h - 3 * m0 - 2 * m1;
    // Placed from the right edge inwards: with width 180, margin 8 and button width 70, Delete
    // spans 102..172 and Rename 24..94.
    const URect deleteRect(w - m0 - m2, top, w - m0, top + m1);
    const URect renameRect(deleteRect.left - m0 - m2, top, deleteRect.left - m0, top + m1);
    const std::pair<URect, int32> buttons[] = {{renameRect, kRenameTag}, {deleteRect, kDeleteTag}};
    for (const auto& [rect, tag] : buttons) {
        auto* value = new UValue;
        value->setController(this, tag, false);
        addView(new UTextButton(rect, 1, value, tag == kRenameTag ? renameText.getText() : deleteText.getText()));
        // The button holds the value from here on, so the creator's reference goes.
        value->release();
    }
    addOkCancelButtons(kOkTag, kCancelTag);
}

UOrganizePresetsDialog::~UOrganizePresetsDialog() {
    if (workingCopy) workingCopy->release();
}

void UOrganizePresetsDialog::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    // Only a nonzero value triggers an action, so a button value going back to 0 doesn't run it
    // again.
    if (!value || value->getValue() == 0) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case kOkTag:
        // Written back before close(), since the destructor releases the working copy.
        if (organisedList && workingCopy) organisedList->assignFrom(*workingCopy);
        close();
        break;
    case kCancelTag:
        close();
        break;
    case kRenameTag:
        renameSelected();
        break;
    case kDeleteTag:
        deleteSelected();
        break;
    default:
        UModalDialog::update(sender, message);
    }
}

void UOrganizePresetsDialog::renameSelected() {
    // Only the first selected row is renamed, whereas deleteSelected() takes them all. With no
    // selection the row is negative and nothing happens.
    const int32 row = list->getFirstSelectedRow();
    if (row < 0 || !workingCopy) return;
    FTypes::String name;
    if (!UCommonDialog::askString(askTitleText.getText(), askLabelText.getText(), list->getString(row).str(), name))
        return;
    // If the list refuses the name, the row keeps its old text.
    if (workingCopy->renamePreset(row, name.str() ? name.str() : ""))
        list->setString(row, name.str() ? name.str() : "");
}

void UOrganizePresetsDialog::deleteSelected() {
    if (!workingCopy) return;
    // Runs from the last row up, because a removal shifts the rows after it. With rows 1 and 2
    // selected, going upwards would move the old row 2 to 1 and skip it.
    for (int32 row = list->getCount(); row-- > 0;)
        if (list->isRowSelected(row) && workingCopy->removePreset(row)) list->removeString(row);
}
