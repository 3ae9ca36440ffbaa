/*
 * Keeps the model of windows, views, displays, pointer and cursor that works with or without a
 * real window system. Windows live in one front-to-back list, which is also the test of whether a
 * reference is still alive. Changes go into the model first and are then passed to the backend, if
 * there is one. Drawing is collected as invalid areas and done later by updateWindows, through
 * views or a draw event. Event handlers may dispose of windows and views, so code that sends an
 * event holds the target or looks the window up again afterwards. Quit signals set atomic flags
 * that the loops poll.
 */
#include "platform/PlatWindows.h"

#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatModuleEnd.h"
#include "platform/PlatWindowBackend.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace plat {

namespace {

// Serves for the menu bar and for the title bar of a window alike.
constexpr std::int32_t kHeadlessMenuBarHeight = 22;

// Front-most window first. A window is in the list from its creation until it is disposed of.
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
    main.bounds = {0, 0, 1280, 1024};
    // The usable area begins below the menu bar, at 22.
    main.available = {0, kHeadlessMenuBarHeight, 1280, 1024};
    return {main};
}

std::vector<Display>& displayList() {
    static std::vector<Display> list = defaultDisplays();
    return list;
}

struct CursorState {
    std::int32_t theme = 0;
    CursorRecord record;
    // 1 is visible and each hideCursor takes one away, so the cursor shows only at 1.
    std::int32_t level = 1;
};
CursorState& cursorState() {
    static CursorState state;
    return state;
}

std::atomic<bool> quitRequested{false};
std::atomic<bool> screenChanged{false};

// Stays once a quit signal came to the program's own handler: the program is ending.
std::atomic<bool> quitSignalSeen{false};

// Runs inside a signal handler, where little is allowed, so it only stores to atomics; the loops
// do the work when they see the flag.
void onQuitSignal(int) {
    quitRequested.store(true, std::memory_order_relaxed);
    quitSignalSeen.store(true, std::memory_order_relaxed);
}

// How many of the next createWindow calls for a known class are to fail; each failure uses one up.
int failingCreations = 0;
void notifyChanged(WindowRef window) {
    WindowBackend* backend = windowBackend();
    if (backend && window) backend->changed(window);
}

struct ClassRow {
    std::int32_t windowClass;
    std::uint32_t attributes;
};
constexpr std::uint32_t kAnyClass =
    kAttrCompositing | kAttrAsyncDrag | kAttrNoActivates | kAttrDoesNotCycle | kAttrIgnoreClicks | kAttrHideOnSuspend;
constexpr std::uint32_t kTitled = kAnyClass | kAttrNoTitleBar | kAttrResizable | kAttrLiveResize | kAttrFullZoom;
// The attributes each class accepts. The table is also the list of known classes: createWindow
// refuses a kind that has no row.
constexpr ClassRow kClasses[] = {
    {kWindowAlert, kAnyClass},
    {kWindowMovableModal, kTitled},
    {kWindowFloating, kTitled | kAttrCloseBox | kAttrCollapseBox},
    {kWindowDocument, kTitled | kAttrCloseBox | kAttrCollapseBox},
    {kWindowUtility, kTitled | kAttrCloseBox | kAttrCollapseBox},
    {kWindowHelp, kAnyClass},
    {kWindowPopup, kAnyClass},
    {kWindowOverlay, kAnyClass},
    {kWindowSimple, kAnyClass},
};

// Needs both a class that can have a title bar and the absence of kAttrNoTitleBar. Insets, hit
// testing and the grow box rest on this answer.
bool isTitled(const NativeWindow* window) {
    const bool titledClass = window->kind == kWindowDocument || window->kind == kWindowFloating ||
                             window->kind == kWindowMovableModal || window->kind == kWindowUtility;
    return titledClass && !(window->attributes & kAttrNoTitleBar);
}

bool isEmpty(const WinRect& r) {
    // A rectangle turned inside out counts as empty too, so callers needn't check for negative
    // sizes.
    return r.right <= r.left || r.bottom <= r.top;
}

WinRect unite(const WinRect& a, const WinRect& b) {
    // An empty rectangle must not take part: joining {0,0,0,0} with {10,10,20,20} by minimum and
    // maximum would give {0,0,20,20} instead of the second one.
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

WinRect intersect(const WinRect& a, const WinRect& b) {
    WinRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    // Rectangles that don't meet give an inside-out result, which is replaced by all zeros so that
    // later sums of its sides stay harmless.
    return isEmpty(r) ? WinRect{} : r;
}

bool containsRect(const WinRect& outer, const WinRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

WinRect contentSize(const NativeWindow* window) {
    // In the window's own coordinates: bounds {100,100,500,400} give {0,0,400,300}.
    return {0, 0, window->bounds.right - window->bounds.left, window->bounds.bottom - window->bounds.top};
}

// What a window system does for a window shown or resized (its backbuffer made anew): the whole
// content is drawn again, through its views when it composites.
void exposeContent(NativeWindow* window) {
    const WinRect whole = contentSize(window);
    if (window->attributes & kAttrCompositing) {
        if (window->content) window->content->needsDisplay = unite(window->content->needsDisplay, whole);
    } else {
        window->invalid = unite(window->invalid, whole);
    }
}

// The area of each update in progress, told to the backend when the update ends.
std::vector<std::pair<WindowRef, WinRect>>& updateAreas() {
    static std::vector<std::pair<WindowRef, WinRect>> areas;
    return areas;
}

bool isOpen(WindowRef window) {
    const auto& windows = order();
    // Compares addresses and reads nothing through the pointer, so it can be asked about a window
    // that may already be deleted.
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace

std::uint32_t availableWindowAttributes(std::int32_t windowClass) {
    for (const ClassRow& row : kClasses)
        if (row.windowClass == windowClass) return row.attributes;
    return 0;
}

WindowRef createWindow(std::int32_t kind, std::uint32_t attributes, const WinRect& bounds) {
    const bool known = std::any_of(std::begin(kClasses), std::end(kClasses),
                                   [kind](const ClassRow& row) { return row.windowClass == kind; });
    if (!known) return nullptr;
    if (failingCreations > 0) {
        --failingCreations;
        return nullptr;
    }
    // The choice of window system must be made before the window exists, as the backend is asked
    // below to make its part of it.
    startWindowSystem();
    auto* window = new NativeWindow;
    window->kind = kind;
    // Attributes the class doesn't accept are dropped silently, not treated as an error.
    window->attributes = attributes & availableWindowAttributes(kind);
    window->bounds = bounds;
    window->userState = bounds;
    // The window's events go on to the application's target when its own handlers leave them.
    window->target = std::make_shared<EventTarget>(&applicationTarget());
    // New windows stand behind those that are there; showing or selecting brings them forward.
    order().push_back(window);
    // A window the backend refused is disposed of like any other, so the backend can let go of it.
    if (WindowBackend* backend = windowBackend(); backend && !backend->created(window)) {
        disposeWindow(window);
        return nullptr;
    }
    return window;
}

WindowRef modelWindow(const void* handle) {
    auto* window = static_cast<WindowRef>(const_cast<void*>(handle));
    // Turns a handle from outside into a window only if it is in the list; an old or foreign
    // pointer gives null.
    return isOpen(window) ? window : nullptr;
}

void disposeWindow(WindowRef window) {
    // Covers null and a window already disposed of, so a second call does nothing.
    if (!isOpen(window)) return;
    // Those who use the window hear of its end while it is still whole.
    Event closed(kClassWindow, kWindowEventClosed);
    sendWindowEvent(window, closed);
    auto& windows = order();
    // Searched again because a handler of the closed event may have disposed of this window
    // itself; the outer call then stops here.
    const auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end()) return;
    windows.erase(found);
    // The window has left the list but is not yet deleted, and its hints are still there while the
    // backend lets go of it.
    if (WindowBackend* backend = windowBackend()) backend->disposed(window);
    forgetWindowHints(window);
    // Events still waiting for this window go with it; otherwise they would name a target that no
    // longer exists.
    mainQueue().removeFor(window->target.get());
    std::erase_if(updateAreas(), [window](const auto& e) { return e.first == window; });
    // Windows that were modal to this one lose the link before it dangles.
    for (WindowRef other : windows)
        if (other->modalParent == window) other->modalParent = nullptr;
    // Views go before the window, because disposeView clears the window's own pointers to them.
    disposeView(window->content);
    releaseWindowBackbuffer(window);
    delete window;
}

void failWindowCreations(int count) {
    failingCreations = std::max(0, count);
}

void setWindowTitle(WindowRef window, const std::string& title) {
    if (!window) return;
    window->title = title;
    notifyChanged(window);
}

void setWindowAlpha(WindowRef window, float alpha) {
    if (!window) return;
    // NaN fails both comparisons and becomes opaque.
    window->alpha = alpha >= 0.0f ? std::min(alpha, 1.0f) : (alpha < 0.0f ? 0.0f : 1.0f);
    notifyChanged(window);
}

void setWindowModified(WindowRef window, bool modified) {
    if (!window) return;
    window->modified = modified;
    notifyChanged(window);
}

void changeWindowAttributes(WindowRef window, std::uint32_t add, std::uint32_t remove) {
    if (!window) return;
    // Removing wins over adding: a bit in both arguments ends up clear. The class filter comes
    // last, so an attribute it doesn't accept can't be added later either.
    window->attributes = ((window->attributes | add) & ~remove) & availableWindowAttributes(window->kind);
    notifyChanged(window);
}

void setWindowModality(WindowRef window, std::int32_t modality, WindowRef parent) {
    if (!window) return;
    window->modality = modality;
    // A parent is kept only for modality to one window, and a window is not made its own parent;
    // other modalities clear an earlier parent.
    window->modalParent = modality == kModalityWindow && parent != window ? parent : nullptr;
    notifyChanged(window);
}

void setWindowActivationScope(WindowRef window, std::int32_t scope) {
    if (window) window->activationScope = scope;
}

std::int32_t windowGroupOfClass(std::int32_t windowClass) {
    // A known class's own number serves as its group number, and 0 means no group.
    return availableWindowAttributes(windowClass) ? windowClass : 0;
}

void setWindowGroup(WindowRef window, std::int32_t group) {
    if (!window || window->group == group) return;
    window->group = group;
    // A layer that joins or leaves a window changes what that window shows.
    notifyChanged(window);
}

std::int32_t getWindowGroup(WindowRef window) {
    return window ? window->group : 0;
}

namespace {
constexpr std::int32_t kFirstMadeGroup = 0x10000;
struct MadeGroup {
    std::uint32_t attributes = 0;
    std::int32_t parent = 0;
    // The creator holds the first reference, so one release without a retain ends the group.
    std::int32_t count = 1;
};
std::map<std::int32_t, MadeGroup>& madeGroups() {
    static std::map<std::int32_t, MadeGroup> groups;
    return groups;
}
std::int32_t nextGroupId = kFirstMadeGroup;
MadeGroup* madeGroup(std::int32_t group) {
    auto& groups = madeGroups();
    const auto found = groups.find(group);
    // The pointer stays good while other groups come and go, as map entries don't move; it ends
    // when this group is erased.
    return found == groups.end() ? nullptr : &found->second;
}
// Set while a group moves its windows, so the moves it makes do not move the group again.
bool movingGroup = false;
} // namespace

std::int32_t createWindowGroup(std::uint32_t attributes) {
    const std::int32_t id = nextGroupId++;
    madeGroups()[id].attributes = attributes;
    return id;
}

bool isMadeWindowGroup(std::int32_t group) {
    // Made groups are told from class groups by this lookup, not by the size of the number.
    return madeGroup(group) != nullptr;
}

void retainWindowGroup(std::int32_t group) {
    if (MadeGroup* made = madeGroup(group)) ++made->count;
}

void releaseWindowGroup(std::int32_t group) {
    MadeGroup* made = madeGroup(group);
    if (!made || --made->count > 0) return;
    // Read before the erase, after which the record is gone.
    const std::int32_t parent = made->parent;
    madeGroups().erase(group);
    // The group's windows pass to its parent, and the child groups below do as well. With group B
    // inside A, releasing B for the last time leaves its windows in A.
    for (WindowRef window : order())
        if (window->group == group) setWindowGroup(window, parent);
    for (auto& [id, other] : madeGroups())
        if (other.parent == group) other.parent = parent;
}

std::int32_t windowGroupRetainCount(std::int32_t group) {
    const MadeGroup* made = madeGroup(group);
    return made ? made->count : 0;
}

void setWindowGroupParent(std::int32_t group, std::int32_t parent) {
    // A group can't be its own parent, and groups that weren't made here are left alone.
    if (MadeGroup* made = madeGroup(group); made && parent != group) made->parent = parent;
}

std::int32_t windowGroupParent(std::int32_t group) {
    const MadeGroup* made = madeGroup(group);
    return made ? made->parent : 0;
}

void changeWindowGroupAttributes(std::int32_t group, std::uint32_t set, std::uint32_t clear) {
    if (MadeGroup* made = madeGroup(group)) made->attributes = (made->attributes | set) & ~clear;
}

std::uint32_t windowGroupAttributes(std::int32_t group) {
    const MadeGroup* made = madeGroup(group);
    return made ? made->attributes : 0;
}

bool isOverlayLayer(WindowRef window) {
    // An overlay counts as a layer of another window only if clicks pass through it; other
    // overlays are windows in their own right.
    return window && window->kind == kWindowOverlay && (window->attributes & kAttrIgnoreClicks);
}

WindowRef coveredWindow(WindowRef overlay) {
    // Sharing a class group, or no group, links nothing: only a made group ties a layer to a
    // window.
    if (!isOverlayLayer(overlay) || !isMadeWindowGroup(overlay->group)) return nullptr;
    // The list runs from the front, so the front-most window of the group that isn't itself a
    // layer is taken.
    for (WindowRef window : order())
        if (window != overlay && window->group == overlay->group && !isOverlayLayer(window)) return window;
    return nullptr;
}

std::vector<WindowRef> overlayLayers(WindowRef window) {
    std::vector<WindowRef> layers;
    if (!window || isOverlayLayer(window) || !isMadeWindowGroup(window->group)) return layers;
    const auto& windows = order();
    // Walks from back to front, so the result is in painting order: the last layer ends up on top.
    for (auto each = windows.rbegin(); each != windows.rend(); ++each)
        if ((*each)->visible && (*each)->group == window->group && isOverlayLayer(*each)) layers.push_back(*each);
    return layers;
}

WinRect windowFrameInsets(WindowRef window) {
    if (!window || !isTitled(window)) return {};
    // The insets are amounts per side, not a rectangle: only the top has one, for the title bar.
    return {0, kHeadlessMenuBarHeight, 0, 0};
}

WinRect getWindowBounds(WindowRef window, std::int32_t region) {
    if (!window) return {};
    if (region != kStructureRegion) return window->bounds;
    const WinRect insets = windowFrameInsets(window);
    const WinRect& b = window->bounds;
    // For a titled window with content {100,100,300,200} the frame is {100,78,300,200}; without a
    // title bar the two are equal.
    return {b.left - insets.left, b.top - insets.top, b.right + insets.right, b.bottom + insets.bottom};
}

void setWindowBounds(WindowRef window, std::int32_t region, const WinRect& bounds) {
    if (!window) return;
    if (region != kStructureRegion) return setWindowBounds(window, bounds);
    const WinRect insets = windowFrameInsets(window);
    // The inverse of getWindowBounds: the insets are taken off the frame, and the other overload
    // stores content bounds.
    setWindowBounds(window, {bounds.left + insets.left, bounds.top + insets.top, bounds.right - insets.right,
                             bounds.bottom - insets.bottom});
}

void moveWindow(WindowRef window, std::int32_t left, std::int32_t top) {
    if (!window) return;
    const WinRect& b = window->bounds;
    // The new rectangle is complete before the call, so reading the old bounds by reference is no
    // problem while they are replaced.
    setWindowBounds(window, {left, top, left + b.right - b.left, top + b.bottom - b.top});
}

void setWindowIdealState(WindowRef window, const WinRect& content) {
    if (window) window->idealState = content;
}

WinRect windowStandardState(WindowRef window) {
    if (!window) return {};
    // A set ideal size wins. Otherwise the main display's usable area is used.
    if (!isEmpty(window->idealState)) return window->idealState;
    const auto& list = displays();
    WinRect area = list.empty() ? WinRect{0, 0, 1280, 1024} : list.front().available;
    const WinRect insets = windowFrameInsets(window);
    // The content starts below the title bar too: with the default display it is 22 + 22 = 44,
    // giving {0,44,1280,1024}.
    area.top += insets.top;
    return area;
}

bool isWindowInStandardState(WindowRef window) {
    if (!window) return false;
    const WinRect standard = windowStandardState(window);
    const WinRect& b = window->bounds;
    return b.left == standard.left && b.top == standard.top && b.right == standard.right && b.bottom == standard.bottom;
}

void zoomWindowIdeal(WindowRef window, std::int32_t part) {
    if (!window) return;
    if (part == kPartZoomOut) {
        // Saved only when the window isn't zoomed already; a second zoom out would otherwise
        // overwrite the size to return to.
        if (!isWindowInStandardState(window)) window->userState = window->bounds;
        setWindowBounds(window, windowStandardState(window));
    } else if (!isEmpty(window->userState)) {
        setWindowBounds(window, window->userState);
    }
    // Taken from the resulting bounds, not from the part asked for, so it is right also when there
    // was no user state to return to.
    window->zoomed = isWindowInStandardState(window);
}

std::int32_t greatestAreaDisplay(const WinRect& rect) {
    const auto& list = displays();
    std::int64_t best = 0;
    std::int32_t index = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const WinRect part = intersect(list[i].bounds, rect);
        // The product is made in 64 bits, as two 32-bit sides could overflow.
        const std::int64_t area = std::int64_t(part.right - part.left) * (part.bottom - part.top);
        // Strictly greater, so the earlier display wins a tie and a rectangle that touches none
        // gives -1.
        if (area > best) {
            best = area;
            index = std::int32_t(i);
        }
    }
    return index;
}

std::int32_t menuBarHeight() {
    return kHeadlessMenuBarHeight;
}

namespace {
std::atomic<int> screenUpdateHolds{0};
} // namespace

void disableScreenUpdates() {
    // Holds nest: two disables need two enables before the screen is released.
    screenUpdateHolds.fetch_add(1, std::memory_order_relaxed);
}

void enableScreenUpdates() {
    // An unmatched enable must not leave the count negative (and the screen held later).
    int held = screenUpdateHolds.load(std::memory_order_relaxed);
    // A failed exchange loads the current count into held, so the test for a positive count is
    // made again before the next try.
    while (held > 0 && !screenUpdateHolds.compare_exchange_weak(held, held - 1, std::memory_order_relaxed)) {
    }
}

bool areScreenUpdatesDisabled() {
    return screenUpdateHolds.load(std::memory_order_relaxed) > 0;
}

NativeView* growBoxView(WindowRef window) {
    // Only a resizable window with a title bar has a grow box; others answer null.
    if (!window || !(window->attributes & kAttrResizable) || !isTitled(window)) return nullptr;
    if (!window->growBox) {
        // Makes the content view if there is none yet, since the grow box has to be its subview.
        NativeView* content = contentView(window);
        window->growBox = createView();
        window->growBox->visible = true;
        const WinRect size = contentSize(window);
        // A square of 15 in the lower right corner: content of 400 by 300 gives {385,285,400,300}.
        // setWindowBounds moves it along with the corner.
        window->growBox->frame = {size.right - 15, size.bottom - 15, size.right, size.bottom};
        addSubview(content, window->growBox);
    }
    return window->growBox;
}

void setWindowProxyPath(WindowRef window, const std::string& path) {
    if (!window) return;
    window->proxyPath = path;
    notifyChanged(window);
}

void removeWindowProxy(WindowRef window) {
    setWindowProxyPath(window, std::string());
}

void invalWindowRect(WindowRef window, const WinRect& rect) {
    if (!window) return;
    // Clipped to the content, then joined into one bounding rectangle, which may cover more than
    // what was asked for.
    window->invalid = unite(window->invalid, intersect(rect, contentSize(window)));
}

void validWindowRect(WindowRef window, const WinRect& rect) {
    // A bounds region only shrinks when the valid part covers it along a whole side.
    if (!window || isEmpty(window->invalid) || isEmpty(rect)) return;
    WinRect& inv = window->invalid;
    if (containsRect(rect, inv)) {
        inv = {};
    } else if (rect.left <= inv.left && rect.right >= inv.right) {
        // The valid part spans the full width, so it can cut from the top or the bottom. With
        // {0,0,100,100} invalid, validating {0,0,100,40} leaves {0,40,100,100}; a strip from 40 to
        // 60 touches neither edge and changes nothing.
        if (rect.top <= inv.top && rect.bottom > inv.top)
            inv.top = rect.bottom;
        else if (rect.bottom >= inv.bottom && rect.top < inv.bottom)
            inv.bottom = rect.top;
    } else if (rect.top <= inv.top && rect.bottom >= inv.bottom) {
        // The same for a part that spans the full height, cutting from the left or the right.
        if (rect.left <= inv.left && rect.right > inv.left)
            inv.left = rect.right;
        else if (rect.right >= inv.right && rect.left < inv.right)
            inv.right = rect.left;
    }
    if (isEmpty(inv)) inv = {};
}

WinRect beginUpdate(WindowRef window) {
    if (!window) return {};
    window->inUpdate = true;
    const WinRect area = intersect(window->invalid, contentSize(window));
    // Emptied before the drawing starts, so what is invalidated during the update stays for the
    // next one.
    window->invalid = {};
    updateAreas().emplace_back(window, area);
    return area;
}

void endUpdate(WindowRef window) {
    if (!window) return;
    window->inUpdate = false;
    auto& areas = updateAreas();
    // Searched from the end, so with nested updates of one window the innermost ends first.
    const auto found =
        std::find_if(areas.rbegin(), areas.rend(), [window](const auto& e) { return e.first == window; });
    // An end without a matching begin has no area to report.
    if (found == areas.rend()) return;
    const WinRect area = found->second;
    // A reverse iterator's base is one element further on; stepping once and taking base gives the
    // forward iterator to the element found.
    areas.erase(std::next(found).base());
    // The backend hears of the drawing only now, when it is finished, and not at all if the area
    // was empty.
    if (WindowBackend* backend = windowBackend(); backend && !isEmpty(area)) backend->drawn(window, area);
}

void setViewNeedsDisplay(NativeView* view, const WinRect& rect, bool needs) {
    if (!view) return;
    const WinRect bounds{0, 0, view->frame.right - view->frame.left, view->frame.bottom - view->frame.top};
    // The rectangle is in the view's own coordinates and is clipped to its size.
    if (needs) {
        view->needsDisplay = unite(view->needsDisplay, intersect(rect, bounds));
    } else if (containsRect(rect, view->needsDisplay)) {
        view->needsDisplay = {};
    }
}

void renderView(NativeView* view) {
    // A hidden view is skipped with its subviews, and its waiting area stays until it is shown.
    if (!view || !view->visible) return;
    if (!isEmpty(view->needsDisplay)) {
        const WinRect r = view->needsDisplay;
        // Cleared before the event, so a handler that asks for more drawing isn't overruled
        // afterwards.
        view->needsDisplay = {};
        Event draw(kClassControl, kControlDraw);
        draw.set(kParamRgnHandle, IntRect{r.left, r.top, r.right, r.bottom});
        // A second owner of the target. If it is the only one left after the event, the view has
        // been deleted and must not be touched.
        const std::shared_ptr<EventTarget> keep = view->target;
        NativeWindow* window = view->window;
        sendViewEvent(view, draw);
        WindowBackend* backend = windowBackend();
        // Looked up after the handler, which may have closed the window.
        if (backend && window && isOpen(window)) {
            // The content's origin seen from the view is negative: for a view at (10,20) it is
            // (-10,-20), so subtracting it moves the area right and down into content coordinates.
            const PointI origin = contentToView(view, {0, 0});
            backend->drawn(window, {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y});
        }
        // The handler may have closed the window and disposed of the view.
        if (keep.use_count() == 1) return;
        // Drawing a view paints over its subviews, so each visible one that the area touches is
        // marked to draw again, with the area moved into its own coordinates.
        for (NativeView* child : view->subviews) {
            if (!child->visible) continue;
            const WinRect& f = child->frame;
            const WinRect covered = intersect(r, f);
            if (!isEmpty(covered))
                setViewNeedsDisplay(
                    child, {covered.left - f.left, covered.top - f.top, covered.right - f.left, covered.bottom - f.top},
                    true);
        }
    }
    // A copy, because handlers may add or dispose of subviews; each one is looked up in the live
    // list before it is drawn.
    const std::vector<NativeView*> subviews = view->subviews;
    for (NativeView* child : subviews)
        if (std::find(view->subviews.begin(), view->subviews.end(), child) != view->subviews.end()) renderView(child);
}

void updateWindows() {
    // A copy for the same reason: a draw handler can close windows, and each is checked again
    // before it is used.
    const std::vector<WindowRef> windows = order();
    for (WindowRef window : windows) {
        if (!isOpen(window) || !window->visible) continue;
        if (window->attributes & kAttrCompositing) {
            renderView(window->content);
        } else if (!isEmpty(window->invalid)) {
            // The invalid area isn't cleared here: the handler takes it with beginUpdate, or the
            // event is sent again on the next pass.
            Event draw(kClassWindow, kWindowEventDrawContent);
            sendWindowEvent(window, draw);
        }
    }
}

namespace {
std::function<void()>& waitHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setWaitHook(std::function<void()> hook) {
    waitHook() = std::move(hook);
}

void runWaitHook() {
    if (waitHook()) waitHook()();
}

void drawWindowsWhileWaiting(bool dropInput) {
    // A hook that comes back here (a host drawing for its plug-in) draws once.
    static bool drawing = false;
    if (drawing) return;
    drawing = true;
    pollBackend();
    if (dropInput) {
        // Empties the queue: mouse and keyboard events are lost, while other events are still
        // delivered.
        while (EventRef event = mainQueue().receive({}, 0, true))
            if (event->getClass() != kClassMouse && event->getClass() != kClassKeyboard)
                dispatcherTarget().send(*event);
    } else {
        // Only the drawing: no timer fires and no input is taken, the event loop has them later.
        static const EventTypes kDrawing = {
            {kClassWindow, kWindowUpdate}, {kClassWindow, kWindowDrawContent}, {kClassControl, kControlDraw}};
        while (EventRef event = mainQueue().find(kDrawing)) {
            // Taken out of the queue before it is sent, so a handler that looks into the queue
            // doesn't find it again.
            mainQueue().remove(event);
            dispatcherTarget().send(*event);
        }
    }
    updateWindows();
    // What was drawn reaches the screen.
    pollBackend();
    runWaitHook();
    drawing = false;
}

EventTarget* windowTarget(WindowRef window) {
    return window ? window->target.get() : nullptr;
}

std::int32_t sendWindowEvent(WindowRef window, Event& event) {
    if (!window || !window->target) return kEventNotHandled;
    // Holds the target through the send, as a handler may dispose of the window that owns it.
    const std::shared_ptr<EventTarget> keep = window->target;
    event.setDestination(keep.get());
    return keep->send(event);
}

NativeView* contentView(WindowRef window) {
    if (!window) return nullptr;
    // The content view is made on first use, so a window that draws without views has none until
    // something asks for it.
    if (!window->content) {
        window->content = createView();
        window->content->window = window;
        window->content->visible = true;
        // Links the chain upward: what the view's handlers leave goes to the window and from there
        // to the application.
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
    // A view that already has a parent isn't moved; the call is ignored.
    if (!parent || !child || child->parent) return;
    child->parent = parent;
    child->window = parent->window;
    child->target->setParent(parent->target.get());
    // Later subviews lie in front: renderView draws them last and deepestAt looks at them first.
    parent->subviews.push_back(child);
    Event added(kClassControl, kEventSubviewAdded);
    added.setInt(kParamSubview, std::int64_t(reinterpret_cast<std::intptr_t>(child)));
    // The target may go with the parent inside a handler.
    const std::shared_ptr<EventTarget> target = parent->target;
    target->send(added, false);
}

struct ViewClass {
    std::string id;
    EventTypes types;
    ViewClassHandler handler;
    // Unregistering clears this mark and keeps the record, because views made earlier still point
    // to it.
    bool registered = true;
};

namespace {

// Not destroyed with the statics but at the module's end: modules unregister their classes from
// static destructors, which may come after that end too.
using ViewClassList = std::vector<std::unique_ptr<ViewClass>>;
std::atomic<ViewClassList*> viewClassList{nullptr};
ViewClassList& viewClasses() {
    return moduleSingleton(viewClassList);
}

} // namespace

ViewClass* registerViewClass(const std::string& classId, const std::string& baseClassId, const EventTypes& types,
                             ViewClassHandler handler) {
    // Refuses an empty name, a base other than the base class, a missing handler and a name in
    // use. A name is free again once its class is unregistered.
    if (classId.empty() || baseClassId != kBaseViewClassID || !handler || findViewClass(classId)) return nullptr;
    auto made = std::make_unique<ViewClass>();
    made->id = classId;
    made->types = types;
    made->handler = std::move(handler);
    viewClasses().push_back(std::move(made));
    // The pointer stays good while the list grows, as the list holds owners of the records and not
    // the records themselves.
    return viewClasses().back().get();
}

void unregisterViewClass(ViewClass* viewClass) {
    // Only a class of the list there is: after the module's end it is gone, and no list is made.
    ViewClassList* classes = viewClassList.load(std::memory_order_acquire);
    if (!viewClass || !classes) return;
    for (const auto& each : *classes)
        if (each.get() == viewClass) each->registered = false;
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
        // Events that arrive before construction has given an instance, or after disposeView has
        // cleared it, don't reach the class's handler.
        if (!view->instance) return kEventNotHandled;
        return handler(call, event, view->instance);
    });
    Event construct(kClassObject, kObjectConstruct);
    // The parameter carries the view in and the instance out: the class's handler replaces it with
    // its own object.
    construct.setInt(kParamObjectInstance, std::int64_t(reinterpret_cast<std::intptr_t>(view)));
    // Construction goes through a separate target with only this handler, which gets a null
    // instance because there is none yet.
    EventTarget chainless;
    const HandlerId once =
        chainless.install({{kClassObject, kObjectConstruct}},
                          [handler](HandlerCall& call, Event& event) { return handler(call, event, nullptr); });
    const std::int32_t constructed = chainless.send(construct, false);
    chainless.remove(once);
    std::int64_t instance = 0;
    // A parameter that still holds the view means the handler made no object, and that counts as a
    // failure even when it reported success.
    if (constructed != kNoErr || !construct.get(kParamObjectInstance, instance) ||
        instance == std::int64_t(reinterpret_cast<std::intptr_t>(view))) {
        // Without an instance there is nothing to destruct, so the view is taken down as a plain
        // one.
        view->viewClass = nullptr;
        disposeView(view);
        return constructed != kNoErr ? constructed : kParamErr;
    }
    view->instance = reinterpret_cast<void*>(std::intptr_t(instance));
    const std::int32_t initialized = view->target->send(initEvent, false);
    if (initialized != kNoErr) {
        // Here the instance exists, so disposeView also sends the destruct event and the class can
        // free it.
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
        // Sent while the view still has its subviews, parent and window, so the class can use them
        // as it cleans up.
        view->target->send(destruct, false);
        view->instance = nullptr;
    }
    // Each call takes its view off this list, so the last entry changes every time and the loop
    // comes to an end.
    while (!view->subviews.empty())
        disposeView(view->subviews.back());
    if (view->parent) std::erase(view->parent->subviews, view);
    // Clears the window's own pointers to this view, which contentView and growBoxView would
    // otherwise hand out after the delete.
    if (view->window) {
        if (view->window->keyboardFocus == view) view->window->keyboardFocus = nullptr;
        if (view->window->content == view) view->window->content = nullptr;
        if (view->window->growBox == view) view->window->growBox = nullptr;
    }
    delete view;
}

void setViewFrame(NativeView* view, const WinRect& frame) {
    if (view) view->frame = frame;
}

void setViewTitle(NativeView* view, const std::string& title) {
    if (view) view->title = title;
}

void setViewActive(NativeView* view, bool active) {
    if (view) view->active = active;
}

void setKeyboardFocus(WindowRef window, NativeView* view) {
    // A view of another window is refused; null takes the focus away.
    if (window && (!view || view->window == window)) window->keyboardFocus = view;
}

void clearKeyboardFocus(WindowRef window) {
    if (window) window->keyboardFocus = nullptr;
}

namespace {
NativeView* deepestAt(NativeView* view, std::int32_t x, std::int32_t y) {
    // The front-most visible subview under the point wins, and the search goes on inside it in its
    // coordinates: (50,60) in a child at (40,40) becomes (10,20).
    for (auto child = view->subviews.rbegin(); child != view->subviews.rend(); ++child)
        if ((*child)->visible && (*child)->frame.contains(x, y))
            return deepestAt(*child, x - (*child)->frame.left, y - (*child)->frame.top);
    // No subview was hit, so the view itself is the answer.
    return view;
}
} // namespace

NativeView* viewForMouse(WindowRef window, std::int32_t x, std::int32_t y) {
    NativeView* content = contentView(window);
    return content ? deepestAt(content, x, y) : nullptr;
}

PointI contentToView(const NativeView* view, PointI point) {
    // Stops at the view without a parent and so leaves out the content view's own frame.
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
    // The handler keeps a plain pointer: it is stored inside this target, and a shared one would
    // keep the target alive through itself.
    EventTarget* target = window->target.get();
    target->install(types, [target](HandlerCall& call, Event& event) {
        // Other handlers go first; the standard action is for an event that none of them handled.
        const std::int32_t result = call.callNext(event);
        if (result != kEventNotHandled) return result;
        // A handler before may have disposed of the window: find it again by its target.
        const auto& windows = order();
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [target](WindowRef each) { return each->target.get() == target; });
        // The window is gone, so nothing is left to do and the event counts as handled.
        if (found == windows.end()) return std::int32_t(kNoErr);
        WindowRef own = *found;
        switch (event.getKind()) {
        case kWindowEventClose:
            disposeWindow(own);
            break;
        case kWindowEventCollapse:
            collapseWindow(own, true);
            break;
        default: {
            std::int32_t part = 0;
            // When the event doesn't say which way, the zoom toggles on the window's present
            // bounds.
            if (!event.get(kParamWindowPartCode, part))
                part = isWindowInStandardState(own) ? kPartZoomIn : kPartZoomOut;
            zoomWindowIdeal(own, part);
            Event zoomed(kClassWindow, kWindowEventZoomed);
            zoomed.setInt(kParamWindowPartCode, part);
            sendWindowEvent(own, zoomed);
            break;
        }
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
    // A window that isn't in the list is ignored.
    if (found == windows.end()) return;
    windows.erase(found);
    windows.insert(windows.begin(), window);
    // The layers of a group that layers together stay in front of the window they cover.
    if (isOverlayLayer(window) || !(windowGroupAttributes(window->group) & kGroupLayerTogether)) return;
    std::vector<WindowRef> layers;
    // Collected from front to back, so the layers keep their order among themselves. With other
    // window C in front of layers L1 and L2 and window W, raising W gives L1, L2, W, C.
    for (WindowRef each : windows)
        if (each != window && each->group == window->group && isOverlayLayer(each)) layers.push_back(each);
    std::erase_if(windows,
                  [&layers](WindowRef each) { return std::find(layers.begin(), layers.end(), each) != layers.end(); });
    windows.insert(windows.begin(), layers.begin(), layers.end());
}

void showWindow(WindowRef window, bool visible) {
    if (!window) return;
    const bool was = window->visible;
    window->visible = visible;
    // Also for a window already visible: showing again raises it.
    if (visible) bringToFront(window);
    // Only a change from hidden to visible needs the whole content drawn.
    if (visible && !was) exposeContent(window);
    notifyChanged(window);
    // The shown or hidden event tells of a real change only, and the window must still be open at
    // this point.
    if (was == visible || !isOpen(window)) return;
    Event told(kClassWindow, visible ? kWindowEventShown : kWindowEventHidden);
    sendWindowEvent(window, told);
}

namespace {
bool applicationActive = true;
} // namespace

void setApplicationActive(bool active) {
    if (active == applicationActive) return;
    applicationActive = active;
    for (WindowRef window : order()) {
        if (!(window->attributes & kAttrHideOnSuspend)) continue;
        if (!active && window->visible) {
            window->visible = false;
            // Remembers that the suspension hid it, so on return only these windows reappear and
            // not those the program had hidden itself.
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
    // A window that never activates is only brought forward.
    if (window->attributes & kAttrNoActivates) return;
    // Windows of one kind share the highlight: selecting one takes it from the others of its kind
    // and leaves other kinds alone.
    for (WindowRef other : order())
        if (other->kind == window->kind) other->highlighted = other == window;
}

void activateWindow(WindowRef window, bool active) {
    if (!isOpen(window)) return;
    window->highlighted = active;
    notifyChanged(window);
    Event event(kClassWindow, active ? kWindowEventActivated : kWindowEventDeactivated);
    sendWindowEvent(window, event);
}

std::uint64_t systemWindowId(WindowRef window) {
    WindowBackend* backend = windowBackend();
    // 0 when there is no window or no window system.
    return window && backend ? backend->systemWindowId(window) : 0;
}

bool foreignWindowBounds(std::uint64_t id, WinRect& out) {
    WindowBackend* backend = windowBackend();
    return id && backend && backend->foreignWindowBounds(id, out);
}

void resizeForeignWindow(std::uint64_t id, std::int32_t dw, std::int32_t dh) {
    // A zero id or no change in size isn't passed on.
    if (WindowBackend* backend = windowBackend(); id && backend && (dw || dh)) backend->resizeForeignWindow(id, dw, dh);
}

void highlightWindow(WindowRef window, bool state) {
    if (window) window->highlighted = state;
}

void setWindowBounds(WindowRef window, const WinRect& bounds) {
    if (!window) return;
    // Taken before the bounds are replaced. A move from left 100 to 130 gives 30, and the other
    // windows of a group that moves together shift by the same.
    const std::int32_t dx = bounds.left - window->bounds.left, dy = bounds.top - window->bounds.top;
    const bool resized = bounds.right - bounds.left != window->bounds.right - window->bounds.left ||
                         bounds.bottom - bounds.top != window->bounds.bottom - window->bounds.top;
    window->bounds = bounds;
    if ((dx || dy) && !movingGroup && (windowGroupAttributes(window->group) & kGroupMoveTogether)) {
        // The windows moved below come through this function again; the flag keeps each of them
        // from moving the group in turn.
        movingGroup = true;
        const std::vector<WindowRef> windows = order();
        for (WindowRef other : windows)
            if (other != window && other->group == window->group)
                setWindowBounds(other, {other->bounds.left + dx, other->bounds.top + dy, other->bounds.right + dx,
                                        other->bounds.bottom + dy});
        movingGroup = false;
    }
    const WinRect size = contentSize(window);
    // The content view follows the new size, its origin staying at 0.
    if (window->content) window->content->frame = size;
    if (window->growBox) window->growBox->frame = {size.right - 15, size.bottom - 15, size.right, size.bottom};
    // A pure move keeps what is drawn; only a new size needs the whole content again.
    if (resized && window->visible) exposeContent(window);
    notifyChanged(window);
}

void collapseWindow(WindowRef window, bool state) {
    if (!window) return;
    window->collapsed = state;
    notifyChanged(window);
}

std::int16_t findWindow(std::int32_t x, std::int32_t y, WindowRef* out) {
    if (out) *out = nullptr;
    const auto& list = displayList();
    if (!list.empty()) {
        const WinRect& main = list.front().bounds;
        // The main display's menu bar is tested before the windows, so it wins over a window that
        // lies under it.
        if (main.contains(x, y) && y < main.top + kHeadlessMenuBarHeight) return kPartMenuBar;
    }
    for (WindowRef window : order()) {
        // Hidden windows and those that ignore clicks let the point through to the window behind.
        if (!window->visible || (window->attributes & kAttrIgnoreClicks)) continue;
        // The title bar of a titled window lies above its content.
        const WinRect frame = getWindowBounds(window, kStructureRegion);
        if (!frame.contains(x, y)) continue;
        if (out) *out = window;
        // A collapsed window is hit anywhere in its frame as its title bar.
        if (window->collapsed) return kPartDrag;
        return window->bounds.contains(x, y) ? kPartContent : kPartDrag;
    }
    return kPartNowhere;
}

namespace {

// While a modal loop runs a quit signal ends it, also in a module whose host installed the
// handlers (or none): the loop's handler notes the signal and hands it on to the one before it,
// which gets it back afterwards; the default action (ending the process) comes after the loop.
struct ModalSignals {
    static constexpr int kSignals[2] = {SIGTERM, SIGINT};
    // Kept per loop for putting back, while chained is static because a signal handler gets no
    // object to look in.
    struct sigaction before[2]{};
    bool installed[2] = {false, false};
    static inline std::atomic<int> caught{0};
    static inline struct sigaction chained[2]{};

    static void onSignal(int signal) {
        quitRequested.store(true, std::memory_order_relaxed);
        caught.store(signal, std::memory_order_relaxed);
        // Hands the signal on only to a plain handler: not to the default or ignore markers, which
        // aren't functions to call, nor to itself, nor to one that expects the extended arguments.
        for (int i = 0; i < 2; ++i)
            if (kSignals[i] == signal && !(chained[i].sa_flags & SA_SIGINFO) && chained[i].sa_handler != SIG_DFL &&
                chained[i].sa_handler != SIG_IGN && chained[i].sa_handler != onSignal)
                chained[i].sa_handler(signal);
    }

    ModalSignals() {
        caught.store(0, std::memory_order_relaxed);
        for (int i = 0; i < 2; ++i) {
            struct sigaction now {};
            // An ignored signal stays ignored. In a loop inside another one the handler is already
            // in place, and the outer loop is the one that puts the old one back.
            if (sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN || now.sa_handler == onSignal)
                continue;
            // Stored before the new handler is installed, so a signal that comes at once already
            // finds where to pass it on.
            before[i] = chained[i] = now;
            struct sigaction mine {};
            mine.sa_handler = onSignal;
            sigemptyset(&mine.sa_mask);
            installed[i] = sigaction(kSignals[i], &mine, nullptr) == 0;
        }
    }
    ~ModalSignals() {
        int defaulted = 0;
        for (int i = 0; i < 2; ++i) {
            // Only what this object installed is put back.
            if (!installed[i]) continue;
            sigaction(kSignals[i], &before[i], nullptr);
            if (caught.load(std::memory_order_relaxed) != kSignals[i]) continue;
            // The default action would end the process; it is noted here and raised once both
            // handlers have been put back.
            if (before[i].sa_handler == SIG_DFL) defaulted = kSignals[i];
            // Another handler (a host's) had the signal: the request is its to act on.
            else if (before[i].sa_handler != onQuitSignal)
                quitRequested.store(false, std::memory_order_relaxed);
        }
        // With the old setting in force again, this ends the process as the signal would have done
        // without the loop.
        if (defaulted) std::raise(defaulted);
    }
};

} // namespace

void runAppModalLoop(WindowRef window, const std::function<bool()>& pass) {
    if (!window) return;
    window->modalQuit = false;
    window->inModalLoop = true;
    // Put back when the function returns, whichever return it takes.
    const ModalSignals signals;
    // The dialog may be closed, and its window disposed of, by what runs inside the loop.
    while (isOpen(window) && !window->modalQuit && !quitRequestPending()) {
        if (modalHook()) modalHook()(window);
        // The hook may have closed the window or ended the loop, so both are checked again before
        // the pass.
        if (!isOpen(window) || window->modalQuit) break;
        if (!pass()) break;
        // A plug-in's dialog lets its host draw the windows behind it.
        runWaitHook();
    }
    // A window disposed of inside the loop must not be written to.
    if (!isOpen(window)) return;
    window->inModalLoop = false;
    window->modalQuit = false;
}

void runWithModalQuitSignals(const std::function<void()>& body) {
    // Gives the same handling of quit signals to a loop the caller runs itself, for as long as
    // body takes.
    const ModalSignals signals;
    body();
}

void quitAppModalLoop(WindowRef window) {
    // Only sets a mark: the loop ends when it next looks, so the pass in progress is finished
    // first.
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
    // Choosing the window system first gives a backend the chance to report its displays before
    // the list is read.
    startWindowSystem();
    return displayList();
}

void resetDisplays() {
    displayList() = defaultDisplays();
}

namespace {
std::vector<PointI>& warps() {
    static std::vector<PointI> list;
    return list;
}
} // namespace

void warpPointer(std::int32_t x, std::int32_t y) {
    // The model's pointer moves first, so it is right with no backend too; the backend then moves
    // the real one.
    setGlobalMouse(x, y);
    warps().push_back({x, y});
    // A release already waiting (a quick click that opened a pop-up slider) happened, for the
    // program, where the pointer now is; else taking it would move the pointer back.
    mainQueue().relocateMouseEvents(PointF{float(x), float(y)});
    if (WindowBackend* backend = windowBackend()) backend->pointerWarped(x, y);
}

const std::vector<PointI>& pointerWarps() {
    return warps();
}

void clearPointerWarps() {
    warps().clear();
}

void setThemeCursor(std::uint32_t themeId) {
    cursorState().theme = std::int32_t(themeId);
}

void setCursorRecord(const CursorRecord& record) {
    cursorState().record = record;
    // -1 marks that the record, not a theme cursor, is the one in use; setThemeCursor makes a
    // theme current again.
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
    // Has no lower limit: after two hides the level is -1, and it takes two shows to see the
    // cursor again.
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
    // A static initialiser runs once, so later calls don't set the handlers again, not even while
    // a modal loop has its own in place.
    static const bool installed = [] {
        std::signal(SIGTERM, onQuitSignal);
        std::signal(SIGINT, onQuitSignal);
        return true;
    }();
    (void)installed;
}

bool takeQuitRequest() {
    // Reading and clearing in one step: a signal that comes in between isn't lost, and a request
    // is answered once.
    return quitRequested.exchange(false, std::memory_order_relaxed);
}

bool quitRequestPending() {
    // Only looks and leaves the request in place, so a modal loop can end on it and the caller can
    // still take it.
    return quitRequested.load(std::memory_order_relaxed);
}

bool quitSignalReceived() {
    return quitSignalSeen.load(std::memory_order_relaxed);
}

void quitRefused() {
    // The program goes on after all, so it no longer counts as ending; a request still waiting
    // isn't touched.
    quitSignalSeen.store(false, std::memory_order_relaxed);
}

bool takeScreenChange() {
    // Several changes before a call are reported as one.
    return screenChanged.exchange(false, std::memory_order_relaxed);
}

} // namespace plat
