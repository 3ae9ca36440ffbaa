#pragma once

#include "framework/ui/drawing/URect.h"

class UDrawPort;
class UPoint;
class UTransparentWindow;
class UView;

// Drag feedback of the editing layer: hands out draw ports on an overlay over the view's window
// (or on the view itself), remembers the area drawn and erases it again.
class UOverlayDrawing : public CmObject {
    CM_DECLARE_CLASS(UOverlayDrawing, CmObject)
public:
    enum : int32 { kOverlay = 0, kInvalidate = 1, kRedraw = 2, kInvert = 3 };

    UOverlayDrawing() = default;
    UOverlayDrawing(const UOverlayDrawing&) = delete;
    UOverlayDrawing& operator=(const UOverlayDrawing&) = delete;
    ~UOverlayDrawing() override;

    void update(CmObject* sender, int32 message) override;

    void useOverlayWindow() { mode = kOverlay; }
    void setMode(int32 value) { mode = value; }
    int32 getMode() const { return mode; }
    void setOverlayWindow(UTransparentWindow* window);
    UTransparentWindow* getOverlayWindow() const { return overlay; }
    const URect& getDrawnArea() const { return drawnArea; }

    // A new port the caller draws through in view coordinates and releases; null without view.
    UDrawPort* getDrawPort(UView* view);
    void accumulate(UDrawPort* port, const URect& rect);
    void erase(const URect& rect, UView* view, bool immediate);
    void eraseAll(UView* view, bool immediate);
    void drawFeedbackRect(UDrawPort* port, const URect& rect);
    void drawHighlight(UDrawPort* port, const URect& rect);
    void drawLabel(UDrawPort* port, const char* text, const UPoint& where);

private:
    void invertRect(UDrawPort* port, const URect& rect);

    int32 mode = kOverlay;
    UTransparentWindow* overlay = nullptr;
    URect drawnArea;
};
