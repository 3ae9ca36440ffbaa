/*
 * Keeps the program's windows in five ordered planes and answers questions about windows, screens
 * and the control under the mouse. Window searches and the close check run through findFirst,
 * which walks the planes in index order and each plane from its front. Mouse queries go from the
 * platform's native window to the UWindow that owns it, then to the views at that point, and can
 * end in a UValueGuard that watches the value found. Screen queries read the platform's display
 * list, and getBounds also gives the planes their first frame.
 */
#include "framework/ui/application/UDesktop.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/IStringResult.h"
#include "framework/object/CmContainer.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatWindows.h"

#include <cmath>

UDesktop* UDesktop::instance = nullptr;

namespace {

URect toRect(const plat::WinRect& r) {
    return URect(r.left, r.top, r.right, r.bottom);
}

} // namespace

// --- planes ---

namespace {

// The window set changed: the desktop tells its dependents (the window list).
void windowSetChanged() {
    // Planes can exist without a desktop; then there is nobody to tell.
    if (UDesktop* desktop = UDesktop::getDesktop()) desktop->changed(1);
}

} // namespace

bool UWindowPlane::addView(UView* window) {
    if (!window) return false;
    // Removing first keeps a window from being listed twice. A window that was already here only
    // moves to the front, and dependents are not told because the set is the same.
    const bool known = windows.remove(window);
    windows.addFirst(window);
    if (!known) windowSetChanged();
    return true;
}

bool UWindowPlane::removeView(UView* window) {
    if (windows.remove(window)) windowSetChanged();
    return true;
}

// A window that is not in this plane is ignored, so reordering never adds one. Neither this nor
// sendToBack reports a change.
bool UWindowPlane::bringToFront(UView* window) {
    if (windows.remove(window)) windows.addFirst(window);
    return true;
}

bool UWindowPlane::sendToBack(UView* window) {
    if (windows.remove(window)) windows.add(window);
    return true;
}

// The list stores plain objects and the cast is unchecked, so only UWindow objects may be put into
// a plane.
UWindow* UWindowPlane::getFrontWindow() const {
    return windows.getHead() ? static_cast<UWindow*>(windows.getHead()->element) : nullptr;
}

UWindow* UWindowPlane::getBackWindow() const {
    return windows.getTail() ? static_cast<UWindow*>(windows.getTail()->element) : nullptr;
}

// --- the desktop ---

namespace {

FUnknown* createDesktopInterface() {
    UDesktop* desktop = UDesktop::getDesktop();
    return desktop ? desktop->getInterface() : nullptr;
}

struct HostClassRegistration {
    HostClassRegistration() {
        // Construction during static initialisation only leaves a hook. The class is registered
        // when FHostClasses runs it, and the desktop is looked up later still, when the registered
        // function is called.
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IDesktop2::iid.getData(), createDesktopInterface); });
    }
} hostClassRegistration;

IWindow* asInterface(UWindow* window) {
    return window ? static_cast<IWindow*>(window) : nullptr;
}

} // namespace

// The embedded interface object sends its own queries back here, so both sides give the same
// answers. Other identifiers go straight to CmObject.
int32 UDesktop::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IDesktop2::iid == iid || IDesktop2::iidAlias == iid) {
        *obj = static_cast<IDesktop2*>(&desktopInterface);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

// getControlUnderMouse answers true only with a value that is not null, so a new guard always
// starts with a target. The caller receives the guard with its creation reference.
UValueGuard* UDesktop::createGuardUnderMouse() {
    UValue* value = nullptr;
    std::string name;
    return getControlUnderMouse(value, name, true) ? new UValueGuard(value) : nullptr;
}

IValue2* UDesktop::Interface::createValueUnderMouse() {
    UValueGuard* guard = desktop.createGuardUnderMouse();
    return guard ? static_cast<IValue2*>(guard) : nullptr;
}

IWindow* UDesktop::Interface::getFrontDocumentWindow() {
    return asInterface(desktop.getFrontDocumentWindow());
}

IWindow* UDesktop::Interface::getFrontPanel() {
    return asInterface(desktop.getFrontPanel());
}

// Answers 0 on success and 1 when no input control with a value is under the mouse; in that case
// neither output is touched. Both outputs are optional, and a guard is created only when out is
// given.
int32 UDesktop::Interface::getValueUnderMouse(IValue2** out, IStringResult* name) {
    UValue* value = nullptr;
    std::string text;
    if (!desktop.getControlUnderMouse(value, text, true)) return 1;
    if (out) *out = static_cast<IValue2*>(new UValueGuard(value));
    if (name) name->setText(text.c_str());
    return 0;
}

UValueGuard::UValueGuard(UValue* value) {
    setTarget(value);
}

// Unregisters from the value, which would otherwise keep a dependent that no longer exists.
UValueGuard::~UValueGuard() {
    setTarget(nullptr);
}

// Setting the same target again changes nothing, and a target refused by reachesThis leaves the
// old one in place.
bool UValueGuard::setTarget(UValue* newTarget) {
    if (newTarget == target) return true;
    if (reachesThis(newTarget)) return false;
    // Watched, never held: a target that goes away is dropped by the proxy's update.
    if (UValue* old = target) {
        target = nullptr;
        old->removeDependent(this);
        // The qualified call bypasses overrides and clears the controller kept by the guard
        // itself. With a null new target it stays cleared; otherwise adoptTargetController sets it
        // anew below.
        UValue::setController(nullptr, 0, false);
    }
    target = newTarget;
    if (target) {
        target->addDependent(this);
        adoptTargetController();
    }
    return true;
}

UDesktop::UDesktop() {
    // The screens are read at their first use: asking for them opens the connection to the
    // window system, which a plug-in whose editor stays closed never needs.
    instance = this;
    // The planes become children 0 to 4 in the order of the enum, and getPlane casts the child at
    // that index, so no other child may come before them. Their frames stay empty until getBounds
    // first reads the displays.
    for (int32 i = 0; i < kPlaneCount; i++)
        UView::addView(new UWindowPlane(URect()));
}

// The head is read anew after each removal, and the loop stops at the first refusal, since a
// window that stays at the head would otherwise be tried forever.
UDesktop::~UDesktop() {
    // Windows attached to the desktop are let go, not closed: the planes they would leave are
    // going too.
    while (CmLinkedListNode* node = getOwnedWindows()->getHead())
        if (!removeOwnedWindow(static_cast<UWindow*>(node->element))) break;
    // setDesktop may have put another desktop in place; that one stays.
    if (instance == this) instance = nullptr;
}

UWindowPlane* UDesktop::getPlane(int32 index) const {
    return static_cast<UWindowPlane*>(getChild(index));
}

// The first matching kind decides, and a window of none of the four kinds goes into the document
// plane. This only chooses a plane; findPlaneOf tells where a window really is.
UWindowPlane* UDesktop::getPlaneFor(const UWindow* window) const {
    if (!window) return nullptr;
    if (window->isKindOf("UPopupWindow")) return getPopupPlane();
    if (window->isKindOf("UPanel")) return getPanelPlane();
    if (window->isKindOf("UFullScreenWindow")) return getFullScreenPlane();
    if (window->isKindOf("UModalDialog")) return getModalPlane();
    return getDocumentPlane();
}

UWindowPlane* UDesktop::findPlaneOf(const UWindow* window) const {
    for (int32 i = 0; i < kPlaneCount; i++)
        if (getPlane(i)->containsWindow(window)) return getPlane(i);
    return nullptr;
}

// The next node is read after test returns, so a test must not take the current window out of its
// plane. That also holds for windows answering the message sent by answersModel. A test that
// always answers false visits every window, which is how the collect methods use it.
template <class Test> UWindow* UDesktop::findFirst(Test test) const {
    for (int32 i = 0; i < kPlaneCount; i++)
        for (CmLinkedListNode* node = getPlane(i)->getWindows().getHead(); node; node = node->next)
            if (test(static_cast<UWindow*>(node->element))) return static_cast<UWindow*>(node->element);
    return nullptr;
}

bool UDesktop::answersModel(UWindow* window, const char* key, CmObject* model) {
    FMessage message("ModelCompare");
    message.setObject(key, model, 0);
    // Only exactly 1 is a match.
    return window->notify(&message) == 1;
}

UWindow* UDesktop::findWindowByController(IController* controller) const {
    if (!controller) return nullptr;
    return findFirst([controller](UWindow* w) { return w->getController() == controller; });
}

// Without a model the class alone decides. With one, the class is checked first, so windows of
// another class are never sent the message; a null class name then admits any class.
UWindow* UDesktop::findWindowByModel(const char* className, CmObject* model) const {
    if (!model) return findFirst([className](UWindow* w) { return w->isOfClass(className); });
    return findFirst([className, model](UWindow* w) {
        return (!className || w->isOfClass(className)) && answersModel(w, "Model", model);
    });
}

UWindow* UDesktop::findWindowByModels(const char* className, CmObject* models) const {
    if (!models) return nullptr;
    return findFirst([className, models](UWindow* w) {
        return (!className || w->isOfClass(className)) && answersModel(w, "Models", models);
    });
}

UWindow* UDesktop::findWindowByType(const char* typeName, CmObject* model) const {
    if (!typeName) return nullptr;
    return findFirst([typeName, model](UWindow* w) {
        return w->getTypeName() == typeName && (!model || answersModel(w, "Model", model));
    });
}

UWindow* UDesktop::findWindowByName(const char* text) const {
    return findFirst([text](UWindow* w) { return w->hasName(text); });
}

UWindow* UDesktop::findWindowByNativeWindow(void* nativeWindow) const {
    if (!nativeWindow) return nullptr;
    return findFirst([nativeWindow](UWindow* w) { return w->isNativeWindow(nativeWindow); });
}

UWindow* UDesktop::findWindowAt(const UPoint& where) const {
    plat::WindowRef window = nullptr;
    // Gives up only when the part code is below kPartDrag and no window was reported. A higher
    // code without a window still ends in null, because the native lookup rejects a null window.
    if (plat::findWindow(where.x, where.y, &window) < plat::kPartDrag && !window) return nullptr;
    return findWindowByNativeWindow(window);
}

void UDesktop::collectWindows(const char* className, CmContainer* out) const {
    if (!out) return;
    // Matches with isKindOf, while the model searches use isOfClass.
    findFirst([className, out](UWindow* w) {
        if (!className || w->isKindOf(className)) out->add(w);
        return false;
    });
}

void UDesktop::collectWindowsByModel(const char* className, CmContainer* out, CmObject* model) const {
    if (!out || !model) return;
    findFirst([className, out, model](UWindow* w) {
        if ((!className || w->isOfClass(className)) && answersModel(w, "Model", model)) out->add(w);
        return false;
    });
}

void UDesktop::collectWindowsByModels(const char* className, CmContainer* out, CmObject* models) const {
    if (!out || !models) return;
    findFirst([className, out, models](UWindow* w) {
        if ((!className || w->isOfClass(className)) && answersModel(w, "Models", models)) out->add(w);
        return false;
    });
}

void UDesktop::collectWindowsByControllerClass(const char* className, CmContainer* out) const {
    if (!out) return;
    findFirst([className, out](UWindow* w) {
        IController* controller = w->getController();
        if (controller && controller->getObject() && (!className || w->isKindOf(className))) out->add(w);
        return false;
    });
}

int32 UDesktop::countWindows() const {
    int32 count = 0;
    for (int32 i = 0; i < kPlaneCount; i++)
        count += getPlane(i)->getWindows().getCount();
    return count;
}

// Looks for a window that refuses and stops at the first, so windows behind it are not asked. An
// empty desktop may close.
bool UDesktop::canClose() {
    return !findFirst([](UWindow* w) { return !w->canClose(); });
}

// All windows are asked before the first one is closed, so a refusal leaves every window open.
// After that the result is true even if a plane still holds windows once its 1000 tries are used
// up.
bool UDesktop::closeAllForQuit() {
    if (!canClose()) return false;
    // A window may refuse to leave its plane; bounded so a quit never hangs.
    for (int32 i = 0; i < kPlaneCount; i++)
        for (int32 tries = 0; tries < kMaxCloses; tries++) {
            UWindow* front = getPlane(i)->getFrontWindow();
            if (!front) break;
            front->close();
        }
    return true;
}

bool UDesktop::closeWindowsOfClass(const char* className) {
    bool closed = false;
    // The search starts over after each close, because closing can change the planes. A window
    // that stays open is found again, and the bound ends the loop.
    for (int32 tries = 0; tries < kMaxCloses; tries++) {
        UWindow* window = findWindowByModel(className, nullptr);
        if (!window) break;
        window->close();
        closed = true;
    }
    return closed;
}

// --- screens ---

URect& UDesktop::getBounds() {
    // Callers get a reference to this copy, which the next call overwrites; writing to it does not
    // alter the desktop's frame.
    static URect shared;
    if (UDesktop* desktop = instance) {
        URect& f = desktop->frame;
        // Must be read before the join below fills the frame. If no display is reported the frame
        // stays empty, and the next call counts as the first again.
        const bool first = f.isEmpty();
        for (const plat::Display& display : plat::displays()) {
            const URect b = toRect(display.bounds);
            if (f.isEmpty())
                f = b;
            else
                f.join(b);
        }
        // The planes cover the screens as first read.
        if (first)
            for (int32 i = 0; i < kPlaneCount; i++)
                desktop->getPlane(i)->setFrame(f, false);
        shared = f;
    } else {
        // Without a desktop the union is built from nothing on each call, so here it can shrink.
        // Displays of 0,0 to 1920,1080 and 1920,0 to 3840,1080 give 0,0 to 3840,1080.
        shared = URect();
        for (const plat::Display& display : plat::displays()) {
            if (shared.isEmpty())
                shared = toRect(display.bounds);
            else
                shared.join(toRect(display.bounds));
        }
    }
    return shared;
}

bool UDesktop::getScreenRect(int32 index, URect& out, bool available) {
    const auto& list = plat::displays();
    // A bad index leaves out unchanged.
    if (index < 0 || index >= int32(list.size())) return false;
    out = toRect(available ? list[size_t(index)].available : list[size_t(index)].bounds);
    return true;
}

int32 UDesktop::updateScreenCount() {
    screenCount = int32(plat::displays().size());
    return screenCount;
}

int32 UDesktop::getScreenCount() const {
    // Zero means not read yet, so a count of zero displays is read again on each call.
    return screenCount > 0 ? screenCount : const_cast<UDesktop*>(this)->updateScreenCount();
}

int32 UDesktop::getScreenIndexAt(const UPoint& where) {
    // This test uses the remembered count: after a count of 1, a newly connected display is
    // considered only once updateScreenCount has run. Index 0 is also the answer for a point on no
    // display.
    if (getScreenCount() < 2) return 0;
    updateScreenCount();
    const auto& list = plat::displays();
    for (size_t i = 0; i < list.size(); i++)
        if (list[i].bounds.contains(where.x, where.y)) return int32(i);
    return 0;
}

URect& UDesktop::getMainScreenArea() {
    static URect area;
    const auto& list = plat::displays();
    // Without displays the area stays as it was.
    if (!list.empty()) area = toRect(list.front().available);
    return area;
}

URect& UDesktop::getWorkArea() {
    static URect area;
    area = getMainScreenArea();
    if (updateScreenCount() >= 2) {
        URect first;
        if (getScreenRect(0, first, false)) {
            URect cut(area);
            // The intersection is done first and then tested; an empty one is dropped and the
            // whole area kept. An available area of 0,0 to 3840,1040 and first bounds of 0,0 to
            // 1920,1080 give 0,0 to 1920,1040.
            if (cut.intersect(first), !cut.isEmpty()) area = cut;
        }
    }
    return area;
}

URect& UDesktop::centerOnMainScreen(URect& rect) {
    URect area;
    // With two or more displays the full bounds of the first are used, otherwise the available
    // area.
    if (updateScreenCount() < 2 || !getScreenRect(0, area, false)) area = getMainScreenArea();
    const int32 w = rect.getWidth(), h = rect.getHeight();
    // A 400x300 rect in an area of 0,0 to 1920,1080 lands at 760,390 to 1160,690. A rect wider
    // than the area sticks out on both sides: width 2000 gives left -40.
    rect.left = area.left + (area.getWidth() - w) / 2;
    rect.top = area.top + (area.getHeight() - h) / 2;
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    return rect;
}

// The display is chosen by the point, not by the rect. A point on no display gives false and
// leaves the rect unchanged.
bool UDesktop::moveRectOntoScreen(const UPoint& point, URect& rect, int32 inset) {
    updateScreenCount();
    for (const plat::Display& display : plat::displays()) {
        if (!display.bounds.contains(point.x, point.y)) continue;
        URect area = toRect(display.bounds);
        area.inset(inset);
        // A rect larger than the area stays where it is.
        rect.moveInside(area);
        return true;
    }
    return false;
}

bool UDesktop::getControlUnderMouse(UValue*& value, std::string& name, bool inputOnly) {
    // Cleared before the first early return, so a false answer never leaves the caller's old value
    // or name behind.
    value = nullptr;
    name.clear();
    UController* controller = UController::getController();
    if (!controller) return false;
    UPoint where;
    controller->getMousePosition(where);
    UWindow* window = findWindowAt(where);
    if (!window) return false;
    // globalToLocal changes the point it is given, so the window gets a copy and the global
    // position remains for the tooltip below.
    UPoint local(where);
    window->globalToLocal(local);
    CmArray views(0, 10);
    window->collectViewsAt(local, &views, true);
    UControl* control = nullptr;
    // The innermost control that offers its value (displays do not), else the next one outwards.
    for (int32 i = views.getCount() - 1; i >= 0 && !control; i--)
        if (views.at(i)->isKindOf("UControl") && static_cast<UControl*>(views.at(i))->isPickable())
            control = static_cast<UControl*>(views.at(i));
    // When the chosen control takes no input, an input-only query ends here; controls further out
    // are not tried.
    if (!control || (inputOnly && !control->takesInput())) return false;
    value = control->getValue();
    name = control->getName().str();
    if (value && name.empty())
        if (CmObject* owner = value->getController()) {
            FMessage message("Get Value Name");
            message.setObject("Value", value, 0);
            // The entry starts empty and the controller may fill it in. The text is copied into
            // name while the message still exists, and if it stays empty the tooltip is used.
            message.setString("String", "");
            owner->notify(&message);
            if (const char* text = message.getString("String")) name = text;
        }
    if (name.empty()) {
        UPoint inControl(where);
        FString tip;
        control->getToolTip(tip, control->globalToLocal(inControl));
        name = tip.str();
    }
    // A control without a value gives false, although name may have been filled.
    return value != nullptr;
}

// Each plane is copied when its turn comes. Pointers from the copy are only compared until
// containsWindow confirms them, so a window that has left is not called. What the windows answer
// is ignored.
int32 UDesktop::notify(FMessage* message) {
    for (int32 i = 0; i < kPlaneCount; i++) {
        // A copy: a window may leave its plane while it is told.
        CmLinkedList copy(getPlane(i)->getWindows());
        for (CmLinkedListNode* node = copy.getHead(); node; node = node->next)
            if (getPlane(i)->containsWindow(static_cast<UView*>(node->element))) node->element->notify(message);
    }
    return 1;
}
