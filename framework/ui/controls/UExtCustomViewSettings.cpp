/*
 * Shows, hides and floats the items of a customizable view, and keeps for each item a value that
 * tells whether it is shown. buildViews makes the group views with their items and nests them;
 * showItem then changes single items. A value switched by the user arrives in update, which posts
 * a message that notify later carries out, while commands arrive through interpret. The hidden
 * flag and view link of each item are the shared state, and updateValues derives the values from
 * them, so it has to run after a change to either.
 */
#include "framework/ui/controls/UExtCustomViewSettings.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/controls/UCustomGroupView.h"
#include "framework/ui/controls/UFloatingItemController.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool sameName(const FString& a, const FString& b) {
    return std::strcmp(a.str(), b.str()) == 0;
}

// Drops a group view that could not be placed, with the views of its items.
void discardGroupView(UCustomGroupView* view) {
    // The items hold plain pointers to their views, so the links are cleared before the release
    // that may free those views.
    CmLinkedList& placed = view->getItems();
    for (int32 i = 0; i < placed.getCount(); ++i)
        static_cast<UExtCustomSettingsItem*>(placed.at(i))->view = nullptr;
    view->release();
}
} // namespace

// --- UExtCustomSettingsItem ---

UExtCustomSettingsItem::UExtCustomSettingsItem(const char* itemName, const char* itemTitle, uint16 itemFlags,
                                               const char* itemCondition)
    : UCustomSettingsItem(itemName, itemTitle, itemCondition, itemFlags), visible(new UValue) {}

UExtCustomSettingsItem::UExtCustomSettingsItem(const UExtCustomSettingsItem& other)
    : UCustomSettingsItem(other), groupName(other.groupName), view(other.view), command(other.command),
      shortcut(other.shortcut), visible(new UValue) {
    // The copy has a value of its own with the same state but no controller, so switching one item
    // does not switch the other.
    visible->setValue(other.visible->getValue());
    visible->setEnabled(other.visible->isEnabled());
}

UExtCustomSettingsItem::~UExtCustomSettingsItem() {
    // The release drops only the reference held here. If the value lives on elsewhere, it must no
    // longer report to a controller on behalf of this item.
    visible->setController(nullptr, 0, false);
    visible->release();
}

UValue* UExtCustomSettingsItem::getVisibleValue(CmObject* owner) {
    // The owner hears of changes through its update method, which recognizes these values by the
    // tag.
    visible->setController(owner, kVisibleTag, false);
    return visible;
}

// --- UExtCustomViewSettings ---

UExtCustomViewSettings::UExtCustomViewSettings(const char* settingsName, const char* settingsTitle)
    : UCustomViewSettings(settingsName, settingsTitle) {
    flags = kExtended;
    groups.setOwnership(CmContainer::kOwning);
}

UExtCustomViewSettings::UExtCustomViewSettings(const UExtCustomViewSettings& other)
    : UCustomViewSettings(other), category(other.category) {
    groups.setOwnership(CmContainer::kOwning);
    // Groups are copied by their definition alone: name, parent, style and attachment. Their views
    // are not carried over; the copy has to build its own.
    for (int32 i = 0; i < other.groups.getCount(); ++i) {
        const auto* each = static_cast<const UCustomSettingsGroup*>(other.groups.at(i));
        groups.add(new UCustomSettingsGroup(each->name.str(), each->parent.str(), each->style, each->attachment));
    }
}

UExtCustomViewSettings::~UExtCustomViewSettings() {
    changed(kDestroyed);
    if ((flags & kCommands) && !category.isEmpty()) GCommandManager::global().removeHandler(this);
    // ShowItem and SetVariant messages posted by update may still be waiting, and must not be
    // delivered to a destroyed object.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    // The values can outlive the settings, so they are detached here before the items go.
    for (int32 i = 0; i < items.getCount(); ++i)
        static_cast<UExtCustomSettingsItem*>(items.at(i))->peekVisibleValue()->setController(nullptr, 0, false);
}

bool UExtCustomViewSettings::registerCommands() {
    // Having nothing to register counts as success.
    if (!(flags & kCommands) || category.isEmpty()) return true;
    GCommandManager& manager = GCommandManager::global();
    bool anyCommand = false;
    for (int32 i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UExtCustomSettingsItem*>(items.at(i));
        if (item->command.isEmpty()) continue;
        anyCommand = true;
        GCommand* command = manager.findOrCreateCommand(category.str(), item->command.str(),
                                                        UTranslator::translate(item->command.str()));
        if (!command || item->shortcut.isEmpty()) continue;
        // Keys compare as bindings: two function keys have no character, and == would find F2
        // already bound as F1.
        const uint32 wanted = item->shortcut.getBindingKey();
        bool bound = false;
        for (int32 k = 0; k < command->countKeys() && !bound; ++k)
            bound = command->getKey(k).getBindingKey() == wanted;
        // The shortcut is added beside the keys the command already has, and a second registration
        // adds no duplicate.
        if (!bound) command->addKey(item->shortcut);
    }
    // One handler serves all the commands, so it is added once after the loop, and only if some
    // item has a command.
    if (anyCommand) manager.addHandler(this);
    return true;
}

bool UExtCustomViewSettings::restoreState() {
    // The result tells only of the base's part; a missing window position does not change it.
    const bool restored = UCustomViewSettings::restoreState();
    UWindow* window = view ? view->getWindow() : nullptr;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (window && !name.isEmpty() && pool)
        if (CmObject* stored = pool->getObject(name.str(), kWindowPosKey, "UPoint", 0))
            window->setPosition(*static_cast<UPoint*>(stored));
    return restored;
}

void UExtCustomViewSettings::storeState() {
    UCustomViewSettings::storeState();
    UWindow* window = view ? view->getWindow() : nullptr;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!window || name.isEmpty() || !pool) return;
    auto* position = new UPoint;
    window->getPosition(*position);
    // On success the pool keeps the new object; on failure it still belongs to this method and is
    // released.
    if (!pool->setObject(name.str(), kWindowPosKey, position, 0)) position->release();
}

bool UExtCustomViewSettings::getItemShortcut(UCustomSettingsItem* plain, UKeyCode& out) {
    auto* item = static_cast<UExtCustomSettingsItem*>(plain);
    if (!item || !(flags & kCommands) || category.isEmpty() || item->command.isEmpty()) return false;
    CmLinkedList found;
    // The list only borrows the key commands, which stay with the command manager, so it must not
    // release them.
    found.setOwnership(CmContainer::kNone);
    GCommandManager::global().findKeyCommands(category.str(), item->command.str(), found);
    if (found.getCount() == 0) return false;
    // The key comes from the command manager, not from the item's shortcut, so a changed binding
    // is reported as it is now. With several bindings the first one counts.
    out = static_cast<GKeyCommand*>(found.at(0))->getKey();
    // The cast keeps toupper within its defined range for characters above 127, which may be
    // negative as plain char.
    out.character = char(std::toupper(static_cast<unsigned char>(out.character)));
    return true;
}

int32 UExtCustomViewSettings::interpret(FMessage* message, bool perform) {
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    // The result is -1 without an action, 0 for a command that belongs to no item here, and 1 for
    // one that is handled.
    if (!action) return -1;
    if (!sameName(action->getCategory(), category)) return 0;
    UExtCustomSettingsItem* item = nullptr;
    for (int32 i = 0; i < items.getCount() && !item; ++i) {
        auto* each = static_cast<UExtCustomSettingsItem*>(items.at(i));
        if (!each->command.isEmpty() && sameName(each->command, action->getName())) item = each;
    }
    if (!item) return 0;
    const bool set = item->peekVisibleValue()->getValue() != 0;
    // A shown item may be hidden whatever its condition says; only showing one needs the condition
    // to hold.
    const bool mayAct = set || isItemEnabled(item);
    if (!perform) return mayAct ? 1 : 0;
    // The command toggles the item. When performing, a blocked command also returns 1, whereas the
    // mere question returns 0 for it.
    if (mayAct) showItem(item, !set);
    return 1;
}

void UExtCustomViewSettings::addGroup(UCustomSettingsGroup* group) {
    // The caller's reference passes to the list; if the list refuses the group, that reference is
    // dropped here.
    if (group && !groups.add(group)) group->release();
}

UCustomSettingsGroup* UExtCustomViewSettings::findGroup(const char* groupName) const {
    if (!groupName) return nullptr;
    for (int32 i = 0; i < groups.getCount(); ++i) {
        auto* group = static_cast<UCustomSettingsGroup*>(groups.at(i));
        if (std::strcmp(group->name.str(), groupName) == 0) return group;
    }
    return nullptr;
}

int32 UExtCustomViewSettings::getItemIndexInGroup(UExtCustomSettingsItem* item) const {
    if (!item || item->groupName.isEmpty()) return 0;
    int32 index = 0;
    // Counts the shown items of the same group that stand before this one. With A shown, B hidden
    // and C shown ahead of D, D gets index 2. The item's own hidden flag plays no part, so
    // showItem can ask before it marks the item as shown.
    for (int32 i = 0; i < items.getCount() && items.at(i) != item; ++i) {
        const auto* each = static_cast<const UExtCustomSettingsItem*>(items.at(i));
        if (sameName(each->groupName, item->groupName) && !each->isHidden()) ++index;
    }
    return index;
}

namespace {
// A name as one part of a defaults-group path: a backslash would make it two parts.
std::string groupPart(const FString& text) {
    std::string out = text.str();
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

UWindow* windowOf(UView* view) {
    return view ? view->getWindow() : nullptr;
}

// Window style bits of a floating item's view.
constexpr int32 kFloatingStyle = 0xd2, kResizable = 0x1, kStoreSize = 0x1000, kStoreLocation = 0x2000;
} // namespace

void UExtCustomViewSettings::floatItem(UExtCustomSettingsItem* item, bool show) {
    if (!item) return;
    if (!show) {
        // The item is not marked as hidden here; the "Before Close" branch of notify does that and
        // clears the view link, just as when the user closes the window.
        if (UWindow* window = windowOf(item->view)) window->close();
        return;
    }
    auto* controller = new UFloatingItemController(this);
    UView* made = createItemView(item, controller);
    // The local reference is dropped whether or not a view was made.
    controller->release();
    if (!made) return;
    // Only a base view can move into a window of its own; the window then holds it.
    if (!made->isKindOf("UBaseView")) {
        made->release();
        return;
    }
    {
        auto* base = static_cast<UBaseView*>(made);
        // Settings named "Main" with an item "Mixer" store their state under
        // "Main\Mixer\Floating".
        base->setStateGroup((groupPart(name) + "\\" + groupPart(item->name) + "\\Floating").c_str());
        int32 style = base->getWindowStyle();
        // A style of 0 counts as not set. The default 0xd2 has no resizable bit, so it ends as
        // 0x20d2 and stores only the location; a style of 0x1 ends as 0x3001 and stores the size
        // too.
        if (style == 0) style = kFloatingStyle;
        if (style & kResizable) style |= kStoreSize;
        base->setWindowStyle(style | kStoreLocation);
        if (base->getName().isEmpty()) {
            // A view without a name gets a window title such as "App - Mixer", or the
            // application's name alone if the item has no title.
            std::string title = UApplication::getApplication() ? UApplication::getApplication()->getName() : "";
            if (!item->title.isEmpty()) title += std::string(" - ") + item->title.str();
            base->setName(title.c_str());
        }
        const URect frame = base->getFrame();
        // A frame away from 0, 0 is taken as the wanted place of the window.
        const bool atOrigin = frame.left == 0 && frame.top == 0;
        if (!atOrigin) base->setWindowPosition(UPoint(frame.left, frame.top));
        UWindow* window = base->windowize(UBaseView::kUserChoice, atOrigin, true);
        // The window holds the view now, so the local reference goes. If no window came about, the
        // item stays hidden and without a view.
        made->release();
        if (!window) return;
    }
    item->view = made;
    item->setHidden(false);
    updateValues();
}

void UExtCustomViewSettings::closeFloatingWindows() {
    for (int32 i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UExtCustomSettingsItem*>(items.at(i));
        if (item->isFloating() && item->view)
            if (UWindow* window = windowOf(item->view)) window->close();
    }
}

void UExtCustomViewSettings::clearViews() {
    // The windows are found through the items' view links, so they must be closed before the links
    // are cleared.
    closeFloatingWindows();
    for (int32 i = 0; i < items.getCount(); ++i)
        static_cast<UExtCustomSettingsItem*>(items.at(i))->view = nullptr;
    UCustomViewSettings::clearViews();
}

void UExtCustomViewSettings::buildViews(URect& bounds) {
    if (!view) return;
    // Without groups the base lays out the items, and only the values remain to be refreshed here.
    if (groups.getCount() == 0) {
        UCustomViewSettings::buildViews(bounds);
        updateValues();
        return;
    }
    const bool separated = (flags & kSeparators) != 0;
    UCustomGroupView* root = nullptr;
    auto makeGroupView = [&](UCustomSettingsGroup* group, int32 attachment) {
        auto* groupView = new UCustomGroupView(group, separated);
        groupView->setAttachment(int16(attachment));
        for (int32 i = 0; i < items.getCount(); ++i) {
            auto* item = static_cast<UExtCustomSettingsItem*>(items.at(i));
            if (!sameName(item->groupName, group->name)) continue;
            // A hidden item gets no view but is still added to its group view.
            item->view = item->isHidden() ? nullptr : createItemView(item, this);
            groupView->addItem(item);
        }
        return groupView;
    };
    for (int32 i = 0; i < groups.getCount(); ++i) {
        auto* group = static_cast<UCustomSettingsGroup*>(groups.at(i));
        UCustomGroupView* groupView = makeGroupView(group, group->attachment);
        // A group with a parent is left unattached for now, because its parent may come later in
        // the list.
        if (!group->parent.isEmpty()) continue;
        // A later root wins; the earlier one goes with its items' views, whose links are cleared
        // so that no item points at a freed view.
        if (root) discardGroupView(root);
        root = groupView;
    }
    if (!root) {
        // If no group is without a parent, one is made and kept in the list, so there is a root
        // for the others to hang on.
        auto* made = new UCustomSettingsGroup(kRootGroup, nullptr, 0, 0);
        groups.add(made);
        root = makeGroupView(made, UView::kAttachMask);
    }
    for (int32 i = 0; i < groups.getCount(); ++i) {
        auto* group = static_cast<UCustomSettingsGroup*>(groups.at(i));
        UCustomGroupView* groupView = group->view;
        if (group->parent.isEmpty() || !groupView || groupView == root) continue;
        UCustomSettingsGroup* parent = findGroup(group->parent.str());
        // A parent that is unknown, has no view or is the group itself is replaced by the root.
        // For a cycle, take A with parent B and B with parent A: A goes into B, then B, already an
        // ancestor of A, goes into the root.
        UView* target = parent && parent != group && parent->view ? static_cast<UView*>(parent->view) : root;
        // Parents that form a cycle would nest a group inside itself: the group goes to the root.
        if (target != root && groupView->isAncestorOf(target)) target = root;
        if (!target->addView(groupView)) discardGroupView(groupView);
    }
    if (UWindow* window = view->getWindow())
        if (window->isMaximized()) window->setMaximized(false);
    bounds = URect(0, 0, root->getWidth(), root->getHeight());
    view->addView(root);
    // The surrounding views change by the difference: a root of 500 by 300 in a view of 400 by 320
    // gives 100 and -20.
    UCustomGroupView::growAncestors(view, root->getWidth() - view->getWidth(), root->getHeight() - view->getHeight());
    root->updateSizeLimits();
    for (int32 i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UExtCustomSettingsItem*>(items.at(i));
        if (!item->isFloating() || item->isHidden()) continue;
        // showItem returns at once when the item already has the wanted state, so the flag is set
        // to hidden first to make it open the window. If that fails, the item rightly remains
        // hidden.
        item->setHidden(true);
        showItem(item, true);
    }
    updateValues();
}

UCustomGroupView* UExtCustomViewSettings::groupViewFor(const UExtCustomSettingsItem* item) const {
    // An item whose group is unnamed, unknown or without a view falls back to the first parentless
    // group that has one.
    if (const UCustomSettingsGroup* group = item->groupName.isEmpty() ? nullptr : findGroup(item->groupName.str()))
        if (group->view) return group->view;
    for (int32 i = 0; i < groups.getCount(); ++i) {
        auto* group = static_cast<UCustomSettingsGroup*>(groups.at(i));
        if (group->parent.isEmpty() && group->view) return group->view;
    }
    return nullptr;
}

void UExtCustomViewSettings::hideInGroup(UExtCustomSettingsItem* item) {
    // Hiding one item can make the conditions of others fail, and theirs in turn. If B depends on
    // A and C on B, hiding A takes B and then C along. An item queued twice is skipped the second
    // time by its hidden flag.
    std::vector<UExtCustomSettingsItem*> pending{item};
    while (!pending.empty()) {
        UExtCustomSettingsItem* hiding = pending.back();
        pending.pop_back();
        if (hiding->isHidden()) continue;
        if (UCustomGroupView* from = groupViewFor(hiding)) from->removeItem(hiding);
        // The flag must be set before the conditions are evaluated below, since checkCondition
        // answers by it.
        hiding->setHidden(true);
        UIWizard* wizard = UIWizard::peekInstance();
        for (int32 i = 0; i < items.getCount(); ++i) {
            auto* other = static_cast<UExtCustomSettingsItem*>(items.at(i));
            if (other == hiding || other->isHidden() || other->condition.isEmpty() || hiding->name.isEmpty()) continue;
            // This is only a rough text search, so "Mix" is also found in a condition on "Mixer";
            // evaluating the condition then decides. Without a wizard the match alone is enough to
            // hide the item.
            if (std::string_view(other->condition.str()).find(hiding->name.str()) == std::string_view::npos) continue;
            if (!wizard || !wizard->evaluateCondition(other->condition, this)) pending.push_back(other);
        }
    }
}

void UExtCustomViewSettings::showItem(UCustomSettingsItem* plain, bool show) {
    auto* item = static_cast<UExtCustomSettingsItem*>(plain);
    if (!item || item->isHidden() == !show) return;
    if (item->isFloating()) {
        floatItem(item, show);
        return;
    }
    if (groups.getCount() == 0) {
        // Without groups no single view can be put in or taken out, so the flag is changed and
        // everything is rebuilt from it.
        item->setHidden(!show);
        rebuild();
        updateValues();
        return;
    }
    UCustomGroupView* groupView = groupViewFor(item);
    if (!groupView) {
        // With no group view to change, the flag alone is kept, and the next buildViews goes by
        // it.
        item->setHidden(!show);
        return;
    }
    UWindow* window = view ? view->getWindow() : nullptr;
    // The steps below are drawn in one go. If a caller has already suspended drawing, it stays
    // suspended and the caller resumes it.
    const bool wasSuspended = window && window->isDrawingSuspended();
    if (window && !wasSuspended) window->setDrawingSuspended(true);
    if (show) {
        item->view = createItemView(item, this);
        groupView->insertItem(item, getItemIndexInGroup(item));
        item->setHidden(false);
    } else {
        hideInGroup(item);
    }
    updateValues();
    if (window && !wasSuspended) {
        window->setDrawingSuspended(false);
        window->update(true);
    }
}

void UExtCustomViewSettings::updateValues() {
    for (int32 i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UExtCustomSettingsItem*>(items.at(i));
        UValue* value = item->getVisibleValue(this);
        // An item that is not hidden but has no view counts as not shown.
        value->setValue(!item->isHidden() && item->view ? 1 : 0);
        value->setEnabled(!item->isFixed() && isItemEnabled(item));
    }
    // Of the variants only the current one has the value 1, as with a set of radio buttons.
    for (int32 v = 0; v < variants.getCount(); ++v)
        static_cast<UExtCustomSettingsItem*>(variants.at(v))->getVisibleValue(this)->setValue(v == variant ? 1 : 0);
}

UValue* UExtCustomViewSettings::getItemValue(const char* itemName) {
    auto* item = static_cast<UExtCustomSettingsItem*>(findItem(itemName));
    return item ? item->getVisibleValue(this) : nullptr;
}

CmObject* UExtCustomViewSettings::getValue(const char* valueName) {
    const size_t prefix = std::strlen(kVisiblePrefix);
    // The rest of the name after the prefix is looked up as an item name; if there is no such
    // item, the base gets the whole name.
    if (valueName && std::strncmp(valueName, kVisiblePrefix, prefix) == 0)
        if (UValue* value = getItemValue(valueName + prefix)) return value;
    return UCustomViewSettings::getValue(valueName);
}

bool UExtCustomViewSettings::checkCondition(const char* conditionName) {
    // An item's name used as a condition holds while the item is shown, and takes precedence over
    // a condition of the same name in the base.
    if (UCustomSettingsItem* item = findItem(conditionName)) return !item->isHidden();
    return UCustomViewSettings::checkCondition(conditionName);
}

void UExtCustomViewSettings::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || value->getTag() != UExtCustomSettingsItem::kVisibleTag || !FMessenger::instance) return;
    for (int32 i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UExtCustomSettingsItem*>(items.at(i));
        if (item->peekVisibleValue() != value) continue;
        if (value->getValue() == 0 || isItemEnabled(item)) {
            // The change is posted instead of made here, because showItem may remove the very view
            // whose control is still reporting the switch.
            auto* post = new FMessage("ShowItem");
            post->setObject("Item", item, 0);
            FMessenger::instance->post(static_cast<CmObject*>(this), post);
        }
        return;
    }
    for (int32 v = 0; v < variants.getCount(); ++v) {
        auto* each = static_cast<UExtCustomSettingsItem*>(variants.at(v));
        if (each->peekVisibleValue() != value) continue;
        if (value->getValue() == 0) {
            // A variant cannot be switched off by itself, only by choosing another, so the value
            // is set back.
            value->setValue(1);
        } else if (v == variant) {
            // Choosing the current variant again needs no rebuild.
            updateValues();
        } else {
            auto* post = new FMessage("SetVariant");
            post->setInt("Variant", v);
            FMessenger::instance->post(static_cast<CmObject*>(this), post);
        }
        return;
    }
}

int32 UExtCustomViewSettings::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ShowItem")) {
        CmObject* object = message->getObject("Item");
        auto* item = object ? dynamic_cast<UExtCustomSettingsItem*>(object) : nullptr;
        // The item may have left the list between posting and delivery.
        if (!item || positionOfItem(item) < 0) return -1;
        // The value is read now, not when the message was posted. After a quick on and off both
        // messages see 0, and showItem has nothing to do for an item that was hidden all along.
        showItem(item, item->peekVisibleValue()->getValue() != 0);
        return 1;
    }
    if (message->hasName("SetVariant")) {
        variant = int16(message->getInt("Variant"));
        rebuild();
        return 0;
    }
    if (message->hasName("Interpret")) return interpret(message, true);
    if (message->hasName("CanInterpret")) return interpret(message, false);
    if (message->hasName("Before Close")) {
        if (CmObject* closing = message->getObject("Window"))
            for (int32 i = 0; i < items.getCount(); ++i) {
                auto* item = static_cast<UExtCustomSettingsItem*>(items.at(i));
                if (!item->isFloating() || !item->view || item->view->getWindow() != closing) continue;
                // The link is cleared before the window takes the view along, so updateValues
                // below already sees the item as not shown.
                item->view = nullptr;
                item->setHidden(true);
                updateValues();
                break;
            }
        return UCustomViewSettings::notify(message);
    }
    if (message->hasName("MenuSelect")) {
        handleMenuSelection(dynamic_cast<UMenuItem*>(message->getObject("MenuItem")));
        return 1;
    }
    // The object and the controller face share this entry: the rest is the delegate's.
    return UCustomViewSettings::notify(message);
}
