/*
 * Maps keysyms to platform key codes, characters and modifier bits, theme cursor ids to
 * cursor-font shapes, and presses to click counts. Three constant tables hold the fixed pairs, and
 * each is scanned from the top, so the first matching row wins. keyRecordFor ties the key helpers
 * together: it tries the special keys first and falls back to the Unicode value of the keysym.
 * Only ClickCounter keeps state between calls.
 */
#include "platform/x11/X11Keys.h"

#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"

#include <X11/XF86keysym.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace plat::x11 {

namespace {

// Keys without a character of their own: keysym, platform key code and the character code the
// platform reports for them.
struct SpecialKey {
    unsigned long keysym;
    std::uint8_t keyCode;
    std::uint8_t character;
};

// Several keysyms can share a key code, because one key sends different keysyms by Num Lock or
// layout. The keypad's 7 key has a row for XK_KP_7 and one for XK_KP_Home, both with 0x59 and '7'.
// A new alias needs the same key code as its partner, or keyRecordFor treats the two as different
// keys.
constexpr SpecialKey kSpecialKeys[] = {
    {XK_BackSpace, 0x33, 0x08}, {XK_Tab, 0x30, 0x09},        {XK_ISO_Left_Tab, 0x30, 0x09}, {XK_Return, 0x24, 0x0D},
    {XK_Pause, 0x71, 0x10},     {XK_F15, 0x71, 0x10},        {XK_Escape, 0x35, 0x1B},       {XK_space, 0x31, ' '},
    {XK_End, 0x77, 0x04},       {XK_Home, 0x73, 0x01},       {XK_Left, 0x7B, 0x1C},         {XK_Up, 0x7E, 0x1E},
    {XK_Right, 0x7C, 0x1D},     {XK_Down, 0x7D, 0x1F},       {XK_Prior, 0x74, 0x0B},        {XK_Next, 0x79, 0x0C},
    {XK_F13, 0x69, 0x10},       {XK_KP_Enter, 0x4C, 0x03},   {XK_Help, 0x72, 0x05},         {XK_Insert, 0x72, 0x05},
    {XK_Delete, 0x75, 0x7F},    {XK_KP_0, 0x52, '0'},        {XK_KP_Insert, 0x52, '0'},     {XK_KP_1, 0x53, '1'},
    {XK_KP_End, 0x53, '1'},     {XK_KP_2, 0x54, '2'},        {XK_KP_Down, 0x54, '2'},       {XK_KP_3, 0x55, '3'},
    {XK_KP_Next, 0x55, '3'},    {XK_KP_4, 0x56, '4'},        {XK_KP_Left, 0x56, '4'},       {XK_KP_5, 0x57, '5'},
    {XK_KP_Begin, 0x57, '5'},   {XK_KP_6, 0x58, '6'},        {XK_KP_Right, 0x58, '6'},      {XK_KP_7, 0x59, '7'},
    {XK_KP_Home, 0x59, '7'},    {XK_KP_8, 0x5B, '8'},        {XK_KP_Up, 0x5B, '8'},         {XK_KP_9, 0x5C, '9'},
    {XK_KP_Prior, 0x5C, '9'},   {XK_KP_Multiply, 0x43, '*'}, {XK_KP_Add, 0x45, '+'},        {XK_KP_Subtract, 0x4E, '-'},
    {XK_KP_Decimal, 0x41, '.'}, {XK_KP_Delete, 0x41, '.'},   {XK_KP_Separator, 0x41, '.'},  {XK_KP_Divide, 0x4B, '/'},
    {XK_KP_Equal, 0x51, '='},   {XK_Num_Lock, 0x47, 0x1B},   {XK_Clear, 0x47, 0x1B},        {XK_F1, 0x7A, 0x10},
    {XK_F2, 0x78, 0x10},        {XK_F3, 0x63, 0x10},         {XK_F4, 0x76, 0x10},           {XK_F5, 0x60, 0x10},
    {XK_F6, 0x61, 0x10},        {XK_F7, 0x62, 0x10},         {XK_F8, 0x64, 0x10},           {XK_F9, 0x65, 0x10},
    {XK_F10, 0x6D, 0x10},       {XK_F11, 0x67, 0x10},        {XK_F12, 0x6F, 0x10},          {XK_F14, 0x6B, 0x10},
};

struct ModifierKey {
    unsigned long keysym;
    std::uint32_t bit;
};
// The left and right key of a pair share a bit, so the result cannot tell which side was pressed,
// and Meta counts as Alt does.
constexpr ModifierKey kModifierKeys[] = {
    {XK_Shift_L, kModShift},     {XK_Shift_R, kModShift},   {XK_Caps_Lock, kModCapsLock}, {XK_Control_L, kModCommand},
    {XK_Control_R, kModCommand}, {XK_Alt_L, kModOption},    {XK_Alt_R, kModOption},       {XK_Meta_L, kModOption},
    {XK_Meta_R, kModOption},     {XK_Super_L, kModControl}, {XK_Super_R, kModControl},
};

// Theme cursor ids and the cursor-font shapes closest to them.
struct ThemeShape {
    std::int32_t theme;
    unsigned shape;
};
constexpr ThemeShape kThemeShapes[] = {
    {0, XC_left_ptr},
    {1, XC_left_ptr},
    {2, XC_left_ptr},
    {3, XC_left_ptr},
    {4, XC_xterm},
    {5, XC_crosshair},
    {6, XC_plus},
    {7, XC_watch},
    {8, XC_fleur},
    {9, XC_hand1},
    {10, XC_hand2},
    {11, XC_hand2},
    {12, XC_hand2},
    {13, XC_hand2},
    {14, XC_watch},
    {15, XC_sb_left_arrow},
    {16, XC_sb_right_arrow},
    {17, XC_sb_h_double_arrow},
    {18, XC_X_cursor},
    {19, XC_sb_up_arrow},
    {20, XC_sb_down_arrow},
    {21, XC_sb_v_double_arrow},
    {22, XC_pirate},
};

// The result points into the constant table, so it stays valid and is not to be freed. Null means
// the keysym has no row, and keyRecordFor then goes by its character.
const SpecialKey* findSpecial(unsigned long keysym) {
    for (const SpecialKey& row : kSpecialKeys)
        if (row.keysym == keysym) return &row;
    return nullptr;
}

} // namespace

std::uint32_t keysymToUnicode(unsigned long keysym) {
    // Latin-1 keysyms equal their code points; the gap from 0x7F to 0x9F is control codes and
    // gives no character.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return std::uint32_t(keysym);
    // A keysym with 0x01 in its top byte carries the code point in the other three: 0x010003B1
    // gives 0x03B1.
    if ((keysym & 0xFF000000ul) == 0x01000000ul) return std::uint32_t(keysym & 0x00FFFFFFul);
    // This keysym lies outside both ranges above; without the line the euro key would type
    // nothing.
    if (keysym == XK_EuroSign) return 0x20AC;
    return 0;
}

KeyRecord keyRecordFor(unsigned long base, unsigned long typed, unsigned xKeyCode, bool control) {
    KeyRecord record;
    // The fallback lies above the one-byte codes of the table, so the two cannot collide: X key
    // code 34 gives 0x122.
    record.keyCode = 0x100 + (xKeyCode & 0xFF);
    if (const SpecialKey* special = findSpecial(base)) {
        record.keyCode = special->keyCode;
        // The keypad's digits follow Num Lock: what the typed keysym says.
        const SpecialKey* chosen = findSpecial(typed);
        record.character = chosen && chosen->keyCode == special->keyCode ? chosen->character : special->character;
        return record;
    }
    // The key's place: that of the US key whose unshifted character this key has at level 0.
    const std::uint32_t unshifted = keysymToUnicode(base);
    std::uint32_t code = 0;
    // The bound keeps the cast to char lossless and leaves a key such as ü (0xFC) with its
    // fallback code. The base keysym decides, not the typed one, so Shift does not change the key
    // code.
    if (unshifted > 0 && unshifted < 0x80 && findKeyCode(char(unshifted), code)) record.keyCode = code;
    record.character = keysymToUnicode(typed ? typed : base);
    if (control) {
        const std::uint32_t c = record.character;
        // Masking gives 'a' (0x61) and 'A' (0x41) the same control code, 1. Digits, punctuation
        // and letters beyond ASCII keep their character.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) record.character = c & 0x1F;
    }
    return record;
}

std::uint32_t modifierBitOfKeysym(unsigned long keysym) {
    for (const ModifierKey& row : kModifierKeys)
        if (row.keysym == keysym) return row.bit;
    return 0;
}

std::uint32_t ClickCounter::press(std::uint16_t button, std::uint32_t time, int x, int y) {
    // The unsigned difference survives the wrap of the server's clock: from 0xFFFFFF00 to 0x80 is
    // 0x180, or 384 ms. Testing count first keeps a new counter's zeroed fields from passing for
    // an earlier press.
    const bool again = count > 0 && button == lastButton && std::uint32_t(time - lastTime) <= kIntervalMilliseconds &&
                       std::abs(x - lastX) <= kDistance && std::abs(y - lastY) <= kDistance;
    count = again ? count + 1 : 1;
    // Time and place are stored at each press, counted on or not, so the next one is measured from
    // its direct predecessor and not from the start of the series.
    lastButton = button;
    lastTime = time;
    lastX = x;
    lastY = y;
    return count;
}

unsigned cursorShapeForTheme(std::int32_t theme) {
    for (const ThemeShape& row : kThemeShapes)
        if (row.theme == theme) return row.shape;
    return XC_left_ptr;
}

} // namespace plat::x11
