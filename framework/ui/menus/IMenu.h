#pragma once

#include "framework/ui/menus/IMenuItem.h"

// A menu as plug-ins see it. Items handed in must be the host's own (made through the host-class
// factory under IMenuItem::iid); anything else is refused with kInvalidArgument.
class IMenu : public FUnknown {
public:
    // Takes over the caller's reference; a negative index appends.
    virtual int32 addItem(IMenuItem* item, int32 index) = 0;
    // An item bound to a command of the command manager; null when no command can be had.
    virtual IMenuItem* addCommandItem(const char* category, const char* name, int32 index) = 0;
    // Removes the item and drops the menu's reference.
    virtual int32 removeItem(IMenuItem* item) = 0;
    virtual int32 removeAll() = 0;
    // Found items are handed out without a reference.
    virtual IMenuItem* findItemByTag(int32 tag) = 0;
    virtual int32 countItems() = 0;
    virtual IMenuItem* getItem(int32 index) = 0;
    // Items that are no sub-menus, each sub-menu counting its own.
    virtual int32 countLeaves() = 0;
    virtual IMenuItem* getLeaf(int32 n) = 0;
    // The depth-first position among the leaves, or -1.
    virtual int32 getItemIndex(IMenuItem* item) = 0;

    static constexpr FUID iid{0x12EF0904, 0x61EE43BC, 0x81EFD628, 0x3544BCB1};

protected:
    ~IMenu() = default;
};

// Showing a menu as a pop-up.
class IMenu2 : public FUnknown {
public:
    // At the global screen point (x, y); kResultOk when an item was chosen (and performed),
    // kResultFalse when none was.
    virtual int32 popup(int32 x, int32 y, int32 selectedIndex, int32* tagOut, int32 preselectTag) = 0;

    static constexpr FUID iid{0xCD7AA5E1, 0x8C7D4341, 0xAA35ED30, 0x19171C07};

protected:
    ~IMenu2() = default;
};
