#pragma once

#include "framework/object/FString.h"
#include "framework/ui/views/UView.h"

class IController;
class UValue;

// A view that shows its base view and, while its value is above 0, the extension template's view
// beside it: inside its own frame, or growing itself and every enclosing view up to the window.
// A separator between the parts is optional; without one both frames go with the window state.
class UExtensibleView : public UView {
    CM_DECLARE_CLASS(UExtensibleView, UView)
public:
    enum : int32 {
        kSeparator = 0x1,
        kInverse = 0x2,
        kResize = 0x4,
        kTop = 0x8,
        kBottom = 0x10,
        kLeft = 0x20,
        kRight = 0x40,
        kFullSeparator = 0x80
    };
    // The smallest part a fixed-size extension leaves the base view.
    static constexpr int32 kMinBase = 10;

    // Takes over the reference to the base view; the value and controller get references. A value
    // that is on extends at once.
    UExtensibleView(const URect& frame, UValue* value, int32 style, UView* baseView, IController* controller,
                    const char* extension);
    UExtensibleView(const UExtensibleView&) = delete;
    UExtensibleView& operator=(const UExtensibleView&) = delete;
    ~UExtensibleView() override;
    // Base, extension and value belong to one view: views are not copied.
    CmObject* clone() const override { return nullptr; }

    UValue* getValue() const { return value; }
    int32 getStyle() const { return style; }
    IController* getController() const { return controller; }
    const FString& getExtension() const { return extension; }
    UView* getBaseView() const { return baseView; }

    void extend();
    void retract();
    UView* findExtension() const;
    // Resizes the view to the frame's size, and its ancestors by as much; the frame then holds
    // the size reached.
    static void resizeTo(UView* view, URect& frame);

    void update(CmObject* sender, int32 message) override;
    bool storeAttributes(FAttributes& attributes) override;
    // False when a stored frame is missing or out of range.
    bool loadAttributes(FAttributes& attributes) override;

private:
    UValue* value;
    int32 style;
    UView* baseView;
    IController* controller;
    FString extension;
};
