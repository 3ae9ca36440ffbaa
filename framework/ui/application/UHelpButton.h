#pragma once

#include "framework/object/FString.h"
#include "framework/ui/controls/UControl.h"

// A push button that opens the online help at its topic.
class UHelpButton : public UControl {
    CM_DECLARE_CLASS(UHelpButton, UControl)
public:
    // A null title takes the button's default one.
    UHelpButton(const URect& frame, int32 style, const char* title, const char* topic)
        : UControl(frame, nullptr, title ? title : "Help"), style(style), topic(topic) {}
    CmObject* clone() const override { return new UHelpButton(*this); }

    int32 getStyle() const { return style; }
    const FString& getTopic() const { return topic; }

private:
    int32 style;
    FString topic;
};
