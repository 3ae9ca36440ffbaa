#pragma once

#include "framework/ui/values/IPlugView.h"
#include "framework/ui/views/UView.h"

// A component's own view inside the view tree: it passes idle time, wheel, keys, focus and size
// on to the component, places the native view the component adds while attaching over its own
// area, and is the frame through which the component asks for another size.
class UPlugView : public UView, public IPlugFrame {
    CM_DECLARE_CLASS(UPlugView, UView)
public:
    // Takes over the caller's reference to the view, which must not be null.
    UPlugView(const URect& frame, const char* name, IPlugView* plugView);
    UPlugView(const UPlugView& other);
    UPlugView& operator=(const UPlugView&) = delete;
    ~UPlugView() override;
    CmObject* clone() const override { return new UPlugView(*this); }
    CM_DELEGATE_REFCOUNT(UView)
    int32 queryInterface(const TUID iid, void** obj) override;

    // A framework view offered as a plug-in view gives back the view it wraps; any other view is
    // embedded in a new UPlugView of the size it asks for. Takes over the caller's reference.
    static UView* create(IPlugView* plugView);

    // "Idle" and "Wheel" go to the component.
    int32 notify(FMessage* message) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    void focusGained() override;
    void focusLost() override;
    bool sizeChanged(const URect& oldClientRect) override;
    bool attached(UView* parent) override;
    bool removed(UView* parent) override;

    // Grows or shrinks the view to the size at its place, and every ancestor by as much with
    // their other children in place; 1 for a stranger view or no size.
    int32 resizeView(IPlugView* view, const FTypes::Rect* newSize) override;

    IPlugView* getPlugView() const { return plugView; }
    void* getNativeView() const { return nativeView; }

private:
    // The view's IPlugView2 with a reference, or null.
    IPlugView2* extended() const;

    IPlugView* plugView;
    void* nativeView = nullptr;
};
