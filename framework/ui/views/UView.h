#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

class CmArray;
class CmIterator;
class UCursor;
class UBrush;
class UDragPack;
class UDrawDevice;
class UKeyCode;
class UScheme;
class UWindow;

// A node of the view tree: a frame in its parent's coordinates, a client area inside it, an
// ordered list of children (first = backmost), flag bits, a name and a tooltip text. The parent
// holds one reference to each child; the parent pointer is never counted.
class UView : public CmObject {
    CM_DECLARE_CLASS(UView, CmObject)
public:
    enum : uint32 {
        kShown = 0x1,
        kWantsFocus = 0x4,
        kOwnRightClick = 0x8,
        kHighlighted = 0x10,
        kChildLayoutSuspended = 0x20,
        kRelayoutOnParentResize = 0x40,
        kDisabled = 0x80,
        kAttachLeft = 0x100,
        kAttachTop = 0x200,
        kAttachRight = 0x400,
        kAttachBottom = 0x800,
        kAttachMask = 0xF00,
        kStoresState = 0x1000,
        kRollover = 0x4000
    };
    // Direction bits of the sibling-shifting operations.
    enum : int32 { kVertical = 0x1, kForward = 0x2 };

    // Predicate of the tree searches: the view and the caller's argument.
    using ViewTest = bool (*)(UView* view, void* argument);

    UView() = default;
    explicit UView(const URect& frame, const char* name = nullptr);
    // The copy has the frame, client rect, flags, name and tooltip; no parent, no children.
    UView(const UView& other);
    UView& operator=(const UView&) = delete;
    ~UView() override;
    CmObject* clone() const override { return new UView(*this); }

    // --- virtual operations, in table order ---
    // Paints the shown children that meet the rect (own coordinates) through one port opened
    // for the pass; false, with no port opened, for a view without children.
    virtual bool draw(const URect& updateRect);
    // The rect is in frame coordinates; the base paints nothing.
    virtual bool drawBackground(const URect& frameRelativeRect) { return true; }
    // On a change the client area (the frame, in the parent) is repainted; answer the argument.
    virtual bool setHighlighted(bool state);
    virtual bool setRollover(bool state);
    // Passes the activation to the children.
    virtual bool setActive(bool active);
    // Marks the rect (own coordinates), clipped to the visible rect, for the window's next
    // repaint; false outside a visible window.
    virtual bool invalidate(const URect& rect);
    // Unmarks the rect through the window, visible or not; false without window.
    virtual bool validate(const URect& rect);
    // Draws the rect now; while drawing is suspended it is invalidated instead.
    virtual bool redraw(const URect& rect);
    virtual bool isDrawingSuspended() const { return parent ? parent->isDrawingSuspended() : true; }
    // Shown and the parent visible; false without parent.
    virtual bool isVisible() const { return (flags & kShown) && parent && parent->isVisible(); }
    virtual bool show();
    // Always tells the tooltip collection, also when already hidden.
    virtual bool hide();
    // The parent's scheme, else the current one.
    virtual UScheme* getScheme() const;
    // The brush that erases the view: the parent's, else brush 17 of the scheme.
    virtual const UBrush& getBackground() const;
    // Points in own coordinates. The base offers the click to the visible enabled children under
    // the point, frontmost first, handing the keyboard focus over on the way.
    virtual bool mouseDown(const UPoint& where);
    // To the frontmost visible enabled child whose client area takes it.
    virtual bool mouseUp(const UPoint& where);
    virtual bool mouseMoved(const UPoint& where) { return false; }
    virtual bool mouseEntered(const UPoint& where) { return false; }
    virtual bool mouseExited(const UPoint& where) { return true; }
    // A change of state first has the parent repaint the frame; answers the argument.
    virtual bool setEnabled(bool enabled);
    // PgUp and PgDown without modifiers page the nearest enclosing scroll view.
    virtual bool keyDown(const UKeyCode& key);
    virtual bool keyUp(const UKeyCode& key) { return false; }
    virtual bool wantsFocus() const { return (flags & kWantsFocus) != 0; }
    virtual void focusGained() {}
    virtual void focusLost() {}
    // Passed to the nearest enclosing scroll view; controls draw their own focus marks.
    virtual void drawFocus(bool focused);
    // Called on each view that asked the controller for idle time; now in milliseconds.
    virtual void idle(const int32& now) {}
    // Not a drop target by default; a drop over it would be accepted.
    virtual bool dragEnter(const UPoint& where, UDragPack* pack) { return false; }
    virtual bool dragLeave(const UPoint& where, UDragPack* pack) { return false; }
    virtual bool dragOver(const UPoint& where, UDragPack* pack) { return true; }
    // Performs the drop: 0 nothing dropped, 1 moved, 2 copied.
    virtual int32 receiveDrop(const UPoint& where, UDragPack* pack) { return 0; }
    // Takes over the caller's reference; the child comes last (frontmost).
    virtual bool addView(UView* child);
    // 0 puts the child backmost, the count frontmost. Refuses null, a child that has a parent
    // and a child that is this view or one of its ancestors.
    virtual bool insertView(int32 index, UView* child);
    // Unlinks without releasing: the reference passes back to the caller. False for a view
    // that is not a child.
    virtual bool removeView(UView* child);
    // Removes and releases every child.
    virtual void removeAllViews();
    virtual bool isAncestorOf(const UView* view) const;
    // Moves a child to the front (end) or back (start) of the list; true when there is a list.
    virtual bool bringToFront(UView* child);
    virtual bool sendToBack(UView* child);
    virtual void setName(const char* text) { name = text ? text : ""; }
    virtual void getToolTip(FString& out, const UPoint& where) { out = toolTip; }
    virtual bool hasToolTip() const { return !toolTip.isEmpty(); }
    // Repaints in the parent what the old and the new frame do not share.
    virtual bool setFrame(const URect& frame, bool invalidate);
    virtual bool frameMoved();
    // Moves the children by their attachment, then changed(11).
    virtual bool sizeChanged(const URect& oldClientRect);
    virtual bool setChildFrame(UView* child, const URect& frame, bool invalidate);
    // Fits the far edges around the children; a negative margin keeps that size.
    virtual void sizeToFit(int32 marginX, int32 marginY);
    virtual void readNativeBounds() {}
    virtual void updateClientRect() { clientRect = URect(0, 0, frame.getWidth(), frame.getHeight()); }
    // The shown child under the point (with deep the deepest), else this view.
    virtual UView* findViewAt(const UPoint& where, bool deep);
    // Children (descendants when deep) of that class or a subclass, pre-order; null: every view.
    virtual void collectViews(const char* className, CmArray* result, bool deep);
    // The point in own coordinates lies in the client area.
    virtual bool hitTest(const UPoint& where) const;
    // The window that holds the view (a window answers itself), null while detached.
    virtual UWindow* getWindow() { return parent ? parent->getWindow() : nullptr; }
    // In a tree that is on screen, so that attached and removed make sense.
    virtual bool canReceiveAttachEvents() const { return parent && parent->canReceiveAttachEvents(); }
    // Controls are enabled or disabled themselves; other children pass it down.
    virtual void setChildrenEnabled(bool enabled);
    virtual bool mouseDownOutsideClient(const UPoint& frameRelative) { return false; }
    // Adds the view's offset in its window to the point; a window sets it to (0, 0).
    virtual bool getWindowOffset(UPoint& inOut) const;
    // Leaving, or joining, a tree on screen; passed to every visible child. False without list.
    virtual bool removed(UView* parent);
    virtual bool attached(UView* parent);
    // The device the view draws on, one reference for the caller; the view's offset in it is
    // added to offset. Null when the view has no window.
    virtual UDrawDevice* getDrawDevice(UPoint& offset);

    // --- the child list ---
    UView* getParent() const { return parent; }
    // Null when the view never had a child; the caller deletes it.
    CmIterator* newChildIterator() const;
    UView* getFirstChild() const;
    UView* getLastChild() const;
    UView* getNextChild(const UView* child) const;
    UView* getPreviousChild(const UView* child) const;
    // Direct children only: the first (last) child the test accepts, and the first such child
    // after (before) the given one.
    UView* findFirstChild(ViewTest test, void* argument) const;
    UView* findLastChild(ViewTest test, void* argument) const;
    UView* findNextChild(ViewTest test, void* argument, const UView* after) const;
    UView* findPreviousChild(ViewTest test, void* argument, const UView* before) const;
    int32 countChildren() const { return children ? children->getCount() : 0; }
    UView* getChild(int32 index) const { return children ? static_cast<UView*>(children->at(index)) : nullptr; }

    // --- relations and searches ---
    bool isDescendantOf(const UView* view) const;
    int32 getDepth() const;
    UView* findParentOfClass(const char* className) const;
    // The parent, grandparent or great-grandparent that is a scroll view; no further.
    UView* findScrollView() const;
    // Pre-order: each child before its descendants.
    UView* findView(ViewTest test, void* argument, bool deep) const;
    // Post-order: each child's subtree before the child; the view itself is never tested.
    UView* findFirstView(ViewTest test, void* argument) const;
    UView* findLastView(ViewTest test, void* argument) const;
    // As findFirstView (findLastView), testing only after `after` was met; after and its
    // descendants are skipped.
    UView* findNextView(ViewTest test, void* argument, const UView* after) const;
    UView* findPreviousView(ViewTest test, void* argument, const UView* after) const;
    // Wants the focus, visible, enabled, with something of it visible.
    bool isFocusable() const;
    UView* findFirstFocusable() const;
    UView* findLastFocusable() const;
    bool acceptsFocus() const { return wantsFocus() && !isDisabled(); }

    // --- flags, name, tooltip ---
    uint32 getFlags() const { return flags; }
    void setFlag(uint32 bit, bool state) { flags = state ? (flags | bit) : (flags & ~bit); }
    bool isShown() const { return (flags & kShown) != 0; }
    bool isHighlighted() const { return (flags & kHighlighted) != 0; }
    bool isDisabled() const { return (flags & kDisabled) != 0; }
    void setWantsFocus(bool state) { setFlag(kWantsFocus, state); }
    const FString& getName() const { return name; }
    void setToolTip(const char* text) { toolTip = text ? text : ""; }
    // The parent repaints this view's frame; false without parent.
    bool invalidateFrame();
    bool invalidateAll();
    // Background, content and, for a view that wants the focus, its focus mark; the rect is in
    // frame coordinates.
    bool paint(const URect& frameRect);
    bool redrawVisible();

    // --- geometry ---
    const URect& getFrame() const { return frame; }
    const URect& getClientRect() const { return clientRect; }
    int32 getWidth() const { return clientRect.getWidth(); }
    int32 getHeight() const { return clientRect.getHeight(); }
    void getClientBounds(URect& out) const { out = URect(0, 0, getWidth(), getHeight()); }
    void getFrameBounds(URect& out) const { out = URect(0, 0, frame.getWidth(), frame.getHeight()); }
    // Replaces the four attachment bits by the argument, sign-extended as a 16-bit value.
    void setAttachment(int16 bits);
    uint32 getAttachment() const { return flags & kAttachMask; }
    void setChildLayoutSuspended(bool state) { setFlag(kChildLayoutSuspended, state); }
    void setRelayoutOnParentResize(bool state) { setFlag(kRelayoutOnParentResize, state); }

    // Conversions in place; none checks that the point lies in the view.
    UPoint& parentToLocal(UPoint& p) const;
    UPoint& localToParent(UPoint& p) const;
    UPoint& parentToFrame(UPoint& p) const;
    UPoint& frameToParent(UPoint& p) const;
    UPoint& localToWindow(UPoint& p) const;
    UPoint& windowToLocal(UPoint& p) const;
    UPoint& frameToWindow(UPoint& p) const;
    UPoint& windowToFrame(UPoint& p) const;
    UPoint& localToGlobal(UPoint& p) const;
    UPoint& globalToLocal(UPoint& p) const;
    UPoint& frameToGlobal(UPoint& p) const;
    UPoint& globalToFrame(UPoint& p) const;

    // The client area (the whole frame) clipped by every ancestor, in own (frame) coordinates;
    // true when not empty.
    bool getVisibleRect(URect& out) const;
    bool getVisibleFrame(URect& out) const;
    // True when a scroll position changed; the scroll view itself answers for its values.
    bool scrollIntoView(const URect& rect);
    bool scrollPointIntoView(const UPoint& p) { return scrollIntoView(URect(p, p)); }

    // --- shifting siblings (on the parent) ---
    // Makes room for the view by moving the siblings in the direction, then adds it.
    bool insertViewAndShift(UView* view, int32 spacing, int32 directionBits);
    // Removes the view and moves the siblings in the direction into its place.
    bool removeViewAndShift(UView* view, int32 ignored, int32 directionBits);
    // The siblings that lie in the direction, nearest first; true when one overlaps the view.
    bool collectViewsInDirection(UView* view, CmLinkedList& list, int32 directionBits);

    // --- input helpers ---
    // This view, then each visible child under the point and, with deep, theirs; deepest last.
    bool collectViewsAt(const UPoint& where, CmArray* out, bool deep);
    // Hands the cursor (the caller's reference) to the controller with this view as owner.
    bool setCursor(UCursor* cursor);
    // Registers with (or leaves) the controller's idle step.
    void setWantsIdle(bool state);
    // The view holds the controller's keyboard focus.
    bool hasFocus() const;
    // The mouse now, in own coordinates.
    void getMousePosition(UPoint& out) const;
    // The buttons held now: 1 left, 2 middle, 4 right.
    static int32 getMouseButtons();
    // Pages the scroll view by the vertical amount (-2 up, 2 down); true when it scrolled. The
    // scroll view installs it; until then nothing pages.
    using PageScroller = bool (*)(UView* scrollView, int32 amount);
    static void setPageScroller(PageScroller scroller);
    // A device of the view's own (retained; null gives the parent's back).
    void setDrawDevice(UDrawDevice* device);
    UDrawDevice* getOwnDrawDevice() const { return ownDevice; }
    // Drops the pointer to a device going away, without releasing it.
    void forgetDrawDevice(const UDrawDevice* device) {
        if (ownDevice == device) ownDevice = nullptr;
    }

protected:
    UView* parent = nullptr;
    CmLinkedList* children = nullptr;
    uint32 flags = kShown;
    URect clientRect;
    URect frame;
    FString name;
    FString toolTip;
    UDrawDevice* ownDevice = nullptr;

private:
    using Conversion = UPoint& (UView::*)(UPoint&) const;
    UPoint& undo(UPoint& p, Conversion forward) const;
    // The sum of frame and client top-left of this view and its ancestors below the window.
    UPoint windowOffset() const;
    // rect in parent coordinates, clipped by every ancestor, moved back into the coordinates
    // whose origin lies at `origin` in the parent.
    bool visiblePart(URect rect, const UPoint& origin, URect& out) const;
    // Post-order search; `met` tells whether `after` was passed.
    UView* searchPostOrder(ViewTest test, void* argument, bool backwards, const UView* after, bool& met) const;
    // Moves the listed siblings by delta along the axis (forward: towards the far side).
    void shiftSiblings(CmLinkedList& list, int32 delta, int32 bits);
};

// A rectangle with an integer, as lists of sub-areas keep them.
class USubView : public CmObject {
    CM_DECLARE_CLASS(USubView, CmObject)
    CM_DECLARE_CLONE(USubView)
public:
    USubView() = default;
    USubView(int32 v, const URect& r) : rect(r), value(v) {}
    USubView(const USubView& other) : CmObject(other), rect(other.rect), value(other.value) {}

    const URect& getRect() const { return rect; }
    void setRect(const URect& r) { rect = r; }
    int32 getValue() const { return value; }
    void setValue(int32 v) { value = v; }

private:
    URect rect;
    int32 value = 0;
};
