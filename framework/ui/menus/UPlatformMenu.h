#pragma once

#include "framework/foundation/FTypes.h"

class CmObject;
class UMenu;
class UMenuItem;

// The native side of one attached menu. Menus reach the platform only through this class; the
// platform layer installs a factory that makes its implementation. Without a factory no native
// menu is made, and menus live as plain item trees (attach does nothing, a pop-up chooses nothing).
class UPlatformMenu {
public:
    // What updateItem brings up to date.
    enum : int32 {
        kUpdateTitle = 0,
        kUpdateEnabled = 1,
        kUpdateChecked = 2,
        kUpdateMnemonic = 3,
        kUpdateShortcut = 4,
        kUpdateHidden = 5
    };

    using Factory = UPlatformMenu* (*)(UMenu* menu);

    UPlatformMenu() = default;
    UPlatformMenu(const UPlatformMenu&) = delete;
    UPlatformMenu& operator=(const UPlatformMenu&) = delete;
    virtual ~UPlatformMenu();

    // The bar object hears what its bar was installed for (null: the application).
    virtual bool attachOwner(CmObject* owner) { return true; }
    // The bar must be drawn again.
    virtual void refresh(CmObject* owner) {}
    // Holds (false) and releases (true) what the screen shows while menus change.
    virtual void enableUpdates(bool on) {}
    // Whether the handle is this object's native menu.
    virtual bool isNativeMenu(const void* handle) { return false; }
    // Inserts the item at its native position (the number of attached items before it); before
    // is the next attached item, or null at the end.
    virtual bool insertItem(UMenuItem* item, int32 position, UMenuItem* before) = 0;
    virtual bool removeItem(UMenuItem* item, int32 position) = 0;
    // Shows the menu at the global screen point until the user chooses; the chosen item or null.
    virtual UMenuItem* popup(UMenu* menu, int32 x, int32 y) = 0;
    // Marks the item that a pop-up should open at.
    virtual void markItem(UMenuItem* item, int32 position) = 0;
    virtual bool updateItem(UMenuItem* item, int32 kind) = 0;
    virtual int32 getNativeID() = 0;
    // The bar object: the system's application commands are off while modal.
    virtual bool setModal(bool modal) { return true; }

    // Null removes the factory.
    static void setFactory(Factory factory);
    static Factory getFactory();
    // A new native menu for the menu, or null without a factory.
    static UPlatformMenu* create(UMenu* menu);
};
