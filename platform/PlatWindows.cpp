#include "platform/PlatWindows.h"

#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace plat {

namespace {

constexpr std::int32_t kHeadlessMenuBarHeight = 22;

std::vector<WindowRef>& order() {
    static std::vector<WindowRef> windows;
    return windows;
}

std::function<void(WindowRef)>& modalHook() {
    static std::function<void(WindowRef)> hook;
    return hook;
}

std::vector<Display> defaultDisplays() {
    Display main;
    main.bounds = {0, 0, 1024, 768};
    main.available = {0, kHeadlessMenuBarHeight, 1024, 768};
    return {main};
}

std::vector<Display>& displayList() {
    static std::vector<Display> list = defaultDisplays();
    return list;
}

struct CursorState {
    std::int32_t theme = 0;
    CursorRecord record;
    std::int32_t level = 1;
};
CursorState& cursorState() {
    static CursorState state;
    return state;
}

std::atomic<bool> quitRequested{false};
std::atomic<bool> screenChanged{false};

void onQuitSignal(int) {
    quitRequested.store(true, std::memory_order_relaxed);
}

} // namespace

WindowRef createWindow(std::int32_t kind, std::uint32_t attributes, const WinRect& bounds) {
    auto* window = new NativeWindow;
    window->kind = kind;
    window->attributes = attributes;
    window->bounds = bounds;
    window->target = std::make_shared<EventTarget>(&applicationTarget());
    // New windows stand behind those that are there; showing or selecting brings them forward.
    order().push_back(window);
    return window;
}

void disposeWindow(WindowRef window) {
    auto& windows = order();
    const auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end()) return;
    windows.erase(found);
    disposeView(window->content);
    releaseWindowBackbuffer(window);
    delete window;
}

EventTarget* windowTarget(WindowRef window) {
    return window ? window->target.get() : nullptr;
}

std::int32_t sendWindowEvent(WindowRef window, Event& event) {
    if (!window || !window->target) return kEventNotHandled;
    const std::shared_ptr<EventTarget> keep = window->target;
    event.setDestination(keep.get());
    return keep->send(event);
}

NativeView* contentView(WindowRef window) {
    if (!window) return nullptr;
    if (!window->content) {
        window->content = createView();
        window->content->window = window;
        window->content->visible = true;
        window->content->target->setParent(window->target.get());
        const WinRect& b = window->bounds;
        window->content->frame = {0, 0, b.right - b.left, b.bottom - b.top};
    }
    return window->content;
}

NativeView* createView() {
    auto* view = new NativeView;
    view->target = std::make_shared<EventTarget>();
    return view;
}

void addSubview(NativeView* parent, NativeView* child) {
    if (!parent || !child || child->parent) return;
    child->parent = parent;
    child->window = parent->window;
    child->target->setParent(parent->target.get());
    parent->subviews.push_back(child);
}

void disposeView(NativeView* view) {
    if (!view) return;
    while (!view->subviews.empty())
        disposeView(view->subviews.back());
    if (view->parent) std::erase(view->parent->subviews, view);
    if (view->window) {
        if (view->window->keyboardFocus == view) view->window->keyboardFocus = nullptr;
        if (view->window->content == view) view->window->content = nullptr;
    }
    delete view;
}

namespace {
NativeView* deepestAt(NativeView* view, std::int32_t x, std::int32_t y) {
    for (auto child = view->subviews.rbegin(); child != view->subviews.rend(); ++child)
        if ((*child)->visible && (*child)->frame.contains(x, y))
            return deepestAt(*child, x - (*child)->frame.left, y - (*child)->frame.top);
    return view;
}
} // namespace

NativeView* viewForMouse(WindowRef window, std::int32_t x, std::int32_t y) {
    NativeView* content = contentView(window);
    return content ? deepestAt(content, x, y) : nullptr;
}

PointI contentToView(const NativeView* view, PointI point) {
    for (const NativeView* each = view; each && each->parent; each = each->parent) {
        point.x -= each->frame.left;
        point.y -= each->frame.top;
    }
    return point;
}

std::int32_t sendViewEvent(NativeView* view, Event& event) {
    if (!view || !view->target) return kEventNotHandled;
    const std::shared_ptr<EventTarget> keep = view->target;
    event.setDestination(keep.get());
    return keep->send(event);
}

void installStandardWindowHandler(WindowRef window) {
    if (!window || !window->target) return;
    const EventTypes types{
        {kClassWindow, kWindowEventClose}, {kClassWindow, kWindowEventCollapse}, {kClassWindow, kWindowEventZoom}};
    EventTarget* target = window->target.get();
    target->install(types, [target](HandlerCall& call, Event& event) {
        const std::int32_t result = call.callNext(event);
        if (result != kEventNotHandled) return result;
        // A handler before may have disposed of the window: find it again by its target.
        const auto& windows = order();
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [target](WindowRef each) { return each->target.get() == target; });
        if (found == windows.end()) return std::int32_t(kNoErr);
        WindowRef own = *found;
        switch (event.getKind()) {
        case kWindowEventClose:
            disposeWindow(own);
            break;
        case kWindowEventCollapse:
            collapseWindow(own, true);
            break;
        default:
            own->zoomed = !own->zoomed;
            break;
        }
        return std::int32_t(kNoErr);
    });
}

const std::vector<WindowRef>& windowOrder() {
    return order();
}

void bringToFront(WindowRef window) {
    auto& windows = order();
    const auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end()) return;
    windows.erase(found);
    windows.insert(windows.begin(), window);
}

void showWindow(WindowRef window, bool visible) {
    if (!window) return;
    window->visible = visible;
    if (visible) bringToFront(window);
}

namespace {
bool applicationActive = true;
} // namespace

void setApplicationActive(bool active) {
    if (active == applicationActive) return;
    applicationActive = active;
    for (WindowRef window : order()) {
        if (window->kind != kWindowFloating) continue;
        if (!active && window->visible) {
            window->visible = false;
            window->hiddenOnSuspend = true;
        } else if (active && window->hiddenOnSuspend) {
            window->visible = true;
            window->hiddenOnSuspend = false;
        }
    }
}

bool isApplicationActive() {
    return applicationActive;
}

void selectWindow(WindowRef window) {
    if (!window) return;
    bringToFront(window);
    for (WindowRef other : order())
        if (other->kind == window->kind) other->highlighted = other == window;
}

void highlightWindow(WindowRef window, bool state) {
    if (window) window->highlighted = state;
}

void setWindowBounds(WindowRef window, const WinRect& bounds) {
    if (window) window->bounds = bounds;
}

void collapseWindow(WindowRef window, bool state) {
    if (window) window->collapsed = state;
}

std::int16_t findWindow(std::int32_t x, std::int32_t y, WindowRef* out) {
    if (out) *out = nullptr;
    const auto& list = displayList();
    if (!list.empty()) {
        const WinRect& main = list.front().bounds;
        if (main.contains(x, y) && y < main.top + kHeadlessMenuBarHeight) return kPartMenuBar;
    }
    for (WindowRef window : order()) {
        if (!window->visible) continue;
        // The title bar of a titled window lies above its content.
        WinRect frame = window->bounds;
        const bool titled =
            window->kind == kWindowDocument || window->kind == kWindowFloating || window->kind == kWindowMovableModal;
        if (titled) frame.top -= 22;
        if (!frame.contains(x, y)) continue;
        if (out) *out = window;
        if (window->collapsed) return kPartDrag;
        return window->bounds.contains(x, y) ? kPartContent : kPartDrag;
    }
    return kPartNowhere;
}

void runAppModalLoop(WindowRef window, const std::function<bool()>& pass) {
    if (!window) return;
    window->modalQuit = false;
    window->inModalLoop = true;
    while (!window->modalQuit) {
        if (modalHook()) modalHook()(window);
        if (window->modalQuit) break;
        if (!pass()) break;
    }
    window->inModalLoop = false;
    window->modalQuit = false;
}

void quitAppModalLoop(WindowRef window) {
    if (window) window->modalQuit = true;
}

void setModalLoopHook(std::function<void(WindowRef)> hook) {
    modalHook() = std::move(hook);
}

void setDisplays(const std::vector<Display>& list) {
    displayList() = list;
    screenChanged.store(true, std::memory_order_relaxed);
}

const std::vector<Display>& displays() {
    return displayList();
}

void resetDisplays() {
    displayList() = defaultDisplays();
}

void warpPointer(std::int32_t x, std::int32_t y) {
    setGlobalMouse(x, y);
}

void setThemeCursor(std::uint32_t themeId) {
    cursorState().theme = std::int32_t(themeId);
}

void setCursorRecord(const CursorRecord& record) {
    cursorState().record = record;
    cursorState().theme = -1;
}

void setArrowCursor() {
    setThemeCursor(0);
}

std::int32_t currentThemeCursor() {
    return cursorState().theme;
}

const CursorRecord& currentCursorRecord() {
    return cursorState().record;
}

void hideCursor() {
    cursorState().level--;
}

void showCursor() {
    // The system never counts above visible.
    if (cursorState().level < 1) cursorState().level++;
}

std::int32_t cursorLevel() {
    return cursorState().level;
}

void installQuitSignals() {
    static const bool installed = [] {
        std::signal(SIGTERM, onQuitSignal);
        std::signal(SIGINT, onQuitSignal);
        return true;
    }();
    (void)installed;
}

bool takeQuitRequest() {
    return quitRequested.exchange(false, std::memory_order_relaxed);
}

bool takeScreenChange() {
    return screenChanged.exchange(false, std::memory_order_relaxed);
}

} // namespace plat
