#pragma once

#include "framework/ui/views/UView.h"

class GEditUnitController;

// The view that frames an edit unit in an editor window: viewers attached below it join its unit.
class GEditFrame : public UView {
    CM_DECLARE_CLASS(GEditFrame, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    GEditFrame() = default;
    GEditFrame(const URect& frame, GEditUnitController* unit) : UView(frame), unitController(unit) {}
    GEditFrame(const GEditFrame& other) : UView(other), unitController(other.unitController) {}
    CmObject* clone() const override { return new GEditFrame(*this); }

    // Not counted.
    GEditUnitController* getUnitController() const { return unitController; }
    void setUnitController(GEditUnitController* unit) { unitController = unit; }

private:
    GEditUnitController* unitController = nullptr;
};
