#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/menus/UMenu.h"

#include <memory>
#include <vector>

class CmIterator;
class UWindow;
class UWindowsMenu;

// The row of top-level menus of the application, or of a window that has a bar of its own. The
// application menu is always first; a window list menu may follow the others. While installed
// the bar owns a native bar object, every shown menu has its native menu, and a chosen native
// item comes back by its pair of native menu ID and command ID.
class UMenuBar : public CmObject {
    CM_DECLARE_CLASS(UMenuBar, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint32 { kInstalled = 0x1, kTidyPending = 0x2, kModal = 0x4, kHidden = 0x8 };
    // Tags of the window list menu.
    enum : int32 {
        kTagMinimizeAll = -1000,
        kTagRestoreAll = -999,
        kTagCloseAll = -998,
        kTagClose = -997,
        kTagWindows = -996,
        kTagWindowEntry = -995,
        kTagArrangeHorizontal = -994,
        kTagArrangeVertical = -993,
        kTagCascade = -992
    };
    // The application menu's title, and the tag of its About item.
    static constexpr const char* kApplicationMenuTitle = "\x14";
    static constexpr int32 kTagAbout = 16;
    // The names of the standard items that move to the system's application menu.
    static constexpr const char* kPreferencesItem = "preferences item";
    static constexpr const char* kQuitItem = "quit item";
    static constexpr const char* kAboutItem = "about item";
    // Window entries the window list holds before the rest goes to its overflow list.
    static constexpr int32 kMaxWindowEntries = 10;
    // The state bit of the bar's owner window that asks for indented entries in mode 1.
    static constexpr uint32 kOwnerIndentsEntries = 0x8;

    // Makes the application menu ("About %s..." with tag 16 for the application, a separator).
    UMenuBar();
    UMenuBar(const UMenuBar&) = delete;
    UMenuBar& operator=(const UMenuBar&) = delete;
    // Uninstalls, then releases every menu.
    ~UMenuBar() override;
    CmObject* clone() const override { return nullptr; }

    // --- menus ---
    // Hands the caller's reference to the bar. Before a menu after the first it goes there,
    // otherwise (no menu, one not in the bar, the application menu) at the end.
    bool insertMenu(UMenu* menu, UMenu* before);
    bool addMenu(UMenu* menu) { return insertMenu(menu, nullptr); }
    // Takes the menu out (natively too); the caller gets the bar's reference back.
    bool removeMenu(UMenu* menu);
    // The first menu whose internal name equals the text, ignoring case.
    UMenu* findMenu(const char* name) const;
    UMenu* findMenuByNativeID(int32 id) const;
    // A new iterator over the menus, deleted by the caller.
    virtual CmIterator* newIterator() const;
    virtual CmIterator* newMenuIterator() const { return newIterator(); }
    int32 countMenus() const { return menus.getCount(); }
    UMenu* getMenu(int32 index) const;
    int32 indexOf(UMenu* menu) const { return menu ? menus.indexOfPointer(menu) : -1; }
    UMenu* getApplicationMenu() const { return applicationMenu; }
    // Remembers the menu that holds the About item (for the application's look-up by tag 16),
    // fixes its state and adds it.
    void setAboutMenu(UMenu* menu);
    UMenu* getAboutMenu() const { return aboutMenu; }
    // Adds the menu as the bar's Help menu, where a program's help entries go.
    void setHelpMenu(UMenu* menu);
    UMenu* getHelpMenu() const { return helpMenu; }
    UWindowsMenu* getWindowsMenu() const { return windowsMenu; }

    // --- native side ---
    // The owner (null for the application's bar, else the window whose bar this is) passes to
    // the native bar object. The standard items move to the system's application menu.
    bool install(CmObject* owner);
    bool uninstall();
    bool isInstalled() const { return (flags & kInstalled) != 0; }
    int32 countInstalls() const { return installs; }
    CmObject* getOwner() const { return owner; }
    UPlatformMenu* getPlatformMenu() const { return nativeBar.get(); }
    uint32 getFlags() const { return flags; }
    // With the hidden flag no native bar is made.
    void setHidden(bool state) { flags = state ? (flags | kHidden) : (flags & ~kHidden); }
    // Shows the menu in the native bar, or takes it out; only while there is one.
    void showMenu(UMenu* menu, bool show);
    // The number of attached menus before the menu; -1 when it is not in the bar.
    int32 getNativePosition(UMenu* menu) const;
    // Disables (true) or enables every menu from outside; nothing when the state stays.
    bool setModal(bool modal);
    bool isModal() const { return (flags & kModal) != 0; }
    // Makes every menu's native menu again (the controller's queued menu update).
    bool isUpdatePending() const { return updatePending; }
    void setUpdatePending(bool state) { updatePending = state; }
    void performPendingUpdate();

    // --- choices ---
    // The first menu that takes the key.
    bool performShortcut(const UKeyCode& key);
    // While installed: the item of that command ID in the native menu of that ID; the Edit tags
    // 8 to 15 go first to the in-place text editor holding the keyboard. Whether an item was
    // found and performed.
    bool handleCommand(int32 menuID, int32 commandID);
    // The update before display of the menu whose native menu is menuHandle, when barHandle is
    // this bar's native object; false otherwise.
    bool updateMenu(const void* barHandle, const void* menuHandle);
    // Tidies the separators of every menu, with screen updates held; tidyNow also clears the
    // pending flag (the controller's tidy queue).
    void tidyMenus();
    void tidyNow();

    // --- the window list ---
    // The "Window" menu: Close, Close All, Minimize All, Restore All, a separator and
    // "Windows..."; false when there is one already or it cannot be added.
    bool createWindowsMenu();
    // Entries of windows, owned windows indented under their owners; beyond ten the windows wait
    // in an overflow list. Nothing without a window list.
    void addWindow(UWindow* window);
    void removeWindow(UWindow* window);
    void windowRenamed(UWindow* window);
    // Whether the window has an entry or waits in the overflow list.
    bool listsWindow(UWindow* window) const;
    // The windows of the entries in menu order, then the overflow list.
    void getListedWindows(CmLinkedList& out) const;
    // A window going away leaves no entry and no place in any bar's overflow list.
    static void windowDestroyed(UWindow* window);
    // An object going away is no item's target in any bar any more.
    static void forgetTarget(CmObject* target);
    // The controller modes in which the window browser was asked for, oldest first.
    static std::vector<int32>& windowsBrowserCalls();

    // The About text: the name goes into the first "%s" of the (translated) text, "%%" is one
    // "%", and nothing else of the text is read as a format; cut where a 512-byte buffer would
    // end, never inside a character.
    static void formatAboutText(const char* format, const char* name, FTypes::String& out);

    // "MenuSelect" of the window list's items; -1 without a window list.
    int32 notify(FMessage* message) override;

private:
    // A window's entry in the window list, or null.
    UMenuItem* findEntry(UWindow* window) const;
    int32 countEntries() const;
    bool indentsEntries() const;
    // Two spaces per owner level, then the window's name.
    void entryTitle(UWindow* window, bool indent, FTypes::String& out) const;
    UMenuItem* appendEntry(UWindow* window, const char* title, int32 index);
    void closeAll();
    void openWindowsBrowser();
    // Asks the controller to tidy the bar in its next pass.
    void tidyLater();

    CmArray menus{10, 5};
    UMenu* applicationMenu = nullptr;
    UWindowsMenu* windowsMenu = nullptr;
    UMenu* aboutMenu = nullptr;
    UMenu* helpMenu = nullptr;
    CmObject* owner = nullptr;
    std::unique_ptr<UPlatformMenu> nativeBar;
    uint32 flags = 0;
    int32 installs = 0;
    bool updatePending = false;
};

// The window list menu: its fixed items, then a separator and an entry per window; the windows
// that do not fit wait in the overflow list (no references held). Answers as a UMenu.
class UWindowsMenu : public UMenu {
public:
    explicit UWindowsMenu(const char* title) : UMenu(title, kFixedState) {}
    ~UWindowsMenu() override { overflow.removeAll(); }

    CmLinkedList& getOverflow() { return overflow; }
    const CmLinkedList& getOverflow() const { return overflow; }
    int32 getFixedItems() const { return fixedItems; }
    void setFixedItems(int32 count) { fixedItems = count; }

private:
    CmLinkedList overflow;
    int32 fixedItems = 0;
};
