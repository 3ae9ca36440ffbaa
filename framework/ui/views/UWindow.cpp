#include "framework/ui/views/UWindow.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "framework/ui/drawing/UScreen.h"
#include "framework/ui/menus/UMenuBar.h"
#include "platform/PlatWindows.h"

namespace {

plat::WindowRef native(void* window) {
    return static_cast<plat::WindowRef>(window);
}

} // namespace

UWindow::UWindow() : contextState(std::make_unique<UContextState>()) {}

UWindow::UWindow(const URect& rect, int32 styleBits, const char* text)
    : UView(rect, text), style(styleBits), contextState(std::make_unique<UContextState>()) {}

int32 UWindow::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IWindow)
    return UView::queryInterface(iid, obj);
}

UWindow::~UWindow() {
    if (menuBar) {
        menuBar->uninstall();
        menuBar->release();
        menuBar = nullptr;
    }
    // Children go while the window still answers for them.
    removeAllViews();
    disposeNativeWindow();
    setController(nullptr);
}

void UWindow::setName(const char* text) {
    UView::setName(text);
    if (nativeWindow) native(nativeWindow)->title = name.str();
}

int32 UWindow::getNativeKind() const {
    return plat::kWindowDocument;
}

void UWindow::createNativeWindow() {
    if (nativeWindow) return;
    nativeWindow =
        plat::createWindow(getNativeKind(), uint32(style), {frame.left, frame.top, frame.right, frame.bottom});
    native(nativeWindow)->title = name.str();
    readNativeBounds();
    UCarbonEventHandler::installWindowHandler(this);
}

void UWindow::readNativeBounds() {
    if (!nativeWindow || isMinimized()) return;
    const plat::WinRect& b = native(nativeWindow)->bounds;
    frame = URect(b.left, b.top, b.right, b.bottom);
    updateClientRect();
}

void UWindow::disposeNativeWindow() {
    if (!nativeWindow) return;
    // The root view goes with the native window, its handlers first.
    if (rootView) rootView->release();
    rootView = nullptr;
    plat::disposeWindow(native(nativeWindow));
    nativeWindow = nullptr;
}

bool UWindow::setHighlighted(bool value) {
    UView::setHighlighted(value);
    if (nativeWindow) plat::highlightWindow(native(nativeWindow), value);
    return true;
}

bool UWindow::show() {
    flags |= kShown;
    setDrawingSuspended(false);
    if (nativeWindow) plat::showWindow(native(nativeWindow), true);
    return true;
}

bool UWindow::hide() {
    flags &= ~kShown;
    if (nativeWindow) plat::showWindow(native(nativeWindow), false);
    return true;
}

void UWindow::setMinimized(bool value) {
    if (nativeWindow) plat::collapseWindow(native(nativeWindow), value);
    minimizedChanged(value);
}

void UWindow::setMaximized(bool value) {
    if (nativeWindow) native(nativeWindow)->zoomed = value;
    maximizedChanged(value);
}

void UWindow::setOpacity(float value) {
    opacity = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    if (nativeWindow) native(nativeWindow)->alpha = opacity;
}

void UWindow::postCloseMessage() {
    if (FMessenger* messenger = FMessenger::instance) messenger->post(static_cast<CmObject*>(this), new FMessage("closeWindow"));
}

void UWindow::setZoomRectToScreen() {
    idealRect = URect(UDesktop::getMainScreenArea());
}

void UWindow::setController(IController* value) {
    if (value == controller) return;
    if (value) value->addRef();
    if (controller) controller->release();
    controller = value;
}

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

UView* UWindow::getFocusView() const {
    return focusView && focusView->isDescendantOf(this) ? focusView : nullptr;
}

void UWindow::addListener(CmObject* listener) {
    if (listener && !listeners.containsPointer(listener)) listeners.add(listener);
}

void UWindow::removeListener(CmObject* listener) {
    listeners.remove(listener);
}

bool UWindow::tellListeners(FMessage& message) {
    // A copy: a listener may leave while it is told.
    CmLinkedList copy(listeners);
    bool taken = false;
    for (CmLinkedListNode* node = copy.getHead(); node; node = node->next)
        if (listeners.containsPointer(node->element) && node->element->notify(&message) == 1) taken = true;
    return taken;
}

void UWindow::setSizeLimits(const URect& limits) {
    if (limits.left > 0) sizeLimits.left = limits.left;
    if (limits.top > 0) sizeLimits.top = limits.top;
    if (limits.right > 0) sizeLimits.right = limits.right;
    if (limits.bottom > 0) sizeLimits.bottom = limits.bottom;
}

void UWindow::setMenuBar(UMenuBar* bar) {
    if (bar == menuBar) return;
    if (menuBar) menuBar->release();
    menuBar = bar;
}

void UWindow::activate() {
    if (UController* controller = UController::getController()) controller->setActiveWindow(this, true);
}

void UWindow::deactivate() {
    if (UController* controller = UController::getController())
        if (controller->getActiveWindow() == this) controller->setActiveWindow(this, false);
}

bool UWindow::isActiveWindow() const {
    UController* controller = UController::getController();
    return controller && controller->getActiveWindow() == this;
}

void UWindow::bringToFront() {
    if (isMinimized() && !(style & kCollapseBox)) setMinimized(false);
    if (UController* controller = UController::getController()) controller->selectWindow(this);
}

bool UWindow::requestClose() {
    if (!canClose()) return false;
    FMessage message("MsgCloseRequest");
    message.setObject("Window", this, 0);
    CmLinkedList copy(listeners);
    for (CmLinkedListNode* node = copy.getHead(); node; node = node->next)
        if (listeners.containsPointer(node->element) && node->element->notify(&message) == -1) return false;
    close();
    return true;
}

void UWindow::close() {
    if (closed) return;
    closed = true;
    FMessage message("MsgWindowClosed");
    message.setObject("Window", this, 0);
    tellListeners(message);
    listeners.removeAll();
    if (UController* controller = UController::getController()) {
        controller->windowClosed(this);
        if (controller->getActiveWindow() == this) controller->setActiveWindow(this, false);
    }
    if (nativeWindow) plat::showWindow(native(nativeWindow), false);
    disposeNativeWindow();
    release();
}

int32 UWindow::notify(FMessage* message) {
    if (message && message->hasName("closeWindow")) {
        requestClose();
        return 1;
    }
    return 0;
}

bool UWindow::isOfClass(const char* className) const {
    if (!className) return false;
    if (isKindOf(className)) return true;
    const UView* first = getFirstChild();
    return first && first->isKindOf(className);
}

std::string UWindow::getTypeName() const {
    if (!typeName.empty()) return typeName;
    if (const UView* first = getFirstChild(); first && first->isKindOf("UBaseView")) {
        if (std::string(first->getClassName()) != "UBaseView") return first->getClassName();
        if (controller)
            if (CmObject* object = controller->getObject()) return object->getClassName();
    }
    return getClassName();
}

void UWindow::addDirtyRect(const URect& rect) {
    if (rect.isEmpty()) return;
    if (dirty.isEmpty())
        dirty = rect;
    else
        dirty.join(rect);
}

UDrawDevice* UWindow::getDrawDevice(UPoint& offset) {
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

void UWindow::drawContent(const URect& rect) {
    const bool wasUpdating = updating;
    updating = true;
    if (!(style & kTransparentBackground)) {
        UDrawPort port(this);
        port.eraseRect(rect);
    }
    draw(rect);
    updating = wasUpdating;
}

void UWindow::update(bool now) {
    if (!now || dirty.isEmpty() || isDrawingSuspended() || !nativeWindow) return;
    const URect rect = dirty;
    clearDirtyRect();
    if (currentScreen) {
        drawContent(rect);
        return;
    }
    auto* screen = new UScreen(this);
    screen->setClipRect(rect);
    drawContent(rect);
    screen->release();
}

const UBrush& UWindow::getBackground() const {
    static const UBrush fallback;
    return background ? *background : fallback;
}

void UWindow::setBackground(const UBrush& brush) {
    background = std::make_unique<UBrush>(brush);
}
