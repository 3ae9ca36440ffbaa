/*
 * Shows a pool's modifier sets and gives the selected action the keys held down. Selecting a
 * category sends its value to update, which finds the set by name, hands it to the cell drawer and
 * resizes the matrix. Meanwhile idle keeps heldModifiers in step with the keyboard, and the Assign
 * button's value leads through update to assign, which reads that field. Changes go straight into
 * the pool given to the constructor, so whether they are provisional depends on which pool that
 * is.
 */
#include "framework/edit/GEditModifierView.h"

#include "framework/edit/GEditModifiers.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/controls/UTextView.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/USeparatorView.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>

CM_IMPLEMENT_CLASS(GEditModifierView, UView, 0)

namespace {

constexpr int32 kQuestionSize = 1024;

} // namespace

// The combination becomes the modifier byte of a key code whose other parts are 0, so bits above
// the lowest eight are dropped.
void GEditModifierView::modifierText(int32 combination, FTypes::String& out) {
    UKeyCode key(0, 0, uint8(combination));
    key.toString(out, true, true);
}

// The matrix row is used directly as the action's index in the current set. With no set, or a row
// past its end, the cell stays empty and the result is still true.
bool PToolActionDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    if (!current || !port) return true;
    const char* action = current->getActionName(row);
    if (!action) return true;
    FTypes::String text;
    if (column == 0) {
        text.assign(UTranslator::translate(action));
    } else if (column == 1) {
        const int32 combination = current->getModifiersAt(row);
        if (combination)
            GEditModifierView::modifierText(combination, text);
        else
            text.assign(UTranslator::translate("(none)"));
    }
    port->drawStringInRect(text.str(), cell, 1, 4);
    return true;
}

GEditModifierView::GEditModifierView(const URect& rect, GEditModifierPool* shownPool) : UView(rect), pool(shownPool) {
    UScheme* scheme = getScheme();
    if (!scheme) scheme = UScheme::getSystemScheme();
    const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m3 = scheme->getMetric(3);
    const int32 width = rect.getWidth(), h = rect.getHeight();
    // The division comes first, so the lists end at a multiple of three: a height of 403 gives 100
    // and then 300. The rest holds the key display, the button and the hint.
    const int32 listBottom = 3 * (h / 4);

    categories =
        new UStringList(URect(m0, m0, m0 + 150, listBottom), 0x1C0012, 4, UTranslator::translate("Categories"));
    for (int32 i = 0; pool && i < pool->getCount(); ++i)
        categories->addString(pool->at(i)->getName().str());
    // Selected before the controller is connected, because the matrix that update fills does not
    // exist yet. The explicit update call further down shows this first set.
    if (categories->getCount() > 0) categories->selectRow(0);
    categories->setController(this, kCategoryTag);
    categories->setAttachment(int16(kAttachLeft | kAttachTop | kAttachBottom));
    addView(categories);

    auto* columns = new UColumnList;
    columns->addColumn(150, UTranslator::translate("Action"), 20);
    columns->addColumn(80, UTranslator::translate("Modifiers"), 20);
    actionDef = new PToolActionDef;
    // The matrix adopts the column list.
    matrix = new UMatrixView(URect(m0 + 150, m0, width - m0, listBottom), 0x1C001A, actionDef, columns, 16, 0);
    matrix->setAttachment(int16(kAttachLeft | kAttachTop | kAttachBottom | kAttachRight));
    addView(matrix);
    update(&categories->getSelectionValue(), 1);

    const int32 matrixWidth = matrix->getFrame().getWidth();
    auto* separator = new USeparatorView(categories, matrix, 0, nullptr);
    // The limits follow the matrix's initial width: 600 gives at least 100 for the category side
    // and 150 for the matrix side.
    separator->setMinTopLeftSize(matrixWidth / 6)->setMinBottomRightSize(matrixWidth / 4);
    addView(separator);
    setAttachment(int16(kAttachMask));

    const int32 y = listBottom + m0;
    modifierDisplay = new UTextDisplay(URect(m0, y, m0 + 150, y + m3), 3, nullptr, nullptr);
    modifierDisplay->setAttachment(int16(kAttachBottom));
    addView(modifierDisplay);

    auto* assignValue = new UValue;
    assignValue->setController(this, kAssignTag, false);
    const URect buttonRect(m0, y + m3 + m0, m0 + 150, y + m3 + m0 + m1);
    auto* button = new UTextButton(buttonRect, 0, assignValue, UTranslator::translate("Assign"));
    // Gives up the reference from creation; from here on the value is left to the button.
    assignValue->release();
    button->setAttachment(int16(kAttachBottom));
    addView(button);

    auto* hint = new UFrame(URect(m0 + 150 + m0, y, width - m0, buttonRect.bottom), 3);
    hint->setAttachment(int16(kAttachLeft | kAttachRight | kAttachBottom));
    const URect hintFrame = hint->getFrame();
    auto* text = new UTextView(URect(m0, m0, hintFrame.getWidth(), hintFrame.getHeight() - m0),
                               UTranslator::translate("Press the 'Assign' Button while Holding Down Modifier Keys"), 1);
    text->setAttachment(int16(kAttachMask));
    hint->addView(text);
    addView(hint);
}

bool GEditModifierView::attached(UView* parent) {
    // Idle calls are wanted only while the view is attached; removed turns them off again.
    setWantsIdle(true);
    return UView::attached(parent);
}

bool GEditModifierView::removed(UView* parent) {
    setWantsIdle(false);
    return UView::removed(parent);
}

void GEditModifierView::idle(const int32&) {
    const int32 held = UController::getCurrentModifiers();
    // Without this test the display text would be set again on every idle call, even with no key
    // change.
    if (held == heldModifiers) return;
    heldModifiers = held;
    FTypes::String text;
    modifierText(held, text);
    if (modifierDisplay) modifierDisplay->setText(held ? text.str() : "");
}

// Serves three senders: the pool, after its combinations were changed from outside, the category
// selection and the Assign button. The two values are told apart by their tags, and the message
// number is not looked at.
void GEditModifierView::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (sender == pool) {
        if (matrix) matrix->redrawVisible();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || !matrix || !actionDef) return;
    if (value->getTag() == kCategoryTag && value->getValue() >= 0) {
        const int32 row = value->getValue();
        GEditModifiers* set =
            pool && categories && row < categories->getCount() ? pool->find(categories->getString(row).str()) : nullptr;
        // Set before the row count changes, since drawCell reads its rows from here. A name the
        // pool does not know gives null, and the matrix then gets no rows.
        actionDef->current = set;
        UWindow* window = getWindow();
        // The earlier state is remembered so that a caller which had already suspended drawing
        // keeps it suspended. Only when this call did the suspending is the window updated at the
        // end, once for all the row and selection changes.
        const bool wasSuspended = window && window->isDrawingSuspended();
        if (window) window->setDrawingSuspended(true);
        matrix->redrawVisible();
        matrix->setRowCount(set ? set->countActions() : 0);
        matrix->deselectAll();
        if (matrix->getRowCount() > 0) matrix->selectRow(0);
        if (window) {
            window->setDrawingSuspended(wasSuspended);
            if (!wasSuspended) window->update(true);
        }
    } else if (value->getTag() == kAssignTag && actionDef->current) {
        assign();
    }
}

// Keeps a nonzero combination from being given to a second action without asking. With 5 held, row
// 1 selected and row 3 already using 5, agreeing sets row 3 to 0 and row 1 to 5; any other answer
// leaves both as they were. Only the current set is searched, so another set may use the same
// combination unasked.
void GEditModifierView::assign() {
    GEditModifiers* set = actionDef->current;
    const int32 row = matrix->getFirstSelectedRow();
    if (row < 0 || row >= set->countActions()) return;
    // Copied so that the value checked for conflicts is also the one assigned, even if
    // heldModifiers changes while the question is open.
    const int32 held = heldModifiers;
    // Zero means no modifiers and may be shared by many actions, so pressing Assign with no keys
    // held clears the row without a question.
    if (held != 0) {
        for (int32 i = 0; i < set->countActions(); ++i) {
            if (i == row || set->getModifiersAt(i) != held) continue;
            FTypes::String question;
            formatTranslated("This modifier combination is used by %s.\nDo you want to overwrite it?",
                             UTranslator::translate(set->getActionName(i)), question, kQuestionSize);
            if (UAlert::ask(question.str(), UTranslator::translate("Overwrite"), UTranslator::translate("Cancel")) != 1)
                return;
            set->setModifiersAt(i, 0);
            matrix->redrawRow(i);
            break;
        }
    }
    set->setModifiersAt(row, held);
    matrix->redrawRow(row);
}
