#pragma once

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/views/UView.h"

class FMessage;
class UControl;
class UScrollValue;
class UScrollView;

// The clip view of a scroll view: holds the content view and paints the background around it.
class UScrollClient : public UView {
    CM_DECLARE_CLASS(UScrollClient, UView)
public:
    UScrollClient(const UScrollClient&) = delete;
    UScrollClient& operator=(const UScrollClient&) = delete;
    // Copies would share the content; not supported.
    CmObject* clone() const override { return nullptr; }

    // "ContextMenu" on this clip view goes to the content view; nothing else is handled.
    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    const UBrush& getBackground() const override { return background; }
    // The content view is told "UpdateSize" first.
    bool sizeChanged(const URect& oldClientRect) override;
    // The scroll view's bars follow the content's new frame.
    bool setChildFrame(UView* child, const URect& frame, bool invalidate) override;

private:
    friend class UScrollView;
    explicit UScrollClient(const URect& frame) : UView(frame) {}
    UScrollView* scrollView() const;

    UBrush background;
};

// The scrolling container: shows part of a content view through a clip view, with one scroll
// value per axis, optional bars, a header above the visible area and a frame. A value's change
// moves the content and repaints by copying pixels where it can.
class UScrollView : public UView {
    CM_DECLARE_CLASS(UScrollView, UView)
public:
    enum : uint32 {
        kHorizontalBar = 0x1,
        kVerticalBar = 0x2,
        kHeader = 0x8,
        kBorder = 0x10,
        kThinFrame = 0x20,
        kHeaderScrolls = 0x40,
        kTransparent = 0x80,
        kStripsOnly = 0x100,
        kNoAutoBars = 0x200,
        kNoScreenCopy = 0x400,
        kWheelHorizontal = 0x800,
        kFitBars = 0x1000,
        kKeepTextEdit = 0x2000,
        kAutoHorizontalBar = 0x4000,
        kAutoVerticalBar = 0x8000
    };

    // headerHeight -1: the scheme's header metric. The content (may be null) is handed over.
    UScrollView(const URect& frame, int32 style, UView* content, int32 headerHeight);
    // For subclasses: no clip view, content, bars or values.
    UScrollView() = default;
    UScrollView(const UScrollView&) = delete;
    UScrollView& operator=(const UScrollView&) = delete;
    ~UScrollView() override;
    // Copies would share children and values; not supported.
    CmObject* clone() const override { return nullptr; }

    // --- virtual operations ---
    // The values' change notification: applies both positions to the content view.
    void update(CmObject* sender, int32 message) override;
    // "Wheel" scrolls; "ContextMenu" is refused; other messages go to the content view.
    int32 notify(FMessage* message) override;
    bool drawBackground(const URect& frameRelativeRect) override;
    bool redraw(const URect& rect) override;
    // The middle button pans; other clicks go to the children.
    bool mouseDown(const UPoint& where) override;
    bool sizeChanged(const URect& oldClientRect) override;
    void updateClientRect() override;

    uint32 getStyle() const { return style; }
    UScrollClient* getClipView() const { return clip; }
    UView* getContentView() const { return content; }
    // The previous content comes back to the caller unreleased.
    bool setContentView(UView* view);
    UView* getHeaderView() const { return header; }
    // Only with the header style; the previous header is released.
    bool setHeaderView(UView* view);
    int32 getHeaderHeight() const { return headerHeight; }
    void setHeaderHeight(int32 pixels);
    UScrollValue* getHorizontalValue() const { return horizontalValue; }
    UScrollValue* getVerticalValue() const { return verticalValue; }
    void setHorizontalValue(UScrollValue* value);
    void setVerticalValue(UScrollValue* value);
    void setHorizontalPosition(int32 value);
    void setVerticalPosition(int32 value);
    int32 getHorizontalPosition() const;
    int32 getVerticalPosition() const;
    // Steps of 0 or less: the values count pixels.
    bool setScrollStep(int32 stepX, int32 stepY);
    int32 getScrollStepX() const { return stepX; }
    int32 getScrollStepY() const { return stepY; }
    // Pixels per wheel notch; 0 or less: a fifth of the visible extent.
    void setWheelStep(int32 pixelsX, int32 pixelsY);
    int32 getVisibleWidth() const;
    int32 getVisibleHeight() const;
    void setBackground(const UBrush& brush);
    const UBrush& getClientBackground() const;

    // --- bars and layout ---
    UControl* getHorizontalBar() const { return horizontalBar; }
    UControl* getVerticalBar() const { return verticalBar; }
    bool isCornerReserved() const { return cornerReserve; }
    URect& getClientArea(URect& out) const;
    URect& getHorizontalBarRect(URect& out);
    URect& getVerticalBarRect(URect& out);
    // A margin of -2 or less keeps the stored one.
    void setHorizontalBarMargins(int32 left, int32 right);
    void setVerticalBarMargins(int32 top, int32 bottom);
    const URect& getBarMargins() const { return barMargins; }
    bool addScrollBars(int32 styleBits);
    bool removeScrollBars(int32 styleBits);
    // Automatic bars, then fresh ranges.
    void updateScrollBars();
    void updateScrollRanges();

    // --- scrolling ---
    // 1 / -1 the horizontal axis, 2 / -2 the vertical one; the sign is the direction.
    bool scrollByPage(int32 direction);
    bool scrollByLine(int32 direction);
    // The point, moved in place into the content view's coordinates, lies in its client area.
    bool hitTestContent(UPoint& point) const;

    // The step of the panning loop: runs the idle step and one event; false ends the loop.
    using TrackingStep = bool (*)();
    // Null puts the default step back.
    static void setTrackingStep(TrackingStep step);
    // One step of whichever tracking loop runs (panning, a matrix's selection drag).
    static bool runTrackingStep();
    // Makes the base keyDown page scroll views again (done at load).
    static void installPageScroller();

protected:
    uint32 style = 0;
    bool cornerReserve = false;
    UView* content = nullptr;
    UScrollClient* clip = nullptr;
    UView* header = nullptr;
    int32 headerHeight = 0;
    // left, right margins of the horizontal bar; top, bottom of the vertical one.
    URect barMargins{-1, -1, -1, -1};
    UControl* horizontalBar = nullptr;
    UControl* verticalBar = nullptr;
    UScrollValue* horizontalValue = nullptr;
    UScrollValue* verticalValue = nullptr;
    int32 appliedX = 0;
    int32 appliedY = 0;
    int32 stepX = -1;
    int32 stepY = -1;
    int32 wheelStepX = -1;
    int32 wheelStepY = -1;

private:
    void createBar(bool vertical);
    void replaceValue(UScrollValue*& slot, UScrollValue* value, UControl* bar);
    void computeCornerReserve();
    int32 barWidth() const;
    // Shows or hides the small views in the bar's margins and widens a short bar over them.
    URect fitBarToNeighbours(const URect& rect, bool vertical);
    void applyScroll(int32 dx, int32 dy);
    void moveHeader(int32 dx, bool visible, UWindow* window);
    void scrollClipPixels(int32 dx, int32 dy);
    // Paints the view's rect (own coordinates) at once through an offscreen.
    void redrawThroughOffscreen(UView* view, const URect& rect);
    bool scrollBy(int32 direction, bool page);
    void wheel(FMessage* message);
    bool pan(const UPoint& where);
};

// Scrolls the scroll view under the mouse while something is dragged near the edge of its
// visible area.
class UScroller : public CmObject {
    CM_DECLARE_CLASS(UScroller, CmObject)
    CM_DECLARE_CLONE(UScroller)
public:
    explicit UScroller(int32 margin = 20) : margin(margin) {}
    UScroller(const UScroller& other) = default;

    void reset();
    // Finds the scroll view above the view and the pending changes; true when one is not 0.
    bool computeScroll(UView* view);
    void scroll();
    void finish() {}

    UScrollView* getScrollView() const { return scrollView; }
    int32 getDeltaX() const { return deltaX; }
    int32 getDeltaY() const { return deltaY; }

private:
    // The pending change of one axis; false when the value's pacing says to wait.
    bool axisDelta(UScrollValue* value, int32 step, int32 pos0, int32 near, int32 far, int32 visNear, int32 visFar,
                   int32& delta);

    UScrollView* scrollView = nullptr;
    int32 margin;
    int32 deltaX = 0;
    int32 deltaY = 0;
};

// Makes an object a dependent of both scroll values of the scroll view a view lies in, so that it
// hears of every scroll; a reference to each value is held while watching, so a value replaced or
// left behind by its scroll view stays valid until stop.
class UScrollValueWatch {
public:
    UScrollValueWatch() = default;
    UScrollValueWatch(const UScrollValueWatch&) = delete;
    UScrollValueWatch& operator=(const UScrollValueWatch&) = delete;
    ~UScrollValueWatch() { stop(); }

    // Stops a previous watch first; the scroll view found, null when the view lies in none.
    UScrollView* start(const UView* view, CmObject* dependent);
    void stop();
    // True when the sender is one of the watched values.
    bool isWatched(const CmObject* sender) const;

private:
    CmObject* dependent = nullptr;
    UScrollValue* values[2] = {nullptr, nullptr};
};
