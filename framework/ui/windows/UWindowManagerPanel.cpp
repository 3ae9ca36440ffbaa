/*
 * Lets the user create, remove, activate and lock workspaces and layouts from two lists and a set
 * of buttons. The panel registers named values, then has the skin template built around them, with
 * createView and viewCreated supplying the lists and the title label. A pressed button changes its
 * value, which arrives in the panel's update and becomes a call on the window manager; the
 * manager's own change message comes back through the same method and refreshes the lists. Clicks,
 * keys and in-place edits inside a list go to its UWindowManagerDef instead, which calls the
 * manager directly. Rows are plain indexes into the manager's lists, so code that removes or
 * toggles several of them collects the indexes before acting. The "keepOpen" value is shared by
 * both paths and decides whether an activation closes the panel.
 */
#include "framework/ui/windows/UWindowManagerPanel.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/FViewNode.h"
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

CM_IMPLEMENT_CLASS(UWindowManagerPanel, UPanel, 0)

namespace {

constexpr int32 kPanelStyle = 0x430D3;
constexpr int32 kEditFont = 9, kEditBrush = 28;

// Joins the two keys of a value: update switches on the tag, while getValue looks the value up by
// name. The tags are not in the order of the rows, so a value has to be addressed by tag and not
// by its position in the table.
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

// These texts are asked for with getText at the moment they are shown, not copied into constants.
UTranslatableString organizeTitle{"Organize Workspaces", false};
UTranslatableString projectTitle{"Workspace Presets (in Project)", false};
UTranslatableString globalTitle{"Workspace Presets (Global)", false};
UTranslatableString activeNotRemovable{"The active workspace cannot be removed!", false};
UTranslatableString undefinedText{"Undefined", false};

// Standard colours of the cells.
constexpr int32 kActiveRowColor = 19, kCrossColor = 18, kDimmedColor = 7, kBoxColor = 28;
// Keeps text off the cell's edge. editCell applies the same inset to the name editor, so that the
// edited text lies over the drawn text.
constexpr int32 kTextInset = 3;

struct ColumnRow {
    int32 width;
    const char* title;
    int32 minWidth;
};
// The position in this table is the column number that drawCell and editCell receive, so the order
// must match kNumberColumn to kIdColumn. The ID column has to stay last, because the layouts list
// simply stops before it.
constexpr ColumnRow kColumns[] = {{25, "#", 15}, {185, "Name", 50}, {55, "Locked", 15}, {25, "ID", 15}};

// The selected rows in order, taken before acting: a change of the lists clears the selection.
std::vector<int32> selectedRows(UMatrixView* list) {
    // A null list gives an empty result, so callers can loop over it without a check.
    std::vector<int32> rows;
    for (int32 row = 0; list && row < list->getRowCount(); ++row)
        if (list->isRowSelected(row)) rows.push_back(row);
    return rows;
}

} // namespace

// The order matters: the values must exist and hold their settings before the view is created,
// because building the lists looks up "keepOpen" and titling the label reads kProjectLayouts.
// Without a manager the options start as if only auto-instantiation were on.
UWindowManagerPanel::UWindowManagerPanel() : UPanel(URect(100, 100, 400, 400), kPanelStyle, organizeTitle.getText()) {
    UWindowManager* manager = UWindowManager::instance();
    const int16 options = manager ? manager->getFlags() : int16(UWindowManager::kAutoInstantiate);
    for (const ValueRow& row : kValues)
        values.addBoolValue(this, row.tag, row.name);
    values.setTagValue(kUseIds, (options & UWindowManager::kUseLayoutIDs) ? 1 : 0);
    values.setTagValue(kKeepOpen, 1);
    values.setTagValue(kProjectLayouts, (options & UWindowManager::kUseProjectLayouts) ? 1 : 0);
    values.setTagValue(kAutoInstantiate, (options & UWindowManager::kAutoInstantiate) ? 1 : 0);

    UView* view = UIWizard::getInstance()->createView("WindowManagerPanel", this);
    // Without a view the panel stays empty and does not register with the manager. The list and
    // label pointers then remain null, which the methods using them check for.
    if (!view) return;
    addView(view);
    const UScheme* scheme = schemeOrStandard(this);
    const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2),
                m9 = scheme->getMetric(9);
    sizeToFit(m0, m0);
    view->setAttachment(int16(kAttachMask));
    // The first two numbers are the smallest width and height, the last two the largest. With
    // metrics m0 = 10 and m2 = 80, for example, the width may run from 240 + 60 + 60 = 360 to 480
    // + 100 + 140 = 720, while 10000 leaves the height practically free.
    setSizeLimits(URect(3 * m2 + 6 * m0 + 60, 2 * m9 + 2 * m1 + 12 * m0 + 150, 6 * m2 + 10 * m0 + 140, 10000));
    if (manager) manager->addDependent(this);
}

// close also removes the panel from the manager; doing it again here covers a panel that is
// destroyed without having been closed. The values are still usable in this body, since members
// are destroyed after it.
UWindowManagerPanel::~UWindowManagerPanel() {
    if (UWindowManager* manager = UWindowManager::getInstanceIfAny()) manager->removeDependent(this);
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        pool->setInt("Window Manager", "Keep Open", values.getTagValue(kKeepOpen));
    // Controls may keep a value after the panel is gone: it must not reach back.
    for (int32 i = 0; i < values.getCount(); ++i)
        if (UValue* value = values.getValueAt(i)) value->setController(nullptr, value->getTag(), false);
}

// A second call returns at once. The extra reference keeps the panel alive while its views go, as
// they may hold the last other one, so release has to stay the final statement and no member may
// be touched after it.
void UWindowManagerPanel::close() {
    if (isClosed()) return;
    addRef();
    UPanel::close();
    if (UWindowManager* manager = UWindowManager::getInstanceIfAny()) manager->removeDependent(this);
    // These pointers do not own their views. They are cleared before the views are removed, so
    // that an update arriving during or after the removal finds null and skips the lists.
    workspaceList = layoutList = nullptr;
    layoutsTitle = nullptr;
    removeAllViews();
    release();
}

const char* UWindowManagerPanel::layoutsTitleText(bool projectLayouts) {
    return projectLayouts ? projectTitle.getText() : globalTitle.getText();
}

// Matches the template's names and remembers each list on the way out, so the other methods can
// reach it later. Any other name, or a description without one, gives null.
UView* UWindowManagerPanel::createView(FViewNode* description, UIDescription*) {
    const char* name = description ? description->getName().str() : nullptr;
    if (!name) return nullptr;
    if (std::strcmp(name, "workspaceList") == 0) return workspaceList = createListView(description->getRect(), true);
    if (std::strcmp(name, "layoutList") == 0) return layoutList = createListView(description->getRect(), false);
    return nullptr;
}

UMatrixView* UWindowManagerPanel::createListView(const URect& frame, bool workspaces) {
    auto* columns = new UColumnList(2);
    for (const ColumnRow& column : kColumns) {
        // Comparing addresses tells which table entry the loop has reached. The layouts list ends
        // here with three columns; the workspaces list gets all four.
        if (!workspaces && &column == &kColumns[UWindowManagerDef::kIdColumn]) break;
        columns->addColumn(column.width, column.title, column.minWidth);
    }
    auto* def = new UWindowManagerDef(workspaces);
    auto* list = new UMatrixView(frame, kListStyle, def, columns, 16, 0);
    list->setRowCount(UWindowManagerDef::getRowCount(workspaces));
    if (UWindowManager* manager = UWindowManager::getInstanceIfAny()) {
        // An index below zero means that nothing is active or current, and the list then starts
        // without a selection.
        const int32 row = workspaces ? manager->getActiveWorkspaceIndex() : manager->getCurrentLayoutIndex();
        if (row >= 0) list->selectRow(row);
    }
    // The definition keeps a pointer to the panel's own value rather than its state, so a later
    // switch of the option takes effect on the next activation.
    def->setKeepOpenValue(values.getValue("keepOpen"));
    return list;
}

// Compares the count the list shows with the manager's. Going from 5 rows to 4 resets the rows and
// drops the selection, whose indexes may now mean other entries; with an equal count, as after a
// rename, the selection survives and the cells are just redrawn. The cast relies on createListView
// giving each list a UWindowManagerDef.
void UWindowManagerPanel::refreshList(UMatrixView* list) {
    if (!list) return;
    auto* def = static_cast<UWindowManagerDef*>(list->getMatrixDef());
    const int32 count = def ? def->getRowCount() : 0;
    if (count != list->getRowCount()) {
        list->setRowCount(count);
        list->deselectAll();
    } else {
        list->invalidateAll();
    }
}

void UWindowManagerPanel::closeUnlessKept() {
    if (values.getTagValue(kKeepOpen) == 0) postCloseMessage();
}

// The list must learn its new count before the row can be scrolled to or selected, and the
// selection has to follow the refresh, which may clear it. Scrolling comes before getCellRect so
// that the cell is in view; if there is still no rectangle, the row is selected but no editor
// opens.
void UWindowManagerPanel::editNewRow(UMatrixView* list, int32 row) {
    refreshList(list);
    list->scrollCellIntoView(UWindowManagerDef::kNameColumn, row);
    list->deselectAll();
    list->selectRow(row);
    URect cell;
    if (list->getCellRect(UWindowManagerDef::kNameColumn, row, cell))
        static_cast<UWindowManagerDef*>(list->getMatrixDef())->editNameCell(cell, row);
}

void UWindowManagerPanel::removeSelected(UMatrixView* list, bool workspaces) {
    UWindowManager* manager = UWindowManager::instance();
    if (!list || !manager) return;
    // An open name editor would stay on a row that is gone.
    list->setEditControl(nullptr, false);
    // Taken first: each removal refreshes the list, which clears its selection.
    std::vector<int32> rows;
    // Collected from the bottom up, because a removal moves the rows below it. With rows 1 and 3
    // selected, 3 goes first and 1 still means the same entry; the other way round, the old row 3
    // would have become row 2.
    for (int32 row = list->getRowCount() - 1; row >= 0; --row)
        if (list->isRowSelected(row)) rows.push_back(row);
    // The active workspace is refused with an alert, but the loop goes on, so the other selected
    // rows are still removed. The active index is asked for on each turn, since a removal can
    // change it.
    for (int32 row : rows) {
        if (!workspaces)
            manager->removeLayout(row);
        else if (row == manager->getActiveWorkspaceIndex())
            UAlert::inform(activeNotRemovable.getText(), "OK");
        else
            manager->removeWorkspace(row);
    }
    list->setRowCount(UWindowManagerDef::getRowCount(workspaces));
    list->deselectAll();
}

void UWindowManagerPanel::update(CmObject* sender, int32 message) {
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    if (!sender) return;
    // Something changed in the manager, perhaps through another part of the program, so both lists
    // are brought up to date and the panel is redrawn.
    if (sender == manager) {
        refreshList(layoutList);
        refreshList(workspaceList);
        UPanel::update(true);
        return;
    }
    if (!sender->isKindOf("UValue") || !manager) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    const bool option =
        tag == kUseIds || tag == kKeepOpen || tag == kProjectLayouts || tag == kOk || tag == kAutoInstantiate;
    // A button acts only when its value reaches the maximum, so its return to 0 at the end of this
    // method does not trigger the action again. Options have to react to both states and pass
    // through.
    if (!option && value->getValue() != value->getMax()) return;
    // Closing or a manager change may drop the last reference while this runs.
    addRef();
    // Each case leaves with break and not with return, because the button reset and the release
    // matching addRef stand after the switch. A return in here would leak a reference and leave
    // the button down.
    switch (tag) {
    case kNewWorkspace:
    case kNewLayout: {
        UMatrixView* list = tag == kNewWorkspace ? workspaceList : layoutList;
        // Checked before the manager is asked, so that no entry is created when there is no list
        // to name it in.
        if (!list) break;
        const int32 row = tag == kNewWorkspace ? manager->newWorkspace(false) : manager->newLayout(false);
        if (row >= 0) editNewRow(list, row);
        break;
    }
    case kRemoveWorkspace:
        removeSelected(workspaceList, true);
        break;
    case kRemoveLayout:
        removeSelected(layoutList, false);
        break;
    case kActivateWorkspace:
    case kRestoreLayout: {
        UMatrixView* list = tag == kActivateWorkspace ? workspaceList : layoutList;
        // Several rows may be selected, but only the first is activated or restored. With none
        // selected the case ends early, and the panel stays open whatever "keepOpen" says.
        const int32 row = list ? list->getFirstSelectedRow() : -1;
        if (row < 0) break;
        if (tag == kActivateWorkspace)
            manager->activateWorkspace(row);
        else
            manager->selectLayout(row);
        closeUnlessKept();
        break;
    }
    case kUseIds:
        manager->setUseLayoutIDs(value->getValue() > 0);
        // Switching IDs changes only how cells are drawn, not the number of rows, so a redraw is
        // enough.
        if (workspaceList) workspaceList->invalidateAll();
        break;
    case kProjectLayouts:
        manager->setUseProjectLayouts(value->getValue() > 0);
        // The project and global lists can differ in length, so this goes through refreshList and
        // not through a plain redraw.
        refreshList(layoutList);
        if (layoutsTitle) layoutsTitle->setName(layoutsTitleText(value->getValue() > 0));
        break;
    case kOk:
        // kOk counts as an option above, so its 0 gets this far and has to be ignored here.
        if (value->getValue() == 0) break;
        manager->updateMenus();
        postCloseMessage();
        break;
    case kLayoutToWorkspace:
        if (!workspaceList || !layoutList) break;
        for (int32 row : selectedRows(layoutList))
            manager->workspaceFromLayout(row);
        break;
    case kWorkspaceToLayout:
        if (!workspaceList || !layoutList) break;
        for (int32 row : selectedRows(workspaceList))
            manager->layoutFromWorkspace(row);
        break;
    case kAutoInstantiate:
        manager->setAutoInstantiate(value->getValue() > 0);
        break;
    default:
        break;
    }
    // A button goes back up once it acted.
    if (!option) value->setValue(0);
    release();
}

// Runs while the constructor builds the view, so the label gets its first title before the panel
// is shown; later changes of title come from update. The kind is checked before the cast, and the
// view is handed back unchanged in either case.
UView* UWindowManagerPanel::viewCreated(UView* view, FViewNode*) {
    if (!view || view->getName() != "layoutsTitle" || !view->isKindOf("ULabel")) return view;
    layoutsTitle = static_cast<ULabel*>(view);
    layoutsTitle->setName(layoutsTitleText(values.getTagValue(kProjectLayouts) > 0));
    return view;
}

// --- the list definition ---

UWindowLayout* UWindowManagerDef::rowLayout(int32 row) const {
    // Asks the manager anew each time, so the definition holds no layout pointer that a removal or
    // a switch between project and global layouts could leave dangling. Callers must expect null.
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    if (!manager) return nullptr;
    return workspaces ? manager->getWorkspace(row) : manager->getLayout(row);
}

int32 UWindowManagerDef::getRowCount(bool inWorkspaces) {
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    if (!manager) return 0;
    return inWorkspaces ? manager->getWorkspaceCount() : manager->getLayoutCount();
}

const char* UWindowManagerDef::getRowText(int32 row) {
    const UWindowLayout* layout = rowLayout(row);
    if (!layout) return nullptr;
    const char* text = layout->getName().str();
    return text ? text : "";
}

// The row travels in the tag: editing the name of row 5 uses tag 1005, from which update gets back
// row 5.
bool UWindowManagerDef::editNameCell(const URect& cell, int32 row) {
    return editRowCell(cell, row, getRowText(row), kNameTag + row);
}

// An ID below zero means none and opens an empty editor. Row 5 uses tag 23005, which keeps ID
// edits apart from name edits.
bool UWindowManagerDef::editIDCell(const URect& cell, int32 row) {
    const UWindowLayout* layout = rowLayout(row);
    char text[16] = "";
    if (layout && layout->getId() >= 0) std::snprintf(text, sizeof text, "%ld", long(layout->getId()));
    return editRowCell(cell, row, text, kIdTag + row);
}

bool UWindowManagerDef::editRowCell(const URect& cell, int32 row, const char* text, int32 tag) {
    // Rows past the tag range could not report their new name.
    if (!matrix || row < 0 || row >= kTagRange || !rowLayout(row)) return false;
    auto* value = new UStringValue(text);
    auto* edit = new UTextEdit(cell, 0, value, nullptr, 0);
    // Gives up the creator's reference; from here on the edit control keeps the value alive, which
    // the setController call below depends on.
    value->release();
    const UScheme* scheme = schemeOrStandard(edit);
    edit->setFont(scheme->getFont(kEditFont));
    edit->setBrush(scheme->getBrush(kEditBrush));
    // Makes this definition the receiver of the finished edit; the tag tells update which row and
    // which field it belongs to.
    value->setController(this, tag, false);
    matrix->setEditControl(edit, true);
    return true;
}

bool UWindowManagerDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    const UWindowLayout* layout = rowLayout(row);
    if (!port || !manager) return true;
    const bool ids = manager->usesLayoutIDs();
    char text[24] = "";
    URect area(cell);
    int32 alignment = 2;
    bool dimmed = false;
    switch (column) {
    case kNumberColumn:
        // Marks the active workspace by filling its number cell, one unit in from the edges. The
        // fill has to come before the number is drawn on top of it.
        if (workspaces && row == manager->getActiveWorkspaceIndex()) {
            URect fill(cell);
            fill.inset(1);
            port->setBrush(UBrush(UColor(kActiveRowColor)));
            port->fillRect(fill);
        }
        // Rows count from 0 but are shown from 1.
        std::snprintf(text, sizeof text, "%ld", long(row) + 1);
        area.right -= kTextInset;
        // A workspace row shows both a position and an ID. The one not in use is grayed: the
        // position while IDs are on, the ID while they are off.
        dimmed = workspaces && ids;
        break;
    case kNameColumn:
        area.left += kTextInset;
        alignment = 1;
        if (const char* name = getRowText(row)) port->drawStringInRect(name, area, alignment);
        return true;
    case kLockColumn: {
        if (!layout) return true;
        URect box(cell);
        box.inset(2);
        // Makes the box a square at the left of the wider column: a cell 16 high leaves 12 after
        // the inset of 2 on each side, so the box also becomes 12 wide.
        box.right = box.left + box.getHeight();
        const UScheme* scheme = schemeOrStandard(matrix);
        port->setBrush(UBrush(scheme->getColor(kBoxColor)));
        port->fillRect(box);
        port->setPen(UPen(UColor(0)));
        port->frameRect(box);
        if (layout->isLocked()) {
            URect cross(box);
            cross.inset(2);
            UPen pen{UColor(kCrossColor)};
            pen.width = 2;
            port->setPen(pen);
            port->moveTo(UPoint(cross.left, cross.top));
            port->lineTo(UPoint(cross.right, cross.bottom));
            port->moveTo(UPoint(cross.right, cross.top));
            port->lineTo(UPoint(cross.left, cross.bottom));
        }
        return true;
    }
    case kIdColumn:
        // An existing ID is shown even while IDs are off, though grayed. A missing one shows "-"
        // only while IDs are on and otherwise leaves the cell blank.
        if (layout && layout->getId() >= 0)
            std::snprintf(text, sizeof text, "%ld", long(layout->getId()));
        else if (layout && ids)
            std::snprintf(text, sizeof text, "-");
        area.left += kTextInset;
        alignment = 1;
        dimmed = !ids;
        break;
    default:
        return true;
    }
    if (!text[0] || !layout) return true;
    if (dimmed) {
        // The port's font is put back afterwards, so that the gray does not carry over into
        // whatever is drawn next.
        const UFont saved(port->getFont());
        UFont gray(saved);
        gray.setColor(UColor(kDimmedColor));
        port->setFont(gray);
        port->drawStringInRect(text, area, alignment);
        port->setFont(saved);
    } else {
        port->drawStringInRect(text, area, alignment);
    }
    return true;
}

// Each row is flipped by itself, so a mixed selection stays mixed: locked and unlocked become
// unlocked and locked. The rows are selected again at the end, which restores a selection that the
// click or a list refresh has reduced.
void UWindowManagerDef::toggleSelectedLocks() {
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    if (!manager || !matrix) return;
    // The click may have narrowed the selection: the rows it found are the ones meant.
    const std::vector<int32> rows = lockRows.empty() ? selectedRows(matrix) : lockRows;
    lockRows.clear();
    for (int32 row : rows) {
        if (workspaces)
            manager->toggleWorkspaceLock(row);
        else
            manager->toggleLayoutLock(row);
    }
    matrix->deselectAll();
    for (int32 row : rows)
        matrix->selectRow(row);
    matrix->invalidateAll();
}

// With rows 1 to 3 selected, a click on the lock of row 2 stores all three here, and
// toggleSelectedLocks then acts on them although the click leaves only row 2 selected. The old
// rows are dropped first on every call, so a key move or a click elsewhere cannot leave a stale
// set behind. A click on an unselected row stores nothing.
bool UWindowManagerDef::currentCellChanged(int32 row, int32 column, bool byMouse) {
    lockRows.clear();
    if (byMouse && column == kLockColumn && matrix && matrix->isRowSelected(row)) lockRows = selectedRows(matrix);
    return true;
}

void UWindowManagerDef::popupIDs(const URect& cell, int32 row) {
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    UWindowLayout* layout = rowLayout(row);
    if (!manager || !layout || !matrix) return;
    UMenu menu(nullptr);
    menu.addCommand(undefinedText.getText());
    menu.addCommand(UMenuItem::kSeparatorTitle);
    // "Undefined" takes index 0 and the separator index 1, so the number k sits at index k + 1.
    for (int32 k = 1; k <= 9; ++k) {
        char number[12];
        std::snprintf(number, sizeof number, "%d", int(k));
        menu.addCommand(number);
    }
    const int32 id = layout->getId();
    // ID 3 marks entry 4 and no ID marks entry 0. An ID the menu does not offer, such as 12, marks
    // nothing.
    const int32 marked = id == -1 ? 0 : (id >= 1 && id <= 9 ? id + 1 : -1);
    UPoint where(cell.left, cell.top);
    // The cell is in the list's coordinates, while the popup is placed in global ones.
    matrix->localToGlobal(where);
    const int32 chosen = menu.popup(where.x, where.y, marked, nullptr, UMenu::kNoTag, nullptr);
    // A negative result means that nothing was picked, and the ID stays as it is. Otherwise the
    // index less one is the ID: entry 0 gives -1 for none, and entry 4 gives 3.
    if (chosen < 0) return;
    if (workspaces)
        manager->setWorkspaceID(row, chosen - 1);
    else
        manager->setLayoutID(row, chosen - 1);
}

// A valid row gives true even when the column ignores the input, as with a single click on the
// number or a click in the ID column while IDs are off.
bool UWindowManagerDef::editCell(URect& cell, int32 column, int32 row, bool byKey) {
    if (row < 0) return false;
    UWindowManager* manager = UWindowManager::getInstanceIfAny();
    UController* controller = UController::getController();
    // The controller still knows the last mouse click, so a call that comes from a key is excluded
    // here.
    const bool doubleClick = !byKey && controller && controller->isDoubleClick();
    switch (column) {
    case kNumberColumn:
        if (doubleClick) activateRow(row);
        break;
    case kNameColumn: {
        URect area(cell);
        area.left += kTextInset;
        if (byKey || doubleClick) editNameCell(area, row);
        break;
    }
    case kLockColumn:
        if (!byKey) toggleSelectedLocks();
        break;
    case kIdColumn:
        if (!byKey && manager && manager->usesLayoutIDs()) popupIDs(cell, row);
        break;
    default:
        break;
    }
    return true;
}

// Return and Enter give true even when no row is selected. Esc gives false although it has posted
// the close.
bool UWindowManagerDef::keyDown(const UKeyCode& key) {
    enum : uint8 { kReturn = 4, kEscape = 6, kEnter = 19 };
    if (key.virtualKey == kReturn || key.virtualKey == kEnter) {
        const int32 row = matrix ? matrix->getFirstSelectedRow() : -1;
        if (row >= 0) activateRow(row);
        return true;
    }
    if (key.virtualKey == kEscape) {
        if (UWindow* window = matrix ? matrix->getWindow() : nullptr) window->postCloseMessage();
        return false;
    }
    return false;
}

void UWindowManagerDef::activateRow(int32 row) {
    UWindowManager* manager = UWindowManager::instance();
    if (!manager) return;
    if (workspaces)
        manager->activateWorkspace(row);
    else
        manager->selectLayout(row);
    UWindow* window = matrix ? matrix->getWindow() : nullptr;
    if (!window) return;
    // Without a "keepOpen" value the panel closes, just as when the option is off.
    if (!keepOpen || keepOpen->getValue() == 0) {
        window->postCloseMessage();
        return;
    }
    // The panel stays, so the front document window is made to draw its new state first, and the
    // panel is then raised above it.
    if (UDesktop* desktop = UDesktop::getDesktop())
        if (UWindow* front = desktop->getFrontDocumentWindow()) {
            front->setDrawingSuspended(false);
            front->update(true);
        }
    window->bringToFront();
}

void UWindowManagerDef::update(CmObject* sender, int32) {
    if (!sender || !sender->isKindOf("UStringValue")) return;
    auto* value = static_cast<UStringValue*>(sender);
    const int32 tag = value->getTag();
    // Both ranges exclude their upper end: 1999 names row 999, while 2000 belongs to neither range
    // and is ignored.
    const bool naming = tag >= kNameTag && tag < kNameTag + kTagRange;
    const bool numbering = tag >= kIdTag && tag < kIdTag + kTagRange;
    if (!naming && !numbering) return;
    UWindowLayout* layout = rowLayout(naming ? tag - kNameTag : tag - kIdTag);
    // The row may have gone since its editor was opened; the edit is then dropped.
    if (!layout) return;
    const char* text = value->getText().str();
    if (naming) {
        layout->setName(text);
    } else {
        // Nothing readable, and what no ID can be, means none.
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise discard a good number.
        errno = 0;
        long id = text ? std::strtol(text, &end, 10) : -1;
        // "12" and "12abc" give 12, and "0" is a valid ID. "abc", "-5" and "3000000000" all give
        // -1; the last is caught by the upper limit where long has 64 bits and by ERANGE where it
        // has 32.
        if (!text || end == text || errno == ERANGE || id < -1 || id > 0x7FFFFFFF) id = -1;
        layout->setId(int32(id));
    }
    if (UWindowManager* manager = UWindowManager::getInstanceIfAny()) {
        manager->setDirty();
        manager->updateMenus();
        if (!UWindowManager::isEnabled()) manager->changed(1);
    }
}
