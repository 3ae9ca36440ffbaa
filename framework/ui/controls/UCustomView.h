#pragma once

#include "framework/ui/views/UView.h"
#include "framework/ui/views/UViewLayouter.h"

class IController;
class UCustomViewSettings;

// The view that hosts custom view settings: the settings fill it with their item views, restore
// their state at the first attachment and store it when the view goes; plain settings pop up
// their item menu on a right click, extended ones add it to the context menu.
class UCustomView : public UView, public UViewLayouter {
    CM_DECLARE_CLASS(UCustomView, UView)
public:
    enum : uint16 { kRestorePending = 0x1 };

    // Takes over the caller's reference on the settings.
    UCustomView(UCustomViewSettings* settings, IController* controller, const URect& frame);
    UCustomView(const UCustomView& other);
    UCustomView& operator=(const UCustomView&) = delete;
    ~UCustomView() override;
    CmObject* clone() const override { return new UCustomView(*this); }

    int32 notify(FMessage* message) override;
    bool mouseDown(const UPoint& where) override;
    bool setChildFrame(UView* child, const URect& frame, bool invalidate) override;
    bool attached(UView* parent) override;

    UCustomViewSettings* getSettings() const { return settings; }

protected:
    bool isExtended() const;

    UCustomViewSettings* settings = nullptr;
    uint16 state = 0;
};
