#pragma once

#include "framework/ui/views/UView.h"

class CmLinkedList;
class FMessage;
class GEditController;
class GEditUnitController;
class GManipulator;
class GSelection;
class GTool;
class UCrossHairCursor;
namespace FTypes {
class String;
}

// The view base of the editing layer: shows a model object, keeps the selection of the objects
// chosen in it, hands presses to the current tool and its manipulator, takes part in drag and
// drop with drag feedback, shows a cross-hair mirrored in the other viewers of its edit unit and
// answers whether the standard "Edit" commands can run. The viewer holds a reference on its
// model and is one of its dependents; the selection is made on first use and owned.
class GViewer : public UView {
    CM_DECLARE_CLASS(GViewer, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint8 {
        kViewerTakesUnitTool = 0x1,
        kViewerVerticalDrag = 0x2,
        kViewerKeepSelection = 0x4,
        kViewerFullRowSelect = 0x8,
        kViewerNotifyEntrySelected = 0x10
    };

    GViewer() = default;
    GViewer(const URect& frame, CmObject* model);
    // The same frame, model, tool and flags, each with references of its own; no selection, no
    // unit, no cross-hair.
    GViewer(const GViewer& other);
    GViewer& operator=(const GViewer&) = delete;
    ~GViewer() override;
    CmObject* clone() const override { return new GViewer(*this); }

    // --- UView ---
    // "CanInterpret" of the "Edit" actions.
    int32 notify(FMessage* message) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseUp(const UPoint& where) override { return false; }
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    void focusGained() override;
    bool dragEnter(const UPoint& where, UDragPack* pack) override;
    bool dragLeave(const UPoint& where, UDragPack* pack) override;
    bool dragOver(const UPoint& where, UDragPack* pack) override { return canAcceptDrop(where, pack); }
    // An own package becomes an "Edit" action "Move" or "Duplicate" sent to this viewer.
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override;
    bool removed(UView* parent) override;
    bool attached(UView* parent) override;

    // --- the viewer's operations, in their fixed order ---
    virtual CmObject* getModel() { return model; }
    // Leaves the old model and takes a reference on the new one, becoming its dependent.
    virtual void setModel(CmObject* newModel);
    virtual GEditUnitController* getUnitController() { return unitController; }
    // Passed on to every child viewer.
    virtual void setUnitController(GEditUnitController* unit);
    virtual GEditController* getEditController();
    // Takes over the caller's reference, releasing the selection held before.
    virtual void setSelection(GSelection* newSelection);
    // Made by createSelection on the first request.
    virtual GSelection* getSelection();
    // A new GSelectionList owned by this viewer.
    virtual GSelection* createSelection();
    // An object standing for the whole selection in a drag (one reference for the caller).
    virtual CmObject* createDragObject(GSelection* dragged) { return nullptr; }
    virtual void selectionWillChange(GSelection* changing) {}
    virtual void selectionChanged(GSelection* changed) {}
    virtual GManipulator* findChildManipulator(GTool* tool, const UPoint& where);
    virtual bool finishManipulation(GManipulator* manipulator) { return false; }
    virtual void manipulatorChanged(GManipulator* manipulator, const UPoint& where) {}
    virtual void manipulatorTracked(GManipulator* manipulator, const UPoint& where) {}
    // Snaps a drop point (source: a drag package) or a manipulation point.
    virtual bool adjustPoint(UPoint& point, CmObject* source) { return true; }
    virtual CmObject* findObjectAt(const UPoint& where) { return nullptr; }
    virtual bool findObjectsInRect(const URect& rect, CmLinkedList& out) { return false; }
    // Also asked with a drag package: the rectangle of what it carries.
    virtual bool getObjectRect(CmObject* object, URect& out) { return false; }
    virtual bool getSelectionRect(GSelection* selected, URect& out) { return false; }
    // Scrolls the object's corner into view, at most once per axis and call.
    virtual void autoScroll(CmObject* object, bool horizontal, bool vertical);
    virtual void setHitObject(CmObject* object) {}
    virtual bool canAcceptObject(const UPoint& where, CmObject* object) { return false; }
    virtual bool canAcceptDrop(const UPoint& where, UDragPack* pack);
    virtual bool getDropText(const UPoint& where, UDragPack* pack, FTypes::String& out) { return false; }
    virtual bool getDropOffset(const UPoint& where, UDragPack* pack, UPoint& out) { return false; }
    // The own tool, else the nearest enclosing viewer's.
    virtual GTool* getTool();
    // The selection that the new tool refuses is replaced by a new one, which is answered.
    virtual GSelection* setTool(GTool* newTool);
    virtual bool adjustCrossHairPoint(UPoint& point, CmObject* pack);
    virtual void drawCrossHair(const URect& area);
    virtual bool crossHairFollowsDrag() { return false; }

    static bool isCrossHairEnabled();
    void showCrossHair(const UPoint& where, CmObject* pack, bool mirror, bool fromUnit);
    void moveCrossHair(const UPoint& where, CmObject* pack, bool fromUnit);
    void hideCrossHair(bool fromUnit);
    bool getCrossHairPosition(UPoint& out) const;
    static GViewer* findEnclosingViewer(UView* view);
    // Replaces a foreign package's selection by the objects it stands for.
    bool fillDragPack(UDragPack* pack);

    uint8 getViewerFlags() const { return viewerFlags; }
    void setViewerFlag(uint8 bit, bool state) {
        viewerFlags = state ? uint8(viewerFlags | bit) : uint8(viewerFlags & ~bit);
    }
    GTool* getOwnTool() const { return tool; }

protected:
    // The "CanInterpret" answer for an "Edit" action name.
    int32 canInterpretEdit(const char* actionName);

    CmObject* model = nullptr;
    GTool* tool = nullptr;
    GSelection* selection = nullptr;
    GEditUnitController* unitController = nullptr;
    uint8 viewerFlags = 0;
    UCrossHairCursor* crossHair = nullptr;
};
