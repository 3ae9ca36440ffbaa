/*
 * Holds what the editing tools share: a list of options with one current tag, a cursor mode, and
 * access to the modifier sets kept in a global pool. The current tag ties the parts together, as
 * it selects the icon and the cursor and is sent to the viewer in a "ToolConfigure" message. A
 * cursor mode from 1 to 5 takes precedence over the option's cursor. The modifier functions are
 * independent of any tool's state and work on the pool alone.
 */
#include "framework/edit/GTool.h"

#include "framework/edit/GEditModifiers.h"
#include "framework/edit/GManipulator.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"

GTool::GTool(GViewer* viewer) : viewer(viewer) {
    options.setOwnership(CmContainer::kOwning);
}

GTool::GTool(const GTool& other)
    : CmObject(other), flags(other.flags), optionTag(other.optionTag), cursorMode(other.cursorMode) {
    options.setOwnership(CmContainer::kOwning);
    // The list owns its elements, so the copy needs clones; sharing them would have two lists
    // disposing of the same options. The viewer is not taken over from the other tool.
    for (CmLinkedListNode* node = other.options.getHead(); node; node = node->next)
        options.add(node->element->clone());
}

GTool::~GTool() {
    options.removeAll();
}

bool GTool::finishManipulation(GManipulator* manipulator) {
    return manipulator && manipulator->finish();
}

void GTool::sendConfigure() {
    // Without a viewer there is nobody to tell, and -1 means that no option is current.
    if (!viewer || optionTag == -1) return;
    FMessage configure("ToolConfigure");
    configure.setInt("OptionTag", optionTag);
    configure.setObject("Tool", this, 0);
    viewer->notify(&configure);
}

void GTool::setViewer(GViewer* newViewer) {
    // Stored first, so that the configuration goes to the new viewer.
    viewer = newViewer;
    sendConfigure();
}

UCursor* GTool::getCursor(const UPoint& where) {
    switch (cursorMode) {
    case 1:
        return UCursor::getCursor(6);
    case 2:
        return UCursor::getCursor(7);
    case 3:
        return UCursor::createThemeCursor(8);
    case 4:
        return UCursor::createThemeCursor(7);
    case 5:
        return UCursor::getCursor(11);
    default:
        break;
    }
    if (optionTag >= 0)
        for (CmLinkedListNode* node = options.getHead(); node; node = node->next) {
            auto* option = static_cast<GToolOption*>(node->element);
            if (option->tag != optionTag) continue;
            if (option->cursor) {
                // The caller gets a reference of its own, and the option keeps the one it holds.
                option->cursor->addRef();
                return option->cursor;
            }
            // The option with the current tag has no cursor, so the search ends and the arrow is
            // used.
            break;
        }
    return UCursor::getCursor(0);
}

UBitmap* GTool::getIcon() {
    if (optionTag < 0) return nullptr;
    for (CmLinkedListNode* node = options.getHead(); node; node = node->next) {
        auto* option = static_cast<GToolOption*>(node->element);
        // Handed out without an added reference, unlike the cursor above, so the icon stays
        // borrowed from the option.
        if (option->tag == optionTag) return option->icon;
    }
    return nullptr;
}

void GTool::setOptionTag(int32 tag) {
    // The tag is stored before anyone is told, so dependents and the viewer both read the new
    // value. Choosing the current tag again is announced too.
    optionTag = tag;
    changed(1);
    sendConfigure();
}

void GTool::addOption(const char* name, int32 tag, UBitmap* icon, UCursor* cursor) {
    // The first option becomes the current one silently: neither dependents nor the viewer are
    // told here.
    if (options.getCount() == 0) optionTag = tag;
    options.add(new GToolOption(name, tag, icon, cursor));
}

void GTool::selectOption(int32 index) {
    if (index < 0 || index >= options.getCount()) return;
    setOptionTag(getOption(index)->tag);
}

int32 GTool::getOptionIndex() const {
    int32 index = 0;
    for (CmLinkedListNode* node = options.getHead(); node; node = node->next, ++index)
        if (static_cast<GToolOption*>(node->element)->tag == optionTag) return index;
    return -1;
}

bool GTool::hasOption(const char* name, int32 tag) const {
    for (CmLinkedListNode* node = options.getHead(); node; node = node->next) {
        auto* option = static_cast<GToolOption*>(node->element);
        // Both must match, and the name is compared as an FString, by content and not by pointer.
        if (option->tag == tag && option->name == FString(name)) return true;
    }
    return false;
}

bool GTool::setCursorMode(int32 mode) {
    // The result tells the caller whether anything changed; the cursor itself is not set here.
    if (mode == cursorMode) return false;
    cursorMode = mode;
    return true;
}

UBitmap* GTool::getSkinBitmap(const char* name) {
    // Falls back to the instance that peekInstance reports when no wizard is current; without
    // either there is no bitmap.
    UIWizard* wizard = UIWizard::getCurrent() ? UIWizard::getCurrent() : UIWizard::peekInstance();
    return wizard ? wizard->getDescription().getBitmap(name, true) : nullptr;
}

// --- the edit modifiers of the tools ---

namespace {
int32 dragDropModifiers(const char* action, int32 fallback) {
    GEditModifiers* set = GEditModifierPool::getModifierPool().find(GTool::kDragDropGroup);
    // The fallback applies only when the whole set is missing. Once it is registered, its own
    // answer counts, even for an action it does not list.
    return set ? set->getModifiers(action) : fallback;
}
} // namespace

int32 GTool::getCopyModifiers() {
    return dragDropModifiers("Copy", 2);
}
int32 GTool::getSharedCopyModifiers() {
    return dragDropModifiers("Shared Copy", 3);
}
int32 GTool::getConstraintModifiers() {
    return dragDropModifiers("Constraint Direction", 4);
}

void GTool::registerDragModifiers(int32 copy, int32 sharedCopy, int32 constraint) {
    auto* set = new GEditModifiers(kDragDropGroup);
    set->setModifiers("Copy", copy);
    set->setModifiers("Shared Copy", sharedCopy);
    set->setModifiers("Constraint Direction", constraint);
    GEditModifierPool::getModifierPool().add(set);
}

void GTool::setSelectToolModifiers(const char* action, int32 combination) {
    GEditModifierPool& pool = GEditModifierPool::getModifierPool();
    GEditModifiers* set = pool.find(kSelectToolGroup);
    // The set is created on first use and found again later, so combinations for different actions
    // collect in one set.
    if (!set) {
        set = new GEditModifiers(kSelectToolGroup);
        pool.add(set);
    }
    set->setModifiers(action, combination);
}

bool GTool::isSelectToolModifier(const char* action) {
    GEditModifiers* set = GEditModifierPool::getModifierPool().find(kSelectToolGroup);
    if (!set) return false;
    const int32 combination = set->getModifiers(action);
    UController* controller = UController::getController();
    // The modifiers must match exactly: a combination of 3 is not met by 1 or by 7. A combination
    // of 0 does not match even when no key is held.
    return combination != 0 && controller && combination == controller->getModifiers();
}
