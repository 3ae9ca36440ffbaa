#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/CmTLinkedList.h"

class FString;
class UPoint;
class UView;

// Told on every mouse move which view with a tooltip lies under the mouse, as status lines
// show tooltips.
class IToolTipDisplay {
public:
    // The innermost view with a tooltip under the point; the point is in root's coordinates.
    virtual void viewHovered(UView* root, const UPoint& where, UView* view) = 0;
    // Forget the current view.
    virtual void clearView() = 0;

protected:
    virtual ~IToolTipDisplay() = default;
};

// The process's one tooltip collection. It follows the mouse over windows, finds the innermost
// view with a tooltip and, once the mouse has rested on it for the delay, shows its text as a
// help tag over the view's visible area; it hides the tag when the mouse goes to another view
// and on the events that end tags. It also tells the registered displays what lies under the
// mouse. Main thread only.
class UToolTipCollection : public CmObject {
    CM_DECLARE_CLASS(UToolTipCollection, CmObject)
public:
    // States.
    enum : int32 { kIdle = 0, kWaiting = 1, kSettled = 2 };
    // Option bits.
    enum : int32 { kShowHelpTags = 1, kNotifyDisplays = 2 };
    // Milliseconds the mouse rests before a tag shows.
    static constexpr int32 kDelay = 600;

    UToolTipCollection() = default;
    // The same tag view, state, options and displays; the displays are not owned.
    UToolTipCollection(const UToolTipCollection& other);
    UToolTipCollection& operator=(const UToolTipCollection&) = delete;
    ~UToolTipCollection() override;
    CmObject* clone() const override { return new UToolTipCollection(*this); }

    static UToolTipCollection& getInstance();

    // The mouse moved to the point (window coordinates) of the window; true.
    bool mouseMoved(UView* window, const UPoint& where);
    // Ends a shown or pending tag; true.
    bool hideToolTip();
    // A view was hidden, removed from the screen or destroyed: it is no longer the hover or the
    // tag view.
    void viewRemoved(UView* view);
    // viewRemoved on the process's collection when it exists (not after it went at exit).
    static void forgetView(UView* view);
    // Tells the displays again what lies under the mouse inside the root view.
    void updateDisplays(UView* root);
    // The innermost view with a tooltip under the point (root's coordinates), root included.
    static UView* findToolTipView(UView* root, const UPoint& where);
    // The view's tooltip at the point given in its window's coordinates; empty for null.
    static void getToolTipText(UView* view, const UPoint& inWindow, FString& out);
    // "Idle" while waiting: shows the tag once the delay has passed; 1. Other messages 0.
    int32 notify(FMessage* message) override;

    // Displays in order of registration; not owned.
    void addDisplay(IToolTipDisplay* display);
    void removeDisplay(IToolTipDisplay* display);
    int32 countDisplays() const { return displays.getCount(); }

    int32 getState() const { return state; }
    UView* getTagView() const { return tagView; }
    int32 getOptions() const { return options; }
    // The candidate under the mouse, shared by all windows.
    static UView* getHoverView();

    // Calls of hideToolTip and viewRemoved, for the event layer's tests.
    int32 countHides() const { return hides; }
    int32 countViewsRemoved() const { return viewsRemoved; }
    const UView* getLastRemovedView() const { return lastRemoved; }

private:
    // Leaves the idle receivers, takes the tag down and forgets the tag view.
    void endTag();
    void setWaiting(bool waiting);
    // Shows the hover view's tag when its text is there and no button is held.
    void showTag(UView* view, const UPoint& mouse);

    UView* tagView = nullptr;
    int32 state = kIdle;
    int32 options = kShowHelpTags | kNotifyDisplays;
    CmTLinkedList<IToolTipDisplay*> displays;
    int32 hides = 0;
    int32 viewsRemoved = 0;
    const UView* lastRemoved = nullptr;
};
