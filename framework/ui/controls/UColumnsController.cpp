/*
 * Runs the choose-columns dialog and turns its buttons, width field and table into changes of a
 * column list. The table lies on its side: its row r stands for column r of the edited list, so
 * one number serves as both row and list index. Clicks in the table come in through UColumnsDef
 * and button pushes through update, and both end in toggleColumn, step or updateButtons. Changes
 * of the list also arrive in update, with the list as sender, and repaint the table.
 */
#include "framework/ui/controls/UColumnsController.h"

#include "framework/object/CmBitSet.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>

namespace {
constexpr uint32 kTableStyle = 0x5C0012;
constexpr int32 kCheckColumnWidth = 20, kTitleColumnWidth = 100, kTableHeaderHeight = 16;
// The scheme element of an empty check-box frame.
constexpr int32 kCheckBoxElement = 7;
} // namespace

// The names in this text tie it to the code: the template name must equal kTemplateName or
// runDialog does not find it, "columns" is the name createView compares with, and the button and
// edit names are those the constructor registers its values under.
const char* const UColumnsController::kTemplateText = "<skin><templates>"
                                                      "<template name=\"chooseColumnsDlg\" title=\"Choose Columns\">"
                                                      "<col style=\"equalsize\">"
                                                      "<decor style=\"dialogframe\">"
                                                      "<col>"
                                                      "<label title=\"Select the columns you want to display.\"/>"
                                                      "<row>"
                                                      "<view name=\"columns\" size=\"0,0,200,300\"/>"
                                                      "<col style=\"equalsize\" margin=\"0\">"
                                                      "<button name=\"up\" title=\"Move Up\"/>"
                                                      "<button name=\"down\" title=\"Move Down\"/>"
                                                      "<button name=\"show\" title=\"Show\"/>"
                                                      "<button name=\"hide\" title=\"Hide\"/>"
                                                      "</col>"
                                                      "</row>"
                                                      "<row>"
                                                      "<label title=\"Width of selected column (in pixels):\"/>"
                                                      "<edit name=\"width\" style=\"border\" size=\"0,0,40,0\"/>"
                                                      "</row>"
                                                      "</col>"
                                                      "</decor>"
                                                      "<align style=\"right\" attach=\"left top right bottom\">"
                                                      "<row attach=\"bottom left right\" margin=\"0\">"
                                                      "<button name=\"ok\" title=\"OK\" attach=\"right\"/>"
                                                      "<button name=\"cancel\" title=\"Cancel\" attach=\"right\"/>"
                                                      "</row>"
                                                      "</align>"
                                                      "</col>"
                                                      "</template>"
                                                      "</templates></skin>";

UColumnsController::UColumnsController(UColumnList* list, bool inPlace) : editInPlace(inPlace) {
    if (list) {
        // Both pointers end up holding one reference each, whichever list they point to: this one
        // for the caller's list, and the one the new copy is born with. The destructor can
        // therefore release both without asking about the mode. A null list leaves both pointers
        // null.
        list->addRef();
        auto* copy = new UColumnList(*list);
        edited = inPlace ? list : copy;
        other = inPlace ? copy : list;
        edited->addDependent(this);
    }
    addBoolValue(this, kUp, "up");
    addBoolValue(this, kDown, "down");
    addBoolValue(this, kShow, "show");
    addBoolValue(this, kHide, "hide");
    addBoolValue(this, kOk, "ok");
    addBoolValue(this, kCancel, "cancel");
    addIntValue(0, 10000, this, kWidth, "width");
}

UColumnsController::~UColumnsController() {
    if (edited) {
        // The dependency goes before the reference, so the list cannot call back into a controller
        // that is being destroyed.
        edited->removeDependent(this);
        edited->release();
    }
    releaseObject(other);
}

int32 UColumnsController::runDialog(UColumnsController* controller) {
    if (!controller) return 0;
    UIWizard* wizard = UIWizard::getInstance();
    const UIDescription* description = wizard->peekDescription();
    // The text is added just when the description lacks the template, so a second run of the
    // dialog finds the one added by the first. If adding fails there is nothing to run and the
    // result is 0, the same as for a dialog that was not confirmed.
    if (!description || !description->findTemplate(kTemplateName))
        if (!wizard->addDescriptionText(kTemplateText)) return 0;
    return wizard->runTemplateDialog(kTemplateName, controller, UModalDialog::kDialogStyle) ? 1 : 0;
}

UView* UColumnsController::createView(FViewNode* description, UIDescription*) {
    // A second view named "columns" is refused because the class keeps a single table pointer,
    // which getSelectedRow and step rely on. A view without a name compares as an empty string,
    // since strcmp must not get a null pointer.
    if (table || !description || !edited ||
        std::strcmp(description->getName().str() ? description->getName().str() : "", "columns") != 0)
        return nullptr;
    auto* list = new UColumnList(UColumnList::kMove | UColumnList::kSize);
    list->addColumn(kCheckColumnWidth, nullptr);
    list->addColumn(kTitleColumnWidth, nullptr);
    auto* def = new UColumnsDef(this);
    // The table adopts the definition's and the list's references.
    table = new UMatrixView(description->getRect(), kTableStyle, def, list, kTableHeaderHeight, 0);
    // One row for each column of the edited list, hidden ones included, so that they can be shown
    // again.
    table->setRowCount(edited->getCount());
    return table;
}

int32 UColumnsController::getSelectedRow() const {
    return table ? table->getFirstSelectedRow() : -1;
}

void UColumnsController::updateButtons(int32 row) {
    const UColumn* column = edited ? edited->getColumn(row) : nullptr;
    if (!column) return;
    if (UValue* width = getValue("width")) width->setValue(column->width);
    // The row being selected: the table may tell the definition before it marks the row.
    const int32 selected = row;
    // Up and Down stop at the ends of the table: with 5 rows, row 0 enables Down alone and row 4
    // enables Up alone, provided the column is movable.
    const int32 rows = table ? table->getRowCount() : edited->getCount();
    if (UValue* show = getValue("show")) show->setEnabled(!column->isVisible());
    if (UValue* hide = getValue("hide")) hide->setEnabled(column->isVisible());
    if (UValue* up = getValue("up")) up->setEnabled(column->isMovable() && selected > 0);
    if (UValue* down = getValue("down")) down->setEnabled(column->isMovable() && selected >= 0 && selected < rows - 1);
}

void UColumnsController::toggleColumn(int32 row) {
    const UColumn* column = edited ? edited->getColumn(row) : nullptr;
    if (!column || !column->isHideable()) return;
    CmBitSet numbers;
    // The whole set of visible columns is read, changed in one bit and written back. The bit is
    // the column's own number, not its row, because rows change when columns are moved: if column
    // number 3 sits in row 0, toggling row 0 flips bit 3.
    edited->getVisibleColumns(numbers);
    if (column->number >= 0 && column->number <= UColumnList::kMaxNumber) numbers.toggleBit(column->number);
    edited->setVisibleColumns(numbers);
    updateButtons(row);
}

void UColumnsController::step(int32 direction) {
    const int32 row = getSelectedRow();
    // Without a selection the row is -1, and it has to be rejected here: -1 plus a step down would
    // give the valid row 0.
    if (!table || row < 0) return;
    const int32 target = row + direction;
    if (target < 0 || target >= table->getRowCount()) return;
    if (!edited->moveColumn(row, target)) return;
    // The selection travels with the moved column, so repeated pushes keep moving the same one.
    // The old row is cleared first because getSelectedRow reports the first selected row: after a
    // move from 2 to 3, a mark left on row 2 would win.
    table->deselectAll();
    table->selectRow(target);
    table->setCurrentRow(target);
    table->scrollCellIntoView(0, target);
    updateButtons(target);
}

void UColumnsController::closeDialog() {
    // The window is looked up by its controller, as this class keeps no pointer to it; if there is
    // no desktop or no such window, nothing happens.
    if (UDesktop* desktop = UDesktop::getDesktop())
        if (UWindow* window = desktop->findWindowByController(this)) window->close();
}

void UColumnsController::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (sender == edited) {
        // The list can change before the table exists or sits in a window, and then there is
        // nothing to repaint.
        if (table && table->getWindow()) {
            table->invalidateAll();
            table->getWindow()->update(true);
        }
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != kChanged || !edited) return;
    switch (value->getTag()) {
    case kShow:
    case kHide:
        if (!value->getValue()) break;
        // Buttons push their value to 1: back to 0, so the next push is a change again.
        value->setValue(0);
        // Show and Hide can share one toggle because updateButtons enables Show for a hidden
        // column and Hide for a visible one.
        toggleColumn(getSelectedRow());
        break;
    case kWidth:
        if (UColumn* column = edited->getColumn(getSelectedRow()))
            if (value->getValue() >= column->minWidth && value->getValue() != column->width) {
                column->width = value->getValue();
                edited->changed(1);
            }
        break;
    case kUp:
    case kDown:
        if (!value->getValue()) break;
        // The value is cleared before the step; a change message for the 0 ends at the test above
        // and moves nothing.
        value->setValue(0);
        step(value->getTag() == kUp ? -1 : 1);
        break;
    case kOk:
    case kCancel:
        if (!value->getValue()) break;
        // Two of the four cases copy. OK on a copy writes it to the caller's list, and Cancel in
        // place restores the caller's list from the copy. OK in place and Cancel on a copy find
        // the caller's list already as it should be.
        if (value->getTag() == kOk ? !editInPlace : editInPlace) {
            UColumnList* target = editInPlace ? edited : other;
            const UColumnList* source = editInPlace ? other : edited;
            target->assign(*source);
            target->changed(1);
        }
        closeDialog();
        break;
    default:
        break;
    }
}

// --- UColumnsDef ---

bool UColumnsDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    UColumnList* list = controller->getEditedList();
    const UColumn* shown = list ? list->getColumn(row) : nullptr;
    if (!port || !shown) return true;
    UScheme* scheme = matrix ? matrix->getScheme() : UScheme::getCurrentScheme();
    if (!scheme) return true;
    if (column == 0) {
        URect box(0, 0, kBoxSize, kBoxSize);
        // Centres the box in the cell: in a cell 20 wide and 17 high, a box of 13 starts 3 to the
        // right and 2 down, as the halves are rounded down.
        box.offsetBy(cell.left + (cell.getWidth() - kBoxSize) / 2, cell.top + (cell.getHeight() - kBoxSize) / 2);
        scheme->drawElement(*port, box, kCheckBoxElement, nullptr);
        if (shown->isVisible()) {
            URect cross(box);
            cross.inset(3);
            // The colour tells the user whether the column can be hidden at all, matching the
            // refusal in toggleColumn.
            scheme->drawCross(*port, cross,
                              scheme->getColor(shown->isHideable() ? kHideableCrossColor : kFixedCrossColor));
        }
    } else if (column == 1) {
        port->drawStringInRect(shown->title.str(), cell, 1, 2);
    }
    return true;
}

bool UColumnsDef::editCell(URect&, int32 column, int32 row, bool) {
    UColumnList* list = controller->getEditedList();
    if (!list || row < 0 || row >= list->getCount()) return false;
    // A single click on the check box toggles, while the title needs a double click, so a plain
    // click on it can just select the row.
    if (column == 0) {
        controller->toggleColumn(row);
        return true;
    }
    UController* app = UController::getController();
    if (column == 1 && app && app->isDoubleClick()) {
        controller->toggleColumn(row);
        return true;
    }
    return false;
}

bool UColumnsDef::selectRow(int32 row) {
    // The row is passed on instead of being read back from the table, whose selection may still be
    // the previous one.
    controller->updateButtons(row);
    return true;
}
