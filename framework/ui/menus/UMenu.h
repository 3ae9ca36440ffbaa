#pragma once

#include "framework/object/CmArray.h"
#include "framework/ui/menus/IMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UPlatformMenu.h"

#include <memory>

class UCommandMenuItem;

// A menu: an ordered list of items, each held with one reference; an item that is a menu is a
// sub-menu. Leaves (items that are no sub-menus) are also addressed depth first, which is how
// option-menu values and pop-ups number them. The native menu exists only while the menu is
// attached (shown in the menu bar or popped up); items inserted or removed meanwhile change it
// at once.
class UMenu : public UMenuItem, public IMenu, public IMenu2 {
    CM_DECLARE_CLASS(UMenu, UMenuItem)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UMenu)
public:
    // The tag that preselects nothing in popup.
    static constexpr int32 kNoTag = int32(0xFA0A1F01);

    explicit UMenu(const char* title = nullptr, uint32 flags = 0);
    // One command item per text of the null-terminated list (tag 0, no target, no data, flags 0).
    UMenu(const char* title, const char* const* list, uint32 flags);
    // Clones of the items; no native menu.
    UMenu(const UMenu& other);
    UMenu& operator=(const UMenu&) = delete;
    // Drops the native menu, then every item.
    ~UMenu() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(UMenuItem)

    UMenu* getSubMenu() override { return this; }
    // The update before display: asks every item and enables or disables it; answers the menu's
    // own enabled state.
    bool canSelect() override;
    // Assigns access characters, makes the native menu and inserts every item that is not hidden.
    void attachPlatform() override;
    void detachPlatform() override;

    // --- items ---
    // Hands the caller's reference to the menu; a negative or too large index appends. Null (the
    // caller keeps its reference) for no item, an item that has a parent already, or a menu that
    // holds this one.
    UMenuItem* insertItem(UMenuItem* item, int32 index);
    UMenuItem* addItem(UMenuItem* item) { return insertItem(item, -1); }
    // A new command item (target not owned); null without a title.
    UCommandMenuItem* insertCommand(int32 index, const char* title, int32 tag = 0, CmObject* target = nullptr,
                                    CmObject* data = nullptr, uint32 flags = 0);
    UCommandMenuItem* addCommand(const char* title, int32 tag = 0, CmObject* target = nullptr, CmObject* data = nullptr,
                                 uint32 flags = 0) {
        return insertCommand(-1, title, tag, target, data, flags);
    }
    // An item bound to the command of the command manager (made when missing): titled with the
    // command's title when no title is given, hidden while a hideable command is disabled, the
    // command's first key as its shortcut. Null when the manager refuses to make the command.
    UCommandMenuItem* addCommandItem(const char* category, const char* name, const char* title, int32 index,
                                     int32 tag = 0, CmObject* data = nullptr);
    // Takes the item out (natively too) and releases it; false when it is not in this menu.
    bool removeItem(UMenuItem* item);
    int32 indexOf(UMenuItem* item) const;
    const CmArray& getItems() const { return items; }

    // First among the items of this menu, then in each sub-menu in turn; never a separator.
    UMenuItem* findItemByTag(int32 tag) override;
    // This menu's items only; the title by the default comparison, the name ignoring case.
    UMenuItem* findItemByTitle(const char* text) const;
    UMenuItem* findItemByName(const char* text) const;
    UMenuItem* findItemByCommandID(int32 id) const;
    // Depth first over the items that are not hidden.
    UMenuItem* findItemByNativeID(int32 menuID, int32 commandID) const;
    UMenu* findSubMenuByNativeID(int32 menuID);

    // 0 without a native menu.
    int32 getNativeMenuID() const;
    bool hasNativeMenu() const { return platformMenu != nullptr; }
    UPlatformMenu* getPlatformMenu() const { return platformMenu.get(); }

    // --- depth-first addressing ---
    UMenuItem* getLeaf(int32 n) override;
    // -1 when the item is not in the tree.
    int32 getLeafIndex(UMenuItem* item) const;
    int32 countVisibleLeaves() const;
    // Every item at every level, sub-menus included.
    int32 countAllItems() const;

    // --- native menu ---
    // Inserts the item into the native menu or takes it out; only while there is one.
    void showItem(UMenuItem* item, bool show);
    // The number of attached items before the item; -1 when it is not in this menu.
    int32 getNativePosition(UMenuItem* item) const;

    // Access characters for the items: the first letter of each title not taken by an item
    // before it.
    static void assignMnemonics(const CmArray& list);
    void assignMnemonics() { assignMnemonics(items); }
    // No separator at the top or the bottom, never two in a row; empty sub-menus are hidden.
    // False for a menu under kNoTidying.
    bool tidySeparators();
    // Selects the first item whose shortcut matches (characters ignoring case, virtual key and
    // modifiers exactly), searching sub-menus of items without a shortcut.
    bool performShortcut(const UKeyCode& key);

    // A rebuild of the native menu queued with the platform controller (updateMenuLater).
    bool isUpdatePending() const { return updatePending; }
    void setUpdatePending(bool state) { updatePending = state; }
    // Rebuilds the native menu when there is one, and clears the update-pending state.
    virtual void performPendingUpdate();

    // Shows the menu as a pop-up at the global screen point; the chosen item's depth-first
    // position, or -1. selectedIndex (unless -1) gets a check mark first; preselectTag (unless
    // kNoTag) marks the item to open at. With itemOut the chosen item is handed out instead of
    // being performed; tagOut receives its tag. The menu and the targets of its items are held
    // while the pop-up runs, so that what the user's choice reaches is still there.
    int32 popup(int32 x, int32 y, int32 selectedIndex, int32* tagOut, int32 preselectTag, UMenuItem** itemOut);

    // --- IMenu ---
    int32 addItem(IMenuItem* item, int32 index) override;
    // addCommandItem without title, tag or data.
    IMenuItem* addCommandItem(const char* category, const char* name, int32 index) override;
    int32 removeItem(IMenuItem* item) override;
    // Removes the first item until the menu is empty; 0.
    int32 removeAll() override;
    int32 countItems() override { return items.getCount(); }
    UMenuItem* getItem(int32 index) override;
    int32 countLeaves() override;
    int32 getItemIndex(IMenuItem* item) override;

    // --- IMenu2 ---
    int32 popup(int32 x, int32 y, int32 selectedIndex, int32* tagOut, int32 preselectTag) override;

    // A menu item of ours behind an interface pointer, or null.
    static UMenuItem* fromInterface(IMenuItem* item);

private:
    // The next attached item after the item, or null.
    UMenuItem* nextAttached(UMenuItem* item) const;
    // Whether the menu lies in the tree below menu (or is it).
    bool isInside(UMenu* menu) const;
    UMenuItem* itemAt(int32 index) const { return static_cast<UMenuItem*>(items.at(index)); }
    // Depth-first search for the n-th leaf; n counts down.
    UMenuItem* findLeaf(int32& n) const;
    // Depth-first position search; position counts the leaves passed.
    bool findLeafIndex(UMenuItem* item, int32& position) const;

    std::unique_ptr<UPlatformMenu> platformMenu;
    CmArray items{10, 5};
    bool updatePending = false;
};
