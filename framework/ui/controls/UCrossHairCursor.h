#pragma once

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/views/UView.h"

// The look of every cross-hair cursor of the process, and whether the editors show one.
struct UCrossHairSettings {
    static constexpr int32 kMinimumMaskWidth = 1;
    static constexpr int32 kMaximumMaskWidth = 3;

    bool enabled = false;
    // n, for a band of 2n - 1 pixels.
    int32 maskWidth = 2;
    uint32 maskColor = 0xFFFFFFu;
    uint32 lineColor = 0x000000u;
    // The pen's dash setting.
    int32 lineStyle = 2;

    // Stored widths outside 1..3 are brought into it.
    static int32 boundMaskWidth(int64 stored);
    static UCrossHairSettings& get();
};

// A vertical and (unless style 0x1) horizontal line through a point of a view, each over a band
// of the mask colour, drawn above the view's content and moved with the mouse.
class UCrossHairCursor : public CmObject {
    CM_DECLARE_CLASS(UCrossHairCursor, CmObject)
public:
    enum : int32 { kVerticalOnly = 0x1 };
    // Redraw and invalidation masks: the horizontal line stays, the vertical line stays, and no
    // painting at once.
    enum : int32 { kHorizontalStays = 0x1, kVerticalStays = 0x2, kNoUpdate = 0x4 };

    UCrossHairCursor(UView* view, int32 style);
    CmObject* clone() const override { return new UCrossHairCursor(*this); }

    virtual void applySettings();
    virtual void show();
    virtual void hide();
    virtual void moveTo(const UPoint& point);
    virtual void draw(const URect& updateRect);
    // The bands of the vertical and the horizontal line over the view's visible rect; an empty
    // horizontal one with kVerticalOnly.
    virtual void getLineBands(URect& vertical, URect& horizontal) const;
    virtual void invalidateLines(int32 mask);

    bool isShown() const { return shown; }
    const UPoint& getPosition() const { return position; }
    int32 getMaskWidth() const { return maskWidth; }
    const UPen& getPen() const { return pen; }
    const UBrush& getBrush() const { return brush; }

private:
    UPoint position;
    UView* view;
    bool shown = false;
    int32 redrawMask = 0;
    int32 style;
    UPen pen;
    UBrush brush;
    int32 maskWidth = 0;
    // The bands before the move that is being repainted.
    URect oldVertical, oldHorizontal;
};

// Forwards mouse moves, entries and exits of a view to its cursor (one reference held).
class UCrossHairMover {
public:
    explicit UCrossHairMover(UCrossHairCursor* cursor = nullptr);
    UCrossHairMover(const UCrossHairMover&) = delete;
    UCrossHairMover& operator=(const UCrossHairMover&) = delete;
    virtual ~UCrossHairMover();

    virtual void drawCursor(const URect& updateRect);
    // Each answers whether there is a cursor.
    virtual bool mouseMoved(const UPoint& where);
    virtual bool mouseEntered(const UPoint& where);
    virtual bool mouseExited(const UPoint& where);
    // A hook that constrains positions; unchanged here.
    virtual UPoint transformPoint(const UPoint& where) { return where; }

    UCrossHairCursor* getCursor() const { return cursor; }
    // Takes over the caller's reference.
    void setCursor(UCrossHairCursor* newCursor);

private:
    UCrossHairCursor* cursor = nullptr;
};

// A view with a cross-hair cursor of its own.
class UCrossHairView : public UView, public UCrossHairMover {
    CM_DECLARE_CLASS(UCrossHairView, UView)
public:
    explicit UCrossHairView(const URect& frame);
    CmObject* clone() const override { return new UCrossHairView(getFrame()); }

    bool draw(const URect& updateRect) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
};
