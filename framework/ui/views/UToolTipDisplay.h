#pragma once

#include "framework/ui/application/FController.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/views/UToolTipCollection.h"

class UStringValue;

// A controller that publishes the tooltip of the view under the mouse as the text value
// "tipValue", so that a skin can show tooltips in a status line. It follows the last view the
// collection reports until that view goes away or another one is reported, and re-reads the
// tooltip when the mouse moves (a view may have a tooltip per point).
class UToolTipDisplay : public FController, public IToolTipDisplay {
    CM_DECLARE_CLASS(UToolTipDisplay, FController)
public:
    // Registers with the global collection.
    UToolTipDisplay();
    UToolTipDisplay(const UToolTipDisplay&) = delete;
    UToolTipDisplay& operator=(const UToolTipDisplay&) = delete;
    ~UToolTipDisplay() override;
    // A display of its own, following no view.
    CmObject* clone() const override { return new UToolTipDisplay; }

    // The tip value for "tipValue", else null.
    CmObject* getValue(const char* name) override;
    void viewHovered(UView* root, const UPoint& where, UView* view) override;
    void clearView() override;
    // "Idle": re-reads the tooltip when the mouse moved; 1. Other messages 0.
    int32 notify(FMessage* message) override;
    // The followed view going away clears it.
    void update(CmObject* sender, int32 message) override;
    // Sets the tip value from the view's tooltip at the point (the view's coordinates);
    // subclasses enrich the text.
    virtual void updateToolTip(const UPoint& inView);

    // Joins or leaves the controller's idle receivers.
    void setIdleEnabled(bool state);
    bool isIdleEnabled() const { return idleRegistered; }
    UStringValue* getTipValue() const { return tipValue; }
    UView* getView() const { return view; }

protected:
    UStringValue* tipValue = nullptr;
    UView* view = nullptr;
    // In global coordinates.
    UPoint position;
    bool idleRegistered = false;
};
