/*
 * Runs the typing for a text view: a native field is laid over the view, filled from the value and
 * read back when the edit ends. The process has at most one open edit, kept in a shared record
 * that the event handlers look up, so beginning an edit ends one open elsewhere. beginEdit
 * installs the handlers and endEdit removes them, disposes of the field and commits changed text.
 * Keys reach the view first, whose keyDown may come back to the cell, then navigation, then the
 * field. While a field exists it holds the current text, otherwise the cell's copy does.
 */
#include "framework/ui/menus/UTextEditCell.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FUtf8.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/controls/UDialogControl.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatEditField.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <algorithm>

namespace {

enum : uint8 {
    kTabKey = 2,
    kReturnKey = 4,
    kEscapeKey = 6,
    kLeftKey = 11,
    kUpKey = 12,
    kRightKey = 13,
    kDownKey = 14,
    kPageUpKey = 15,
    kPageDownKey = 16,
    kEnterKey = 19
};
// The Edit menu's tags: Undo, Redo, Cut, Copy, Paste, Delete, Select All, Select None.
constexpr int32 kFirstEditTag = 8, kLastEditTag = 15;
// Indexed by the tag less kFirstEditTag, so the order has to match the tags: Paste is tag 12, and
// 12 - 8 = 4 picks the fifth entry.
constexpr int32 kEditCommands[] = {plat::kEditUndo,  plat::kEditRedo,  plat::kEditCut,       plat::kEditCopy,
                                   plat::kEditPaste, plat::kEditClear, plat::kEditSelectAll, plat::kEditSelectNone};
constexpr uint32 kThemeIBeamCursor = 4;
constexpr uint32 kNonCompositing = 0x80000;
constexpr uint32 kDialogDefaultKeys = 0x80000000u;

// The one open edit of the process: its cell, field and the handlers it installed.
struct OpenEdit {
    UTextEditCell* cell = nullptr;
    plat::NativeView* field = nullptr;
    plat::WindowRef window = nullptr;
    plat::HandlerId windowHandler = 0;
    plat::HandlerId fieldHandler = 0;
};

OpenEdit& open() {
    static OpenEdit edit;
    return edit;
}

// True while keyDown passes the focus on for Return or Enter. endEdit runs inside that call and
// reads it to decide whether unchanged text is reported to the controller.
bool endingByReturn = false;

plat::WindowRef nativeOf(UWindow* window) {
    return window ? static_cast<plat::WindowRef>(window->getNativeWindow()) : nullptr;
}

// Where fields go: the window's root view, or the content view of a classic window.
plat::NativeView* fieldParent(UWindow* window) {
    auto* root = window ? dynamic_cast<UHIView*>(window->getRootView()) : nullptr;
    if (root && root->getView()) return root->getView();
    return plat::contentView(nativeOf(window));
}

uint32 rgbOf(const UColor& color) {
    return color.getRGB();
}

// The window's handler while an edit is open: keys go to the view first, then to the navigation,
// then (marked as a text field's) to the field; what the field does not take goes on unmarked.
int32 windowEvent(plat::HandlerCall& call, plat::Event& event) {
    OpenEdit& edit = open();
    if (!edit.cell || !edit.field) return plat::kEventNotHandled;
    if (event.is(plat::kClassMouse, plat::kMouseMoved) || event.is(plat::kClassMouse, plat::kMouseDragged)) {
        plat::PointF location;
        if (event.get(plat::kParamMouseLocation, location) && edit.window) {
            const plat::WinRect content = plat::getWindowBounds(edit.window, plat::kContentRegion);
            plat::trackMouseOverView(edit.field, int32(location.x) - content.left, int32(location.y) - content.top);
        }
        return plat::kEventNotHandled;
    }
    // The mark shows a key that this handler has already sent to the field, so it is let through
    // and not handled a second time.
    if (event.getClass() != plat::kClassKeyboard || UCarbonEventHandler::hasTextMark(event))
        return plat::kEventNotHandled;
    UKeyCode key;
    if (event.getKind() == plat::kRawKeyModifiersChanged || !UCarbonEventHandler::firstKeyRecord(event, key))
        return plat::kEventNotHandled;
    UView* view = edit.cell->getView();
    UController* controller = UController::getController();
    // Keeps the view, and with it the cell it owns, alive while the key is handled.
    view->addRef();
    bool taken = false;
    if (event.getKind() == plat::kRawKeyUp) {
        taken = view->keyUp(key);
    } else {
        taken = view->keyDown(key);
        // Left and Right are kept from the navigation so that they reach the field and move its
        // insertion point.
        if (!taken && key.virtualKey != kLeftKey && key.virtualKey != kRightKey && controller)
            taken = controller->navigateKey(key);
    }
    // The view's keys may have ended the edit (Return, Tab) and even removed the view.
    OpenEdit& after = open();
    if (!taken && after.cell && after.field) {
        event.setInt(plat::kParamTextMark, 1);
        // The key may end the edit and dispose of the field, so the target is held until send
        // returns.
        const std::shared_ptr<plat::EventTarget> keep = after.field->target;
        taken = keep->send(event, false) != plat::kEventNotHandled;
        if (!taken) event.remove(plat::kParamTextMark);
    }
    view->release();
    return taken ? plat::kNoErr : call.callNext(event);
}

// The field's own handler: its drawing is clipped to the visible part of the view's parent, and
// the mouse over it shows the I-beam.
int32 fieldEvent(plat::HandlerCall& call, plat::Event& event) {
    OpenEdit& edit = open();
    if (!edit.cell || !edit.field) return plat::kEventNotHandled;
    if (event.is(plat::kClassControl, plat::kControlTrackingAreaEntered)) {
        plat::setThemeCursor(kThemeIBeamCursor);
        return plat::kNoErr;
    }
    if (event.is(plat::kClassControl, plat::kControlTrackingAreaExited)) {
        if (UController* controller = UController::getController())
            controller->setCursor(UController::kCurrentCursor, nullptr);
        return plat::kNoErr;
    }
    if (!event.is(plat::kClassControl, plat::kControlDraw) || !edit.window) return plat::kEventNotHandled;
    std::unique_ptr<plat::Context> context = plat::beginWindowContext(edit.window);
    if (!context) return plat::kEventNotHandled;
    const plat::PointI origin = plat::contentToView(edit.field, {0, 0});
    // contentToView gives the content's corner in field coordinates, (-10, -20) for a field at
    // (10, 20), so translating by the negated values moves the drawing origin to the field's
    // corner.
    context->translateCTM(-origin.x, -origin.y);
    UView* view = edit.cell->getView();
    UView* clipper = view->getParent() ? view->getParent() : view;
    UDialogControl::clipDrawing(*context, clipper, edit.field);
    // The next handler finds the context in the event and draws with it. The parameter is taken
    // out before the context ends, so that no stale pointer stays in the event.
    event.setInt(plat::kParamDrawContext, int64(reinterpret_cast<std::intptr_t>(context.get())));
    const int32 answer = call.callNext(event);
    event.remove(plat::kParamDrawContext);
    plat::endWindowContext(context);
    return answer;
}

} // namespace

// The copy takes brush, flags and text but not the view, value or open field, so init has to
// follow. kEnding is dropped because it describes an end in progress in the other cell.
UTextEditCell::UTextEditCell(const UTextEditCell& other)
    : CmObject(other), brush(other.brush), flags(other.flags & ~kEnding), text(other.text) {}

UTextEditCell::~UTextEditCell() {
    endEdit();
}

bool UTextEditCell::isEndingByReturn() {
    return endingByReturn;
}

UTextEditCell* UTextEditCell::getActiveCell() {
    return open().cell;
}

UWindow* UTextEditCell::window() const {
    return view ? view->getWindow() : nullptr;
}

void UTextEditCell::readValueText() {
    if (value)
        value->toString(text);
    else
        text.assign("");
}

void UTextEditCell::init(UView* owner, UValue* shown) {
    view = owner;
    value = shown;
    readValueText();
}

void UTextEditCell::setValue(UValue* shown) {
    value = shown;
    readValueText();
}

// --- the edit ---

URect UTextEditCell::fieldFrame(const UFont& font, uint8 justification) const {
    URect r(0, 0, view->getWidth(), view->getHeight());
    UPoint origin;
    view->getWindowOffset(origin);
    r.offsetBy(origin.x, origin.y);
    if (auto* display = dynamic_cast<UTextDisplay*>(view)) {
        const int32 style = display->getStyle();
        const bool bare = (style & UTextDisplay::kTransparent) && !(style & UTextDisplay::kBorder);
        const int32 margin = bare ? 0 : ((justification & UTextDisplay::kLeft) ? 3 : 1);
        r.left += margin;
        r.right -= margin;
        UFontMetrics metrics;
        measureFontMetrics(font, metrics);
        // One line's height, centred unless a vertical bit is set: in a view 20 high at 0 with
        // metrics 12 high, top is (20 - 12) / 2 = 4 and bottom is 16.
        int32 top = r.top + (r.getHeight() - metrics.height) / 2;
        if (justification & UTextDisplay::kTop)
            top = r.top;
        else if (justification & UTextDisplay::kBottom)
            top = r.bottom - metrics.height + metrics.descent;
        r.top = top;
        r.bottom = top + metrics.height;
    }
    // Inside the display's frame: a pixel off three sides and three off the bottom, at least one
    // line of the font's size.
    const int32 lineTop = r.top;
    URect native(r.left + 1, r.top + 1, r.right - 1, r.bottom - 3);
    // In the example above the insets leave 5 to 13, which is 8 high. For a font of size 10 that
    // is less than 12, so the field becomes 4 to 16.
    if (native.getHeight() < font.getSize() + 2) {
        native.top = lineTop;
        native.bottom = lineTop + font.getSize() + 2;
    }
    if (native.right < native.left) native.right = native.left;
    return native;
}

// Returns false without opening a field when the value is missing or disabled, there is no native
// window, or this cell is already editing or just ending. The kEnding test matters because endEdit
// notifies others, who might give the focus back before it is done.
bool UTextEditCell::beginEdit(const UFont& font, const UBrush& background, uint8 justification) {
    brush = background;
    UWindow* own = window();
    plat::WindowRef native = nativeOf(own);
    if (!value || !value->isEnabled() || (flags & kEnding) || !native || field) return false;
    // One field in the process: an edit open elsewhere ends first.
    if (UTextEditCell* other = open().cell; other && other != this) other->endEdit();
    plat::NativeView* parent = fieldParent(own);
    if (!parent) return false;
    // Read after the other edit has ended, because its commit may have changed this very value.
    readValueText();

    UFont shown(font);
    // A font without a face takes the default's, as drawing does.
    if (shown.getFontId() == 0) shown.getTextLayout();
    const URect frame = fieldFrame(shown, justification);
    plat::NativeView* made = plat::createEditField((flags & kPassword) != 0);
    if (!made) return false;
    // The frame is in window coordinates, but a subview is placed in its parent's: with the
    // parent's corner at (0, 22), parentOrigin is (0, -22) and a top of 50 becomes 28.
    const plat::PointI parentOrigin = plat::contentToView(parent, {0, 0});
    made->frame = {frame.left + parentOrigin.x, frame.top + parentOrigin.y, frame.right + parentOrigin.x,
                   frame.bottom + parentOrigin.y};
    plat::addSubview(parent, made);
    plat::setEditFieldSingleLine(made, true);
    plat::setEditFieldText(made, text.str() ? text.str() : "");
    plat::EditFieldStyle style;
    style.fontId = shown.getFontId();
    style.size = shown.getSize();
    style.style = uint32(shown.getStyle());
    style.justification = justification == UTextDisplay::kLeft    ? plat::kJustFlushLeft
                          : justification == UTextDisplay::kRight ? plat::kJustFlushRight
                                                                  : plat::kJustCenter;
    style.textRGB = rgbOf(shown.getColor());
    style.backRGB = rgbOf(brush.getColor());
    plat::setEditFieldStyle(made, style);
    made->visible = true;
    field = made;

    OpenEdit& edit = open();
    // Filled in before the handlers are installed, since both do nothing while the record lacks a
    // cell or field.
    edit.cell = this;
    edit.field = made;
    edit.window = native;
    plat::setKeyboardFocus(native, made);
    edit.windowHandler = plat::windowTarget(native)->install({{plat::kClassKeyboard, plat::kRawKeyDown},
                                                              {plat::kClassKeyboard, plat::kRawKeyRepeat},
                                                              {plat::kClassKeyboard, plat::kRawKeyUp},
                                                              {plat::kClassMouse, plat::kMouseMoved},
                                                              {plat::kClassMouse, plat::kMouseDragged}},
                                                             windowEvent);
    edit.fieldHandler = made->target->install({{plat::kClassControl, plat::kControlDraw},
                                               {plat::kClassControl, plat::kControlTrackingAreaEntered},
                                               {plat::kClassControl, plat::kControlTrackingAreaExited}},
                                              fieldEvent);
    // The I-beam shows when the mouse is over the field already.
    const plat::QDPoint mouse = plat::globalMouse();
    const plat::WinRect content = plat::getWindowBounds(native, plat::kContentRegion);
    plat::trackMouseOverView(made, mouse.h - content.left, mouse.v - content.top);
    if (UController* controller = UController::getController()) controller->setTextEditFocus(view);
    plat::setEditFieldSelection(made, 0, plat::editFieldLength(made));
    plat::setViewNeedsDisplay(made, {0, 0, made->frame.right - made->frame.left, made->frame.bottom - made->frame.top},
                              true);
    return true;
}

// Takes down the field and hands its text to the value; without a field it does nothing, so
// several callers may ask for the same end. The order matters: the text is read and the handlers
// are removed while the field still exists, and the member is cleared before setText, which would
// otherwise write to the field and not to the value.
void UTextEditCell::endEdit() {
    if (!field) return;
    flags |= kEnding;
    const std::string typed = plat::editFieldText(field);
    OpenEdit& edit = open();
    plat::NativeView* going = field;
    if (edit.cell == this) {
        if (edit.window && edit.windowHandler) plat::windowTarget(edit.window)->remove(edit.windowHandler);
        if (edit.fieldHandler) going->target->remove(edit.fieldHandler);
        edit = OpenEdit();
    }
    plat::disposeView(going);
    field = nullptr;
    UWindow* own = window();
    if (own && (uint32(own->getStyle()) & kNonCompositing))
        own->invalidateAll();
    else
        view->invalidateAll();
    UController* controller = UController::getController();
    if (controller) {
        controller->setCursor(UController::kCurrentCursor, nullptr);
        if (controller->getTextEditFocus() == view) controller->setTextEditFocus(nullptr);
    }
    // A disabled value gets nothing, which is how Esc drops the typed text.
    if (value && value->isEnabled()) {
        if (text != typed.c_str()) {
            setText(typed.c_str());
        } else if (value->getController() && endingByReturn &&
                   ((flags & kAlwaysNotify) || (controller && controller->getModifiers() != 0))) {
            // Unchanged text is reported only when Return or Enter ended the edit, and then only
            // with always-notify or a modifier key held.
            value->notifyController();
        }
    }
    // Sent with or without new text, and before kEnding is cleared, so that a listener cannot
    // begin this cell's edit again from here.
    view->changed(kChanged);
    flags &= ~kEnding;
}

void UTextEditCell::getText(FTypes::String& out) const {
    if (field)
        out.assign(plat::editFieldText(field).c_str());
    else
        out.assign(text.str() ? text.str() : "");
}

// The value must not be null. With edit bracketing its controller is notified twice, after
// beginEdit and after endEdit, so it can tell where the change starts and stops. The text is read
// back because the value may hold it in another form than it was typed.
void UTextEditCell::commit(const char* typed) {
    const bool brackets = value->isEditBracketing();
    if (brackets) {
        value->beginEdit();
        value->notifyController();
    }
    value->fromString(typed);
    value->toString(text);
    if (brackets) {
        value->endEdit();
        value->notifyController();
    }
}

// With a field open only the field changes, and the value gets the text when the edit ends.
// Without one, a disabled value keeps its content although the cell's text changes. Null counts as
// empty.
void UTextEditCell::setText(const char* typed) {
    if (field) {
        plat::setEditFieldText(field, typed ? typed : "");
        return;
    }
    text.assign(typed ? typed : "");
    if (value && value->isEnabled()) commit(typed ? typed : "");
}

// Goes from the value to the field, so typed text that has not reached the value is overwritten.
// The result tells whether a field is open.
bool UTextEditCell::refresh() {
    readValueText();
    if (!field) return false;
    plat::setEditFieldText(field, text.str() ? text.str() : "");
    return true;
}

// Gives the value the present text while the edit goes on. No bracketing or notification is done
// here, and the cell's own text is left alone.
void UTextEditCell::pushText() {
    if (!(flags & kImmediate) || !value) return;
    FString current;
    getText(current);
    value->fromString(current.str() ? current.str() : "");
}

void UTextEditCell::drawField() {
    if (!field) return;
    plat::setViewNeedsDisplay(
        field, {0, 0, field->frame.right - field->frame.left, field->frame.bottom - field->frame.top}, true);
    UWindow* own = window();
    if (own && (uint32(own->getStyle()) & kNonCompositing)) plat::renderView(field);
}

// --- keys and focus ---

bool UTextEditCell::keyDown(const UKeyCode& key) {
    UController* controller = UController::getController();
    switch (key.virtualKey) {
    case kTabKey:
    case kPageUpKey:
    case kPageDownKey:
        return controller && controller->navigateKey(key);
    case kReturnKey:
    case kEnterKey: {
        view->addRef();
        // Passing the focus on ends the edit with the old focus still known, so that the next
        // control gets it; without navigation the edit ends here.
        endingByReturn = true;
        moveFocusOn();
        // The field is still there if the focus did not move, as with kNoNavigation, so the edit
        // is ended directly.
        if (field) view->focusLost();
        endingByReturn = false;
        UWindow* own = window();
        if (own && own->isKindOf(UModalDialog::kClassName) && (uint32(own->getStyle()) & kDialogDefaultKeys))
            own->keyDown(key);
        else if (own && (flags & kCloseWindow))
            own->postCloseMessage();
        view->release();
        return true;
    }
    case kEscapeKey: {
        view->addRef();
        if (UValue* shown = value) {
            // A disabled value takes nothing: the typed text is dropped, and nobody hears of it.
            const bool wasEnabled = shown->isEnabled();
            // Notifications go off before the value is disabled and come back after its state is
            // restored, so neither switch is heard. endEdit meets a disabled value in between and
            // skips the commit.
            const bool wasSilent = shown->getFlag(UValue::kNotificationsOff);
            shown->enableNotifications(false);
            shown->setEnabled(false);
            moveFocusOn();
            if (field) view->focusLost();
            // The value may have gone meanwhile with its view.
            if (value == shown) {
                shown->setEnabled(wasEnabled);
                shown->enableNotifications(!wasSilent);
            }
        }
        if (flags & kCloseWindow)
            if (UWindow* own = window()) own->postCloseMessage();
        view->release();
        return true;
    }
    case kUpKey:
    case kDownKey:
        // Up raises and Down lowers a value of these two styles; with other values the key goes to
        // the parent's keyDown.
        if (value && (value->getStyle() == 2 || value->getStyle() == 3)) {
            key.virtualKey == kUpKey ? value->increment() : value->decrement();
            return true;
        }
        return view->getParent() && view->getParent()->keyDown(key);
    default:
        return false;
    }
}

// Moves the focus away so that this view loses it and the edit ends. In a dialog the controller
// picks the next control; elsewhere the nearest enclosing view that wants the focus and is enabled
// gets it, the window included, and if there is none the focus is suspended. With kNoNavigation,
// or without window or controller, nothing happens and the caller has to end the edit.
void UTextEditCell::moveFocusOn() {
    UWindow* own = window();
    UController* controller = UController::getController();
    if ((flags & kNoNavigation) || !own || !controller) return;
    if (own->isKindOf(UModalDialog::kClassName) || own->isKindOf("UDialog")) {
        const bool wanted = (view->getFlags() & UView::kWantsFocus) != 0;
        // Not wanting the focus for a moment keeps the search from settling on this view again.
        view->setWantsFocus(false);
        controller->moveFocus(true, false);
        view->setWantsFocus(wanted);
        return;
    }
    for (UView* up = view->getParent(); up; up = up->getParent()) {
        if (up->wantsFocus() && !up->isDisabled()) {
            controller->setFocus(up);
            return;
        }
        if (up == own) break;
    }
    controller->suspendFocus();
    own->setFocusView(nullptr);
}

// Only sets the focus; the view's focusGained then begins the edit. It refuses while any cell of
// the process has an open edit.
bool UTextEditCell::takeFocus() {
    UController* controller = UController::getController();
    if (!controller || !view || view->hasFocus() || open().cell) return false;
    controller->setFocus(view);
    return true;
}

// --- messages ---

int32 UTextEditCell::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("SyncValue")) {
        // Brings the value up to date with the typed text while the edit stays open.
        if (field && value) value->fromString(plat::editFieldText(field).c_str());
        return 1;
    }
    if (message->hasName("Idle")) return 1;
    if (message->hasName("MLTE Set Focus")) {
        if (auto* parent = dynamic_cast<UView*>(message->getObject("Parent"))) parent->focusGained();
        return 1;
    }
    // The edit commands need a field to act on, so without one the answer is 0 and the message is
    // left to the control.
    if (!field) return 0;
    const int64 tag = message->getInt("Tag");
    const bool editTag = tag >= kFirstEditTag && tag <= kLastEditTag;
    if (message->hasName("MenuCanSelect")) return editTag ? 1 : 0;
    if (message->hasName("MenuSelect")) {
        if (editTag) plat::performEditCommand(field, kEditCommands[tag - kFirstEditTag]);
        return 1;
    }
    return 0;
}
