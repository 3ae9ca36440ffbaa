/*
 * Keeps an ordered tree of menu items and mirrors it in a native menu while one is attached.
 * Inserting or removing an item changes the list first-hand and, through showItem, the native
 * side; the kAttached flag on each item records whether it stands there, and native positions are
 * computed from that flag. Searches, leaf numbering and shortcuts walk the tree by recursion,
 * which relies on insertItem refusing cycles. A pop-up attaches the menu if needed, runs the
 * platform's loop and passes the choice on. The interface methods at the end translate interface
 * pointers and result codes for the same operations.
 */
#include "framework/ui/menus/UMenu.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <vector>

CM_IMPLEMENT_CLASS(UMenu, UMenuItem, 0)

namespace {

// Plug-ins get empty menus and items from the host by the interface identifiers.
FUnknown* createMenu() {
    // The cast selects the IMenu base, the interface registered for this factory. The new object's
    // reference passes to the caller.
    return static_cast<IMenu*>(new UMenu());
}

FUnknown* createMenuItem() {
    return static_cast<IMenuItem*>(new UCommandMenuItem());
}

// The one static object of this type is built during static initialization, when static objects of
// other source files may not exist yet. It therefore hands over a hook that does the registering
// instead of naming the classes directly here.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] {
            FHostClasses::registerClass(IMenu::iid.getData(), createMenu);
            FHostClasses::registerClass(IMenuItem::iid.getData(), createMenuItem);
        });
    }
} hostClassRegistration;

// Whether the language the program runs in writes in a double-byte script.
bool isDoubleByteLanguage() {
    return ULanguage::isDoubleByte(ULanguage::get().getLanguage());
}

} // namespace

UMenu::UMenu(const char* text, uint32 menuFlags) : UMenuItem(text, menuFlags) {}

UMenu::UMenu(const char* text, const char* const* list, uint32 menuFlags) : UMenuItem(text, menuFlags) {
    for (; list && *list; list++)
        addCommand(*list);
}

UMenu::UMenu(const UMenu& other) : UMenuItem(other), IMenu(), IMenu2() {
    for (int32 i = 0; i < other.items.getCount(); i++) {
        // The clone arrives with one reference. A successful insertItem takes it over; a clone
        // that is no menu item or is refused is released here, so the copy can hold fewer items
        // than the source.
        CmObject* copy = other.itemAt(i)->clone();
        if (copy && copy->isKindOf("UMenuItem") && insertItem(static_cast<UMenuItem*>(copy), -1)) continue;
        releaseObject(copy);
    }
}

UMenu::~UMenu() {
    UApplication::unregisterWindow(this);
    if (UController* controller = UController::getController()) controller->menuDestroyed(this);
    // Must come before the items are released, because detaching walks the list and clears each
    // item's attached state.
    detachPlatform();
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        // Someone else may hold a reference and keep the item alive after this menu is gone, so
        // its parent pointer is cleared before the menu's reference is given up.
        item->setParent(nullptr);
        item->release();
    }
    items.removeAll();
}

int32 UMenu::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IMenu)
    CM_QUERY_INTERFACE(iid, obj, IMenu2)
    return UMenuItem::queryInterface(iid, obj);
}

bool UMenu::canSelect() {
    // kDisabledOutside wins over everything, and kFixedState reports the present state; in both
    // cases the items are not asked, so their states stay as they were.
    if (flags & kDisabledOutside) return false;
    if (flags & kFixedState) return isEnabled();
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        if (item->canSelect())
            item->setEnabled(true);
        else if (!item->getSubMenu())
            item->setEnabled(false); // a sub-menu has set its own state in its own update
    }
    // The top-level menus of the bar are not switched by their item count.
    if (!(parent && parent->isKindOf("UMenuBar"))) setEnabled(items.getCount() > 0);
    return isEnabled();
}

void UMenu::attachPlatform() {
    if (platformMenu) return;
    // Runs before any item is inserted, so the items already carry their access characters when
    // the platform menu receives them.
    assignMnemonics();
    platformMenu.reset(UPlatformMenu::create(this));
    if (!platformMenu) return;
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        if (item->isHidden()) continue;
        // The item goes first so that a sub-menu already has its own native menu when it is
        // inserted into this one. The attached flag is set only after a successful insertion,
        // which keeps the positions of the following items in step with the native list.
        item->attachPlatform();
        if (platformMenu->insertItem(item, getNativePosition(item), nextAttached(item))) item->setFlag(kAttached, true);
    }
}

void UMenu::detachPlatform() {
    if (!platformMenu) return;
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        item->detachPlatform();
        item->setFlag(kAttached, false);
    }
    platformMenu.reset();
}

void UMenu::performPendingUpdate() {
    // Cleared even when there is no native menu, so a request that outlived the menu's display
    // does not stay pending. The detach below is needed because attachPlatform returns at once
    // while a native menu exists.
    updatePending = false;
    if (!platformMenu) return;
    detachPlatform();
    attachPlatform();
}

// Searches downward from the argument for this menu. With A holding B, B.isInside(&A) is true and
// A.isInside(&B) is false; a menu counts as inside itself.
bool UMenu::isInside(UMenu* menu) const {
    if (menu == this) return true;
    for (int32 i = 0; i < menu->items.getCount(); i++) {
        UMenu* sub = menu->itemAt(i)->getSubMenu();
        if (sub && isInside(sub)) return true;
    }
    return false;
}

UMenuItem* UMenu::insertItem(UMenuItem* item, int32 index) {
    // An item has one parent, and a menu must not end up inside itself.
    if (!item || item->getParent()) return nullptr;
    UMenu* sub = item->getSubMenu();
    // A cycle would make the recursive searches and counts run without end.
    if (sub && isInside(sub)) return nullptr;
    if (sub) sub->setFlag(kNoMnemonic, (flags & kNoMnemonic) != 0);
    const int32 count = items.getCount();
    // An index equal to the count also appends. On failure the parent is still unset, so the
    // caller keeps its reference and may insert the item elsewhere.
    if (!(index >= 0 && index < count ? items.insertAt(index, item) : items.add(item))) return nullptr;
    item->setParent(this);
    if (platformMenu) showItem(item, true);
    return item;
}

UCommandMenuItem* UMenu::insertCommand(int32 index, const char* text, int32 tag, CmObject* target, CmObject* data,
                                       uint32 itemFlags) {
    if (!text) return nullptr;
    auto* item = new UCommandMenuItem(text, tag, target, data, itemFlags);
    if (insertItem(item, index)) return item;
    // A refused insertion leaves the reference from new with this method, so it is dropped here.
    item->release();
    return nullptr;
}

UCommandMenuItem* UMenu::addCommandItem(const char* category, const char* name, const char* text, int32 index,
                                        int32 tag, CmObject* data) {
    GCommand* command = GCommandManager::global().findOrCreateCommand(category, name, nullptr);
    // A manager that refuses new commands gets no item: there is nothing it could fire.
    if (!command) return nullptr;
    if (!text) text = command->getTitle().str() ? command->getTitle().str() : "";
    // A static command gives an item that is hidden while the command is disabled, judged once at
    // this moment; any other command gives an item marked kNeverHidden.
    const uint32 itemFlags = command->isStatic() ? (command->isEnabled() ? 0u : uint32(kHidden)) : uint32(kNeverHidden);
    auto* item = new UCommandMenuItem(text, tag, command, data, itemFlags);
    CmArray bindings(0, 4);
    if (GCommandManager::global().findKeyCommands(category, name, bindings) && bindings.getCount() > 0) {
        UKeyCode key = static_cast<GKeyCommand*>(bindings.at(0))->getKey();
        // Only the ASCII letters a to z are raised: 's' is 115, less 97 plus 65 gives 83, 'S'.
        // Other characters stay as bound.
        if (key.character >= 'a' && key.character <= 'z') key.character = uint8(key.character - 'a' + 'A');
        item->setShortcut(key);
    }
    bindings.removeAll();
    if (insertItem(item, index)) return item;
    item->release();
    return nullptr;
}

bool UMenu::removeItem(UMenuItem* item) {
    const int32 index = indexOf(item);
    if (index < 0) return false;
    // The native side goes first, since showItem needs the item's index in the list to work out
    // its native position.
    if (platformMenu) showItem(item, false);
    items.removeAt(index);
    item->setParent(nullptr);
    // This may destroy the item, so the pointer must not be used afterwards unless the caller
    // holds a reference of its own.
    item->release();
    return true;
}

int32 UMenu::indexOf(UMenuItem* item) const {
    return item ? items.indexOfPointer(item) : -1;
}

UMenuItem* UMenu::findItemByTag(int32 tag) {
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        if (!item->isSeparator() && item->getTag() == tag) return item;
    }
    // A second pass, so that an item directly in this menu wins over one with the same tag in a
    // sub-menu placed before it.
    for (int32 i = 0; i < items.getCount(); i++)
        if (UMenu* sub = itemAt(i)->getSubMenu())
            if (UMenuItem* found = sub->findItemByTag(tag)) return found;
    return nullptr;
}

UMenuItem* UMenu::findItemByTitle(const char* text) const {
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        if (FTypes::String(item->getTitle()).compare(text, 0) == 0) return item;
    }
    return nullptr;
}

UMenuItem* UMenu::findItemByName(const char* text) const {
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        if (item->getName().compare(text, 2) == 0) return item;
    }
    return nullptr;
}

UMenuItem* UMenu::findItemByCommandID(int32 id) const {
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        // The item is tested before its sub-menu and the sub-menu before the next item, so the
        // first match in depth-first order wins, unlike the search by tag. A sub-menu item can
        // itself be the answer.
        if (item->getCommandID() == id) return item;
        if (UMenu* sub = item->getSubMenu())
            if (UMenuItem* found = sub->findItemByCommandID(id)) return found;
    }
    return nullptr;
}

UMenuItem* UMenu::findItemByNativeID(int32 menuID, int32 commandID) const {
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        if (item->isHidden()) continue;
        if (UMenu* sub = item->getSubMenu()) {
            // A sub-menu is searched but is never the answer itself. A leaf must match both
            // numbers: its command ID and the native ID of the menu that directly holds it.
            if (UMenuItem* found = sub->findItemByNativeID(menuID, commandID)) return found;
        } else if (item->getCommandID() == commandID && getNativeMenuID() == menuID) {
            return item;
        }
    }
    return nullptr;
}

UMenu* UMenu::findSubMenuByNativeID(int32 menuID) {
    if (getNativeMenuID() == menuID) return this;
    for (int32 i = 0; i < items.getCount(); i++)
        if (UMenu* sub = itemAt(i)->getSubMenu())
            if (UMenu* found = sub->findSubMenuByNativeID(menuID)) return found;
    return nullptr;
}

int32 UMenu::getNativeMenuID() const {
    return platformMenu ? platformMenu->getNativeID() : 0;
}

UMenuItem* UMenu::findLeaf(int32& n) const {
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        if (UMenu* sub = item->getSubMenu()) {
            // The counter is shared by reference, so leaves passed inside a sub-menu count for the
            // levels above. In [A, Sub[B, C], D] with n = 2, A lowers it to 1, B to 0, and C is
            // returned.
            if (UMenuItem* found = sub->findLeaf(n)) return found;
        } else if (n-- == 0) {
            return item;
        }
    }
    return nullptr;
}

UMenuItem* UMenu::getLeaf(int32 n) {
    return n >= 0 ? findLeaf(n) : nullptr;
}

bool UMenu::findLeafIndex(UMenuItem* item, int32& position) const {
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* candidate = itemAt(i);
        if (UMenu* sub = candidate->getSubMenu()) {
            // On success position stays at the number of leaves passed: in [A, Sub[B, C], D], D
            // gives 3. A sub-menu is never compared itself, so looking for Sub gives false and
            // getLeafIndex answers -1.
            if (sub->findLeafIndex(item, position)) return true;
        } else {
            if (candidate == item) return true;
            position++;
        }
    }
    return false;
}

int32 UMenu::getLeafIndex(UMenuItem* item) const {
    int32 position = 0;
    return item && findLeafIndex(item, position) ? position : -1;
}

int32 UMenu::countLeaves() {
    int32 count = 0;
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenu* sub = itemAt(i)->getSubMenu();
        // Separators and hidden items count as leaves here, which matches the numbering of getLeaf
        // and getLeafIndex. An empty sub-menu adds 0.
        count += sub ? sub->countLeaves() : 1;
    }
    return count;
}

int32 UMenu::countVisibleLeaves() const {
    int32 count = 0;
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        // A hidden sub-menu is skipped with everything below it, whatever the state of its own
        // items.
        if (item->isHidden()) continue;
        UMenu* sub = item->getSubMenu();
        count += sub ? sub->countVisibleLeaves() : 1;
    }
    return count;
}

int32 UMenu::countAllItems() const {
    int32 count = 0;
    for (int32 i = 0; i < items.getCount(); i++) {
        count++;
        if (UMenu* sub = itemAt(i)->getSubMenu()) count += sub->countAllItems();
    }
    return count;
}

int32 UMenu::getNativePosition(UMenuItem* item) const {
    const int32 index = indexOf(item);
    if (index < 0) return -1;
    // Only attached items occupy a native place. With A attached, B hidden and C next, C has index
    // 2 but native position 1. The item's own flag plays no part, so the result serves both
    // insertion and removal.
    int32 position = 0;
    for (int32 i = 0; i < index; i++)
        position += itemAt(i)->isAttached() ? 1 : 0;
    return position;
}

UMenuItem* UMenu::nextAttached(UMenuItem* item) const {
    const int32 index = indexOf(item);
    if (index < 0) return nullptr;
    for (int32 i = index + 1; i < items.getCount(); i++)
        if (itemAt(i)->isAttached()) return itemAt(i);
    return nullptr;
}

void UMenu::showItem(UMenuItem* item, bool show) {
    if (!platformMenu || !item) return;
    if (show) {
        // The whole list is assigned again, because a new item can take a letter that a later item
        // used until now.
        assignMnemonics();
        item->attachPlatform();
        if (platformMenu->insertItem(item, getNativePosition(item), nextAttached(item))) item->setFlag(kAttached, true);
        return;
    }
    if (!item->isAttached()) return;
    // The position is taken while the item is still in the list, and the item leaves this native
    // menu before its own native side is dropped.
    if (platformMenu->removeItem(item, getNativePosition(item))) item->setFlag(kAttached, false);
    item->detachPlatform();
}

void UMenu::assignMnemonics(const CmArray& list) {
    const bool doubleByte = isDoubleByteLanguage();
    // Letters taken so far, indexed by character code. "Save" takes 'S'; a following "Sort" finds
    // 'S' used and takes 'o'.
    std::bitset<256> used;
    for (int32 i = 0; i < list.getCount(); i++) {
        CmObject* object = list.at(i);
        if (!object || !object->isKindOf("UMenuItem")) continue;
        auto* item = static_cast<UMenuItem*>(object);
        // A title in a double-byte script has no letters to take: its untranslated key gives them.
        const char* text = item->getTitle();
        if (doubleByte)
            if (const char* key = UTranslator::get().findKey(text)) text = key;
        int32 found = 0;
        for (; *text; text++) {
            int32 c = static_cast<unsigned char>(*text);
            if (doubleByte) c = std::toupper(c);
            if (std::isalpha(c) && !used[size_t(c)]) {
                found = c;
                break;
            }
        }
        // Marked before the kNoMnemonic test, so an item that is not given its letter still
        // reserves it against later items.
        if (found) used[size_t(found)] = true;
        if (item->getFlags() & kNoMnemonic) continue;
        // With no free letter, an old access character is reset to 0; an item that had none is
        // left untouched.
        if (found || item->getMnemonic() != 0) item->setMnemonic(int16(found));
    }
}

bool UMenu::tidySeparators() {
    if (flags & kNoTidying) return false;
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenu* sub = itemAt(i)->getSubMenu();
        if (!sub || (sub->getFlags() & kNoTidying)) continue;
        // The sub-menu is tidied before it is counted, so one holding nothing but separators has
        // them hidden, counts 0 visible leaves and is hidden too.
        sub->tidySeparators();
        // Never shown again here: what hid it may be the caller's choice.
        if (sub->countVisibleLeaves() == 0) sub->setHidden(true);
    }
    // The last item left visible. In [sep, A, sep, sep, B, sep] the first separator has nothing
    // before it and is hidden, the second stays, the third follows a separator and is hidden, and
    // the last is caught after the loop.
    UMenuItem* previous = nullptr;
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        if (item->isSeparator()) {
            const bool afterItem = previous && !previous->isSeparator();
            if (item->isHidden() && afterItem)
                item->setHidden(false);
            else if (!item->isHidden() && !afterItem)
                item->setHidden(true);
        }
        // Hidden items are passed over, so two separators with only hidden items between them
        // count as neighbours.
        if (!item->isHidden()) previous = item;
    }
    if (previous && previous->isSeparator()) previous->setHidden(true);
    return true;
}

bool UMenu::performShortcut(const UKeyCode& key) {
    for (int32 i = 0; i < items.getCount(); i++) {
        UMenuItem* item = itemAt(i);
        UKeyCode shortcut;
        if (item->getShortcut(shortcut)) {
            // Both sides are lowered, so 'S' stored from a command matches a typed 's'. The casts
            // to unsigned char keep the argument in the range that tolower accepts.
            if (std::tolower(static_cast<unsigned char>(shortcut.character)) ==
                    std::tolower(static_cast<unsigned char>(key.character)) &&
                shortcut.virtualKey == key.virtualKey && shortcut.modifiers == key.modifiers) {
                item->select();
                return true;
            }
        } else if (UMenu* sub = item->getSubMenu()) {
            if (sub->performShortcut(key)) return true;
        }
    }
    return false;
}

namespace {

// Every target of the menu's items, sub-menus included, each once.
void collectTargets(UMenu* menu, std::vector<CmObject*>& out) {
    // The linear search keeps each target once in the list, so the pop-up takes and gives back
    // exactly one reference per target.
    for (int32 i = 0; i < menu->countItems(); i++) {
        UMenuItem* item = menu->getItem(i);
        if (CmObject* target = item->getTarget(); target && std::find(out.begin(), out.end(), target) == out.end())
            out.push_back(target);
        if (UMenu* sub = item->getSubMenu(); sub && sub != menu) collectTargets(sub, out);
    }
}

} // namespace

int32 UMenu::popup(int32 x, int32 y, int32 selectedIndex, int32* tagOut, int32 preselectTag, UMenuItem** itemOut) {
    if (itemOut) *itemOut = nullptr;
    if (items.getCount() == 0) return -1;
    if (selectedIndex != -1)
        if (UMenuItem* selected = getItem(selectedIndex)) selected->setChecked(true);

    // Whatever the pop-up's loop runs (timers, messages, a window closing) must not take the
    // menu or the targets of its items away before the choice reaches them.
    addRef();
    std::vector<CmObject*> targets;
    collectTargets(this, targets);
    for (CmObject* target : targets)
        target->addRef();
    UController* controller = UController::getController();
    // The former state is restored at the end rather than set to false, so a pop-up opened from
    // within another does not end the outer one's running state.
    const bool wasRunning = controller && controller->isPopupRunning();
    if (controller) controller->setPopupRunning(true);
    // Remembers who attached the menu: one that was already attached, for example in the menu bar,
    // keeps its native menu after the pop-up.
    const bool attachedHere = !platformMenu;
    if (attachedHere) attachPlatform();
    int32 result = -1;
    if (platformMenu) {
        if (preselectTag != kNoTag)
            if (UMenuItem* item = findItemByTag(preselectTag))
                for (UMenuItem* marked = item; marked && marked != this; marked = marked->getParentUMenu()) {
                    UMenu* holder = marked->getParentUMenu();
                    if (holder && holder->platformMenu)
                        holder->platformMenu->markItem(marked, holder->getNativePosition(marked));
                }
        if (UMenuItem* chosen = platformMenu->popup(this, x, y)) {
            // Performing the choice may remove the item from its menu, so it is held until select
            // returns. With itemOut this reference is dropped as well, and the caller gets a
            // pointer without a reference of its own.
            chosen->addRef();
            if (controller) controller->updateModifiers();
            if (tagOut) *tagOut = chosen->getTag();
            result = getLeafIndex(chosen);
            if (itemOut)
                *itemOut = chosen;
            else
                chosen->select();
            chosen->release();
        }
    }
    if (controller) controller->setPopupRunning(wasRunning);
    if (attachedHere) detachPlatform();
    // Given back after the choice has been performed and the native menu dropped. The menu's own
    // reference goes last, since release may destroy this object; only the local result is used
    // after it.
    for (CmObject* target : targets)
        target->release();
    release();
    return result;
}

UMenuItem* UMenu::fromInterface(IMenuItem* item) {
    CmObject* object = CmObject::fromUnknown(item);
    return object && object->isKindOf("UMenuItem") ? static_cast<UMenuItem*>(object) : nullptr;
}

int32 UMenu::addItem(IMenuItem* item, int32 index) {
    UMenuItem* own = fromInterface(item);
    if (!own) return kInvalidArgument;
    // On kResultOk the menu has taken over the caller's reference; on kResultFalse the caller
    // still owns it.
    return insertItem(own, index < 0 ? -1 : index) ? kResultOk : kResultFalse;
}

IMenuItem* UMenu::addCommandItem(const char* category, const char* name, int32 index) {
    UCommandMenuItem* item = addCommandItem(category, name, nullptr, index < 0 ? -1 : index);
    return item ? static_cast<IMenuItem*>(item) : nullptr;
}

int32 UMenu::removeItem(IMenuItem* item) {
    UMenuItem* own = fromInterface(item);
    if (!own) return kInvalidArgument;
    removeItem(own);
    return kResultOk;
}

int32 UMenu::removeAll() {
    while (items.getCount() > 0)
        if (!removeItem(itemAt(0))) break;
    return kResultOk;
}

UMenuItem* UMenu::getItem(int32 index) {
    return index >= 0 && index < items.getCount() ? itemAt(index) : nullptr;
}

int32 UMenu::getItemIndex(IMenuItem* item) {
    UMenuItem* own = fromInterface(item);
    // The answer counts leaves depth first, while getItem takes an index in this menu's own list.
    // In [Sub[A, B], C], getItem(1) is C, but the index answered for C is 2.
    return own ? getLeafIndex(own) : -1;
}

int32 UMenu::popup(int32 x, int32 y, int32 selectedIndex, int32* tagOut, int32 preselectTag) {
    // No itemOut is passed, so the chosen item is performed before this returns. Closing the
    // pop-up without a choice gives -1 and so kResultFalse.
    return popup(x, y, selectedIndex, tagOut, preselectTag, nullptr) >= 0 ? kResultOk : kResultFalse;
}
