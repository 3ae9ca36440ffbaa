#pragma once

#include "framework/ui/menus/USwitch.h"

class GTool;

// The switch that stands for one tool in a tool bar or the tool pop-up: shows the tool's icon or
// its current option's, and a second press on a tool with options opens the option menu.
class GToolButton : public UIconSwitch {
    CM_DECLARE_CLASS(GToolButton, UIconSwitch)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kToolButtonStyle = 0x102 };

    GToolButton() = default;
    // Takes over one reference on the tool, which the creator adds.
    GToolButton(const URect& frame, UBitmap* background, GTool* tool, int32 style, const char* name);
    GToolButton(const GToolButton& other);
    GToolButton& operator=(const GToolButton&) = delete;
    ~GToolButton() override;
    CmObject* clone() const override { return new GToolButton(*this); }

    void update(CmObject* sender, int32 message) override;
    bool mouseDown(const UPoint& where) override;

    GTool* getTool() const { return tool; }

private:
    GTool* tool = nullptr;
    bool followsTool = false;
};

// The frame of a tool-bar button cut from a film strip of four frames; 30 by 30 without one.
URect toolButtonRect(UBitmap* bitmap);
