/*
 * Runs a multi-line text editor control whose live text sits in a plat::TextObject, while the
 * control's value keeps the stored copy as UTF-8. Attaching to a window creates the native views
 * and the text object and then loads the value; detaching stores back if the style asks for it and
 * tears the native side down. While the editor has focus, a handler on its window offers each key
 * press to bound commands, then to focus navigation, and then to the editing code. Hit testing,
 * scrolling, caret display and drawing all start from scrollGeometry(), which lays the whole text
 * out afresh, so they agree on rows and bars. A null text object means the native side does not
 * exist, and the text and edit methods then do nothing.
 */
#include "framework/ui/menus/UTextEditorView.h"

#include "framework/attributes/FTypesBuffer.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FUtf8.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/controls/UStyleWords.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UWrappedText.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorValue.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatText.h"
#include "platform/PlatTextObject.h"
#include "platform/PlatUtf8.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Edit menu tags: Undo, Redo, Cut, Copy, Paste, Delete, Select All, Select None.
enum : int32 { kTagUndo = 8, kTagRedo, kTagCut, kTagCopy, kTagPaste, kTagDelete, kTagSelectAll, kTagSelectNone };
// Virtual keys of the arrows that stay with the text.
enum : uint8 { kLeftKey = 11, kRightKey = 13 };
// Mac key codes of the editing keys the text view takes.
enum : int32 {
    kKeyReturn = 0x24,
    kKeyTab = 0x30,
    kKeyBackspace = 0x33,
    kKeyEscape = 0x35,
    kKeyEnter = 0x4C,
    kKeyHome = 0x73,
    kKeyPageUp = 0x74,
    kKeyForwardDelete = 0x75,
    kKeyEnd = 0x77,
    kKeyPageDown = 0x79,
    kKeyLeft = 0x7B,
    kKeyRight = 0x7C,
    kKeyDown = 0x7D,
    kKeyUp = 0x7E
};
// Units of one visual line at most.
constexpr size_t kLongestLine = 1024;
// Theme font and colour of a new editor.
constexpr int32 kEditorThemeFont = 1;
constexpr int32 kEditorFontSize = 12;
constexpr int32 kEditorBackgroundColor = 28;

// Shared by every editor in the process. The array is made on first use and not deleted, so it
// does not depend on the order in which static objects are created or destroyed.
CmArray& extraCommands() {
    static CmArray* commands = [] {
        auto* made = new CmArray;
        made->setOwnership(1);
        return made;
    }();
    return *commands;
}

// UTF-16 units of a UTF-8 text; false when the bytes are no UTF-8.
bool toUnits(const char* text, plat::TextObject::Units& out) {
    // Cleared before anything can fail, so `out` is empty after a false result too. A null or
    // empty text counts as success with no units; callers that need a search text or the like test
    // for emptiness themselves.
    out.clear();
    if (!text || !*text) return true;
    plat::UText* converted = plat::UText::create(text, plat::kEncodingUTF8);
    if (!converted) return false;
    if (converted->units()) out.assign(reinterpret_cast<const char16_t*>(converted->units()), converted->length());
    converted->release();
    return true;
}

// UTF-8 of UTF-16 units; a unit that is half of no pair becomes U+FFFD.
std::string toUtf8(const char16_t* units, size_t count) {
    return plat::unitsToUtf8(units, count);
}

// Compares the packed key of the binding with the binding key of the press, so both sides must use
// the same packing. A null command matches nothing.
bool keyMatches(const UKeyCode& pressed, const GKeyCommand* command) {
    return command && command->getPackedKey() == pressed.getBindingKey();
}

void collectKeys(GCommandManager& manager, const char* category, const char* name, CmArray& out) {
    manager.findKeyCommands(category ? category : "", name ? name : "", out);
}

} // namespace

// --- construction ---

UTextEditorView::UTextEditorView(const URect& frame, int32 viewStyle)
    : UTextEditorView(frame, static_cast<UValue*>(nullptr), viewStyle) {}

// A null `given` is replaced by a fresh UTextEditorValue, so the control has a value in either
// case. A value that was passed in keeps the caller's reference; just the one made here is
// released.
UTextEditorView::UTextEditorView(const URect& frame, UValue* given, int32 viewStyle)
    : UControl(frame, given ? given : new UTextEditorValue), style(viewStyle) {
    // The own value's creation reference goes: the control holds its own.
    if (!given) value->release();
    initialize();
}

UTextEditorView::UTextEditorView(const URect& frame, UTextEditorBuffer* buffer, int32 viewStyle)
    : UControl(frame, new UTextEditorValue(buffer)), style(viewStyle) {
    // The value is made in the initializer list on this path every time, so its creation reference
    // is dropped without a test. This must come before nothing that needs the value to die: the
    // control's own reference keeps it alive for initialize().
    value->release();
    initialize();
}

// Takes over the settings only: style, search state, font and background. The text object, native
// views and event handlers belong to one editor and are not copied, and initialize() is not run,
// so the buffer's view stays as it was.
UTextEditorView::UTextEditorView(const UTextEditorView& other)
    : UControl(other), style(other.style), findText(other.findText), findOptions(other.findOptions), font(other.font),
      background(other.background) {}

// Needs `value` to be set already, because getBuffer() looks at it. Without a current scheme the
// background falls back to white.
void UTextEditorView::initialize() {
    font = UFont(kEditorThemeFont, kEditorFontSize, 0, 0, 1.f);
    UScheme* scheme = UScheme::getCurrentScheme();
    background = scheme ? scheme->getColor(kEditorBackgroundColor) : UColor(0xFFFFFFu);
    // The buffer keeps a pointer back to its view, which the destructor and setBuffer() have to
    // take back. A value of another type has no buffer and is simply left alone.
    if (UTextEditorBuffer* buffer = getBuffer()) buffer->setView(this);
    setWantsFocus(true);
}

// Clears each place that may still point at this object: the window handler, the controller's text
// focus, the native handler and the buffer's view. destroyNative() calls removeWindowHandler()
// again, which is harmless because the first call zeroed its fields. The buffer is touched only if
// its view is still this editor, since another one may have taken it over.
UTextEditorView::~UTextEditorView() {
    removeWindowHandler();
    if (UController* controller = UController::getController())
        if (controller->getTextEditFocus() == this) controller->setTextEditFocus(nullptr);
    destroyNative();
    if (UTextEditorBuffer* buffer = getBuffer())
        if (buffer->getView() == this) buffer->clearView();
}

// Decides between the two ways of storing text. With a UTextEditorValue the text and cursor go to
// its buffer; with any other value, or none, the result is null and callers fall back to plain
// strings.
UTextEditorBuffer* UTextEditorView::getBuffer() const {
    auto* textValue = dynamic_cast<UTextEditorValue*>(value);
    return textValue ? textValue->getBuffer() : nullptr;
}

// Registers a category and name, not a key: keyDown() looks up the bound keys at each press, so a
// later change of binding takes effect at once. The entry applies to all editors, and adding the
// same pair twice just makes it be looked up twice.
void UTextEditorView::addKeyCommand(const char* category, const char* name) {
    extraCommands().add(new GCommand(category ? category : "", name ? name : "", nullptr));
}

// Collects one bit for each keyword found, so "border wordwrap" gives kBorder | kWordWrap. Unknown
// words add nothing. kNormalScrollBars has no keyword here, so a style made from text leaves the
// small scroll bars in use.
int32 UTextEditorView::styleFromText(const char* text) {
    struct Keyword {
        const char* word;
        int32 bit;
    };
    static constexpr Keyword kKeywords[] = {{"border", kBorder},
                                            {"wordwrap", kWordWrap},
                                            {"sync-on-detach", kSyncOnDetach},
                                            {"sync-on-focus", kSyncOnFocus}};
    int32 bits = 0;
    for (const Keyword& keyword : kKeywords)
        if (UStyleWords::contains(text, keyword.word)) bits |= keyword.bit;
    return bits;
}

// --- text ---

void UTextEditorView::setText(const char* text) {
    // Before the native side exists the text is dropped, not remembered. That is why attached()
    // creates the text object first and loads from the value afterwards.
    if (!textObject) return;
    plat::TextObject::Units units;
    // Text that is no valid UTF-8 leaves the present text, selection and scroll position
    // untouched.
    if (!toUnits(text, units)) return;
    textObject->setText(units);
    // Old offsets could lie beyond the end of the new text, and widestLine describes lines that
    // are gone. Drawing measures it again.
    scrollTop = scrollLeft = widestLine = 0;
    invalidateAll();
}

// Writes the text as UTF-8 with a terminating zero that counts towards the size, so "abc" fills 4
// bytes. Without a text object `out` is left as it was, not emptied.
void UTextEditorView::getText(FTypes::Buffer& out) const {
    if (!textObject) return;
    out.clear();
    const plat::TextObject::Units& units = textObject->text();
    if (units.empty()) {
        // No bytes at all, not even a terminator.
        out.setSize(0);
        return;
    }
    const std::string text = toUtf8(units.data(), units.size());
    out.setSize(uint32(text.size() + 1));
    // If the buffer did not take the requested size, stop here with no text written rather than
    // with a truncated one.
    if (out.getSize() != text.size() + 1) return;
    out.put(text.data(), uint32(text.size()));
    out.put(uint8(0));
}

// Puts the selection and a terminating zero into `out`. Unlike getText() it does not clear `out`
// first, and an empty selection gives false without touching it.
bool UTextEditorView::getSelectedText(FTypes::Buffer& out) const {
    if (!textObject || textObject->isSelectionEmpty()) return false;
    const plat::TextObject::Units selected = textObject->selectedText();
    const std::string text = toUtf8(selected.data(), selected.size());
    return out.put(text.data(), uint32(text.size())) && out.put(uint8(0));
}

void UTextEditorView::setCursor(int32 position) {
    setSelection(position, position);
}

void UTextEditorView::setSelection(int32 start, int32 end) {
    if (!textObject) return;
    // Negative positions are raised to 0 before the cast; -1 would otherwise turn into a huge
    // size_t. Positions past the end are passed on to the text object as they are.
    textObject->setSelection(size_t(std::max(start, 0)), size_t(std::max(end, 0)));
    invalidateAll();
}

// The cursor is the start of the selection, so with a range selected this is its left end, not
// necessarily where the user last clicked.
int32 UTextEditorView::getCursor() const {
    return textObject ? int32(textObject->selectionStart()) : 0;
}

// Both arguments keep the caller's values when there is no text object, so callers should preset
// them.
void UTextEditorView::getSelection(int32& start, int32& end) const {
    if (!textObject) return;
    start = int32(textObject->selectionStart());
    end = int32(textObject->selectionEnd());
}

int32 UTextEditorView::getDataSize() const {
    return textObject ? int32(textObject->dataSize()) : 0;
}

void UTextEditorView::setFont(const UFont& newFont) {
    font = newFont;
    applyFont();
}

void UTextEditorView::applyFont() {
    if (!textObject) return;
    // The layout takes the font's metrics at the next draw.
    if (font.getFontId() == 0) font.getTextLayout();
    // Widths measured in the old font no longer hold. The horizontal bar's reach starts from zero
    // and grows again as lines are drawn.
    widestLine = 0;
    invalidateAll();
}

// --- find ---

bool UTextEditorView::find(const char* text, int32 options) {
    findText.assign(text ? text : "");
    findOptions = options;
    return findNext();
}

// Searches on from the selection with the text and options that find() stored. The result tells
// that a search was run, not that it hit: it is false just for an empty or unconvertible search
// text or a missing text object. Without a hit the selection stays where it is.
bool UTextEditorView::findNext() {
    if (findText.isEmpty() || !textObject) return false;
    plat::TextObject::Units needle;
    if (!toUnits(findText.str(), needle) || needle.empty()) return false;
    uint32 engineOptions = 0;
    if (!(findOptions & kMatchCase)) engineOptions |= plat::TextObject::kFindIgnoreCase;
    if (findOptions & kMatchWholeWord) engineOptions |= plat::TextObject::kFindEntireWord;
    // From behind a selection that is a hit already, so that the next search finds the next hit.
    size_t from = textObject->selectionStart();
    // Tests whether the selection is itself a match by searching from its start. In "abab" with
    // "ab" searched from 0, the first call selects 0 to 2. The next call finds that same range
    // again, moves `from` to 2 and selects 2 to 4. A selection that is not a match is searched
    // from its start, so a hit inside it is not skipped.
    if (!textObject->isSelectionEmpty()) {
        size_t hitStart = 0, hitEnd = 0;
        if (textObject->find(needle, from, engineOptions, hitStart, hitEnd) && hitStart == from &&
            hitEnd == textObject->selectionEnd())
            from = textObject->selectionEnd();
    }
    size_t start = 0, end = 0;
    if (textObject->find(needle, from, engineOptions, start, end)) textObject->setSelection(start, end);
    showSelection();
    return true;
}

// --- value sync ---

void UTextEditorView::loadFromValue() {
    if (UTextEditorBuffer* buffer = getBuffer()) {
        FTypes::String text;
        buffer->getText(text);
        setText(text.str());
        // Has to follow setText(), since the saved position refers to the text just loaded.
        setCursor(buffer->getCursor());
    } else if (value) {
        FTypes::String text;
        value->toString(text);
        setText(text.str());
    } else {
        setText(nullptr);
    }
}

void UTextEditorView::storeToValue() {
    if (UTextEditorBuffer* buffer = getBuffer()) {
        // The text is written straight into the buffer behind the value's back, so the value is
        // told to notify the controller explicitly below.
        getText(*buffer);
        buffer->setCursor(getCursor());
        value->notifyController();
    } else if (value) {
        FTypes::Buffer bytes;
        getText(bytes);
        // getText() leaves no bytes at all for an empty text, not even a terminator, so the data
        // pointer must not be read as a string then.
        const char* text = bytes.getFillSize() ? reinterpret_cast<const char*>(bytes.getData()) : "";
        value->fromString(text);
    }
}

// Swaps the buffer under the same value and shows its text. With `storeFirst` the current text
// goes to the old buffer, so that must happen before the swap. A null `buffer` stands for a new
// one made here. False means that the value is not a UTextEditorValue and nothing was changed.
bool UTextEditorView::setBuffer(UTextEditorBuffer* buffer, bool storeFirst) {
    auto* textValue = dynamic_cast<UTextEditorValue*>(value);
    if (!textValue) return false;
    if (storeFirst) storeToValue();
    UTextEditorBuffer* old = textValue->getBuffer();
    // Done before the value gets the new buffer, which may be the moment the old one loses its
    // last reference. A view that another editor has set is left in place.
    if (old->getView() == this) old->clearView();
    UTextEditorBuffer* own = buffer ? buffer : new UTextEditorBuffer;
    textValue->setBuffer(own);
    // Drops the creation reference of the buffer made here; from now on the value's reference
    // keeps it alive for the calls below. A buffer passed in still belongs to the caller as well.
    if (!buffer) own->release();
    own->setView(this);
    loadFromValue();
    return true;
}

// Reloading goes through setText(), so a change of the value from elsewhere replaces unsaved
// typing and resets the scroll position.
void UTextEditorView::update(CmObject* sender, int32 message) {
    if (sender == value && message == kChanged) loadFromValue();
}

// --- commands ---

bool UTextEditorView::performEdit(int32 tag) {
    if (!textObject) return false;
    switch (tag) {
    case kTagUndo:
        textObject->undo();
        break;
    case kTagRedo:
        textObject->redo();
        break;
    case kTagCut:
        textObject->cut();
        break;
    case kTagCopy:
        textObject->copy();
        break;
    case kTagPaste:
        if (plat::TextObject::isScrapPastable()) textObject->paste();
        break;
    case kTagDelete:
        textObject->clear();
        break;
    case kTagSelectAll:
        textObject->selectAll();
        break;
    case kTagSelectNone:
        textObject->setSelection(0, 0);
        break;
    default:
        return false;
    }
    // Shared by all known tags, including a paste that found nothing to paste. Such a tag still
    // counts as handled; only an unknown tag or a missing text object gives false.
    invalidateAll();
    return true;
}

int32 UTextEditorView::notify(FMessage* message) {
    if (!textObject || !message) return UControl::notify(message);
    if (message->getName() == "MenuCanSelect") {
        const int64 tag = message->getInt("Tag");
        // The enum runs from 8 to 15 without gaps, so a range test covers all the edit commands. A
        // new tag has to stay inside that run to be enabled here.
        if (tag >= kTagUndo && tag <= kTagSelectNone) return 1;
        return UControl::notify(message);
    }
    if (message->getName() == "MenuSelect") {
        performEdit(int32(message->getInt("Tag")));
        return 1;
    }
    if (message->getName() == "Wheel") {
        // Three lines a notch; the second axis, or Shift, scrolls sideways.
        UDrawPort port(this);
        const int64 step = 3 * int64(lineHeight(port));
        const int64 distance = std::clamp<int64>(message->getInt("Distance"), -1000, 1000);
        UController* controller = UController::getController();
        const bool sideways =
            message->getInt("Axis") == 2 || (controller && (controller->getModifiers() & UKeyCode::kShift));
        if (sideways)
            scrollTo(scrollTop, int32(std::clamp<int64>(scrollLeft - step * distance, 0, INT32_MAX)));
        else
            scrollTo(int32(std::clamp<int64>(scrollTop - step * distance, 0, INT32_MAX)), scrollLeft);
        return 1;
    }
    return UControl::notify(message);
}

// Looks for a command bound to the key and tells whether one took it. Find, Find Next, Save and
// the registered extra commands run through the command manager; the edit commands act directly on
// this text. False lets windowEvent() go on to navigation and typing.
bool UTextEditorView::keyDown(const UKeyCode& key) {
    GCommandManager& manager = GCommandManager::global();
    {
        CmArray bound;
        collectKeys(manager, "Edit", "Find", bound);
        collectKeys(manager, "Edit", "Find Next", bound);
        collectKeys(manager, "File", "Save", bound);
        // A match alone does not end the search: if performKey() declines, the remaining bindings
        // and then the edit keys below still get their chance.
        CmArray& extra = extraCommands();
        for (int32 i = 0; i < extra.getCount(); ++i) {
            auto* command = static_cast<GCommand*>(extra.at(i));
            collectKeys(manager, command->getCategory().str(), command->getName().str(), bound);
        }
        for (int32 i = 0; i < bound.getCount(); ++i)
            if (keyMatches(key, static_cast<GKeyCommand*>(bound.at(i))) && manager.performKey(key)) return true;
    }
    struct EditKey {
        const char* name;
        int32 tag;
    };
    static constexpr EditKey kEditKeys[] = {{"Undo", kTagUndo},   {"Redo", kTagRedo}, {"Copy", kTagCopy},
                                            {"Paste", kTagPaste}, {"Cut", kTagCut},   {"Select All", kTagSelectAll}};
    for (const EditKey& edit : kEditKeys) {
        CmArray bound;
        collectKeys(manager, "Edit", edit.name, bound);
        for (int32 i = 0; i < bound.getCount(); ++i) {
            if (!keyMatches(key, static_cast<GKeyCommand*>(bound.at(i)))) continue;
            performEdit(edit.tag);
            return true;
        }
    }
    return false;
}

// --- native objects ---

namespace {

constexpr uint32 kThemeIBeamCursor = 4;

plat::WindowRef nativeWindowOf(UWindow* window) {
    return window ? static_cast<plat::WindowRef>(window->getNativeWindow()) : nullptr;
}

// Where native views of a window go: its root view, or the content view of a classic window.
plat::NativeView* nativeParentOf(UWindow* window) {
    auto* root = window ? dynamic_cast<UHIView*>(window->getRootView()) : nullptr;
    if (root && root->getView()) return root->getView();
    return plat::contentView(nativeWindowOf(window));
}

// Shifts a rectangle from window content coordinates into those of `parent`. If the content origin
// lies at (0, 22) there, a top of 10 becomes 32. Width and height do not change.
plat::WinRect toNative(const URect& r, plat::NativeView* parent) {
    const plat::PointI origin = plat::contentToView(parent, {0, 0});
    return {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

} // namespace

// Gives the whole control in window content coordinates, which is what toNative() expects as
// input.
URect UTextEditorView::windowClientRect() const {
    UPoint origin;
    getWindowOffset(origin);
    URect r(0, 0, getWidth(), getHeight());
    r.offsetBy(origin.x, origin.y);
    return r;
}

// Builds the native side once per attachment; without a parent view, or with a text object already
// present, it does nothing. The text object is made last among the pieces that can fail, so a
// non-null textObject implies that textView exists.
void UTextEditorView::createNative() {
    UWindow* window = const_cast<UTextEditorView*>(this)->getWindow();
    plat::NativeView* parent = nativeParentOf(window);
    if (!parent || textObject) return;
    URect area = nativeArea();
    const URect client = windowClientRect();
    area.offsetBy(client.left, client.top);
    // Wrapping and the horizontal bar exclude each other: wrapped lines fit the width and have
    // nothing to scroll sideways. These flags are read from the style here, so later layout uses
    // the values of this moment.
    wrapping = (style & kWordWrap) != 0;
    horizontalBar = !wrapping;
    smallBars = (style & kNormalScrollBars) == 0;
    scrollView = plat::createView();
    if (scrollView) {
        scrollView->frame = toNative(area, parent);
        plat::addSubview(parent, scrollView);
        scrollView->visible = true;
    }
    textView = plat::createView();
    if (!textView) {
        // Without a text view there is nothing to scroll, so the scroll view goes too and the
        // editor stays in its state without native objects.
        if (scrollView) plat::disposeView(scrollView);
        scrollView = nullptr;
        return;
    }
    plat::NativeView* holder = scrollView ? scrollView : parent;
    const plat::WinRect outer = scrollView ? scrollView->frame : toNative(area, parent);
    // Inside the scroll view the frame is relative to it and starts at 0, 0. If no scroll view
    // could be made, the text view sits directly in the parent and takes the full native
    // rectangle.
    textView->frame = scrollView ? plat::WinRect{0, 0, outer.right - outer.left, outer.bottom - outer.top} : outer;
    plat::addSubview(holder, textView);
    textView->visible = true;
    textObject = std::make_unique<plat::TextObject>();
    // The lambda holds a bare `this`, so destroyNative() must remove the handler before the editor
    // goes away.
    textViewHandler = textView->target->install(
        {{plat::kClassMouse, plat::kMouseDown}},
        [this](plat::HandlerCall& call, plat::Event& event) { return textViewEvent(call, event); });
    applyFont();
}

// Can be called at any time and repeatedly, since each field is tested and then reset. The handler
// is removed while the text view still exists. With a scroll view just that one is disposed,
// because the text view is its subview.
void UTextEditorView::destroyNative() {
    removeWindowHandler();
    if (textView && textViewHandler) textView->target->remove(textViewHandler);
    textViewHandler = 0;
    if (scrollView)
        plat::disposeView(scrollView);
    else if (textView)
        plat::disposeView(textView);
    scrollView = nullptr;
    textView = nullptr;
    textObject.reset();
}

bool UTextEditorView::attached(UView* parentView) {
    // The order matters: loadFromValue() ends in setText(), which ignores the text as long as
    // createNative() has not made the text object.
    if (getWindow() && getWindow()->getNativeWindow()) createNative();
    loadFromValue();
    return UControl::attached(parentView);
}

bool UTextEditorView::removed(UView* parentView) {
    // Must run before destroyNative(), which drops the text object that storeToValue() reads.
    if (style & kSyncOnDetach) storeToValue();
    destroyNative();
    if (UController* controller = UController::getController())
        if (controller->getTextEditFocus() == this) controller->setTextEditFocus(nullptr);
    return UControl::removed(parentView);
}

bool UTextEditorView::frameMoved() {
    if (scrollView) {
        plat::NativeView* parent = scrollView->parent;
        const URect client = windowClientRect();
        const plat::WinRect moved = toNative(client, parent);
        // A move keeps the native size as it is and changes just the position; sizeChanged() does
        // the opposite.
        const int32 width = scrollView->frame.right - scrollView->frame.left;
        const int32 height = scrollView->frame.bottom - scrollView->frame.top;
        plat::setViewFrame(scrollView, {moved.left, moved.top, moved.left + width, moved.top + height});
    }
    return UControl::frameMoved();
}

bool UTextEditorView::sizeChanged(const URect& oldClientRect) {
    if (oldClientRect == clientRect) return true;
    if (scrollView) {
        // Keeps the top left corner and sets the new size. The text view's frame is relative to
        // the scroll view, so it starts at 0, 0 again.
        const plat::WinRect at = scrollView->frame;
        plat::setViewFrame(scrollView, {at.left, at.top, at.left + getWidth(), at.top + getHeight()});
        if (textView) plat::setViewFrame(textView, {0, 0, getWidth(), getHeight()});
    }
    return UControl::sizeChanged(oldClientRect);
}

// --- focus and events ---

void UTextEditorView::installWindowHandler() {
    plat::WindowRef window = nativeWindowOf(getWindow());
    // The second test keeps a repeated focusGained() from installing a second handler, whose
    // predecessor could then not be removed.
    if (!window || windowHandler) return;
    // Remembered for removeWindowHandler(), since getWindow() may no longer lead to this window by
    // the time the editor is detached or destroyed.
    handlerWindow = window;
    windowHandler = plat::windowTarget(window)->install(
        {{plat::kClassKeyboard, plat::kRawKeyDown},
         {plat::kClassKeyboard, plat::kRawKeyRepeat},
         {plat::kClassKeyboard, plat::kRawKeyUp},
         {plat::kClassMenu, plat::kMenuBeginTracking},
         {plat::kClassMenu, plat::kMenuEndTracking}},
        [this](plat::HandlerCall& call, plat::Event& event) { return windowEvent(call, event); });
}

void UTextEditorView::removeWindowHandler() {
    if (windowHandler && handlerWindow) {
        if (plat::EventTarget* target = plat::windowTarget(static_cast<plat::WindowRef>(handlerWindow)))
            target->remove(windowHandler);
    }
    // Cleared even when the window has no event target any more, so that the next focusGained()
    // can install afresh.
    windowHandler = 0;
    handlerWindow = nullptr;
}

// The window handler lives only while the editor has focus. Several editors can share a window,
// and each would otherwise react to the same keys.
void UTextEditorView::focusGained() {
    if (textObject) {
        plat::WindowRef window = nativeWindowOf(getWindow());
        if (window) plat::setKeyboardFocus(window, textView);
        installWindowHandler();
    }
    if (UController* controller = UController::getController()) controller->setTextEditFocus(this);
}

void UTextEditorView::focusLost() {
    // Stored first, while the text object is certain to be untouched by the steps that follow.
    if (style & kSyncOnFocus) storeToValue();
    if (textObject) {
        plat::WindowRef window = nativeWindowOf(getWindow());
        if (window) plat::clearKeyboardFocus(window);
        removeWindowHandler();
    }
    UControl::focusLost();
    if (UController* controller = UController::getController())
        if (controller->getTextEditFocus() == this) controller->setTextEditFocus(nullptr);
}

int32 UTextEditorView::textViewEvent(plat::HandlerCall& call, plat::Event& event) {
    UController* controller = UController::getController();
    // A click that reaches the native view directly also has to move the framework's focus,
    // otherwise keys would keep going to the old holder. The event is then passed on, so normal
    // click handling still takes place.
    if (controller && controller->getTextEditFocus() != this) controller->setFocus(this);
    return call.callNext(event);
}

// Routes a key press of the window in three stages: keyDown() for bound commands, the controller's
// navigation, and editWithKey() for the text. Events that already carry the text mark are
// declined, so a press that comes back through the handlers is not typed twice. Menu tracking and
// key releases are just passed along.
int32 UTextEditorView::windowEvent(plat::HandlerCall& call, plat::Event& event) {
    if (event.getClass() == plat::kClassMenu) return call.callNext(event);
    if (event.getClass() != plat::kClassKeyboard || UCarbonEventHandler::hasTextMark(event))
        return plat::kEventNotHandled;
    if (event.getKind() == plat::kRawKeyUp) {
        event.setInt(plat::kParamTextMark, 1);
        return call.callNext(event);
    }
    UKeyCode key;
    if (UCarbonEventHandler::firstKeyRecord(event, key)) {
        UController* controller = UController::getController();
        // A command may close the window and drop the last outside reference to this editor. The
        // extra reference keeps it alive until its state has been read.
        addRef();
        bool taken = keyDown(key);
        // Left and Right skip navigation so that they move the caret. Other keys, Up, Down and Tab
        // among them, are offered to navigation first and reach the text when it declines.
        if (!taken && key.virtualKey != kLeftKey && key.virtualKey != kRightKey && controller)
            taken = controller->navigateKey(key);
        // Read before release(), which may destroy this object. After that the code uses local
        // variables until it knows that the native side still exists.
        const bool stillHere = textObject != nullptr;
        release();
        if (taken) return plat::kNoErr;
        if (!stillHere) return call.callNext(event);
    }
    // Set before the edit as well as before passing the event on, so the mark is there whichever
    // way the event leaves this method.
    event.setInt(plat::kParamTextMark, 1);
    if (editWithKey(event)) return plat::kNoErr;
    return call.callNext(event);
}

// Applies one key to the text and returns false for keys that the editor leaves to others. Line
// movement works on the text's own breaks, not on the rows made by word wrap. The selection ends
// are read once at the start, before any case changes the text.
bool UTextEditorView::editWithKey(const plat::Event& event) {
    if (!textObject) return false;
    // Parameters missing from the event leave these defaults: -1 matches no case, and character 0
    // is refused as a control character below.
    int32 keyCode = -1;
    int64 charCode = 0;
    uint32 modifiers = 0;
    event.get(plat::kParamKeyCode, keyCode);
    event.get(plat::kParamKeyCharCode, charCode);
    event.get(plat::kParamKeyModifiers, modifiers);
    const bool shift = (modifiers & plat::kModShift) != 0;
    plat::TextObject& text = *textObject;
    const plat::TextObject::Units& units = text.text();
    size_t start = text.selectionStart(), end = text.selectionEnd();
    auto lineStart = [&](size_t at) {
        while (at > 0 && units[at - 1] != u'\r' && units[at - 1] != u'\n')
            --at;
        return at;
    };
    auto lineEnd = [&](size_t at) {
        while (at < units.size() && units[at] != u'\r' && units[at] != u'\n')
            ++at;
        return at;
    };
    // With Shift one end of the selection stays put. For a selection from 3 to 5, Shift-Right
    // passes fromEnd and gives 3 to 6, while Shift-Left holds 5 and moves the start to 2. Without
    // Shift the selection collapses to a caret at `at`.
    auto moveTo = [&](size_t at, bool fromEnd) {
        if (shift)
            text.setSelection(fromEnd ? start : end, at);
        else
            text.setSelection(at, at);
    };
    switch (keyCode) {
    case kKeyBackspace:
        text.deleteBackward();
        break;
    case kKeyForwardDelete:
        text.deleteForward();
        break;
    case kKeyLeft:
        // Without Shift, a range first collapses to its left end; the caret does not move a
        // further step. Right does the same with the right end.
        if (!shift && start != end)
            text.setSelection(start, start);
        else
            moveTo(start > 0 ? start - 1 : 0, false);
        break;
    case kKeyRight:
        if (!shift && start != end)
            text.setSelection(end, end);
        else
            moveTo(std::min(end + 1, units.size()), true);
        break;
    case kKeyHome:
        moveTo(lineStart(start), false);
        break;
    case kKeyEnd:
        moveTo(lineEnd(end), true);
        break;
    case kKeyUp: {
        const size_t here = lineStart(start);
        // From the first line Up goes to the start of the text, as there is no line above to keep
        // the column in.
        if (here == 0) {
            moveTo(0, false);
        } else {
            // `here - 1` is the break that ends the line above, so it is also the last position
            // allowed there. In "abcd\rxy" with the caret at 7, the line starts at 5, the column
            // is 2 and the caret goes to 2.
            const size_t above = lineStart(here - 1);
            moveTo(std::min(above + (start - here), here - 1), false);
        }
        break;
    }
    case kKeyDown: {
        const size_t here = lineStart(end), next = lineEnd(end);
        if (next >= units.size()) {
            moveTo(units.size(), true);
        } else {
            // The column is kept but cut off at the end of a shorter line. In "abcd\rxy" with the
            // caret at 3, the next line starts at 5, 5 + 3 is 8, and the line's end limits it to
            // 7.
            const size_t below = next + 1;
            moveTo(std::min(below + (end - here), lineEnd(below)), true);
        }
        break;
    }
    case kKeyReturn:
    case kKeyEnter:
        text.replaceSelection(u"\r", true);
        break;
    case kKeyTab:
        text.replaceSelection(u"\t", true);
        break;
    case kKeyEscape:
    case kKeyPageUp:
    case kKeyPageDown:
        // Nothing is changed, so windowEvent() passes these keys to the next handler.
        return false;
    default: {
        // Command and Control keys type nothing.
        if (modifiers & (plat::kModCommand | plat::kModControl)) return false;
        // Refuses control characters, the delete character and values beyond the Unicode range.
        // The 64-bit type keeps large values from wrapping into the accepted range.
        if (charCode < 0x20 || charCode == 0x7F || charCode > 0x10FFFF) return false;
        plat::TextObject::Units typed;
        // Characters above the basic plane need a surrogate pair. For 0x1F600 the remainder is
        // 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDC00 + 0x200
        // = 0xDE00.
        if (charCode >= 0x10000) {
            typed.push_back(char16_t(0xD800 + ((charCode - 0x10000) >> 10)));
            typed.push_back(char16_t(0xDC00 + ((charCode - 0x10000) & 0x3FF)));
        } else {
            typed.push_back(char16_t(charCode));
        }
        text.replaceSelection(typed, true);
        break;
    }
    }
    // Reached by all cases that did something; it brings the caret into view and asks for a
    // redraw.
    showSelection();
    return true;
}

// --- mouse, cursor, drawing ---

bool UTextEditorView::mouseDown(const UPoint& where) {
    const bool handled = UControl::mouseDown(where);
    if (!textObject) return handled;
    // Tested before the caret is placed, so that a click on a bar does not change the selection.
    if (trackScrollBar(where)) return true;
    // A click puts the caret; with Shift it extends the selection from where it started.
    const int32 at = positionAt(where);
    UController* controller = UController::getController();
    const bool extend = controller && (controller->getModifiers() & UKeyCode::kShift);
    const size_t anchor = extend ? textObject->selectionStart() : size_t(at);
    textObject->setSelection(anchor, size_t(at));
    invalidateAll();
    // Dragging with the button held selects from the anchor to the mouse.
    while (textObject && UControl::trackStep() && getMouseButtons()) {
        UPoint mouse;
        getMousePosition(mouse);
        const size_t to = size_t(positionAt(mouse));
        // The text object is tested again because trackStep() can let other code run that detaches
        // the editor. A mouse resting on an empty selection needs no redraw.
        if (textObject && (to != textObject->selectionStart() || to != textObject->selectionEnd())) {
            textObject->setSelection(anchor, to);
            invalidateAll();
        }
    }
    return true;
}

bool UTextEditorView::mouseMoved(const UPoint& where) {
    if (textObject) plat::setThemeCursor(kThemeIBeamCursor);
    return textObject != nullptr;
}

bool UTextEditorView::mouseEntered(const UPoint& where) {
    return mouseMoved(where);
}

bool UTextEditorView::mouseExited(const UPoint& where) {
    if (UController* controller = UController::getController()) controller->resetCursor();
    return true;
}

URect UTextEditorView::nativeArea() const {
    URect area(0, 0, getWidth(), getHeight());
    if (style & kBorder) {
        area.insetBy(kBorderInset, kBorderInset);
        area.right -= kBorderInset;
        area.bottom -= kBorderInset;
    }
    return area;
}

// Gives the native area in this control's own coordinates, for drawing and hit testing. The scroll
// view's frame is relative to its native parent, so just its size is used and the border offset is
// added here.
URect UTextEditorView::textArea() const {
    URect area = scrollView ? URect(0, 0, scrollView->frame.right - scrollView->frame.left,
                                    scrollView->frame.bottom - scrollView->frame.top)
                            : nativeArea();
    if (style & kBorder) area.offsetBy(kBorderInset, kBorderInset);
    return area;
}

// Lines are ranges of units without their break characters. There is at least one line even for an
// empty text, and a break at the very end adds an empty last line; positionAt() relies on this
// when it limits the row.
std::vector<UTextEditorView::Line> UTextEditorView::layOutLines(UDrawPort& port, int32 width) const {
    // Visual lines of the text: its own breaks end lines (CR LF and LF CR as one), and with word
    // wrap a line also breaks after the last space that still fits the width.
    std::vector<Line> out;
    const plat::TextObject::Units& units = textObject->text();
    port.setFont(font);
    auto widthOf = [&](size_t from, size_t to) {
        return port.getStringWidth(toUtf8(units.data() + from, to - from).c_str());
    };
    size_t at = 0;
    for (;;) {
        size_t end = at;
        while (end < units.size() && units[end] != u'\r' && units[end] != u'\n')
            ++end;
        size_t start = at;
        // Very long lines are laid out in pieces, so that a huge line costs no more than its rows.
        while (end - start > kLongestLine) {
            out.push_back({start, start + kLongestLine});
            start += kLongestLine;
        }
        while (wrapping && end > start && widthOf(start, end) > width) {
            // The longest piece that fits, broken after a space when there is one.
            size_t fit = start + 1;
            // Binary search for the longest prefix within `width`. It needs far fewer measurements
            // than testing unit by unit, and relies on widths growing with length.
            size_t lo = start + 1, hi = end;
            while (lo <= hi) {
                const size_t mid = lo + (hi - lo) / 2;
                if (widthOf(start, mid) <= width) {
                    fit = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            // Steps back to just behind the last space. For "hello world" with 8 units fitting,
            // `fit` is 8 and `cut` becomes 6, so the space stays on the first row and "world"
            // starts the next.
            size_t cut = fit;
            while (cut > start + 1 && units[cut - 1] != u' ')
                --cut;
            // No space was found in the piece, so the word itself is broken at the widest fit. A
            // space as the very first unit is a valid break and keeps `cut`.
            if (cut == start + 1 && units[start] != u' ') cut = fit;
            out.push_back({start, cut});
            start = cut;
        }
        out.push_back({start, end});
        if (end >= units.size()) break;
        at = end + 1;
        // Skips the second half of a mixed pair: in "ab\r\ncd" the lines are 0 to 2 and 4 to 6.
        // Two equal breaks are not joined, so "\r\r" leaves an empty line between them.
        if (at < units.size() && units[at] != units[end] && (units[at] == u'\r' || units[at] == u'\n')) ++at;
    }
    return out;
}

int32 UTextEditorView::lineHeight(UDrawPort& port) const {
    UFontMetrics metrics;
    port.setFont(font);
    port.getFontMetrics(metrics);
    // At least 1, because rows are found by dividing by this height.
    return std::max<int32>(1, metrics.height);
}

// Turns a point in the control into a text position. Points above, below or beside the text give
// the nearest row and its start or end, which lets a drag run outside the view.
int32 UTextEditorView::positionAt(const UPoint& where) {
    if (!textObject) return 0;
    UDrawPort port(this);
    const ScrollGeometry geometry = scrollGeometry(port);
    const std::vector<Line>& lines = geometry.lines;
    const int32 h = geometry.lineHeight;
    const int32 row =
        std::clamp<int32>((where.y - geometry.text.top - kTextMargin + scrollTop) / h, 0, int32(lines.size()) - 1);
    const Line& line = lines[size_t(row)];
    const plat::TextObject::Units& units = textObject->text();
    const int32 x = where.x - geometry.text.left - kTextMargin + scrollLeft;
    size_t best = line.start;
    for (size_t i = line.start; i < line.end; ++i) {
        // Measures whole prefixes from the line start, matching how rows are drawn and selected.
        // The middle of each character decides: one reaching from 0 to 8 puts x = 3 before it and
        // x = 4 behind it.
        const int32 left = port.getStringWidth(toUtf8(units.data() + line.start, i - line.start).c_str());
        const int32 right = port.getStringWidth(toUtf8(units.data() + line.start, i + 1 - line.start).c_str());
        if (x < (left + right) / 2) break;
        best = i + 1;
    }
    return int32(best);
}

// Scrolls as little as needed to bring the start of the selection into view, and asks for a redraw
// even when nothing had to scroll.
void UTextEditorView::showSelection() {
    if (!textObject) return;
    UDrawPort port(this);
    const ScrollGeometry geometry = scrollGeometry(port);
    const std::vector<Line>& lines = geometry.lines;
    const int32 h = geometry.lineHeight;
    const size_t caret = textObject->selectionStart();
    int32 row = 0;
    // Takes the last row that starts at or before the caret. At a word wrap boundary that is the
    // later row, the same one on which drawing puts the caret.
    while (row + 1 < int32(lines.size()) && lines[size_t(row + 1)].start <= caret)
        ++row;
    const int32 visible = std::max(1, (geometry.text.getHeight() - 2 * kTextMargin) / h);
    if (row * h < scrollTop) scrollTop = row * h;
    // Puts the row at the bottom of the view. With h = 15, 10 visible rows and row 12, 13 * 15 =
    // 195 exceeds 150, so scrollTop becomes 3 * 15 = 45.
    if ((row + 1) * h > scrollTop + visible * h) scrollTop = (row + 1 - visible) * h;
    if (horizontalBar) {
        // The caret's column too, with a little of the text beside it.
        const Line& line = lines[size_t(row)];
        const int32 x = port.getStringWidth(toUtf8(textObject->text().data() + line.start, caret - line.start).c_str());
        const int32 width = geometry.text.getWidth() - 2 * kTextMargin;
        // Counts the caret's column towards the content width, so that scrollTo() will later
        // accept the offset set here.
        widestLine = std::max(widestLine, x + 1);
        if (x < scrollLeft) scrollLeft = std::max(0, x - width / 4);
        // Leaves a quarter of the width free beside the caret. With a width of 200 and x = 250 the
        // offset becomes 250 - 200 + 50 = 100, so typing on does not scroll at each character.
        if (x >= scrollLeft + width) scrollLeft = x - width + width / 4;
    }
    invalidateAll();
}

void UTextEditorView::drawNativeText(UDrawPort& port) {
    // The native text view paints itself in its area: background, the selection or the caret, the
    // text from the top left (broken at the view's edge with word wrap) and the scroll bar tracks.
    const ScrollGeometry geometry = scrollGeometry(port);
    const URect& area = geometry.area;
    const URect& text = geometry.text;
    port.setClipRect(area);
    port.setBrush(UBrush(background));
    port.fillRect(area);
    port.setClipRect(text);
    const std::vector<Line>& lines = geometry.lines;
    const int32 h = geometry.lineHeight;
    int32 widestShown = 0;
    const plat::TextObject::Units& units = textObject->text();
    const size_t selStart = textObject->selectionStart(), selEnd = textObject->selectionEnd();
    UController* controller = UController::getController();
    const bool focused = controller && controller->getTextEditFocus() == this;
    const int32 left = text.left + kTextMargin - scrollLeft;
    int32 top = text.top + kTextMargin - scrollTop;
    for (size_t row = 0; row < lines.size() && top < text.bottom; ++row, top += h) {
        // Rows above the view are skipped, and the loop ends at the first row below it, so only
        // visible rows are measured and painted.
        if (top + h <= text.top) continue;
        const Line& line = lines[row];
        auto xOf = [&](size_t at) {
            return left + port.getStringWidth(toUtf8(units.data() + line.start, at - line.start).c_str());
        };
        // The part of the selection that lies on this row. The caret branch that follows needs
        // care at wrapped rows: with rows 0 to 6 and 6 to 11, a caret at 6 belongs to both, and
        // the test on the next row's start draws it on the second one only.
        const size_t from = std::max(selStart, line.start), to = std::min(selEnd, line.end);
        if (selStart != selEnd && from < to) {
            port.setBrush(UBrush(UColor(0xB5D5FFu)));
            port.fillRect(URect(xOf(from), top, xOf(to), top + h));
        } else if (focused && selStart == selEnd && selStart >= line.start && selStart <= line.end &&
                   (selStart < line.end || row + 1 == lines.size() || lines[row + 1].start > selStart)) {
            const int32 x = xOf(selStart);
            port.setBrush(UBrush(font.getColor()));
            port.fillRect(URect(x, top, x + 1, top + h));
        }
        if (line.end > line.start) {
            if (horizontalBar) widestShown = std::max(widestShown, xOf(line.end) - left);
            port.setFont(font);
            port.drawStringInRect(toUtf8(units.data() + line.start, line.end - line.start).c_str(),
                                  URect(left, top, left + 100000, top + h), 1, 0);
        }
    }
    // The text was clipped to its own area; the bars lie outside that, so the clip is widened
    // again before they are painted.
    port.setClipRect(area);
    port.setBrush(UBrush(UColor(0xE0E0E0u)));
    port.fillRect(URect(text.right, area.top, area.right, area.bottom));
    if (horizontalBar) port.fillRect(URect(area.left, text.bottom, text.right, area.bottom));
    // Lines drawn wider than any before widen the horizontal bar's reach from the next draw on.
    if (widestShown > widestLine) widestLine = widestShown;
    port.setBrush(UBrush(UColor(0xA0A0A0u)));
    const URect vertical = thumbRect(geometry.verticalTrack, true, text.getHeight(), geometry.contentHeight, scrollTop);
    if (!vertical.isEmpty()) port.fillRect(vertical);
    const URect horizontal =
        thumbRect(geometry.horizontalTrack, false, text.getWidth(), geometry.contentWidth, scrollLeft);
    if (!horizontal.isEmpty()) port.fillRect(horizontal);
}

// Computes the layout that drawing, hit testing and scrolling share. It measures the text on each
// call, so the result belongs to the current text, font and size and must not be kept across
// changes.
UTextEditorView::ScrollGeometry UTextEditorView::scrollGeometry(UDrawPort& port) const {
    ScrollGeometry g;
    g.area = textArea();
    const int32 bar = smallBars ? kSmallScrollBar : kScrollBar;
    g.text = URect(g.area.left, g.area.top, g.area.right - bar, g.area.bottom - (horizontalBar ? bar : 0));
    g.verticalTrack = URect(g.text.right, g.area.top, g.area.right, g.text.bottom);
    if (horizontalBar) g.horizontalTrack = URect(g.area.left, g.text.bottom, g.text.right, g.area.bottom);
    g.lines = layOutLines(port, g.text.getWidth() - 2 * kTextMargin);
    g.lineHeight = lineHeight(port);
    // Multiplied in 64 bits and capped at half the int32 range, which leaves room for later sums
    // with positions and page sizes.
    g.contentHeight = int32(std::min<int64>(int64(g.lines.size()) * g.lineHeight + 2 * kTextMargin, INT32_MAX / 2));
    // Based on the widest line seen so far rather than on all lines, so the horizontal reach can
    // grow while the user scrolls down.
    g.contentWidth = horizontalBar ? widestLine + 2 * kTextMargin : 0;
    return g;
}

// Gives the thumb for a scroll position, or an empty rectangle when there is nothing to scroll.
// For a track 200 long and 15 thick, 100 visible of 400 gives a thumb of 50 and a travel of 150.
// Position 150 of at most 300 then puts it 75 along the track.
URect UTextEditorView::thumbRect(const URect& track, bool vertical, int32 visible, int32 content, int32 position) {
    const int32 length = vertical ? track.getHeight() : track.getWidth();
    // `content <= visible` also guards the divisions below: past this test both `content` and
    // `maxPosition` are greater than zero.
    if (track.isEmpty() || content <= visible || visible <= 0 || length <= 4) return URect();
    // Never shorter than the bar is wide, so that it can still be taken.
    const int32 thickness = vertical ? track.getWidth() : track.getHeight();
    const int32 thumb =
        std::clamp<int32>(int32(int64(length) * visible / content), std::min(thickness, length), length);
    const int32 travel = length - thumb;
    const int32 maxPosition = content - visible;
    const int32 offset = int32(int64(travel) * std::clamp(position, 0, maxPosition) / maxPosition);
    URect out = track;
    if (vertical) {
        out.top += offset;
        out.bottom = out.top + thumb;
    } else {
        out.left += offset;
        out.right = out.left + thumb;
    }
    out.insetBy(2, 2);
    return out;
}

// The one place where offsets are limited to the content, so callers may pass values that are
// negative or too large. An unchanged position causes no redraw.
void UTextEditorView::scrollTo(int32 top, int32 left) {
    UDrawPort port(this);
    const ScrollGeometry geometry = scrollGeometry(port);
    top = std::clamp(top, 0, geometry.maxTop());
    left = std::clamp(left, 0, geometry.maxLeft());
    if (top == scrollTop && left == scrollLeft) return;
    scrollTop = top;
    scrollLeft = left;
    invalidateAll();
}

// Handles a click on a bar and returns true if the point was on one, even when there is nothing to
// scroll; mouseDown() then leaves the selection alone. The block around the port ends its life
// before scrollTo() opens its own.
bool UTextEditorView::trackScrollBar(const UPoint& where) {
    ScrollGeometry geometry;
    {
        UDrawPort port(this);
        geometry = scrollGeometry(port);
    }
    const bool vertical = geometry.verticalTrack.pointInside(where);
    if (!vertical && !geometry.horizontalTrack.pointInside(where)) return false;
    const URect& track = vertical ? geometry.verticalTrack : geometry.horizontalTrack;
    const int32 visible = vertical ? geometry.text.getHeight() : geometry.text.getWidth();
    const int32 content = vertical ? geometry.contentHeight : geometry.contentWidth;
    const int32 start = vertical ? scrollTop : scrollLeft;
    const URect thumb = thumbRect(track, vertical, visible, content, start);
    if (thumb.isEmpty()) return true;
    auto scrollAxis = [&](int32 position) {
        vertical ? scrollTo(position, scrollLeft) : scrollTo(scrollTop, position);
    };
    const int32 at = vertical ? where.y : where.x;
    const int32 thumbStart = vertical ? thumb.top : thumb.left;
    const int32 thumbEnd = vertical ? thumb.bottom : thumb.right;
    if (at < thumbStart || at >= thumbEnd) {
        // A page towards the click, less a line so that one line stays in view.
        const int32 page = std::max(geometry.lineHeight, visible - geometry.lineHeight);
        scrollAxis(at < thumbStart ? start - page : start + page);
        return true;
    }
    // The thumb follows the mouse: its travel spans the whole hidden part of the content.
    const int32 travel = (vertical ? track.getHeight() : track.getWidth()) - (thumbEnd - thumbStart) - 4;
    const int32 hidden = content - visible;
    while (UControl::trackStep() && getMouseButtons()) {
        UPoint mouse;
        getMousePosition(mouse);
        const int32 moved = (vertical ? mouse.y : mouse.x) - at;
        // Each step is computed from where the drag began, so rounding does not add up. With a
        // travel of 150 and 300 hidden, 10 pixels scroll by 20.
        scrollAxis(start + int32(travel > 0 ? int64(moved) * hidden / travel : 0));
    }
    return true;
}

// Text first and border second, so the frame lies over the edge of the text area. Without a text
// object just the border and the base class drawing remain.
bool UTextEditorView::draw(const URect& updateRect) {
    if (textObject) {
        UDrawPort port(this);
        drawNativeText(port);
    }
    if (style & kBorder) {
        UDrawPort port(this);
        UPen pen(0);
        pen.width = 2;
        pen.antialias = true;
        port.setPen(pen);
        URect bounds;
        getClientBounds(bounds);
        port.frameRect(bounds);
    }
    return UControl::draw(updateRect);
}
