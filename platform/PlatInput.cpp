/*
 * Keeps one process-wide record of buttons, modifiers, mouse position, held keys, keyboard layout
 * and mounted volumes, and makes input events for the main queue. The accessors read and write
 * that record under its mutex. The inject functions build events and post them without writing the
 * record themselves; noteEventTaken carries an event's data into it once the event is taken from
 * the queue. So between posting and taking, functions such as currentButtons still answer the
 * earlier state.
 */
#include "platform/PlatInput.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <mutex>
#include <set>

namespace plat {

namespace {

// The mutex guards all the other fields. It is not recursive, so code that holds it must not call
// an accessor such as currentButtons, which would lock it again.
struct InputState {
    std::mutex mutex;
    std::uint32_t buttons = 0;
    std::uint32_t modifiers = 0;
    QDPoint mouse;
    std::set<std::uint32_t> keysDown;
    KeyboardLayout layout = KeyboardLayout::US;
    std::map<std::int32_t, std::string> volumes;
};

// The instance is built on first use, which C++ makes thread-safe, so it is ready even for callers
// that run during static initialisation.
InputState& state() {
    static InputState instance;
    return instance;
}

// Unshifted characters of the US layout by key code, as Unicode; 0 for keys without one.
struct KeyCharacter {
    std::uint8_t keyCode;
    std::uint32_t character;
};
// Key codes without a row, such as 0x24, make lookUp answer false. findKeyCode reads the same
// table backwards, so a character should stand in it once.
constexpr KeyCharacter kUSLayout[] = {
    {0x00, 'a'},  {0x01, 's'}, {0x02, 'd'}, {0x03, 'f'}, {0x04, 'h'}, {0x05, 'g'},  {0x06, 'z'}, {0x07, 'x'},
    {0x08, 'c'},  {0x09, 'v'}, {0x0B, 'b'}, {0x0C, 'q'}, {0x0D, 'w'}, {0x0E, 'e'},  {0x0F, 'r'}, {0x10, 'y'},
    {0x11, 't'},  {0x12, '1'}, {0x13, '2'}, {0x14, '3'}, {0x15, '4'}, {0x16, '6'},  {0x17, '5'}, {0x18, '='},
    {0x19, '9'},  {0x1A, '7'}, {0x1B, '-'}, {0x1C, '8'}, {0x1D, '0'}, {0x1E, ']'},  {0x1F, 'o'}, {0x20, 'u'},
    {0x21, '['},  {0x22, 'i'}, {0x23, 'p'}, {0x25, 'l'}, {0x26, 'j'}, {0x27, '\''}, {0x28, 'k'}, {0x29, ';'},
    {0x2A, '\\'}, {0x2B, ','}, {0x2C, '/'}, {0x2D, 'n'}, {0x2E, 'm'}, {0x2F, '.'},  {0x32, '`'},
};
// Where the German layout differs: the acute accent, the sharp s and the umlauts among them.
constexpr KeyCharacter kGermanDifferences[] = {
    {0x06, 'y'},    {0x10, 'z'},    {0x18, 0x00B4}, {0x1B, 0x00DF}, {0x1E, '+'}, {0x21, 0x00FC},
    {0x27, 0x00E4}, {0x29, 0x00F6}, {0x2A, '#'},    {0x2C, '-'},    {0x32, '<'},
};

// Leaves out untouched when the key has no row, so a caller can try another table next. The array
// reference lets the compiler supply the length.
template <std::size_t N> bool lookUp(const KeyCharacter (&table)[N], std::uint32_t keyCode, std::uint32_t& out) {
    for (const KeyCharacter& row : table)
        if (row.keyCode == keyCode) return out = row.character, true;
    return false;
}

} // namespace

std::uint32_t currentButtons() {
    std::lock_guard<std::mutex> guard(state().mutex);
    return state().buttons;
}

void setCurrentButtons(std::uint32_t buttons) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().buttons = buttons;
}

std::uint32_t currentModifiers() {
    std::lock_guard<std::mutex> guard(state().mutex);
    return state().modifiers;
}

void setCurrentModifiers(std::uint32_t modifiers) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().modifiers = modifiers;
}

namespace {
std::int16_t toScreen(double value) {
    // Clamps before narrowing, since a value outside 16 bits would not survive the cast: 40000
    // becomes 32767. Fractions are cut towards zero, so 12.9 becomes 12.
    return std::int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}
} // namespace

QDPoint globalMouse() {
    std::lock_guard<std::mutex> guard(state().mutex);
    return state().mouse;
}

void setGlobalMouse(std::int32_t x, std::int32_t y) {
    std::lock_guard<std::mutex> guard(state().mutex);
    // The point holds the vertical part first, so y precedes x: a call with (100, 20) stores v =
    // 20 and h = 100.
    state().mouse = {toScreen(y), toScreen(x)};
}

bool isKeyDown(std::uint32_t keyCode) {
    std::lock_guard<std::mutex> guard(state().mutex);
    return state().keysDown.count(keyCode) != 0;
}

bool isAnyKeyDown() {
    std::lock_guard<std::mutex> guard(state().mutex);
    return !state().keysDown.empty();
}

// The keys form a set, so repeated downs leave one entry that a single up removes, and an up for a
// key not held changes nothing.
void setKeyDown(std::uint32_t keyCode, bool down) {
    std::lock_guard<std::mutex> guard(state().mutex);
    if (down)
        state().keysDown.insert(keyCode);
    else
        state().keysDown.erase(keyCode);
}

// Clears the input under one lock, so no reader sees it half reset. The keyboard layout and the
// mounted volumes stay as they are.
void resetInput() {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().buttons = 0;
    state().modifiers = 0;
    state().mouse = {};
    state().keysDown.clear();
}

std::uint32_t doubleClickTicks() {
    return 30;
}

// Updates the fields directly under a single lock instead of calling the setters, which would lock
// the mutex a second time.
void noteEventTaken(const Event& event) {
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.mutex);
    std::int64_t modifiers = 0;
    // Modifiers are taken from an event of any class that carries them; an event without them
    // leaves the last known word in place.
    if (event.get(kParamKeyModifiers, modifiers)) input.modifiers = std::uint32_t(modifiers);
    if (event.getClass() == kClassMouse) {
        PointF where;
        if (event.get(kParamMouseLocation, where)) input.mouse = {toScreen(where.y), toScreen(where.x)};
        std::int64_t button = 0;
        // The range check keeps the shift below within 0 to 31. Button 2 gives bit 1, the value 2.
        if (event.get(kParamMouseButton, button) && button >= 1 && button <= 32) {
            const std::uint32_t bit = 1u << (button - 1);
            // Only a press or a release changes the buttons. A drag may name its button too, but
            // that does not mark it as held.
            if (event.getKind() == kMouseDown) input.buttons |= bit;
            if (event.getKind() == kMouseUp) input.buttons &= ~bit;
        }
    } else if (event.getClass() == kClassKeyboard) {
        std::int64_t keyCode = 0;
        if (event.get(kParamKeyCode, keyCode)) {
            // A repeat also marks the key as held, so the state is right even if the first press
            // was never noted here.
            if (event.getKind() == kRawKeyDown || event.getKind() == kRawKeyRepeat)
                input.keysDown.insert(std::uint32_t(keyCode));
            if (event.getKind() == kRawKeyUp) input.keysDown.erase(std::uint32_t(keyCode));
        }
    }
}

void setKeyboardLayout(KeyboardLayout layout) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().layout = layout;
}

KeyboardLayout keyboardLayout() {
    std::lock_guard<std::mutex> guard(state().mutex);
    return state().layout;
}

bool translateKeyCode(std::uint32_t keyCode, std::uint32_t& out) {
    // keyboardLayout takes and drops the lock by itself; the tables are constant and need none
    // while they are searched.
    switch (keyboardLayout()) {
    case KeyboardLayout::None:
        return false;
    case KeyboardLayout::German:
        // The differences must be searched first, or the US rows would hide them: key 0x06 gives
        // 'y' here and 'z' in the US table. A key that does not differ, such as 0x00, falls
        // through to the US row.
        if (lookUp(kGermanDifferences, keyCode, out)) return true;
        return lookUp(kUSLayout, keyCode, out);
    case KeyboardLayout::US:
        return lookUp(kUSLayout, keyCode, out);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

// Searches the US table whatever layout is set, so scripts for postKeys do not depend on
// setKeyboardLayout. The table holds unshifted characters, so 'A' is not found while 'a' is. Going
// through an unsigned byte keeps a negative char from widening into a huge number.
bool findKeyCode(char character, std::uint32_t& keyCode) {
    for (const KeyCharacter& row : kUSLayout)
        if (row.character == std::uint32_t(std::uint8_t(character))) return keyCode = row.keyCode, true;
    return false;
}

void mountVolume(std::int32_t refNum, const std::string& root) {
    std::lock_guard<std::mutex> guard(state().mutex);
    // Mounting under a number already in use replaces its root.
    state().volumes[refNum] = root;
}

void unmountVolume(std::int32_t refNum) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().volumes.erase(refNum);
}

bool getVolumeRoot(std::int32_t refNum, std::string& out) {
    std::lock_guard<std::mutex> guard(state().mutex);
    auto found = state().volumes.find(refNum);
    if (found == state().volumes.end()) return false;
    // Copies the root while the lock is held, so the caller's string outlives a later unmount. On
    // a miss out is left as it was.
    out = found->second;
    return true;
}

namespace inject {

namespace {

EventRef mouse(std::uint32_t kind, std::int32_t x, std::int32_t y, std::uint16_t button, std::uint32_t modifiers) {
    auto event = std::make_shared<Event>(kClassMouse, kind);
    event->set(kParamMouseLocation, PointF{float(x), float(y)});
    event->setInt(kParamKeyModifiers, modifiers);
    // Button 0 stands for no button and leaves the parameter out, which is how mouseMoved posts
    // its events.
    if (button) event->setInt(kParamMouseButton, button);
    return post(event);
}

EventRef key(std::uint32_t kind, std::uint32_t keyCode, std::uint32_t character, std::uint32_t modifiers) {
    auto event = std::make_shared<Event>(kClassKeyboard, kind);
    event->setInt(kParamKeyCode, keyCode);
    event->setInt(kParamKeyCharCode, character);
    event->setInt(kParamKeyModifiers, modifiers);
    event->setInt(kParamKeyboardType, 40);
    return post(event);
}

} // namespace

// The caller gets the very event that was handed to the queue, not a copy, which is what makes
// later amendments possible.
EventRef post(EventRef event) {
    mainQueue().post(event);
    return event;
}

EventRef mouseDown(std::int32_t x, std::int32_t y, std::uint16_t button, std::uint32_t modifiers,
                   std::uint32_t clickCount) {
    EventRef event = mouse(kMouseDown, x, y, button, modifiers);
    // Added after the event is posted; it reaches the receiver because the reference points to the
    // posted event.
    event->setInt(kParamClickCount, clickCount);
    return event;
}

EventRef mouseUp(std::int32_t x, std::int32_t y, std::uint16_t button, std::uint32_t modifiers) {
    return mouse(kMouseUp, x, y, button, modifiers);
}

EventRef mouseMoved(std::int32_t x, std::int32_t y, std::uint32_t modifiers) {
    return mouse(kMouseMoved, x, y, 0, modifiers);
}

EventRef mouseDragged(std::int32_t x, std::int32_t y, std::uint16_t button, std::uint32_t modifiers) {
    return mouse(kMouseDragged, x, y, button, modifiers);
}

EventRef keyDown(std::uint32_t keyCode, std::uint32_t character, std::uint32_t modifiers) {
    return key(kRawKeyDown, keyCode, character, modifiers);
}

EventRef keyRepeat(std::uint32_t keyCode, std::uint32_t character, std::uint32_t modifiers) {
    return key(kRawKeyRepeat, keyCode, character, modifiers);
}

EventRef keyUp(std::uint32_t keyCode, std::uint32_t character, std::uint32_t modifiers) {
    return key(kRawKeyUp, keyCode, character, modifiers);
}

// Cuts the script into tokens, strips the modifier prefixes from each and posts what is left as
// one key. A null script posts nothing and answers 0, as does one made of separators alone.
int postKeys(const char* script) {
    if (!script) return 0;
    static constexpr struct {
        const char* prefix;
        std::uint32_t modifier;
    } kPrefixes[] = {{"cmd-", kModCommand}, {"ctrl-", kModControl}, {"shift-", kModShift}, {"opt-", kModOption}};
    int posted = 0;
    const std::string text = script;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of(" ,", at), text.size());
        std::string token = text.substr(at, end - at);
        // Steps past the separator before the empty check, so that doubled separators as in "a, b"
        // are skipped without stalling the loop.
        at = end + 1;
        if (token.empty()) continue;
        std::uint32_t modifiers = 0;
        // Goes round until a pass strips nothing, so prefixes work in any order. In "shift-cmd-z"
        // the first pass removes "shift-", the second "cmd-", and the third finds nothing and
        // leaves "z".
        for (bool found = true; found;) {
            found = false;
            for (const auto& prefix : kPrefixes)
                if (token.size() > std::strlen(prefix.prefix) &&
                    token.compare(0, std::strlen(prefix.prefix), prefix.prefix) == 0) {
                    // A prefix is stripped only when something follows it. So "cmd--" is the minus
                    // key with command, while "cmd-" alone stays whole and is refused below for
                    // its length.
                    modifiers |= prefix.modifier;
                    token.erase(0, std::strlen(prefix.prefix));
                    found = true;
                }
        }
        std::uint32_t keyCode = 0;
        if (token.size() != 1 || !findKeyCode(token[0], keyCode)) return -1;
        // Both events carry the modifiers and no change of modifiers follows, so the recorded word
        // stays until a later event brings another.
        keyDown(keyCode, std::uint32_t(static_cast<unsigned char>(token[0])), modifiers);
        keyUp(keyCode, std::uint32_t(static_cast<unsigned char>(token[0])), modifiers);
        ++posted;
    }
    return posted;
}

EventRef modifiersChanged(std::uint32_t modifiers) {
    // Carries no key code, so noteEventTaken changes the modifiers and leaves the held keys alone.
    auto event = std::make_shared<Event>(kClassKeyboard, kRawKeyModifiersChanged);
    event->setInt(kParamKeyModifiers, modifiers);
    return post(event);
}

EventRef menuCommand(std::int32_t menuID, std::uint32_t commandID, bool fromMenu) {
    auto event = std::make_shared<Event>(kClassCommand, kCommandProcess);
    event->set(kParamDirectObject, Command{fromMenu ? kCommandFromMenu : 0u, commandID, menuID});
    event->setInt(kParamMenuContext, fromMenu ? 1 : 0);
    return post(event);
}

// Announces the change only. The table that getVolumeRoot reads is changed by mountVolume and
// unmountVolume, which must be called separately.
EventRef volume(bool mounted, std::int32_t refNum) {
    auto event = std::make_shared<Event>(kClassVolume, mounted ? kVolumeMounted : kVolumeUnmounted);
    event->setInt(kParamDirectObject, refNum);
    return post(event);
}

EventRef application(std::uint32_t kind) {
    return post(std::make_shared<Event>(kClassApplication, kind));
}

} // namespace inject

} // namespace plat
