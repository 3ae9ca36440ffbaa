/*
 * Moves a view in and out of a window that holds it as its only child, and routes messages to the
 * view's controller. windowize drives this: it settles the kind, leaves a present window, makes a
 * new one, passes on the settings the view keeps and adds the view as child. The setters for
 * position, size, name and limits reach that window through getOwnWindow. The kind is stored in
 * the defaults under the state group, so the group has to be filled before a kind is read or
 * stored.
 */
#include "framework/ui/application/UBaseView.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDialog.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UWindow.h"

namespace {

UTranslatableString alwaysOnTopText{"Always on Top", false};
constexpr const char* kStateKey = "State";

// Leaves out kNoWindow (0) and kUserChoice (4), which are requests and not windows. makeWindow has
// a case for each kind accepted here, so a new kind belongs in both.
bool isStoredKind(int32 kind) {
    return kind == UBaseView::kDocument || kind == UBaseView::kPanel || kind == UBaseView::kPopup ||
           kind == UBaseView::kDialog;
}

// Null without a pool or a group name; both callers take that as nothing stored, so such a view
// can still be windowized.
FDefaults* stateDefaults(const FString& group) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool && !group.isEmpty() ? pool->getDefaults(group.str(), 0, true) : nullptr;
}

} // namespace

UBaseView::UBaseView() = default;

UBaseView::UBaseView(const URect& frame, int32 windowStyle, const char* name)
    : UView(frame, name), windowStyle(windowStyle), sizeLimits(80, 20, 10000, 10000) {}

UBaseView::UBaseView(const UBaseView& other)
    : UView(other), windowStyle(other.windowStyle), windowKind(other.windowKind), windowFlags(other.windowFlags),
      stateGroup(other.stateGroup), helpTopic(other.helpTopic), controller(other.controller),
      templateName(other.templateName), idealRect(other.idealRect), sizeLimits(other.sizeLimits),
      viewFlags(other.viewFlags), scheme(other.scheme) {
    // The copy needs a reference of its own, as its destructor releases one.
    if (controller) controller->addRef();
}

UBaseView::~UBaseView() {
    removeAllViews();
    if (controller) controller->release();
}

void UBaseView::setController(IController* value) {
    if (value == controller) return;
    // Taken before the old controller is let go, so a new one kept alive only through the old one
    // survives the change.
    if (value) value->addRef();
    if (controller) controller->release();
    controller = value;
    // A plain UBaseView borrows the class name of its controller's object, while subclasses get
    // their own name in fillStateGroup. A group already set stays.
    if (stateGroup.isEmpty() && controller && isTypeOf("UBaseView"))
        if (CmObject* object = controller->getObject()) stateGroup = object->getClassName();
}

void UBaseView::fillStateGroup() {
    if (stateGroup.isEmpty() && !isTypeOf("UBaseView")) stateGroup = getClassName();
}

// A view that shares its window with siblings gets null, so its position, size and name setters
// leave that window alone.
UWindow* UBaseView::getOwnWindow() const {
    auto* window = dynamic_cast<UWindow*>(parent);
    return window && window->countChildren() == 1 && window->getChild(0) == this ? window : nullptr;
}

bool UBaseView::storeWindowKind(int32 kind, bool overwrite) {
    FDefaults* defaults = stateDefaults(stateGroup);
    if (!defaults) return false;
    int32 stored = 0;
    if (!overwrite && defaults->getInt(kStateKey, stored)) return false;
    return defaults->setInt(kStateKey, kind);
}

// Panels and pop-ups get their native window here and go straight to the platform controller,
// whatever the show argument of windowize says.
UWindow* UBaseView::makeWindow(int32 kind) {
    UController* platform = UController::getController();
    const char* title = getName().str();
    switch (kind) {
    case kDocument:
        return new UDocWindow(frame, windowStyle, title);
    case kPanel: {
        auto* panel = new UPanel(frame, windowStyle, title);
        panel->createNativeWindow();
        if (platform) platform->showPanel(panel);
        return panel;
    }
    case kPopup: {
        auto* popup = new UPopupWindow(frame, windowStyle, title);
        popup->createNativeWindow();
        if (platform) platform->showPopup(popup);
        return popup;
    }
    case kDialog:
        return new UDialog(frame, windowStyle, title);
    default:
        return nullptr;
    }
}

void UBaseView::leaveWindow(UWindow* window) {
    // The window's reference comes back with the removal; the caller keeps its own.
    window->removeView(this);
    window->close();
    // Drops the reference windowize took before addView; unless someone else holds one, the view
    // is gone after this.
    release();
}

UWindow* UBaseView::windowize(int32 kind, bool centre, bool show) {
    fillStateGroup();
    if (kind == kUserChoice) {
        // From here on notify offers the always-on-top entry in the context menu.
        windowFlags |= kKindIsUserChoice;
        int32 stored = kDocument;
        if (FDefaults* defaults = stateDefaults(stateGroup)) defaults->getInt(kStateKey, stored);
        // A damaged defaults file must not leave the view without a window.
        kind = isStoredKind(stored) ? stored : kDocument;
        if (!(viewFlags & kPositionSet)) centre = true;
    }
    // An unknown kind changes nothing and gives null; kNoWindow takes the view out of its window.
    if (kind == kNoWindow || !isStoredKind(kind)) {
        auto* window = dynamic_cast<UWindow*>(parent);
        if (kind == kNoWindow) windowKind = kNoWindow;
        if (!window) return nullptr;
        if (kind != kNoWindow) return nullptr;
        // Worked out before leaveWindow closes the window: a 300 by 200 view in a window at 100,
        // 50 ends up at 100, 50 to 400, 250.
        URect moved = frame;
        moved.moveTo(FTypes::Point(window->getFrame().left, window->getFrame().top));
        leaveWindow(window);
        frame = moved;
        updateClientRect();
        return window;
    }
    if (auto* present = dynamic_cast<UWindow*>(parent)) leaveWindow(present);
    // Read before the frame moves to the origin below: a free view at 100, 50 to 400, 250 becomes
    // 0, 0 to 300, 200, and its window goes to 100, 50 unless centred.
    const UPoint formerPosition(frame.left, frame.top);
    UWindow* window = makeWindow(kind);
    if (!window) return nullptr;
    storeWindowKind(kind, true);
    window->setName(getName().str());
    window->setController(controller);
    window->setTypeName(stateGroup.str());
    window->setSizeLimits(sizeLimits);
    if (!idealRect.isEmpty()) window->setIdealRect(idealRect);
    URect client(0, 0, frame.getWidth(), frame.getHeight());
    frame = client;
    updateClientRect();
    setAttachment(int16(kAttachMask));
    // The window's reference to the view, which leaveWindow gives back.
    addRef();
    window->addView(this);
    if (centre) {
        URect placed = window->getFrame();
        if (UDesktop* desktop = UDesktop::getDesktop()) desktop->centerOnMainScreen(placed);
        window->setFrame(placed, false);
    } else {
        // Has to follow addView, since setWindowPosition finds the window through getOwnWindow;
        // earlier, only the view's frame would move.
        setWindowPosition(formerPosition);
    }
    if (show) window->show();
    if (controller) {
        FMessage windowized("Windowized");
        windowized.setObject("Window", window, 0);
        controller->notify(&windowized);
    }
    // Set after the message, so a controller handling "Windowized" still reads the former kind
    // from getWindowKind.
    windowKind = kind;
    return window;
}

void UBaseView::setWindowPosition(const UPoint& where) {
    viewFlags |= kPositionSet;
    if (UWindow* window = getOwnWindow()) {
        URect moved = window->getFrame();
        moved.moveTo(where);
        window->setFrame(moved, false);
    } else {
        // Without a window of its own the view keeps the place in its frame, where windowize picks
        // it up.
        frame.moveTo(where);
    }
}

void UBaseView::getWindowPosition(UPoint& out) const {
    const URect& source = getOwnWindow() ? getOwnWindow()->getFrame() : frame;
    out = UPoint(source.left, source.top);
}

void UBaseView::setWindowSize(const UPoint& size) {
    UView* target = getOwnWindow() ? static_cast<UView*>(getOwnWindow()) : this;
    URect sized = target->getFrame();
    sized.right = sized.left + size.x;
    sized.bottom = sized.top + size.y;
    target->setFrame(sized, false);
}

void UBaseView::getWindowSize(UPoint& out) const {
    const URect& source = getOwnWindow() ? getOwnWindow()->getFrame() : frame;
    out = UPoint(source.getWidth(), source.getHeight());
}

void UBaseView::setSizeLimits(const URect& limits) {
    // Kept here as well, because windowize passes the limits to each window it makes.
    sizeLimits = limits;
    if (UWindow* window = getOwnWindow()) window->setSizeLimits(limits);
}

void UBaseView::setIdealRect(const URect& rect) {
    idealRect = rect;
    if (UWindow* window = getOwnWindow()) window->setIdealRect(rect);
}

void UBaseView::setWindowStateRestored(bool state) {
    if (UWindow* window = getOwnWindow()) window->setStateRestored(state);
}

void UBaseView::bringWindowToFront() {
    if (UWindow* window = getOwnWindow()) window->bringToFront();
}

bool UBaseView::focusController() {
    if (!controller || !(viewFlags & kFocusOnClick)) return false;
    if (UWindow* window = getWindow()) window->setFocusController(controller);
    return true;
}

void UBaseView::closeWindow() {
    if (UWindow* window = getWindow()) window->close();
}

bool UBaseView::show() {
    UView::show();
    if (UWindow* window = getOwnWindow()) window->show();
    return true;
}

bool UBaseView::hide() {
    UView::hide();
    if (UWindow* window = getOwnWindow()) window->hide();
    return true;
}

void UBaseView::setName(const char* text) {
    UView::setName(text);
    if (UWindow* window = getOwnWindow()) window->setName(text);
}

bool UBaseView::mouseDown(const UPoint& where) {
    focusController();
    return UView::mouseDown(where);
}

bool UBaseView::setChildFrame(UView* child, const URect& rect, bool invalidate) {
    if (!parent || countChildren() != 1) return UView::setChildFrame(child, rect, invalidate);
    UView::setChildFrame(child, rect, invalidate);
    // Fitting this view to its child must not lay the child out again and undo the rectangle just
    // set. The former state is put back rather than cleared, so a suspension begun by a caller
    // lasts.
    const bool suspended = (flags & kChildLayoutSuspended) != 0;
    setChildLayoutSuspended(true);
    sizeToFit(0, 0);
    setChildLayoutSuspended(suspended);
    return parent->setChildFrame(this, frame, invalidate);
}

int32 UBaseView::offerToController(FMessage* message, bool skipEditUnits) {
    if (!controller) return 0;
    UWindow* window = getWindow();
    if (window && window->getController() == controller) return 0;
    CmObject* object = controller->getObject();
    // Asking its own object would enter notify again without end.
    if (object == this) return 0;
    if (skipEditUnits && object && object->isKindOf("GEditUnitController")) return 0;
    return object ? object->notify(message) : controller->notify(message);
}

int32 UBaseView::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ContextMenu")) {
        int32 answer = 0;
        if ((windowFlags & kKindIsUserChoice) && dynamic_cast<UWindow*>(parent)) {
            if (auto* menu = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu")))
                if (UMenuItem* item = menu->addCommand(alwaysOnTopText.getText(), kAlwaysOnTopTag, this))
                    item->setChecked(windowKind == kPanel);
            // Reports the added entry; a controller answer other than 0 takes its place.
            answer = 2;
        }
        const int32 offered = offerToController(message, true);
        return offered ? offered : answer;
    }
    if (message->hasName("MenuSelect")) {
        if (const int32 offered = offerToController(message, false)) return offered;
        if (message->getInt("Tag") != kAlwaysOnTopTag) return 0;
        if (windowKind == kDocument || windowKind == kPanel) {
            // leaveWindow releases a reference in the middle of windowize, so the view holds
            // itself until the switch is done.
            addRef();
            windowize(windowKind == kDocument ? kPanel : kDocument, false, true);
            release();
        }
        return 1;
    }
    if (message->hasName("SetActivePane")) {
        UWindow* window = getWindow();
        const bool sameController =
            window && controller && (window->getController() == controller || controller->getObject() == this);
        if (!sameController)
            if (const int32 offered = offerToController(message, false)) return offered;
        return 1;
    }
    // Other messages reach the controller only from a view inside a larger window; alone in its
    // window, or outside any, the base class answers.
    if (getOwnWindow()) return CmObject::notify(message);
    if (controller && getWindow() && controller->getObject() != this) return controller->notify(message);
    return CmObject::notify(message);
}
