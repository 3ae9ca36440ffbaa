#pragma once

#include "framework/object/CmLinkedList.h"
#include "sampler/editor/vstgui/CView.h"

// The VST-style view that keeps the list of the views below it and repaints the dirty ones on
// every idle step of the application controller.
class CFrame : public CView {
    CM_DECLARE_CLASS(CFrame, CView)
public:
    explicit CFrame(const URect& size);
    ~CFrame() override;
    // The skin's control class "CFrame": a frame of the node's rectangle.
    static UView* createFromNode(FViewNode* node, IController* controller);

    virtual void idle() {}
    using CView::idle;
    // The view with the raw keyboard input when it is a CView.
    virtual CView* getEditView() const;

    // "Idle" repaints the dirty views (all of the frame when it is dirty itself).
    int32 notify(FMessage* message) override;
    using CView::notify;
    bool dragEnter(const UPoint& where, UDragPack* pack) override { return false; }

    // One event step inside a view's own mouse-tracking loop.
    static void doIdleStuff();
    void setCursor(int32 cursorIndex);
    // The other view invalidated, then this window's pending update painted at once.
    void updateNow(UView* other);
    void* getSystemWindow();

    void addCView(CView* view);
    void removeCView(CView* view);
    // Not owning: the views stay when the frame goes.
    const CmLinkedList& getViewList() const { return views; }

private:
    CmLinkedList views;
};

// Milliseconds since the start in 1/60 s steps, from the controller (getTickMilliseconds of the
// plug-in services reads the same clock directly).
uint32 currentTicks();
