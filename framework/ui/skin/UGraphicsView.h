#pragma once

#include "framework/ui/views/UView.h"

class UIScript;

// A view whose drawing is done by a skin script, under its children.
class UGraphicsView : public UView {
    CM_DECLARE_CLASS(UGraphicsView, UView)
public:
    // A reference to the script (null allowed).
    UGraphicsView(const URect& frame, const char* name, UIScript* script);
    UGraphicsView(const UGraphicsView&) = delete;
    UGraphicsView& operator=(const UGraphicsView&) = delete;
    ~UGraphicsView() override;
    CmObject* clone() const override { return nullptr; }

    // The script draws first, through its own port, then the view's own drawing.
    bool draw(const URect& updateRect) override;
    UIScript* getScript() const { return script; }

private:
    UIScript* script;
};
