/*
 * Shows a native menu in pop-up windows of its own and runs a nested event loop until a row is
 * chosen or the menu is dismissed. UMenuPopup::present puts a Tracker on its stack and publishes
 * it through a file-wide pointer. It then installs an event handler that feeds mouse and key
 * events to that Tracker. The Tracker keeps a stack of levels, one window and view per open
 * sub-menu, and the views do their own layout, scrolling, hit tests and drawing. The handler just
 * records the outcome: present notices it after the pass, closes the windows and returns the
 * answer.
 */
#include "framework/ui/menus/UMenuPopup.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UViewSupport.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int32 kMenuBackBrush = 34, kFramePen = 7, kTextColor = 0, kHighlightTextColor = 1;
// A release chooses only after the mouse went this far from where the menu opened, or after a
// press inside the menu: the release of the click that opened it chooses nothing.
constexpr int32 kClickSlop = 4;
// While the pointer rests over a scroll arrow the rows move a step at this interval; a wheel
// notch moves this many steps.
constexpr auto kScrollInterval = std::chrono::milliseconds(40);
constexpr int32 kScrollStep = 15, kWheelSteps = 3;
// Compared with the virtual key that UCarbonEventHandler::translateKey yields, not with the raw
// key code of the event.
constexpr uint8 kReturnKey = 4, kEnterKey = 19, kEscKey = 6, kLeftKey = 11, kRightKey = 13, kUpKey = 12, kDownKey = 14;

// The default loop step. False, when there is no controller or processEvents returns false, makes
// present leave its loop.
bool controllerPass() {
    UController* controller = UController::getController();
    return controller && controller->processEvents();
}

// Never null, because setLoopStep puts controllerPass back for a null step, so present calls it
// unchecked.
UMenuPopup::LoopStep loopStep = controllerPass;

// The rows that show: no hidden row, no separator at either end or twice in a row.
std::vector<int32> shownItems(plat::MenuRef menu) {
    // Holds item numbers, which count from 1, hence the "- 1" wherever one indexes the snapshot.
    // For the rows separator, A, separator, separator, B, separator the result is 2, 3, 5.
    std::vector<int32> shown;
    const plat::MenuSnapshot snapshot = plat::snapshotMenu(menu);
    for (size_t i = 0; i < snapshot.rows.size(); ++i) {
        const plat::MenuSnapshot::Row& row = snapshot.rows[i];
        if (row.hidden) continue;
        // Compares with the last row kept, not the row just before, so two separators with a
        // hidden row between them still count as a pair.
        if (row.separator && (shown.empty() || snapshot.rows[size_t(shown.back() - 1)].separator)) continue;
        shown.push_back(int32(i) + 1);
    }
    // The loop above keeps a separator before it knows whether a row follows, so one left at the
    // end is taken off here.
    while (!shown.empty() && snapshot.rows[size_t(shown.back() - 1)].separator)
        shown.pop_back();
    return shown;
}

class Tracker;
// The views of the open levels, root first. Tracker::open and closeFrom keep it in step with
// Tracker::levels, and getLevels hands it out.
std::vector<UMenuPopupView*> views;
// Points at the local Tracker of the running present and is null otherwise. It both leads the
// event handler to the menu and bars a second present.
Tracker* tracker = nullptr;

// The pop-up window of one level: takes no activation, so the window the menu is for stays the
// active one.
class UMenuPopupWindow : public UWindow {
public:
    explicit UMenuPopupWindow(const URect& frame) : UWindow(frame, kNoTitleBar, nullptr) {
        // Called from this constructor because a virtual call in the base constructor would not
        // reach the override below, which picks the pop-up window class.
        createNativeWindow();
        readNativeBounds();
        updateClientRect();
        if (UController* controller = UController::getController()) controller->showPopup(this);
    }
    bool createNativeWindow() override {
        return getNativeWindow() || createNativeWindowOfClass(plat::kWindowPopup, attributesFromStyle());
    }
    // Activation and deactivation report success and do nothing else.
    bool activate() override { return true; }
    bool deactivate() override { return true; }
    bool canClose() override { return true; }
};

// The open menu: its levels, the input it takes meanwhile and the answer.
class Tracker {
public:
    struct Level {
        UMenuPopupWindow* window = nullptr;
        UMenuPopupView* view = nullptr;
    };

    explicit Tracker(const UPoint& openedAt) : openedAt(openedAt) {}

    // Opens one more level and makes it the deepest. Returns false, with both lists unchanged,
    // when no native window could be made. beside is the global rectangle of the parent row for a
    // sub-menu and null for the root.
    bool open(plat::MenuRef menu, UPoint where, int32 minimumWidth, const URect* beside) {
        auto* view = new UMenuPopupView(menu);
        // The view comes before the window because its layout decides the window's size.
        UPoint size = view->getContentSize(minimumWidth);
        URect frame(where.x, where.y, where.x + size.x, where.y + size.y);
        fit(frame, beside);
        auto* window = new UMenuPopupWindow(frame);
        // The view has not been added to the window yet, so it needs a release of its own here.
        if (!window->getNativeWindow()) {
            window->close();
            view->release();
            return false;
        }
        // Uses the fitted frame, which may be shorter than the content; the view then scrolls. It
        // must be set before the highlight below, since bringing a row into sight depends on the
        // view's height.
        view->setFrame(URect(0, 0, frame.getWidth(), frame.getHeight()), false);
        window->setBackground(schemeOrStandard(window)->getBrush(kMenuBackBrush));
        window->addView(view);
        // The marked item (a pop-up's preselection) is highlighted from the start.
        for (size_t i = 0; i < view->getRows().size(); ++i)
            if (const plat::MenuItemData* data = plat::menuItem(menu, view->getRows()[i].item); data && data->marked)
                view->setHighlight(int32(i));
        window->show();
        window->setDrawingSuspended(false);
        window->invalidateAll();
        // The rows show at once, not at the next idle pass.
        window->update(true);
        levels.push_back({window, view});
        views.push_back(view);
        return true;
    }

    // Closes the levels beyond the count.
    void closeFrom(size_t count) {
        // Each level leaves both lists before its window closes, so code that runs during the
        // close finds no entry for it. A count of 0 closes the whole menu, and a count at or above
        // the current depth does nothing.
        while (levels.size() > count) {
            Level level = levels.back();
            levels.pop_back();
            views.pop_back();
            level.window->close();
        }
    }

    // Records the outcome without closing a window, because it runs inside the event handler,
    // often with a view of the level still in use. present closes the levels once the loop has
    // ended.
    void finish(int32 chosen) {
        answer = chosen;
        done = true;
    }

    // The level whose window holds the global point, deepest first; -1 for none.
    int32 levelAt(const UPoint& where) const {
        // The order matters because a sub-menu overlaps its parent by 2 pixels, and there the
        // sub-menu has to win.
        for (int32 i = int32(levels.size()) - 1; i >= 0; --i)
            if (levels[size_t(i)].window->containsScreenPoint(where)) return i;
        return -1;
    }

    // The level must be a valid index; callers sort out the -1 of levelAt first.
    UPoint local(int32 level, const UPoint& where) const {
        UPoint p(where);
        levels[size_t(level)].view->globalToLocal(p);
        return p;
    }

    // Highlights the row under the mouse and opens or closes sub-menus to follow it.
    void track(const UPoint& where) {
        // Either axis is enough, and the distance must exceed the slop: 4 pixels do not count, 5
        // do. Once set, the flag stays set even if the mouse returns.
        if (std::abs(where.x - openedAt.x) > kClickSlop || std::abs(where.y - openedAt.y) > kClickSlop)
            movedAway = true;
        // Kept for autoScroll, which runs between events and has no position of its own.
        pointer = where;
        hasPointer = true;
        const int32 level = levelAt(where);
        // Outside all levels the highlight and the open sub-menus stay as they are.
        if (level < 0) return;
        UMenuPopupView* view = levels[size_t(level)].view;
        const UPoint p = local(level, where);
        const int32 row = view->rowAt(p);
        const bool selectable =
            row >= 0 && view->getRows()[size_t(row)].enabled && !view->getRows()[size_t(row)].separator;
        // Moving within the highlighted row leaves its open sub-menu alone, as openSubmenu returns
        // early when that one already shows.
        if (row == view->getHighlight() && size_t(level) + 1 <= levels.size()) {
            if (selectable) openSubmenu(size_t(level), row);
            return;
        }
        // On a new row the deeper levels belong to the old one and go first. A disabled row or a
        // separator clears the highlight.
        closeFrom(size_t(level) + 1);
        view->setHighlight(selectable ? row : -1);
        if (selectable) openSubmenu(size_t(level), row);
    }

    void openSubmenu(size_t level, int32 row) {
        UMenuPopupView* view = levels[level].view;
        const UMenuPopupView::Row& data = view->getRows()[size_t(row)];
        if (!data.submenu) {
            closeFrom(level + 1);
            return;
        }
        // Already open: without this test each mouse move over the row would close and rebuild the
        // sub-menu.
        if (levels.size() > level + 1 && levels[level + 1].view->getMenuRef() == data.submenu) return;
        closeFrom(level + 1);
        // Sent before open, because the new view takes its snapshot of the menu on construction
        // and would miss changes made in response.
        plat::sendMenuOpening(data.submenu);
        const URect rowRect = view->getShownRect(row);
        UPoint topLeft(rowRect.left, rowRect.top);
        view->localToGlobal(topLeft);
        URect beside(topLeft.x, topLeft.y, topLeft.x + view->getWidth(), topLeft.y + rowRect.getHeight());
        // Moved up by the border, since the first row starts that far down in its view; it thus
        // lines up with the parent row. The 2 pixels are the overlap that levelAt resolves.
        open(data.submenu, UPoint(beside.right - 2, beside.top - UMenuPopupView::kBorder), 0, &beside);
    }

    // The answer for the highlighted row of the level, 0 when it is none or opens a sub-menu.
    int32 answerOf(size_t level) const {
        UMenuPopupView* view = levels[level].view;
        const int32 row = view->getHighlight();
        if (row < 0) return 0;
        const UMenuPopupView::Row& data = view->getRows()[size_t(row)];
        if (!data.enabled || data.separator || data.submenu) return 0;
        // Menu ID in the high 16 bits, item number in the low ones: menu 5, item 3 gives
        // 0x00050003. The uint16 cast drops the ID's upper bits. Items count from 1, so a real
        // choice differs from 0 even for menu ID 0.
        return int32(uint32(uint16(view->getMenuRef()->id)) << 16 | uint32(data.item));
    }

    // Scrolls the level by the pixels: its sub-menus close and the row under the pointer lights.
    void scrollLevel(size_t level, int32 pixels) {
        UMenuPopupView* view = levels[level].view;
        const int32 before = view->getScroll();
        view->scrollBy(pixels);
        // Already at the end of its range: nothing moved, so open sub-menus may stay.
        if (view->getScroll() == before) return;
        // The rows slide away from beside their sub-menus, so those close. This also comes before
        // levelAt, which could otherwise find a sub-menu under the pointer.
        closeFrom(level + 1);
        view->setHighlight(-1);
        if (hasPointer && levelAt(pointer) == int32(level)) {
            const int32 row = view->rowAt(local(int32(level), pointer));
            // rowAt may return a row that is partly cut off; setHighlight then scrolls a little
            // further to show it whole.
            if (row >= 0 && view->getRows()[size_t(row)].enabled && !view->getRows()[size_t(row)].separator)
                view->setHighlight(row);
        }
        // scrollBy merely invalidates, and setHighlight paints just when the highlight changes, so
        // the scrolled rows are painted here in any case.
        if (UWindow* window = view->getWindow()) window->update(true);
    }

    // Each pass: a level whose scroll arrow has the pointer over it moves on by a step.
    void autoScroll() {
        if (!hasPointer) return;
        const int32 level = levelAt(pointer);
        if (level < 0) return;
        UMenuPopupView* view = levels[size_t(level)].view;
        if (!view->isScrolling()) return;
        const UPoint p = local(level, pointer);
        int32 direction = 0;
        // With scrolling on, the areas above getRowsTop and below getRowsBottom are the arrow
        // strips.
        if (p.y < view->getRowsTop() && view->canScrollUp()) direction = -1;
        if (p.y >= view->getRowsBottom() && view->canScrollDown()) direction = 1;
        if (!direction) return;
        const auto now = std::chrono::steady_clock::now();
        // Limits the speed however often the loop passes: 15 pixels each 40 ms are at most 375
        // pixels a second.
        if (now - lastScroll < kScrollInterval) return;
        lastScroll = now;
        scrollLevel(size_t(level), direction * kScrollStep);
    }

    void wheel(const UPoint& where, int32 delta) {
        const int32 level = levelAt(where);
        if (level < 0 || !delta) return;
        pointer = where;
        hasPointer = true;
        // A positive delta moves towards the top of the menu: a delta of 1 scrolls by -1 * 3 * 15
        // = -45 pixels.
        scrollLevel(size_t(level), -delta * kWheelSteps * kScrollStep);
    }

    void mouseDown(const UPoint& where) {
        const int32 level = levelAt(where);
        // A press outside all levels dismisses the menu with no choice.
        if (level < 0) return finish(0);
        pressedInside = true;
        track(where);
    }

    void mouseUp(const UPoint& where) {
        const int32 level = levelAt(where);
        // A release outside is ignored and leaves the menu open, unlike a press.
        if (level < 0 || !(pressedInside || movedAway)) return;
        // Brings the highlight to the row under the release, because answerOf reads the highlight
        // and not a position. A separator, a disabled row or a sub-menu row gives 0 and the menu
        // stays open.
        track(where);
        if (int32 chosen = answerOf(size_t(level))) finish(chosen);
    }

    void key(const UKeyCode& key) {
        if (levels.empty()) return finish(0);
        // Keys act on the deepest level, also when the mouse opened it.
        const size_t deepest = levels.size() - 1;
        UMenuPopupView* view = levels[deepest].view;
        switch (key.virtualKey) {
        case kEscKey:
            finish(0);
            break;
        case kReturnKey:
        case kEnterKey:
            if (int32 chosen = answerOf(deepest)) finish(chosen);
            break;
        case kUpKey:
        case kDownKey:
            view->stepHighlight(key.virtualKey == kUpKey ? -1 : 1);
            break;
        case kRightKey:
            if (view->getHighlight() >= 0) {
                openSubmenu(deepest, view->getHighlight());
                // The size check covers a row without a sub-menu and a failed open. With no
                // highlight in the new level yet, the step lands on its first selectable row.
                if (levels.size() > deepest + 1) levels.back().view->stepHighlight(1);
            }
            break;
        case kLeftKey:
            // Goes back one level; in the root menu the key does nothing.
            if (deepest > 0) closeFrom(deepest);
            break;
        default:
            break;
        }
    }

    // Kept on the screen that holds its top-left; a sub-menu that does not fit at the right goes
    // to the left of its row.
    static void fit(URect& frame, const URect* beside) {
        const std::vector<plat::Display>& displays = plat::displays();
        if (displays.empty()) return;
        // The first display serves when none contains the top-left corner.
        plat::WinRect screen = displays.front().bounds;
        for (const plat::Display& display : displays)
            if (display.bounds.contains(frame.left, frame.top)) screen = display.bounds;
        if (frame.right > screen.right) {
            const int32 width = frame.getWidth();
            // The right edge lands 2 pixels inside the parent, mirroring the normal overlap: with
            // beside->left 500 and a width of 150 the frame runs from 352 to 502.
            if (beside)
                frame.offsetBy(beside->left + 2 - width - frame.left, 0);
            else
                frame.offsetBy(screen.right - frame.right, 0);
        }
        // Checked after the right edge, so a frame too wide for the screen keeps its left side
        // visible.
        if (frame.left < screen.left) frame.offsetBy(screen.left - frame.left, 0);
        if (frame.bottom > screen.bottom) frame.offsetBy(0, screen.bottom - frame.bottom);
        // Sets the top instead of moving the frame, which shortens it. On a screen from 0 to 1000
        // a frame from 200 to 1500 first moves to -300 to 1000, then becomes 0 to 1000, and its
        // view scrolls the rest.
        if (frame.top < screen.top) frame.top = screen.top;
        if (frame.getHeight() > screen.bottom - screen.top) frame.bottom = screen.bottom;
    }

    int32 handle(plat::Event& event) {
        // Losing the application's activation ends the menu with no choice. It is reported as not
        // handled, whereas keys and mouse events answer kNoErr even when they change nothing.
        if (event.getClass() == plat::kClassApplication) {
            finish(0);
            return plat::kEventNotHandled;
        }
        if (event.getClass() == plat::kClassKeyboard) {
            // Key releases are accepted here but have no effect.
            if (event.getKind() != plat::kRawKeyDown && event.getKind() != plat::kRawKeyRepeat) return plat::kNoErr;
            int32 keyCode = -1, keyboardType = 0;
            int64 charCode = 0;
            uint32 modifiers = 0;
            event.get(plat::kParamKeyCode, keyCode);
            event.get(plat::kParamKeyCharCode, charCode);
            event.get(plat::kParamKeyboardType, keyboardType);
            event.get(plat::kParamKeyModifiers, modifiers);
            int16 character = 0, virtualKey = 0;
            // The modifiers take part in the translation but are not passed on; key looks at the
            // virtual key alone.
            if (UCarbonEventHandler::translateKey(char(charCode & 0x7F), keyCode, keyboardType, character, virtualKey,
                                                  modifiers))
                key(UKeyCode(char(character), uint8(virtualKey), 0));
            return plat::kNoErr;
        }
        plat::PointF location;
        if (!event.get(plat::kParamMouseLocation, location)) return plat::kNoErr;
        const UPoint where(int32(location.x), int32(location.y));
        if (event.getKind() == plat::kMouseDown)
            mouseDown(where);
        else if (event.getKind() == plat::kMouseUp)
            mouseUp(where);
        else if (event.getKind() == plat::kMouseMoved || event.getKind() == plat::kMouseDragged)
            track(where);
        else if (event.getKind() == plat::kMouseWheel) {
            // These defaults apply when the event lacks the parameters: the delta of 0 then makes
            // wheel do nothing. Axes other than 1 do not scroll.
            int32 axis = 1, delta = 0;
            event.get(plat::kParamMouseWheelAxis, axis);
            event.get(plat::kParamMouseWheelDelta, delta);
            if (axis == 1) wheel(where, delta);
        }
        return plat::kNoErr;
    }

    std::vector<Level> levels;
    bool done = false;
    // Stays 0 until finish is called, so a loop ended by its step reports no choice.
    int32 answer = 0;

private:
    UPoint openedAt;
    UPoint pointer;
    // False until the first mouse event inside or outside the menu; before that pointer holds no
    // real position.
    bool hasPointer = false;
    std::chrono::steady_clock::time_point lastScroll;
    bool pressedInside = false;
    bool movedAway = false;
};

} // namespace

// The live list, root first and empty when no menu is open. It changes as levels open and close,
// so a reference into it must not be held across a loop pass.
const std::vector<UMenuPopupView*>& UMenuPopup::getLevels() {
    return views;
}

// Works on a running menu too, since present reads the step anew at each pass.
void UMenuPopup::setLoopStep(LoopStep step) {
    loopStep = step ? step : controllerPass;
}

// Gives the natural size, before any fitting to a screen, by laying out a view that never gets a
// window. A null menu gives a default point.
UPoint UMenuPopup::measureMenu(plat::MenuRef menu) {
    if (!menu) return UPoint();
    auto* view = new UMenuPopupView(menu);
    const UPoint size = view->getContentSize(0);
    view->release();
    return size;
}

int32 UMenuPopup::present(plat::MenuRef menu, int32 x, int32 y, bool fromBar) {
    // One menu at a time: a menu asked for while one is open chooses nothing.
    if (tracker || !menu || shownItems(menu).empty()) return 0;
    Tracker running(UPoint(x, y));
    // Set before open, so a present called while the first level is being opened returns 0. For
    // the same reason a failed open must clear it, or no later menu could show.
    tracker = &running;
    if (!running.open(menu, UPoint(x, y), 0, nullptr)) {
        tracker = nullptr;
        return 0;
    }
    static const plat::EventTypes kTaken{
        {plat::kClassMouse, plat::kMouseDown},           {plat::kClassMouse, plat::kMouseUp},
        {plat::kClassMouse, plat::kMouseMoved},          {plat::kClassMouse, plat::kMouseDragged},
        {plat::kClassMouse, plat::kMouseWheel},          {plat::kClassKeyboard, plat::kRawKeyDown},
        {plat::kClassKeyboard, plat::kRawKeyRepeat},     {plat::kClassKeyboard, plat::kRawKeyUp},
        {plat::kClassApplication, plat::kAppDeactivated}};
    // The handler captures nothing and goes through the file-wide pointer, so it does not hold the
    // address of the local Tracker.
    const plat::HandlerId handler = plat::dispatcherTarget().install(
        kTaken, [](plat::HandlerCall&, plat::Event& event) { return tracker ? tracker->handle(event) : plat::kNoErr; });
    plat::WindowBackend* backend = plat::windowBackend();
    if (backend) backend->grabInput(static_cast<plat::WindowRef>(running.levels.front().window->getNativeWindow()));
    UController* controller = UController::getController();
    const bool wereSuspended = controller && controller->suspendMouseMoves(false);
    while (!running.done) {
        // A false step ends the menu even though nobody called finish.
        if (!loopStep()) break;
        if (!running.done) running.autoScroll();
    }
    // The backend may have been replaced while the loop ran; the grab is given up just when it is
    // still the same one.
    if (backend && plat::windowBackend() == backend) backend->grabInput(nullptr);
    plat::dispatcherTarget().remove(handler);
    // Closed while tracker is still set, so a present called during the closing is turned away.
    running.closeFrom(0);
    tracker = nullptr;
    // Undoes the change made before the loop, and leaves mouse moves alone if they were not
    // suspended then.
    if (controller && wereSuspended) controller->suspendMouseMoves(true);
    return running.answer;
}

// --- the view of one level ---

UMenuPopupView::UMenuPopupView(plat::MenuRef native) : UView(URect(0, 0, 10, 10)), menu(native) {
    layout();
}

// Releases the items made by itemFor; those found through refCon belong elsewhere and are left
// alone.
UMenuPopupView::~UMenuPopupView() {
    for (UMenuItem* item : madeItems)
        item->release();
}

UMenuItem* UMenuPopupView::itemFor(const Row& row) {
    const plat::MenuItemData* data = plat::menuItem(menu, row.item);
    // refCon is cast without a check, so a menu shown here must keep there either null or a
    // pointer stored as exactly UMenuItem*.
    if (data && data->refCon) return static_cast<UMenuItem*>(data->refCon);
    // A row of the system's: an item of its text, kept for the view's life.
    auto* made = new UCommandMenuItem(data ? data->text.c_str() : "");
    if (row.separator) made->setTitle(UMenuItem::kSeparatorTitle);
    if (const uint32 key = data ? plat::getMenuCommandKey(data->commandID) : 0)
        made->setShortcut(UKeyCode::unpack(key));
    madeItems.push_back(made);
    return made;
}

void UMenuPopupView::layout() {
    rows.clear();
    UScheme* scheme = schemeOrStandard(nullptr);
    const plat::MenuSnapshot snapshot = plat::snapshotMenu(menu);
    int32 y = kBorder;
    widest = 0;
    bool arrows = false;
    for (int32 item : shownItems(menu)) {
        const plat::MenuSnapshot::Row& shot = snapshot.rows[size_t(item - 1)];
        Row row;
        row.item = item;
        row.separator = shot.separator;
        // A disabled menu disables all its rows. The value is fixed at layout, while the check
        // mark is read afresh at each draw.
        row.enabled = shot.enabled && snapshot.enabled;
        const plat::MenuItemData* data = plat::menuItem(menu, item);
        row.submenu = data ? data->submenu : nullptr;
        arrows |= row.submenu != nullptr;
        UPoint size;
        scheme->measureMenuItem(itemFor(row), size);
        row.rect = URect(kBorder, y, kBorder + size.x, y + size.y);
        widest = std::max(widest, size.x);
        y += size.y;
        rows.push_back(row);
    }
    if (arrows) widest += kArrowWidth;
    widest = std::max(widest + 8, kMinimumWidth);
    // Done after the loop, when the widest row is known, so the highlight spans the full width.
    for (Row& row : rows)
        row.rect.right = kBorder + widest;
    // y began at the top border, so this adds the bottom one and the height covers both.
    contentHeight = y + kBorder;
}

UPoint UMenuPopupView::getContentSize(int32 minimumWidth) const {
    return UPoint(std::max(widest + 2 * kBorder, minimumWidth), contentHeight);
}

void UMenuPopupView::setHighlight(int32 row) {
    // -1 clears the highlight; other values outside the rows are ignored.
    if (row < -1 || row >= int32(rows.size()) || row == highlight) return;
    highlight = row;
    // A highlighted row scrolled out of the window comes into it.
    if (row >= 0) {
        // Read once before scrolling. For a row no taller than the visible area, at most one of
        // the two tests can hold.
        const URect r = getShownRect(row);
        if (r.top < getRowsTop()) scrollBy(r.top - getRowsTop());
        if (r.bottom > getRowsBottom()) scrollBy(r.bottom - getRowsBottom());
    }
    invalidateAll();
    if (UWindow* window = getWindow()) window->update(true);
}

bool UMenuPopupView::isScrolling() const {
    // Meaningful after Tracker::open has set the frame, as the constructor gives the view a height
    // of just 10.
    return contentHeight > getHeight();
}

int32 UMenuPopupView::getRowsTop() const {
    // The arrow strip takes the place of the border while scrolling.
    return isScrolling() ? kScrollArrowHeight : kBorder;
}

int32 UMenuPopupView::getRowsBottom() const {
    return isScrolling() ? getHeight() - kScrollArrowHeight : getHeight() - kBorder;
}

int32 UMenuPopupView::mostScroll() const {
    // Height of the rows without borders, less the visible part. Without scrolling the difference
    // is zero or negative, and max turns it into 0.
    return std::max(0, contentHeight - 2 * kBorder - (getRowsBottom() - getRowsTop()));
}

URect UMenuPopupView::getShownRect(int32 row) const {
    if (row < 0 || row >= int32(rows.size())) return URect();
    URect rect(rows[size_t(row)].rect);
    // Moves the layout position to where the row shows now. The result is not clipped and may lie
    // outside the visible area.
    rect.offsetBy(0, shift());
    return rect;
}

void UMenuPopupView::scrollBy(int32 pixels) {
    // The range is closed at both ends: from scroll 10, a step of -45 stops at 0. scrollLevel
    // compares getScroll before and after to learn whether anything moved.
    const int32 next = std::clamp(scroll + pixels, 0, mostScroll());
    if (next == scroll) return;
    scroll = next;
    invalidateAll();
}

int32 UMenuPopupView::rowAt(const UPoint& where) const {
    // The scroll arrows and the borders above and below belong to no row. Disabled rows and
    // separators are still returned, so callers test for them.
    if (where.x < 0 || where.x >= getWidth() || where.y < getRowsTop() || where.y >= getRowsBottom()) return -1;
    const int32 y = where.y - shift();
    for (size_t i = 0; i < rows.size(); ++i)
        if (y >= rows[i].rect.top && y < rows[i].rect.bottom) return int32(i);
    return -1;
}

void UMenuPopupView::stepHighlight(int32 direction) {
    const int32 count = int32(rows.size());
    int32 at = highlight;
    for (int32 tries = 0; tries < count; ++tries) {
        // Wraps at both ends: with 5 rows, down from 4 gives (4 + 1 + 5) % 5 = 0 and up from 0
        // gives (0 - 1 + 5) % 5 = 4. Adding count keeps the remainder from going negative. The
        // bound on tries ends the search when no row is selectable.
        at = at < 0 ? (direction > 0 ? 0 : count - 1) : (at + direction + count) % count;
        if (rows[size_t(at)].enabled && !rows[size_t(at)].separator) {
            setHighlight(at);
            return;
        }
    }
}

bool UMenuPopupView::draw(const URect&) {
    UScheme* scheme = schemeOrStandard(this);
    UDrawPort port(this);
    const URect all(0, 0, getWidth(), getHeight());
    port.setBrush(scheme->getBrush(kMenuBackBrush));
    port.fillRect(all);
    // Keeps a partly scrolled row from painting over the arrow strips and the border.
    port.setClipRect(URect(0, getRowsTop(), getWidth(), getRowsBottom()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const URect rect = getShownRect(int32(i));
        if (rect.bottom < getRowsTop() || rect.top > getRowsBottom()) continue;
        const plat::MenuItemData* data = plat::menuItem(menu, row.item);
        const bool lit = int32(i) == highlight;
        int32 flags = 0;
        if (lit) flags |= 0x10;
        if (!row.enabled) flags |= 0x8;
        if (data && data->checked) flags |= 0x1;
        scheme->drawMenuItem(itemFor(row), port, rect, flags);
        const UColor color(lit ? kHighlightTextColor : kTextColor);
        // The column a checked row keeps for its mark, and the arrow of a sub-menu.
        if (data && data->checked && !row.separator)
            scheme->drawCheckMark(port, URect(rect.left + 1, rect.top, rect.left + 14, rect.bottom), color);
        if (row.submenu) {
            const int32 cx = rect.right - kArrowWidth / 2, cy = rect.top + rect.getHeight() / 2;
            port.setPen(UPen(row.enabled ? color : UColor(7)));
            // Four vertical strokes, from cy - 3 to cy + 3 at the left down to a single point at
            // the right, form a triangle pointing right.
            for (int32 d = 0; d < 4; ++d) {
                port.moveTo(UPoint(cx - 2 + d, cy - 3 + d));
                port.lineTo(UPoint(cx - 2 + d, cy + 3 - d));
            }
        }
    }
    // The arrows and the frame lie outside the rows' area, so the clip is widened first; the frame
    // comes last to stay on top.
    port.setClipRect(all);
    if (isScrolling()) {
        if (canScrollUp()) drawScrollArrow(port, 0, true);
        if (canScrollDown()) drawScrollArrow(port, getRowsBottom(), false);
    }
    port.setPen(scheme->getPen(kFramePen));
    port.frameRect(all);
    return true;
}

// A triangle in the middle of the strip, pointing the way the rows would come from.
void UMenuPopupView::drawScrollArrow(UDrawPort& port, int32 top, bool up) {
    constexpr int32 kHalfWidth = 5;
    const int32 cx = getWidth() / 2, cy = top + kScrollArrowHeight / 2;
    port.setPen(UPen(UColor(kTextColor)));
    for (int32 d = 0; d < kHalfWidth; ++d) {
        // The tip is at d = 0 and the widest line at d = 4. Going up, y grows from cy - 2 to cy +
        // 2, so the tip is on top; going down it is mirrored.
        const int32 y = up ? cy - 2 + d : cy + 2 - d;
        port.moveTo(UPoint(cx - d, y));
        port.lineTo(UPoint(cx + d, y));
    }
}
