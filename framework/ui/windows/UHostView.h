#pragma once

#include "framework/ui/views/UView.h"
#include "framework/ui/windows/IHostView.h"

class FMessage;
class UKeyCode;

// The drawing surface offered to loaded components: a view of the tree that forwards drawing,
// mouse, keyboard, focus, idle, size and attach events to a client object (IHostViewClient, and
// IPlugView / IPlugView2 when the client answers them). Made by the host classes under the
// IHostView identifier; the same start-up registers the host polygon under IPolygon's.
class UHostView : public UView, public IHostView, public IHostView2, public IScheme {
    CM_DECLARE_CLASS(UHostView, UView)
    CM_DECLARE_CLONE(UHostView)
public:
    CM_DELEGATE_REFCOUNT(UView)
    UHostView();
    // Shares the client, with a reference of its own.
    UHostView(const UHostView& other);
    UHostView& operator=(const UHostView&) = delete;
    // Clears the client first.
    ~UHostView() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    FUnknown* getClient() const { return client; }

    // --- UView ---
    // "Wheel" goes to the client's onWheel; handled when it answers 0.
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    // Child views first; the client hears only of clicks none of them took.
    bool mouseDown(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    void focusGained() override;
    void focusLost() override;
    void idle(const int32& now) override;
    bool sizeChanged(const URect& oldClientRect) override;
    bool removed(UView* parent) override;
    bool attached(UView* parent) override;

    // --- IHostView ---
    void setClient(FUnknown* client) override;
    void invalidate(const FTypes::Rect* rect) override;
    void redraw(const FTypes::Rect* rect) override;
    void getMouseButtons(int32* buttons) override;
    void getMousePosition(int32* x, int32* y) override;
    void getScheme(IScheme** scheme) override;
    // --- IHostView2 ---
    int32 localToWindow(FTypes::Point* point) override;
    int32 localToGlobal(FTypes::Point* point) override;
    // --- IScheme ---
    int32 getColor(const char* name, int32* color) override;
    int32 getMetric(const char* name, int32* metric) override;
    int32 getFont(const char* name, FUnknown** font) override;

    using UView::getMousePosition;
    using UView::getScheme;
    using UView::invalidate;
    using UView::localToGlobal;
    using UView::localToWindow;
    using UView::redraw;

    // The 25 interface identifiers of the component GUI set, in the order they are defined.
    static const FUID* getInterfaceIds(int32& count);
    // The two host-class registrations: the polygon's, then the host view's.
    static void registerPolygonClass();
    static void registerHostViewClass();

private:
    FUnknown* client = nullptr;
};
