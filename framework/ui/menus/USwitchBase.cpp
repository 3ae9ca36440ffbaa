/*
 * Turns clicks and Return presses into changes of a control's value, steered by a mode in the low
 * byte of the style word and by flag bits above it. mouseDown and keyDown take a reference to the
 * value, write it with or without notification according to the mode, and release it at the end.
 * Modes that track wait in trackPress and change the value only after a release inside; with the
 * immediate or click-through flag, or a value that brackets edits, the change comes first.
 * getGroupIndex and getStateIndex translate the value and the view flags into picture indexes.
 */
#include "framework/ui/menus/USwitchBase.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UStyleWords.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatClock.h"

#include <cctype>
#include <cstring>

namespace {

struct Keyword {
    const char* word;
    int32 bits;
};

// The order decides when a text holds two modes: parseStyle takes the first row that matches, not
// the first word of the text. "onoff push" gives kPush.
constexpr Keyword kModeWords[] = {
    {"push", USwitchBase::kPush},         {"onoff", USwitchBase::kOnOff},   {"on", USwitchBase::kOn},
    {"multiple", USwitchBase::kMultiple}, {"menu", USwitchBase::kMenu},     {"commandmenu", USwitchBase::kCommandMenu},
    {"repeat", USwitchBase::kRepeat},     {"button", USwitchBase::kButton}, {"notify", USwitchBase::kNotify}};

constexpr Keyword kFlagWords[] = {{"immediate", USwitchBase::kImmediate},
                                  {"rollover", USwitchBase::kRollover},
                                  {"nodraw", USwitchBase::kNoDraw},
                                  {"modifiedclick", USwitchBase::kModifiedClick},
                                  {"clickthrough", USwitchBase::kClickThrough},
                                  {"edit", USwitchBase::kClickThrough},
                                  {"shaped", USwitchBase::kShaped},
                                  {"scheme", USwitchBase::kScheme},
                                  {"action", USwitchBase::kAction}};

int32 modifiers() {
    return UController::getCurrentModifiers();
}

// The modes whose changes an edit bracket wraps.
bool bracketsMode(int32 mode) {
    return mode == USwitchBase::kOnOff || mode == USwitchBase::kPush || mode == USwitchBase::kButton ||
           mode == USwitchBase::kRepeat || mode == USwitchBase::kMultiple;
}

// A key press holds the switch through the clock, so that a scripted clock runs the wait at once.
void holdKey(int32 milliseconds) {
    plat::Clock& clock = plat::currentClock();
    clock.waitUntil(clock.now() + milliseconds, -1);
}

} // namespace

// "onoff rollover" gives 1 | 0x400 = 0x401. A null text, or one without any keyword, gives 0,
// which is also kPush.
int32 USwitchBase::parseStyle(const char* text) {
    if (!text) return 0;
    int32 out = 0;
    // Modes are numbers, not bits, so one is assigned and the search stops. Combining kOnOff (1)
    // and kOn (2) would make 3, which is kButton.
    for (const Keyword& mode : kModeWords)
        if (UStyleWords::contains(text, mode.word)) {
            out = mode.bits;
            break;
        }
    for (const Keyword& flag : kFlagWords)
        if (UStyleWords::contains(text, flag.word)) out |= flag.bits;
    return out;
}

USwitchBase::USwitchBase() = default;

USwitchBase::USwitchBase(const URect& frame, UBitmap* image, int32 switchStyle)
    : USwitchBase(frame, nullptr, image, switchStyle) {}

USwitchBase::USwitchBase(const URect& frame, UValue* v, UBitmap* image, int32 switchStyle)
    : UControl(frame, v), style(switchStyle), bitmap(image) {
    // The caller keeps its own reference; this one is given back in the destructor or in
    // setBitmap.
    if (bitmap) bitmap->addRef();
    if (!v) ownTwoStateValue();
}

// The bitmap is shared, but the action is cloned: setAction renames an attached action in place,
// so a shared one would be renamed for both switches.
USwitchBase::USwitchBase(const USwitchBase& other)
    : UControl(other), style(other.style), bitmap(other.bitmap),
      action(other.action ? static_cast<GAction*>(other.action->clone()) : nullptr) {
    if (bitmap) bitmap->addRef();
}

USwitchBase::~USwitchBase() {
    if (bitmap) bitmap->release();
    if (action) action->release();
}

void USwitchBase::ownTwoStateValue() {
    auto* own = new UValue;
    own->setEnabled(true);
    setValue(own);
    // Gives up the creator's reference, which leaves the control's own as the one that keeps the
    // value alive.
    own->release();
}

void USwitchBase::setBitmap(UBitmap* newBitmap) {
    // The new reference is taken before the old one is dropped, so passing the bitmap already held
    // cannot destroy it in between.
    if (newBitmap) newBitmap->addRef();
    if (bitmap) bitmap->release();
    bitmap = newBitmap;
    invalidateAll();
}

void USwitchBase::setAction(const char* category, const char* name) {
    if (action) {
        action->setCategory(category);
        action->setName(name);
        return;
    }
    action = new GAction(category, name);
}

int32 USwitchBase::getStateCount() const {
    switch (getMode()) {
    case kOnOff:
    case kOn:
    case kMenu:
    case kCommandMenu:
        return 2;
    case kMultiple:
        // A maximum of 0 or less still shows one group.
        return value && value->getMax() > 0 ? value->getMax() : 1;
    default:
        return 1;
    }
}

int32 USwitchBase::getGroupIndex() const {
    if (!value || !value->isEnabled()) return 0;
    switch (getMode()) {
    case kOnOff:
    case kOn:
        return value->getValue() != value->getMin() ? 1 : 0;
    case kMultiple: {
        // A value outside the groups shows the nearest one.
        const int32 v = value->getValue();
        // With a maximum of 4 the groups are 0 to 3, so a value of 4 or 9 shows group 3 and -1
        // shows group 0.
        return v < 0 ? 0 : (v >= getStateCount() ? getStateCount() - 1 : v);
    }
    default:
        return 0;
    }
}

// Pressed wins over hover, and hover wins over the value. On/off, on and multiple switches stay at
// 0 here because getGroupIndex already tells their value.
int32 USwitchBase::getStateIndex() const {
    if (isHighlighted()) return 1;
    // Two different bits share one name: the first says that the switch has a hover picture, the
    // second that the view is in its hover state now.
    if ((style & kRollover) && (flags & UView::kRollover)) return 2;
    if (!value) return 0;
    switch (getMode()) {
    case kPush:
    case kButton:
    case kRepeat:
        return value->getValue() != value->getMin() ? 1 : 0;
    case kMenu:
        return value->getValue() > value->getMin() ? 1 : 0;
    default:
        return 0;
    }
}

bool USwitchBase::sendMouseDownMessage() {
    CmObject* controller = value ? value->getController() : nullptr;
    if (!controller || !value->isEnabled()) return false;
    FMessage message(kMouseDownMessage);
    message.setInt(kTagArgument, value->getTag());
    message.setObject(kControlArgument, this, 0);
    return controller->notify(&message) != 0;
}

void USwitchBase::performAction() {
    if (action) GCommandManager::global().performAction(action);
}

void USwitchBase::update(CmObject* sender, int32 message) {
    // The click and key handlers don't call performAction themselves. The action runs from the
    // change message, whoever caused the change, and needs both the attached action and the style
    // flag.
    if (message == kChanged && action && (style & kAction)) performAction();
    UControl::update(sender, message);
}

void USwitchBase::redrawAll() {
    URect bounds;
    getClientBounds(bounds);
    redraw(bounds);
}

// The flag is set before drawing, since the drawing looks at it to choose the picture.
void USwitchBase::setPressed(bool state) {
    setFlag(kHighlighted, state);
    redrawAll();
}

void USwitchBase::waitForRelease() {
    // Ends early when trackStep returns false, even with a button still down.
    while (getMouseButtons())
        if (!trackStep()) break;
}

// Highlights the switch and follows the mouse, redrawing only when the pointer crosses its edge.
// The result is the last position sampled before the loop ended.
bool USwitchBase::trackPress() {
    setPressed(true);
    bool inside = true;
    for (;;) {
        UPoint p;
        getMousePosition(p);
        const bool now = hitTest(p);
        if (now != inside) {
            inside = now;
            setPressed(inside);
        }
        if (!trackStep() || !getMouseButtons()) break;
    }
    // After a release inside, the flag is cleared without a redraw. mouseDown redraws once it goes
    // on, so the old unpressed picture does not flash in between.
    setFlag(kHighlighted, false);
    if (!inside) redrawAll();
    return inside;
}

bool USwitchBase::mouseDown(const UPoint& where) {
    // A disabled switch still takes the click, so true is returned and nothing changes.
    if (!value->isEnabled()) return true;
    if ((style & kModifiedClick) && !(modifiers() & UKeyCode::kOption)) return false;
    const int32 mode = getMode();
    // The value is held through the gesture: a controller may replace it meanwhile.
    UValue* v = value;
    v->addRef();
    const bool brackets = v->isEditBracketing() && bracketsMode(mode);
    // A bracketing value skips trackPress because its edit has to span the time the button is
    // held; the change then happens on the press.
    const bool atOnce = (style & (kImmediate | kClickThrough)) || v->isEditBracketing();
    bool tracked = false;
    if (!atOnce && (mode == kPush || mode == kOnOff || mode == kOn || mode == kButton || mode == kMultiple)) {
        tracked = true;
        if (!trackPress()) {
            v->release();
            return true;
        }
    }
    if (brackets) {
        // The old value is passed on inside the bracket before the new one. Turning 0 to 1 in
        // on/off mode gives: begin, 0, 1, wait for release, end, 1.
        v->beginEdit();
        v->setAndNotify(v->getValue());
    }
    switch (mode) {
    case kOnOff:
        notifyControllerClick();
        // Only the minimum counts as off. In a range of 0 to 10, a value of 5 goes to 0, not to
        // 10.
        if (v->getValue() == v->getMin()) {
            UIEventCollection::getInstance().fireEvent(this, UIEventCollection::kSwitchOn);
            v->setAndNotify(v->getMax());
        } else {
            UIEventCollection::getInstance().fireEvent(this, UIEventCollection::kSwitchOff);
            v->setAndNotify(v->getMin());
        }
        if (brackets) {
            redrawAll();
            // Keeps the edit open until the button is up, as endEdit follows below.
            waitForRelease();
        } else if (tracked) {
            redrawAll();
        }
        break;
    case kOn:
        notifyControllerClick();
        UIEventCollection::getInstance().fireEvent(this, UIEventCollection::kSwitchOn);
        v->setAndNotify(v->getMax());
        redrawAll();
        break;
    case kMenu:
    case kCommandMenu: {
        setPressed(true);
        notifyControllerClick();
        // The lower left corner of the switch in its own coordinates, converted so that the menu
        // opens right under it.
        UPoint corner(0, getHeight());
        localToGlobal(corner);
        UOptionMenu::popupValueMenu(corner, v, true, mode != kMenu);
        redrawAll();
        // setValue, not setAndNotify: the choice has already been handled, and the reset to 0 must
        // not look like another one.
        if (mode == kCommandMenu) v->setValue(0);
        setPressed(false);
        break;
    }
    case kNotify:
        // The controller may drop the switch while it handles the message; this reference keeps it
        // alive for setPressed(false).
        addRef();
        setPressed(true);
        notifyControllerClick();
        sendMouseDownMessage();
        waitForRelease();
        setPressed(false);
        release();
        break;
    // Momentary modes: the value goes to its maximum and back to its minimum. A tracked press has
    // already seen the release and does not wait again.
    default: {
        setPressed(true);
        notifyControllerClick();
        v->setAndNotify(v->getMax());
        if (!tracked) {
            uint32 last = UController::getTicks(), interval = kFirstRepeat;
            while (getMouseButtons()) {
                if (!trackStep()) break;
                // The first repeat comes after more than 250 ticks, later ones after more than 50.
                if (mode == kRepeat && UController::getTicks() - last > interval) {
                    v->setAndNotify(v->getMax());
                    // Read again after the notification, so a slow listener delays the next repeat
                    // instead of causing a burst.
                    last = UController::getTicks();
                    interval = kRepeatInterval;
                }
            }
        }
        // A button returns to its minimum silently, so a press is notified once. Push and repeat
        // notify the release as well.
        if (mode == kButton)
            v->setValue(v->getMin());
        else
            v->setAndNotify(v->getMin());
        setPressed(false);
        break;
    }
    }
    if (brackets) {
        v->endEdit();
        v->setAndNotify(v->getValue());
    }
    v->release();
    // Click-through reports the click as not taken although the value has changed.
    return !(style & kClickThrough);
}

bool USwitchBase::mouseEntered(const UPoint&) {
    if (!(style & kRollover)) return false;
    setRollover(true);
    return true;
}

bool USwitchBase::mouseExited(const UPoint&) {
    if (style & kRollover) setRollover(false);
    return true;
}

bool USwitchBase::keyDown(const UKeyCode& key) {
    if (key.virtualKey != kReturnKey) return false;
    if (!value) return false;
    if (!value->isEnabled()) return true;
    UValue* v = value;
    v->addRef();
    const bool brackets = v->isEditBracketing();
    switch (getMode()) {
    case kPush:
    case kOn:
    case kButton:
    case kRepeat:
        setPressed(true);
        if (brackets) v->beginEdit();
        v->setAndNotify(v->getMax());
        holdKey(kKeyHold);
        if (brackets) v->endEdit();
        if (getMode() == kButton)
            v->setValue(v->getMin());
        else if (getMode() != kOn || !inRadioGroup())
            v->setAndNotify(v->getMin());
        setPressed(false);
        break;
    case kNotify: {
        setPressed(true);
        const uint32 start = UController::getTicks();
        sendMouseDownMessage();
        const uint32 spent = UController::getTicks() - start;
        // The handler's own time counts towards the hold: 30 ticks spent leave a wait of 100, and
        // 130 or more leave none.
        if (spent <= uint32(kKeyHold - 1)) holdKey(kKeyHold - int32(spent));
        setPressed(false);
        break;
    }
    case kOnOff:
        notifyControllerClick();
        if (brackets) {
            v->beginEdit();
            v->setAndNotify(v->getValue());
        }
        v->setAndNotify(v->getValue() == v->getMin() ? v->getMax() : v->getMin());
        if (brackets) {
            redrawAll();
            holdKey(kKeyHold);
            v->endEdit();
            v->setAndNotify(v->getValue());
        }
        break;
    default:
        break;
    }
    v->release();
    return true;
}

bool USwitchBase::inRadioGroup() const {
    return parent && parent->isKindOf("URadioGroup");
}

void USwitchBase::drawFocusFrame(bool focused) {
    UDrawPort port(this);
    if (!focused) return;
    UPen pen(0);
    pen.pattern = 10;
    pen.width = 1;
    port.setPen(pen);
    URect box(3, 3, getWidth() - 4, getHeight() - 4);
    // The frame moves one pixel right and down while the switch is pressed or its value is not 0.
    if (isHighlighted() || (value && value->getValue() != 0)) box.offsetBy(1, 1);
    port.frameRect(box);
}

void USwitchBase::drawFocus(bool focused) {
    if (!value || !value->isEnabled()) return;
    if (focused) {
        drawFocusFrame(true);
        return;
    }
    // Losing the focus redraws the whole switch, which wipes the frame; drawFocusFrame(false)
    // draws nothing.
    URect bounds;
    getClientBounds(bounds);
    draw(bounds);
}
