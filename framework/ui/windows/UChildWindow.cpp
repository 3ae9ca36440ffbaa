/*
 * Puts a framework window into or over a host's window, in one of three ways chosen by
 * createNativeWindow(): an overlay above the host, the host's own window adopted, or a native
 * window of its own. host is the host's window when the platform layer knows it, while
 * getHostWindowId() stands for a foreign one. resize() keeps native window, root view and host
 * content in step, measuring changes from lastSize. detach() undoes the ties to the host and runs
 * on destruction, on release of the native window and when an adopted host closes.
 */
#include "framework/ui/windows/UChildWindow.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHIView.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <cstdint>

namespace {

plat::NativeView* rootViewOf(const UWindow* window) {
    auto* root = static_cast<UHIView*>(window->getRootView());
    return root ? root->getView() : nullptr;
}

// Keeps the view's origin and replaces only its extent.
void setViewSize(plat::NativeView* view, int32 width, int32 height) {
    if (!view) return;
    const plat::WinRect& f = view->frame;
    plat::setViewFrame(view, {f.left, f.top, f.left + width, f.top + height});
}

// Window coordinates are 16 bit.
int32 coordinate(int32 value) {
    return std::clamp<int32>(value, -32768, 32767);
}

// Changes the content by a difference instead of setting a size, so whatever else the host shows
// around this window keeps its room. The content never goes below one pixel each way.
void sizeContentBy(plat::WindowRef window, int32 dw, int32 dh) {
    if (!window || (!dw && !dh)) return;
    plat::WinRect content = plat::getWindowBounds(window, plat::kContentRegion);
    content.right = content.left + std::max<int32>(1, content.right - content.left + dw);
    content.bottom = content.top + std::max<int32>(1, content.bottom - content.top + dh);
    plat::setWindowBounds(window, plat::kContentRegion, content);
}

} // namespace

UChildWindow::UChildWindow(void* hostWindow, const URect& frame, int32 style, const char* name)
    : UWindow(frame, style, name), hostWindow(hostWindow), lastSize(frame.getWidth(), frame.getHeight()) {
    createNativeWindow();
    if (UController* controller = UController::getController()) controller->addDocumentWindow(this);
}

// The handlers installed on the windows capture this, so detach() has to remove them before the
// object is gone.
UChildWindow::~UChildWindow() {
    giveBackIdleTimer();
    if (UDesktop* desktop = UDesktop::getDesktop())
        if (desktop->getDocumentPlane()->containsWindow(this)) desktop->getDocumentPlane()->removeView(this);
    // The children hear of their removal with the window part, which takes them while it is shown.
    detach();
}

// 0 means there is no foreign window: the host is one the platform layer knows, or none was given.
// Otherwise the pointer's value itself is the id.
uint64 UChildWindow::getHostWindowId() const {
    if (plat::modelWindow(hostWindow) || host == hostWindow) return 0;
    return uint64(reinterpret_cast<std::uintptr_t>(hostWindow));
}

// Looks the host up again at each call, so a window the platform layer no longer knows gives null
// instead of a stale pointer.
plat::NativeWindow* UChildWindow::liveHost() const {
    return host && plat::modelWindow(host) == host ? host : nullptr;
}

bool UChildWindow::createNativeWindow() {
    // A second call finds the window and changes nothing.
    if (getNativeWindow()) return true;
    plat::WindowRef given = plat::modelWindow(hostWindow);
    // The overlay style is tested first: with it, even a host that could be adopted gets a
    // separate window above it.
    if (getStyle() & kOverlayWindow) {
        host = given;
        return createOverlay();
    }
    if (given) return adoptHostWindow(given);
    // Another program's window, or none: a window of our own, without frame when it lives inside
    // the host's, which only the host's window moves.
    const bool inside = hostWindow != nullptr;
    const int32 kind = inside ? plat::kWindowSimple : plat::kWindowDocument;
    // Inside a host only compositing and asynchronous dragging survive from the style's
    // attributes.
    const uint32 attributes =
        inside ? attributesFromStyle() & (plat::kAttrCompositing | plat::kAttrAsyncDrag) : attributesFromStyle();
    if (!createNativeWindowOfClass(kind, attributes)) return false;
    auto* native = static_cast<plat::WindowRef>(getNativeWindow());
    if (inside) plat::setWindowHostWindow(native, getHostWindowId());
    windowClass = native->kind;
    windowAttributes = native->attributes;
    insertRootView();
    return true;
}

void UChildWindow::watchHost() {
    // One handler at most; the check on hostHandler makes repeated calls harmless.
    if (!host || hostHandler) return;
    hostHandler = plat::windowTarget(host)->install({{plat::kClassWindow, plat::kWindowEventClosed}},
                                                    [this](plat::HandlerCall&, plat::Event&) {
                                                        hostClosing();
                                                        // Reported as not handled so that the host's other
                                                        // handlers still get the event.
                                                        return plat::kEventNotHandled;
                                                    });
}

void UChildWindow::hostClosing() {
    // The host's target goes with its window, and this handler with it.
    hostHandler = 0;
    if (adopted) {
        detach();
    } else if (auto* overlay = static_cast<plat::WindowRef>(getNativeWindow())) {
        // The overlay is only hidden; its group and activation handler stay until detach() runs.
        plat::showWindow(overlay, false);
    }
    host = nullptr;
}

bool UChildWindow::adoptHostWindow(plat::NativeWindow* given) {
    host = adopted = given;
    watchHost();
    windowClass = given->kind;
    windowAttributes = given->attributes;
    // The style records the host's kind, since resize() grows the content of an adopted window
    // only when it is not composited.
    if (!(windowAttributes & plat::kAttrCompositing)) addStyle(kNotComposited);
    // The host's window becomes the native window before the handler is installed and the root
    // view inserted; insertRootView() reads it to find the content view.
    setNativeWindow(given);
    UCarbonEventHandler::installWindowHandler(this, false);
    insertRootView();
    readNativeBounds();
    updateClientRect();
    return true;
}

bool UChildWindow::createOverlay() {
    // Over the host's content: the frame is relative to its origin. A host that cannot be found
    // (gone, or no window at all) leaves the frame where it is.
    plat::WinRect content;
    const uint64 foreign = host ? 0 : getHostWindowId();
    if (host)
        content = plat::getWindowBounds(host, plat::kContentRegion);
    else if (!plat::foreignWindowBounds(foreign, content))
        content = {};
    group = plat::createWindowGroup(plat::kGroupSelectAsLayer | plat::kGroupMoveTogether | plat::kGroupLayerTogether |
                                    plat::kGroupSharedActivation | plat::kGroupHideOnCollapse);
    // The host's present group becomes the parent of the new one. This must be read before the
    // host itself moves into the new group below.
    if (host) plat::setWindowGroupParent(group, plat::getWindowGroup(host));
    watchHost();
    const URect given = frame;
    // With the host's content at 100,200, a frame of 10,20,110,70 becomes 110,220,210,270.
    frame = URect(coordinate(content.left + given.left), coordinate(content.top + given.top),
                  coordinate(content.left + given.right), coordinate(content.top + given.bottom));
    if (!createNativeWindowOfClass(kOverlayClass, kOverlayAttributes)) {
        // On failure the frame goes back to host-relative values, so another attempt does not add
        // the origin twice.
        frame = given;
        plat::releaseWindowGroup(group);
        group = 0;
        return false;
    }
    auto* overlay = static_cast<plat::WindowRef>(getNativeWindow());
    plat::setWindowActivationScope(overlay, plat::kActivationAll);
    plat::setWindowGroup(overlay, group);
    if (host) plat::setWindowGroup(host, group);
    // A foreign host cannot join the group, so the overlay is tied to it by id, with the place
    // relative to the host instead of the screen frame.
    if (foreign) plat::setWindowOverHostWindow(overlay, foreign, given.left, given.top);
    windowClass = kOverlayClass;
    windowAttributes = kOverlayAttributes;
    insertRootView();
    // Activating the overlay activates the host's window, and so does deactivating; the event goes
    // on to the overlay's own handlers.
    activationHandler = plat::windowTarget(overlay)->install(
        {{plat::kClassWindow, plat::kWindowEventActivated}, {plat::kClassWindow, plat::kWindowEventDeactivated}},
        [this](plat::HandlerCall&, plat::Event& event) {
            // Asked at the time of the event, as the host may have closed since the overlay was
            // made.
            if (plat::WindowRef owner = liveHost())
                plat::activateWindow(owner, event.getKind() == plat::kWindowEventActivated);
            return plat::kEventNotHandled;
        });
    return true;
}

void UChildWindow::insertRootView() {
    plat::NativeView* root = rootViewOf(this);
    insertedView = root;
    // With the caller-embeds style the view is recorded but left for the caller to place.
    if (!root || (getStyle() & kCallerEmbeds)) return;
    // A window without compositing holds the view in its root control, made when it has none.
    plat::NativeView* content = plat::contentView(static_cast<plat::WindowRef>(getNativeWindow()));
    if (!content) return;
    plat::addSubview(content, root);
    root->visible = true;
}

// May run more than once, for instance from releaseNativeWindow() and again from the destructor:
// each handle is cleared after use and tested before.
void UChildWindow::detach() {
    auto* native = static_cast<plat::WindowRef>(getNativeWindow());
    if (activationHandler && native) plat::windowTarget(native)->remove(activationHandler);
    activationHandler = 0;
    // Removed only while the host is still known, since its event target is gone otherwise.
    if (hostHandler && liveHost()) plat::windowTarget(host)->remove(hostHandler);
    hostHandler = 0;
    if (adopted) {
        if (CmObject* root = getRootView()) root->release();
        setRootView(nullptr);
        if (getWindowHandler() && getNativeWindow()) plat::windowTarget(adopted)->remove(getWindowHandler());
        setWindowHandler(0);
        // The adopted window belongs to the host. Clearing it here means
        // UWindow::releaseNativeWindow(), called after detach(), finds no native window to
        // release.
        setNativeWindow(nullptr);
        adopted = nullptr;
    }
    insertedView = nullptr;
    // The group's windows go back to the group of the host's window.
    if (group) plat::releaseWindowGroup(group);
    group = 0;
}

void UChildWindow::releaseNativeWindow() {
    detach();
    UWindow::releaseNativeWindow();
}

void UChildWindow::giveBackIdleTimer() {
    // The flag pairs each start of the timer with a single stop, whether close() or the destructor
    // comes first.
    if (!countsIdleUser) return;
    countsIdleUser = false;
    UCarbonEventHandler::stopIdleTimer();
}

bool UChildWindow::resize(int32 width, int32 height) {
    const URect& desktop = UDesktop::getBounds();
    // The upper bound is at least 1, so it stays above the lower one even for an empty desktop, as
    // std::clamp requires.
    width = std::clamp<int32>(width, 0, std::max<int32>(desktop.getWidth(), 1));
    height = std::clamp<int32>(height, 0, std::max<int32>(desktop.getHeight(), 1));
    if (width == lastSize.x && height == lastSize.y) return true;
    // The differences are taken from the last size set here, before lastSize is replaced further
    // down.
    const int32 dw = width - lastSize.x, dh = height - lastSize.y;
    const URect oldClient = clientRect;
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    const int32 style = getStyle();
    // A window of its own takes the new size directly. An adopted one is grown by the difference,
    // and only if it is not composited and the caller does not embed the view.
    if (!adopted)
        sizeNativeWindow(width, height);
    else if (!(style & kCallerEmbeds) && (style & kNotComposited))
        sizeContentBy(liveHost(), dw, dh);
    plat::NativeView* root = rootViewOf(this);
    // When the caller embeds the view, the parent it was put into is sized along with it.
    if ((style & kCallerEmbeds) && root && root->parent) setViewSize(root->parent, width, height);
    setViewSize(root, width, height);
    // An overlay was sized above as a window of its own; the host below it now changes by the same
    // amount, through the platform layer or by id.
    if (style & kOverlayWindow) {
        if (plat::WindowRef owner = liveHost())
            sizeContentBy(owner, dw, dh);
        else
            plat::resizeForeignWindow(getHostWindowId(), dw, dh);
    }
    // Must come before updateClientRect(), which takes an adopted window's client area from
    // lastSize.
    lastSize = UPoint(width, height);
    readNativeBounds();
    updateClientRect();
    if (!(oldClient == clientRect)) UView::sizeChanged(oldClient);
    invalidateAll();
    return true;
}

// Afterwards the frame starts at 0,0 and keeps the size resize() arrived at, which may be smaller
// than asked for because of the desktop limit.
void UChildWindow::resizeTo(int32 width, int32 height) {
    if (width == getWidth() && height == getHeight()) return;
    resize(width, height);
    frame = URect(0, 0, frame.getWidth(), frame.getHeight());
}

void UChildWindow::sizeNativeWindow(int32 width, int32 height) {
    auto* window = static_cast<plat::WindowRef>(getNativeWindow());
    if (!window) return;
    plat::WinRect content = plat::getWindowBounds(window, plat::kContentRegion);
    // The native content keeps at least one pixel even though resize() accepts 0, so lastSize can
    // be smaller than the real window.
    content.right = content.left + std::max<int32>(1, width);
    content.bottom = content.top + std::max<int32>(1, height);
    plat::setWindowBounds(window, plat::kContentRegion, content);
}

void UChildWindow::updateClientRect() {
    // The adopted window may be larger than this one's part of it, so its native bounds do not
    // give the client area.
    if (adopted) {
        clientRect = URect(0, 0, lastSize.x, lastSize.y);
        return;
    }
    UWindow::updateClientRect();
}

int32 UChildWindow::notify(FMessage* message) {
    if (message && message->getName().compare("WindowInvalidation") == 0) {
        invalidateAll();
        return 1;
    }
    return UWindow::notify(message);
}

bool UChildWindow::show() {
    const bool shown = UWindow::show();
    if (plat::NativeView* root = rootViewOf(this)) root->visible = true;
    // Showing again does not start the timer a second time, and without a native window it is not
    // started at all.
    if (!countsIdleUser && getNativeWindow()) {
        countsIdleUser = true;
        UCarbonEventHandler::startIdleTimer();
    }
    return shown;
}

bool UChildWindow::hide() {
    // An adopted window is the host's and stays on screen; only the root view in it is hidden.
    if (!adopted) return UWindow::hide();
    if (!isShown()) return true;
    if (plat::NativeView* root = rootViewOf(this)) root->visible = false;
    return UView::hide();
}

void UChildWindow::close() {
    giveBackIdleTimer();
    UWindow::close();
}
