/*
 * Joins an edit child, an arrow button and two values: picking an entry changes the list value and
 * copies that entry's text into the text value. Button clicks arrive through update and the arrow
 * key through keyDown, and both end in openList, which chooses between a real menu and a string
 * list built on the fly. A plain list value has no array of entries, so the popups read the texts
 * by stepping the value through its range with notifications off and then putting it back. A
 * factory at the end builds the box from skin attributes.
 */
#include "framework/ui/windows/UComboBox.h"

#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UUpDownBox.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/views/UPopupSelector.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UViewSupport.h"

#include <cstring>

namespace {
constexpr uint8 kDownArrowKey = 14;
constexpr int32 kListWidthMetric = 6, kDefaultWidthMetric = 4, kDefaultHeightMetric = 3;
} // namespace

// Shared base of both public constructors: it sets up the button and the list reference, and the
// caller adds the edit view afterwards.
UComboBox::UComboBox(const URect& frame, UValue* textValue, UValue* list)
    : UControl(frame, textValue), listValue(list), flags(kTellTextController) {
    if (listValue) listValue->addRef();
    URect bounds;
    getClientBounds(bounds);
    // In a client area running from x 0 to 100, the button takes 87 to 100, and the edit view ends
    // at 87.
    bounds.left = bounds.right - kButtonWidth;
    bounds.bottom -= 1;
    button = new UUpDownBox(bounds, UUpDownBox::kDown, nullptr);
    // The button's value reports to this box under kButtonTag, which is how update tells it from
    // other senders.
    button->setController(this, kButtonTag);
    button->setAttachment(int16(kAttachRight));
    addView(button);
}

UComboBox::UComboBox(const URect& frame, int32 style, UValue* textValue, UValue* list, const char* name,
                     int32 titleWidth)
    : UComboBox(frame, textValue, list) {
    const URect editFrame(0, 0, frame.getWidth() - kButtonWidth, frame.getHeight());
    auto* edit = new UTextEdit(editFrame, style, getValue(), name, titleWidth);
    edit->setFrame(editFrame, true);
    edit->setAttachment(int16(kAttachLeft | kAttachRight));
    editView = edit;
    addView(edit);
}

UComboBox::UComboBox(const URect& frame, UValue* textValue, UValue* list, UView* edit)
    : UComboBox(frame, textValue, list) {
    setEditView(edit);
}

UComboBox::~UComboBox() {
    if (listValue) listValue->release();
}

// The old edit view is released here only if removeView really took it out of the box. Null leaves
// the box without an edit view, which focusEdit, setFont and setJustification all allow for.
void UComboBox::setEditView(UView* view) {
    if (editView && removeView(editView)) editView->release();
    editView = view;
    if (!view) return;
    URect bounds;
    getClientBounds(bounds);
    bounds.right -= kButtonWidth;
    view->setFrame(bounds, true);
    addView(view);
}

void UComboBox::setListValue(UValue* list) {
    // The new reference is taken before the old one is dropped, so passing the value already held
    // cannot destroy it in between.
    if (list) list->addRef();
    if (listValue) listValue->release();
    listValue = list;
}

// Has no effect when the edit view is missing or is not a text display.
void UComboBox::setFont(const UFont& font) {
    if (auto* display = dynamic_cast<UTextDisplay*>(editView)) display->setFont(font);
}

void UComboBox::setJustification(int32 bits) {
    if (auto* edit = dynamic_cast<UTextEdit*>(editView)) edit->setJustification(uint8(bits));
}

UPoint UComboBox::bottomLeft() const {
    UPoint corner(0, getHeight());
    return localToGlobal(corner);
}

// A menu value that has no menu yet is treated like a plain list and goes to the string list.
int32 UComboBox::openList() {
    if (!listValue) return -1;
    auto* menuValue = dynamic_cast<UMenuValue*>(listValue);
    if (menuValue && menuValue->getUMenu()) return popupMenu();
    return popupStringList();
}

// Relies on openList having checked the type and the menu, hence the unchecked cast. The extra
// reference keeps the menu value alive until menuClosed, even if a handler replaces the list
// value.
int32 UComboBox::popupMenu() {
    auto* menuValue = static_cast<UMenuValue*>(listValue);
    menuValue->addRef();
    menuValue->menuWillOpen();
    const UPoint where = bottomLeft();
    int32 tag = 0;
    const int32 chosen = menuValue->getUMenu()->popup(where.x, where.y, -1, &tag, int32(kMenuPopupTag), nullptr);
    if (chosen >= 0) {
        // In tag mode the value stores the item's tag, otherwise its position; the return value is
        // the position in both cases.
        menuValue->setValue(menuValue->isTagMode() ? tag : chosen);
        FTypes::String text;
        menuValue->toString(text);
        getValue()->fromString(text.str() ? text.str() : "");
        // Told last, so the list's controller already finds the new text in the text value.
        menuValue->notifyController();
    }
    menuValue->menuClosed();
    menuValue->release();
    return chosen;
}

// Without kTellTextController, the text value's controller is detached while the text is written
// and then put back under the same tag. The local reference keeps the controller alive while the
// value does not refer to it.
void UComboBox::writeText(const char* text) {
    UValue* textValue = getValue();
    if (flags & kTellTextController) {
        textValue->fromString(text);
        return;
    }
    CmObject* controller = textValue->getController();
    const int32 tag = textValue->getTag();
    if (controller) controller->addRef();
    textValue->setController(nullptr, tag, false);
    textValue->fromString(text);
    textValue->setController(controller, tag, false);
    if (controller) controller->release();
}

int32 UComboBox::popupStringList() {
    UValue* list = listValue;
    // Both references span the popup and the notifications below, where outside code could drop
    // the list value or this box.
    list->addRef();
    addRef();
    // Each setValue in the loop serves only to read an entry's text, so observers must not see it.
    // The old value is restored before notifications come back on.
    list->enableNotifications(false);
    const int32 minimum = list->getMin(), maximum = list->getMax(), current = list->getValue();
    const int32 width = getWidth() + schemeOrStandard(this)->getMetric(kListWidthMetric);
    auto* strings = new UStringList(URect(0, 0, width, listHeight), int32(kListStyle), 0, nullptr);
    // Widened so that a range near the integer limits cannot wrap.
    for (int64 v = minimum; v <= int64(maximum); ++v) {
        list->setValue(int32(v));
        FTypes::String text;
        list->toString(text);
        strings->addString(text.str() ? text.str() : "");
    }
    // Rows count from 0 while values start at the minimum. A current value outside the range
    // leaves no row selected.
    if (current >= minimum && current <= maximum) {
        strings->selectRow(current - minimum);
        strings->scrollCellIntoView(0, current - minimum);
    }
    list->setValue(current);
    list->enableNotifications(true);

    int32 row = -1, column = -1;
    UMatrixPopupSelector selector(strings);
    const bool chosen = selector.popup(bottomLeft(), &row, &column, 0) && row >= 0;
    if (chosen) {
        // With a minimum of 3, picking row 2 sets the list value to 5. The list's observers are
        // told before the text is written.
        list->setAndNotify(minimum + row);
        FTypes::String text;
        list->toString(text);
        writeText(text.str() ? text.str() : "");
    }
    strings->release();
    // Focus returns to the edit view whether or not something was picked, and must do so before
    // the box gives up its own reference.
    focusEdit();
    list->release();
    release();
    return chosen ? row : -1;
}

int32 UComboBox::popupMenuList() {
    if (!listValue) return -1;
    UValue* list = listValue;
    list->addRef();
    list->enableNotifications(false);
    const int32 minimum = list->getMin(), maximum = list->getMax(), current = list->getValue();
    auto* menu = new UMenu("", 0x400 | 4);
    FTypes::String own;
    getValue()->toString(own);
    for (int64 v = minimum; v <= int64(maximum); ++v) {
        list->setValue(int32(v));
        FTypes::String text;
        list->toString(text);
        const char* title = text.str() ? text.str() : "";
        // An entry with empty text gets a single blank as its title. The check mark below still
        // compares the real text, so an empty text value marks an empty entry.
        UCommandMenuItem* item = menu->addCommand(*title ? title : " ", int32(v));
        if (item && own.str() && std::strcmp(own.str(), title) == 0) item->setChecked(true);
    }
    list->setValue(current);
    list->enableNotifications(true);
    const UPoint where = bottomLeft();
    int32 tag = 0;
    const int32 chosen = menu->popup(where.x, where.y, -1, &tag, UMenu::kNoTag, nullptr);
    if (chosen >= 0) {
        // The popup answers a position, so the minimum is added: position 2 over a minimum of 3
        // gives 5. The text is then written directly, without consulting kTellTextController.
        list->setAndNotify(chosen + minimum);
        FTypes::String text;
        list->toString(text);
        getValue()->fromString(text.str() ? text.str() : "");
    }
    menu->release();
    list->release();
    return chosen;
}

void UComboBox::focusEdit() {
    UController* controller = UController::getController();
    if (controller && editView) controller->setFocus(editView);
}

// Any value other than the text value stops here, and only the button's going non-zero has an
// effect; its return to zero is swallowed. The text value and senders that are not values go on to
// UControl.
void UComboBox::update(CmObject* sender, int32 message) {
    auto* sent = dynamic_cast<UValue*>(sender);
    if (sent && sent != getValue()) {
        if (sent->getTag() == kButtonTag && sent->getValue() != 0) openList();
        return;
    }
    UControl::update(sender, message);
}

// The key counts as handled even when there is no list to open.
bool UComboBox::keyDown(const UKeyCode& key) {
    if (key.virtualKey == kDownArrowKey) {
        openList();
        return true;
    }
    return UView::keyDown(key);
}

// The box passes the focus on to its edit view, where typing takes place.
void UComboBox::focusGained() {
    focusEdit();
}

namespace {

// The skin's "control" of class "combobox": the text is the controller's value of the node's
// name, the proposals its value of the "menu" attribute.
UView* createComboBox(FViewNode* node, IController* controller) {
    auto* control = static_cast<FControlNode*>(node);
    UValue* text = controller ? dynamic_cast<UValue*>(controller->getValue(node->getName().str())) : nullptr;
    const char* menu = control->getAttributeText("menu");
    UValue* list = controller && *menu ? dynamic_cast<UValue*>(controller->getValue(menu)) : nullptr;
    int32 style = 0, just = 0;
    control->getEditStyle(style);
    const bool hasJust = control->getJustification(just);
    URect frame = node->getRect();
    UScheme* scheme = schemeOrStandard(nullptr);
    // Width and height are defaulted separately, so a node that gives only one of them keeps it.
    if (frame.getWidth() == 0) frame.right = frame.left + scheme->getMetric(kDefaultWidthMetric);
    if (frame.getHeight() == 0) frame.bottom = frame.top + scheme->getMetric(kDefaultHeightMetric);
    auto* combo = new UComboBox(frame, style, text, list, nullptr, 0);
    if (hasJust) combo->setJustification(just);
    UFont font;
    if (node->getFont(font)) combo->setFont(font);
    // The flag is set by the constructor, so the attribute can only switch it off.
    if (std::strstr(control->getAttributeText("style"), "noTargetUpdateOnSelect"))
        combo->setFlags(combo->getFlags() & ~uint32(UComboBox::kTellTextController));
    return combo;
}

// The constant exists for its initialiser, which registers the class during static initialisation.
const bool comboBoxRegistered = UIWizard::registerControlClass("combobox", &createComboBox);

} // namespace
