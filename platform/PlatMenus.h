#pragma once

#include "platform/PlatEvents.h"
#include "platform/PlatWindows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Image;

// The native menus: menus of numbered items (from 1) with their attributes, command IDs, keys,
// marks and icons, hierarchical menus, the menu bar with the system's commands, the Help menu,
// menu IDs, and the pop-up and menu-bar selection. Headless every menu shown is recorded and
// the choices come from a script; with a window system a presenter shows pop-ups, and the menu
// bar is a strip along the top of each document window. Main thread only.

struct NativeMenu;
using MenuRef = NativeMenu*;

// The ID of the system's Help menu.
constexpr std::int16_t kHelpMenuID = -16490;
// The title that makes the application menu.
constexpr const char* kApplicationMenuTitle = "\x14";
// The system's commands of the application menu.
constexpr std::uint32_t kCommandPreferences = fourCC("pref");
constexpr std::uint32_t kCommandQuit = fourCC("quit");
constexpr std::uint32_t kCommandAbout = fourCC("abou");

// Menu attributes.
enum : std::uint32_t {
    kMenuAttrAutoDisable = 0x4,
    kMenuAttrHidden = 0x10,
    kMenuAttrCondenseSeparators = 0x20,
    kMenuAttrDoNotUseUserCommandKeys = 0x80
};
// Item attributes.
enum : std::uint32_t { kMenuItemAttrHidden = 0x20, kMenuItemAttrSeparator = 0x40, kMenuItemAttrIgnoreMeta = 0x100 };
// Key-equivalent modifiers of an item: Command is implied unless kMenuNoCommandModifier is set.
enum : std::uint8_t {
    kMenuShiftModifier = 1,
    kMenuOptionModifier = 2,
    kMenuControlModifier = 4,
    kMenuNoCommandModifier = 8
};

struct MenuItemData {
    std::string text; // UTF-8
    std::uint32_t attributes = 0;
    std::uint32_t commandID = 0;
    bool enabled = true;
    bool checked = false;
    // The item a pop-up opens at.
    bool marked = false;
    // The key equivalent's character (0 none), the glyph drawn for it (0 none) and its modifiers.
    std::uint32_t commandKey = 0;
    std::int16_t keyGlyph = 0;
    std::uint8_t modifiers = 0;
    // Retained; null for none.
    Image* icon = nullptr;
    MenuRef submenu = nullptr;
    // The owner's own word for the item.
    void* refCon = nullptr;
};

struct NativeMenu {
    std::int16_t id = 0;
    std::string title;
    std::uint32_t attributes = 0;
    // Item 0: the whole menu.
    bool enabled = true;
    std::vector<MenuItemData> items;
    // Opening and match-key events go here, then to the application.
    std::shared_ptr<EventTarget> target;
    // The owner's own word for the menu.
    void* refCon = nullptr;
    // Rows the system keeps at the end (the application menu's commands).
    std::int32_t systemItems = 0;
};

// --- menus ---
// A menu with a title; the application menu when the title is kApplicationMenuTitle.
MenuRef newMenu(std::int16_t id, const std::string& title);
// A menu without title, with the attributes; null when it cannot be made.
MenuRef createNewMenu(std::int16_t id, std::uint32_t attributes);
// The next count creations fail (tests).
void failMenuCreations(int count);
// Takes the menu out of the bar and of the items that hold it, then frees it. The Help menu
// stays: only its items added since it was asked for go.
void disposeMenu(MenuRef menu);
std::int32_t countLiveMenus();
void setMenuTitle(MenuRef menu, const std::string& title);
void changeMenuAttributes(MenuRef menu, std::uint32_t set, std::uint32_t clear);
// The menu's own items, without the system's rows.
std::int32_t countMenuItems(MenuRef menu);

// --- items (numbered from 1) ---
// After item afterItem (0: at the top); false outside 0..count.
bool insertMenuItemText(MenuRef menu, const std::string& text, std::int32_t afterItem, std::uint32_t attributes,
                        std::uint32_t commandID);
void deleteMenuItem(MenuRef menu, std::int32_t item);
// Null for an item outside the menu.
MenuItemData* menuItem(MenuRef menu, std::int32_t item);
bool setMenuItemText(MenuRef menu, std::int32_t item, const std::string& text);
void changeMenuItemAttributes(MenuRef menu, std::int32_t item, std::uint32_t set, std::uint32_t clear);
// Item 0 enables or disables the whole menu.
void enableMenuItem(MenuRef menu, std::int32_t item);
void disableMenuItem(MenuRef menu, std::int32_t item);
void checkMenuItem(MenuRef menu, std::int32_t item, bool checked);
void setItemCmd(MenuRef menu, std::int32_t item, std::uint32_t character);
void setMenuItemKeyGlyph(MenuRef menu, std::int32_t item, std::int16_t glyph);
void setMenuItemModifiers(MenuRef menu, std::int32_t item, std::uint8_t modifiers);
// The image is retained; null removes the icon.
void setMenuItemIconImage(MenuRef menu, std::int32_t item, Image* image);
void setMenuItemHierarchicalMenu(MenuRef menu, std::int32_t item, MenuRef submenu);
void setMenuItemRefCon(MenuRef menu, std::int32_t item, void* refCon);
// 0 for an item outside the menu.
std::uint32_t getMenuItemCommandID(MenuRef menu, std::int32_t item);
// The item marked for a pop-up to open at; 0 clears the mark.
void markMenuItem(MenuRef menu, std::int32_t item);

// --- the menu bar ---
// Before the menu of that ID (0 or an ID not in the bar: at the end); a menu already there
// stays where it is.
void insertMenu(MenuRef menu, std::int16_t beforeID);
// Takes the menu of that ID out of the bar.
void deleteMenu(std::int16_t id);
const std::vector<MenuRef>& menuBarMenus();
// The menu of that ID in the bar, or among the live menus; null when none.
MenuRef getMenuHandle(std::int16_t id);
// The system's commands for the whole bar.
void enableMenuCommand(std::uint32_t command);
void disableMenuCommand(std::uint32_t command);
bool isMenuCommandEnabled(std::uint32_t command);
// The key shown beside a system command's row: the owner's own packed key code, 0 for none.
void setMenuCommandKey(std::uint32_t command, std::uint32_t key);
std::uint32_t getMenuCommandKey(std::uint32_t command);
// The bar must be drawn again.
void invalMenuBar();
std::int32_t countMenuBarDraws();
// The name the application menu shows (the program's own menu titled kApplicationMenuTitle).
void setApplicationMenuName(const std::string& name);
const std::string& applicationMenuName();

// The Help menu and the number of its first item free for the program; made on first use with
// the system's items (none unless a test says otherwise).
MenuRef getHelpMenu(std::int32_t& firstFreeItem);
void resetHelpMenu(std::int32_t systemItems);

// A menu ID of resource type 'MENU' that no menu uses (stands for the resource manager's).
std::int16_t unique1ID();

// The menu's event target (opening and match-key events).
EventTarget& menuTarget(MenuRef menu);
// Sends the opening event to the menu (direct object: the menu).
void sendMenuOpening(MenuRef menu);
// Offers a key event to the menus of the bar as the menu manager does: each menu hears the
// match-key event; a menu that does not refuse it (kMenuItemNotFound) lets the key equivalents
// match. The command event of a matched item is posted; true then.
bool isMenuKeyEvent(const Event& keyEvent);

// --- showing menus ---
// A pop-up at the screen point with item popUpItem under it: (menu ID << 16) | item of the
// chosen item, 0 when nothing was chosen.
std::int32_t popUpMenuSelect(MenuRef menu, std::int32_t top, std::int32_t left, std::int16_t popUpItem);
void setMenuFlashCount(std::int32_t count);
// What shows a menu where a window system is: answers as popUpMenuSelect does. fromBar: a menu of
// the bar dropping from its title.
using MenuPresenter = std::function<std::int32_t(MenuRef menu, std::int32_t x, std::int32_t y, bool fromBar)>;
void setMenuPresenter(MenuPresenter presenter);
bool hasMenuPresenter();

// A menu as it was shown: every row with its state, sub-menus included.
struct MenuSnapshot {
    struct Row {
        std::string text;
        bool separator = false, hidden = false, enabled = true, checked = false, marked = false, icon = false;
        std::uint32_t commandID = 0, commandKey = 0;
        std::int16_t keyGlyph = 0;
        std::uint8_t modifiers = 0;
        std::shared_ptr<MenuSnapshot> submenu;
    };
    std::int16_t id = 0;
    std::string title;
    bool enabled = true;
    std::vector<Row> rows;
    // The row of that text, null when none.
    const Row* find(const std::string& text) const;
};
MenuSnapshot snapshotMenu(MenuRef menu);
struct ShownMenu {
    bool fromBar = false;
    std::int32_t x = 0, y = 0;
    MenuSnapshot menu;
    // The path of the row chosen ("Sub/Two"), empty when none.
    std::string chosen;
};
const std::vector<ShownMenu>& shownMenus();
void clearShownMenus();

// The script of choices: each shown menu takes the next one. A choice is the path of row texts
// from the menu shown (for the menu bar, from a menu's title: "File/Save"), separated by '/';
// an empty path, or one that names no enabled row, chooses nothing. Without a script nothing
// is chosen headless.
void pushMenuChoice(const std::string& path);
void clearMenuChoices();
std::int32_t countMenuChoices();

// Tracks the menu bar from a point: the menu under it (the script's menu headless) hears its
// opening event, is shown and the chosen item's command event is posted; Preferences and Quit
// of the application menu send their core events. The tracker of menuSelect when no other is set.
void trackMenuBar(std::int32_t x, std::int32_t y);

// --- the menu strip of document windows (with a window system) ---
// The height of the strip over the window's content: kMenuBarHeight for a shown top-level
// document window while the bar has a menu to show and a window system draws it, else 0.
std::int32_t menuStripHeight(WindowRef window);
// Whether the screen point lies on the menu strip of a window (false without a window system).
bool isOnMenuStrip(std::int32_t x, std::int32_t y);
// The strip as drawn for a window of that width: pixels (premultiplied A,R,G,B, rows of width
// x 4) and each menu's title slot.
struct MenuStripImage {
    struct Slot {
        MenuRef menu = nullptr;
        std::int32_t left = 0, right = 0;
        std::string text;
    };
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<Slot> slots;
    // The menu whose slot holds x, null when none.
    MenuRef menuAt(std::int32_t x) const;
};
MenuStripImage renderMenuStrip(std::int32_t width);
// The slots alone, as renderMenuStrip lays them out.
std::vector<MenuStripImage::Slot> menuStripSlots();

// Everything back to the start (tests): menus, bar, commands, script, record, IDs, presenter.
void resetMenus();

} // namespace plat
