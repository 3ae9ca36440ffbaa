/*
 * Draws a switch with a text title and lets the user rename it in place. A double click opens an
 * edit field directly on the string value, and the field's first notice to update() posts a
 * message that later closes it through notify(). Closing copies the string value's text into the
 * view's name, which is what draw() shows and sizeToFit() measures. The string value is
 * reference-counted and may be shared with others, while the switch holds at most one editor.
 */
#include "framework/ui/menus/UTextSwitch.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UWindow.h"

namespace {

constexpr int32 kLabelColor = 20, kLabelColorInactive = 21, kButtonFace = 0;
constexpr int32 kEditStyle = 0x20;

} // namespace

UTextSwitch::UTextSwitch(const URect& frame, UBitmap* image, int32 switchStyle, UValue* v, UStringValue* text)
    : USwitch(frame, v, image, switchStyle), stringValue(text) {
    if (stringValue) stringValue->addRef();
    initialise(stringValue ? stringValue->getText().str() : "");
}

UTextSwitch::UTextSwitch(const URect& frame, UBitmap* image, const char* text, int32 switchStyle, UValue* v)
    : USwitch(frame, v, image, switchStyle), stringValue(new UStringValue(text)) {
    // No extra reference is taken: the one from creating the string value is the one the
    // destructor releases.
    initialise(text);
}

UTextSwitch::UTextSwitch(const URect& frame, UBitmap* image, const char* text, int32 switchStyle)
    : UTextSwitch(frame, image, text, switchStyle, nullptr) {
    if ((switchStyle & 0x3) != 0)
        if (UScheme* scheme = getScheme()) font.setColor(scheme->getColor(kLabelColor));
}

// The string value is shared, but the copy's editor pointer starts null even while the original is
// being edited.
UTextSwitch::UTextSwitch(const UTextSwitch& other)
    : USwitch(other), font(other.font), textOffset(other.textOffset), stringValue(other.stringValue),
      justification(other.justification) {
    if (stringValue) stringValue->addRef();
}

UTextSwitch::~UTextSwitch() {
    if (editor) {
        // The switch must leave the editor's dependents before it goes away, or a later notice
        // would reach a destroyed object.
        editor->removeDependent(this);
        editor->release();
    }
    if (stringValue) stringValue->release();
}

void UTextSwitch::initialise(const char* title) {
    if (UScheme* scheme = getScheme()) font = scheme->getFont(1);
    // Calls the base version directly, because setName() of this class would also redraw.
    UView::setName(title);
}

bool UTextSwitch::isOn() const {
    const bool atMax = value && value->getValue() == value->getMax();
    // In these modes the highlight inverts the look: a switch at its maximum looks off while
    // highlighted, and one below it looks on. In the other modes the highlight can only turn the
    // look on. Without a value only the highlight counts.
    if (getMode() == kOnOff || getMode() == kOn) return atMax != isHighlighted();
    return atMax || isHighlighted();
}

void UTextSwitch::update(CmObject* sender, int32 message) {
    if (editor && sender == editor) {
        // Closing is posted instead of done here, because closeEditor() releases the editor while
        // it is still the sender of this call. Without a messenger the editor stays open.
        if (FMessenger* messenger = FMessenger::instance)
            messenger->post(static_cast<CmObject*>(this), new FMessage(kRemoveEditControl), false);
        return;
    }
    USwitch::update(sender, message);
}

int32 UTextSwitch::notify(FMessage* message) {
    if (message->hasName(kRemoveEditControl)) {
        // Several notices may have queued several messages; the later ones find no editor and do
        // nothing.
        closeEditor();
        return 1;
    }
    return USwitch::notify(message);
}

void UTextSwitch::openEditor() {
    // A second double click must not replace an open editor, and without a string value there is
    // nothing to edit.
    if (editor || !stringValue) return;
    editor = new UTextEdit(URect(0, 0, getWidth(), getHeight()), kEditStyle, stringValue, nullptr, 0);
    editor->setFont(font);
    editor->setBrush(UBrush(UColor(1)));
    editor->setJustification(UTextDisplay::kLeft);
    // Registered after the setup calls, so only later notices from the editor reach update().
    editor->addDependent(this);
    // A reference of the switch's own, so the pointer does not depend on the view tree;
    // closeEditor() gives it back.
    editor->addRef();
    addView(editor);
    if (UController* controller = UController::getController()) controller->setFocus(editor);
}

void UTextSwitch::closeEditor() {
    if (!editor) return;
    // Unregistered first, so that nothing the removal triggers comes back through update().
    editor->removeDependent(this);
    removeView(editor);
    // The two releases match the creation and the addRef() in openEditor().
    editor->release();
    editor->release();
    editor = nullptr;
    // Runs after the pointer is cleared, so the redraw in setName() shows the new title without
    // the editor.
    if (stringValue) setName(stringValue->getText().str());
}

bool UTextSwitch::mouseDown(const UPoint& where) {
    // Renaming needs this style bit and an enabled value; any other click, including the first of
    // a double click, goes to the base switch.
    if ((style & kClickThrough) && value && value->isEnabled()) {
        UController* controller = UController::getController();
        if (controller && controller->isDoubleClick()) {
            openEditor();
            return true;
        }
    }
    return USwitch::mouseDown(where);
}

bool UTextSwitch::draw(const URect& updateRect) {
    UScheme* scheme = getScheme();
    UColor textColor(0);
    const bool on = isOn();
    URect bounds;
    getClientBounds(bounds);
    if (bitmap) {
        USwitch::draw(updateRect);
    } else if (style & kRollover) {
        // A rollover switch has a face only while the pointer is over it or it is on; otherwise
        // just the title appears, in the label colour.
        if ((flags & UView::kRollover) || on) {
            UDrawPort port(this);
            UColor face;
            UScheme* global = UScheme::getApplicationScheme();
            if (!global || !global->findColor("rolloverButton", face))
                face = scheme ? scheme->getColor(kButtonFace) : UColor(1);
            port.setBrush(UBrush(face));
            port.fillRect(bounds);
            if (scheme) scheme->drawButtonFrame(port, URect(0, 0, bounds.right - 1, bounds.bottom - 1), on);
        } else if (scheme) {
            textColor = scheme->getColor(kLabelColor);
        }
    } else if (!(style & kNoDraw) && scheme) {
        {
            UDrawPort port(this);
            scheme->drawElement(port, bounds, on ? (getMode() == kOnOff ? 6 : 5) : 4, nullptr);
        }
        if (hasFocus()) drawFocusFrame(true);
    }
    // A missing value counts as disabled, which greys the title or, with kHideDisabledTitle, hides
    // it.
    const bool enabled = value && value->isEnabled();
    if (enabled || !(style & kHideDisabledTitle)) {
        URect rect(bounds);
        rect.offsetBy(textOffset.x, textOffset.y);
        if (style & kRollover) rect.left += 3;
        // In these two modes the title moves by a pixel while on, so it follows the pressed face.
        if ((getMode() == kPush || getMode() == kButton) && on) rect.offsetBy(1, 1);
        if (!enabled && scheme) textColor = scheme->getColor(kLabelColorInactive);
        // The state's colour goes into a copy, which leaves the font that getFont() returns and
        // the editor receives unchanged.
        UFont shown(font);
        shown.setColor(textColor);
        shown.setMode(UFont::kTransparent);
        if (textOffset.x != 0) justification |= 1;
        if (textOffset.y != 0) justification |= 0x10;
        UDrawPort port(this);
        port.setFont(shown);
        port.drawStringInRect(getName().str(), rect, justification);
    }
    if (editor) UView::draw(updateRect);
    return true;
}

bool UTextSwitch::redraw(const URect& rect) {
    // A keyed bitmap lets the background show through, and a rollover switch may draw no face, so
    // neither counts as opaque.
    const bool opaque = !bitmap || !bitmap->hasTransparentColor();
    return redrawAtOnce(rect, opaque && value && value->isEnabled() && !(style & kRollover));
}

void UTextSwitch::setName(const char* text) {
    // An unchanged title costs no redraw; null is compared as the empty text.
    if (getName() == (text ? text : "")) return;
    UView::setName(text);
    URect bounds;
    getClientBounds(bounds);
    redraw(bounds);
}

// Both arguments are ignored in favour of kTitleMargin. A title 80 wide needs 105, so a frame from
// 100 to 190 grows to 100-205 when attached left, 85-190 when attached right, and otherwise about
// its centre to 92-197. Left wins if both flags are set.
void UTextSwitch::sizeToFit(int32, int32) {
    if (bitmap || getName().isEmpty()) return;
    const int32 needed = measureStringWidth(font, getName().str()) + kTitleMargin;
    if (frame.getWidth() >= needed) return;
    URect rect(frame);
    if (flags & kAttachLeft)
        rect.right = rect.left + needed;
    else if (flags & kAttachRight)
        rect.left = rect.right - needed;
    else {
        rect.left = (rect.left + rect.right - needed) / 2;
        rect.right = rect.left + needed;
    }
    if (parent)
        parent->setChildFrame(this, rect, true);
    else
        setFrame(rect, true);
}
