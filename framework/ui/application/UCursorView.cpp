/*
 * Keeps one counted reference to the cursor from construction to destruction, and adds a further
 * one on each mouse entry before the cursor goes to setCursor.
 */
#include "framework/ui/application/UCursorView.h"

#include "framework/ui/application/UCursor.h"

UCursorView::UCursorView(const URect& rect, UCursor* c, const char* text) : UView(rect, text), cursor(c) {
    if (cursor) cursor->addRef();
}

UCursorView::UCursorView(const UCursorView& other) : UView(other), cursor(other.cursor) {
    if (cursor) cursor->addRef();
}

UCursorView::~UCursorView() {
    if (cursor) cursor->release();
}

bool UCursorView::mouseEntered(const UPoint&) {
    if (!cursor) return false;
    cursor->addRef();
    return setCursor(cursor);
}
