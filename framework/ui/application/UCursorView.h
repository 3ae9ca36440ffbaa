#pragma once

#include "framework/ui/views/UView.h"

class UCursor;

// A view that shows its cursor while the mouse is over it.
class UCursorView : public UView {
    CM_DECLARE_CLASS(UCursorView, UView)
public:
    // Takes a reference to the cursor (may be null).
    UCursorView(const URect& frame, UCursor* cursor, const char* name);
    // Holds its own reference to the same cursor.
    UCursorView(const UCursorView& other);
    ~UCursorView() override;
    CmObject* clone() const override { return new UCursorView(*this); }

    // Hands the cursor to the controller with this view as owner; false without one.
    bool mouseEntered(const UPoint& where) override;
    UCursor* getCursor() const { return cursor; }

private:
    UCursor* cursor = nullptr;
};
