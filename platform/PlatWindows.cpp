#include "platform/PlatWindows.h"

#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindowBackend.h"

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
    startWindowSystem();
    auto* window = new NativeWindow;
    window->kind = kind;
    window->attributes = attributes;
    window->bounds = bounds;
    window->target = std::make_shared<EventTarget>(&applicationTarget());
    // New windows stand behind those that are there; showing or selecting brings them forward.
    order().push_back(window);
    if (!noteWindowCreated(window)) {
        disposeWindow(window);
        return nullptr;
    }
    return window;
}

void disposeWindow(WindowRef window) {
    auto& windows = order();
    const auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end()) return;
    windows.erase(found);
    noteWindowDisposed(window);
    mainQueue().removeFor(window->target.get());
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

struct ViewClass {
    std::string id;
    EventTypes types;
    ViewClassHandler handler;
    bool registered = true;
};

namespace {

// Never destroyed: modules unregister their classes from static destructors.
std::vector<std::unique_ptr<ViewClass>>& viewClasses() {
    static auto* classes = new std::vector<std::unique_ptr<ViewClass>>;
    return *classes;
}

} // namespace

ViewClass* registerViewClass(const std::string& classId, const std::string& baseClassId, const EventTypes& types,
                             ViewClassHandler handler) {
    if (classId.empty() || baseClassId != kBaseViewClassID || !handler || findViewClass(classId)) return nullptr;
    auto made = std::make_unique<ViewClass>();
    made->id = classId;
    made->types = types;
    made->handler = std::move(handler);
    viewClasses().push_back(std::move(made));
    return viewClasses().back().get();
}

void unregisterViewClass(ViewClass* viewClass) {
    if (viewClass) viewClass->registered = false;
}

ViewClass* findViewClass(const std::string& classId) {
    for (const auto& each : viewClasses())
        if (each->registered && each->id == classId) return each.get();
    return nullptr;
}

const std::string& viewClassId(const ViewClass* viewClass) {
    static const std::string none;
    return viewClass ? viewClass->id : none;
}

std::int32_t createViewObject(const std::string& classId, Event& initEvent, NativeView*& out) {
    out = nullptr;
    ViewClass* viewClass = findViewClass(classId);
    if (!viewClass) return kObjectClassNotFound;
    NativeView* view = createView();
    view->viewClass = viewClass;
    // The base class: it initialises every object.
    view->target->install({{kClassObject, kObjectInitialize}}, [](HandlerCall&, Event&) { return kNoErr; });
    EventTypes types = {{kClassObject, kObjectInitialize}, {kClassObject, kObjectDestruct}};
    types.insert(types.end(), viewClass->types.begin(), viewClass->types.end());
    ViewClassHandler handler = viewClass->handler;
    view->target->install(types, [view, handler](HandlerCall& call, Event& event) -> std::int32_t {
        if (!view->instance) return kEventNotHandled;
        return handler(call, event, view->instance);
    });
    Event construct(kClassObject, kObjectConstruct);
    construct.setInt(kParamObjectInstance, std::int64_t(reinterpret_cast<std::intptr_t>(view)));
    EventTarget chainless;
    const HandlerId once =
        chainless.install({{kClassObject, kObjectConstruct}},
                          [handler](HandlerCall& call, Event& event) { return handler(call, event, nullptr); });
    const std::int32_t constructed = chainless.send(construct, false);
    chainless.remove(once);
    std::int64_t instance = 0;
    if (constructed != kNoErr || !construct.get(kParamObjectInstance, instance) ||
        instance == std::int64_t(reinterpret_cast<std::intptr_t>(view))) {
        view->viewClass = nullptr;
        disposeView(view);
        return constructed != kNoErr ? constructed : kParamErr;
    }
    view->instance = reinterpret_cast<void*>(std::intptr_t(instance));
    const std::int32_t initialized = view->target->send(initEvent, false);
    if (initialized != kNoErr) {
        disposeView(view);
        return initialized;
    }
    out = view;
    return kNoErr;
}

void disposeView(NativeView* view) {
    if (!view) return;
    if (view->viewClass && view->instance) {
        Event destruct(kClassObject, kObjectDestruct);
        view->target->send(destruct, false);
        view->instance = nullptr;
    }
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

namespace {

bool isOpenWindow(WindowRef window) {
    const auto& windows = order();
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace

void runAppModalLoop(WindowRef window, const std::function<bool()>& pass) {
    if (!window) return;
    window->modalQuit = false;
    window->inModalLoop = true;
    // The dialog may be closed, and its window disposed of, by what runs inside the loop.
    while (isOpenWindow(window) && !window->modalQuit) {
        if (modalHook()) modalHook()(window);
        if (!isOpenWindow(window) || window->modalQuit) break;
        if (!pass()) break;
    }
    if (!isOpenWindow(window)) return;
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
    startWindowSystem();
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
