/*
 * Keeps a group of viewers working as one unit by passing them messages, change notices,
 * cross-hair positions and clones of the current tool. The order of the viewer list carries
 * meaning: setCurrentViewer moves a viewer to the head, and getFocusViewer searches from the head,
 * so the viewer made current last is asked first. Listed viewers are served, while those in
 * linkedViewers merely point here and are remembered so that the destructor can clear their link.
 * A viewer is in at most one of the two lists.
 */
#include "framework/edit/GEditUnitController.h"

#include "framework/edit/GEditController.h"
#include "framework/edit/GEditFrame.h"
#include "framework/edit/GTool.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/FString.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>

GEditUnitController::GEditUnitController() {
    // The viewer list holds references of its own. The tool list takes over the one it is handed,
    // so addTool and the copy constructor release nothing after adding.
    viewers.setOwnership(CmContainer::kShared);
    tools.setOwnership(CmContainer::kOwning);
}

// Both units list the same viewers, but the tools are cloned. The viewers are not told about the
// copy: they go on naming the unit they named before, and linkedViewers starts empty.
GEditUnitController::GEditUnitController(const GEditUnitController& other)
    : FController(other), editController(other.editController), mainView(other.mainView) {
    viewers.setOwnership(CmContainer::kShared);
    tools.setOwnership(CmContainer::kOwning);
    for (CmLinkedListNode* node = other.viewers.getHead(); node; node = node->next)
        viewers.add(node->element);
    for (CmLinkedListNode* node = other.tools.getHead(); node; node = node->next)
        tools.add(node->element->clone());
    currentTool = other.currentTool;
    // The destructor of each unit releases the current tool, so the copy needs a reference of its
    // own.
    if (currentTool) currentTool->addRef();
}

GEditUnitController::~GEditUnitController() {
    releaseObject(currentTool);
    currentTool = nullptr;
    // The cast gives null for a null main view and for one that is not a frame. A frame that has
    // since been given another unit keeps it.
    if (auto* frame = dynamic_cast<GEditFrame*>(mainView); frame && frame->getUnitController() == this)
        frame->setUnitController(nullptr);
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next) {
        auto* viewer = static_cast<GViewer*>(node->element);
        // A viewer may be listed by a copy of this unit or have moved on, so the link is cleared
        // only where it still leads here.
        if (viewer->getUnitController() == this) viewer->setUnitController(nullptr);
    }
    // Viewers that only named this unit must not keep a dangling link.
    const std::vector<GViewer*> linked = std::move(linkedViewers);
    // The loop walks a local vector, so a call to forgetLinkedViewer from within it cannot disturb
    // the iteration.
    for (GViewer* viewer : linked)
        if (viewer->getUnitController() == this) viewer->setUnitController(nullptr);
    tools.removeAll();
    viewers.removeAll();
}

void GEditUnitController::addTool(GTool* tool) {
    if (tool) tools.add(tool);
}

// Null, listed and already noted viewers are passed over, so calling this repeatedly is harmless.
void GEditUnitController::noteLinkedViewer(GViewer* viewer) {
    if (viewer && !viewers.containsPointer(viewer) &&
        std::find(linkedViewers.begin(), linkedViewers.end(), viewer) == linkedViewers.end())
        linkedViewers.push_back(viewer);
}

void GEditUnitController::forgetLinkedViewer(GViewer* viewer) {
    // Compares pointers without touching the viewer; one that was never noted changes nothing.
    linkedViewers.erase(std::remove(linkedViewers.begin(), linkedViewers.end(), viewer), linkedViewers.end());
}

bool GEditUnitController::getDefaultsKey(FString& name, int32& version) {
    name = getClassName();
    version = 0;
    return true;
}

// The flag is not consulted: the title is set on gaining and on losing the active state. A unit
// that does not override getWindowTitle leaves the window's name alone.
void GEditUnitController::activeStateChanged(bool active) {
    if (!editController) return;
    FString title;
    UWindow* window = editController->findWindow();
    if (window && getWindowTitle(title)) window->setName(title.str());
}

bool GEditUnitController::activate() {
    return editController ? editController->setActiveUnit(this) : false;
}

bool GEditUnitController::isActive() {
    return editController && editController->getActiveUnit() == this;
}

void GEditUnitController::setCurrentViewer(GViewer* viewer) {
    // With the list A, B, C, making C current gives C, A, B; the others keep their relative order.
    // A viewer already at the head needs no move.
    if (!viewer || viewers.getCount() == 0 || viewers.getHead()->element == viewer) return;
    if (!viewers.containsPointer(viewer)) return;
    // The list's own reference moves with the viewer.
    viewer->addRef();
    viewers.remove(viewer);
    viewers.insertAt(0, viewer);
    // Balances the addRef above, which kept the viewer alive between leaving the list and entering
    // it again.
    viewer->release();
}

void GEditUnitController::giveTool(GViewer* viewer) {
    if (!(viewer->getViewerFlags() & GViewer::kViewerTakesUnitTool)) return;
    if (!currentTool) {
        viewer->setTool(nullptr);
        return;
    }
    // Each viewer gets a separate clone, so state that one viewer's tool gathers during a gesture
    // does not reach the others.
    auto* copy = static_cast<GTool*>(currentTool->clone());
    viewer->setTool(copy);
    // Drops the reference that came with the clone; from here on the viewer alone keeps it.
    copy->release();
}

bool GEditUnitController::setTool(GTool* tool) {
    // The new one first: it may be the one held now.
    if (tool) tool->addRef();
    // Had the old tool been released first, setting the same tool again could destroy it before it
    // was stored.
    releaseObject(currentTool);
    currentTool = tool;
    // Runs for a null tool too, which is how the viewers lose theirs.
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next)
        giveTool(static_cast<GViewer*>(node->element));
    return true;
}

void GEditUnitController::addViewer(GViewer* viewer) {
    if (!viewer || viewers.containsPointer(viewer)) return;
    // Leaving the linked list before joining the viewers keeps the two lists disjoint.
    forgetLinkedViewer(viewer);
    viewers.add(viewer);
    viewer->setUnitController(this);
    // Without a current tool the viewer keeps whatever tool it came with, unlike setTool(nullptr),
    // which clears it.
    if (currentTool) giveTool(viewer);
}

void GEditUnitController::removeViewer(GViewer* viewer) {
    if (!viewer) return;
    // The list may hold the last reference, and the viewer is still used after it has been
    // removed.
    viewer->addRef();
    const bool listed = viewers.remove(viewer);
    forgetLinkedViewer(viewer);
    if (listed && viewer->getUnitController() == this) viewer->setUnitController(nullptr);
    viewer->release();
}

GViewer* GEditUnitController::getViewer(int32 index) {
    return index >= 0 && index < viewers.getCount() ? static_cast<GViewer*>(viewers.at(index)) : nullptr;
}

GViewer* GEditUnitController::getFocusViewer() {
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next) {
        auto* viewer = static_cast<GViewer*>(node->element);
        if (viewer->wantsFocus() && !viewer->isDisabled()) return viewer;
    }
    return nullptr;
}

bool GEditUnitController::invalidateViewers() {
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next)
        static_cast<GViewer*>(node->element)->invalidateAll();
    return true;
}

namespace {
// Converts the point from the source to window coordinates once, then to each other viewer's own.
// If views differ only by their origins, with the source at x 100 and another viewer at x 300, a
// point at x 10 becomes 110 in the window and -190 in that viewer. The source must not be null.
template <typename Step> void forOthers(CmLinkedList& viewers, GViewer* source, const UPoint& where, Step step) {
    UPoint windowPoint(where);
    source->localToWindow(windowPoint);
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next) {
        auto* viewer = static_cast<GViewer*>(node->element);
        if (viewer == source) continue;
        // The conversion works in place, so each viewer starts from a fresh copy; otherwise the
        // offsets would add up from viewer to viewer.
        UPoint local(windowPoint);
        viewer->windowToLocal(local);
        step(viewer, local);
    }
}
} // namespace

void GEditUnitController::showCrossHairInOthers(const UPoint& where, CmObject* pack, GViewer* source) {
    if (!source) return;
    forOthers(viewers, source, where,
              [&](GViewer* viewer, const UPoint& local) { viewer->showCrossHair(local, pack, true, true); });
}

void GEditUnitController::moveCrossHairInOthers(const UPoint& where, CmObject* pack, GViewer* source) {
    if (!source) return;
    forOthers(viewers, source, where,
              [&](GViewer* viewer, const UPoint& local) { viewer->moveCrossHair(local, pack, true); });
}

void GEditUnitController::hideCrossHairInOthers(GViewer* source) {
    if (!source) return;
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next)
        if (node->element != source) static_cast<GViewer*>(node->element)->hideCrossHair(true);
}

UWindow* GEditUnitController::getWindow() {
    // The main view may exist without being in a window yet; the focus viewer is then tried
    // instead.
    if (mainView)
        if (UWindow* window = mainView->getWindow()) return window;
    GViewer* focus = getFocusViewer();
    return focus ? focus->getWindow() : nullptr;
}

FDefaults* GEditUnitController::getDefaults() {
    FString name;
    int32 version = 0;
    // A subclass can opt out of stored defaults by returning false here. With the inherited key,
    // units of one class share their defaults.
    if (!getDefaultsKey(name, version)) return nullptr;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getDefaults(name.str() ? name.str() : "", version, true) : nullptr;
}

void GEditUnitController::update(CmObject* sender, int32 message) {
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next)
        node->element->update(sender, message);
}

int32 GEditUnitController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ContextMenu")) return 0;
    if (message->hasName("Idle")) return 1;
    int32 answer = 0;
    GViewer* focus = getFocusViewer();
    if (focus) {
        answer = focus->notify(message);
        // An answer of 1 or -1 ends the round, so the remaining viewers do not see the message.
        if (answer == 1 || answer == -1) return answer;
    }
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next) {
        if (node->element == focus) continue;
        const int32 each = node->element->notify(message);
        // An answer of 2 sticks, yet the message still goes to the rest. If the focus viewer
        // answers 2 and the next one 1, the later viewers are notified as well and the result
        // stays 2.
        if (answer == 2) continue;
        answer = each;
        if (answer == 1 || answer == -1) return answer;
    }
    return answer;
}
