#include "framework/edit/GEditUnitController.h"

#include "framework/edit/GViewer.h"

CM_IMPLEMENT_ABSTRACT_CLASS(GEditUnitController, CmObject, 0)

GEditUnitController::~GEditUnitController() {
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next)
        static_cast<GViewer*>(node->element)->setUnitController(nullptr);
    viewers.removeAll();
}

void GEditUnitController::addViewer(GViewer* viewer) {
    if (!viewer || viewers.containsPointer(viewer)) return;
    viewers.add(viewer);
    viewer->setUnitController(this);
}

void GEditUnitController::removeViewer(GViewer* viewer) {
    if (!viewer || !viewers.remove(viewer)) return;
    if (currentViewer == viewer) currentViewer = nullptr;
    if (viewer->getUnitController() == this) viewer->setUnitController(nullptr);
}

namespace {
template <typename Step> void forOthers(CmLinkedList& viewers, GViewer* from, Step step) {
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next) {
        auto* viewer = static_cast<GViewer*>(node->element);
        if (viewer != from) step(viewer);
    }
}
} // namespace

void GEditUnitController::showCrossHairInOthers(GViewer* from, const UPoint& windowPoint, UDragPack* pack) {
    forOthers(viewers, from, [&](GViewer* viewer) {
        UPoint local(windowPoint);
        viewer->windowToLocal(local);
        viewer->showCrossHair(local, pack, true, true);
    });
}

void GEditUnitController::moveCrossHairInOthers(GViewer* from, const UPoint& windowPoint, UDragPack* pack) {
    forOthers(viewers, from, [&](GViewer* viewer) {
        UPoint local(windowPoint);
        viewer->windowToLocal(local);
        viewer->moveCrossHair(local, pack, true);
    });
}

void GEditUnitController::hideCrossHairInOthers(GViewer* from) {
    forOthers(viewers, from, [](GViewer* viewer) { viewer->hideCrossHair(true); });
}
