/*
 * Builds a pop-up menu by sending a "ContextMenu" message from the clicked view up through its
 * parents, shows it, and turns a chosen action item into an "Interpret" message for the target
 * view. An action item's tag is its index in the action list, and notify uses it to find the
 * action again, so tags and list order must stay in step. The menu is reference counted and may be
 * shared, while the target view is a plain pointer that is retained only while the pop-up is open.
 */
#include "framework/ui/application/UContextMenu.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"

namespace {

// Menus of the double-byte languages draw their texts in the system font.
constexpr uint32 kDoubleByteMenu = 1024;
// Tags of items that are not actions.
constexpr int64 kNoActionBit = 0x8000;

} // namespace

UContextMenu::UContextMenu(const char* title, UView* target) : target(target) {
    actions.setOwnership(CmContainer::kShared);
    menu = new UMenu(title, ULanguage::isDoubleByte(ULanguage::get().getLanguage()) ? kDoubleByteMenu : 0);
}

UContextMenu::UContextMenu(const UContextMenu& other)
    : CmObject(other), menu(other.menu), target(other.target), actions(other.actions) {
    if (menu) menu->addRef();
}

UContextMenu::~UContextMenu() {
    if (menu) menu->release();
    actions.removeAll();
}

UMenuItem* UContextMenu::addCommand(const char* title, int32 tag, CmObject* commandTarget, CmObject* data,
                                    uint32 flags) {
    return menu ? menu->addCommand(title, tag, commandTarget, data, flags) : nullptr;
}

UMenuItem* UContextMenu::addCommandItem(const char* category, const char* name, const char* title, int32 tag,
                                        CmObject* commandTarget) {
    // The name is required: it is set on the item and also stands in for a null title.
    if (!menu || !name) return nullptr;
    // Without a target of its own the item fires the named command when it is chosen.
    UCommandMenuItem* item = commandTarget ? menu->addCommand(title ? title : name, tag, commandTarget)
                                           : menu->addCommandItem(category, name, title ? title : name, -1, tag);
    if (item) item->setName(name);
    return item;
}

// The tag is the list's count before the action goes in: with two actions listed, the new item
// gets tag 2 and its action lands at index 2. The command target is this object, so the choice
// comes back to notify.
UMenuItem* UContextMenu::addAction(CmObject* action, const char* title, CmObject* data, uint32 flags) {
    if (!menu) return nullptr;
    UMenuItem* item = menu->addCommand(title, actions.getCount(), this, data, flags);
    if (item) actions.add(action);
    return item;
}

void UContextMenu::addItem(UMenuItem* item) {
    if (menu && item) menu->addItem(item);
}

void UContextMenu::addItem(UMenu* subMenu) {
    if (menu && subMenu) menu->addItem(subMenu);
}

void UContextMenu::addSubMenu(UContextMenu* other) {
    if (!menu || !other || !other->menu) return;
    // Taken before the menu is handed on: other gives up its own reference in its destructor, and
    // the sub menu has to outlive that.
    other->menu->addRef();
    menu->addItem(other->menu);
}

int32 UContextMenu::getItemCount() const {
    return menu ? menu->getItems().getCount() : 0;
}

bool UContextMenu::popup(UView* view, bool atMouse) {
    if (!menu) return false;
    UWindow* window = target ? target->getWindow() : nullptr;
    UController* controller = UController::getController();
    UPoint position;
    if (atMouse) {
        if (controller) controller->getMousePosition(position);
        if (window && controller && !controller->isWindowActive(window)) window->bringToFront();
    } else if (view) {
        view->localToGlobal(position);
    }
    bool taken = false;
    if (view) {
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", this, 0);
        message.setObject("BaseView", view, 0);
        message.setObject("Window", window, 0);
        int32 mark = 0;
        for (UView* current = view; current;) {
            // Counts tell whether the last view added anything. From mark 0, three new items give
            // 3, so a separator goes in and mark becomes 4; a view that adds nothing leaves 4 and
            // no second separator follows.
            if (getItemCount() != mark) {
                menu->addCommand(UMenuItem::kSeparatorTitle);
                mark = getItemCount();
            }
            // Each view gets a point of its own, in its own coordinates, because the message owns
            // the one it was given.
            auto* where = new UPoint(position);
            current->globalToLocal(*where);
            message.setObject("Where", where, CmContainer::kOwning);
            // A view may go away while it handles the message: keep it until it answered.
            current->addRef();
            const int32 answer = current->notify(&message);
            // Read after the answer, since handling may move the view, but before the release,
            // which may end it.
            UView* parent = current->getParent();
            current->release();
            if (answer == -1) return false;
            if (answer == 1) {
                taken = true;
                break;
            }
            current = parent;
        }
        // The walk can end on a separator, when the views above the last group added nothing.
        menu->tidySeparators();
    }
    if (menu->countVisibleLeaves() > 0) {
        // The chosen action goes to the target view after the pop-up's loop, which may close its
        // window meanwhile: both stay until then.
        if (target) target->addRef();
        if (window) window->addRef();
        menu->popup(position.x, position.y, -1, nullptr, UMenu::kNoTag, nullptr);
        if (window) window->release();
        if (target) target->release();
        return true;
    }
    return taken;
}

int32 UContextMenu::notify(FMessage* message) {
    if (!message || !message->hasName("MenuSelect")) return 0;
    const int64 tag = message->getInt("Tag");
    if (tag & kNoActionBit) return 0;
    // Bit 15 is clear here, so the low 16 bits give 0 to 32767; a tag of 0x10002 would read as
    // index 2.
    const int16 index = int16(tag);
    if (index < 0 || index >= actions.getCount()) return 0;
    if (!target) return 0;
    FMessage interpret("Interpret");
    interpret.setObject("Action", actions.at(index), 0);
    return target->notify(&interpret);
}
