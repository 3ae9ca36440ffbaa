#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/IPlugView.h"

class UChildWindow;
class UView;

// A view of the tree offered to a component as a plug-in view: attached to the component's
// window it lives in a child window made there, removed it leaves it. Holds one reference to its
// view and one to the frame the component gives.
class UHostPlugView : public CmObject, public IPlugView2 {
    CM_DECLARE_CLASS(UHostPlugView, CmObject)
public:
    CM_DELEGATE_REFCOUNT(CmObject)
    // Takes a reference to the view.
    explicit UHostPlugView(UView* view);
    UHostPlugView(const UHostPlugView&) = delete;
    UHostPlugView& operator=(const UHostPlugView&) = delete;
    // Still attached: removed first, so that no child window keeps the view.
    ~UHostPlugView() override;
    CmObject* clone() const override { return nullptr; }

    int32 queryInterface(const TUID iid, void** obj) override;
    // A child window on the parent with the view's frame, style 0 and no name, the view inside
    // attached to all four sides, shown: 0; 4 when already attached or without a view.
    int32 attached(void* parent) override;
    // The view leaves the child window, which closes: 0; 4 when not attached.
    int32 removed() override;
    int32 idle() override { return 0; }
    int32 onWheel(float) override { return 0; }
    // The child window's answer: 0 handled, 1 not (or not attached).
    int32 onKeyDown(int8 character, uint8 virtualKey, uint8 modifiers) override;
    int32 onKeyUp(int8 character, uint8 virtualKey, uint8 modifiers) override;
    // The child window takes the size: 0; 2 without a size, 4 when not attached.
    int32 onSize(FTypes::Rect* newSize) override;
    int32 onFocus(bool gained) override;
    // {0, 0, width, height} of the child window, else of the view: 0; 4 with neither.
    int32 getSize(FTypes::Rect* size) override;
    int32 setFrame(IPlugFrame* frame) override;

    // Hands out the view and forgets it; no reference changes.
    UView* takeView();
    UView* getView() const { return view; }
    UChildWindow* getWindow() const { return window; }
    IPlugFrame* getFrame() const { return frame; }

private:
    UView* view = nullptr;
    UChildWindow* window = nullptr;
    IPlugFrame* frame = nullptr;
};
