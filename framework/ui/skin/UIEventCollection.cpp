#include "framework/ui/skin/UIEventCollection.h"

#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatModuleEnd.h"

#include <algorithm>

const char* const UIEventCollection::kEventNames[UIEventEntry::kSlotCount] = {
    "onMouseover", "onMouseout", "onMousedown", "onMouseup", "onSwitchon", "onSwitchoff"};

void UIEventHandler::finished() {
    if (ownerEntry) ownerEntry->clearActiveHandler();
}

UIEventEntry::~UIEventEntry() {
    for (UIEventHandler*& handler : handlers)
        if (handler) {
            handler->setOwnerEntry(nullptr);
            releaseObject(handler);
        }
}

UIEventHandler* UIEventEntry::getHandler(int32 index) const {
    return index >= 0 && index < kSlotCount ? handlers[index] : nullptr;
}

void UIEventEntry::setHandler(int32 index, UIEventHandler* handler) {
    if (index < 0 || index >= kSlotCount) {
        if (handler) handler->release();
        return;
    }
    UIEventHandler* old = handlers[index];
    if (old == handler) {
        // The slot holds its reference already.
        if (handler) handler->release();
        return;
    }
    // A running reaction that is replaced stops first: the entry must not point at a handler
    // that is gone.
    if (old && old == active) {
        old->stop(true);
        active = nullptr;
    }
    handlers[index] = handler;
    if (handler) handler->setOwnerEntry(this);
    if (old) {
        old->setOwnerEntry(nullptr);
        old->release();
    }
}

void UIEventEntry::activate(int32 index) {
    UIEventHandler* handler = getHandler(index);
    if (handler) {
        if (active && active != handler) active->stop(true);
        active = handler;
        handler->execute();
    } else if (active) {
        active->stop(false);
    }
}

namespace {

// Lives as long as the module: a plug-in a host unloads frees it at its end.
std::atomic<UIEventCollection*> collection{nullptr};

} // namespace

UIEventCollection& UIEventCollection::getInstance() {
    return plat::moduleSingleton(collection);
}

UIEventCollection* UIEventCollection::findInstance() {
    return collection.load(std::memory_order_acquire);
}

UIEventCollection::~UIEventCollection() {
    for (auto& [view, entry] : entries)
        entry->release();
}

UIEventEntry* UIEventCollection::findEntry(const UView* view) const {
    for (const auto& [key, entry] : entries)
        if (key == view) return entry;
    return nullptr;
}

void UIEventCollection::add(UView* view, int32 index, UIEventHandler* handler) {
    if (!view) {
        if (handler) handler->release();
        return;
    }
    UIEventEntry* entry = findEntry(view);
    if (!entry) {
        entry = new UIEventEntry;
        entries.emplace_back(view, entry);
    }
    entry->setHandler(index, handler);
}

void UIEventCollection::removeView(UView* view) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [view](const auto& pair) { return pair.first == view; });
    if (found != entries.end()) {
        UIEventEntry* entry = found->second;
        entries.erase(found);
        if (hoveredEntry == entry) hoveredEntry = nullptr;
        entry->release();
    }
    if (hoveredView == view) {
        hoveredView = nullptr;
        hoveredEntry = nullptr;
    }
}

UIEventHandler* UIEventCollection::getHandler(UView* view, int32 index) const {
    UIEventEntry* entry = findEntry(view);
    return entry ? entry->getHandler(index) : nullptr;
}

int32 UIEventCollection::fireEvent(UView* view, int32 index) {
    UIEventEntry* entry = findEntry(view);
    if (!entry) return 0;
    // A handler may end the view's entry while it runs.
    entry->addRef();
    entry->activate(index);
    entry->release();
    return 1;
}

bool UIEventCollection::reachesWindow(UWindow* window) {
    UDesktop* desktop = UDesktop::getDesktop();
    UWindow* modal = desktop ? desktop->getFrontModalWindow() : nullptr;
    return !modal || (window && window->getWindow() == modal);
}

UIEventEntry* UIEventCollection::findEntryAt(UView* parent, const UPoint& where) const {
    if (!parent) return nullptr;
    for (int32 i = 0; i < parent->countChildren(); ++i) {
        UView* child = parent->getChild(i);
        if (!child || !child->isVisible()) continue;
        UPoint local(where);
        child->parentToLocal(local);
        if (!child->hitTest(local)) continue;
        if (UIEventEntry* inner = findEntryAt(child, local)) return inner;
        if (UIEventEntry* own = findEntry(child)) return own;
    }
    return nullptr;
}

void UIEventCollection::handleClick(UWindow* window, const UPoint& where, int32 index) {
    if (!window || !reachesWindow(window)) return;
    UIEventEntry* entry = findEntryAt(window, where);
    if (!entry) return;
    entry->addRef();
    entry->activate(index);
    entry->release();
}

void UIEventCollection::handleMouseDown(UWindow* window, const UPoint& where) {
    handleClick(window, where, kMouseDown);
}

void UIEventCollection::handleMouseUp(UWindow* window, const UPoint& where) {
    handleClick(window, where, kMouseUp);
}

void UIEventCollection::handleMouseMoved(UWindow* window, const UPoint& where) {
    if (!window || !reachesWindow(window)) return;
    UView* view = window->findViewAt(where, true);
    if (!view) view = window;
    if (view == hoveredView || (view != window && !view->isVisible())) return;
    if (UIEventEntry* left = hoveredEntry) {
        hoveredEntry = nullptr;
        left->addRef();
        left->activate(kMouseOut);
        left->release();
    }
    if (UIEventEntry* entry = findEntry(view)) {
        hoveredEntry = entry;
        entry->activate(kMouseOver);
    }
    hoveredView = view;
}
