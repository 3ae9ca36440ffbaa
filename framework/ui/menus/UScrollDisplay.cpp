/*
 * Moves a text sideways by timer. Two text displays on the same value stand side by side in one
 * content view, and a scroll position advances until the second copy stands where the first began;
 * the jump back to 0 then shows the same picture. layout() measures the text and places the
 * copies, so it must run before anything that reads the loop length or the start of a pass. Timer
 * messages, drags and changes of text or mode all act on that one position, and setRunning() alone
 * creates and destroys the timer.
 */
#include "framework/ui/menus/UScrollDisplay.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UBitmapFont.h"
#include "framework/ui/windows/UBitmapTextDisplay.h"

#include <algorithm>

namespace {

constexpr int32 kMaxPosition = 0x7FFFFFFF;

} // namespace

// --- the definitions ---

UControl* UScrollDisplayDef::createTextDisplay(const URect& rect, UValue* value) {
    return new UFullTextDisplay(rect, UTextDisplay::kTransparent, value, nullptr);
}

int32 UScrollDisplayDef::measureText(UView* display) {
    // The class check guards the cast below; a display of another class counts as width 0, which
    // layout() accepts.
    if (!display || !display->isKindOf(UTextDisplay::kClassName)) return 0;
    auto* text = static_cast<UTextDisplay*>(display);
    FTypes::String shown;
    text->getText(shown);
    return measureStringWidth(text->getTextFont(), shown.str());
}

UBitmapScrollDisplayDef::UBitmapScrollDisplayDef(UBitmapFont* bitmapFont) : font(bitmapFont) {
    if (font) font->addRef();
}

UBitmapScrollDisplayDef::UBitmapScrollDisplayDef(const UBitmapScrollDisplayDef& other)
    : UScrollDisplayDef(other), font(other.font) {
    // The copy takes its own reference because its destructor releases one.
    if (font) font->addRef();
}

UBitmapScrollDisplayDef::~UBitmapScrollDisplayDef() {
    if (font) font->release();
}

UControl* UBitmapScrollDisplayDef::createTextDisplay(const URect& rect, UValue* value) {
    return new UBitmapTextDisplay(rect, value, font, 0);
}

int32 UBitmapScrollDisplayDef::measureText(UView* display) {
    if (!font || !display || !display->isKindOf(UBitmapTextDisplay::kClassName)) return 0;
    FTypes::String shown;
    static_cast<UBitmapTextDisplay*>(display)->getText(shown);
    return font->getStringWidth(shown.str());
}

// --- UScrollDisplay ---

UScrollDisplay::UScrollDisplay(const URect& frame, UValue* text, int32 style, UScrollDisplayDef* def, UIntValue* mode,
                               const char* name)
    : UControl(frame, text, name), scrollStyle(style) {
    if (!text) {
        auto* own = new UStringValue;
        setValue(own);
        // Gives up the creation reference; from here on the control's hold on the value keeps it.
        own->release();
    }
    // Created here or passed in, the definition ends up with one reference owned by this display,
    // so the destructor releases it without asking where it came from. The mode value follows the
    // same rule.
    definition = def ? def : new UScrollDisplayDef;
    if (def) def->addRef();
    modeValue = mode ? mode : new UIntValue(0, 1);
    if (mode) mode->addRef();
    // Mode changes made directly on a shared mode value reach update() this way; the destructor
    // undoes the registration.
    modeValue->addDependent(this);

    const URect r(0, 0, frame.getWidth(), frame.getHeight());
    // Uses the member, not the parameter, which may be null.
    first = definition->createTextDisplay(r, value);
    second = definition->createTextDisplay(r, value);
    content = new UView(r);
    content->addView(first);
    content->addView(second);
    position = new UScrollValue;
    // A provisional limit; layout() sets the real one.
    position->setMax(kMaxPosition);
    scrollView = new UScrollView(r, scrollStyle | kOwnStyle, content, kHeaderHeight);
    scrollView->setHorizontalValue(position);
    addView(scrollView);
    layout();
    setRunning(true);
    // Comes after layout(), because passStart() reads the measured width of the first copy.
    if (getMode() == 1) position->setValue(passStart());
}

CmObject* UScrollDisplay::clone() const {
    auto* copy = new UScrollDisplay(frame, value, scrollStyle, definition, modeValue, name.str());
    copy->gap = gap;
    copy->step = step;
    copy->interval = interval;
    // The constructor has already laid out and started the copy with the default gap and interval,
    // so both steps are repeated with the copied ones.
    copy->layout();
    copy->setRunning(running);
    return copy;
}

UScrollDisplay::~UScrollDisplay() {
    // Destroys the timer first, so that it cannot call a display whose members are already
    // released.
    setRunning(false);
    definition->release();
    position->release();
    modeValue->removeDependent(this);
    modeValue->release();
}

int32 UScrollDisplay::getMode() const {
    return modeValue->getValue();
}

int32 UScrollDisplay::getPosition() const {
    return position->getValue();
}

int32 UScrollDisplay::getLoopLength() const {
    return second->getFrame().left;
}

int32 UScrollDisplay::passStart() const {
    // Text 200 wide, gap 10, display 120: the pass starts at 90, with the second copy just outside
    // the right edge, and runs up to the loop length 210.
    return std::max(0, first->getFrame().getWidth() + gap - getWidth());
}

void UScrollDisplay::layout() {
    const int32 w = std::max(0, definition->measureText(first)), h = getHeight();
    first->setFrame(URect(0, 0, w, h), true);
    // The second copy starts at least one display width away, so a short text is not seen twice at
    // position 0: width 50, gap 10, display 120 gives 120, not 60.
    const int32 offset = std::max(w + gap, getWidth());
    second->setFrame(URect(offset, 0, offset + w, h), true);
    // One display width more than the text: the scroll view keeps its maximum at content minus
    // visible, so the position can reach the end of the repetition.
    content->setFrame(URect(0, 0, offset + w + getWidth(), h), true);
    position->setMax(offset + w);
}

void UScrollDisplay::setRunning(bool state) {
    running = state;
    UController* controller = UController::getController();
    // An existing timer is dropped even when the display stays running; calling this again is how
    // a new interval or mode reaches the timer. Without a controller the running flag is kept but
    // no timer exists.
    if (timer) {
        if (controller) controller->destroyTimer(timer);
        timer = nullptr;
    }
    if (!state || !controller) return;
    // Mode 1 ticks ten times as often: the default 150 ms becomes 15 ms.
    const int32 ms = getMode() == 1 ? interval / 10 : interval;
    timer = controller->createTimer(this, 0, uint32(std::max(0, ms)));
}

void UScrollDisplay::setMode(int32 mode) {
    if (mode == getMode()) return;
    modeValue->setValue(mode);
    if (timer) {
        setRunning(false);
        setRunning(true);
    }
}

void UScrollDisplay::setBackground(const UBrush& brush) {
    scrollView->setBackground(brush);
    for (UControl* each : {first, second})
        if (each->isKindOf(UTextDisplay::kClassName)) static_cast<UTextDisplay*>(each)->setBrush(brush);
}

void UScrollDisplay::setFont(const UFont& font) {
    for (UControl* each : {first, second})
        if (each->isKindOf(UTextDisplay::kClassName)) static_cast<UTextDisplay*>(each)->setFont(font);
    layout();
}

void UScrollDisplay::update(CmObject* sender, int32 message) {
    // A new text has a new width, so the copies are placed again and the text starts from 0. This
    // also starts a display that had been stopped.
    if (sender == value && message == kChanged) {
        layout();
        position->setValue(0);
        setRunning(true);
    } else if (sender == modeValue && message == kChanged) {
        if (getMode() == 1) position->setValue(passStart());
        setRunning(true);
    }
    // The mode value is not the value this control shows, so the base class is not told of it.
    if (sender == modeValue) return;
    UControl::update(sender, message);
}

int32 UScrollDisplay::notify(FMessage* message) {
    if (!message || !message->hasName("Timer")) return 0;
    // Mode 1 moves three steps per tick. The sum is 64 bits wide so that a large step cannot
    // overflow before the comparison.
    const int64 next = int64(position->getValue()) + step + (getMode() == 1 ? 2 * int64(step) : 0);
    // Any overshoot is dropped: with loop 210, position 208 and step 3, 211 becomes 0. In mode 1
    // this ends the pass.
    if (next < getLoopLength()) {
        position->setValue(int32(next));
    } else {
        position->setValue(0);
        if (getMode() == 1) setRunning(false);
    }
    return 1;
}

bool UScrollDisplay::redraw(const URect& rect) {
    if (!isVisible()) return true;
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    invalidateAll();
    if (UWindow* window = getWindow()) window->update(true);
    return true;
}

bool UScrollDisplay::mouseDown(const UPoint& where) {
    UController* controller = UController::getController();
    // A button already released means a click, which toggles; a held one begins the drag below.
    if (!controller || !controller->isMouseHeld()) {
        setRunning(!running);
        return true;
    }
    const bool wasRunning = running;
    // The timer must not move the text during the drag; the earlier state comes back at the end.
    setRunning(false);
    const int32 start = position->getValue(), loop = getLoopLength();
    position->beginEdit();
    while (getMouseButtons()) {
        UPoint mouse;
        getMousePosition(mouse);
        // Measured from the start of the drag rather than from the last pass, so no error builds
        // up. Moving the mouse right lowers the position.
        int64 at = int64(start) + (where.x - mouse.x);
        // An empty loop (no text, no gap, no width) has only position 0.
        if (loop > 0) {
            // The remainder of a negative number is negative in C++, so whole loops are added
            // first. With loop 210, -10 becomes 209990 and then 200; the test after the remainder
            // catches drags longer than 1000 loops.
            if (at < 0) at += 1000 * int64(loop);
            at %= loop;
            if (at < 0) at += loop;
        } else {
            at = 0;
        }
        if (int32(at) != position->getValue()) position->setAndNotify(int32(at));
        if (!trackStep()) break;
    }
    position->endEdit();
    setRunning(wasRunning);
    return true;
}
