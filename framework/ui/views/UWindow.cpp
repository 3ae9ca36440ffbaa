/*
 * Binds the view tree to a native window and runs that window's life: creation, geometry,
 * painting, input, stored state, ownership and closing. The object exists before and after its
 * native window, so methods test nativeWindow and either work on the stored fields or do nothing.
 * Geometry changes go to the native window first and are read back into frame and clientRect,
 * after which the children are laid out. The state bits link the phases: show restores the saved
 * state once and suspends drawing, drawContent lifts the suspension, and close stores the state
 * before the native window goes. Input and messages pass through the controllers and the child
 * views, with a fixed order in each method. Owners and owned windows point at each other without
 * counting references, so both ends must be changed together.
 */
#include "framework/ui/views/UWindow.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/IViewStorage.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHIView.h"
#include "framework/ui/application/UOnlineHelp.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/values/IValue2.h"
#include "framework/ui/views/IWindowShape.h"
#include "framework/ui/views/UWindowMover.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

bool UWindow::liveResize = true;
// When set, setPosition skips the step that keeps a window on the desktop.
bool UWindow::positionUnclamped = false;
bool UWindow::closeDuringModal = false;
// When set, minimizing or restoring a visible window does the same to each window it owns.
bool UWindow::minimizeOwnedWindows = false;
// While this is not null, other windows refuse invalidate, and outside compositing they refuse
// update too.
UView* UWindow::exclusiveRedrawWindow = nullptr;
// Null turns off dragging by the client area; the mouse methods below test it each time.
UWindowMover* UWindow::windowMover = nullptr;

namespace {

plat::WindowRef native(void* window) {
    return static_cast<plat::WindowRef>(window);
}

plat::WinRect toNative(const FTypes::Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

URect fromNative(const plat::WinRect& r) {
    return URect(r.left, r.top, r.right, r.bottom);
}

// Set around the native resize of setSize; the bounds event it causes must not resize again.
bool resizeGuard = false;

// The cast is unchecked, so this is only for lists that hold windows and nothing else.
UWindow* asWindow(CmLinkedListNode* node) {
    return node ? static_cast<UWindow*>(node->element) : nullptr;
}

// The bar that carries the windows menu for a window: the owner's in a plug-in (mode 1),
// otherwise the application's.
UMenuBar* windowsMenuBar(UWindow* owner) {
    UController* controller = UController::getController();
    if (!controller) return nullptr;
    if (controller->getMode() == 1) return owner ? owner->getMenuBar() : nullptr;
    return controller->getMenuBar();
}

void desktopChanged() {
    if (UDesktop* desktop = UDesktop::getDesktop()) desktop->changed(1);
}

// Makes a heap copy for a message or an attribute store, which outlives the caller's local point.
UPoint* newPoint(const UPoint& p) {
    return new UPoint(p.x, p.y);
}

// Every window alive, so that a view that goes away leaves no window pointing at it. Views that
// statics hold may go away at exit after the list has: from then on it is null, and no window is
// left to point at anything. Not leaked instead: a plug-in's copy would be lost at its unloading.
constinit bool liveWindowsGone = false;

struct LiveWindows {
    std::vector<UWindow*> windows;
    ~LiveWindows() { liveWindowsGone = true; }
};

std::vector<UWindow*>* liveWindows() {
    // Built on first use, so a window constructed during static initialisation already finds the
    // list.
    static LiveWindows live;
    return liveWindowsGone ? nullptr : &live.windows;
}

} // namespace

// --- construction ---

UWindow::UWindow() : contextState(std::make_unique<UContextState>()) {
    // UView starts with kShown set. A window has to start hidden, or show would take it for
    // already open and return early.
    flags &= ~kShown;
    if (std::vector<UWindow*>* live = liveWindows()) live->push_back(this);
}

UWindow::UWindow(const URect& rect, int32 styleBits, const char* text)
    : UView(rect, text), style(styleBits), contextState(std::make_unique<UContextState>()) {
    flags &= ~kShown;
    if (style & kResizable) style |= kSizeGrip;
    if (std::vector<UWindow*>* live = liveWindows()) live->push_back(this);
}

// The view is only compared, never dereferenced, so a view that is already being destroyed can be
// passed.
void UWindow::viewDestroyed(UView* view) {
    if (const std::vector<UWindow*>* live = liveWindows())
        for (UWindow* window : *live)
            if (window->focusView == view) window->focusView = nullptr;
}

int32 UWindow::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IWindow)
    return UView::queryInterface(iid, obj);
}

UWindow::~UWindow() {
    // From here on viewDestroyed passes this window by.
    if (std::vector<UWindow*>* live = liveWindows()) std::erase(*live, this);
    // The owner holds no reference to its owned windows, and they still stand in the
    // desktop's planes: they are closed, not released with it.
    while (UWindow* child = asWindow(ownedWindows.getHead())) {
        // The child is detached before it closes, so its close finds no owner to call back into. A
        // failed removal would leave the same head in place, hence the break.
        if (!removeOwnedWindow(child)) break;
        child->close();
    }
    if (ownerWindow) ownerWindow->removeOwnedWindow(this);
    // Whatever bar still lists the window forgets it.
    UMenuBar::windowDestroyed(this);
    if (menuBar) {
        menuBar->uninstall();
        menuBar->release();
        menuBar = nullptr;
    }
    // Children go while the window still answers for them.
    removeAllViews();
    disposeNativeWindow();
    setController(nullptr);
    if (shape) shape->release();
    shape = nullptr;
    if (UController* controller = UController::getController())
        if (controller->getActiveWindow() == this) controller->setActiveWindow(this, false);
    // A pointer left here would match no living window and would block the painting of all of
    // them.
    if (exclusiveRedrawWindow == this) exclusiveRedrawWindow = nullptr;
    // A window destroyed without closing (one on the stack) must not stay in a plane, where
    // walks over the desktop's windows would meet it.
    if (UDesktop* desktop = UDesktop::getDesktop(); desktop && desktop != static_cast<UView*>(this))
        if (UWindowPlane* plane = desktop->findPlaneOf(this)) plane->removeView(this);
    listeners.clear();
}

// --- settings ---

void UWindow::setLiveResize(bool value) {
    liveResize = value;
    UDesktop* desktop = UDesktop::getDesktop();
    if (!desktop) return;
    for (int32 plane : {UDesktop::kDocumentPlane, UDesktop::kPanelPlane, UDesktop::kModalPlane})
        for (CmLinkedListNode* node = desktop->getPlane(plane)->getWindows().getHead(); node; node = node->next) {
            UWindow* window = asWindow(node);
            if (!(window->style & kResizable) || !window->nativeWindow) continue;
            plat::changeWindowAttributes(native(window->nativeWindow), value ? uint32(plat::kAttrLiveResize) : 0u,
                                         value ? 0u : uint32(plat::kAttrLiveResize));
        }
}

// Passing null ends the exclusive phase. The other windows had their invalidations refused
// meanwhile, so they are invalidated as a whole; the former exclusive window kept painting and is
// left out.
void UWindow::setExclusiveRedraw(UView* window) {
    if (window == exclusiveRedrawWindow) return;
    UView* previous = exclusiveRedrawWindow;
    exclusiveRedrawWindow = window;
    if (window) return;
    UDesktop* desktop = UDesktop::getDesktop();
    if (!desktop) return;
    for (int32 plane = 0; plane < UDesktop::kPlaneCount; ++plane)
        for (CmLinkedListNode* node = desktop->getPlane(plane)->getWindows().getHead(); node; node = node->next)
            if (node->element != previous) asWindow(node)->invalidateAll();
    if (FMessenger* messenger = FMessenger::instance)
        messenger->post(static_cast<CmObject*>(desktop), new FMessage("redrawWindow"), true);
}

void UWindow::setZoomable(bool value) {
    // The xor runs only when the bit differs from the argument, so calling this twice with the
    // same value does not flip it back.
    if (((style & kZoomBox) != 0) != value) style ^= kZoomBox;
}

void UWindow::setModified(bool value) {
    if (nativeWindow) plat::setWindowModified(native(nativeWindow), value);
}

// --- the native window ---

uint32 UWindow::attributesFromStyle() const {
    uint32 attributes = plat::kAttrAsyncDrag;
    if (!(style & kNoCompositing)) attributes |= plat::kAttrCompositing;
    if (style & kNoTitleBar) attributes |= plat::kAttrNoTitleBar;
    if (style & kResizable) {
        attributes |= plat::kAttrResizable;
        if (liveResize) attributes |= plat::kAttrLiveResize;
    }
    if (style & kZoomBox) attributes |= plat::kAttrFullZoom;
    if (style & kCollapseBox) attributes |= plat::kAttrCollapseBox;
    if (style & kCloseBox) attributes |= plat::kAttrCloseBox;
    return attributes;
}

// The native window class follows from the class of the view. A class outside the tested ones gets
// no window and the answer is false. A second call finds the window and answers true.
bool UWindow::createNativeWindow() {
    if (nativeWindow) return true;
    uint32 attributes = attributesFromStyle();
    int32 windowClass = 0;
    if (isKindOf("UDocWindow") || isKindOf("UDialog")) {
        windowClass = plat::kWindowDocument;
    } else if (isKindOf("UModalDialog")) {
        attributes &= ~(plat::kAttrCloseBox | plat::kAttrCollapseBox);
        // Without a title bar the modal dialog is created as a document window; the block after
        // creation then gives it the modality, activation scope and window group of a modal one.
        windowClass = (style & kNoTitleBar) ? plat::kWindowDocument : plat::kWindowMovableModal;
    } else if (isKindOf("UPanel")) {
        windowClass = plat::kWindowFloating;
        attributes |= plat::kAttrHideOnSuspend;
    } else {
        return false;
    }
    if (!createNativeWindowOfClass(windowClass, attributes)) return false;
    if ((style & kNoTitleBar) && isKindOf("UModalDialog")) {
        plat::setWindowModality(native(nativeWindow), plat::kModalityAppModal, nullptr);
        plat::setWindowActivationScope(native(nativeWindow), plat::kActivationAll);
        plat::setWindowGroup(native(nativeWindow), plat::windowGroupOfClass(plat::kWindowMovableModal));
    }
    return true;
}

// Creates the window, then brings it up to date with everything set on the object earlier. The
// order matters: the setters below reach the platform only once nativeWindow is filled in.
bool UWindow::createNativeWindowOfClass(int32 windowClass, uint32 attributes) {
    if (nativeWindow) return true;
    plat::WindowRef window =
        plat::createWindow(windowClass, attributes & plat::availableWindowAttributes(windowClass), toNative(frame));
    if (!window) return false;
    nativeWindow = window;
    // Name and ideal rect may have been set while there was no native window, so their setters run
    // again to pass the stored values on.
    setName(name.str());
    setIdealRect(idealRect);
    UCarbonEventHandler::installWindowHandler(this);
    if (plat::NativeView* growBox = plat::growBoxView(window)) growBox->transparent = true;
    // The platform may have chosen other bounds than those asked for; frame and clientRect take
    // what it really gave.
    readNativeBounds();
    updateClientRect();
    sendNativeHints();
    // Owned windows created earlier could not name this one as their native owner, because it did
    // not exist yet. They send their hints again now.
    for (CmLinkedListNode* node = ownedWindows.getHead(); node; node = node->next)
        asWindow(node)->sendNativeHints();
    return true;
}

// Size limits, owner and modality are sent together, so any change to one of them simply calls
// this again. An owner that has no native window yet counts as none.
void UWindow::sendNativeHints() {
    if (!nativeWindow) return;
    plat::WindowRef window = native(nativeWindow);
    plat::setWindowSizeLimits(window, sizeLimits.left, sizeLimits.top, sizeLimits.right, sizeLimits.bottom);
    plat::setWindowTransientFor(window, ownerWindow ? native(ownerWindow->nativeWindow) : nullptr);
    plat::setWindowModal(window, isKindOf("UModalDialog"));
}

void UWindow::releaseNativeWindow() {
    if (nativeWindow) plat::showWindow(native(nativeWindow), false);
    disposeNativeWindow();
}

// The handler is removed while the window's event target still exists, and the pointer is cleared
// last. A second call, as after close and then the destructor, returns at the first test.
void UWindow::disposeNativeWindow() {
    if (!nativeWindow) return;
    // The root view goes with the native window, its handlers first.
    if (rootView) rootView->release();
    rootView = nullptr;
    if (windowHandler) plat::windowTarget(native(nativeWindow))->remove(windowHandler);
    windowHandler = 0;
    plat::disposeWindow(native(nativeWindow));
    nativeWindow = nullptr;
}

// The style alone is not enough: until a root view exists the window is treated as a
// non-compositing one.
bool UWindow::isCompositing() const {
    return rootView && !(style & kNoCompositing);
}

plat::NativeView* UWindow::rootNativeView() const {
    if (!rootView) return nullptr;
    if (plat::NativeView* view = static_cast<UHIView*>(rootView)->getView()) return view;
    return plat::contentView(native(nativeWindow));
}

// True for exactly one child, and that a UBaseView. Keys, unanswered messages and the closing of
// such a window are handed to that child.
bool UWindow::hasOnlyBaseView() const {
    const UView* first = getFirstChild();
    return first && first == getLastChild() && first->isKindOf("UBaseView");
}

// Besides the native title, the windows menu, the controller and the desktop are told. This also
// happens during creation, when the stored name is set again.
void UWindow::setName(const char* text) {
    UView::setName(text);
    if (nativeWindow) plat::setWindowTitle(native(nativeWindow), name.str() ? name.str() : "");
    if (UMenuBar* bar = windowsMenuBar(ownerWindow)) bar->windowRenamed(this);
    if (controller) {
        FMessage message("MsgWindowTitle");
        message.setObject("Window", this, 0);
        controller->notify(&message);
    }
    desktopChanged();
}

// Without an event handler the point comes back as the caller passed it.
UPoint& UWindow::getMouseLocation(UPoint& out) {
    if (UCarbonEventHandler* handler = UCarbonEventHandler::getInstance()) return handler->getMousePosition(out, this);
    return out;
}

// --- geometry ---

void UWindow::readNativeBounds() {
    // The frame keeps its last expanded bounds while the window is collapsed or reports a content
    // area without height, so restoring it finds a usable size.
    if (!nativeWindow || native(nativeWindow)->collapsed) return;
    const plat::WinRect b = plat::getWindowBounds(native(nativeWindow), plat::kContentRegion);
    if (b.bottom == b.top) return;
    frame = fromNative(b);
}

void UWindow::updateClientRect() {
    // This is the answer when there is no native window, and the fallback when the native side has
    // no better size, as for a collapsed window outside compositing.
    clientRect = URect(0, 0, frame.getWidth(), frame.getHeight());
    if (!nativeWindow) return;
    plat::WindowRef window = native(nativeWindow);
    if (isCompositing()) {
        if (plat::NativeView* content = plat::contentView(window)) {
            const plat::WinRect& b = content->frame;
            clientRect = URect(0, 0, b.right - b.left, b.bottom - b.top);
        }
    } else if (!window->collapsed) {
        const plat::WinRect& b = window->bounds;
        clientRect = URect(0, 0, b.right - b.left, b.bottom - b.top);
    }
}

bool UWindow::frameMoved() {
    readNativeBounds();
    return true;
}

// Moves the window without changing its size. Before the native window exists only the frame moves
// and nothing is clamped; the clamping happens when show sets the position again.
void UWindow::setPosition(const UPoint& topLeft) {
    UPoint point(topLeft.x, topLeft.y);
    const int32 width = frame.getWidth(), height = frame.getHeight();
    if (!nativeWindow) {
        frame = URect(point.x, point.y, point.x + width, point.y + height);
        return;
    }
    if (!positionUnclamped) {
        const URect desktop = UDesktop::getBounds();
        FTypes::Rect moved(point.x, point.y, point.x + width, point.y + height);
        if (!(state & kCollapsed)) {
            FTypes::Rect inner(desktop);
            inner.inset(50);
            // A window that still reaches the inset desktop area stays where it was asked to go.
            // Only one that misses it is brought back, by way of that area widened by the window's
            // own size.
            const bool meets = moved.left <= inner.right && moved.right >= inner.left && moved.top <= inner.bottom &&
                               moved.bottom >= inner.top;
            if (!meets) {
                FTypes::Rect area(inner);
                area.insetBy(-width, -height);
                moved.moveInside(area);
            }
        } else if (!(desktop.left <= point.x && point.x < desktop.right && desktop.top <= point.y &&
                     point.y < desktop.bottom)) {
            FTypes::Rect area(desktop);
            area.insetBy(-width, -height);
            moved.moveInside(area);
        }
        // Whatever came before, the corner ends up no further left or higher than the desktop's
        // own: with a desktop starting at 0, a left edge of -30 becomes 0.
        point = UPoint(std::max(moved.left, desktop.left), std::max(moved.top, desktop.top));
    }
    // Coordinates are held to the signed 16-bit range before the native call, so 40000 becomes
    // 32767.
    auto clamp16 = [](int32 v) { return std::clamp<int32>(v, -32768, 32767); };
    plat::WindowRef window = native(nativeWindow);
    plat::moveWindow(window, clamp16(point.x), clamp16(point.y));
    // A title bar under the menu bar of the main display comes down into its available area.
    const plat::WinRect structure = plat::getWindowBounds(window, plat::kStructureRegion);
    if (plat::greatestAreaDisplay(structure) == 0 && structure.top < plat::menuBarHeight()) {
        URect available;
        const int32 screen = UDesktop::getDesktop() ? UDesktop::getDesktop()->getScreenIndexAt(point) : 0;
        if (UDesktop::getScreenRect(screen, available, true) && structure.top < available.top) {
            // Top and bottom move by the same amount, which keeps the height: with the structure
            // at 5 and the available area starting at 22, both move down by 17.
            const int32 dy = available.top - structure.top;
            plat::setWindowBounds(window, plat::kStructureRegion,
                                  {structure.left, structure.top + dy, structure.right, structure.bottom + dy});
            readNativeBounds();
            updateClientRect();
        }
    }
    // The frame takes the position the platform settled on, which need not be the one requested.
    // frameMoved follows as the virtual hook for subclasses.
    readNativeBounds();
    frameMoved();
}

// sizeLimits is used as four numbers, not as an area: left and top are the least width and height,
// right and bottom the greatest. The minimum is applied last and wins if the two contradict each
// other.
void UWindow::setSize(const UPoint& size) {
    int32 width = std::max(std::min(size.x, sizeLimits.right), sizeLimits.left);
    int32 height = std::max(std::min(size.y, sizeLimits.bottom), sizeLimits.top);
    if (!nativeWindow) {
        // A window built before its native window (dialogs are) keeps the size for it and lays out now.
        if (width == frame.getWidth() && height == frame.getHeight()) return;
        const URect old(clientRect);
        frame.right = frame.left + width;
        frame.bottom = frame.top + height;
        updateClientRect();
        UView::sizeChanged(old);
        return;
    }
    if (width == clientRect.getWidth() && height == clientRect.getHeight()) return;
    const URect& desktop = UDesktop::getBounds();
    // The desktop size caps the result after the limits, so on a small desktop a window can end up
    // below its minimum.
    width = std::min(width, desktop.getWidth());
    height = std::min(height, desktop.getHeight());
    if (resizeGuard) return;
    plat::WindowRef window = native(nativeWindow);
    // A copy, because sizeChanged overwrites clientRect and still needs the old size to move the
    // children.
    const URect old(clientRect);
    // The native bounds of a collapsed window are not touched; only the reaction to a size change
    // runs.
    if (window->collapsed) {
        sizeChanged(old);
        return;
    }
    plat::WinRect bounds = plat::getWindowBounds(window, plat::kContentRegion);
    bounds.right = bounds.left + width;
    bounds.bottom = bounds.top + height;
    // The guard stays up through sizeChanged, so a setSize called while the children are being
    // laid out returns at the test above instead of recursing.
    resizeGuard = true;
    plat::setWindowBounds(window, plat::kContentRegion, bounds);
    // The headless platform reports the change at once, as its bounds event would.
    sizeChanged(old);
    resizeGuard = false;
}

// Runs after the native size has changed, and also when nothing but the layout has to follow. Text
// editing ends before the views move. Bounds are read first because the layout of the children
// depends on clientRect.
bool UWindow::sizeChanged(const URect& oldClientRect) {
    UController* app = UController::getController();
    if (app) app->endTextEdit(nullptr);
    readNativeBounds();
    updateClientRect();
    // Children may ask for drawing while they move. With drawing suspended this becomes a single
    // update at the end, and there is none if the caller had suspended drawing already.
    const bool wasSuspended = isDrawingSuspended();
    setDrawingSuspended(true);
    UView::sizeChanged(oldClientRect);
    setDrawingSuspended(wasSuspended);
    if (controller) {
        FMessage message("MsgWindowSized");
        message.setObject("Window", this, 0);
        message.setObject("OldSize", new URect(oldClientRect), CmContainer::kOwning);
        controller->notify(&message);
    }
    if (!wasSuspended) update(true);
    if (shape) shape->windowResized(this);
    // Resizing by hand can enter or leave the zoomed state, so the flag is taken from the platform
    // again.
    if (nativeWindow) setState(kZoomed, plat::isWindowInStandardState(native(nativeWindow)));
    return true;
}

// setSize expects a client size, so the present difference between client and frame is added to
// the size asked for. With a frame of 200, a client width of 190 and a new width of 300, it gets
// 290. The second argument has no effect here.
bool UWindow::setFrame(const URect& rect, bool) {
    if (rect == frame) return true;
    const UPoint position(rect.left, rect.top);
    const UPoint size(rect.getWidth() + clientRect.getWidth() - frame.getWidth(),
                      rect.getHeight() + clientRect.getHeight() - frame.getHeight());
    if (position.x != frame.left || position.y != frame.top) setPosition(position);
    if (size.x != clientRect.getWidth() || size.y != clientRect.getHeight()) setSize(size);
    return true;
}

// An entry of zero or less leaves that limit as it was, so one limit can be changed alone. The
// current size is then brought within the new limits.
void UWindow::setSizeLimits(const URect& limits) {
    if (limits.left > 0) sizeLimits.left = limits.left;
    if (limits.top > 0) sizeLimits.top = limits.top;
    if (limits.right > 0) sizeLimits.right = limits.right;
    if (limits.bottom > 0) sizeLimits.bottom = limits.bottom;
    sendNativeHints();
    if (nativeWindow && (style & kResizable)) {
        // Equal least and greatest values on both axes mean a fixed size, and the platform then
        // loses the resizable attribute. Any other limits give it back, for windows whose style
        // allows resizing.
        const bool fixed = limits.left == limits.right && limits.top == limits.bottom;
        plat::changeWindowAttributes(native(nativeWindow), fixed ? 0u : uint32(plat::kAttrResizable),
                                     fixed ? uint32(plat::kAttrResizable) : 0u);
    }
    UPoint size;
    getSize(size);
    UPoint limited(std::max(std::min(size.x, sizeLimits.right), sizeLimits.left),
                   std::max(std::min(size.y, sizeLimits.bottom), sizeLimits.top));
    if (!(limited == size)) setSize(limited);
}

void UWindow::setIdealRect(const URect& rect) {
    idealRect = rect;
    if (nativeWindow) plat::setWindowIdealState(native(nativeWindow), toNative(rect));
}

// The top is lowered by the title bar so that the bar has room above the ideal rect. For a desktop
// of 1000 by 800 at the origin and a bar of 22, the result runs from (2, 24) to (997, 797).
void UWindow::setZoomRectToScreen() {
    URect area(UDesktop::getBounds());
    area.inset(2);
    area.top += getTitleBarHeight();
    area.right -= 1;
    area.bottom -= 1;
    setIdealRect(area);
}

void UWindow::center() {
    URect copy(frame);
    if (UDesktop* desktop = UDesktop::getDesktop()) desktop->centerOnMainScreen(copy);
    setPosition(UPoint(copy.left, copy.top));
}

void UWindow::arrangeWindows(int32, CmContainer* windows) {
    CmContainer* list = windows ? windows : &ownedWindows;
    if (list->isEmpty()) return;
    URect bounds;
    getClientBounds(bounds);
}

// Places the windows in steps of 12 to the right and 24 down, starting from this window's
// position. From (100, 100) they go to (112, 124), (124, 148) and so on. A window is left out when
// the filter answers true.
void UWindow::cascadeWindows(CmContainer* windows, ViewTest filter, void* argument) {
    CmContainer* list = windows ? windows : &ownedWindows;
    if (list->isEmpty()) return;
    URect area;
    if (UDesktop* desktop = UDesktop::getDesktop()) desktop->getClientBounds(area);
    if (area.isEmpty()) {
        const URect& bounds = UDesktop::getBounds();
        area = URect(0, 0, bounds.getWidth(), bounds.getHeight());
    }
    area.right -= 100;
    area.bottom -= 100;
    UPoint running;
    getPosition(running);
    // The windows are copied out and the iterator is deleted before any of them moves, so a
    // reaction to the move cannot disturb the walk. The copy also allows the walk from last to
    // first.
    std::vector<UWindow*> elements;
    CmIterator* iterator = list->newIterator();
    if (iterator) {
        while (CmObject* object = iterator->next())
            elements.push_back(static_cast<UWindow*>(object));
        delete iterator;
    }
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        UWindow* element = *it;
        if (filter && filter(element, argument)) continue;
        int32 x = running.x + 12, y = running.y + 24;
        // Each axis goes back on its own: a window too wide for the remaining space returns to the
        // left edge but keeps going down.
        if (area.right < x + element->frame.getWidth()) x = area.left + 24;
        if (area.bottom < y + element->frame.getHeight()) y = area.top + 24;
        element->setPosition(UPoint(x, y));
        running = UPoint(x, y);
    }
}

// --- painting ---

bool UWindow::invalidate(const URect& rect) {
    if (!nativeWindow) return false;
    if (exclusiveRedrawWindow && exclusiveRedrawWindow != this) return false;
    if (!isCompositing())
        plat::invalWindowRect(native(nativeWindow), toNative(rect));
    else
        plat::setViewNeedsDisplay(rootNativeView(), toNative(rect), true);
    return true;
}

bool UWindow::validate(const URect& rect) {
    if (!nativeWindow) return false;
    if (!isCompositing())
        plat::validWindowRect(native(nativeWindow), toNative(rect));
    else
        plat::setViewNeedsDisplay(rootNativeView(), toNative(rect), false);
    return true;
}

// A compositing window lets the platform render its root view. Any other window draws here,
// between beginUpdate and endUpdate, and only the area the platform reports as dirty.
void UWindow::update(bool) {
    if (!nativeWindow) return;
    if (isCompositing()) {
        if (isDrawingSuspended()) return;
        plat::renderView(rootNativeView());
        return;
    }
    if (!isVisible()) return;
    if (exclusiveRedrawWindow && exclusiveRedrawWindow != this) return;
    // On the first paint since opening or hiding, the front document window gets a keyboard focus
    // if it has none. This comes before the suspension test, so it happens even when nothing is
    // drawn yet.
    if (!(state & kPainted) && !(style & kNoFocusOnSelect)) {
        UDesktop* desktop = UDesktop::getDesktop();
        if (desktop && desktop->getFrontDocumentWindow() == this) {
            if (!getFocusView())
                if (UView* first = findFirstFocusable()) setFocusView(first);
            if (UController* app = UController::getController()) app->activateFocus(this);
        }
    }
    if (isDrawingSuspended()) return;
    // Drawing runs code of the views that may release the window; the reference keeps it alive
    // until the release at the end.
    addRef();
    UScreen* before = currentScreen;
    URect area;
    beginUpdate(area);
    // With nothing to draw the window still counts as painted, so the focus step above is not
    // repeated.
    if (area.isEmpty() || !currentScreen) {
        state |= kPainted;
    } else {
        currentScreen->setClipRect(area);
        if (style & kDialogBackground) {
            // For this kind of window the area shrinks to the first child's frame unless that
            // frame already covers it. The reduced area also limits the drawing of the children
            // below.
            if (isKindOf("UAddedWindow"))
                if (UView* first = getFirstChild(); first && !first->getFrame().contains(area))
                    area = first->getFrame();
            fillThemeBackground(currentScreen, area);
        } else {
            UDrawPort port(this);
            eraseArea(port, area);
        }
        // The old value is restored instead of false, because a redraw may start inside another
        // one.
        const bool wasUpdating = updating;
        updating = true;
        state |= kPainted;
        UView::draw(area);
        updating = wasUpdating;
    }
    endUpdate();
    if (currentScreen != before) currentScreen = before;
    // Left is greater than right here: an inverted rect that holds no point replaces the clip this
    // pass left in the context state.
    if (currentScreen) contextState->clip = URect(30000, 30000, -30000, -30000);
    release();
}

// Takes one reference to the screen, by creating it or by adding to the one in use, and endUpdate
// gives it back. The two calls must therefore come in pairs. An empty rect is answered when there
// is no native window.
void UWindow::beginUpdate(URect& out) {
    out = URect();
    if (!nativeWindow) return;
    if (!currentScreen)
        new UScreen(this);
    else
        currentScreen->addRef();
    out = fromNative(plat::beginUpdate(native(nativeWindow)));
    if (currentScreen) currentScreen->setClipRect(out);
}

void UWindow::endUpdate() {
    if (!nativeWindow) return;
    if (currentScreen) currentScreen->release();
    plat::endUpdate(native(nativeWindow));
}

// Draws the rect directly, without the platform's update bracket: background first, then the
// children over it.
bool UWindow::redrawRect(const URect& rect) {
    state |= kPainted;
    drawBackground(rect);
    const bool wasUpdating = updating;
    updating = true;
    UView::draw(rect);
    updating = wasUpdating;
    return true;
}

// show leaves drawing suspended; the first drawing of the content ends that, and the suspension is
// not put back afterwards.
void UWindow::drawContent(const URect& rect) {
    setDrawingSuspended(false);
    redrawRect(rect);
}

bool UWindow::drawBackground(const URect& rect) {
    if (!nativeWindow) return false;
    if (style & kDialogBackground) {
        UPoint offset;
        // The device comes with a reference for the caller whichever way it was found, so it is
        // released here even when it is not a physical one and nothing was filled.
        if (UDrawDevice* device = getDrawDevice(offset)) {
            if (auto* physical = dynamic_cast<UPhysicalDrawDevice*>(device)) fillThemeBackground(physical, rect);
            device->release();
        }
        return true;
    }
    UDrawPort port(this);
    eraseArea(port, rect);
    return true;
}

void UWindow::eraseArea(UDrawPort& port, const URect& rect) {
    // A transparent window starts each pass from nothing, as a compositing window server gives
    // it: what moved away leaves no trace.
    if (style & kTransparentBackground)
        clearRect(&port, rect);
    else
        port.eraseRect(rect);
}

// Clearing goes to the graphics context directly and bypasses the port, so the port's transform
// has to be applied by hand. A left edge of 10 with scale 2 and offset 5 becomes 25.
void UWindow::clearRect(UDrawPort* port, const URect& rect) {
    if (!port) return;
    const UTransform2D& t = port->getTransform();
    const plat::GRect r{double(rect.left) * t.scaleX + t.offsetX, double(rect.top) * t.scaleY + t.offsetY,
                        double(rect.getWidth()) * t.scaleX, double(rect.getHeight()) * t.scaleY};
    UPhysicalDrawDevice* device = port->getPhysicalDevice();
    plat::Context* context = device ? device->getContext() : nullptr;
    if (!context) return;
    // The clip set next would otherwise stay in force for later drawing in the same context.
    context->saveGState();
    context->clipToRect(r);
    context->clearRect(r);
    context->restoreGState();
}

// The window's own device comes first, then the screen of a running update, then a new screen. In
// each case the caller receives one reference to release. The offset stays as it is, since the
// window is the origin of its views.
UDrawDevice* UWindow::getDrawDevice(UPoint&) {
    if (UDrawDevice* own = getOwnDrawDevice()) {
        own->addRef();
        return own;
    }
    if (currentScreen) {
        currentScreen->addRef();
        return currentScreen;
    }
    return new UScreen(this);
}

UScheme* UWindow::getScheme() const {
    return UScheme::getCurrentScheme();
}

// The answer is a reference, so the last resort has to be a static brush that outlives the call.
const UBrush& UWindow::getBackground() const {
    static const UBrush fallback;
    if ((state & kOwnBackground) && background) return *background;
    const UScheme* scheme = getScheme();
    return scheme ? scheme->getBrush(17) : fallback;
}

// The brush is copied. getBackground uses it only while both the pointer and the state bit are
// set.
void UWindow::setBackground(const UBrush& brush) {
    background = std::make_unique<UBrush>(brush);
    state |= kOwnBackground;
}

bool UWindow::setHighlighted(bool value) {
    UView::setHighlighted(value);
    if (nativeWindow) plat::highlightWindow(native(nativeWindow), value);
    return value;
}

void UWindow::setOpacity(float value) {
    // NaN is caught first because clamp would let it through. It counts as opaque; 1.7 becomes 1
    // and -0.2 becomes 0.
    opacity = std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f);
    if (nativeWindow) plat::setWindowAlpha(native(nativeWindow), opacity);
}

// The new shape is retained and applied before the old one is released. Taking the shape away
// applies a standard one, so that the window does not keep the old outline.
void UWindow::setShape(IWindowShape* value) {
    if (value == shape) return;
    IWindowShape* old = shape;
    shape = value;
    if (shape) {
        shape->addRef();
        shape->applyTo(this);
    } else if (old) {
        UWindowShape standard;
        standard.applyTo(this);
    }
    if (old) old->release();
}

void UWindow::setMenuBar(UMenuBar* bar) {
    if (bar == menuBar) return;
    if (menuBar) {
        menuBar->uninstall();
        menuBar->release();
    }
    // The window takes over the caller's reference: it owns its bar.
    menuBar = bar;
}

// Null removes the proxy. A path that yields no native text changes nothing, so an earlier proxy
// stays.
void UWindow::setProxyFile(FPath* path) {
    if (!nativeWindow) return;
    if (!path) {
        plat::removeWindowProxy(native(nativeWindow));
        return;
    }
    // Only a path of the native file system has a file the proxy can stand for.
    auto* nativePath = dynamic_cast<FNPath*>(path);
    char text[FNPath::kMaxNativePath] = {};
    if (nativePath && nativePath->getNativePath(text) && text[0]) plat::setWindowProxyPath(native(nativeWindow), text);
}

// --- input ---

bool UWindow::mouseEntered(const UPoint& where) {
    if (!windowMover) return false;
    UController* app = UController::getController();
    if ((style & kClientMovable) && app && app->getMouseButtons() == 1) return true;
    return windowMover->canResize(this, where);
}

// Answers false only while the left button is down on a window that can be moved by its client
// area, that is, during such a drag.
bool UWindow::mouseExited(const UPoint&) {
    UController* app = UController::getController();
    return !(windowMover && (style & kClientMovable) && app && app->getMouseButtons() == 1);
}

bool UWindow::mouseMoved(const UPoint& where) {
    UIEventCollection& events = UIEventCollection::getInstance();
    if (events.isEnabled()) events.handleMouseMoved(this, where);
    if (windowMover && (style & kClientMovable)) {
        if (UController::getButtonState() != 0) {
            windowMover->moveTo(this, where);
            return true;
        }
        // With no button down a move still in progress is ended here, which covers a release that
        // never reached mouseUp.
        windowMover->endMove(this);
    }
    return false;
}

bool UWindow::mouseUp(const UPoint& where) {
    if (windowMover && (style & kClientMovable)) windowMover->endMove(this);
    UController* app = UController::getController();
    // The call returns the former setting. If mouse moves were already suspended, this click
    // arrived during the handling of another and is not passed on; the former setting is restored
    // in either case.
    const bool previous = app ? app->suspendMouseMoves(true) : false;
    bool handled = false;
    if (!previous) {
        UIEventCollection& events = UIEventCollection::getInstance();
        if (events.isEnabled()) events.handleMouseUp(this, where);
        handled = UView::mouseUp(where);
    }
    if (app) app->suspendMouseMoves(previous);
    return handled;
}

bool UWindow::mouseDown(const UPoint& where) {
    UController* app = UController::getController();
    const bool previous = app ? app->suspendMouseMoves(true) : false;
    bool handled = false;
    // A click may close the window; the reference keeps the object valid for the steps after the
    // handlers.
    addRef();
    if (!previous) {
        UIEventCollection& events = UIEventCollection::getInstance();
        if (events.isEnabled()) events.handleMouseDown(this, where);
        if (app)
            if (auto* editor = static_cast<UView*>(app->getTextEditFocus()); editor && editor->getWindow() == this) {
                // A click elsewhere in the window ends text editing before the click is delivered.
                // When no child lies under the point, the window itself is the hit and editing
                // ends too.
                UView* hit = findViewAt(where, true);
                if (hit && hit != editor) {
                    app->suspendFocus();
                    app->endTextEdit(this);
                }
            }
        const int32 buttons = app ? app->getClickButtons() : 1;
        // A right click tries four takers in turn: views with kOwnRightClick, the controller, the
        // context menu and, further down, the window mover.
        if (buttons == 4) {
            UPoint point(where.x, where.y);
            UView* deepest = this;
            // Goes down one level at a time, with the point converted into each view's
            // coordinates. findViewAt answers the view itself when no child lies under the point,
            // and that ends the loop with deepest at the innermost view.
            for (UView* view = findViewAt(point, false); view && view != deepest;) {
                deepest = view;
                if (view->getFlags() & kOwnRightClick) {
                    // The click is offered from the window downwards, in window coordinates, and
                    // not to this view directly. If it is refused, the search goes on to deeper
                    // views.
                    handled = UView::mouseDown(where);
                    if (handled) break;
                }
                view->parentToLocal(point);
                view = view->findViewAt(point, false);
            }
            if (!handled && controller) {
                FMessage message("RightMouseClick");
                message.setObject("Window", this, 0);
                message.setObject("MouseView", deepest, 0);
                // The position sent is that of the window's origin on the screen; the view under
                // the mouse travels separately.
                UPoint origin;
                localToGlobal(origin);
                message.setObject("Position", newPoint(origin), CmContainer::kOwning);
                handled = controller->notify(&message) == 1;
            }
            if (!handled) {
                UContextMenu menu("Popup Menu", this);
                handled = menu.popup(deepest, true);
            }
        } else {
            handled = UView::mouseDown(where);
        }
    }
    if (app) app->suspendMouseMoves(previous);
    // The mover gets only clicks nobody handled, and only while a button is still down; a menu or
    // a drag may have used up the release.
    if (!handled && windowMover && UController::getButtonState() != 0) handled = windowMover->mouseDown(this, where);
    release();
    return handled;
}

bool UWindow::keyDown(const UKeyCode& key) {
    constexpr uint8 kF1 = 40;
    constexpr uint8 kShowTopic = UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand;
    // Help opens for the plain key or with Shift, Option and Command all held. Any other
    // combination goes on to the views, as does the key when no topic is shown.
    if (key.virtualKey == kF1 && (key.modifiers == 0 || key.modifiers == kShowTopic) && !helpTopic.empty() &&
        UOnlineHelp::getGlobal())
        if (UOnlineHelp::showTopic(helpTopic.c_str())) return true;
    if (hasOnlyBaseView()) return getFirstChild()->keyDown(key);
    return UView::keyDown(key);
}

bool UWindow::keyUp(const UKeyCode& key) {
    if (hasOnlyBaseView()) return getFirstChild()->keyUp(key);
    return UView::keyUp(key);
}

// --- lifecycle ---

void UWindow::tellController(const char* text) {
    if (!controller) return;
    FMessage message(text);
    controller->notify(&message);
}

// The group is looked up once and kept. While the pool is missing or closed, or there is no name,
// null is answered and the next call tries again.
FDefaults* UWindow::getDefaultsGroup() {
    if (defaultsGroup) return defaultsGroup;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    const std::string group = getStorageName();
    if (!pool || pool->isClosed() || group.empty()) return nullptr;
    defaultsGroup = pool->getDefaults(group.c_str(), stateVersion, true);
    return defaultsGroup;
}

// Size is restored before position because setPosition clamps with the current width and height.
// Sizes that are not positive on both axes are ignored, and a missing entry leaves the present
// value.
void UWindow::restoreState() {
    const bool any = (style & (kRememberSize | kRememberPosition | kRememberViews)) ||
                     ((style & kTransparent) && (style & kMenuStyle));
    if (!any) return;
    FDefaults* group = getDefaultsGroup();
    if (!group) return;
    if (style & kRememberSize)
        if (auto* size = static_cast<UPoint*>(group->getObject("Size", "UPoint")))
            if (size->x > 0 && size->y > 0) setSize(*size);
    if (style & kRememberPosition)
        if (auto* location = static_cast<UPoint*>(group->getObject("Location", "UPoint"))) setPosition(*location);
    if ((style & kTransparent) && (style & kMenuStyle)) {
        double value = 1.0;
        if (group->getFloat("Opacity", value)) setOpacity(float(value));
    }
    if ((style & kRememberViews) && countChildren() > 0)
        if (auto* views = static_cast<FAttributes*>(group->getObject("Subviews", "FAttributes")))
            restoreSubviewStates(views);
}

// The steps before the native window appears run while drawing is suspended, so the user does not
// see the restored size and position being applied. Without a native window the answer is false
// and nothing changes.
bool UWindow::show() {
    if (!nativeWindow) return false;
    // A document window of its own is listed in the window list from its opening on.
    if (!(state & kOpened) && !ownerWindow && isKindOf("UDocWindow"))
        if (UMenuBar* bar = windowsMenuBar(nullptr)) bar->addWindow(this);
    state |= kOpened;
    if (isShown()) return true;
    // Read before the state is restored, because a resize in there sets the flag again from the
    // native window.
    const bool wasMaximized = (state & kZoomed) != 0;
    if (!(state & kStateRestored)) restoreState();
    state |= kStateRestored | kDrawingSuspended;
    tellController("Before Open");
    UView::show();
    UPoint position;
    getPosition(position);
    // Setting the position the window already has runs the clamping, so a place saved for another
    // screen arrangement is corrected.
    setPosition(position);
    plat::showWindow(native(nativeWindow), true);
    if (wasMaximized) {
        // While hidden, setMaximized only recorded the wish. The flag is cleared first because
        // setMaximized returns at once when it already matches.
        state &= ~kZoomed;
        setMaximized(true);
    }
    updateClientRect();
    readNativeBounds();
    UController* app = UController::getController();
    if (app && app->getActiveWindow() != this) activate();
    // A stand-alone application installs the window's own bar while the window is up.
    if (app && app->getMode() == 0 && menuBar && !menuBar->isInstalled()) menuBar->install(this);
    return true;
}

bool UWindow::hide() {
    if (!nativeWindow) return false;
    if (!isShown()) return true;
    // Clearing this makes the next showing count as a first paint again, with its choice of a
    // focus view.
    state &= ~kPainted;
    state |= kDrawingSuspended;
    plat::showWindow(native(nativeWindow), false);
    updateClientRect();
    readNativeBounds();
    return UView::hide();
}

// A running modal loop blocks closing unless the static setting allows it; a progress window
// blocks it in any case.
bool UWindow::canClose() {
    UController* app = UController::getController();
    if (!app) return true;
    if (app->isModalLoop() && !closeDuringModal) return false;
    if (app->getProgressModalWindow()) return false;
    return true;
}

// Asks the whole tree of owned windows and closes nothing, so the answer is known before the first
// window goes.
bool UWindow::canCloseWithOwned() {
    if (!canClose()) return false;
    for (CmLinkedListNode* node = ownedWindows.getHead(); node; node = node->next)
        if (!asWindow(node)->canCloseWithOwned()) return false;
    return true;
}

// The polite way to close, which can be refused: by canClose, by the controller answering -1, or
// by an owned window. Owned windows go first, and those already closed stay closed when a later
// one refuses.
bool UWindow::requestClose() {
    if (closed || !canClose()) return false;
    addRef();
    // Releases the reference on each way out, including the early returns.
    struct Hold {
        UWindow* window;
        ~Hold() { window->release(); }
    } hold{this};
    if (controller) {
        FMessage message("MsgCloseRequest");
        message.setObject("Window", this, 0);
        if (controller->notify(&message) == -1) return false;
    }
    while (UWindow* first = asWindow(ownedWindows.getHead())) {
        if (!first->requestClose()) return false;
        // An owned window that agreed but is still listed would be asked again without end; the
        // request is given up instead.
        if (asWindow(ownedWindows.getHead()) == first) return false;
    }
    if (hasOnlyBaseView())
        static_cast<UBaseView*>(getFirstChild())->closeWindow();
    else
        close();
    return true;
}

// The message comes back through notify, which calls requestClose. A handler running inside the
// window can thus finish before the window goes.
void UWindow::postCloseMessage() {
    if (FMessenger* messenger = FMessenger::instance)
        messenger->post(static_cast<CmObject*>(this), new FMessage("closeWindow"));
}

// Closes without asking. The order is the point here: listeners and stored state come first, while
// views and native window still exist, and the native window and the reference go last.
void UWindow::close() {
    if (closed) return;
    // Set before anything else, since the listeners, the owner and the owned windows called below
    // may call close again.
    closed = true;
    const bool opened = (state & kOpened) != 0;
    state |= kDrawingSuspended;
    // The list is moved out, so a listener that removes itself during the call does not disturb
    // the loop.
    const std::vector<ICloseWindowNotification*> told = std::move(listeners);
    listeners.clear();
    for (ICloseWindowNotification* listener : told)
        listener->windowClosed(this);
    // A window that was never opened has no state worth keeping and would overwrite the stored
    // one.
    if (opened) storeState();
    if (ownerWindow) ownerWindow->removeOwnedWindow(this);
    if (UMenuBar* bar = windowsMenuBar(nullptr)) bar->removeWindow(this);
    while (UWindow* first = asWindow(ownedWindows.getHead())) {
        first->close();
        // A kind whose close keeps it listed must not stop the loop.
        if (asWindow(ownedWindows.getHead()) == first) removeOwnedWindow(first);
    }
    // Children are told while the window still counts as on screen; the shown flag is cleared only
    // after that.
    if (canReceiveAttachEvents())
        for (UView* child = getFirstChild(); child; child = getNextChild(child))
            if (child->isShown()) child->removed(this);
    flags &= ~kShown;
    UController* app = UController::getController();
    if (opened) {
        // Changes still waiting are delivered now, while the views that depend on them can still
        // take them.
        if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
        focusLost();
        if (app)
            if (auto* editor = static_cast<UView*>(app->getTextEditFocus()); editor && editor->getWindow() == this)
                app->suspendFocus();
    }
    if (app) app->windowClosed(this);
    // Messages still queued for this window, such as a posted closeWindow, must not arrive after
    // it is gone.
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(static_cast<CmObject*>(this), nullptr);
    if (currentScreen) currentScreen = nullptr;
    releaseNativeWindow();
    // This may destroy the object, so nothing may follow it.
    if (releasedOnClose) decRef();
}

void UWindow::storeState() {
    // The single base view gets the message only if the controller is missing or answered 0.
    bool passed = false;
    if (controller) {
        FMessage message("Before Close");
        message.setObject("Window", this, 0);
        passed = controller->notify(&message) != 0;
    }
    if (!passed && hasOnlyBaseView()) {
        FMessage message("Before Close");
        message.setObject("Window", this, 0);
        getFirstChild()->notify(&message);
    }
    if (style & kRememberSize)
        if (FDefaults* group = getDefaultsGroup()) {
            UPoint size;
            getSize(size);
            group->setObject("Size", newPoint(size));
        }
    if (style & kRememberPosition)
        if (FDefaults* group = getDefaultsGroup()) {
            UPoint position;
            getPosition(position);
            group->setObject("Location", newPoint(position));
        }
    if ((style & kRememberViews) && countChildren() > 0)
        if (FDefaults* group = getDefaultsGroup()) {
            // In a zoomed or collapsed window the views do not have their normal layout, so the
            // entry is removed and the next opening starts with the default one.
            if (state & (kZoomed | kCollapsed)) {
                group->remove("Subviews");
            } else {
                auto* views = new FAttributes;
                storeSubviewStates(views);
                group->setObject("Subviews", views);
            }
        }
    if ((style & kTransparent) && (style & kMenuStyle))
        if (FDefaults* group = getDefaultsGroup()) group->setFloat("Opacity", opacity);
}

// Tries, in this order, a name set earlier, the class of a specialised base view, the class of the
// controller's object and the window's own class. The result is kept, so storing and restoring use
// the same group even if the children change in between.
std::string UWindow::getStorageName() {
    if (!storageName.empty()) return storageName;
    if (const UView* first = getFirstChild(); first && first->isKindOf("UBaseView")) {
        if (std::string(first->getClassName()) != "UBaseView") {
            storageName = first->getClassName();
        } else if (controller) {
            if (CmObject* object = controller->getObject()) storageName = object->getClassName();
        }
    }
    if (storageName.empty()) storageName = getClassName();
    return storageName;
}

namespace {

// The state-storing views under the window, breadth first.
std::vector<UView*> storageViews(const UView* window) {
    // States are matched to views by their place in this order alone, so storing and restoring
    // have to meet the same tree. The window itself is not included.
    std::vector<UView*> found;
    std::deque<const UView*> level{window};
    while (!level.empty()) {
        const UView* view = level.front();
        level.pop_front();
        for (UView* child = view->getFirstChild(); child; child = view->getNextChild(child)) {
            if (child->getFlags() & UView::kStoresState) found.push_back(child);
            level.push_back(child);
        }
    }
    return found;
}

} // namespace

bool UWindow::storeSubviewStates(FAttributes* attributes) {
    if (!attributes) return false;
    const std::vector<UView*> views = storageViews(this);
    attributes->setInt("NumStorageViews", int64(views.size()));
    for (UView* view : views) {
        auto* list = new FAttributes;
        view->storeAttributes(*list);
        attributes->queueAttributes("SubViews", list);
    }
    return true;
}

bool UWindow::restoreSubviewStates(FAttributes* attributes) {
    if (!attributes) return false;
    for (UView* view : storageViews(this)) {
        // The lists come out in the order they were queued. When they run out, the remaining views
        // keep their present state.
        FAttributes* list = attributes->unqueueAttributes("SubViews");
        if (!list) break;
        view->loadAttributes(*list);
        list->release();
    }
    return true;
}

bool UWindow::storeAttributes(FAttributes& attributes) {
    UPoint position;
    getPosition(position);
    attributes.setObject("Position", newPoint(position), CmContainer::kOwning);
    if (style & kResizable) {
        UPoint size;
        getSize(size);
        attributes.setObject("Size", newPoint(size), CmContainer::kOwning);
    }
    if (isMinimized()) attributes.setInt("Minimized", 1);
    if (isMaximized()) attributes.setInt("Maximized", 1);
    if ((style & kTransparent) && (style & kMenuStyle)) attributes.setFloat("Opacity", opacity);
    if (style & kRememberViews) storeSubviewStates(&attributes);
    if (IViewStorage* storage = controller ? controller->getViewStorage() : nullptr)
        storage->storeViewState(attributes);
    return true;
}

// Zoom and collapse come first, because the position and size below are applied to a hidden window
// only if it is in neither state.
bool UWindow::loadAttributes(FAttributes& attributes) {
    if (style & kZoomBox) setMaximized(attributes.getInt("Maximized") != 0);
    if (style & kCollapseBox) setMinimized(attributes.getInt("Minimized") != 0);
    if (isVisible() || !(state & (kCollapsed | kZoomed))) {
        // The attributes hand their objects out retained.
        if (auto* position = static_cast<UPoint*>(attributes.getObject("Position", "UPoint"))) {
            setPosition(*position);
            position->release();
        }
        if (style & kResizable)
            if (auto* size = static_cast<UPoint*>(attributes.getObject("Size", "UPoint"))) {
                if (size->x > 0 && size->y > 0) setSize(*size);
                size->release();
            }
    }
    if ((style & kTransparent) && (style & kMenuStyle)) {
        double value = 1.0;
        if (attributes.getFloat("Opacity", value)) setOpacity(float(value));
    }
    if (style & kRememberViews) restoreSubviewStates(&attributes);
    if (IViewStorage* storage = controller ? controller->getViewStorage() : nullptr)
        storage->restoreViewState(attributes);
    return true;
}

// --- owned windows ---

bool UWindow::ownsIndirectly(const UWindow* window) const {
    for (const UWindow* owner = ownerWindow; owner; owner = owner->ownerWindow)
        if (owner == window) return true;
    return false;
}

bool UWindow::addOwnedWindow(UWindow* child) {
    if (!child || child == this) return false;
    if (child->ownerWindow == this) return true;
    // A window that owns this one, directly or not, cannot become owned by it: close and
    // requestClose would go round for ever.
    if (ownsIndirectly(child)) return false;
    // A window has one owner at most; the former one drops it from its list and menu before the
    // new one takes it.
    if (child->ownerWindow) child->ownerWindow->removeOwnedWindow(child);
    // The list takes no reference for ownership. That is why both the destructor and close of an
    // owned window take it off this list.
    if (!ownedWindows.containsPointer(child)) ownedWindows.add(child);
    child->ownerWindow = this;
    child->sendNativeHints();
    if (UMenuBar* bar = windowsMenuBar(this)) bar->addWindow(child);
    desktopChanged();
    return true;
}

bool UWindow::removeOwnedWindow(UWindow* child) {
    if (!child || !ownedWindows.containsPointer(child)) return false;
    ownedWindows.remove(child);
    // Cleared before the hints are sent, so that the platform also forgets the former owner.
    child->ownerWindow = nullptr;
    child->sendNativeHints();
    if (UMenuBar* bar = windowsMenuBar(this)) bar->removeWindow(child);
    desktopChanged();
    return true;
}

// --- listeners ---

void UWindow::addListener(ICloseWindowNotification* listener) {
    // Duplicates are kept: a listener added twice is told twice and has to be removed twice.
    if (listener) listeners.push_back(listener);
}

void UWindow::removeListener(ICloseWindowNotification* listener) {
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

// --- activation ---

bool UWindow::setActive(bool active) {
    if (controller) {
        FMessage message("MsgWindowOnActivate");
        message.setInt("State", active ? 1 : 0);
        controller->notify(&message);
    }
    for (CmLinkedListNode* node = ownedWindows.getHead(); node; node = node->next) {
        UWindow* child = asWindow(node);
        if (!(child->style & kShowWithOwner)) continue;
        if (active)
            child->show();
        else
            child->hide();
    }
    return UView::setActive(active);
}

bool UWindow::activate() {
    if (UController* app = UController::getController()) app->setActiveWindow(this, true);
    setActive(true);
    return true;
}

bool UWindow::deactivate() {
    if (UController* app = UController::getController())
        if (app->getActiveWindow() == this) app->setActiveWindow(this, false);
    setActive(false);
    return true;
}

bool UWindow::isActiveWindow() const {
    UController* app = UController::getController();
    return app && app->getActiveWindow() == this;
}

void UWindow::toFront() {
    // A window without a collapse box is minimized by hiding it, so it has to be shown again
    // before it can come to the front.
    if (!(style & kCollapseBox) && (state & kCollapsed)) setMinimized(false);
    if (UController* app = UController::getController()) app->selectWindow(this);
}

bool UWindow::isFrontWindow() const {
    UController* app = UController::getController();
    // During a modal loop each window that asks is told it is in front.
    if (app && app->isModalLoop()) return true;
    UDesktop* desktop = UDesktop::getDesktop();
    if (!desktop) return false;
    if (isKindOf("UPanel")) return desktop->getFrontPanel() == this;
    if (isKindOf("UFullScreenWindow")) return desktop->getFrontFullScreenWindow() == this;
    return desktop->getFrontDocumentWindow() == this;
}

bool UWindow::containsScreenPoint(const UPoint& where) const {
    return isVisible() && !isMinimized() && frame.pointInside(where);
}

// --- minimize and maximize ---

bool UWindow::isMinimized() const {
    if ((style & kCollapseBox) && nativeWindow) return native(nativeWindow)->collapsed;
    return (state & kCollapsed) != 0;
}

void UWindow::setMinimized(bool value) {
    if (!nativeWindow || isMinimized() == value) return;
    if (!(style & kCollapseBox)) {
        if (value) {
            hide();
        } else {
            // Cleared before show, because setPosition in there chooses its clamping by this flag.
            state &= ~kCollapsed;
            show();
        }
    } else if (isShown()) {
        plat::collapseWindow(native(nativeWindow), value);
    }
    minimizedChanged(value);
}

bool UWindow::minimizedChanged(bool value) {
    if (value) {
        state |= kCollapsed;
        state &= ~kZoomed;
        UDesktop* desktop = UDesktop::getDesktop();
        // The collapsed window goes to the back of its plane, so that another one can count as the
        // front document window.
        if (desktop && desktop->getFrontDocumentWindow() == this) desktop->getDocumentPlane()->sendToBack(this);
    } else {
        state &= ~kCollapsed;
        readNativeBounds();
        updateClientRect();
        setState(kZoomed, nativeWindow && plat::isWindowInStandardState(native(nativeWindow)));
    }
    if (isVisible()) {
        // The owned windows are copied first, because minimizing them can run code that changes
        // the list.
        std::vector<UWindow*> owned;
        for (CmLinkedListNode* node = ownedWindows.getHead(); node; node = node->next)
            owned.push_back(asWindow(node));
        // Without the static setting, minimizing is not passed on, and restoring reaches only
        // owned windows that have no collapse box.
        for (UWindow* child : owned)
            if (minimizeOwnedWindows || (!(child->style & kCollapseBox) && !value)) child->setMinimized(value);
    }
    return true;
}

// Asks the platform by a zoom event instead of resizing directly. A hidden window only records the
// wish, and show carries it out.
void UWindow::setMaximized(bool value) {
    if (!nativeWindow || ((state & kZoomed) != 0) == value) return;
    if (!isShown()) {
        setState(kZoomed, value);
        return;
    }
    if (isMinimized() && !value) return;
    plat::WindowRef window = native(nativeWindow);
    plat::Event zoom(plat::kClassWindow, plat::kWindowEventZoom);
    zoom.setInt(plat::kParamWindowPartCode,
                plat::isWindowInStandardState(window) ? int32(plat::kPartZoomIn) : int32(plat::kPartZoomOut));
    // The event may close the window, so the object is held and nativeWindow is tested again
    // afterwards.
    addRef();
    plat::sendWindowEvent(window, zoom);
    // The event layer reports the zoom through maximizedChanged; a window it did not reach
    // follows the native state.
    if (nativeWindow && ((state & kZoomed) != 0) != plat::isWindowInStandardState(native(nativeWindow)))
        maximizedChanged(plat::isWindowInStandardState(native(nativeWindow)));
    release();
}

bool UWindow::maximizedChanged(bool value) {
    if (value) {
        state |= kZoomed;
        // Zoomed and collapsed exclude each other; minimizedChanged clears the zoomed flag in the
        // same way.
        state &= ~kCollapsed;
    } else {
        state &= ~kZoomed;
    }
    if (controller) {
        FMessage message("MsgWindowMaximized");
        message.setObject("Window", this, 0);
        message.setInt("state", value ? 1 : 0);
        controller->notify(&message);
    }
    return true;
}

void UWindow::notifySizeStart() {
    tellController("MsgWindowSizeStart");
}

void UWindow::notifySizeEnd() {
    tellController("MsgWindowSizeEnd");
}

// --- messages ---

int32 UWindow::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MenuSelect")) {
        auto* item = dynamic_cast<UMenuItem*>(message->getObject("MenuItem"));
        // Only an item with a negative tag and this window as target brings the window forward;
        // other selections answer -1.
        if (item && item->getTag() < 0 && item->getTarget() == static_cast<CmObject*>(this)) {
            toFront();
            return 1;
        }
        return -1;
    }
    if (message->hasName("Activate")) {
        toFront();
        return 1;
    }
    if (message->hasName("closeWindow")) {
        requestClose();
        return 1;
    }
    if (message->hasName("redrawWindow")) {
        update(true);
        return 1;
    }
    if (focusController)
        if (const int32 answer = focusController->notify(message)) return answer;
    if (controller) return controller->notify(message);
    // A context menu message is kept from the base view and goes to the base class.
    if (!message->hasName("ContextMenu") && hasOnlyBaseView()) return getFirstChild()->notify(message);
    return CmObject::notify(message);
}

void UWindow::setController(IController* value) {
    if (value == controller) return;
    // The new controller is retained before the old one is released, in case releasing the old one
    // would also free the new one.
    if (value) value->addRef();
    if (controller) controller->release();
    controller = value;
}

// The window takes no reference to the focus controller, so it has to be reset before that object
// goes away. Passing the main controller means no separate focus: the former holder is told to let
// go, and the main controller is told that it has the focus.
void UWindow::setFocusController(IController* value) {
    if (value == controller) value = nullptr;
    if (value == focusController) return;
    if (focusController) {
        FMessage reset("ResetControllerFocus");
        focusController->notify(&reset);
    }
    focusController = value;
    if (IController* target = value ? value : controller) {
        FMessage set("SetControllerFocus");
        target->notify(&set);
    }
}

// A view that has left this window's tree is forgotten here, so callers never get a focus view
// belonging elsewhere.
UView* UWindow::getFocusView() {
    if (!focusView || focusView == this) return focusView;
    if (focusView->isDescendantOf(this)) return focusView;
    focusView = nullptr;
    return nullptr;
}

// --- IWindow ---

void UWindow::attachToDesktop() {
    if (UDesktop* desktop = UDesktop::getDesktop()) desktop->addOwnedWindow(this);
}

void UWindow::attachToOwner(FUnknown* owner) {
    if (!owner) return;
    void* object = nullptr;
    static const TUID kObjectIid = {};
    if (owner->queryInterface(kObjectIid, &object) != kResultOk || !object) return;
    auto* window = static_cast<CmObject*>(object);
    // The cast relies on the class test before it; an owner that is not a window leaves this one
    // unowned.
    if (window->isKindOf("UWindow")) static_cast<UWindow*>(window)->addOwnedWindow(this);
}

void UWindow::setVisible(bool value) {
    if (value)
        show();
    else
        hide();
}

// 1 minimizes, 2 maximizes and 0 brings the window back from either state. Other values are
// ignored.
void UWindow::setWindowState(int32 value) {
    switch (value) {
    case 1:
        setMinimized(true);
        break;
    case 2:
        setMaximized(true);
        break;
    case 0:
        if (isMaximized()) setMaximized(false);
        if (isMinimized()) setMinimized(false);
        break;
    default:
        break;
    }
}

// Answers null when the controller, the name, the value or the interface is missing, so callers
// need a single test.
IValue2* UWindow::getControllerInterface(const char* text) {
    if (!controller || !text) return nullptr;
    CmObject* value = controller->getValue(text);
    if (!value) return nullptr;
    void* answer = nullptr;
    if (value->queryInterface(IValue2::iid.getData(), &answer) != kResultOk) return nullptr;
    return static_cast<IValue2*>(answer);
}

// Looks at the window and its first child only; deeper views are not searched.
bool UWindow::isKindOfContent(const char* className) const {
    if (!className) return false;
    if (isKindOf(className)) return true;
    const UView* first = getFirstChild();
    return first && first->isKindOf(className);
}

// --- drawing suspender ---

UDrawingSuspender::UDrawingSuspender(UWindow* target, bool updateAfter) : window(target), updateAfter(updateAfter) {
    if (!window) return;
    // Keeping the earlier state makes nesting work: an inner suspender finds drawing suspended,
    // leaves it so and does not update. Only the outermost one draws.
    wasSuspended = window->isDrawingSuspended();
    window->setDrawingSuspended(true);
}

UDrawingSuspender::UDrawingSuspender(UView* view, bool updateAfter)
    : UDrawingSuspender(view ? view->getWindow() : nullptr, updateAfter) {}

UDrawingSuspender::~UDrawingSuspender() {
    // The window is held by a plain pointer without a reference, so it has to outlive the
    // suspender.
    if (!window) return;
    window->setDrawingSuspended(wasSuspended);
    if (!wasSuspended && updateAfter) window->update(true);
}
