#pragma once

#include "framework/ui/views/UPopupWindow.h"

class IWindowShape;
class UMatrixView;
class UPopupSelectorWindow;
class UScrollView;

// Shows a list view in a pop-up at a screen point, lets the user move a highlight over its items
// with the mouse or the keys and answers the item chosen. Item and column -1 mean none.
class UPopupSelector {
public:
    explicit UPopupSelector(UView* view) : view(view) {}
    virtual ~UPopupSelector() = default;
    UPopupSelector(const UPopupSelector&) = delete;
    UPopupSelector& operator=(const UPopupSelector&) = delete;

    // The point in the view's coordinates.
    virtual bool findItemAt(const UPoint& where, int32* item, int32* column) = 0;
    virtual void setItemSelected(int32 item, int32 column, bool selected) = 0;
    virtual bool getSelectedItem(int32* item, int32* column) = 0;
    // The view handles the press itself (an expander, say).
    virtual bool hitTestItem(const UPoint& where) { return false; }
    virtual IWindowShape* getWindowShape() { return nullptr; }

    // True when the user chose an item; item and column then hold it. False at once while
    // another selector is open or when its window could not be made.
    bool popup(const UPoint& where, int32* item, int32* column, int32 style);
    UView* getView() const { return view; }
    static UPopupSelectorWindow* getCurrentWindow() { return currentWindow; }

private:
    friend class UPopupSelectorWindow;
    UView* view;
    static UPopupSelectorWindow* currentWindow;
};

// A selector over a matrix view's rows (string lists and list boxes included).
class UMatrixPopupSelector : public UPopupSelector {
public:
    explicit UMatrixPopupSelector(UMatrixView* view);

    bool findItemAt(const UPoint& where, int32* item, int32* column) override;
    void setItemSelected(int32 item, int32 column, bool selected) override;
    bool getSelectedItem(int32* item, int32* column) override;

private:
    UMatrixView* matrix;
};

// The pop-up a selector runs in: the list view is its only child; the caller's item, column and
// result follow the highlight until the window deactivates.
class UPopupSelectorWindow : public UPopupWindow {
    CM_DECLARE_CLASS(UPopupSelectorWindow, UPopupWindow)
public:
    UPopupSelectorWindow(UPopupSelector* selector, int32 style, UView* view, const URect& frame, int32* item,
                         int32* column, bool* result);
    ~UPopupSelectorWindow() override;

    // Sets the result when an item is highlighted, then deactivates.
    void finish(bool accept);

    bool mouseDown(const UPoint& where) override;
    bool mouseUp(const UPoint& where) override { return true; }
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override { return mouseMoved(where), true; }
    bool mouseExited(const UPoint& where) override { return true; }
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override { return true; }
    bool deactivate() override;

    // One step of the press loop; false when it ended. Public for the loop and for tests.
    bool trackPressStep();
    UScrollView* getScrollView() const { return scrollView; }

private:
    void trackPress();
    bool forwardKey(UView* view, const UKeyCode& key);

    UScrollView* scrollView = nullptr;
    UPopupSelector* selector;
    UView* view;
    int32* item;
    int32* column;
    bool* result;
    uint32 lastScroll = 0;
};
