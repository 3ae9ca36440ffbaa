#pragma once

#include "framework/ui/views/UView.h"

class FViewNode;
class IController;

// A view a skin may place that is never shown and lets wheels pass to the views behind it. It
// answers as a UView.
class UInvisibleView : public UView {
public:
    explicit UInvisibleView(const URect& frame);
    // The skin's control class "UInvisibleView": one of the node's rectangle.
    static UView* createFromNode(FViewNode* node, IController* controller);
    CmObject* clone() const override { return new UInvisibleView(getFrame()); }

    bool show() override { return true; }
    bool hide() override { return true; }
    // "WantsWheel" answers -1.
    int32 notify(FMessage* message) override;
};
