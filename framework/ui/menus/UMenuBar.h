#pragma once

#include "framework/ui/menus/UMenu.h"

#include <vector>

class UWindow;

// The menu bar: its items are the top-level menus, in order. Installing it gives each of them
// its native menu; a chosen native item is found again by the pair of native menu ID and
// command ID.
class UMenuBar : public UMenu {
    CM_DECLARE_CLASS(UMenuBar, UMenu)
    CM_DECLARE_CLASS_RECORD()
public:
    UMenuBar() = default;
    UMenuBar(const UMenuBar&) = delete;
    UMenuBar& operator=(const UMenuBar&) = delete;
    CmObject* clone() const override { return nullptr; }

    // Hands the caller's reference to the bar.
    bool addMenu(UMenu* menu) { return insertItem(menu, -1) != nullptr; }
    UMenu* getMenu(int32 index) const;
    int32 countMenus() const { return getItems().getCount(); }
    // The first top-level menu whose name equals the text, ignoring case; null when none does.
    UMenu* findMenuByName(const char* text) const;

    // The window is the one whose menu bar this is, or null for the main bar.
    void install(UWindow* window);
    void uninstall();
    bool isInstalled() const { return installed; }
    int32 countInstalls() const { return installs; }

    // While installed: the item of that command ID in the native menu of that ID. An item
    // tagged 8 to 15 (the editing commands) is first offered to the text-edit focus as
    // "MenuSelect" with "Tag"; otherwise the item is selected. Whether an item was found.
    bool selectCommand(int32 menuID, int32 commandID);

    void performPendingUpdate() override;

    // True disables every menu for a modal state, false enables them again; nothing when the
    // state does not change.
    void setModalState(bool state);
    bool isModalState() const { return modalState; }

    // The windows menu and the window the bar belongs to. Recorded: the windows menu is built
    // where the platform has one.
    void addWindowItem(UWindow* window) { windowItems.push_back(window); }
    void removeWindowItem(UWindow* window);
    void updateWindowItem(UWindow* window) { ++windowItemUpdates; }
    void attachToWindow(UWindow* window) { attachedWindow = window; }
    const std::vector<UWindow*>& getWindowItems() const { return windowItems; }
    int32 countWindowItemUpdates() const { return windowItemUpdates; }
    UWindow* getAttachedWindow() const { return attachedWindow; }

private:
    void attachMenus(bool attach);

    std::vector<UWindow*> windowItems;
    int32 windowItemUpdates = 0;
    UWindow* attachedWindow = nullptr;
    bool installed = false;
    bool modalState = false;
    int32 installs = 0;
};
