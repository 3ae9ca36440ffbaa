/*
 * Runs a skin script as the first step of a view's drawing and holds a counted reference to it
 * until the view goes.
 */
#include "framework/ui/skin/UGraphicsView.h"

#include "framework/ui/skin/UIScript.h"

UGraphicsView::UGraphicsView(const URect& frame, const char* name, UIScript* script)
    : UView(frame, name), script(script) {
    if (script) script->addRef();
}

UGraphicsView::~UGraphicsView() {
    releaseObject(script);
}

bool UGraphicsView::draw(const URect& updateRect) {
    if (script) script->run(this);
    return UView::draw(updateRect);
}
