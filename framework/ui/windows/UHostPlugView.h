#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/IPlugView.h"

class UChildWindow;
class UView;

// A view of the tree offered to a host as a plug-in view: attached to the host's window it lives
// in a child window made there, removed it leaves it. Holds one reference to its view.
class UHostPlugView : public CmObject, public IPlugView {
    CM_DECLARE_CLASS(UHostPlugView, CmObject)
public:
    CM_DELEGATE_REFCOUNT(CmObject)
    explicit UHostPlugView(UView* view);
    UHostPlugView(const UHostPlugView&) = delete;
    UHostPlugView& operator=(const UHostPlugView&) = delete;
    // Still attached: removed first.
    ~UHostPlugView() override;
    CmObject* clone() const override { return nullptr; }

    int32 queryInterface(const TUID iid, void** obj) override;
    // A child window on the parent with the view's frame, style 0 and no name, the view inside
    // attached to all four sides, shown: 0; 4 when already attached or without a view.
    int32 attached(void* parent) override;
    // The view leaves the child window, which closes: 0; 4 when not attached.
    int32 removed() override;
    int32 idle() override { return 0; }
    // Wheel and keys reach the view tree through the child window's own events.
    int32 onWheel(float) override { return 1; }
    int32 onKeyDown(int8, uint8, uint8) override { return 1; }
    // The child window takes the new size.
    int32 onSize(FTypes::Rect* newSize) override;

    UView* getView() const { return view; }
    UChildWindow* getWindow() const { return window; }

private:
    UView* view = nullptr;
    UChildWindow* window = nullptr;
};
