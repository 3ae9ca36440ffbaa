#include "framework/ui/menus/UMenuItem.h"

#include "framework/foundation/FIDSet.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UPluginMenuTarget.h"
#include "platform/PlatModuleEnd.h"

#include <atomic>

CM_IMPLEMENT_ABSTRACT_CLASS(UMenuItem, CmObject, 0)

namespace {

struct CommandIDPool : FIDSet {
    CommandIDPool() : FIDSet(UMenuItem::kFirstCommandID, UMenuItem::kCommandIDGrowth) {}
};

// Items may be made and destroyed by static objects during start-up and exit, so the pool is made
// on first use and lives until the module's end (a host that loads and unloads the plug-in keeps
// none of them); an item that goes after that gives its identifier to a fresh pool, which ignores it.
std::atomic<CommandIDPool*> commandIDPool{nullptr};

FIDSet& commandIDs() {
    return plat::moduleSingleton(commandIDPool);
}

// The byte offset of the character at index in a UTF-8 text, or -1 when the text has no more
// characters than index.
int32 characterOffset(const char* text, int32 index) {
    int32 count = 0;
    for (int32 i = 0; text[i]; i++) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count == index) return i;
        count++;
    }
    return -1;
}

constexpr int32 kCutTitleLength = 96;

} // namespace

UMenuItem::UMenuItem(const char* text, uint32 itemFlags) : flags(itemFlags | kEnabled) {
    setTitle(text);
    commandID = commandIDs().allocate();
}

UMenuItem::UMenuItem(const UMenuItem& other)
    : CmObject(other), IMenuItem(), title(other.title), name(other.name), mnemonic(other.mnemonic),
      flags(other.flags & ~kAttached) {
    commandID = commandIDs().allocate();
}

UMenuItem::~UMenuItem() {
    commandIDs().release(commandID);
}

int32 UMenuItem::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IMenuItem)
    return CmObject::queryInterface(iid, obj);
}

void UMenuItem::setEnabled(bool state) {
    if (state == isEnabled()) return;
    if (!state && (flags & kAlwaysEnabled) && !(flags & kDisabledOutside)) return;
    setFlag(kEnabled, state);
    updateNative(UPlatformMenu::kUpdateEnabled);
}

int32 UMenuItem::getType() {
    if (getSubMenu()) return 1;
    return isSeparator() ? 2 : 0;
}

void UMenuItem::setTitle(const char* text) {
    if (title.compare(text, 0) == 0) return;
    title.assign(text);
    // Counted in characters, so that a cut never splits one.
    if (characterOffset(title.str(), kMaxTitleLength) >= 0) {
        title.remove(characterOffset(title.str(), kCutTitleLength));
        title.append("...");
    }
    updateNative(UPlatformMenu::kUpdateTitle);
}

IMenu* UMenuItem::getParentMenu() {
    UMenu* menu = getParentUMenu();
    return menu ? static_cast<IMenu*>(menu) : nullptr;
}

int32 UMenuItem::setState(int32 bits) {
    if (((bits & kEnabled) != 0) != isEnabled()) setEnabled((bits & kEnabled) != 0);
    if (((bits & kChecked) != 0) != isChecked()) setChecked((bits & kChecked) != 0);
    return kResultOk;
}

int32 UMenuItem::setPluginTarget(IMenuTarget* target) {
    if (!target) {
        setTarget(nullptr, false);
        return kResultOk;
    }
    auto* wrapper = new UPluginMenuTarget(target);
    // An item that keeps no target would lose the wrapper.
    if (!setTarget(wrapper, true)) wrapper->release();
    return kResultOk;
}

IMenuTarget* UMenuItem::getPluginTarget() {
    CmObject* target = getTarget();
    if (!target || !target->isKindOf("UPluginMenuTarget")) return nullptr;
    return static_cast<UPluginMenuTarget*>(target)->getTarget();
}

void UMenuItem::setHidden(bool hidden) {
    if ((flags & kNeverHidden) || isHidden() == hidden) return;
    setFlag(kHidden, hidden);
    if (isAttached() && updateNative(UPlatformMenu::kUpdateHidden)) return;
    // The native menu cannot hide it in place: an attached item to be hidden leaves the native
    // menu, a detached item to be shown enters it.
    if (hidden != isAttached()) return;
    if (UMenu* menu = getParentUMenu())
        menu->showItem(this, !hidden);
    else if (UMenuBar* bar = getParentBar())
        if (UMenu* self = getSubMenu()) bar->showMenu(self, !hidden);
}

void UMenuItem::setMnemonic(int16 character) {
    if ((flags & kNoMnemonic) || mnemonic == character) return;
    mnemonic = character;
    updateNative(UPlatformMenu::kUpdateMnemonic);
}

UMenu* UMenuItem::getParentUMenu() const {
    return parent && parent->isKindOf("UMenu") ? static_cast<UMenu*>(parent) : nullptr;
}

UMenuBar* UMenuItem::getParentBar() const {
    return parent && parent->isKindOf("UMenuBar") ? static_cast<UMenuBar*>(parent) : nullptr;
}

int32 UMenuItem::getIndex() const {
    UMenu* menu = getParentUMenu();
    return menu ? menu->indexOf(const_cast<UMenuItem*>(this)) : -1;
}

void UMenuItem::checkExclusive() {
    if (UMenu* menu = getParentUMenu())
        for (int32 i = 0; i < menu->countItems(); i++)
            menu->getItem(i)->setChecked(false);
    setChecked(true);
}

bool UMenuItem::getPath(FTypes::String& out) {
    // The untranslated key names the item; a title without one stands for itself.
    if (name.isEmpty()) {
        const char* key = UTranslator::get().findKey(title.str());
        name.assign(key ? key : title.str());
    }
    out.insert(0, name);
    if (UMenu* menu = getParentUMenu()) {
        out.insert(0, "/");
        return menu->getPath(out);
    }
    if (parent && parent->isKindOf("UMenuBar")) {
        out.insert(0, "/MainMenu/");
        return true;
    }
    return false;
}

bool UMenuItem::updateNative(int32 kind) {
    if (!isAttached()) return false;
    if (UMenu* menu = getParentUMenu()) {
        UPlatformMenu* native = menu->getPlatformMenu();
        return native && native->updateItem(this, kind);
    }
    UMenuBar* bar = getParentBar();
    UPlatformMenu* native = bar ? bar->getPlatformMenu() : nullptr;
    if (!native || !native->updateItem(this, kind)) return false;
    native->refresh(bar->getOwner());
    return true;
}
