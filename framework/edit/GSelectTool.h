#pragma once

#include "framework/edit/GTool.h"

// Selects by clicks with the modifier keys, by rubber band and by double click ("Open"), and
// drags the selection.
class GSelectTool : public GTool {
    CM_DECLARE_CLASS(GSelectTool, GTool)
    CM_DECLARE_CLONE(GSelectTool)
public:
    explicit GSelectTool(GViewer* viewer = nullptr, bool crossHair = false);
    GSelectTool(const GSelectTool& other) = default;

    GManipulator* createManipulator(GViewer* target, const UPoint& where) override;
    void mouseMoved(const UPoint& where, bool inside) override;
    UBitmap* getIcon() override { return getSkinBitmap("bmArrowIcon"); }
    const char* getTitle() override;
    int32 getSelectionKind() override { return 1; }
    const char* getName() override { return getToolName(); }
    // Makes the object the single selected one (with onlyThis also out of a larger selection).
    virtual void selectObject(CmObject* object, bool onlyThis);

    static const char* getToolName() { return "Select Tool"; }

    void toggleObject(CmObject* object);
    // Drags the selection from the viewer until the drop.
    void startDrag(CmObject* object);
    GManipulator* modifierClick(CmObject* object, bool toggle);

protected:
    // The controller's drag test: the button is still held.
    static bool dragBegins();
    static bool isDoubleClick();
};
