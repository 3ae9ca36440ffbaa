#pragma once

#include "framework/foundation/FScript.h"

class UView;

// A compiled skin script, made with the global script context.
class UIScript : public FScript {
    CM_DECLARE_CLASS(UIScript, FScript)
public:
    explicit UIScript(int32 handle);
    // Runs the top-level code with the view (a UView, else nothing is bound) standing for the
    // script's "view" and "port"; a run nested in another gives the outer run its binding back.
    // False when nothing ran.
    virtual bool run(UView* view);
};
