#include "framework/ui/controls/UCustomSettingsDlgController.h"

#include "framework/foundation/FPreset.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UPresetController.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>
#include <vector>

namespace {
// Scroll bar, border and selection, several rows at once.
constexpr uint32 kListStyle = 0x40012;
constexpr int32 kScrollBarSize = 16;
constexpr int32 kTitleIndent = 3;
} // namespace

// --- UCustomItemsDef ---

UCustomSettingsItem* UCustomItemsDef::getItemAt(int32 row) const {
    if (!settings || row < 0) return nullptr;
    for (int32 p = 0; p < settings->countItems(); ++p) {
        UCustomSettingsItem* item = settings->getItem(p);
        if (item->isFixed() || int32(item->isHidden()) != hiddenList) continue;
        if (row-- == 0) return item;
    }
    return nullptr;
}

int32 UCustomItemsDef::countItems() const {
    int32 count = 0;
    while (getItemAt(count))
        ++count;
    return count;
}

void UCustomItemsDef::refresh(bool redraw) {
    if (!matrix) return;
    const int32 rows = countItems();
    if (rows != matrix->getRowCount())
        matrix->setRowCount(rows);
    else if (redraw)
        matrix->redrawRow(-1);
}

bool UCustomItemsDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    UCustomSettingsItem* item = column == 0 ? getItemAt(row) : nullptr;
    if (!port || !item) return false;
    const UFont saved = port->getFont();
    const bool disabled = !settings || !settings->isItemEnabled(item);
    if (disabled && saved.getColor() == UColor(0)) {
        UFont gray(saved);
        gray.setColor(UColor(kDisabledColor));
        port->setFont(gray);
    }
    URect text(cell);
    text.left += kTitleIndent;
    port->drawStringInRect(item->title.str(), text, 1, 0);
    port->setFont(saved);
    return true;
}

// --- UCustomSettingsDlgController ---

UCustomSettingsDlgController::UCustomSettingsDlgController(const char* name, UCustomViewSettings* edited)
    : UDialogController(name), settings(edited) {
    values.addBoolValue(this, kShowItems, "showItems");
    values.addBoolValue(this, kHideItems, "hideItems");
    values.addBoolValue(this, kMoveUp, "moveUp");
    values.addBoolValue(this, kMoveDown, "moveDown");
    if (settings) settings->addDependent(this);
}

UCustomSettingsDlgController::~UCustomSettingsDlgController() {
    if (presets) presets->release();
    if (settings) settings->removeDependent(this);
}

CmObject* UCustomSettingsDlgController::getValue(const char* name) {
    return values.getValue(name);
}

IController* UCustomSettingsDlgController::getController(const char* name) {
    if (!name || std::strcmp(name, "Preset") != 0 || !settings || settings->getName().isEmpty()) return nullptr;
    if (!presets) {
        FPresetList* list = FPresetPool::getGlobal().getPresetList(settings->getName().str(), 0, nullptr);
        if (!list) return nullptr;
        presets = new UPresetController(new UPresetListValue(settings, list, settings));
    }
    return presets;
}

UView* UCustomSettingsDlgController::createView(FViewNode* description, UIDescription*) {
    if (!description || !description->getName().str()) return nullptr;
    const char* name = description->getName().str();
    UCustomItemsDef** slot = std::strcmp(name, "visibleItems") == 0  ? &visibleList
                             : std::strcmp(name, "hiddenItems") == 0 ? &hiddenList
                                                                     : nullptr;
    if (!slot) return nullptr;
    auto* def = new UCustomItemsDef(settings, slot == &hiddenList);
    *slot = def;
    // The matrix view adopts the definition.
    auto* view = new UMatrixView(description->getRect(), kListStyle, def, nullptr, kScrollBarSize, 0);
    def->refresh(false);
    return view;
}

void UCustomSettingsDlgController::toggleSelected(UCustomItemsDef* list) {
    UMatrixView* view = list ? list->getMatrixView() : nullptr;
    if (!view || !visibleList || !hiddenList) return;
    std::vector<UCustomSettingsItem*> chosen;
    for (int32 row = 0; row < view->getRowCount(); ++row)
        if (view->isRowSelected(row))
            if (UCustomSettingsItem* item = list->getItemAt(row); item && !item->isFixed()) chosen.push_back(item);
    if (chosen.empty()) return;
    for (UCustomSettingsItem* item : chosen)
        item->setHidden(!item->isHidden());
    view->deselectAll();
    hiddenList->refresh(false);
    visibleList->refresh(false);
    settings->setVariant(-1);
    settings->rebuild();
}

void UCustomSettingsDlgController::moveSelected(bool up) {
    UMatrixView* view = visibleList ? visibleList->getMatrixView() : nullptr;
    if (!view || view->getFirstSelectedRow() < 0) return;
    const int32 first = view->getFirstSelectedRow(), last = view->getLastSelectedRow();
    UCustomSettingsItem* anchor = visibleList->getItemAt(up ? first - 1 : last + 1);
    if (!anchor) return;
    CmLinkedList moved;
    moved.setOwnership(CmContainer::kNone);
    for (int32 i = 0; i < view->getRowCount(); ++i) {
        const int32 row = up ? i : view->getRowCount() - 1 - i;
        if (!view->isRowSelected(row)) continue;
        if (UCustomSettingsItem* item = visibleList->getItemAt(row); item && !item->isFixed()) moved.add(item);
    }
    if (up)
        settings->moveItemsBefore(anchor, moved);
    else
        settings->moveItemsAfter(anchor, moved);
    UWindow* window = view->getWindow();
    const bool wasSuspended = window && window->isDrawingSuspended();
    if (window && !wasSuspended) window->setDrawingSuspended(true);
    view->deselectAll();
    for (int32 row = 0; row < view->getRowCount(); ++row)
        if (moved.containsPointer(visibleList->getItemAt(row))) view->selectRow(row);
    if (window && !wasSuspended) window->setDrawingSuspended(false);
    view->redrawRow(-1);
    settings->setVariant(-1);
    settings->rebuild();
}

void UCustomSettingsDlgController::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (sender == settings) {
        if (message == kDestroyed) {
            settings = nullptr;
            return;
        }
        if (hiddenList) hiddenList->refresh(true);
        if (visibleList) visibleList->refresh(true);
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != kChanged) return;
    switch (value->getTag()) {
    case kOkTag:
        closeDialog();
        break;
    case kShowItems:
    case kHideItems:
        if (!settings || !value->getValue()) break;
        value->setValue(0);
        toggleSelected(value->getTag() == kShowItems ? hiddenList : visibleList);
        break;
    case kMoveUp:
    case kMoveDown:
        if (!settings || !value->getValue()) break;
        value->setValue(0);
        moveSelected(value->getTag() == kMoveUp);
        break;
    default:
        UDialogController::update(sender, message);
        break;
    }
}
