#pragma once

#include "framework/object/FString.h"
#include "framework/ui/views/UView.h"

// A view that opens its target (a web address or a help locator) when it is clicked. It keeps
// its target; the opening comes with the generic application.
class ULinkView : public UView {
    CM_DECLARE_CLASS(ULinkView, UView)
public:
    ULinkView(const URect& frame, const char* target) : UView(frame), target(target) {}
    ULinkView(const ULinkView& other) : UView(other), target(other.target) {}
    CmObject* clone() const override { return new ULinkView(*this); }
    // A link over the target holding an underlined label of the title in the window scheme's
    // link colour.
    static ULinkView* createLabelLink(const URect& frame, const char* title, const char* target);
    const FString& getTarget() const { return target; }

private:
    FString target;
};
