/*
 * Keeps one menu entry's state and passes selecting and enabling on to its target. select and
 * canSelect both go through notifyTarget, which sends the target a message carrying the item and
 * its tag; canSelect uses the answer, select ignores it. The kOwnsTarget flag records whether the
 * item holds a reference to its target, and the copy constructor, setTarget and the destructor all
 * go by it.
 */
#include "framework/ui/menus/UCommandMenuItem.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/UPlatformMenu.h"

CM_IMPLEMENT_CLASS(UCommandMenuItem, UMenuItem, 0)

UCommandMenuItem::UCommandMenuItem(const char* text, int32 itemTag, CmObject* itemTarget, CmObject* itemData,
                                   uint32 itemFlags)
    : UMenuItem(text, itemFlags), data(itemData), target(itemTarget), tag(itemTag) {
    if (data) data->addRef();
    // itemFlags may carry kOwnsTarget. Clearing it keeps the destructor from releasing a target
    // that got no reference here.
    setFlag(kOwnsTarget, false);
}

UCommandMenuItem::UCommandMenuItem(const UCommandMenuItem& other)
    : UMenuItem(other), data(other.data), target(other.target), tag(other.tag), shortcut(other.shortcut),
      dataText(other.dataText) {
    if (data) data->addRef();
    if (target && (flags & kOwnsTarget)) target->addRef();
}

UCommandMenuItem::~UCommandMenuItem() {
    releaseObject(data);
    if (flags & kOwnsTarget) releaseObject(target);
}

bool UCommandMenuItem::isSeparator() {
    return title.compare(kSeparatorTitle, 0) == 0;
}

void UCommandMenuItem::setChecked(bool state) {
    if (state == isChecked()) return;
    // The flag changes before the native menu is told, because the call names only what changed
    // and not the new state.
    setFlag(kChecked, state);
    updateNative(UPlatformMenu::kUpdateChecked);
}

int32 UCommandMenuItem::setTarget(CmObject* newTarget, bool owned) {
    // The same object again only changes the ownership; releasing it first could destroy it.
    if ((flags & kOwnsTarget) && target != newTarget) releaseObject(target);
    target = newTarget;
    setFlag(kOwnsTarget, owned);
    return 1;
}

void UCommandMenuItem::setShortcut(const UKeyCode& key) {
    // This compares the raw bytes, so 'a' and 'A' count as a change although operator== treats
    // them as equal.
    if (shortcut.isSameAs(key)) return;
    shortcut = key;
    updateNative(UPlatformMenu::kUpdateShortcut);
}

bool UCommandMenuItem::getShortcut(UKeyCode& out) const {
    if (shortcut.isEmpty()) return false;
    out = shortcut;
    return true;
}

bool UCommandMenuItem::canSelect() {
    if (flags & kFixedState) return isEnabled();
    return notifyTarget(kCanSelectMessage);
}

int32 UCommandMenuItem::select() {
    notifyTarget(kSelectMessage);
    return 1;
}

bool UCommandMenuItem::notifyTarget(const char* messageName) {
    if (!target) return false;
    // The target may drop the item or itself from its menu while it handles the message.
    CmObject* receiver = target;
    addRef();
    receiver->addRef();
    auto* message = new FMessage(messageName);
    message->setObject(kItemArgument, this, 0);
    message->setInt(kTagArgument, tag);
    const bool answer = receiver->notify(message) > 0;
    message->release();
    receiver->release();
    // This may destroy the item, so only the local answer is used afterwards.
    release();
    return answer;
}
