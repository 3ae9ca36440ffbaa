/*
 * Adds typing in place to a text display by joining the control to its edit cell. The control
 * decides when an edit starts and ends: gaining the focus opens the cell's field, while losing it,
 * a moved frame or leaving the parent closes it. Text, keys and most messages go on to the cell,
 * which writes the result to the value. Control and cell each point to the same value, so a change
 * of value has to reach the cell as well. The password variant masks the text it draws.
 */
#include "framework/ui/menus/UTextEdit.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatWindows.h"

const UTextEdit::StyleWord UTextEdit::kStyleWords[] = {{"immediate", kImmediate}, {"always-notify", kAlwaysNotify}};
const int32 UTextEdit::kStyleWordCount = int32(sizeof(kStyleWords) / sizeof(kStyleWords[0]));

namespace {

constexpr uint8 kDeleteKey = 22;
constexpr int32 kIBeamCursor = 2;

UValue* textValue(const char* text) {
    return new UStringValue(text);
}

} // namespace

// The cell is given the member value and not v, because the base puts an own empty value in place
// of a null one.
UTextEdit::UTextEdit(const URect& frame, int32 styleBits, UValue* v, const char* text, int32 width)
    : UTextDisplay(frame, styleBits, v, text, width) {
    initialise();
}

UTextEdit::UTextEdit(const URect& frame, int32 styleBits, const char* initial, const char* text, int32 width)
    : UTextDisplay(frame, styleBits, textValue(initial), text, width) {
    // The control keeps the only reference to the text it made.
    value->release();
    initialise();
}

// The view and value of the other cell are not copied, so init ties the new cell to this control
// and its value. initialise is not run, which keeps the copied frame from being sized again.
UTextEdit::UTextEdit(const UTextEdit& other) : UTextDisplay(other), cell(other.cell) {
    cell.init(this, value);
}

void UTextEdit::initialise() {
    setWantsFocus(!(style & kDoubleClick));
    cell.init(this, value);
    cell.setFlag(UTextEditCell::kImmediate, (style & kImmediate) != 0);
    // Comes last because getText reads from the cell, which must be set up before the control is
    // fitted to its text.
    if (!(style & kSizeDisplay)) sizeToFit(0, 0);
}

// --- display and control operations ---

void UTextEdit::setStyle(int32 bits) {
    style = bits;
    setWantsFocus(!(style & kDoubleClick));
}

void UTextEdit::getText(FTypes::String& out) const {
    if (!value->isEnabled() && (style & kHideInactive)) {
        out.assign("");
        return;
    }
    cell.getText(out);
}

void UTextEdit::setText(const char* text) {
    cell.setText(text);
}

void UTextEdit::setValue(UValue* newValue) {
    // The cell must not see a value the control lets go of.
    cell.setValue(nullptr);
    UTextDisplay::setValue(newValue);
    cell.setValue(value);
    // An open edit goes on with the new value, and its field now shows that value's text.
    cell.refresh();
}

void UTextEdit::update(CmObject* sender, int32 message) {
    if (sender && sender == value && message == kDestroyed) {
        // What was typed has nowhere to go: the edit ends without it.
        cell.setValue(nullptr);
        cell.endEdit();
        UTextDisplay::update(sender, message);
        cell.setValue(value);
        return;
    }
    UTextDisplay::update(sender, message);
}

// --- focus and the edit ---

void UTextEdit::focusGained() {
    // These flags are taken from the style at each start of an edit, so a style changed since the
    // last edit takes effect here.
    cell.setFlag(UTextEditCell::kNoNavigation, (style & kNoNavigation) != 0);
    cell.setFlag(UTextEditCell::kAlwaysNotify, (style & kAlwaysNotify) != 0);
    cell.setFlag(UTextEditCell::kCloseWindow, (style & kCloseAfterEdit) != 0);
    cell.beginEdit(getTextFont(), editBrush(), justification);
}

void UTextEdit::focusLost() {
    cell.endEdit();
}

// The field's place is worked out once, when the edit begins, so a move ends the edit instead of
// leaving the field behind at the old place.
bool UTextEdit::frameMoved() {
    cell.endEdit();
    return UTextDisplay::frameMoved();
}

bool UTextEdit::removed(UView* from) {
    // Done before the base runs, so that the cell can still reach its window through the view.
    if (cell.isEditing()) cell.endEdit();
    return UTextDisplay::removed(from);
}

bool UTextEdit::attached(UView* to) {
    cell.setValue(value);
    return UTextDisplay::attached(to);
}

// --- input ---

bool UTextEdit::mouseDown(const UPoint&) {
    if (style & kDoubleClick) {
        UController* controller = UController::getController();
        if (!controller || !controller->isDoubleClick()) return false;
    }
    if (hasFocus() || cell.isEditing()) return false;
    cell.takeFocus();
    return true;
}

bool UTextEdit::mouseEntered(const UPoint& where) {
    if (cell.isEditing()) setCursor(UCursor::getCursor(kIBeamCursor));
    return UTextDisplay::mouseEntered(where);
}

bool UTextEdit::keyDown(const UKeyCode& key) {
    return cell.keyDown(key);
}

bool UTextEdit::keyUp(const UKeyCode& key) {
    if (key.virtualKey == kDeleteKey) cell.pushText();
    return true;
}

bool UTextEdit::draw(const URect& updateRect) {
    if (!cell.isEditing()) return UTextDisplay::draw(updateRect);
    // The field draws the text; the rest of the value area keeps the display's background.
    if (!(style & kTransparent)) {
        UDrawPort port(this);
        port.setBrush(fillBrush());
        port.fillRect(URect(0, 0, getWidth(), getHeight()));
    }
    cell.drawField();
    return true;
}

bool UTextEdit::redraw(const URect& rect) {
    // With a field open, refresh loads the value's text into it and the display's own redraw is
    // skipped.
    if (cell.refresh()) return true;
    return UTextDisplay::redraw(rect);
}

int32 UTextEdit::notify(FMessage* message) {
    if (message && message->hasName("Wheel")) return UControl::notify(message);
    if (const int32 answer = cell.notify(message)) return answer;
    return UControl::notify(message);
}

// --- the password display ---

UPasswordDisplay::UPasswordDisplay(const URect& frame, int32 styleBits, UValue* v, const char* text, int32 width)
    : UTextEdit(frame, styleBits, v, text, width) {
    cell.setFlag(UTextEditCell::kPassword, true);
}

UPasswordDisplay::UPasswordDisplay(const URect& frame, int32 styleBits, const char* initial, const char* text,
                                   int32 width)
    : UTextEdit(frame, styleBits, initial, text, width) {
    cell.setFlag(UTextEditCell::kPassword, true);
}

void UPasswordDisplay::getText(FTypes::String& out) const {
    UTextEdit::getText(out);
    if (!(style & kMasked)) return;
    // One mark per character, however many bytes it takes.
    std::string masked;
    // In UTF-8 the second and later bytes of a character have the form 10xxxxxx and are skipped:
    // "aé" is the bytes 61 C3 A9 and gives two marks.
    for (const char* p = out.str(); p && *p; ++p)
        if ((uint8(*p) & 0xC0) != 0x80) masked.push_back('*');
    out.assign(masked.c_str());
}

void UPasswordDisplay::drawText(UDrawPort& port, const URect& rect) {
    const int32 kept = style;
    style |= kMasked;
    UTextDisplay::drawText(port, rect);
    style = kept;
}
