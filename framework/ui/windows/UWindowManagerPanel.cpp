#include "framework/ui/windows/UWindowManagerPanel.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowManager.h"

#include <cerrno>
#include <cstdlib>

CM_IMPLEMENT_CLASS(UWindowManagerPanel, UPanel, 0)

namespace {

constexpr int32 kPanelStyle = 0x430D3;
constexpr int32 kEditFont = 9, kEditBrush = 28;

struct ValueRow {
    int32 tag;
    const char* name;
};
// In the order the panel adds them.
constexpr ValueRow kValues[] = {{UWindowManagerPanel::kNewWorkspace, "newWorkspace"},
                                {UWindowManagerPanel::kRemoveWorkspace, "removeWorkspace"},
                                {UWindowManagerPanel::kActivateWorkspace, "activateWorkspace"},
                                {UWindowManagerPanel::kNewLayout, "newLayout"},
                                {UWindowManagerPanel::kRemoveLayout, "removeLayout"},
                                {UWindowManagerPanel::kRestoreLayout, "restoreLayout"},
                                {UWindowManagerPanel::kWorkspaceToLayout, "workspace2layout"},
                                {UWindowManagerPanel::kLayoutToWorkspace, "layout2workspace"},
                                {UWindowManagerPanel::kOk, "ok"},
                                {UWindowManagerPanel::kUseIds, "useIDs"},
                                {UWindowManagerPanel::kKeepOpen, "keepOpen"},
                                {UWindowManagerPanel::kProjectLayouts, "projectLayouts"},
                                {UWindowManagerPanel::kAutoInstantiate, "autoInstantiateLayouts"}};

UTranslatableString organizeTitle{"Organize Workspaces", false};
UTranslatableString projectTitle{"Workspace Presets (in Project)", false};
UTranslatableString globalTitle{"Workspace Presets (Global)", false};

} // namespace

UWindowManagerPanel::UWindowManagerPanel() : UPanel(URect(100, 100, 400, 400), kPanelStyle, organizeTitle.getText()) {
    UWindowManager* manager = UWindowManager::instance();
    const int16 options = manager ? manager->getFlags() : int16(UWindowManager::kAutoInstantiate);
    for (const ValueRow& row : kValues)
        values.addBoolValue(this, row.tag, row.name);
    values.setTagValue(kUseIds, (options & UWindowManager::kUseLayoutIds) ? 1 : 0);
    values.setTagValue(kKeepOpen, 1);
    values.setTagValue(kProjectLayouts, (options & UWindowManager::kUseProjectLayouts) ? 1 : 0);
    values.setTagValue(kAutoInstantiate, (options & UWindowManager::kAutoInstantiate) ? 1 : 0);

    UView* view = UIWizard::getInstance()->createView("WindowManagerPanel", this);
    if (!view) return;
    addView(view);
    const UScheme* scheme = schemeOrStandard(this);
    const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2),
                m9 = scheme->getMetric(9);
    sizeToFit(m0, m0);
    view->setAttachment(int16(kAttachMask));
    setSizeLimits(URect(3 * m2 + 6 * m0 + 60, 2 * m9 + 2 * m1 + 12 * m0 + 150, 6 * m2 + 10 * m0 + 140, 10000));
}

UWindowManagerPanel::~UWindowManagerPanel() {
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        pool->setInt("Window Manager", "Keep Open", values.getTagValue(kKeepOpen));
    // Controls may keep a value after the panel is gone: it must not reach back.
    for (int32 i = 0; i < values.getCount(); ++i)
        if (UValue* value = values.getValueAt(i)) value->setController(nullptr, value->getTag(), false);
}

const char* UWindowManagerPanel::layoutsTitleText(bool projectLayouts) {
    return projectLayouts ? projectTitle.getText() : globalTitle.getText();
}

UView* UWindowManagerPanel::viewCreated(UView* view, FViewNode*) {
    if (!view || view->getName() != "layoutsTitle" || !view->isKindOf("ULabel")) return view;
    layoutsTitle = static_cast<ULabel*>(view);
    layoutsTitle->setName(layoutsTitleText(values.getTagValue(kProjectLayouts) > 0));
    return view;
}

// --- the list definition ---

UWindowLayout* UWindowManagerDef::rowLayout(int32 row) const {
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    if (!manager) return nullptr;
    return workspaces ? manager->getWorkspace(row) : manager->getLayout(row);
}

int32 UWindowManagerDef::getRowCount() const {
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    if (!manager) return 0;
    return workspaces ? manager->getWorkspaceCount() : manager->getLayoutCount();
}

const char* UWindowManagerDef::getRowText(int32 row) {
    const UWindowLayout* layout = rowLayout(row);
    if (!layout) return nullptr;
    const char* text = layout->getName().str();
    return text ? text : "";
}

bool UWindowManagerDef::editRowName(const URect& cell, int32 row) {
    // Rows past the tag range could not report their new name.
    if (!matrix || row < 0 || row >= kTagRange || !rowLayout(row)) return false;
    auto* value = new UStringValue(getRowText(row));
    auto* edit = new UTextEdit(cell, 0, value, nullptr, 0);
    value->release();
    const UScheme* scheme = schemeOrStandard(edit);
    edit->setFont(scheme->getFont(kEditFont));
    edit->setBrush(scheme->getBrush(kEditBrush));
    value->setController(this, kNameTag + row, false);
    matrix->setEditControl(edit, true);
    return true;
}

void UWindowManagerDef::update(CmObject* sender, int32) {
    if (!sender || !sender->isKindOf("UStringValue")) return;
    auto* value = static_cast<UStringValue*>(sender);
    const int32 tag = value->getTag();
    const bool naming = tag >= kNameTag && tag < kNameTag + kTagRange;
    const bool numbering = tag >= kIdTag && tag < kIdTag + kTagRange;
    if (!naming && !numbering) return;
    UWindowLayout* layout = rowLayout(naming ? tag - kNameTag : tag - kIdTag);
    if (!layout) return;
    const char* text = value->getText().str();
    if (naming) {
        layout->setName(text);
    } else {
        // Nothing readable, and what no ID can be, means none.
        char* end = nullptr;
        errno = 0;
        long id = text ? std::strtol(text, &end, 10) : -1;
        if (!text || end == text || errno == ERANGE || id < -1 || id > 0x7FFFFFFF) id = -1;
        layout->setId(int32(id));
    }
    if (UWindowManager* manager = UWindowManager::getInstanceIfAny()) {
        manager->setModified();
        manager->changed(1);
    }
}
