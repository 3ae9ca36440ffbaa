#pragma once

#include "framework/object/CmObject.h"

class UView;

// A compiled skin script. Scripts run through the skin's script context, which does not exist
// until scripting is initialised; until then running one does nothing.
class UIScript : public CmObject {
    CM_DECLARE_CLASS(UIScript, CmObject)
public:
    UIScript() = default;
    UIScript(const UIScript& other) : CmObject(other) {}
    CmObject* clone() const override { return new UIScript(*this); }
    // Runs with the view standing for the script's "view" and "port"; false when nothing ran.
    virtual bool run(UView* view) { return false; }
};
