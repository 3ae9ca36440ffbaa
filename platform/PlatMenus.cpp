/*
 * Keeps a program's menus and menu bar as plain objects and turns a choice into an answer or a
 * posted event. Menus enter the live set when made, and most functions ignore a MenuRef that is
 * not in it. Showing a menu first sends its opening event, so that handlers can update it, then
 * takes the answer from a scripted choice or the presenter and records a snapshot. trackMenuBar
 * goes on to post the chosen command to the main queue. The strip functions lay out and draw the
 * same bar above document windows. All of it shares one MenuState, which is used without a lock.
 */
#include "platform/PlatMenus.h"

#include "platform/PlatCoreEvents.h"
#include "platform/PlatFonts.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatModuleEnd.h"
#include "platform/PlatUtf8.h"
#include "platform/PlatWindowBackend.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace plat {

namespace {

// The first menu ID the stand-in of the resource manager hands out.
constexpr std::int16_t kFirstUniqueID = 128;
constexpr double kStripTextSize = 13;
// The padding applies on each side of a title; the maximum is for the title's text alone.
constexpr std::int32_t kStripPadding = 10, kStripTitleMax = 240;

struct MenuState {
    // Owns the menus: each stays here from makeMenu to disposeMenu. Looking a pointer up here does
    // not read through it, so a reference to a freed menu can be tested.
    std::set<MenuRef> live;
    // The bar's menus in order, not owned. disposeMenu takes a menu out before freeing it.
    std::vector<MenuRef> bar;
    // Holds only commands that were switched on or off explicitly; a command without an entry
    // counts as enabled.
    std::map<std::uint32_t, bool> commands;
    std::map<std::uint32_t, std::uint32_t> commandKeys;
    // Scripted choices, used up from the front and preferred to the presenter.
    std::deque<std::string> choices;
    // A log of the menus shown, choices of nothing included; it grows until clearShownMenus or
    // resetMenus.
    std::vector<ShownMenu> shown;
    MenuPresenter presenter;
    MenuRef help = nullptr;
    // The number of rows the Help menu gets when it is made; the program's own rows follow them.
    std::int32_t helpSystemItems = 0;
    std::string applicationName = "Application";
    std::int16_t nextUnique = kFirstUniqueID;
    // While above 0, each call of newMenu or createNewMenu takes one off and returns null.
    int failCreations = 0;
    std::int32_t barDraws = 0;
};

// Made on first use and freed at the module's end, not by static destruction: menus may be made
// and freed by static objects at exit.
MenuState& state() {
    static std::atomic<MenuState*> slot{nullptr};
    return moduleSingleton(slot);
}

bool isLive(MenuRef menu) {
    return menu && state().live.count(menu) != 0;
}

// The application menu is known by its title alone. The title is read from the menu, so the
// reference must be live or null.
bool isApplicationMenu(MenuRef menu) {
    return menu && menu->title == kApplicationMenuTitle;
}

MenuRef makeMenu(std::int16_t id) {
    auto* menu = new NativeMenu;
    menu->id = id;
    // The target is shared so that it can outlive the menu while one of its handlers runs.
    menu->target = std::make_shared<EventTarget>(&applicationTarget());
    state().live.insert(menu);
    return menu;
}

// System rows are always the last systemItems rows of a menu. Inserting and deleting by the
// program stop short of them, which keeps this true.
void addSystemRow(MenuRef menu, const std::string& text, std::uint32_t attributes, std::uint32_t command) {
    MenuItemData row;
    row.text = text;
    row.attributes = attributes;
    row.commandID = command;
    menu->items.push_back(row);
    menu->systemItems++;
}

// The application menu ends in the system's commands: About (while a program's About item moved
// there), Preferences and Quit.
void addApplicationRows(MenuRef menu) {
    addSystemRow(menu, "", kMenuItemAttrSeparator, 0);
    addSystemRow(menu, "About", 0, kCommandAbout);
    addSystemRow(menu, "Preferences...", 0, kCommandPreferences);
    addSystemRow(menu, "", kMenuItemAttrSeparator, 0);
    addSystemRow(menu, "Quit", 0, kCommandQuit);
}

bool isSystemCommand(std::uint32_t command) {
    return command == kCommandAbout || command == kCommandPreferences || command == kCommandQuit;
}

// The rows as shown: a system row takes its command's state, its text the application's name.
MenuItemData shownRow(MenuRef menu, std::size_t index) {
    // Works on a copy; the stored row keeps its plain text and state. The index must be within the
    // menu's rows.
    MenuItemData row = menu->items[index];
    // With 7 rows of which 5 are the system's, indexes 2 to 6 qualify, since 2 + 5 reaches 7.
    const bool system = index + std::size_t(menu->systemItems) >= menu->items.size();
    if (!system || !isSystemCommand(row.commandID)) return row;
    row.enabled = isMenuCommandEnabled(row.commandID);
    if (row.commandID == kCommandAbout) {
        row.text = "About " + state().applicationName;
        // A disabled About is hidden and not greyed, unlike Preferences and Quit.
        if (!row.enabled) row.attributes |= kMenuItemAttrHidden;
    }
    if (row.commandID == kCommandQuit) row.text = "Quit " + state().applicationName;
    return row;
}

void changed() {
    invalMenuBar();
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test includes start == size, so an empty path gives one empty part and "File/" gives
    // "File" and an empty part. A missing slash makes find return npos, which min turns into the
    // end of the text.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The item of the path's parts from index on, through sub-menus: its menu and number; false when
// a part names no visible row, or the row or a menu on the way is disabled.
bool resolve(MenuRef menu, const std::vector<std::string>& parts, std::size_t index, MenuRef& outMenu,
             std::int32_t& outItem) {
    if (!isLive(menu) || index >= parts.size() || !menu->enabled) return false;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemData row = shownRow(menu, i);
        // The text compared is the shown one, so a path to the quit row must contain the
        // application's name. The first visible row with that text decides, even when it is
        // disabled and another like it follows.
        if ((row.attributes & (kMenuItemAttrHidden | kMenuItemAttrSeparator)) || row.text != parts[index]) continue;
        if (!row.enabled) return false;
        if (row.submenu) {
            // A path that ends on a row with a sub-menu chooses nothing.
            if (index + 1 >= parts.size()) return false;
            // Handlers get the chance to fill the sub-menu before its rows are compared. row is a
            // copy and stays usable if they change this menu, and the call below tests again that
            // the sub-menu is live.
            sendMenuOpening(row.submenu);
            return resolve(row.submenu, parts, index + 1, outMenu, outItem);
        }
        if (index + 1 != parts.size()) return false;
        outMenu = menu;
        // Item numbers count from 1, hidden rows and separators included.
        outItem = std::int32_t(i) + 1;
        return true;
    }
    return false;
}

// The path of texts to the item, from the menu shown.
bool pathTo(MenuRef menu, std::int16_t id, std::int32_t item, std::string& out, int depth = 0) {
    // Searches by menu ID and item number, the two things an answer carries, so with duplicate IDs
    // the first match in row order is named. The depth limit bounds the recursion.
    if (!isLive(menu) || depth > 32) return false;
    if (menu->id == id && item >= 1 && item <= std::int32_t(menu->items.size())) {
        out = shownRow(menu, std::size_t(item - 1)).text;
        return true;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        std::string rest;
        if (menu->items[i].submenu && pathTo(menu->items[i].submenu, id, item, rest, depth + 1)) {
            out = menu->items[i].text + "/" + rest;
            return true;
        }
    }
    return false;
}

// Takes the next scripted choice for the shown menu: the answer, 0 for none.
std::int32_t scriptedChoice(MenuRef menu, const std::string& path, std::size_t first) {
    const std::vector<std::string> parts = splitPath(path);
    MenuRef found = nullptr;
    std::int32_t item = 0;
    if (path.empty() || !resolve(menu, parts, first, found, item)) return 0;
    // The menu's ID goes into the upper 16 bits and the item number into the lower: ID 130 with
    // item 3 gives 130 * 65536 + 3 = 8519683. Passing the ID through uint16 keeps the sign bits of
    // a negative one from spreading.
    return std::int32_t(std::uint32_t(std::uint16_t(found->id)) << 16 | std::uint32_t(item));
}

void record(bool fromBar, std::int32_t x, std::int32_t y, MenuRef menu, std::int32_t answer) {
    ShownMenu shown;
    shown.fromBar = fromBar;
    shown.x = x;
    shown.y = y;
    // Taken after the choice, so the rows are those left by the opening handlers.
    shown.menu = snapshotMenu(menu);
    // The path is rebuilt from the answer, so scripted and presented choices are recorded alike.
    // For the bar the menu's title goes in front, as in "File/Open".
    if (answer) pathTo(menu, std::int16_t(answer >> 16), answer & 0xFFFF, shown.chosen);
    if (fromBar && answer)
        shown.chosen = (isApplicationMenu(menu) ? state().applicationName : menu->title) + "/" + shown.chosen;
    state().shown.push_back(std::move(shown));
}

// The menu's chosen item: the script's choice, or the presenter's where a window system shows
// menus; 0 for none.
std::int32_t choose(MenuRef menu, std::int32_t x, std::int32_t y, bool fromBar) {
    MenuState& s = state();
    std::int32_t answer = 0;
    // A waiting scripted choice goes first, and it is used up even when it names no item.
    if (!s.choices.empty()) {
        std::string path = s.choices.front();
        s.choices.pop_front();
        // A choice of the bar names the menu first.
        if (fromBar) {
            // trackMenuBar has already matched the title, so "File/Open" leaves "Open" to look
            // for. A title without an item leaves an empty path, which chooses nothing.
            const std::size_t slash = path.find('/');
            path = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        }
        answer = scriptedChoice(menu, path, 0);
    } else if (s.presenter && windowBackend()) {
        answer = s.presenter(menu, x, y, fromBar);
    }
    record(fromBar, x, y, menu, answer);
    return answer;
}

// The displayed title of a bar menu.
std::string barTitle(MenuRef menu) {
    return isApplicationMenu(menu) ? state().applicationName : menu->title;
}

// The Help menu is left out here even if the program inserted it, because shownBarMenus adds it at
// the end itself.
bool isShownInBar(MenuRef menu) {
    return isLive(menu) && menu->id != kHelpMenuID && !(menu->attributes & kMenuAttrHidden);
}

// The menus the bar shows, in order: the Help menu comes last once it holds something.
std::vector<MenuRef> shownBarMenus() {
    MenuState& s = state();
    std::vector<MenuRef> shown;
    for (MenuRef menu : s.bar)
        if (isShownInBar(menu)) shown.push_back(menu);
    if (s.help && !s.help->items.empty()) shown.push_back(s.help);
    return shown;
}

std::vector<std::uint16_t> toUnits(const std::string& text) {
    // Bytes that are no UTF-8 and control characters show as the replacement character.
    std::vector<std::uint16_t> units = utf8ToUnits(text, true);
    for (std::uint16_t& unit : units)
        if (unit < 0x20) unit = std::uint16_t(kReplacementCharacter);
    return units;
}

// May be 0 when neither font is found; textWidth then gives 0 and renderMenuStrip draws no titles.
std::int32_t stripFont() {
    std::int32_t font = findFont(themeFontName().c_str());
    return font ? font : findFont("Sans");
}

double textWidth(std::int32_t font, const std::vector<std::uint16_t>& units) {
    return units.empty() || !font ? 0 : measureText(font, kStripTextSize, 0, units.data(), units.size());
}

} // namespace

// --- menus ---

MenuRef newMenu(std::int16_t id, const std::string& title) {
    MenuState& s = state();
    if (s.failCreations > 0) {
        --s.failCreations;
        return nullptr;
    }
    MenuRef menu = makeMenu(id);
    menu->title = title;
    // The system rows are added only here, by the title at creation. A later setMenuTitle adds
    // none, and createNewMenu makes a menu without a title and without them.
    if (isApplicationMenu(menu)) addApplicationRows(menu);
    return menu;
}

MenuRef createNewMenu(std::int16_t id, std::uint32_t attributes) {
    MenuState& s = state();
    if (s.failCreations > 0) {
        --s.failCreations;
        return nullptr;
    }
    MenuRef menu = makeMenu(id);
    menu->attributes = attributes;
    return menu;
}

void failMenuCreations(int count) {
    state().failCreations = count;
}

void disposeMenu(MenuRef menu) {
    MenuState& s = state();
    if (!isLive(menu)) return;
    // The Help menu is only emptied of the program's rows while state().help points to it;
    // resetHelpMenu clears that pointer first in order to free it.
    if (menu == s.help) {
        // The system's menu: the program's rows go, the menu stays.
        for (std::size_t i = std::size_t(s.helpSystemItems); i < menu->items.size(); ++i)
            if (menu->items[i].icon) menu->items[i].icon->release();
        menu->items.resize(std::size_t(s.helpSystemItems));
        return;
    }
    // Each place that refers to the menu is cleared before the delete: the bar, then the sub-menu
    // links in other menus' rows. Sub-menus of the menu itself are not freed and stay live.
    std::erase(s.bar, menu);
    for (MenuRef other : s.live)
        for (MenuItemData& row : other->items)
            if (row.submenu == menu) row.submenu = nullptr;
    for (MenuItemData& row : menu->items)
        if (row.icon) row.icon->release();
    s.live.erase(menu);
    delete menu;
    // Comes after the removal, so a backend that looks at the bar in response no longer finds the
    // freed menu.
    changed();
}

std::int32_t countLiveMenus() {
    return std::int32_t(state().live.size());
}

void setMenuTitle(MenuRef menu, const std::string& title) {
    if (!isLive(menu)) return;
    menu->title = title;
    changed();
}

void changeMenuAttributes(MenuRef menu, std::uint32_t set, std::uint32_t clear) {
    if (!isLive(menu)) return;
    // Clearing comes last: a bit in both set and clear ends up cleared.
    menu->attributes = (menu->attributes | set) & ~clear;
    changed();
}

// Counts the program's rows only, without the trailing system rows; menuItem accepts the numbers
// of both.
std::int32_t countMenuItems(MenuRef menu) {
    return isLive(menu) ? std::int32_t(menu->items.size()) - menu->systemItems : 0;
}

// --- items ---

bool insertMenuItemText(MenuRef menu, const std::string& text, std::int32_t afterItem, std::uint32_t attributes,
                        std::uint32_t commandID) {
    // afterItem 0 puts the row first. The highest value allowed is the count of program rows, so a
    // new row lands ahead of the system's.
    if (!isLive(menu) || afterItem < 0 || afterItem > countMenuItems(menu)) return false;
    MenuItemData row;
    row.text = text;
    row.attributes = attributes;
    row.commandID = commandID;
    menu->items.insert(menu->items.begin() + afterItem, row);
    return true;
}

void deleteMenuItem(MenuRef menu, std::int32_t item) {
    if (!isLive(menu) || item < 1 || item > countMenuItems(menu)) return;
    // The row holds a reference to its icon, which has to be given back before the row goes.
    if (Image* icon = menu->items[std::size_t(item - 1)].icon) icon->release();
    menu->items.erase(menu->items.begin() + (item - 1));
}

// The pointer leads into the menu's vector of rows. Inserting or deleting a row, or disposing of
// the menu, makes it invalid, so it should not be kept across such calls.
MenuItemData* menuItem(MenuRef menu, std::int32_t item) {
    if (!isLive(menu) || item < 1 || item > std::int32_t(menu->items.size())) return nullptr;
    return &menu->items[std::size_t(item - 1)];
}

bool setMenuItemText(MenuRef menu, std::int32_t item, const std::string& text) {
    MenuItemData* row = menuItem(menu, item);
    if (!row) return false;
    row->text = text;
    return true;
}

void changeMenuItemAttributes(MenuRef menu, std::int32_t item, std::uint32_t set, std::uint32_t clear) {
    if (MenuItemData* row = menuItem(menu, item)) row->attributes = (row->attributes | set) & ~clear;
}

void enableMenuItem(MenuRef menu, std::int32_t item) {
    // Item 0 means the whole menu. Only that changes how the bar looks, so only that asks for a
    // redraw.
    if (item == 0 && isLive(menu)) {
        menu->enabled = true;
        changed();
    } else if (MenuItemData* row = menuItem(menu, item)) {
        row->enabled = true;
    }
}

void disableMenuItem(MenuRef menu, std::int32_t item) {
    if (item == 0 && isLive(menu)) {
        menu->enabled = false;
        changed();
    } else if (MenuItemData* row = menuItem(menu, item)) {
        row->enabled = false;
    }
}

void checkMenuItem(MenuRef menu, std::int32_t item, bool checked) {
    if (MenuItemData* row = menuItem(menu, item)) row->checked = checked;
}

void setItemCmd(MenuRef menu, std::int32_t item, std::uint32_t character) {
    if (MenuItemData* row = menuItem(menu, item)) row->commandKey = character;
}

void setMenuItemKeyGlyph(MenuRef menu, std::int32_t item, std::int16_t glyph) {
    if (MenuItemData* row = menuItem(menu, item)) row->keyGlyph = glyph;
}

void setMenuItemModifiers(MenuRef menu, std::int32_t item, std::uint8_t modifiers) {
    if (MenuItemData* row = menuItem(menu, item)) row->modifiers = modifiers;
}

void setMenuItemIconImage(MenuRef menu, std::int32_t item, Image* image) {
    MenuItemData* row = menuItem(menu, item);
    if (!row) return;
    // Retain comes before release, so setting the same image again cannot drop its last reference
    // in between.
    if (image) image->retain();
    if (row->icon) row->icon->release();
    row->icon = image;
}

void setMenuItemHierarchicalMenu(MenuRef menu, std::int32_t item, MenuRef submenu) {
    // A menu never holds itself, directly or through its sub-menus.
    std::vector<MenuRef> pending{submenu};
    // The list grows while it is walked, taking in each menu reachable from submenu. If menu
    // itself turns up, the row is left as it was. The limit of 4096 bounds the walk.
    for (std::size_t i = 0; i < pending.size() && i < 4096; ++i) {
        if (pending[i] == menu) return;
        if (isLive(pending[i]))
            for (const MenuItemData& row : pending[i]->items)
                if (row.submenu) pending.push_back(row.submenu);
    }
    // Null, or a menu that is no longer live, removes the row's sub-menu.
    if (MenuItemData* row = menuItem(menu, item)) row->submenu = isLive(submenu) ? submenu : nullptr;
}

void setMenuItemRefCon(MenuRef menu, std::int32_t item, void* refCon) {
    if (MenuItemData* row = menuItem(menu, item)) row->refCon = refCon;
}

std::uint32_t getMenuItemCommandID(MenuRef menu, std::int32_t item) {
    const MenuItemData* row = menuItem(menu, item);
    return row ? row->commandID : 0;
}

// Moves the mark to this one item and takes it off the others; a number outside the rows, such as
// 0, leaves none marked.
void markMenuItem(MenuRef menu, std::int32_t item) {
    if (!isLive(menu)) return;
    for (std::size_t i = 0; i < menu->items.size(); ++i)
        menu->items[i].marked = std::int32_t(i) + 1 == item;
}

// --- the bar ---

void insertMenu(MenuRef menu, std::int16_t beforeID) {
    MenuState& s = state();
    if (!isLive(menu) || std::find(s.bar.begin(), s.bar.end(), menu) != s.bar.end()) return;
    // A beforeID of 0, or one that is not in the bar, makes find_if return the end, so the menu is
    // added last. A menu already in the bar is not moved.
    auto before = std::find_if(s.bar.begin(), s.bar.end(), [&](MenuRef m) { return beforeID && m->id == beforeID; });
    s.bar.insert(before, menu);
    changed();
}

// Only takes the menu out of the bar. It stays live, can still be found by getMenuHandle, and is
// freed by disposeMenu.
void deleteMenu(std::int16_t id) {
    MenuState& s = state();
    const auto count = s.bar.size();
    std::erase_if(s.bar, [&](MenuRef m) { return m->id == id; });
    if (s.bar.size() != count) changed();
}

const std::vector<MenuRef>& menuBarMenus() {
    return state().bar;
}

MenuRef getMenuHandle(std::int16_t id) {
    // Bar menus come first. Among the others the set is ordered by address, so which of two menus
    // with the same ID is found is not fixed.
    for (MenuRef menu : state().bar)
        if (menu->id == id) return menu;
    for (MenuRef menu : state().live)
        if (menu->id == id) return menu;
    return nullptr;
}

void enableMenuCommand(std::uint32_t command) {
    state().commands[command] = true;
    changed();
}

void disableMenuCommand(std::uint32_t command) {
    state().commands[command] = false;
    changed();
}

bool isMenuCommandEnabled(std::uint32_t command) {
    const auto found = state().commands.find(command);
    return found == state().commands.end() || found->second;
}

void setMenuCommandKey(std::uint32_t command, std::uint32_t key) {
    state().commandKeys[command] = key;
}

std::uint32_t getMenuCommandKey(std::uint32_t command) {
    const auto found = state().commandKeys.find(command);
    return found == state().commandKeys.end() ? 0 : found->second;
}

void invalMenuBar() {
    // Counts the requests whether or not a window backend is there to act on them.
    state().barDraws++;
    if (WindowBackend* backend = windowBackend()) backend->menuBarChanged();
}

std::int32_t countMenuBarDraws() {
    return state().barDraws;
}

void setApplicationMenuName(const std::string& name) {
    state().applicationName = name;
    changed();
}

const std::string& applicationMenuName() {
    return state().applicationName;
}

MenuRef getHelpMenu(std::int32_t& firstFreeItem) {
    MenuState& s = state();
    // Made on first request. With 2 system rows firstFreeItem is 3. These rows are not counted in
    // systemItems, so countMenuItems includes them.
    if (!s.help) {
        s.help = makeMenu(kHelpMenuID);
        s.help->title = "Help";
        for (std::int32_t i = 0; i < s.helpSystemItems; ++i) {
            MenuItemData row;
            row.text = "Help " + std::to_string(i + 1);
            s.help->items.push_back(row);
        }
    }
    firstFreeItem = s.helpSystemItems + 1;
    return s.help;
}

void resetHelpMenu(std::int32_t systemItems) {
    MenuState& s = state();
    if (s.help) {
        MenuRef help = s.help;
        // Cleared first, because disposeMenu would otherwise only trim the Help menu and not free
        // it. The new count takes effect when getHelpMenu next makes the menu.
        s.help = nullptr;
        disposeMenu(help);
    }
    s.helpSystemItems = std::max(0, systemItems);
}

std::int16_t unique1ID() {
    MenuState& s = state();
    // IDs run from 128 to 32767 and then start over, skipping those of live menus. That is 32640
    // values, so 32768 tries cover them all; 0 means none is free. An ID is not reserved: only a
    // live menu that uses it keeps it from being handed out again.
    for (int tries = 0; tries < 0x8000; ++tries) {
        const std::int16_t id = s.nextUnique;
        s.nextUnique = std::int16_t(s.nextUnique == 0x7FFF ? kFirstUniqueID : s.nextUnique + 1);
        const bool used = std::any_of(s.live.begin(), s.live.end(), [&](MenuRef menu) { return menu->id == id; });
        if (!used) return id;
    }
    return 0;
}

// The menu must be live, as this is not tested here. The reference is good only as long as the
// menu.
EventTarget& menuTarget(MenuRef menu) {
    return *menu->target;
}

void sendMenuOpening(MenuRef menu) {
    if (!isLive(menu)) return;
    // The menu may go while its handler runs.
    std::shared_ptr<EventTarget> target = menu->target;
    Event opening(kClassMenu, kMenuOpening);
    opening.setInt(kParamDirectObject, std::int64_t(reinterpret_cast<std::intptr_t>(menu)));
    target->send(opening);
}

// Looks for the pressed key among the rows of the bar's menus, not in their sub-menus. On a match
// it posts the row's command and returns true; the command runs later, when the main queue gets to
// it.
bool isMenuKeyEvent(const Event& keyEvent) {
    std::int64_t character = 0, modifiers = 0;
    keyEvent.get(kParamKeyCharCode, character);
    keyEvent.get(kParamKeyModifiers, modifiers);
    if (!(modifiers & kModCommand) || character == 0) return false;
    // A copy, since the handlers called in the loop may add or remove bar menus. Each entry is
    // therefore tested for being live before it is used.
    const std::vector<MenuRef> bar = state().bar;
    for (MenuRef menu : bar) {
        if (!isLive(menu)) continue;
        std::shared_ptr<EventTarget> target = menu->target;
        Event match(kClassMenu, kMenuMatchKey);
        match.setInt(kParamDirectObject, std::int64_t(reinterpret_cast<std::intptr_t>(menu)));
        // The handler can update the rows before they are compared, or answer kMenuItemNotFound to
        // have the menu passed over. It may also have freed the menu, hence the second isLive.
        if (target->send(match) == kMenuItemNotFound || !isLive(menu) || !menu->enabled) continue;
        for (std::size_t i = 0; i < menu->items.size(); ++i) {
            const MenuItemData row = shownRow(menu, i);
            if (!row.enabled || row.submenu || row.commandKey == 0 || (row.modifiers & kMenuNoCommandModifier))
                continue;
            // Ignores case for A to Z only; other characters must match exactly.
            const auto lower = [](std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            if (lower(row.commandKey) != lower(std::uint32_t(character))) continue;
            auto event = std::make_shared<Event>(kClassCommand, kCommandProcess);
            event->set(kParamDirectObject, Command{kCommandFromMenu, row.commandID, menu->id});
            event->setInt(kParamMenuContext, 1);
            mainQueue().post(event);
            return true;
        }
    }
    return false;
}

// --- showing ---

std::int32_t popUpMenuSelect(MenuRef menu, std::int32_t top, std::int32_t left, std::int16_t) {
    // Returns the answer and leaves acting on it to the caller; no command is posted, unlike in
    // trackMenuBar. top and left arrive in that order but are passed on as x and y.
    if (!isLive(menu)) return 0;
    sendMenuOpening(menu);
    // The opening handlers may have disposed of the menu.
    if (!isLive(menu)) return 0;
    return choose(menu, left, top, false);
}

void setMenuFlashCount(std::int32_t) {}

void setMenuPresenter(MenuPresenter presenter) {
    state().presenter = std::move(presenter);
}

bool hasMenuPresenter() {
    return bool(state().presenter);
}

const MenuSnapshot::Row* MenuSnapshot::find(const std::string& text) const {
    for (const Row& row : rows)
        if (row.text == text) return &row;
    return nullptr;
}

MenuSnapshot snapshotMenu(MenuRef menu) {
    // The snapshot holds values and no menu references, so it can be read after the menu is gone.
    // A menu that is not live gives an empty one.
    MenuSnapshot out;
    if (!isLive(menu)) return out;
    out.id = menu->id;
    out.title = isApplicationMenu(menu) ? state().applicationName : menu->title;
    out.enabled = menu->enabled;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemData row = shownRow(menu, i);
        MenuSnapshot::Row shot;
        shot.text = row.text;
        shot.separator = (row.attributes & kMenuItemAttrSeparator) != 0;
        shot.hidden = (row.attributes & kMenuItemAttrHidden) != 0;
        shot.enabled = row.enabled;
        shot.checked = row.checked;
        shot.marked = row.marked;
        shot.icon = row.icon != nullptr;
        shot.commandID = row.commandID;
        shot.commandKey = row.commandKey;
        shot.keyGlyph = row.keyGlyph;
        shot.modifiers = row.modifiers;
        // The recursion ends because setMenuItemHierarchicalMenu refuses a menu that would contain
        // itself.
        if (row.submenu && row.submenu != menu)
            shot.submenu = std::make_shared<MenuSnapshot>(snapshotMenu(row.submenu));
        out.rows.push_back(std::move(shot));
    }
    return out;
}

const std::vector<ShownMenu>& shownMenus() {
    return state().shown;
}

void clearShownMenus() {
    state().shown.clear();
}

void pushMenuChoice(const std::string& path) {
    state().choices.push_back(path);
}

void clearMenuChoices() {
    state().choices.clear();
}

std::int32_t countMenuChoices() {
    return std::int32_t(state().choices.size());
}

void trackMenuBar(std::int32_t x, std::int32_t y) {
    MenuState& s = state();
    MenuRef menu = nullptr;
    std::int32_t left = x, bottom = y;
    if (!s.choices.empty()) {
        // Only looked at here; choose takes it off the queue once the menu is open. The title is
        // the part before the first slash and must equal the one shown in the bar.
        const std::string path = s.choices.front();
        const std::string title = path.substr(0, path.find('/'));
        for (MenuRef candidate : shownBarMenus())
            if (!menu && barTitle(candidate) == title) menu = candidate;
        if (!menu) {
            // A choice that names no menu of the bar is used up, choosing nothing.
            s.choices.pop_front();
            return;
        }
    } else if (s.presenter && windowBackend()) {
        // A strip lies directly above its window's bounds: with top at 100 and a strip 20 high, it
        // covers y from 80 to 99. The first window in the order whose strip holds the point ends
        // the search.
        for (WindowRef window : windowOrder()) {
            const std::int32_t strip = menuStripHeight(window);
            const WinRect& b = window->bounds;
            if (!strip || x < b.left || x >= b.right || y < b.top - strip || y >= b.top) continue;
            for (const MenuStripImage::Slot& slot : menuStripSlots())
                if (x - b.left >= slot.left && x - b.left < slot.right) {
                    menu = slot.menu;
                    // The menu opens under its title, not at the point clicked.
                    left = b.left + slot.left;
                    bottom = b.top;
                }
            break;
        }
    }
    if (!menu) return;
    // From here on the menu may have changed or gone, so it is tested again before use.
    sendMenuOpening(menu);
    if (!isLive(menu)) return;
    // A disabled menu is recorded as shown but not offered for a choice.
    const std::int32_t answer =
        menu->enabled ? choose(menu, left, bottom, true) : (record(true, left, bottom, menu, 0), 0);
    if (!answer) return;
    // The item may belong to a sub-menu, so the menu is looked up by the ID in the answer and not
    // taken from the one opened.
    MenuRef chosenMenu = getMenuHandle(std::int16_t(answer >> 16));
    const std::uint32_t command = getMenuItemCommandID(chosenMenu, answer & 0xFFFF);
    // Preferences and Quit reach the program as Apple events with the command as event ID; other
    // commands, About included, go out as command events below.
    if (command == kCommandPreferences || command == kCommandQuit) {
        if (!isMenuCommandEnabled(command)) return;
        CoreEvent core;
        core.eventClass = fourCharCode("aevt");
        core.eventID = command;
        core.hasList = false;
        mainQueue().post(makeAppleEvent(core));
        return;
    }
    auto event = std::make_shared<Event>(kClassCommand, kCommandProcess);
    event->set(kParamDirectObject, Command{kCommandFromMenu, command, std::int32_t(std::int16_t(answer >> 16))});
    event->setInt(kParamMenuContext, 1);
    mainQueue().post(event);
}

// --- strips ---

std::int32_t menuStripHeight(WindowRef window) {
    // 0 stands for no strip, and the callers test for that. A strip needs a window backend, a
    // visible document window that is not inside a host window, and something to show in the bar.
    if (!window || !windowBackend() || window->kind != kWindowDocument || !window->visible) return 0;
    if (windowHints(window).hostWindow != 0) return 0;
    return shownBarMenus().empty() ? 0 : kMenuBarHeight;
}

bool isOnMenuStrip(std::int32_t x, std::int32_t y) {
    if (!windowBackend()) return false;
    for (WindowRef window : windowOrder()) {
        const std::int32_t strip = menuStripHeight(window);
        const WinRect& b = window->bounds;
        // The upper edge belongs to the strip, while y equal to the window's top already belongs
        // to the window.
        if (strip && x >= b.left && x < b.right && y >= b.top - strip && y < b.top) return true;
    }
    return false;
}

// x counts from the strip's left edge. Slots are half-open, so a point on a shared border belongs
// to the right-hand title.
MenuRef MenuStripImage::menuAt(std::int32_t x) const {
    for (const Slot& slot : slots)
        if (x >= slot.left && x < slot.right) return slot.menu;
    return nullptr;
}

// Both trackMenuBar and renderMenuStrip take their slots from here, so the clickable areas agree
// with the titles drawn.
std::vector<MenuStripImage::Slot> menuStripSlots() {
    std::vector<MenuStripImage::Slot> slots;
    const std::int32_t font = stripFont();
    std::int32_t x = 0;
    for (MenuRef menu : shownBarMenus()) {
        MenuStripImage::Slot slot;
        slot.menu = menu;
        slot.text = barTitle(menu);
        std::vector<std::uint16_t> units = toUnits(slot.text);
        // A long title is cut to a width the strip can still hold.
        double width = textWidth(font, units);
        // Drops one unit at a time from the end and adds 8 as spare room. Only the width is cut:
        // slot.text keeps the whole title, and renderMenuStrip shortens the text again to fit. At
        // least one unit stays.
        while (width > kStripTitleMax && units.size() > 1) {
            units.resize(units.size() - 1);
            width = textWidth(font, units) + 8;
        }
        slot.left = x;
        // A title 52.3 wide is rounded up to 53 and takes 73 with the padding, so the next slot
        // starts 73 further on.
        slot.right = x + std::int32_t(std::ceil(width)) + 2 * kStripPadding;
        x = slot.right;
        slots.push_back(slot);
    }
    return slots;
}

MenuStripImage renderMenuStrip(std::int32_t width) {
    MenuStripImage image;
    image.width = std::max(1, width);
    image.height = kMenuBarHeight;
    // Filled before the context is made, so the slots are valid even when drawing is not possible.
    image.slots = menuStripSlots();
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height) * 4, 0);
    // The context draws straight into image.pixels, 4 bytes to a pixel, so the vector must not be
    // resized while the context exists.
    std::unique_ptr<Context> context = Context::createBitmap(image.pixels.data(), image.width, image.height,
                                                             image.width * 4, AlphaInfo::kPremultipliedFirst);
    if (!context) return image;
    context->setRGBFillColor(0.93, 0.93, 0.93, 1);
    context->fillRect({0, 0, double(image.width), double(image.height)});
    context->setRGBFillColor(0.6, 0.6, 0.6, 1);
    context->fillRect({0, double(image.height - 1), double(image.width), 1});
    const std::int32_t font = stripFont();
    for (const MenuStripImage::Slot& slot : image.slots) {
        std::vector<std::uint16_t> units = toUnits(slot.text);
        // Repeats the cut for long titles, this time to the slot's width without its padding.
        while (textWidth(font, units) > slot.right - slot.left - 2 * kStripPadding && units.size() > 1)
            units.resize(units.size() - 1);
        const bool enabled = slot.menu->enabled;
        const float black[4] = {0, 0, 0, 1}, grey[4] = {0.55f, 0.55f, 0.55f, 1};
        if (font && !units.empty())
            context->showText(font, kStripTextSize, isApplicationMenu(slot.menu) ? 1 : 0, enabled ? black : grey,
                              units.data(), units.size(), slot.left + kStripPadding, 15.5);
    }
    // The context still refers to the pixel buffer, so it is ended before the image is returned.
    context.reset();
    return image;
}

// Puts the shared state back to its start values. Menus the program made stay live and remain its
// own to dispose of; only the Help menu is freed.
void resetMenus() {
    MenuState& s = state();
    s.bar.clear();
    s.commands.clear();
    s.commandKeys.clear();
    s.choices.clear();
    s.shown.clear();
    s.presenter = nullptr;
    s.applicationName = "Application";
    s.nextUnique = kFirstUniqueID;
    s.failCreations = 0;
    resetHelpMenu(0);
    // Set last, because freeing the Help menu asks for a redraw and would count one.
    s.barDraws = 0;
}

} // namespace plat
