#pragma once

#include "platform/PlatEvents.h"

#include <cstdint>
#include <string>

namespace plat {

// The live state of mouse and keyboard: what the events taken out of the main queue left, or
// what a backend or a test sets.
// A point and a rectangle of 16-bit screen coordinates, vertical first.
struct QDPoint {
    std::int16_t v = 0;
    std::int16_t h = 0;
};
struct QDRect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
};

// Bit 0 the primary button, bit 1 the secondary, bit 2 the middle one.
std::uint32_t currentButtons();
void setCurrentButtons(std::uint32_t buttons);
// Carbon's modifier word (kModShift and the others).
std::uint32_t currentModifiers();
void setCurrentModifiers(std::uint32_t modifiers);
QDPoint globalMouse();
void setGlobalMouse(std::int32_t x, std::int32_t y);
bool isKeyDown(std::uint32_t keyCode);
bool isAnyKeyDown();
void setKeyDown(std::uint32_t keyCode, bool down);
// Forgets every button, modifier and key; the mouse goes to (0, 0).
void resetInput();

// The system's double-click time, in ticks of 1/60 s (500 ms).
std::uint32_t doubleClickTicks();

// Brings the input state up to date with an event taken out of the queue.
void noteEventTaken(const Event& event);

// Keyboard layouts: the unshifted character of each key code. Headless backends start with the
// US layout; "none" stands for a layout without character data.
enum class KeyboardLayout { None, US, German };
void setKeyboardLayout(KeyboardLayout layout);
KeyboardLayout keyboardLayout();
// The key's Unicode character in the layout with no modifier; false without layout data or for a
// key that has no character.
bool translateKeyCode(std::uint32_t keyCode, std::uint32_t& out);
// The key code of the US layout whose unshifted character that is; false for none.
bool findKeyCode(char character, std::uint32_t& keyCode);

// Mounted volumes by reference number, with their root folder (a POSIX path).
void mountVolume(std::int32_t refNum, const std::string& root);
void unmountVolume(std::int32_t refNum);
bool getVolumeRoot(std::int32_t refNum, std::string& out);

// Events as the window system would post them to the main queue; each answers the event it
// posted, which the caller may amend before it is taken.
namespace inject {
EventRef mouseDown(std::int32_t x, std::int32_t y, std::uint16_t button = 1, std::uint32_t modifiers = 0,
                   std::uint32_t clickCount = 1);
EventRef mouseUp(std::int32_t x, std::int32_t y, std::uint16_t button = 1, std::uint32_t modifiers = 0);
EventRef mouseMoved(std::int32_t x, std::int32_t y, std::uint32_t modifiers = 0);
EventRef mouseDragged(std::int32_t x, std::int32_t y, std::uint16_t button = 1, std::uint32_t modifiers = 0);
// The character is the Unicode character the key types with its modifiers (0 for none).
EventRef keyDown(std::uint32_t keyCode, std::uint32_t character, std::uint32_t modifiers = 0);
EventRef keyRepeat(std::uint32_t keyCode, std::uint32_t character, std::uint32_t modifiers = 0);
EventRef keyUp(std::uint32_t keyCode, std::uint32_t character, std::uint32_t modifiers = 0);
EventRef modifiersChanged(std::uint32_t modifiers);
// Key strokes as a script gives them, each a character with optional "cmd-", "ctrl-", "shift-"
// and "opt-" before it ("cmd-q"), separated by spaces or commas: each posted as a key down and
// up. The number posted; -1 at the first stroke it cannot type (the earlier ones are posted).
int postKeys(const char* script);
// A command chosen from the menu of that ID (fromMenu sets the menu attribute and the context).
EventRef menuCommand(std::int32_t menuID, std::uint32_t commandID, bool fromMenu = true);
EventRef volume(bool mounted, std::int32_t refNum);
EventRef application(std::uint32_t kind);
// Any event, posted as it is.
EventRef post(EventRef event);
} // namespace inject

} // namespace plat
