/*
 * Mirrors UMenu objects into the platform's native menus. An object made with a null owner stands
 * for the menu bar and holds no native menu; otherwise the constructor picks the application, Help
 * or ordinary kind and records it in flags, which later calls branch on. Items come in through
 * insertItem and changes through updateItem, and both work on one-based native row numbers,
 * shifted by the shared helpOffset in the Help menu. popup goes the other way and turns the row
 * the user picks back into a UMenuItem by its command ID.
 */
#include "framework/ui/menus/UMacPlatformMenu.h"

#include "framework/foundation/FIDSet.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UMenuPopup.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <iterator>

// Number of rows that stand before the program's own in the Help menu. The constructor sets it
// when it fetches that menu: a first free row of 3 gives 2. Code that addresses a Help row by
// number has to add it.
int32 UMacPlatformMenu::helpOffset = 0;

namespace {

constexpr int16 kFirstMenuID = 10;
constexpr int32 kMenuIDGrowth = 256;
// Menu attributes of the program's menus: auto-disable, condensed separators, no user keys.
constexpr uint32 kMenuAttributes =
    plat::kMenuAttrAutoDisable | plat::kMenuAttrCondenseSeparators | plat::kMenuAttrDoNotUseUserCommandKeys;
// A pop-up shorter than the screen keeps this much below it; a taller one its top this far above
// the screen's bottom.
constexpr int32 kPopupBottomGap = 6, kTallPopupTop = 72;

// Made on first use and never destroyed: menus may live in static objects.
FIDSet& menuIDs() {
    static auto* pool = new FIDSet(kFirstMenuID, kMenuIDGrowth);
    return *pool;
}

// Glyphs of the shortcuts that are virtual keys.
struct GlyphRow {
    uint8 virtualKey;
    int16 glyph;
};
constexpr GlyphRow kGlyphs[] = {{2, 2},   {19, 4},   {7, 9},    {22, 10},  {4, 11},   {6, 27},   {3, 28},
                                {15, 98}, {11, 100}, {13, 101}, {23, 103}, {12, 104}, {14, 106}, {16, 107}};
constexpr uint8 kFirstFunctionKey = 40, kLastFunctionKey = 51;
constexpr int16 kFirstFunctionGlyph = 111;

// Used in pairs to fill the set and clear arguments of an attribute change: a hidden item passes
// (bit, 0), a visible one (0, bit), so one call brings the attribute to either state.
uint32 bitIf(bool state, uint32 bit) {
    return state ? bit : 0u;
}

// Never null, so the result can go straight into a std::string or a native call.
const char* titleOf(UMenuItem* item) {
    return item->getTitle() ? item->getTitle() : "";
}

// Installed at start-up: every program has native menus, and pop-ups show where a window
// system is.
const bool installed = [] {
    UPlatformMenu::setFactory(UMacPlatformMenu::create);
    plat::setMenuPresenter(UMenuPopup::present);
    return true;
}();

} // namespace

UPlatformMenu* UMacPlatformMenu::create(UMenu* menu) {
    return new UMacPlatformMenu(menu);
}

// Null for a null menu, for one without a platform menu and for one whose platform menu is of
// another class, so callers have to test the result.
UMacPlatformMenu* UMacPlatformMenu::of(UMenu* menu) {
    return menu ? dynamic_cast<UMacPlatformMenu*>(menu->getPlatformMenu()) : nullptr;
}

// A null owner makes the bar object, which takes no ID and no native menu. For the others the
// title is tested for the application menu first, then the name for Help; what remains becomes an
// ordinary menu. Only menus created here get kOwnedMenu.
UMacPlatformMenu::UMacPlatformMenu(UMenu* owner) : menu(owner) {
    if (!menu) {
        flags = kBarObject;
        return;
    }
    auto takeID = [this] {
        UController* controller = UController::getController();
        if (controller && controller->getMode() == UController::kPluginMode) {
            // Inside a host the IDs must not collide with the host's own menus.
            menuID = plat::unique1ID();
            return;
        }
        // The pool may have no ID left or give one that does not fit the native 16-bit ID. An
        // oversized one goes back at once and the platform supplies the ID instead; pooledID then
        // stays unset, so the destructor does not release an ID the pool never lent.
        const int32 id = menuIDs().allocate();
        if (id == FIDSet::kNoID || id > INT16_MAX) {
            if (id != FIDSet::kNoID) menuIDs().release(id);
            menuID = plat::unique1ID();
            return;
        }
        menuID = int16(id);
        pooledID = true;
    };
    if (std::string(titleOf(menu)) == UMenuBar::kApplicationMenuTitle) {
        takeID();
        if (UApplication* application = UApplication::getApplication())
            plat::setApplicationMenuName(application->getName() ? application->getName() : "");
        nativeMenu = plat::newMenu(menuID, titleOf(menu));
        if (nativeMenu) flags |= kOwnedMenu | kApplicationMenu;
    } else if (menu->getName().compare("Help", 2) == 0) {
        int32 firstFree = 1;
        nativeMenu = plat::getHelpMenu(firstFree);
        helpOffset = firstFree - 1;
        menuID = plat::kHelpMenuID;
        flags |= kHelpMenu;
        plat::changeMenuAttributes(nativeMenu, plat::kMenuAttrCondenseSeparators, 0);
    } else {
        takeID();
        nativeMenu = plat::createNewMenu(menuID, kMenuAttributes);
        if (nativeMenu) {
            flags |= kOwnedMenu;
            plat::changeMenuItemAttributes(nativeMenu, 0, plat::kMenuItemAttrIgnoreMeta, 0);
            plat::setMenuTitle(nativeMenu, titleOf(menu));
        }
    }
    // The way back from a native menu to its UMenu, which handleMenuEvent follows when the menu
    // opens.
    if (nativeMenu) nativeMenu->refCon = menu;
}

UMacPlatformMenu::~UMacPlatformMenu() {
    // The handler captures this object, so it has to go before anything it uses does.
    if (handler && handlerMenu) plat::menuTarget(handlerMenu).remove(handler);
    if (flags & kBarObject) return;
    if (nativeMenu) {
        // Cleared before disposal, so a native menu that outlives this object does not lead to a
        // dead UMenu.
        nativeMenu->refCon = nullptr;
        // The Help menu is the system's: only the program's items leave it.
        if (flags & (kOwnedMenu | kHelpMenu)) plat::disposeMenu(nativeMenu);
    }
    if (pooledID) menuIDs().release(menuID);
}

void UMacPlatformMenu::refresh(CmObject*) {
    if (flags & kBarObject) plat::invalMenuBar();
}

void UMacPlatformMenu::enableUpdates(bool on) {
    on ? plat::enableScreenUpdates() : plat::disableScreenUpdates();
}

int32 UMacPlatformMenu::handleMenuEvent(plat::Event& event) {
    // A key match is answered with "not found" here and goes no further in this handler.
    if (event.getKind() == plat::kMenuMatchKey) return plat::kMenuItemNotFound;
    if (event.getKind() == plat::kMenuOpening) {
        UController* controller = UController::getController();
        // The menu reference travels as a 64-bit integer. Starting from 0 makes the cast below
        // yield null when the event carries none.
        std::int64_t handle = 0;
        event.get(plat::kParamDirectObject, handle);
        auto* opened = reinterpret_cast<plat::MenuRef>(static_cast<std::intptr_t>(handle));
        // The menu's own opening, not a sub-menu's passing by; a pop-up keeps its caller's states.
        if (opened && opened->refCon && !(controller && controller->isPopupRunning())) {
            auto* shown = static_cast<UMenu*>(opened->refCon);
            // canSelect runs the program's code, which could drop the last reference to the menu;
            // this one keeps it alive until the call is over.
            shown->addRef();
            shown->canSelect();
            shown->release();
        }
    }
    // The opening is reported as not handled even after canSelect has run, so the system goes on
    // to open the menu.
    return plat::kEventNotHandled;
}

// Counts the attached items before this one, because detached ones have no native row. If the
// second of three items is detached, the third gets number 2, or 4 in a Help menu with helpOffset
// 2. The result is 0 when the item has no parent or is not found in it, and updateItem takes 0 as
// "no row".
int32 UMacPlatformMenu::itemNumber(UMenuItem* item) const {
    UMenu* parent = item->getParentUMenu();
    if (!parent) return 0;
    const int32 index = parent->indexOf(item);
    if (index < 0) return 0;
    int32 number = 1;
    for (int32 i = 0; i < index; ++i)
        number += parent->getItem(i)->isAttached() ? 1 : 0;
    return number + ((flags & kHelpMenu) ? helpOffset : 0);
}

bool UMacPlatformMenu::insertItem(UMenuItem* item, int32 position, UMenuItem* before) {
    if (!item) return false;
    if (flags & kBarObject) {
        // The bar shows menus, not rows: what gets inserted is the native menu of the item's
        // sub-menu, and an item without one is refused.
        UMenu* top = item->getSubMenu();
        UMacPlatformMenu* native = of(top);
        if (!native || !native->nativeMenu) return false;
        // Installed once per menu, since an item may be inserted again. handlerMenu remembers the
        // target for the removal in the destructor. The application and Help menus get no handler,
        // so their opening does not lead to canSelect.
        if (!(native->flags & (kApplicationMenu | kHelpMenu)) && !native->handler) {
            native->handlerMenu = native->nativeMenu;
            native->handler =
                plat::menuTarget(native->nativeMenu)
                    .install(
                        {{plat::kClassMenu, plat::kMenuOpening}, {plat::kClassMenu, plat::kMenuMatchKey}},
                        [native](plat::HandlerCall&, plat::Event& event) { return native->handleMenuEvent(event); });
        }
        // The system supplies the Help menu itself, so it is not inserted into the bar.
        if (native->flags & kHelpMenu) return true;
        // The new menu goes before the one with this ID; 0 puts it at the end.
        UMacPlatformMenu* next = before ? of(before->getSubMenu()) : nullptr;
        plat::insertMenu(native->nativeMenu, next ? int16(next->menuID) : 0);
        return true;
    }
    if (!nativeMenu) return false;
    // position counts from 0 and native rows from 1, while the insert call takes the row to insert
    // after. Position 2 with an offset of 3 gives row 6, inserted after row 5.
    const int32 number = position + 1 + ((flags & kHelpMenu) ? helpOffset : 0);
    bool done = false;
    if (item->isSeparator()) {
        done = plat::insertMenuItemText(nativeMenu, "", number - 1, plat::kMenuItemAttrSeparator, 0);
    } else {
        // The command ID stored with the row is what popup later uses to find the chosen item.
        done = plat::insertMenuItemText(nativeMenu, titleOf(item), number - 1, plat::kMenuItemAttrIgnoreMeta,
                                        uint32(item->getCommandID()));
        if (done) {
            CmObject* data = item->getData();
            if (data && data->isKindOf("UBitmap"))
                if (plat::Image* image = static_cast<UBitmap*>(data)->getCGImage()) {
                    plat::setMenuItemIconImage(nativeMenu, number, image);
                    // Gives back the reference that getCGImage returned.
                    image->release();
                }
            if (UMacPlatformMenu* sub = of(item->getSubMenu()))
                plat::setMenuItemHierarchicalMenu(nativeMenu, number, sub->nativeMenu);
        }
    }
    if (!done) return false;
    plat::setMenuItemRefCon(nativeMenu, number, item);
    // The new row's state; its number is the one it was inserted under.
    setShortcut(number, item);
    // A row with a sub-menu takes its enabled state from the sub-menu, not from the item, and gets
    // no check mark.
    if (UMenu* sub = item->getSubMenu()) {
        sub->isEnabled() ? plat::enableMenuItem(nativeMenu, number) : plat::disableMenuItem(nativeMenu, number);
    } else {
        item->isEnabled() ? plat::enableMenuItem(nativeMenu, number) : plat::disableMenuItem(nativeMenu, number);
        plat::checkMenuItem(nativeMenu, number, item->isChecked());
    }
    plat::changeMenuItemAttributes(nativeMenu, number, bitIf(item->isHidden(), plat::kMenuItemAttrHidden),
                                   bitIf(!item->isHidden(), plat::kMenuItemAttrHidden));
    return true;
}

bool UMacPlatformMenu::removeItem(UMenuItem* item, int32 position) {
    if (flags & kBarObject) return true;
    if (!nativeMenu) return false;
    // The same conversion as in insertItem: position 0 is native row 1, after the system's own
    // rows in the Help menu.
    plat::deleteMenuItem(nativeMenu, position + 1 + ((flags & kHelpMenu) ? helpOffset : 0));
    return true;
}

// Takes the marks off this menu and the sub-menus below it; row 0 stands for no row. The test
// against shown keeps a menu that lists itself from recursing without end.
void UMacPlatformMenu::clearMarks(UMenu* shown) {
    if (UMacPlatformMenu* native = of(shown)) plat::markMenuItem(native->nativeMenu, 0);
    for (int32 i = 0; i < shown->countItems(); ++i)
        if (UMenu* sub = shown->getItem(i)->getSubMenu(); sub && sub != shown) clearMarks(sub);
}

UMenuItem* UMacPlatformMenu::popup(UMenu* shown, int32 x, int32 y) {
    if (!nativeMenu || !shown) return nullptr;
    plat::setMenuFlashCount(0);
    // The screen that holds the point; the first one when none does.
    const std::vector<plat::Display>& screens = plat::displays();
    // Used only when the system reports no display at all.
    plat::WinRect screen{0, 0, 1280, 1024};
    if (!screens.empty()) screen = screens.front().bounds;
    for (const plat::Display& display : screens)
        if (display.bounds.contains(x, y)) screen = display.bounds;
    const int32 height = UMenuPopup::measureMenu(nativeMenu).y;
    const int32 screenHeight = screen.bottom - screen.top;
    // Lowest top edge allowed. On a screen from 0 to 1024 a menu 300 high may start at 718 at
    // most; one 1100 high cannot fit and may start at 952 at most.
    const int32 bottom = height < screenHeight - kPopupBottomGap ? screen.bottom - height - kPopupBottomGap
                                                                 : screen.bottom - kTallPopupTop;
    // std::clamp needs a lower bound that is not above the upper one; the inner max ensures that
    // even for an empty or very low screen.
    x = std::clamp(x, screen.left, std::max(screen.left, screen.right - 1));
    y = std::clamp(y, screen.top, std::max(screen.top, bottom));
    // The call takes the vertical coordinate before the horizontal one.
    const int32 answer = plat::popUpMenuSelect(nativeMenu, y, x, 1);
    clearMarks(shown);
    UMenuItem* chosen = nullptr;
    if (answer) {
        // The high half of the answer is the menu's ID and the low half the row: 0x000A0003 is row
        // 3 of menu 10. A zero answer means nothing was chosen.
        const int16 id = int16(answer >> 16);
        // The choice may lie in a sub-menu, so its ID decides which menu is searched for the
        // command.
        UMenu* holder = id == menuID ? shown : shown->findSubMenuByNativeID(id);
        UMacPlatformMenu* native = of(holder);
        if (holder && native)
            chosen =
                holder->findItemByCommandID(int32(plat::getMenuItemCommandID(native->nativeMenu, answer & 0xFFFF)));
    }
    if (UController* controller = UController::getController())
        controller->setCursor(UController::kCurrentCursor, nullptr);
    return chosen;
}

// A negative position marks nothing.
void UMacPlatformMenu::markItem(UMenuItem* item, int32 position) {
    if (nativeMenu && position >= 0)
        plat::markMenuItem(nativeMenu, position + 1 + ((flags & kHelpMenu) ? helpOffset : 0));
}

// Only the bar object acts, as the commands belong to the whole program. modalCommands holds one
// saved state per command, so a call with true has to be followed by one with false before the
// next true.
bool UMacPlatformMenu::setModal(bool modal) {
    if (!(flags & kBarObject)) return true;
    static constexpr uint32 kCommands[] = {plat::kCommandPreferences, plat::kCommandQuit, plat::kCommandAbout};
    // Leaving the modal state gives back what was on before it, not more.
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        if (modal) {
            modalCommands[i] = plat::isMenuCommandEnabled(kCommands[i]);
            plat::disableMenuCommand(kCommands[i]);
        } else if (modalCommands[i]) {
            plat::enableMenuCommand(kCommands[i]);
        }
    }
    return true;
}

// Function keys map by distance from the first one: key 40 gives glyph 111 and key 51 gives 122.
// Other keys are looked up in the table; 0 means that there is no glyph.
int16 UMacPlatformMenu::glyphOf(uint8 virtualKey) {
    if (virtualKey >= kFirstFunctionKey && virtualKey <= kLastFunctionKey)
        return int16(kFirstFunctionGlyph + (virtualKey - kFirstFunctionKey));
    for (const GlyphRow& row : kGlyphs)
        if (row.virtualKey == virtualKey) return row.glyph;
    return 0;
}

uint8 UMacPlatformMenu::menuModifiers(uint8 modifiers) {
    uint8 out = 0;
    if (modifiers & UKeyCode::kShift) out |= plat::kMenuShiftModifier;
    if (modifiers & UKeyCode::kOption) out |= plat::kMenuOptionModifier;
    if (modifiers & UKeyCode::kControl) out |= plat::kMenuControlModifier;
    // The native bits are inverted for Command: the key is implied unless the "no command" bit is
    // set. Shift with Command yields the shift bit alone, while Shift by itself yields shift plus
    // "no command".
    if (!(modifiers & UKeyCode::kCommand)) out |= plat::kMenuNoCommandModifier;
    return out;
}

void UMacPlatformMenu::setShortcut(int32 number, UMenuItem* item) {
    UKeyCode key;
    item->getShortcut(key);
    // An earlier glyph would otherwise stay on the row when the shortcut becomes a plain character
    // or is removed.
    plat::setMenuItemKeyGlyph(nativeMenu, number, 0);
    // A character wins over the virtual key. Without either, the character is 0 and the row loses
    // its shortcut.
    if (key.virtualKey == 0 || key.character != 0) {
        plat::setItemCmd(nativeMenu, number, key.character);
    } else if (const int16 glyph = glyphOf(key.virtualKey)) {
        plat::setMenuItemKeyGlyph(nativeMenu, number, glyph);
        plat::setItemCmd(nativeMenu, number, uint32(glyph));
    } else {
        plat::setItemCmd(nativeMenu, number, 0);
    }
    plat::setMenuItemModifiers(nativeMenu, number, menuModifiers(key.modifiers));
}

// An item with a sub-menu exists in up to two places, the sub-menu's own native menu and the row
// that opens it, and both are changed. A plain item has just its row. False means that there was
// nothing to update.
bool UMacPlatformMenu::updateItem(UMenuItem* item, int32 kind) {
    if (!item) return false;
    const int32 number = itemNumber(item);
    if (UMenu* sub = item->getSubMenu()) {
        UMacPlatformMenu* own = of(sub);
        plat::MenuRef ref = own ? own->nativeMenu : nullptr;
        if (kind == kUpdateTitle && ref) plat::setMenuTitle(ref, titleOf(item));
        // Row 0 addresses the menu as a whole.
        if (kind == kUpdateEnabled && ref)
            item->isEnabled() ? plat::enableMenuItem(ref, 0) : plat::disableMenuItem(ref, 0);
        if (kind == kUpdateHidden && ref)
            plat::changeMenuAttributes(ref, bitIf(item->isHidden(), plat::kMenuAttrHidden),
                                       bitIf(!item->isHidden(), plat::kMenuAttrHidden));
        // The bar has no native rows, so changing the menu itself was all there was to do.
        if (flags & kBarObject) return true;
        // The row that holds the sub-menu in this menu shows its title and state too.
        if (nativeMenu && number > 0) {
            if (kind == kUpdateTitle) plat::setMenuItemText(nativeMenu, number, titleOf(item));
            if (kind == kUpdateEnabled)
                item->isEnabled() ? plat::enableMenuItem(nativeMenu, number)
                                  : plat::disableMenuItem(nativeMenu, number);
            if (kind == kUpdateHidden)
                plat::changeMenuItemAttributes(nativeMenu, number, bitIf(item->isHidden(), plat::kMenuItemAttrHidden),
                                               bitIf(!item->isHidden(), plat::kMenuItemAttrHidden));
        }
        return true;
    }
    if ((flags & kBarObject) || !nativeMenu || number <= 0) return false;
    switch (kind) {
    case kUpdateTitle:
        // A new title can turn a row into a separator or back, so the attribute is set or cleared
        // along with it; the text is written only for an ordinary row.
        if (item->isSeparator()) {
            plat::changeMenuItemAttributes(nativeMenu, number, plat::kMenuItemAttrSeparator, 0);
        } else {
            plat::changeMenuItemAttributes(nativeMenu, number, 0, plat::kMenuItemAttrSeparator);
            plat::setMenuItemText(nativeMenu, number, titleOf(item));
        }
        break;
    case kUpdateEnabled:
        item->isEnabled() ? plat::enableMenuItem(nativeMenu, number) : plat::disableMenuItem(nativeMenu, number);
        break;
    case kUpdateChecked:
        plat::checkMenuItem(nativeMenu, number, item->isChecked());
        break;
    case kUpdateShortcut:
        setShortcut(number, item);
        break;
    case kUpdateHidden:
        plat::changeMenuItemAttributes(nativeMenu, number, bitIf(item->isHidden(), plat::kMenuItemAttrHidden),
                                       bitIf(!item->isHidden(), plat::kMenuItemAttrHidden));
        break;
    // An unknown kind changes nothing and still reports success.
    default:
        break;
    }
    return true;
}
