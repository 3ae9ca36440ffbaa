/*
 * Keeps a row of menus in one array and mirrors it in a native bar while installed. Inserting,
 * showing and removing keep the array, each menu's attached flag and the native positions in step,
 * so the array has to be right before a native position is asked for. Native choices come in
 * through handleCommand, which finds the item and selects it; the window list's own commands
 * return through notify. Windows enter that list by addWindow, wait in its overflow list when it
 * is full, and move up as removeWindow frees entries. A shared list of live bars lets objects
 * going away be dropped from each of them.
 */
#include "framework/ui/menus/UMenuBar.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UWindowManager.h"
#include "platform/PlatMenus.h"
#include "platform/PlatModuleEnd.h"
#include "platform/PlatUtf8.h"

#include <algorithm>
#include <atomic>
#include <vector>

CM_IMPLEMENT_CLASS(UMenuBar, CmObject, 0)

namespace {

// These texts are read when a bar or its window list is made; nothing here retitles the items
// afterwards.
UTranslatableString aboutText{"About %s...", false};
UTranslatableString windowText{"Window", false};
UTranslatableString closeText{"Close", false};
UTranslatableString closeAllText{"Close All", false};
UTranslatableString minimizeAllText{"Minimize All", false};
UTranslatableString restoreAllText{"Restore All", false};
UTranslatableString windowsText{"Windows...", false};

// The room of the formatting buffer the About text is made in.
constexpr size_t kAboutBufferSize = 512;

// The bars alive, so that a window going away can leave every one of them.
std::vector<UMenuBar*>& liveBars() {
    static std::atomic<std::vector<UMenuBar*>*> bars{nullptr};
    return plat::moduleSingleton(bars);
}

// The cast needs no type check because insertMenu is the one place that fills the array, and it
// takes UMenu pointers. Callers that loop below getCount use the result without a null check.
UMenu* menuAt(const CmArray& list, int32 index) {
    CmObject* object = list.at(index);
    return object ? static_cast<UMenu*>(object) : nullptr;
}

// An item counts as a window's entry by its tag and its target together, so separators, fixed
// commands and entries whose target was cleared all give null.
UWindow* entryWindow(UMenuItem* item) {
    if (!item || item->getTag() != UMenuBar::kTagWindowEntry) return nullptr;
    CmObject* target = item->getTarget();
    return target && target->isKindOf("UWindow") ? static_cast<UWindow*>(target) : nullptr;
}

// Whether owner is the window or one of the windows above it.
bool inOwnerChain(UWindow* window, UWindow* owner) {
    // The window itself is tested first, so a window is in its own chain. The limit of 64 steps
    // ends the walk even if the owners form a loop.
    for (int32 steps = 0; window && steps < 64; window = window->getOwnerWindow(), ++steps)
        if (window == owner) return true;
    return false;
}

// The null test comes first so that a missing window does not equal a missing desktop.
bool isDesktop(const UWindow* window) {
    return window && window == UDesktop::getDesktop();
}

} // namespace

// Copies the text by hand instead of passing it to a printf function, so a translation with odd
// specifiers does no harm. "100%% %s %s" with the name "Pad" gives "100% Pad %s": the second "%s"
// is plain text. A "%" at the very end is copied too, as p[1] is then the terminator. A null
// format or name counts as empty.
void UMenuBar::formatAboutText(const char* format, const char* name, FTypes::String& out) {
    std::string text;
    bool named = false;
    for (const char* p = format ? format : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else if (!named && p[0] == '%' && p[1] == 's') {
            text += name ? name : "";
            named = true;
            ++p;
        } else {
            text += *p;
        }
    }
    // One byte of the 512 is left for the terminator, so at most 511 bytes of text stay.
    text.resize(plat::utf8PrefixLength(text.data(), text.size(), kAboutBufferSize - 1));
    out.assign(text.c_str());
}

UMenuBar::UMenuBar() {
    // Enters the bar for windowDestroyed and forgetTarget; the destructor takes it out again.
    liveBars().push_back(this);
    UApplication* application = UApplication::getApplication();
    FTypes::String about;
    formatAboutText(aboutText.getText(), application ? application->getName() : "", about);
    applicationMenu = new UMenu(kApplicationMenuTitle, 0);
    applicationMenu->addCommand(about.str(), kTagAbout, application);
    applicationMenu->addCommand(UMenuItem::kSeparatorTitle);
    // The bar takes over the reference from new. Nothing is installed yet, so this neither touches
    // a native bar nor asks for tidying.
    insertMenu(applicationMenu, nullptr);
}

UMenuBar::~UMenuBar() {
    // Leaves the shared list first, so that windowDestroyed and forgetTarget cannot reach a bar
    // that is being taken apart.
    std::erase(liveBars(), this);
    // The native side goes while the menus are still in the array, because uninstall walks it to
    // detach them.
    uninstall();
    for (int32 i = 0; i < menus.getCount(); i++) {
        UMenu* menu = menuAt(menus, i);
        // The parent is cleared before the release, since a menu that others still hold would
        // otherwise point to a dead bar.
        menu->setParent(nullptr);
        menu->release();
    }
    menus.removeAll();
    if (UController* controller = UController::getController()) controller->menuDestroyed(this);
}

// --- menus ---

bool UMenuBar::insertMenu(UMenu* menu, UMenu* before) {
    // A menu with a parent is refused, which keeps it from standing in two bars or twice in one.
    // On any false result the reference stays with the caller.
    if (!menu || menu->getParent()) return false;
    // An index of -1 (null or not in the bar) and 0 (the application menu) both lead to adding at
    // the end. With application, File and Edit, inserting before Edit gives index 2 and puts the
    // new menu between File and Edit.
    const int32 at = indexOf(before);
    if (!(at > 0 ? menus.insertAt(at, menu) : menus.add(menu))) return false;
    menu->setParent(this);
    // Comes after the array insertion because showMenu works out the native position from the
    // menu's index.
    if (nativeBar && !menu->isHidden()) showMenu(menu, true);
    if (isInstalled()) tidyLater();
    return true;
}

bool UMenuBar::removeMenu(UMenu* menu) {
    const int32 at = indexOf(menu);
    if (at < 0) return false;
    // Has to come before removeAt: once the menu is out of the array, its native position is -1.
    if (nativeBar) showMenu(menu, false);
    menus.removeAt(at);
    menu->setParent(nullptr);
    // The caller may release the menu after this call, so the bar's named pointers to it are
    // cleared. One menu can fill several of these roles, hence separate tests.
    if (menu == aboutMenu) aboutMenu = nullptr;
    if (menu == helpMenu) helpMenu = nullptr;
    if (menu == applicationMenu) applicationMenu = nullptr;
    if (menu == reinterpret_cast<UMenu*>(windowsMenu)) windowsMenu = nullptr;
    return true;
}

UMenu* UMenuBar::findMenu(const char* name) const {
    if (!name) return nullptr;
    for (int32 i = 0; i < menus.getCount(); ++i)
        if (UMenu* menu = menuAt(menus, i); menu->getName().compare(name, 2) == 0) return menu;
    return nullptr;
}

UMenu* UMenuBar::findMenuByNativeID(int32 id) const {
    for (int32 i = 0; i < menus.getCount(); ++i)
        if (UMenu* menu = menuAt(menus, i); menu->getNativeMenuID() == id) return menu;
    return nullptr;
}

CmIterator* UMenuBar::newIterator() const {
    return menus.newIterator();
}

UMenu* UMenuBar::getMenu(int32 index) const {
    return index >= 0 && index < menus.getCount() ? menuAt(menus, index) : nullptr;
}

// For a menu already in the bar, addMenu refuses and just the pointer and the flag change.
void UMenuBar::setAboutMenu(UMenu* menu) {
    if (!menu) return;
    aboutMenu = menu;
    menu->setFlag(UMenuItem::kFixedState, true);
    addMenu(menu);
}

void UMenuBar::setHelpMenu(UMenu* menu) {
    if (!menu) return;
    helpMenu = menu;
    addMenu(menu);
}

// --- native side ---

int32 UMenuBar::getNativePosition(UMenu* menu) const {
    const int32 at = indexOf(menu);
    if (at < 0) return -1;
    int32 position = 0;
    for (int32 i = 0; i < at; ++i)
        position += menuAt(menus, i)->isAttached() ? 1 : 0;
    return position;
}

// Builds the native side when there is none. Called again while a native bar exists, it records
// the owner, counts the call and asks for tidying, but does not rebuild the menus.
bool UMenuBar::install(CmObject* newOwner) {
    owner = newOwner;
    installs++;
    if (!nativeBar) {
        UMenu::assignMnemonics(menus);
        // With the hidden flag nativeBar stays null, yet the bar still becomes installed below, so
        // handleCommand goes on working.
        if (!(flags & kHidden)) nativeBar.reset(UPlatformMenu::create(nullptr));
        if (nativeBar) {
            // The standard items live in the system's application menu instead.
            static const struct {
                const char* name;
                uint32 command;
            } standard[] = {{kPreferencesItem, plat::kCommandPreferences},
                            {kQuitItem, plat::kCommandQuit},
                            {kAboutItem, plat::kCommandAbout}};
            for (const auto& each : standard)
                plat::disableMenuCommand(each.command);
            for (int32 i = 0; i < menus.getCount(); ++i) {
                UMenu* menu = menuAt(menus, i);
                for (const auto& each : standard)
                    if (UMenuItem* item = menu->findItemByName(each.name)) {
                        plat::enableMenuCommand(each.command);
                        // The system's row shows the item's key, which the owner still answers.
                        UKeyCode key;
                        item->getShortcut(key);
                        plat::setMenuCommandKey(each.command, key.getPackedKey());
                        menu->removeItem(item);
                    }
            }
            // A separate pass, so that the standard items are out of the menus before the first
            // native menu is attached.
            for (int32 i = 0; i < menus.getCount(); ++i) {
                UMenu* menu = menuAt(menus, i);
                if (menu->isHidden()) continue;
                menu->attachPlatform();
                // The position counts the menus attached so far, so the flag must be set right
                // after each success. If the second menu fails, the third goes to position 1 and
                // no gap is left. There is no menu to insert before, as each one goes to the end.
                if (nativeBar->insertItem(menu, getNativePosition(menu), nullptr))
                    menu->setFlag(UMenuItem::kAttached, true);
            }
            nativeBar->attachOwner(owner);
            nativeBar->refresh(owner);
        }
    }
    flags |= kInstalled;
    tidyLater();
    return true;
}

// Detaches the menus before the native bar object is destroyed. Clearing the attached flags lets a
// later install count positions from 0 again. Calling it without a native bar just clears the
// installed flag.
bool UMenuBar::uninstall() {
    if (nativeBar) {
        for (int32 i = 0; i < menus.getCount(); ++i) {
            UMenu* menu = menuAt(menus, i);
            menu->detachPlatform();
            menu->setFlag(UMenuItem::kAttached, false);
        }
        nativeBar.reset();
    }
    flags &= ~kInstalled;
    return true;
}

void UMenuBar::showMenu(UMenu* menu, bool show) {
    if (!nativeBar || !menu) return;
    if (show) {
        UMenu::assignMnemonics(menus);
        menu->attachPlatform();
        UMenu* before = nullptr;
        // Looks for the first attached menu after this one, to insert before it; null means the
        // end. For a menu not in the bar, i starts at 0 and the test i > 0 skips the loop.
        for (int32 i = indexOf(menu) + 1; i > 0 && i < menus.getCount() && !before; ++i)
            if (menuAt(menus, i)->isAttached()) before = menuAt(menus, i);
        if (!menu->isAttached() && nativeBar->insertItem(menu, getNativePosition(menu), before))
            menu->setFlag(UMenuItem::kAttached, true);
    } else {
        // The menu leaves the native bar before its own native menu is taken apart.
        if (menu->isAttached() && nativeBar->removeItem(menu, getNativePosition(menu)))
            menu->setFlag(UMenuItem::kAttached, false);
        menu->detachPlatform();
    }
    nativeBar->refresh(owner);
}

bool UMenuBar::setModal(bool modal) {
    // The menus are gone through on a real change of state, not when the same state is set again.
    if (isModal() == modal) return true;
    flags = modal ? (flags | kModal) : (flags & ~kModal);
    if (nativeBar) nativeBar->setModal(modal);
    for (int32 i = 0; i < menus.getCount(); ++i) {
        UMenu* menu = menuAt(menus, i);
        menu->setFlag(UMenuItem::kDisabledOutside, modal);
        menu->setEnabled(!modal);
    }
    if (nativeBar) nativeBar->refresh(owner);
    return true;
}

void UMenuBar::performPendingUpdate() {
    // Cleared before the test for a native bar, so a request made for a bar without one is used up
    // and not kept.
    updatePending = false;
    if (!nativeBar) return;
    CmObject* keptOwner = owner;
    // install makes native menus just when nativeBar is null, so the old one must go first. Each
    // update raises the install count by one.
    uninstall();
    install(keptOwner);
}

// --- choices ---

bool UMenuBar::performShortcut(const UKeyCode& key) {
    // Bar order decides when two menus have the same key: the earlier one takes it and the later
    // one is not asked.
    for (int32 i = 0; i < menus.getCount(); ++i)
        if (menuAt(menus, i)->performShortcut(key)) return true;
    return false;
}

// Turns a native choice into an item. Hidden menus are not searched, and a bar that is not
// installed takes nothing.
bool UMenuBar::handleCommand(int32 menuID, int32 commandID) {
    if (!isInstalled()) return false;
    UMenuItem* item = nullptr;
    for (int32 i = 0; i < menus.getCount() && !item; ++i) {
        UMenu* menu = menuAt(menus, i);
        if (!menu->isHidden()) item = menu->findItemByNativeID(menuID, commandID);
    }
    if (!item) return false;
    const int32 tag = item->getTag();
    if (tag >= 8 && tag <= 15)
        if (UController* controller = UController::getController())
            if (CmObject* editor = controller->getTextEditFocus()) {
                FMessage message(UCommandMenuItem::kSelectMessage);
                message.setInt(UCommandMenuItem::kTagArgument, tag);
                // A nonzero answer means the editor dealt with the command. With 0 the item is
                // selected in the normal way below.
                if (editor->notify(&message) != 0) return true;
            }
    // The item's target may drop the item, its menu or this bar.
    item->addRef();
    // The bar itself may be gone after this call, so no member is used from here on.
    item->select();
    item->release();
    return true;
}

bool UMenuBar::updateMenu(const void* barHandle, const void* menuHandle) {
    // Checking the bar's handle first keeps a menu of another native bar from being answered here.
    if (!nativeBar || !nativeBar->isNativeMenu(barHandle)) return false;
    for (int32 i = 0; i < menus.getCount(); ++i) {
        UMenu* menu = menuAt(menus, i);
        if (UPlatformMenu* native = menu->getPlatformMenu(); native && native->isNativeMenu(menuHandle))
            return menu->canSelect();
    }
    return false;
}

void UMenuBar::tidyMenus() {
    if (nativeBar) nativeBar->enableUpdates(false);
    for (int32 i = 0; i < menus.getCount(); ++i) {
        UMenu* menu = menuAt(menus, i);
        // A menu can opt out by its flag; its separators then stay as they were added.
        if (!(menu->getFlags() & UMenuItem::kNoTidying)) menu->tidySeparators();
    }
    if (nativeBar) nativeBar->enableUpdates(true);
}

// Clearing the flag is what allows the next tidyLater to queue the bar again.
void UMenuBar::tidyNow() {
    tidyMenus();
    flags &= ~kTidyPending;
}

void UMenuBar::tidyLater() {
    // While a pass is pending, further requests are covered by it, so adding five menus in a row
    // queues the bar once.
    if (flags & kTidyPending) return;
    UController* controller = UController::getController();
    // Without a controller there is no queue, so the menus are tidied at once and the pending flag
    // stays clear.
    if (!controller) return tidyMenus();
    // Set before the call, so that a tidyNow made from within it would leave the flag clear.
    flags |= kTidyPending;
    controller->tidyMenuBarLater(this);
}

// --- the window list ---

bool UMenuBar::createWindowsMenu() {
    if (windowsMenu) return false;
    auto* menu = new UWindowsMenu(windowText.getText());
    // The bar is the target of these commands, and notify tells them apart by their tags.
    menu->addCommand(closeText.getText(), kTagClose, this);
    menu->addCommand(closeAllText.getText(), kTagCloseAll, this);
    menu->addCommand(minimizeAllText.getText(), kTagMinimizeAll, this);
    menu->addCommand(restoreAllText.getText(), kTagRestoreAll, this);
    menu->addCommand(UMenuItem::kSeparatorTitle);
    // With window management on, the manager's "Workspaces" menu (it keeps the menu up to date).
    if (UWindowManager::isEnabled())
        if (UWindowManager* manager = UWindowManager::instance()) menu->addItem(manager->createWorkspacesMenu());
    menu->addCommand(windowsText.getText(), kTagWindows, this);
    // Taken before any window is listed: 6 without the Workspaces menu, 7 with it. addWindow and
    // removeWindow rely on this count to tell the fixed part from the entries.
    menu->setFixedItems(menu->countItems());
    if (!addMenu(menu)) {
        // The bar did not take the reference, so it is dropped here, and windowsMenu stays null.
        menu->release();
        return false;
    }
    windowsMenu = menu;
    return true;
}

UMenuItem* UMenuBar::findEntry(UWindow* window) const {
    if (!windowsMenu || !window) return nullptr;
    for (int32 i = 0; i < windowsMenu->countItems(); ++i)
        if (UMenuItem* item = windowsMenu->getItem(i); entryWindow(item) == window) return item;
    return nullptr;
}

int32 UMenuBar::countEntries() const {
    int32 count = 0;
    for (int32 i = 0; windowsMenu && i < windowsMenu->countItems(); ++i)
        count += entryWindow(windowsMenu->getItem(i)) ? 1 : 0;
    return count;
}

bool UMenuBar::listsWindow(UWindow* window) const {
    return findEntry(window) || (windowsMenu && windowsMenu->getOverflow().containsPointer(window));
}

// Outside mode 1, and without a controller, entries are indented. In mode 1 the bar must belong to
// a window that has the state bit set.
bool UMenuBar::indentsEntries() const {
    UController* controller = UController::getController();
    if (!controller || controller->getMode() != 1) return true;
    return owner && owner->isKindOf("UWindow") && (static_cast<UWindow*>(owner)->getState() & kOwnerIndentsEntries);
}

void UMenuBar::entryTitle(UWindow* window, bool indent, FTypes::String& out) const {
    out.assign("");
    if (indent) {
        auto* top = owner && owner->isKindOf("UWindow") ? static_cast<UWindow*>(owner) : nullptr;
        int32 depth = 0;
        // Counts the owners between the window and the top, leaving out the desktop and the bar's
        // own window. A window owned by A, which the desktop owns, has depth 1 and gets two
        // spaces; one owned directly by the bar's window gets none. The limit of 64 ends a loop of
        // owners.
        for (UWindow* up = window->getOwnerWindow(); up && !isDesktop(up) && up != top && depth < 64;
             up = up->getOwnerWindow())
            ++depth;
        for (int32 i = 0; i < depth; ++i)
            out.append("  ");
    }
    out.append(window->getName().str() ? window->getName().str() : "");
}

// The window becomes the item's target, which is how entryWindow recognizes it later. An index of
// -1 puts the entry at the end. The window list must exist.
UMenuItem* UMenuBar::appendEntry(UWindow* window, const char* title, int32 index) {
    return windowsMenu->insertCommand(index, title, kTagWindowEntry, window);
}

// Puts a window at the end, or next to its owner's other windows when entries are indented. At
// most ten entries are shown; what no longer fits goes to the overflow list.
void UMenuBar::addWindow(UWindow* window) {
    if (!windowsMenu || !window || isDesktop(window)) return;
    // Adding a listed window again just refreshes its title, so no window gets two entries.
    if (listsWindow(window)) return windowRenamed(window);
    if (!windowsMenu->isEnabled()) windowsMenu->setEnabled(true);
    const int32 entries = countEntries();
    const bool full = entries >= kMaxWindowEntries;
    // The separator between fixed items and entries comes with the first entry and goes with the
    // last one in removeWindow.
    if (entries == 0) windowsMenu->addCommand(UMenuItem::kSeparatorTitle);
    CmLinkedList& overflow = windowsMenu->getOverflow();
    const bool indent = indentsEntries();
    FTypes::String title;
    entryTitle(window, indent, title);
    UWindow* ownerWindow = window->getOwnerWindow();
    // Without an owner to stand under, the window goes last: in the menu, or behind those already
    // waiting.
    if (!indent || !ownerWindow || isDesktop(ownerWindow)) {
        if (full)
            overflow.add(window);
        else
            appendEntry(window, title.str(), -1);
        return;
    }
    // Just after the last entry below the same owner.
    int32 position = windowsMenu->countItems();
    // Searching from the end finds the last relative; the owner's own entry counts as one. With 6
    // fixed items, the separator at 6, A at 7, its child at 8 and B at 9, a second child of A gets
    // position 9 and B moves down.
    for (int32 i = windowsMenu->countItems() - 1; i >= 0; --i)
        if (UWindow* listed = entryWindow(windowsMenu->getItem(i)); listed && inOwnerChain(listed, ownerWindow)) {
            position = i + 1;
            break;
        }
    // Either no relative is listed or the last one is also the last item; both mean the end.
    if (position >= windowsMenu->countItems()) {
        if (full)
            overflow.add(window);
        else
            appendEntry(window, title.str(), -1);
        return;
    }
    if (!full) {
        appendEntry(window, title.str(), position);
        return;
    }
    // The entries begin after the fixed items and their separator.
    const int32 entry = position - (windowsMenu->getFixedItems() + 1);
    if (entry < kMaxWindowEntries) {
        UMenuItem* last = windowsMenu->getItem(windowsMenu->countItems() - 1);
        // The last entry makes room and goes to the front of the overflow list, so it is the first
        // to come back. Its window is read before the item is removed. The position stays valid,
        // as it was below the old item count.
        if (UWindow* pushed = entryWindow(last)) {
            windowsMenu->removeItem(last);
            overflow.addFirst(pushed);
        }
        appendEntry(window, title.str(), position);
    } else {
        overflow.insertAt(std::min(entry - kMaxWindowEntries, overflow.getCount()), window);
    }
}

// Frees the window's place, whether it has an entry or is waiting. A waiting window has no item,
// so the menu does not change for it.
void UMenuBar::removeWindow(UWindow* window) {
    if (!windowsMenu || !window) return;
    CmLinkedList& overflow = windowsMenu->getOverflow();
    if (overflow.containsPointer(window)) {
        overflow.removeElement(window);
        return;
    }
    UMenuItem* entry = findEntry(window);
    if (!entry) return;
    windowsMenu->removeItem(entry);
    // The freed place goes to the first waiting window. It is taken out of the overflow list
    // before addWindow, which would otherwise find it listed and just rename it.
    if (CmObject* next = overflow.removeFirst()) addWindow(static_cast<UWindow*>(next));
    // After the last entry its separator goes too. With 6 fixed items and the separator there are
    // 7, and 7 > 6 allows the removal; at 6 the fixed items are left alone.
    if (countEntries() == 0)
        if (UMenuItem* last = windowsMenu->getItem(windowsMenu->countItems() - 1);
            last && last->isSeparator() && windowsMenu->countItems() > windowsMenu->getFixedItems())
            windowsMenu->removeItem(last);
}

// A window in the overflow list has no item to retitle; its title is made from the current name
// when it moves up. The indent is worked out again along with the name.
void UMenuBar::windowRenamed(UWindow* window) {
    UMenuItem* entry = findEntry(window);
    if (!entry) return;
    FTypes::String title;
    entryTitle(window, indentsEntries(), title);
    entry->setTitle(title.str());
}

// Adds to what the list already holds. The caller gets a separate list, so later changes to the
// menu do not disturb a walk through it.
void UMenuBar::getListedWindows(CmLinkedList& out) const {
    if (!windowsMenu) return;
    for (int32 i = 0; i < windowsMenu->countItems(); ++i)
        if (UWindow* window = entryWindow(windowsMenu->getItem(i))) out.add(window);
    for (CmLinkedListNode* node = windowsMenu->getOverflow().getHead(); node; node = node->next)
        out.add(node->element);
}

void UMenuBar::windowDestroyed(UWindow* window) {
    for (UMenuBar* bar : liveBars()) {
        if (!bar->windowsMenu) continue;
        // The overflow list is cleared first: removeWindow looks there before it looks at the
        // entries, and its refill could otherwise bring the window back.
        bar->windowsMenu->getOverflow().removeElement(window);
        while (bar->findEntry(window))
            bar->removeWindow(window);
    }
}

namespace {
// Goes down through submenus, so nested items are reached as well.
void forgetTargetIn(UMenu* menu, CmObject* target) {
    for (int32 i = 0; i < menu->countItems(); ++i) {
        UMenuItem* item = menu->getItem(i);
        if (item->getTarget() == target) item->setTarget(nullptr, false);
        if (UMenu* sub = item->getSubMenu()) forgetTargetIn(sub, target);
    }
}
} // namespace

// A window entry is recognized by its target, so a window forgotten here no longer has an entry
// that windowDestroyed could find. A null target is ignored, as items without a target would match
// it.
void UMenuBar::forgetTarget(CmObject* target) {
    if (!target) return;
    for (UMenuBar* bar : liveBars())
        for (int32 i = 0; i < bar->menus.getCount(); ++i)
            forgetTargetIn(menuAt(bar->menus, i), target);
}

void UMenuBar::closeAll() {
    int32 position = 0;
    // windowsMenu is tested on each round because closing a window can change the bar.
    while (windowsMenu && position < windowsMenu->countItems()) {
        UWindow* window = entryWindow(windowsMenu->getItem(position));
        if (!window) {
            ++position;
            continue;
        }
        // Keeps the window's memory valid while its entry is looked for after the close request.
        window->addRef();
        // Agreeing to close is not enough: a window still listed is stepped over, or the loop
        // would ask it forever. If A and C close but B refuses, B moves into A's place, is passed,
        // and C is asked next.
        const bool closed = window->requestClose() && !findEntry(window);
        window->release();
        // A closed window's entry went: the next one stands here now.
        if (!closed) ++position;
    }
}

namespace {
std::vector<int32>& browserCalls() {
    // Never deleted, so the reference that windowsBrowserCalls hands out stays valid until the
    // process ends.
    static auto* calls = new std::vector<int32>;
    return *calls;
}
} // namespace

std::vector<int32>& UMenuBar::windowsBrowserCalls() {
    return browserCalls();
}

void UMenuBar::openWindowsBrowser() {
    UController* controller = UController::getController();
    const int32 mode = controller ? controller->getMode() : 0;
    // Recorded before anything is opened, so the request counts even if no browser appears.
    browserCalls().push_back(mode);
    if (mode == 0) {
        CmObject* dialog = FClassRegistry::createInstance("GWindowsBrowserDialog");
        // No controller also gives mode 0, but then the dialog cannot be run and is just released
        // below.
        if (dialog && dialog->isKindOf("UWindow") && controller) {
            // The runner's reference; closing drops only the window's own.
            auto* window = static_cast<UWindow*>(dialog);
            window->addRef();
            controller->runModal(window);
            if (!window->isClosed()) window->close();
        }
        if (dialog) dialog->release();
        return;
    }
    UDesktop* desktop = UDesktop::getDesktop();
    // An open browser is brought to the front, so choosing the command twice does not make a
    // second one.
    if (UWindow* open = desktop ? desktop->findWindowByModel("GWindowsBrowserWindow", nullptr) : nullptr) {
        open->toFront();
        return;
    }
    CmObject* made = FClassRegistry::createInstance("GWindowsBrowserWindow");
    if (made && made->isKindOf("UWindow") && controller) {
        controller->showDocumentWindow(static_cast<UWindow*>(made));
        static_cast<UWindow*>(made)->show();
        // The window stays open on its own reference, so it is not released here.
        return;
    }
    // Any mode but 0 implies a controller, so this is reached when the class made nothing or
    // something other than a window.
    if (made) made->release();
}

// Returns 0 for other messages and 1 for a selection, even one whose tag is not handled here.
int32 UMenuBar::notify(FMessage* message) {
    if (!message || !message->hasName(UCommandMenuItem::kSelectMessage)) return 0;
    if (!windowsMenu) return -1;
    // A command may close the window that owns this bar and drop the bar's last other reference.
    // Hold gives the reference back on every way out, after the switch is done with the members.
    addRef();
    struct Hold {
        UMenuBar* bar;
        ~Hold() { bar->release(); }
    } hold{this};
    UController* controller = UController::getController();
    UDesktop* desktop = UDesktop::getDesktop();
    CmLinkedList listed;
    switch (int32(message->getInt(UCommandMenuItem::kTagArgument))) {
    case kTagClose:
        // Close goes to the controller's active window, which need not have an entry in this list.
        if (UWindow* active = controller ? controller->getActiveWindow() : nullptr) active->requestClose();
        break;
    case kTagCloseAll:
        closeAll();
        break;
    case kTagMinimizeAll:
        // Works on a copy of the list that includes the overflow, so windows without an entry are
        // minimized too.
        getListedWindows(listed);
        for (CmLinkedListNode* node = listed.getHead(); node; node = node->next) {
            auto* window = static_cast<UWindow*>(node->element);
            // Restore All clears just the minimized state, so it does not ask for the maximized
            // state back.
            window->setMaximized(false);
            window->setMinimized(true);
        }
        break;
    case kTagRestoreAll:
        getListedWindows(listed);
        for (CmLinkedListNode* node = listed.getHead(); node; node = node->next)
            static_cast<UWindow*>(node->element)->setMinimized(false);
        break;
    case kTagWindows:
        openWindowsBrowser();
        break;
    case kTagArrangeHorizontal:
    case kTagArrangeVertical:
        if (desktop)
            desktop->arrangeWindows(message->getInt(UCommandMenuItem::kTagArgument) == kTagArrangeHorizontal, nullptr);
        break;
    case kTagCascade:
        if (desktop) desktop->cascadeWindows(nullptr);
        break;
    default:
        break;
    }
    return 1;
}
