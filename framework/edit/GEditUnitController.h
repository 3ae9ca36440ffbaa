#pragma once

#include "framework/object/CmLinkedList.h"

class GEditController;
class GTool;
class GViewer;
class UDragPack;
class UPoint;

// The viewers of one edit unit: they share a current tool, the focus viewer among them is the
// current one, and a cross-hair shown in one is mirrored in the others.
class GEditUnitController : public CmObject {
    CM_DECLARE_CLASS(GEditUnitController, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    explicit GEditUnitController(GEditController* controller = nullptr) : editController(controller) {}
    GEditUnitController(const GEditUnitController&) = delete;
    GEditUnitController& operator=(const GEditUnitController&) = delete;
    ~GEditUnitController() override;
    CmObject* clone() const override { return nullptr; }

    GEditController* getEditController() const { return editController; }
    // Not counted; the viewer learns its unit.
    virtual void addViewer(GViewer* viewer);
    virtual void removeViewer(GViewer* viewer);
    virtual void activate() { active = true; }
    virtual void setCurrentViewer(GViewer* viewer) { currentViewer = viewer; }
    GViewer* getCurrentViewer() const { return currentViewer; }
    bool isActive() const { return active; }
    int32 countViewers() const { return viewers.getCount(); }

    // The same window point in every other viewer of the unit.
    void showCrossHairInOthers(GViewer* from, const UPoint& windowPoint, UDragPack* pack);
    void moveCrossHairInOthers(GViewer* from, const UPoint& windowPoint, UDragPack* pack);
    void hideCrossHairInOthers(GViewer* from);

private:
    GEditController* editController;
    CmLinkedList viewers;
    GViewer* currentViewer = nullptr;
    bool active = false;
};
