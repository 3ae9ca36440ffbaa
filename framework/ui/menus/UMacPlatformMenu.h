#pragma once

#include "framework/ui/menus/UPlatformMenu.h"
#include "platform/PlatEvents.h"
#include "platform/PlatMenus.h"

#include <cstdint>

class UKeyCode;

// The native side of one attached menu over the platform's menus, or (made for no menu) the bar
// object that stands for the menu bar itself. The application menu, the system's Help menu and
// every other menu each get their native menu; the top-level menus hear their opening event
// (the update before display) and refuse the menu manager's key matching, since shortcuts reach
// the menu bar through the key handling.
class UMacPlatformMenu : public UPlatformMenu {
public:
    enum : uint32 { kBarObject = 0x1, kHelpMenu = 0x2, kOwnedMenu = 0x4, kApplicationMenu = 0x8 };

    // Null: the bar object.
    explicit UMacPlatformMenu(UMenu* menu);
    ~UMacPlatformMenu() override;

    bool attachOwner(CmObject* owner) override { return true; }
    void refresh(CmObject* owner) override;
    void enableUpdates(bool on) override;
    bool isNativeMenu(const void* handle) override { return handle == nativeMenu; }
    bool insertItem(UMenuItem* item, int32 position, UMenuItem* before) override;
    bool removeItem(UMenuItem* item, int32 position) override;
    UMenuItem* popup(UMenu* menu, int32 x, int32 y) override;
    void markItem(UMenuItem* item, int32 position) override;
    bool setModal(bool modal) override;
    bool updateItem(UMenuItem* item, int32 kind) override;
    int32 getNativeID() override { return menuID; }

    plat::MenuRef getMenuRef() const { return nativeMenu; }
    uint32 getFlags() const { return flags; }
    UMenu* getMenu() const { return menu; }

    // The factory the program installs at start-up, and the native side of a menu.
    static UPlatformMenu* create(UMenu* menu);
    static UMacPlatformMenu* of(UMenu* menu);
    // The item number offset of the program's items in the Help menu.
    static int32 getHelpOffset() { return helpOffset; }
    // The glyph shown for a shortcut's virtual key, 0 when it has none.
    static int16 glyphOf(uint8 virtualKey);
    // The platform's key-equivalent modifiers of a key record's modifier bits.
    static uint8 menuModifiers(uint8 modifiers);

private:
    // The item number of the item in this menu (its parent's list), 0 when it has none.
    int32 itemNumber(UMenuItem* item) const;
    void setShortcut(int32 number, UMenuItem* item);
    // Clears the pop-up marks of the menu and its sub-menus.
    static void clearMarks(UMenu* menu);
    int32 handleMenuEvent(plat::Event& event);

    UMenu* menu = nullptr;
    plat::MenuRef nativeMenu = nullptr;
    int16 menuID = 0;
    uint32 flags = 0;
    bool pooledID = false;
    // The bar object's system commands that were on before the modal state.
    bool modalCommands[3] = {};
    plat::HandlerId handler = 0;
    plat::MenuRef handlerMenu = nullptr;

    static int32 helpOffset;
};
