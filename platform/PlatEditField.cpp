/*
 * Implements a text field as a view class whose instance data is an EditField. The function handle
 * creates and frees that data and passes draw, key, text and mouse events on. A key that types
 * becomes a text-input event sent to the field's own target, which leads through typeCharacter to
 * replaceSelection, where typing, deleting, cutting and pasting all change the text. Changes of
 * text, selection or style end in markForDrawing, which lays the text out at once so that caret
 * and hit-test positions are current. Positions count code points, not bytes or UTF-16 units.
 */
#include "platform/PlatEditField.h"

#include "platform/PlatClipboard.h"
#include "platform/PlatFonts.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatTheme.h"
#include "platform/PlatUtf8.h"
#include "platform/PlatWindowBackend.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace plat {

namespace {

constexpr const char* kClassId = "plat.editfield";
constexpr char32_t kBullet = 0x2022;
constexpr char32_t kReplacement = 0xFFFD;
// Mac key codes of the keys a field takes.
enum : std::int32_t {
    kKeyBackspace = 0x33,
    kKeyForwardDelete = 0x75,
    kKeyLeft = 0x7B,
    kKeyRight = 0x7C,
    kKeyDown = 0x7D,
    kKeyUp = 0x7E,
    kKeyHome = 0x73,
    kKeyEnd = 0x77,
    kKeyReturn = 0x24,
    kKeyEnter = 0x4C,
    kKeyTab = 0x30,
    kKeyEscape = 0x35,
    kKeyPageUp = 0x74,
    kKeyPageDown = 0x79
};
// How many empty waits end a drag whose release never came.
constexpr int kDragIdleLimit = 500;

// How many of the next createEditField calls return null; set by failEditFieldCreations.
int failingCreations = 0;

// A full copy of the text with its selection: undo and redo exchange whole states and do not
// replay edits.
struct Snapshot {
    std::u32string text;
    std::size_t anchor = 0, caret = 0;
};

// The anchor is the end of the selection that stays put and the caret the end that moves; either
// may be the smaller, and equal values mean no selection. Both must stay within 0 to text.size(),
// because the edits and word searches index the text with them unchecked.
struct EditField {
    NativeView* view = nullptr;
    bool password = false;
    bool singleLine = true;
    std::u32string text;
    std::size_t anchor = 0, caret = 0;
    EditFieldStyle style;
    // Where the text starts, in view coordinates, as the last layout placed it.
    double origin = 1;
    bool mouseOver = false;
    // The first half of a surrogate pair, kept until the next text event brings the second; 0 when
    // none waits.
    char16_t pendingHighSurrogate = 0;
    // One step of undo (the state before the last change) and of redo.
    std::unique_ptr<Snapshot> undo, redo;
    // True while the last change was typed, which lets further typing join the same undo step.
    bool typing = false;

    std::size_t selStart() const { return std::min(anchor, caret); }
    std::size_t selEnd() const { return std::max(anchor, caret); }
};

EditField* fieldOf(const NativeView* view) {
    // The cast below holds only for views of this class, so the class id is compared first; the
    // public functions rely on the null given for other views.
    if (!view || !view->instance || viewClassId(view->viewClass) != kClassId) return nullptr;
    return static_cast<EditField*>(view->instance);
}

// --- text forms ---

std::u32string decodeUtf8(const std::string& bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        const std::uint32_t c = plat::decodeUtf8(bytes.data() + i, bytes.size() - i, length);
        // A byte that does not decode gives one replacement character and the scan moves on by
        // one, so broken input cannot stall the loop.
        out.push_back(length ? char32_t(c) : kReplacement);
        i += length ? length : 1;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& text, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < text.size(); ++i)
        appendUtf8(out, text[i]);
    return out;
}

// The measuring and drawing calls take UTF-16, while count is in code points: U+1F600 followed by
// 'a' is a count of 2 but gives three units.
std::vector<std::uint16_t> toUnits(const std::u32string& text, std::size_t count) {
    std::vector<std::uint16_t> units;
    units.reserve(count);
    for (std::size_t i = 0; i < count && i < text.size(); ++i)
        appendUtf16(units, text[i]);
    return units;
}

// What single-line mode keeps of a text: a line break (CR LF counted once) or tab is a space,
// other control characters go.
std::u32string cleaned(const std::u32string& text, bool singleLine) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == '\r' || c == '\n' || c == '\t') {
            // Multi-line mode keeps CR and LF as they came; a tab becomes a space in both modes.
            if (!singleLine && c != '\t') {
                out.push_back(c);
            } else {
                // Steps over the LF of a pair, so that "a", CR, LF, "b" becomes "a b" with one
                // space.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out.push_back(' ');
            }
        } else if (c >= 0x20 && c != 0x7F) {
            out.push_back(c);
        }
    }
    return out;
}

// The characters shown: the text, or a bullet for each of them.
std::u32string shown(const EditField& f) {
    // Both forms have one entry per character, so a caret or selection index fits either of them.
    return f.password ? std::u32string(f.text.size(), kBullet) : f.text;
}

// The width of the first count characters, which added to the origin is where a caret at that
// index stands. Without a font all widths are 0 and all carets stand at the origin.
double widthOf(const EditField& f, const std::u32string& text, std::size_t count) {
    if (count == 0 || !f.style.fontId) return 0;
    const std::vector<std::uint16_t> units = toUnits(text, count);
    return measureText(f.style.fontId, f.style.size, f.style.style, units.data(), units.size());
}

double viewWidth(const EditField& f) {
    return double(f.view->frame.right - f.view->frame.left);
}

// Places the text: by the justification while it fits, else scrolled so that the caret shows.
void layout(EditField& f) {
    const std::u32string text = shown(f);
    const double width = viewWidth(f);
    const double whole = widthOf(f, text, text.size());
    constexpr double kMargin = 1;
    // In a field 100 wide, text up to 98 fits. With text 40 wide the origin is 59 flush right, 30
    // centred and 1 otherwise.
    if (whole <= width - 2 * kMargin) {
        if (f.style.justification == kJustFlushRight)
            f.origin = width - kMargin - whole;
        else if (f.style.justification == kJustCenter)
            f.origin = std::floor((width - whole) / 2);
        else
            f.origin = kMargin;
        return;
    }
    // Starts from the previous origin, so the text scrolls no further than the caret needs.
    const double caretAt = f.origin + widthOf(f, text, f.caret);
    if (caretAt < kMargin) f.origin += kMargin - caretAt;
    // Leaves one more unit for the caret's own width. With 150 of text in a field of 100, a caret
    // at the end gives an origin of -52 here; the clamp below raises it to -51, so the caret
    // stands at 99, still inside.
    if (caretAt > width - kMargin - 1) f.origin -= caretAt - (width - kMargin - 1);
    // No empty room at the right end while the text is longer than the field.
    f.origin = std::min(kMargin, std::max(f.origin, width - kMargin - whole));
}

void markForDrawing(EditField& f) {
    // Done now and not left to the next draw, because editFieldCaretX and editFieldCharacterAt
    // read the origin as it stands.
    layout(f);
    const WinRect& frame = f.view->frame;
    setViewNeedsDisplay(f.view, {0, 0, frame.right - frame.left, frame.bottom - frame.top}, true);
}

// --- changes ---

void remember(EditField& f, bool typing) {
    // A run of typing keeps the snapshot from before its first character, so one undo after typing
    // "abc" takes away all three.
    if (typing && f.typing && f.undo) return;
    f.undo = std::make_unique<Snapshot>(Snapshot{f.text, f.anchor, f.caret});
    // A new change makes the redo state useless. The early return above has none to drop, as undo
    // and redo both end a typing run.
    f.redo.reset();
    f.typing = typing;
}

void replaceSelection(EditField& f, const std::u32string& with, bool typing) {
    const std::size_t start = f.selStart(), end = f.selEnd();
    std::u32string inserted = cleaned(with, f.singleLine);
    // Counts the room as if the selection were already gone: at the maximum length with 5
    // characters selected, 5 still fit. The inner min keeps the unsigned subtraction from
    // wrapping.
    const std::size_t room = kEditFieldMaxLength - std::min(kEditFieldMaxLength, f.text.size() - (end - start));
    if (inserted.size() > room) inserted.resize(room);
    // Returns before remember, so that a change of nothing does not overwrite the undo step.
    if (inserted.empty() && start == end) return;
    remember(f, typing);
    f.text.replace(start, end - start, inserted);
    f.anchor = f.caret = start + inserted.size();
    markForDrawing(f);
}

// Everything from 0x80 up counts as part of a word, so accented letters and other scripts hold
// together, as does punctuation outside ASCII.
bool isWordCharacter(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// Skips the separators first and then the word before them: from the end of "one two  ", index 9,
// it goes to 7 and then to 4.
std::size_t previousWord(const EditField& f, std::size_t from) {
    while (from > 0 && !isWordCharacter(f.text[from - 1]))
        --from;
    while (from > 0 && isWordCharacter(f.text[from - 1]))
        --from;
    return from;
}

// Lands on the end of a word, not on the start of the next: from 3 in "one two" it gives 7.
std::size_t nextWord(const EditField& f, std::size_t from) {
    while (from < f.text.size() && !isWordCharacter(f.text[from]))
        ++from;
    while (from < f.text.size() && isWordCharacter(f.text[from]))
        ++from;
    return from;
}

// Expects a position within the text. Ending the typing run here gives the next typed character an
// undo step of its own.
void moveCaret(EditField& f, std::size_t to, bool extend) {
    f.caret = to;
    if (!extend) f.anchor = to;
    f.typing = false;
    markForDrawing(f);
}

bool deleteBackward(EditField& f, bool word) {
    if (f.anchor == f.caret) {
        if (f.caret == 0) return true;
        // Selects what is to go and lets replaceSelection remove it. The snapshot is taken after
        // this, so an undo brings the characters back selected.
        f.anchor = word ? previousWord(f, f.caret) : f.caret - 1;
    }
    replaceSelection(f, std::u32string(), false);
    return true;
}

bool deleteForward(EditField& f, bool word) {
    if (f.anchor == f.caret) {
        if (f.caret >= f.text.size()) return true;
        // The anchor goes ahead of the caret here; selStart and selEnd put the two in order.
        f.anchor = word ? nextWord(f, f.caret) : f.caret + 1;
    }
    replaceSelection(f, std::u32string(), false);
    return true;
}

bool command(EditField& f, std::int32_t which) {
    switch (which) {
    case kEditUndo:
    case kEditRedo: {
        // One operation serves both ways: the current state goes into the opposite slot, so undo
        // and redo switch between two states.
        std::unique_ptr<Snapshot>& from = which == kEditUndo ? f.undo : f.redo;
        std::unique_ptr<Snapshot>& to = which == kEditUndo ? f.redo : f.undo;
        if (!from) return false;
        to = std::make_unique<Snapshot>(Snapshot{f.text, f.anchor, f.caret});
        f.text = from->text;
        f.anchor = std::min(from->anchor, f.text.size());
        f.caret = std::min(from->caret, f.text.size());
        // Emptied once used: a second undo in a row finds nothing and answers false.
        from.reset();
        f.typing = false;
        markForDrawing(f);
        return true;
    }
    case kEditCut:
    case kEditCopy: {
        // A password stays in the field.
        if (f.password || f.anchor == f.caret) return false;
        const std::string selected = encodeUtf8(f.text, f.selStart(), f.selEnd());
        setClipboardText(selected.data(), selected.size());
        if (which == kEditCut) replaceSelection(f, std::u32string(), false);
        return true;
    }
    case kEditPaste: {
        std::string text;
        if (!getClipboardText(text)) return false;
        // The pasted text is cleaned and cut to the room left in there, so it may arrive shorter
        // than the clipboard's.
        replaceSelection(f, decodeUtf8(text), false);
        return true;
    }
    case kEditClear:
        if (f.anchor == f.caret) return false;
        replaceSelection(f, std::u32string(), false);
        return true;
    case kEditSelectAll:
        f.anchor = 0;
        f.caret = f.text.size();
        f.typing = false;
        markForDrawing(f);
        return true;
    case kEditSelectNone:
        f.anchor = f.caret;
        markForDrawing(f);
        return true;
    default:
        return false;
    }
}

void typeCharacter(EditField& f, char32_t c) {
    if (c >= 0xD800 && c <= 0xDBFF) {
        // Nothing is inserted until the low half comes.
        f.pendingHighSurrogate = char16_t(c);
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        // A low half with no high half before it is dropped.
        if (!f.pendingHighSurrogate) return;
        // For example 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((char32_t(f.pendingHighSurrogate) - 0xD800) << 10) + (c - 0xDC00);
    }
    // Also forgets a high half that was followed by an ordinary character.
    f.pendingHighSurrogate = 0;
    if (c > 0x10FFFF) c = kReplacement;
    replaceSelection(f, std::u32string(1, c), true);
}

// --- keys ---

std::int32_t keyDown(EditField& f, Event& event) {
    std::int32_t keyCode = -1;
    std::int64_t character = 0;
    std::uint32_t modifiers = 0;
    event.get(kParamKeyCode, keyCode);
    event.get(kParamKeyCharCode, character);
    event.get(kParamKeyModifiers, modifiers);
    const bool shift = (modifiers & kModShift) != 0, option = (modifiers & kModOption) != 0;
    if (modifiers & kModCommand) {
        std::uint32_t base = 0;
        // The event's character is the fallback when there is no key code or it does not
        // translate.
        if (keyCode < 0 || !translateKeyCode(std::uint32_t(keyCode), base)) base = std::uint32_t(character);
        // Capitals are folded so that Z with Shift held still reaches the 'z' case, where Shift
        // picks redo.
        if (base >= 'A' && base <= 'Z') base += 'a' - 'A';
        switch (base) {
        case 'x':
            command(f, kEditCut);
            // These shortcuts count as handled even when the command refused, such as a copy from
            // a password field.
            return kNoErr;
        case 'c':
            command(f, kEditCopy);
            return kNoErr;
        case 'v':
            command(f, kEditPaste);
            return kNoErr;
        case 'a':
            command(f, kEditSelectAll);
            return kNoErr;
        case 'z':
            command(f, shift ? kEditRedo : kEditUndo);
            return kNoErr;
        default:
            // Other keys with Command go on to the second switch, where the arrows use it to reach
            // the start or end of the text.
            break;
        }
    }
    // Read only after the switch, to decide whether the key may type; the deleting and moving keys
    // do not look at it.
    const bool plainMove = !(modifiers & (kModCommand | kModControl));
    switch (keyCode) {
    case kKeyBackspace:
        deleteBackward(f, option);
        return kNoErr;
    case kKeyForwardDelete:
        deleteForward(f, option);
        return kNoErr;
    case kKeyLeft:
    case kKeyRight: {
        const bool right = keyCode == kKeyRight;
        std::size_t to = f.caret;
        // Command outranks Option, which outranks closing a selection. With 2 to 5 selected, a
        // plain Left goes to 2 and a plain Right to 5 instead of one step from the caret.
        if (modifiers & kModCommand)
            to = right ? f.text.size() : 0;
        else if (option)
            to = right ? nextWord(f, f.caret) : previousWord(f, f.caret);
        else if (!shift && f.anchor != f.caret)
            to = right ? f.selEnd() : f.selStart();
        else
            to = right ? std::min(f.caret + 1, f.text.size()) : (f.caret ? f.caret - 1 : 0);
        moveCaret(f, to, shift);
        return kNoErr;
    }
    case kKeyUp:
    case kKeyHome:
        // Up and Down go to the start and end of the whole text in multi-line mode too.
        moveCaret(f, 0, shift);
        return kNoErr;
    case kKeyDown:
    case kKeyEnd:
        moveCaret(f, f.text.size(), shift);
        return kNoErr;
    case kKeyReturn:
    case kKeyEnter:
    case kKeyTab:
    case kKeyEscape:
    case kKeyPageUp:
    case kKeyPageDown:
        // Only Return in multi-line mode goes on to type; the others are reported as not handled,
        // so that they may serve elsewhere.
        if (f.singleLine || keyCode != kKeyReturn) return kEventNotHandled;
        break;
    default:
        break;
    }
    if (!plainMove) return kEventNotHandled;
    char32_t typed = char32_t(character);
    // Whatever character the event carries for Return, the text gets a line feed.
    if (keyCode == kKeyReturn && !f.singleLine) typed = '\n';
    // Control characters and the function keys' private characters type nothing.
    if (typed == '\n' || (typed >= 0x20 && typed != 0x7F && !(typed >= 0xF700 && typed <= 0xF8FF))) {
        // Sent to the view's own target in place of a direct call to typeCharacter, so that the
        // handlers there see the character; it comes back through handle.
        Event input(kClassTextInput, kTextInputUnicodeForKeyEvent);
        input.setInt(kParamTextInputCharacter, std::int64_t(typed));
        input.setInt(kParamKeyModifiers, modifiers);
        return f.view->target->send(input, false);
    }
    return kEventNotHandled;
}

// --- mouse ---

PointI viewPoint(const EditField& f, const Event& event) {
    PointF location;
    event.get(kParamMouseLocation, location);
    // Takes the content area's corner off the event's location, then converts from content to view
    // coordinates.
    const WinRect content = getWindowBounds(f.view->window, kContentRegion);
    return contentToView(f.view, {std::int32_t(std::lround(location.x)) - content.left,
                                  std::int32_t(std::lround(location.y)) - content.top});
}

// One click places the caret, two take a word and three take everything; extend matters for the
// single click only. Two clicks in a password take all of it, since a word's bounds would show
// where its separators are.
void selectAt(EditField& f, std::size_t at, std::uint32_t clicks, bool extend) {
    if (clicks >= 3) {
        f.anchor = 0;
        f.caret = f.text.size();
    } else if (clicks == 2 && !f.password) {
        // Between two separators neither loop moves, so the double click leaves an empty selection
        // at that place.
        std::size_t from = at, to = at;
        while (from > 0 && isWordCharacter(f.text[from - 1]))
            --from;
        while (to < f.text.size() && isWordCharacter(f.text[to]))
            ++to;
        f.anchor = from;
        f.caret = to;
    } else if (clicks == 2) {
        f.anchor = 0;
        f.caret = f.text.size();
    } else {
        f.caret = at;
        if (!extend) f.anchor = at;
    }
    f.typing = false;
    markForDrawing(f);
}

std::int32_t mouseDown(EditField& f, Event& event) {
    if (!f.view->window) return kEventNotHandled;
    std::uint32_t modifiers = 0, clicks = 1;
    event.get(kParamKeyModifiers, modifiers);
    event.get(kParamClickCount, clicks);
    setKeyboardFocus(f.view->window, f.view);
    selectAt(f, editFieldCharacterAt(f.view, viewPoint(f, event).x), clicks, (modifiers & kModShift) != 0);
    // Under a window system the drag follows its events until the release; headless there is
    // nothing to follow.
    if (!windowBackend() || clicks > 1) return kNoErr;
    const EventTypes tracked = {{kClassMouse, kMouseDragged}, {kClassMouse, kMouseUp}};
    // Set again at each step of the drag, so that the selection keeps stretching from where the
    // press put it.
    const std::size_t anchor = f.anchor;
    // Ends on the release event, when the button is found up, or after kDragIdleLimit empty waits
    // in a row; an event starts that count again.
    for (int idle = 0; (currentButtons() & 1) && idle < kDragIdleLimit;) {
        EventRef next = mainQueue().receive(tracked, 10, true);
        if (!next) {
            ++idle;
            continue;
        }
        idle = 0;
        f.caret = editFieldCharacterAt(f.view, viewPoint(f, *next).x);
        f.anchor = anchor;
        markForDrawing(f);
        // Drawn here because the caller's event loop does not run again until this one returns.
        renderView(f.view);
        if (next->is(kClassMouse, kMouseUp)) break;
    }
    return kNoErr;
}

// --- drawing ---

void fillRect(Context& c, double x, double y, double w, double h, std::uint32_t rgb) {
    c.setRGBFillColor(double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0, double(rgb & 0xFF) / 255.0,
                      1.0);
    c.fillRect({x, y, w, h});
}

void paint(EditField& f, Context& c) {
    const double width = viewWidth(f);
    const double height = double(f.view->frame.bottom - f.view->frame.top);
    if (width <= 0 || height <= 0) return;
    // The frame may have changed since the last edit, so the origin is worked out again before
    // drawing.
    layout(f);
    c.saveGState();
    c.clipToRect({0, 0, width, height});
    if (f.style.fillsBack) fillRect(c, 0, 0, width, height, f.style.backRGB);
    const bool focused = f.view->window && f.view->window->keyboardFocus == f.view && f.view->active;
    const std::u32string text = shown(f);
    FontMetrics metrics;
    // Used when the font gives no metrics: a size of 10 is split into 8 above the baseline and 2
    // below.
    double ascent = f.style.size * 0.8, descent = f.style.size * 0.2;
    if (f.style.fontId && getFontMetrics(f.style.fontId, metrics)) {
        ascent = metrics.ascent * f.style.size;
        // The metrics are multiplied by the size, and the descent's sign is turned so that it adds
        // to the height.
        descent = -metrics.descent * f.style.size;
    }
    // Centres the line: height 22 with ascent 10 and descent 3 gives 4.5 + 10 = 14.5, rounded to
    // 15.
    const double baseline = std::round((height - (ascent + descent)) / 2 + ascent);
    if (focused && f.anchor != f.caret) {
        ThemeRGB highlight{0xB5, 0xD5, 0xFF};
        queryHighlightColor(highlight);
        const double from = f.origin + widthOf(f, text, f.selStart());
        const double to = f.origin + widthOf(f, text, f.selEnd());
        // Filled before the text so that the characters lie on top. Both edges are rounded, which
        // keeps the band on whole units.
        fillRect(c, std::round(from), 0, std::round(to) - std::round(from), height,
                 std::uint32_t(highlight.red) << 16 | std::uint32_t(highlight.green) << 8 | highlight.blue);
    }
    if (!text.empty() && f.style.fontId) {
        const std::vector<std::uint16_t> units = toUnits(text, text.size());
        const std::uint32_t rgb = f.view->active ? f.style.textRGB : 0x7F7F7Fu;
        const float rgba[4] = {float((rgb >> 16) & 0xFF) / 255.f, float((rgb >> 8) & 0xFF) / 255.f,
                               float(rgb & 0xFF) / 255.f, 1.f};
        c.showText(f.style.fontId, f.style.size, f.style.style, rgba, units.data(), units.size(), f.origin, baseline);
    }
    if (focused && f.anchor == f.caret) {
        const double x = std::floor(f.origin + widthOf(f, text, f.caret));
        // Held inside the field when the line is taller than it; the height drawn is at least 1.
        const double top = std::max(0.0, baseline - ascent), bottom = std::min(height, baseline + descent);
        fillRect(c, x, top, 1, std::max(1.0, bottom - top), f.style.textRGB);
    }
    c.restoreGState();
}

std::int32_t draw(EditField& f, Event& event) {
    std::int64_t given = 0;
    // A context that comes with the event is painted into as it is; otherwise one is opened on the
    // window and shifted to the view.
    if (event.get(kParamDrawContext, given) && given) {
        paint(f, *reinterpret_cast<Context*>(std::intptr_t(given)));
        return kNoErr;
    }
    if (!f.view->window) return kNoErr;
    std::unique_ptr<Context> context = beginWindowContext(f.view->window);
    if (!context) return kNoErr;
    // The content's corner in view coordinates is the view's position negated: a view at 20, 30
    // gives -20, -30, so the shift below is by 20, 30.
    const PointI origin = contentToView(f.view, {0, 0});
    context->translateCTM(-origin.x, -origin.y);
    paint(f, *context);
    endWindowContext(context);
    return kNoErr;
}

std::int32_t handle(HandlerCall&, Event& event, void* instance) {
    if (event.is(kClassObject, kObjectConstruct)) {
        // At construction there is no instance yet. The same parameter brings the view in and
        // carries the new EditField out.
        std::int64_t view = 0;
        if (!event.get(kParamObjectInstance, view) || !view) return kParamErr;
        auto* made = new EditField;
        made->view = reinterpret_cast<NativeView*>(std::intptr_t(view));
        event.setInt(kParamObjectInstance, std::int64_t(reinterpret_cast<std::intptr_t>(made)));
        return kNoErr;
    }
    auto* f = static_cast<EditField*>(instance);
    if (!f) return kEventNotHandled;
    if (event.is(kClassObject, kObjectDestruct)) {
        delete f;
        return kNoErr;
    }
    if (event.is(kClassControl, kControlDraw)) return draw(*f, event);
    if (event.is(kClassKeyboard, kRawKeyDown) || event.is(kClassKeyboard, kRawKeyRepeat)) return keyDown(*f, event);
    if (event.is(kClassTextInput, kTextInputUnicodeForKeyEvent)) {
        std::int64_t character = 0;
        if (!event.get(kParamTextInputCharacter, character)) return kEventNotHandled;
        typeCharacter(*f, char32_t(std::max<std::int64_t>(0, character)));
        return kNoErr;
    }
    if (event.is(kClassMouse, kMouseDown)) return mouseDown(*f, event);
    return kEventNotHandled;
}

ViewClass* fieldClass() {
    // Registered on first need; later calls find the class by its id.
    if (ViewClass* found = findViewClass(kClassId)) return found;
    return registerViewClass(kClassId, kBaseViewClassID,
                             {{kClassObject, kObjectConstruct},
                              {kClassControl, kControlDraw},
                              {kClassKeyboard, kRawKeyDown},
                              {kClassKeyboard, kRawKeyRepeat},
                              {kClassTextInput, kTextInputUnicodeForKeyEvent},
                              {kClassMouse, kMouseDown}},
                             handle);
}

} // namespace

NativeView* createEditField(bool password) {
    if (failingCreations > 0) {
        --failingCreations;
        return nullptr;
    }
    if (!fieldClass()) return nullptr;
    Event init(kClassObject, kObjectInitialize);
    NativeView* made = nullptr;
    if (createViewObject(kClassId, init, made) != kNoErr || !made) return nullptr;
    // Set after creation, because the initialising event does not carry it.
    if (EditField* f = fieldOf(made)) f->password = password;
    return made;
}

bool isEditField(const NativeView* view) {
    return fieldOf(view) != nullptr;
}

bool isPasswordField(const NativeView* view) {
    const EditField* f = fieldOf(view);
    return f && f->password;
}

void failEditFieldCreations(int count) {
    failingCreations = count;
}

// Text set by the program is not a step the user can undo: both slots are emptied. The caret goes
// to the end.
void setEditFieldText(NativeView* view, const std::string& utf8) {
    EditField* f = fieldOf(view);
    if (!f) return;
    f->text = cleaned(decodeUtf8(utf8), f->singleLine);
    if (f->text.size() > kEditFieldMaxLength) f->text.resize(kEditFieldMaxLength);
    f->anchor = f->caret = f->text.size();
    f->undo.reset();
    f->redo.reset();
    f->typing = false;
    markForDrawing(*f);
}

std::string editFieldText(const NativeView* view) {
    const EditField* f = fieldOf(view);
    return f ? encodeUtf8(f->text, 0, f->text.size()) : std::string();
}

// Applies to text that comes in afterwards; what the field already holds is not cleaned again.
void setEditFieldSingleLine(NativeView* view, bool singleLine) {
    if (EditField* f = fieldOf(view)) f->singleLine = singleLine;
}

void setEditFieldStyle(NativeView* view, const EditFieldStyle& style) {
    EditField* f = fieldOf(view);
    if (!f) return;
    f->style = style;
    if (f->style.size <= 0) f->style.size = 12;
    markForDrawing(*f);
}

EditFieldStyle editFieldStyle(const NativeView* view) {
    const EditField* f = fieldOf(view);
    return f ? f->style : EditFieldStyle();
}

void setEditFieldSelection(NativeView* view, std::size_t anchor, std::size_t caret) {
    EditField* f = fieldOf(view);
    if (!f) return;
    // Positions past the end are cut to it, so a very large number means the end of the text.
    f->anchor = std::min(anchor, f->text.size());
    f->caret = std::min(caret, f->text.size());
    f->typing = false;
    markForDrawing(*f);
}

void editFieldSelection(const NativeView* view, std::size_t& start, std::size_t& end) {
    const EditField* f = fieldOf(view);
    // Given in ascending order, so which end the caret is on is lost; other views give 0 and 0.
    start = f ? f->selStart() : 0;
    end = f ? f->selEnd() : 0;
}

std::size_t editFieldLength(const NativeView* view) {
    const EditField* f = fieldOf(view);
    return f ? f->text.size() : 0;
}

std::string editFieldSelectedText(const NativeView* view) {
    const EditField* f = fieldOf(view);
    return f ? encodeUtf8(f->text, f->selStart(), f->selEnd()) : std::string();
}

bool performEditCommand(NativeView* view, std::int32_t which) {
    EditField* f = fieldOf(view);
    return f && command(*f, which);
}

// Repeats the conditions under which command refuses, so the two must change together. Select all
// is stricter here: it wants some text, while command accepts it on an empty field.
bool canPerformEditCommand(const NativeView* view, std::int32_t which) {
    const EditField* f = fieldOf(view);
    if (!f) return false;
    switch (which) {
    case kEditUndo:
        return f->undo != nullptr;
    case kEditRedo:
        return f->redo != nullptr;
    case kEditCut:
    case kEditCopy:
        return !f->password && f->anchor != f->caret;
    case kEditPaste:
        return hasClipboardText();
    case kEditClear:
        return f->anchor != f->caret;
    case kEditSelectAll:
        return !f->text.empty();
    case kEditSelectNone:
        return f->anchor != f->caret;
    default:
        return false;
    }
}

std::size_t editFieldCharacterAt(const NativeView* view, std::int32_t x) {
    const EditField* f = fieldOf(view);
    if (!f) return 0;
    const std::u32string text = shown(*f);
    const double along = double(x) - f->origin;
    // Widths grow with the count: the first boundary past the point, then the nearer one.
    std::size_t low = 0, high = text.size();
    // With characters 10 wide and a point 27 along, the search stops at 2, as 20 is not past the
    // point and 30 is. The 7 left over is more than half of 10, so the answer is 3. A point before
    // the text gives 0, one after it the length.
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (widthOf(*f, text, mid + 1) <= along)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < text.size()) {
        const double before = widthOf(*f, text, low), after = widthOf(*f, text, low + 1);
        if (along - before > (after - before) / 2) ++low;
    }
    return low;
}

double editFieldCaretX(const NativeView* view) {
    const EditField* f = fieldOf(view);
    return f ? f->origin + widthOf(*f, shown(*f), f->caret) : 0;
}

void trackMouseOverView(NativeView* view, std::int32_t contentX, std::int32_t contentY) {
    EditField* f = fieldOf(view);
    if (!f) return;
    const PointI at = contentToView(view, {contentX, contentY});
    // A hidden view counts as not under the pointer, so one hidden while hovered gets its exit at
    // the next call.
    const bool over = view->visible && at.x >= 0 && at.y >= 0 && at.x < view->frame.right - view->frame.left &&
                      at.y < view->frame.bottom - view->frame.top;
    if (over == f->mouseOver) return;
    // Stored before the event is sent, so that a handler asking isMouseOverView gets the new
    // state.
    f->mouseOver = over;
    Event crossed(kClassControl, over ? kControlTrackingAreaEntered : kControlTrackingAreaExited);
    view->target->send(crossed, false);
}

bool isMouseOverView(const NativeView* view) {
    const EditField* f = fieldOf(view);
    return f && f->mouseOver;
}

} // namespace plat
