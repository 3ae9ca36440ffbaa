#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

#include <string>

class CmArray;
class UCursor;
class UKeyCode;
class UWindow;

// A node of the view tree: a frame in its parent's coordinates, an owned list of children, a
// name and flag bits. Input arrives through the virtual mouse and key operations; a view that
// goes away tells the platform controller.
class UView : public CmObject {
    CM_DECLARE_CLASS(UView, CmObject)
public:
    enum : uint32 {
        kWantsFocus = 0x4,
        kHighlighted = 0x10,
        kLayoutSuspended = 0x20,
        kDisabled = 0x80,
        kAttachLeft = 0x100,
        kAttachTop = 0x200,
        kAttachRight = 0x400,
        kAttachBottom = 0x800,
        kAttachMask = 0xF00,
        kShown = 0x80000000u
    };

    UView() : flags(kShown) {}
    explicit UView(const URect& frame, uint32 flags = 0, const char* name = nullptr);
    // The copy has the frame, flags and name, no parent and no children.
    UView(const UView& other);
    UView& operator=(const UView&) = delete;
    // Releases the children.
    ~UView() override;

    // Called on each view that asked the controller for idle time; now in milliseconds.
    virtual void idle(const int32& now) {}
    virtual void setHighlighted(bool state);
    bool isHighlighted() const { return (flags & kHighlighted) != 0; }
    uint32 getFlags() const { return flags; }
    void setFlag(uint32 bit, bool state) { flags = state ? (flags | bit) : (flags & ~bit); }
    bool isDisabled() const { return (flags & kDisabled) != 0; }
    virtual bool wantsFocus() const { return (flags & kWantsFocus) != 0; }

    // --- name, frame, attachment ---
    const char* getName() const { return name.c_str(); }
    virtual void setName(const char* text) { name = text ? text : ""; }
    const URect& getFrame() const { return frame; }
    virtual void setFrame(const URect& rect, bool invalidate = true);
    int32 getWidth() const { return frame.getWidth(); }
    int32 getHeight() const { return frame.getHeight(); }
    void getClientBounds(URect& out) const { out = URect(0, 0, getWidth(), getHeight()); }
    uint32 getAttachment() const { return flags & kAttachMask; }
    void setAttachment(uint32 bits) { flags = (flags & ~kAttachMask) | (bits & kAttachMask); }
    // Unless child layout is suspended, moves and resizes each child by its attachment bits.
    virtual void sizeChanged(const URect& oldClient);

    // --- the tree ---
    UView* getParent() const { return parent; }
    // Takes over the caller's reference; the child comes last (drawn on top); true.
    virtual bool addView(UView* child);
    // Unlinks without releasing.
    virtual bool removeView(UView* child);
    void removeAllViews();
    virtual bool moveChildToFront(UView* child);
    virtual bool moveChildToBack(UView* child);
    UView* getFirstChild() const;
    UView* getLastChild() const;
    UView* getNextChild(const UView* child) const;
    UView* getPreviousChild(const UView* child) const;
    int32 countChildren() const { return children.getCount(); }
    UView* getChild(int32 index) const { return static_cast<UView*>(children.at(index)); }
    // The window that holds the view (a window answers itself), null while detached.
    virtual UWindow* getWindow();
    bool isChildOf(const UView* ancestor) const;

    // --- showing ---
    virtual void show();
    virtual void hide();
    bool isShown() const { return (flags & kShown) != 0; }
    // Shown with every parent shown.
    bool isVisible() const;
    // In a tree whose window has its native window.
    virtual bool isAttached() const;
    virtual void attached(UView* parent) {}
    virtual void removed(UView* parent) {}
    virtual bool isDrawingSuspended() const { return parent ? parent->isDrawingSuspended() : false; }

    // --- geometry ---
    // The point in own coordinates lies in the frame's size.
    virtual bool hitTest(const UPoint& where) const;
    // The shown child under the point (with deep the deepest), else this view.
    UView* findViewAt(const UPoint& where, bool deep);
    // This view, then each shown child under the point and, with deep, theirs; deepest last.
    void collectViewsAt(const UPoint& where, CmArray* out, bool deep);
    // Children (descendants when deep) of that kind.
    void collectViews(const char* className, CmContainer* out, bool deep);
    // The client rectangle clipped by every ancestor, in own coordinates; true when not empty.
    bool getVisibleRect(URect& out) const;
    // Offset of the view's origin in its window's coordinates.
    UPoint getWindowOffset() const;
    void windowToLocal(UPoint& p) const;
    void localToWindow(UPoint& p) const;
    void parentToLocal(UPoint& p) const { p.x -= frame.left, p.y -= frame.top; }
    void globalToLocal(UPoint& p) const;
    void localToGlobal(UPoint& p) const;
    // Marks the rectangle (own coordinates), clipped to the visible rectangle, in the window's
    // dirty region; false outside a shown window.
    bool invalidate(const URect& rect);
    bool invalidateAll();

    // --- input, points in own coordinates ---
    // The base passes the click to the shown child under the point.
    virtual bool mouseDown(const UPoint& where);
    virtual bool mouseUp(const UPoint& where) { return false; }
    virtual bool mouseMoved(const UPoint& where) { return false; }
    virtual bool mouseEntered(const UPoint& where) { return false; }
    virtual bool mouseExited(const UPoint& where) { return true; }
    virtual bool keyDown(const UKeyCode& key) { return false; }
    virtual bool keyUp(const UKeyCode& key) { return false; }
    virtual void focusGained() {}
    virtual void focusLost() {}
    virtual void drawFocus(bool state) {}
    virtual void getToolTip(std::string& out, const UPoint& where) { out.clear(); }
    // Hands the cursor (the caller's reference) to the controller with this view as owner.
    bool setCursor(UCursor* cursor);

protected:
    uint32 flags = 0;
    URect frame;
    UView* parent = nullptr;
    CmLinkedList children;
    std::string name;
};
