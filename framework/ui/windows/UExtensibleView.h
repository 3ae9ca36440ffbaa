#pragma once

#include "framework/object/FString.h"
#include "framework/ui/views/UView.h"

class IController;
class UValue;

// A view that shows its base template's view and, while its value says so, the extension
// template's view beside it. It holds the base view as its child and keeps its settings; the
// extending comes with the remaining standard controls.
class UExtensibleView : public UView {
    CM_DECLARE_CLASS(UExtensibleView, UView)
public:
    // Takes over the reference to the base view.
    UExtensibleView(const URect& frame, UValue* value, int32 style, UView* baseView, IController* controller,
                    const char* extension)
        : UView(frame), value(value), style(style), controller(controller), extension(extension) {
        if (baseView) addView(baseView);
    }
    UExtensibleView(const UExtensibleView&) = delete;
    UExtensibleView& operator=(const UExtensibleView&) = delete;
    UValue* getValue() const { return value; }
    int32 getStyle() const { return style; }
    IController* getController() const { return controller; }
    const FString& getExtension() const { return extension; }

private:
    UValue* value;
    int32 style;
    IController* controller;
    FString extension;
};
