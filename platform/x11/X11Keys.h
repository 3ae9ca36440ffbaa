#pragma once

#include <cstdint>

// How X keys and cursors become the platform's: keysyms to platform key codes and Unicode
// characters, modifier keys to modifier bits, theme cursors to cursor-font shapes.
namespace plat::x11 {

struct KeyRecord {
    // A platform key code; keys without one get 0x100 plus their X key code.
    std::uint32_t keyCode = 0;
    // The Unicode character the key types (0 for none).
    std::uint32_t character = 0;
};

// base is the key's keysym at level 0, typed the keysym its modifiers chose; control: the
// Control modifier (Super) is held, which turns letters into control codes.
KeyRecord keyRecordFor(unsigned long base, unsigned long typed, unsigned xKeyCode, bool control);
// The modifier bit a modifier key sets (Ctrl Command, Alt Option, Super Control); 0 for others.
std::uint32_t modifierBitOfKeysym(unsigned long keysym);
// The Unicode character of a keysym, 0 for none.
std::uint32_t keysymToUnicode(unsigned long keysym);
// The cursor-font shape of a theme cursor (the arrow for unknown ones).
unsigned cursorShapeForTheme(std::int32_t theme);

// Counts clicks: a press of the same button within 500 ms and 4 pixels of the last one goes on
// counting, any other starts again at 1. Times are the server's milliseconds (they wrap).
class ClickCounter {
public:
    static constexpr std::uint32_t kIntervalMilliseconds = 500;
    static constexpr int kDistance = 4;
    std::uint32_t press(std::uint16_t button, std::uint32_t time, int x, int y);

private:
    std::uint16_t lastButton = 0;
    std::uint32_t lastTime = 0;
    int lastX = 0, lastY = 0;
    std::uint32_t count = 0;
};

} // namespace plat::x11
