/*
 * Shows a value that can be edited as text, stepped with arrows, keys, wheel and mouse, or moved
 * through a popup slider. Presses inside the client rect go to mouseDown, which picks text input,
 * a popup or a stepping loop from style, buttons, modifiers and the process-wide mode;
 * mouseDownOutsideClient handles the arrows and the bar beyond it. Wheel, arrows and loops meet in
 * stepInside, which runs between openBrackets and closeBrackets, so one gesture is one edit. The
 * text edit lives in cell, which must hold the same value as the box.
 */
#include "framework/ui/menus/UValueBox.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UPopupSlider.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cmath>

std::atomic<int32> UValueBox::mouseMode{UValueBox::kModeTextInput};

const UValueBox::StyleWord UValueBox::kStyleWords[] = {
    {"no-updown", kNoUpDown}, {"popup-slider", kPopupSlider}, {"popup-verti-slider", kPopupVerticalSlider},
    {"no-slider", kNoSlider}, {"horiz-valuebar", kValueBar},  {"bilinear", kBilinear}};
const int32 UValueBox::kStyleWordCount = int32(sizeof(kStyleWords) / sizeof(kStyleWords[0]));

namespace {

enum : int32 {
    kBrushFace = 0,
    kBrushData = 12,
    kPenLabelInactive = 21,
    kBrushLedBack = 38,
    kMetricBorder = 5,
    kElementField = 7,
    kElementFieldDisabled = 8,
    kElementButton = 9,
    kElementPressed = 10
};
constexpr int32 kArrowWidth = 13, kLedArrowWidth = 7, kBarHeight = 7, kBarRoom = 6, kHandleWidth = 3;
constexpr int32 kNormalizedRange = 149;
constexpr float kPercent = 0.01f;
constexpr int32 kPageSteps = 10;
constexpr uint32 kArrowFirstDelay = 200, kArrowRepeat = 50;
constexpr uint32 kClickDelays[] = {300, 100, 30};
constexpr int32 kDragUnit = 3;
constexpr int32 kLedGadgetFallback = 1, kBarFallback = 15;
enum : uint8 { kUpKey = 12, kDownKey = 14, kPageUpKey = 15, kPageDownKey = 16, kDeleteKey = 22 };

UValueBox::PreferenceSink preferenceSink = nullptr;

// A text's place in this list is the mode number it stands for, so the order must match the kMode
// constants.
UTranslatableString modeTexts[] = {{"Text Input on Left-Click", false},
                                   {"Increment/Decrement on Left/Right-Click", false},
                                   {"Increment/Decrement on Left-Click and Drag", false}};
UTranslatableString preferenceTitle{"Value Box/Time Control Mode", false};
UTranslatableString preferenceFolder{"Editing", false};
UTranslatableString preferenceSubFolder{"Controls", false};

bool due(uint32 now, uint32 at) {
    return int32(now - at) >= 0;
}

// The caller gets the creation reference and must release it once the display holds the value.
UValue* ownValue(int32 initial, int32 minimum, int32 maximum) {
    auto* made = new UIntValue(minimum, maximum);
    made->setValue(initial);
    // Nobody watched it yet: what it queued to tell is nobody's.
    if (FDependencies::instance) FDependencies::instance->removeDeferredChanges(made);
    return made;
}

UStringListValue*& preferenceValue() {
    static UStringListValue* value = nullptr;
    return value;
}

// The preference's value and the process-wide mode hold each other equal. The link follows the
// value until the value goes or the link does, whichever comes first: it is a static, still
// following at the process's end.
class MouseModeLink : public CmObject {
public:
    ~MouseModeLink() override { follow(nullptr); }

    void follow(UStringListValue* value) {
        if (followed) followed->removeDependent(this);
        followed = value;
        if (followed) followed->addDependent(this);
    }

    void update(CmObject* sender, int32 message) override {
        if (!followed || sender != static_cast<CmObject*>(followed)) return;
        // The static pointer is cleared too, so a later registration builds a new value instead of
        // using the dead one.
        if (message == kDestroyed) {
            sender->removeDependent(this);
            followed = nullptr;
            if (preferenceValue() == sender) preferenceValue() = nullptr;
            return;
        }
        if (message != kChanged) return;
        UValueBox::setMouseMode(followed->getValue());
        if (FDefaultPool* defaults = FDefaultPool::getGlobal())
            defaults->setInt(UValueBox::kPreferenceSection, UValueBox::kPreferenceKey, UValueBox::getMouseMode());
    }

private:
    UStringListValue* followed = nullptr;
};

MouseModeLink& modeLink() {
    static MouseModeLink link;
    return link;
}

} // namespace

// --- the process-wide mouse mode ---

void UValueBox::setMouseMode(int32 mode) {
    // A number outside the modes, such as -1, becomes text input.
    if (mode < kModeTextInput || mode > kModeDragSteps) mode = kModeTextInput;
    mouseMode.store(mode, std::memory_order_relaxed);
    // Setting the value comes back here through the link; the test for a difference stops it on
    // that second round.
    if (UStringListValue* choice = preferenceValue(); choice && choice->getValue() != mode) choice->setValue(mode);
}

void UValueBox::setPreferenceSink(PreferenceSink sink) {
    preferenceSink = sink;
}

// The value is made on the first call with a sink, and later calls hand the same one to the sink
// again. Without a sink nothing is made and null comes back.
UStringListValue* UValueBox::registerMouseModePreference() {
    if (!preferenceSink) return nullptr;
    UStringListValue*& choice = preferenceValue();
    if (!choice) {
        choice = new UStringListValue;
        for (UTranslatableString& text : modeTexts)
            choice->addString(text.getText());
        choice->setTag(kPreferenceTag);
        int32 stored = getMouseMode();
        if (FDefaultPool* defaults = FDefaultPool::getGlobal())
            defaults->getInt(kPreferenceSection, kPreferenceKey, stored);
        choice->setImmediate(true);
        // A stored number above the range becomes kModeDragSteps here, not text input as in
        // setMouseMode. The link follows only after this, so restoring the preference does not
        // write it back, and the mode is then set by hand.
        choice->setValue(std::clamp(stored, int32(kModeTextInput), int32(kModeDragSteps)));
        modeLink().follow(choice);
        setMouseMode(choice->getValue());
    }
    const std::string folder = std::string(preferenceFolder.getText()) + "/" + preferenceSubFolder.getText();
    preferenceSink(folder.c_str(), preferenceTitle.getText(), choice);
    return choice;
}

// --- construction ---

UValueBox::UValueBox(const URect& frame, int32 styleBits, int32 initial, int32 minimum, int32 maximum, const char* text,
                     int32 width)
    : UTextDisplay(frame, styleBits, ownValue(initial, minimum, maximum), text, width) {
    value->release();
    initialise();
}

UValueBox::UValueBox(const URect& frame, int32 styleBits, UValue* v, const char* text, int32 width)
    : UTextDisplay(frame, styleBits, v ? v : new UIntValue(0, 100), text, width) {
    // Only a value made here has a creation reference to drop; one passed in keeps the caller's.
    if (!v) value->release();
    initialise();
}

UValueBox::UValueBox(const UValueBox& other) : UTextDisplay(other), cell(other.cell) {
    // The copied cell is bound anew, to this box and the value this box holds, not to those of
    // other.
    cell.init(this, value);
}

// sizeToFit reads the client rect, so that is worked out first, and again afterwards because the
// frame may have changed.
void UValueBox::initialise() {
    updateClientRect();
    if (!name.isEmpty() && !(style & kSizeDisplay)) sizeToFit(0, 0);
    updateClientRect();
    cell.init(this, value);
    cell.setFlag(UTextEditCell::kCloseWindow, (style & kCloseAfterEdit) != 0);
    setWantsFocus(true);
    setFlag(kOwnRightClick, true);
}

int32 UValueBox::modifiers() const {
    return UController::getCurrentModifiers();
}

// Does nothing unless the value asks for bracketing. Each call needs its closeBrackets; the mouse
// loops open once before the first step and close once after the last, however many steps fall
// between.
void UValueBox::openBrackets() {
    if (!value->isEditBracketing()) return;
    value->beginEdit();
    value->notifyController();
}

void UValueBox::closeBrackets() {
    if (!value->isEditBracketing()) return;
    value->endEdit();
    value->notifyController();
}

// --- geometry ---

void UValueBox::updateClientRect() {
    UTextDisplay::updateClientRect();
    // Takes the arrow column off the right and the bar's room off the height. A client rect of
    // 0,0,100,20 with arrows and bar, not LED, becomes 0,2,87,16.
    if (!(style & kNoUpDown)) clientRect.right -= (style & kLed) ? kLedArrowWidth : kArrowWidth;
    if (style & kValueBar) {
        clientRect.top += 2;
        clientRect.bottom -= 4;
    }
}

void UValueBox::sizeToFit(int32, int32) {
    if (name.isEmpty()) return;
    const int32 border = scheme()->getMetric(kMetricBorder);
    // With a client width of 60, a title of 40 and a border metric of 2, room is 4 + 4 + 13 = 21
    // and the new width 121.
    const int32 room = (style & kLed) ? 11 : 4 + 2 * border + kArrowWidth;
    const int32 width = clientRect.getWidth() + titleWidth() + room;
    if (width == frame.getWidth() && !(style & kValueBar)) return;
    URect r(frame.left, frame.top, frame.left + width, frame.bottom + ((style & kValueBar) ? kBarHeight : 0));
    if (parent)
        parent->setChildFrame(this, r, isVisible());
    else
        setFrame(r, false);
}

bool UValueBox::wantsFocus() const {
    if (!UTextDisplay::wantsFocus() || getMouseMode() != kModeTextInput) return false;
    if (style & (kPopupSlider | kPopupVerticalSlider)) return false;
    if (!(style & kValueBar)) return true;
    // A click on the bar does not take the focus.
    UController* controller = UController::getController();
    if (!controller) return true;
    UPoint where(controller->getLastMousePosition());
    globalToFrame(where);
    // The same limit as in mouseDown: with a client bottom of 16, y from 10 on belongs to the bar.
    return where.y < clientRect.bottom - kBarRoom;
}

URect UValueBox::arrowColumn() const {
    if (style & kNoUpDown) return URect();
    const bool led = (style & kLed) != 0;
    URect column(clientRect);
    column.right += led ? kLedArrowWidth : kArrowWidth;
    if (style & kBorder) {
        const int32 grow = scheme()->getMetric(kMetricBorder) - 1;
        column.insetBy(-grow, -grow);
    }
    // Set after the border growth, so that widens the column up, down and right but not toward the
    // text. With a border metric of 3 and a client right of 87, the plain column runs from 90 to
    // 102.
    column.left = clientRect.right + (led ? 0 : 3);
    return column;
}

URect UValueBox::barStrip() const {
    if (!(style & kValueBar)) return URect();
    URect base(clientRect);
    if (style & kBorder) {
        const int32 grow = scheme()->getMetric(kMetricBorder) - 1;
        base.insetBy(-grow, -grow);
    }
    base.right -= 1;
    // The insets below leave a strip two pixels high, as 7 - 1 - 4 = 2, starting one pixel under
    // the base.
    URect strip(base.left, base.bottom, base.right, base.bottom + kBarHeight);
    strip.left += 1;
    strip.top += 1;
    strip.right -= 1;
    strip.bottom -= 4;
    return strip;
}

URect UValueBox::barHandle(const URect& strip) const {
    // The handle travels over the strip less its own width, so it stays inside at both ends. In a
    // strip of 103 pixels, 0.5 puts its left edge 50 pixels in.
    const float x = value->getNormalized() * float(strip.getWidth() - kHandleWidth);
    const int32 left = strip.left + int32(std::lround(x));
    return URect(left, strip.top, left + kHandleWidth, strip.bottom);
}

// --- drawing ---

bool UValueBox::drawBackground(const URect& frameRelativeRect) {
    const bool arrows = !(style & kNoUpDown);
    if (!arrows && !(style & kBorder) && !(style & kValueBar)) {
        if (name.isEmpty()) return true;
        UDrawPort port(this);
        port.useFrameCoordinates();
        drawTitle(port, clientRect);
        return true;
    }
    UDrawPort port(this);
    port.useFrameCoordinates();
    const bool led = (style & kLed) != 0;
    URect r(clientRect);
    if (style & kValueBar) r.bottom += kBarHeight;
    // The LED arrows lie inside the border, so r is widened and they are drawn before it; the
    // beveled ones are drawn after the border, which leaves them out. The second widening, further
    // down, only moves the title past the column.
    if (led && arrows) {
        r.right += kLedArrowWidth;
        drawArrows(port, arrowState);
    }
    drawBorder(port, r, false);
    if (!led && arrows) drawArrows(port, arrowState);
    if (style & kValueBar) drawBar(port);
    if (arrows && !led) r.right += kArrowWidth;
    drawTitle(port, r);
    return true;
}

void UValueBox::drawArrows(UDrawPort& port, int32 state) {
    UScheme* s = scheme();
    URect column = arrowColumn();
    if (column.isEmpty()) return;
    const bool led = (style & kLed) != 0;
    const int32 middle = column.top + column.getHeight() / 2;
    const URect up(column.left, column.top, column.right, middle);
    const URect down(column.left, middle, column.right, column.bottom);
    UColor pen(0);
    if (led) {
        if (!(style & kTransparent)) {
            URect filled(column);
            if (style & kValueBar) filled.insetBy(0, -4);
            port.setBrush(fillBrush());
            port.fillRect(filled);
        }
        pen = UColor(kLedGadgetFallback);
        if (UIWizard* wizard = UIWizard::peekInstance())
            if (UIDescription* description = wizard->peekDescription())
                description->getColor("datafieldledgadget", pen);
    } else {
        port.setBrush(s->getBrush(kBrushFace));
        port.fillRect(column);
        s->drawElement(port, up, state == kUpPressed ? kElementPressed : kElementButton, nullptr);
        s->drawElement(port, down, state == kDownPressed ? kElementPressed : kElementButton, nullptr);
        pen = value->isEnabled() ? UColor(0) : s->getPen(kPenLabelInactive).color;
    }
    port.setBrush(UBrush(pen));
    const int32 m = column.left + column.getWidth() / 2;
    const int32 u = up.top + up.getHeight() / 2, d = down.top + down.getHeight() / 2;
    // Each call fills a row 2 * half + 1 pixels wide around m: the up arrow grows 1, 3, 5 downward
    // and the down arrow shrinks 5, 3, 1.
    auto line = [&](int32 y, int32 half) { port.fillRect(URect(m - half, y, m + half + 1, y + 1)); };
    line(u - 2, 0);
    line(u - 1, 1);
    line(u, 2);
    line(d - 1, 2);
    line(d, 1);
    line(d + 1, 0);
}

void UValueBox::drawBar(UDrawPort& port) {
    UScheme* s = scheme();
    if (!(style & kTransparent)) {
        URect area(clientRect);
        // Gives back the 2 and 4 pixels that updateClientRect took, so the fill covers the bar's
        // room as well.
        area.top -= 2;
        area.bottom += 4;
        port.setBrush(getBackground());
        port.fillRect(area);
    }
    const URect strip = barStrip();
    if (strip.isEmpty()) return;
    UColor back, bar, knob;
    s->getNamedColor("valuebarback", kBarFallback, back);
    s->getNamedColor("valuebar", kBarFallback, bar);
    s->getNamedColor("valuebarhandle", kBarFallback, knob);
    port.setBrush(UBrush(back));
    port.fillRect(strip);
    const URect handle = barHandle(strip);
    URect filled(strip.left, strip.top, handle.left, strip.bottom);
    if (style & kBilinear) {
        // The handle's left edge at the middle of its travel. The fill joins this point and the
        // handle on whichever side that stands: in a strip from 0 to 103 the centre is 50, a
        // handle at 70 fills 50 to 70, and one at 20 fills 23 to 50.
        const int32 centre = strip.left + (strip.getWidth() - kHandleWidth) / 2;
        filled = handle.left > centre ? URect(centre, strip.top, handle.left, strip.bottom)
                                      : URect(handle.right, strip.top, centre, strip.bottom);
    }
    if (!filled.isEmpty()) {
        port.setBrush(UBrush(bar));
        port.fillRect(filled);
    }
    port.setBrush(UBrush(knob));
    port.fillRect(handle);
}

bool UValueBox::draw(const URect& updateRect) {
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

bool UValueBox::redraw(const URect& rect) {
    if (cell.refresh()) return true;
    return UTextDisplay::redraw(rect);
}

void UValueBox::update(CmObject* sender, int32 message) {
    if (sender && sender == value && message == kDestroyed) {
        // The cell lets go of the dying value before its edit ends, so endEdit does not reach it
        // through the cell. The base then settles what the box holds, and the cell takes that
        // over.
        cell.setValue(nullptr);
        cell.endEdit();
        UTextDisplay::update(sender, message);
        cell.setValue(value);
        return;
    }
    // The strip lies outside the text's area, so a change of value repaints it here in frame
    // coordinates before the base handles the change.
    if (sender && sender == value && message == kChanged && (style & kValueBar) && isVisible() &&
        !isDrawingSuspended()) {
        UDrawPort port(this);
        port.useFrameCoordinates();
        drawBar(port);
    }
    UTextDisplay::update(sender, message);
}

// --- the edit ---

void UValueBox::setValue(UValue* newValue) {
    // The cell is detached while the base swaps the values. Afterwards it gets the member rather
    // than newValue, so it matches whatever the base kept.
    cell.setValue(nullptr);
    UTextDisplay::setValue(newValue);
    cell.setValue(value);
    cell.refresh();
}

// Gaining the focus is what opens the edit; mouseDown only asks for the focus.
void UValueBox::focusGained() {
    cell.setFlag(UTextEditCell::kNoNavigation, (style & kNoNavigation) != 0);
    cell.beginEdit(getTextFont(), fillBrush(), justification);
}

void UValueBox::focusLost() {
    cell.endEdit();
}

bool UValueBox::removed(UView* from) {
    // The edit ends before the base handles the removal.
    if (cell.isEditing()) cell.endEdit();
    return UTextDisplay::removed(from);
}

// --- stepping and keys ---

void UValueBox::step(int32 n) {
    if (n == 0) return;
    openBrackets();
    stepInside(n);
    closeBrackets();
}

// Expects the caller to hold the brackets. A range wider than kNormalizedRange without unit steps
// moves by hundredths: on 0 to 1000, n = 2 takes the normalized value from 0.50 to 0.52. Otherwise
// it goes by single steps: n = -500 on 0 to 100 makes 100 decrements.
void UValueBox::stepInside(int32 n) {
    // Widened first, since the maximum less the minimum can exceed 32 bits.
    const int64 range = int64(value->getMax()) - value->getMin();
    if (!value->hasUnitSteps() && range > kNormalizedRange) {
        const double x = std::clamp(double(value->getNormalized()) + double(n) * kPercent, 0.0, 1.0);
        value->setNormalized(float(x));
        value->notifyController();
    } else {
        // More steps than the range holds change nothing more.
        const int64 count = std::min<int64>(std::abs(int64(n)), std::max<int64>(range, 1));
        for (int64 i = 0; i < count; ++i)
            n > 0 ? value->increment() : value->decrement();
    }
}

bool UValueBox::keyDown(const UKeyCode& key) {
    // Wraps one key press in one pair of brackets, so the ten steps of a page key form a single
    // edit.
    auto bracketed = [this](auto action) {
        openBrackets();
        action();
        closeBrackets();
        return true;
    };
    // An exact match: Command together with another modifier goes to the cell, as do the other
    // modified keys.
    if (key.modifiers == UKeyCode::kCommand) {
        if (key.character == '+') return bracketed([this] { value->increment(); });
        if (key.character == '-') return bracketed([this] { value->decrement(); });
        return cell.keyDown(key);
    }
    if (key.modifiers) return cell.keyDown(key);
    switch (key.virtualKey) {
    case kUpKey:
        return bracketed([this] { value->increment(); });
    case kDownKey:
        return bracketed([this] { value->decrement(); });
    case kPageUpKey:
        return bracketed([this] {
            for (int32 i = 0; i < kPageSteps; ++i)
                value->increment();
        });
    case kPageDownKey:
        return bracketed([this] {
            for (int32 i = 0; i < kPageSteps; ++i)
                value->decrement();
        });
    default:
        return cell.keyDown(key);
    }
}

bool UValueBox::keyUp(const UKeyCode& key) {
    if (key.virtualKey == kDeleteKey) cell.pushText();
    return true;
}

int32 UValueBox::notify(FMessage* message) {
    if (message && message->hasName("Wheel")) {
        if (message->getInt("Axis") == 2 || !value->isEnabled()) return 0;
        // One message is one step whatever the distance: 120 and 1 both step up, 0 and -120 down.
        // Value style 4 turns the sign first, so there 120 steps down.
        int64 distance = message->getInt("Distance");
        if (value->getStyle() == 4) distance = -distance;
        step(distance <= 0 ? -1 : 1);
        return 1;
    }
    if (const int32 answer = cell.notify(message)) return answer;
    return UTextDisplay::notify(message);
}

// --- the mouse ---

void UValueBox::popup(bool below) {
    UPoint at = below ? UPoint(clientRect.left + clientRect.getWidth() / 2, clientRect.bottom + 5)
                      : UPoint(clientRect.right + 10, clientRect.top + clientRect.getHeight() / 2);
    frameToGlobal(at);
    UPopupSlider::popup(this, at, value, below ? UPopupSlider::kHorizontal : UPopupSlider::kVertical);
}

// The order of the tests is their priority: a disabled value swallows the press, then come reset
// click, bar, Option and middle button, and only then the mode. The point is relative to the
// client rect, so inFrame adds that rect's corner for the bar test.
bool UValueBox::mouseDown(const UPoint& where) {
    if (!value->isEnabled()) return true;
    if (handleResetClick()) return true;
    UController* controller = UController::getController();
    int32 buttons = controller ? controller->getClickButtons() : UController::kLeftButton;
    // A Control-click of the left button counts as right.
    if (buttons == UController::kLeftButton && (modifiers() & UKeyCode::kControl)) buttons = UController::kRightButton;
    const bool left = buttons == UController::kLeftButton, right = buttons == UController::kRightButton;
    const UPoint inFrame(where.x + clientRect.left, where.y + clientRect.top);
    if ((style & kValueBar) && left && inFrame.y >= clientRect.bottom - kBarRoom) {
        if (USlider::sliderMode.load() == USlider::kModeTouch) return false;
        popup(true);
        return true;
    }
    if (modifiers() == UKeyCode::kOption && !(style & kNoSlider)) {
        popup(false);
        return true;
    }
    if (buttons == UController::kMiddleButton) {
        rateLoop(where);
        return true;
    }
    const int32 mode = getMouseMode();
    if (mode == kModeClickSteps || mode == kModeDragSteps) {
        // In drag mode the right button stands for text input and falls through to the focus
        // request at the end. A right click on a popup-slider box in text mode does so too.
        const bool textInput = mode == kModeDragSteps && right;
        if (!textInput) {
            if (controller && controller->isDoubleClick()) {
                if (controller) controller->setFocus(this);
                return true;
            }
            const int32 reversed = value->getStyle() == 4 ? -1 : 1;
            if (mode == kModeClickSteps) {
                clickStepLoop((right ? 1 : -1) * reversed);
                return true;
            }
            if (left) {
                dragStepLoop();
                return true;
            }
        }
    } else if (style & (kPopupSlider | kPopupVerticalSlider)) {
        if (!right) {
            popup((style & kPopupSlider) != 0);
            return true;
        }
    } else if (right) {
        return false;
    }
    // Text input: the box takes the focus, which opens the edit.
    if (!cell.takeFocus() && controller && !hasFocus()) controller->setFocus(this);
    return true;
}

// Steps once per pass while the button is held, at the pace of trackStep. Above the start the
// value rises, below it falls; at the start height the last direction holds, so a middle click
// without a move steps up once or more. Shift doubles the step.
void UValueBox::rateLoop(const UPoint& where) {
    UPoint start(where);
    localToGlobal(start);
    int32 direction = 1;
    openBrackets();
    for (;;) {
        UPoint mouse;
        getMousePosition(mouse);
        localToGlobal(mouse);
        if (mouse.y < start.y)
            direction = 1;
        else if (mouse.y > start.y)
            direction = -1;
        const int32 count = (modifiers() & UKeyCode::kShift) ? 2 : 1;
        stepInside(direction * count);
        if (!trackStep() || !getMouseButtons()) break;
    }
    closeBrackets();
}

// The first step comes at once, the next after waits of 300, 100 and then 30 ms each: at about 0,
// 300, 400, 430 and 460. The index stops at the last wait.
void UValueBox::clickStepLoop(int32 direction) {
    openBrackets();
    stepInside(direction);
    uint32 last = UController::getTicks();
    size_t waits = 0;
    while (trackStep() && getMouseButtons()) {
        const uint32 now = UController::getTicks();
        const uint32 wait = kClickDelays[std::min(waits, std::size(kClickDelays) - 1)];
        if (!due(now, last + wait)) continue;
        stepInside(direction);
        last = now;
        ++waits;
    }
    closeBrackets();
}

void UValueBox::dragStepLoop() {
    const int32 reversed = value->getStyle() == 4 ? -1 : 1;
    UPoint previous;
    getMousePosition(previous);
    localToGlobal(previous);
    // Summed in 64 bits and kept below three units, so no drag is long enough to overflow it.
    int64 sum = 0;
    bool moved = false;
    openBrackets();
    while (trackStep() && getMouseButtons()) {
        UPoint mouse;
        getMousePosition(mouse);
        localToGlobal(mouse);
        const int64 delta = int64(previous.y) - int64(mouse.y);
        previous = mouse;
        if (delta == 0) continue;
        sum += delta;
        // The first movement counts as a full step, however small, and stays in the sum too. Up 1
        // and then up 4 gives one step, then a sum of 5: one unit and a remainder of 2.
        if (!moved) {
            moved = true;
            stepInside((delta > 0 ? 1 : -1) * reversed);
            continue;
        }
        const int64 units = sum / kDragUnit;
        sum %= kDragUnit;
        // The lower limit is -INT32_MAX, not INT32_MIN, so the product with -1 still fits.
        if (units != 0) stepInside(int32(std::clamp<int64>(units, -INT32_MAX, INT32_MAX)) * reversed);
    }
    closeBrackets();
}

bool UValueBox::mouseDownOutsideClient(const UPoint& where) {
    if (!value->isEnabled()) return true;
    if (handleResetClick()) return false;
    // Only x is tested here; arrowLoop works out the half, and whether the pointer is over the
    // arrows at all, on each pass.
    if (!(style & kNoUpDown) && where.x >= clientRect.right &&
        where.x < clientRect.right + ((style & kLed) ? kLedArrowWidth : kArrowWidth)) {
        arrowLoop();
        return true;
    }
    if (style & kValueBar) {
        URect bar(1, clientRect.bottom, clientRect.getWidth() - 1, clientRect.bottom + kBarHeight);
        if (style & kBorder) {
            const int32 grow = scheme()->getMetric(kMetricBorder) - 1;
            bar.insetBy(-grow, -grow);
        }
        if (!bar.pointInside(where)) return false;
        // In touch mode the handle itself must be hit; otherwise a press anywhere in the bar opens
        // the slider.
        if (USlider::sliderMode.load() == USlider::kModeTouch) {
            const URect handle = barHandle(barStrip());
            if (where.x < handle.left || where.x >= handle.right) return false;
        }
        popup(true);
        return true;
    }
    return false;
}

void UValueBox::arrowLoop() {
    const int32 reversed = value->getStyle() == 4 ? -1 : 1;
    const bool led = (style & kLed) != 0;
    // Due at once, so a short click on an arrow steps once; the next step follows after 200 ms,
    // later ones after 50. Leaving the arrows pauses the steps but keeps next, so a return after
    // that time steps at once.
    uint32 next = UController::getTicks();
    uint32 delay = kArrowFirstDelay;
    openBrackets();
    for (;;) {
        UPoint mouse;
        getMousePosition(mouse);
        // Frame coordinates: the arrows' halves split the frame's height.
        mouse.x += clientRect.left;
        mouse.y += clientRect.top;
        const bool over = mouse.x >= clientRect.right &&
                          mouse.x < clientRect.right + (led ? kLedArrowWidth : kArrowWidth) && mouse.y >= 0 &&
                          mouse.y < frame.getHeight();
        const int32 state = !over ? kArrowsUp : (mouse.y < frame.getHeight() / 2 ? kUpPressed : kDownPressed);
        if (!led && state != arrowState) {
            arrowState = state;
            invalidateFrame();
            // The loop keeps control until the release, so the pressed face is painted now rather
            // than after the press.
            if (UWindow* window = getWindow(); window && !isDrawingSuspended()) window->update(false);
        }
        const uint32 now = UController::getTicks();
        if (state != kArrowsUp && due(now, next)) {
            stepInside((state == kUpPressed ? 1 : -1) * reversed);
            next = now + delay;
            delay = kArrowRepeat;
        }
        if (!trackStep() || !getMouseButtons()) break;
    }
    closeBrackets();
    if (arrowState != kArrowsUp) {
        arrowState = kArrowsUp;
        invalidateFrame();
    }
}

// --- the segmented box ---

USegmentedValueBox::USegmentedValueBox(const URect& frame, int32 styleBits, const char* text, UValue* v)
    : UTextDisplay(frame, styleBits, v, text, -1) {
    setBrush(scheme()->getBrush(kBrushData));
    // A box with a title keeps at most 100 pixels for the value: a width of 250 gives 100, one of
    // 80 gives 80.
    if (!name.isEmpty()) setDisplayWidth(std::min(100, getWidth()));
    setWantsFocus(true);
    value->toString(valueText);
}

bool USegmentedValueBox::draw(const URect&) {
    UDrawPort port(this);
    port.setBrush(brush);
    port.fillRect(URect(0, 0, getWidth(), getHeight()));
    return true;
}

void USegmentedValueBox::update(CmObject* sender, int32 message) {
    // Renewed before the base hears of the change, so valueText is current for whatever the base
    // then does.
    if (sender && sender == value && message == kChanged) value->toString(valueText);
    UTextDisplay::update(sender, message);
}
