#pragma once

#include "platform/PlatEvents.h"
#include "platform/PlatWindows.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

class Context;

// The platform's single-line Unicode edit field: a native view of its own class that holds a
// text, a caret and a selection, takes typing, Backspace and Del, the arrows, Home and End (with
// Shift they select), cuts, copies and pastes through the scrap and draws itself with the theme
// into its window's backbuffer. A password field shows one bullet per character and puts nothing
// on the clipboard. The field takes the raw keys and mouse clicks sent to its target; its window
// sends them there while it holds the window's keyboard focus.

// Text input events of a field's target: one character typed, in kParamTextInputCharacter.
constexpr std::uint32_t kClassTextInput = fourCC("text");
enum : std::uint32_t { kTextInputUnicodeForKeyEvent = 2 };
constexpr std::uint32_t kParamTextInputCharacter = fourCC("tstx");
// A draw event may carry the context to draw into (a Context pointer), already set up in the
// view's coordinates with its clip; without one the field draws into its window's backbuffer.
constexpr std::uint32_t kParamDrawContext = fourCC("cntx");
// Sent to a view's target when the mouse enters or leaves it (trackMouseOverView).
enum : std::uint32_t { kControlTrackingAreaEntered = 23, kControlTrackingAreaExited = 24 };

// Justifications.
enum : std::int32_t { kJustFlushLeft = -2, kJustFlushRight = -1, kJustCenter = 1 };

// The longest text a field holds, in characters; typing and pasting stop there.
constexpr std::size_t kEditFieldMaxLength = 32000;

// Null when the view class cannot be made (or failEditFieldCreations says so).
NativeView* createEditField(bool password);
bool isEditField(const NativeView* view);
bool isPasswordField(const NativeView* view);
// The next count creations fail, as a platform without edit fields (tests).
void failEditFieldCreations(int count);

// UTF-8 in and out; bytes that are no UTF-8 become U+FFFD. Setting a text puts the caret at its
// end. In single-line mode (the default) line breaks and tabs become spaces and other control
// characters are dropped.
void setEditFieldText(NativeView* view, const std::string& utf8);
std::string editFieldText(const NativeView* view);
void setEditFieldSingleLine(NativeView* view, bool singleLine);

struct EditFieldStyle {
    std::int32_t fontId = 0;
    double size = 12;
    std::uint32_t style = 0;
    std::int32_t justification = kJustFlushLeft;
    std::uint32_t textRGB = 0x000000u;
    std::uint32_t backRGB = 0xFFFFFFu;
    bool fillsBack = true;
};
void setEditFieldStyle(NativeView* view, const EditFieldStyle& style);
EditFieldStyle editFieldStyle(const NativeView* view);

// In characters; the anchor stays where a Shift-selection started, the caret moves.
void setEditFieldSelection(NativeView* view, std::size_t anchor, std::size_t caret);
void editFieldSelection(const NativeView* view, std::size_t& start, std::size_t& end);
std::size_t editFieldLength(const NativeView* view);
// The selected text as UTF-8 (as typed, also for a password field).
std::string editFieldSelectedText(const NativeView* view);

// The Edit menu's commands on a field; true when the field did something.
enum EditCommand : std::int32_t {
    kEditUndo,
    kEditRedo,
    kEditCut,
    kEditCopy,
    kEditPaste,
    kEditClear,
    kEditSelectAll,
    kEditSelectNone
};
bool performEditCommand(NativeView* view, std::int32_t command);
// Whether the command would do something now.
bool canPerformEditCommand(const NativeView* view, std::int32_t command);

// Where a point of the view's coordinates falls between characters.
std::size_t editFieldCharacterAt(const NativeView* view, std::int32_t x);
// The x of the caret in the view's coordinates.
double editFieldCaretX(const NativeView* view);

// Tells the view whether the mouse, at that point of its window's content, is over it: a change
// sends kControlTrackingAreaEntered or kControlTrackingAreaExited to its target.
void trackMouseOverView(NativeView* view, std::int32_t contentX, std::int32_t contentY);
bool isMouseOverView(const NativeView* view);

} // namespace plat
