#pragma once

#include "framework/ui/views/UView.h"
#include "platform/PlatVst2.h"
#include "sampler/editor/vstgui/CRect.h"

class CDrawContext;
class FViewNode;
class IController;

// A view of the VST-style programming interface living in the toolkit's view tree: the
// toolkit's drawing, mouse, key, drop and wheel events arrive as draw, mouse, onKeyDown, onDrop
// and onWheel with a drawing context. Its size, the context and every point it is handed are in
// its parent's coordinates. A dirty view is repainted by its frame's next idle step.
class CView : public UView {
    CM_DECLARE_CLASS(CView, UView)
public:
    // Each drop item's buffer, the terminating zero included.
    static constexpr int32 kDropPathBytes = 1024;

    explicit CView(const URect& size);
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    ~CView() override = default;

    // --- the VST-style operations ---
    // Marks the view clean.
    virtual void draw(CDrawContext* context);
    virtual void mouse(CDrawContext* context, UPoint& where) {}
    virtual int32 notify(CView* sender, const char* message) { return 0; }
    // Above 0 when the key was used.
    virtual int32 onKeyDown(VstKeyCode& key) { return -1; }
    // Full path texts of the dropped files (type 0).
    virtual bool onDrop(char** items, int32 count, int32 type, UPoint& where) { return false; }
    virtual bool onWheel(CDrawContext* context, UPoint& where, float distance) { return false; }
    // A dirty view in a window asks for its redraw at once: only views under a frame are looked
    // at by the frame's idle step.
    virtual void setDirty(bool state = true);
    virtual void setMouseEnabled(bool state) { UView::setEnabled(state); }
    virtual bool getMouseEnabled() const { return !isDisabled(); }
    // The buttons are not looked at.
    virtual bool hitTest(const UPoint& where, int32 buttons);
    virtual void setViewSize(CRect& rect);
    virtual CRect getViewSize() const { return CRect(frame); }
    // The parent when it is a CView, else null.
    virtual bool attached(CView* parent) { return true; }
    virtual bool removed(CView* parent) { return true; }

    bool isDirty() const { return dirty; }
    const CRect& getSize() const { return size; }
    // The mouse in the parent's coordinates; nothing without a context.
    void getMouseLocation(CDrawContext* context, UPoint& point);

    // --- what the toolkit calls ---
    using UView::hitTest;
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool mouseDown(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    bool dragEnter(const UPoint& where, UDragPack* pack) override { return true; }
    bool dragLeave(const UPoint& where, UDragPack* pack) override { return true; }
    // 2 when onDrop took the files, else 0.
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override;
    bool setFrame(const URect& rect, bool invalidate) override;
    bool attached(UView* parent) override;
    bool removed(UView* parent) override;

protected:
    // A context for an event, with the standard font and, for input, the port's clip applied.
    CDrawContext* makeContext(bool clip);

    CRect size;
    bool dirty = false;
};
