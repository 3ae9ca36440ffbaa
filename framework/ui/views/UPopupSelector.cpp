/*
 * Runs a list view inside a pop-up window and answers the item picked in it. popup() wraps the
 * view in a window, makes that window current and spins the shared loop step until the window is
 * no longer current. The window writes item, column and result straight through pointers into
 * popup()'s caller or stack, so these must outlive it. Mouse moves, press tracking and keys update
 * them, and every way out passes through deactivate(), which ends the loop and hands the view
 * back.
 */
#include "framework/ui/views/UPopupSelector.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UViewSupport.h"
#include "platform/PlatWindows.h"

#include <algorithm>

namespace {
constexpr int32 kScreenInset = 8, kRowHeightMetric = 7;
constexpr uint8 kReturnKey = 4, kEscKey = 6;

// The rect kept on the display that holds the point, inset by 8; unchanged off every display.
void fitOnScreen(URect& rect, const UPoint& where) {
    for (const plat::Display& display : plat::displays()) {
        const plat::WinRect& b = display.bounds;
        if (!b.contains(where.x, where.y)) continue;
        const URect area(b.left + kScreenInset, b.top + kScreenInset, b.right - kScreenInset, b.bottom - kScreenInset);
        if (rect.right > area.right) rect.offsetBy(area.right - rect.right, 0);
        if (rect.bottom > area.bottom) rect.offsetBy(0, area.bottom - rect.bottom);
        if (rect.left < area.left) rect.offsetBy(area.left - rect.left, 0);
        if (rect.top < area.top) rect.offsetBy(0, area.top - rect.top);
        return;
    }
}
} // namespace

// Both the guard against a second selector and the condition of popup()'s loop: clearing it is
// what ends the loop.
UPopupSelectorWindow* UPopupSelector::currentWindow = nullptr;

bool UPopupSelector::popup(const UPoint& where, int32* item, int32* column, int32 style) {
    if (currentWindow || !view) return false;
    URect rect(0, 0, view->getFrame().getWidth(), view->getFrame().getHeight());
    // The view becomes the window's child, so its frame starts at 0,0; only the window's rect
    // takes the screen position.
    view->setFrame(rect, false);
    rect.moveTo(where);
    fitOnScreen(rect, where);
    bool result = false;
    int32 localItem = -1, localColumn = -1;
    // Null outputs are replaced by locals, so the window can write through its pointers without
    // testing them.
    auto* window = new UPopupSelectorWindow(this, style, view, rect, item ? item : &localItem,
                                            column ? column : &localColumn, &result);
    // Nothing could deactivate a window that has no native window: its loop would never end.
    if (!window->getNativeWindow()) {
        window->removeView(view);
        window->close();
        return false;
    }
    currentWindow = window;
    window->show();
    UController* controller = UController::getController();
    if (controller) controller->setFocus(window);
    // Mouse moves drive the highlight, so they must flow during the loop; the earlier state comes
    // back after it.
    const bool wereSuspended = controller && controller->suspendMouseMoves(false);
    UPopupWindow::setExclusive(window);
    // The window may already be gone when a step returns, so its pointer is compared here and not
    // followed.
    while (currentWindow == window)
        if (!UPopupWindow::runLoopStep()) break;
    // Still current means that the step gave up, not the user: the window is closed and the answer
    // is false.
    if (currentWindow == window) window->finish(false);
    UPopupWindow::setExclusive(nullptr);
    if (controller && wereSuspended) controller->suspendMouseMoves(true);
    return result;
}

UMatrixPopupSelector::UMatrixPopupSelector(UMatrixView* view) : UPopupSelector(view), matrix(view) {}

// The outputs are written on a hit only; a miss leaves them as they were.
bool UMatrixPopupSelector::findItemAt(const UPoint& where, int32* item, int32* column) {
    int32 c = -1, r = -1;
    if (!matrix || !matrix->getCellAt(where, c, r)) return false;
    if (item) *item = r;
    if (column) *column = c;
    return true;
}

// The column plays no part, as whole rows are selected. Moving from row 2, column 0 to row 2,
// column 1 deselects row 2 and selects it again.
void UMatrixPopupSelector::setItemSelected(int32 item, int32 column, bool selected) {
    if (!matrix) return;
    selected ? matrix->selectRow(item) : matrix->deselectRow(item);
}

// Writes -1 to item when no row is selected, and leaves column untouched in either case.
bool UMatrixPopupSelector::getSelectedItem(int32* item, int32* column) {
    const int32 row = matrix ? matrix->getFirstSelectedRow() : -1;
    if (item) *item = row;
    return row >= 0;
}

UPopupSelectorWindow::UPopupSelectorWindow(UPopupSelector* owner, int32 style, UView* listView, const URect& rect,
                                           int32* itemOut, int32* columnOut, bool* resultOut)
    : UPopupWindow(rect, style, nullptr), selector(owner), view(listView), item(itemOut), column(columnOut),
      result(resultOut) {
    // Needed for scrolling during a press. With several scroll views found there is no telling
    // which to move, so none is taken unless the list view is one itself.
    CmArray found;
    view->collectViews("UScrollView", &found, true);
    if (found.getCount() == 1)
        scrollView = static_cast<UScrollView*>(found.at(0));
    else if (view->isKindOf("UScrollView"))
        scrollView = static_cast<UScrollView*>(view);
    view->addRef();
    addView(view);
    *result = false;
    setWantsFocus(true);
    *item = -1;
    *column = -1;
    // The outputs hold -1 before this call because a selector may leave one unwritten: with row 3
    // selected, a matrix starts at item 3, column -1.
    selector->getSelectedItem(item, column);
}

UPopupSelectorWindow::~UPopupSelectorWindow() {
    if (UPopupSelector::currentWindow == this) UPopupSelector::currentWindow = nullptr;
}

// The result is stored before deactivate(), which closes the window. Accepting with no highlight
// (-1, -1) still closes it, but answers false.
void UPopupSelectorWindow::finish(bool accept) {
    *result = accept && (*item >= 0 || *column >= 0);
    deactivate();
}

// Closes whatever the kCloseOnDeactivate state is, unlike the base class. A click elsewhere
// arrives here without finish(), so the result keeps the false set at construction.
bool UPopupSelectorWindow::deactivate() {
    if (UPopupSelector::currentWindow == this) UPopupSelector::currentWindow = nullptr;
    // The view belongs to the caller: it leaves with its reference before the window goes.
    if (view && view->getParent() == this) {
        removeView(view);
        view->release();
    }
    close();
    return true;
}

bool UPopupSelectorWindow::mouseMoved(const UPoint& where) {
    UPoint p(where);
    view->parentToLocal(p);
    int32 newItem = -1, newColumn = -1;
    // A point outside the view or between items counts as no item, so leaving the list clears the
    // highlight.
    if (!view->hitTest(p) || !selector->findItemAt(p, &newItem, &newColumn)) newItem = newColumn = -1;
    if (newItem == *item && newColumn == *column) return true;
    // The old item is deselected before the outputs change, since they are the sole record of what
    // is highlighted.
    if (*item != -1 || *column != -1) selector->setItemSelected(*item, *column, false);
    *item = newItem;
    *column = newColumn;
    if (newItem != -1 || newColumn != -1) selector->setItemSelected(newItem, newColumn, true);
    return true;
}

bool UPopupSelectorWindow::mouseDown(const UPoint& where) {
    UPoint p(where);
    view->parentToLocal(p);
    if (!view->hitTest(p)) return true;
    // A press claimed here starts no tracking, so its release does not choose the item under it.
    if (selector->hitTestItem(p)) return true;
    UView* deepest = view->findViewAt(p, true);
    // Controls inside the list, such as scroll bars, get the press through the view and do not
    // close the pop-up.
    if (deepest && deepest->isKindOf("UControl")) return view->mouseDown(p);
    trackPress();
    return true;
}

void UPopupSelectorWindow::trackPress() {
    while (trackPressStep()) {
    }
}

// Polls the mouse instead of waiting for events, so scrolling goes on while the pointer rests
// outside the list.
bool UPopupSelectorWindow::trackPressStep() {
    UPoint mouse;
    getMousePosition(mouse);
    UPoint inView(mouse);
    view->parentToLocal(inView);
    if (!getMouseButtons()) {
        // Released over the view, the press chooses the highlighted item; released elsewhere, it
        // leaves the pop-up open.
        if (view->hitTest(inView)) finish(true);
        return false;
    }
    if (scrollView && (inView.y < 0 || inView.y > view->getHeight())) {
        const int32 beyond = inView.y < 0 ? -inView.y : inView.y - view->getHeight();
        // The further out the pointer, the faster the scrolling: 25 beyond the edge gives (7 - 2)
        // * 15 = 75 ticks between steps, 70 or more gives the floor of 5. The floor also keeps the
        // value positive for the unsigned comparison below.
        const int32 interval = std::max(5, (7 - beyond / 10) * 15);
        UScrollValue* vertical = scrollView->getVerticalValue();
        const int32 step = scrollView->getScrollStepY() > 1 ? 1 : schemeOrStandard(this)->getMetric(kRowHeightMetric);
        const uint32 now = UController::getTicks();
        if (vertical && now - lastScroll > uint32(interval)) {
            scrollView->setVerticalPosition(scrollView->getVerticalPosition() + (inView.y < 0 ? -step : step));
            lastScroll = now;
        }
    }
    mouseMoved(mouse);
    UController* controller = UController::getController();
    const bool go = UScrollView::runTrackingStep();
    if (controller && controller->userCancelled()) {
        *result = false;
        // The window may be gone after this, so the step returns without touching a member.
        deactivate();
        return false;
    }
    return go;
}

// Offers the key to the target first, then to its children depth first, and stops at the first
// view that takes it.
bool UPopupSelectorWindow::forwardKey(UView* target, const UKeyCode& key) {
    if (!target) return false;
    if (target->keyDown(key)) return true;
    for (int32 i = 0; i < target->countChildren(); ++i)
        if (forwardKey(target->getChild(i), key)) return true;
    return false;
}

// Answers true for every key, used or not, so none travels on from the pop-up.
bool UPopupSelectorWindow::keyDown(const UKeyCode& key) {
    if (key.virtualKey == kEscKey) {
        *result = false;
        deactivate();
    } else if (key.virtualKey == kReturnKey) {
        // The keys move the list's own selection: that is the item chosen.
        int32 selected = *item, selectedColumn = *column;
        // Asked through copies because a selector may write -1 even when it answers false. In that
        // case the highlight is kept and Return leaves the pop-up open.
        if (selector->getSelectedItem(&selected, &selectedColumn)) {
            *item = selected;
            *column = selectedColumn;
            *result = *item >= 0 || *column >= 0;
            deactivate();
        }
    } else {
        forwardKey(view, key);
    }
    return true;
}
