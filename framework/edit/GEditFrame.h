#pragma once

#include "framework/ui/views/UView.h"

class GEditController;
class GEditUnitController;

// The view that frames an edit unit in an editor window: viewers attached below it join its unit,
// and a click or a context menu in it makes its unit the active one.
class GEditFrame : public UView {
    CM_DECLARE_CLASS(GEditFrame, UView)
public:
    GEditFrame() = default;
    // Becomes the unit's main view.
    GEditFrame(const URect& frame, GEditUnitController* unit);
    GEditFrame(const GEditFrame& other) : UView(other), unitController(other.unitController) {}
    // The unit forgets its main view.
    ~GEditFrame() override;
    CmObject* clone() const override { return new GEditFrame(*this); }

    bool mouseDown(const UPoint& where) override;
    int32 notify(FMessage* message) override;

    // Not counted.
    GEditUnitController* getUnitController() const { return unitController; }
    void setUnitController(GEditUnitController* unit) { unitController = unit; }
    GEditController* getEditController() const;

private:
    GEditUnitController* unitController = nullptr;
};
