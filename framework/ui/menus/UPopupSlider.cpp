/*
 * Runs one slider drag as a single blocking call: popup() builds the window, places it, moves the
 * pointer onto the handle and feeds the slider a mouse press, then tears everything down when that
 * press returns. The constructor tries a skin template first and builds the standard slider when
 * that fails. During the template build the window acts as the controller, so getValue() hands out
 * the value and viewCreated() picks the slider. The closing and pointerSaved flags let close() and
 * restorePointer() be called repeatedly with one effect.
 */
#include "framework/ui/menus/UPopupSlider.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"

UPopupSlider::SliderHook UPopupSlider::createSliderHook = nullptr;
UPopupSlider* UPopupSlider::current = nullptr;

namespace {

// A horizontal window is 150 by 20; with an inset of 3 on each side the standard slider inside it
// measures 144 by 14.
constexpr int32 kLength = 150, kThickness = 20, kMinimumSize = 20, kInset = 3;
constexpr int32 kStandardSliderKind = 5, kFrameStyle = 2;

bool isVertical(int32 flags) {
    return (flags & UPopupSlider::kVertical) != 0;
}

URect windowFrame(int32 flags) {
    return isVertical(flags) ? URect(0, 0, kThickness, kLength) : URect(0, 0, kLength, kThickness);
}

} // namespace

UPopupSlider::UPopupSlider(UValue* v, int32 orientation)
    : UPopupWindow(windowFrame(orientation), 0, nullptr), value(v), flags(orientation) {
    setSizeLimits(URect(kMinimumSize, kMinimumSize, 0, 0));
    // The reference is taken before the build, because a template build already asks this object
    // for the value. The destructor gives it back.
    if (value) value->addRef();
    if (!buildFromTemplate()) buildStandard();
    current = this;
}

UPopupSlider::~UPopupSlider() {
    if (current == this) current = nullptr;
    restorePointer();
    releaseObject(value);
}

// The slider is found as a side effect: createView() is given this object as controller, and
// viewCreated() sets the member when it meets a control bound to the value. A false answer sends
// the constructor to buildStandard().
bool UPopupSlider::buildFromTemplate() {
    UIWizard* wizard = UIWizard::getInstance();
    const char* name = isVertical(flags) ? kVerticalTemplate : kHorizontalTemplate;
    if (!wizard || !wizard->getDescription().findTemplate(name)) return false;
    UView* view = wizard->createView(name, this);
    if (!view) return false;
    if (!slider) {
        // A template without the slider: the standard one serves.
        view->release();
        return false;
    }
    // The window takes the size of the template, and the template view is moved to the window's
    // origin, whatever position its description gave it.
    const URect& f = view->getFrame();
    setSize(UPoint(f.getWidth(), f.getHeight()));
    view->setFrame(URect(0, 0, f.getWidth(), f.getHeight()), false);
    addView(view);
    return true;
}

void UPopupSlider::buildStandard() {
    // Without a value there is no slider at all, and popup() then skips the drag and goes straight
    // to closing.
    if (!value) return;
    const bool vertical = isVertical(flags);
    const int32 style = vertical ? flags : flags | USlider::kNoReverse;
    const URect rect = vertical ? URect(kInset, kInset, kThickness - kInset, kLength - kInset)
                                : URect(kInset, kInset, kLength - kInset, kThickness - kInset);
    UControl* made = createSliderHook ? createSliderHook(rect, value, style) : nullptr;
    if (!made) {
        UView* standard = schemeOrStandard(this)->createControl(kStandardSliderKind, rect, style, value, nullptr);
        // The slider member is a UControl, so a view of another class is dropped here before the
        // cast below could treat it as one.
        if (standard && !standard->isKindOf(UControl::kClassName)) {
            standard->release();
            standard = nullptr;
        }
        made = static_cast<UControl*>(standard);
    }
    if (!made) return;
    slider = made;
    addView(made);
    addView(new UFrame(URect(0, 0, getWidth(), getHeight()), kFrameStyle));
}

CmObject* UPopupSlider::getValue(const char* name) {
    return name && std::strcmp(name, kValueName) == 0 ? value : nullptr;
}

// The first matching control wins; later ones on the same value are left as ordinary views. The
// view is handed back unchanged in either case.
UView* UPopupSlider::viewCreated(UView* view, FViewNode*) {
    // Only the control named "popupSlider" is bound to the pop-up's value.
    if (!slider && value && view && view->isKindOf(UControl::kClassName) &&
        static_cast<UControl*>(view)->getValue() == value)
        slider = static_cast<UControl*>(view);
    return view;
}

void UPopupSlider::update(CmObject* sender, int32 message) {
    auto* changedValue = dynamic_cast<UValue*>(sender);
    if (changedValue && changedValue->getTag() == 1) close();
}

void UPopupSlider::close() {
    // popup() closes the window after the drag even if something closed it meanwhile, so a second
    // call must do nothing.
    if (closing) return;
    closing = true;
    changed(kDestroyed);
    restorePointer();
    if (current == this) current = nullptr;
    UPopupWindow::close();
}

// Needs the window at its final position, since the result is converted to global coordinates. The
// value is not null here, because both builders set a slider only when there is one.
void UPopupSlider::placePointer() {
    UController* controller = UController::getController();
    if (!controller || !slider) return;
    controller->getMousePosition(savedMouse);
    pointerSaved = true;
    // The slider's frame in the pop-up.
    UPoint origin;
    slider->frameToWindow(origin);
    const URect& own = slider->getFrame();
    const URect f(origin.x, origin.y, origin.x + own.getWidth(), origin.y + own.getHeight());
    auto* standard = slider->isKindOf(USlider::kClassName) ? static_cast<USlider*>(slider) : nullptr;
    const int32 h = standard ? standard->getHandleSize() : 0;
    float v = value->getNormalized();
    if (standard && standard->isShownReversed()) v = 1.f - v;
    const int32 pw = getWidth(), ph = getHeight();
    UPoint at;
    if (isVertical(flags)) {
        at.x = f.left + pw / 2;
        // The handle's centre travels the slider's length less one handle, upwards from the
        // bottom. With the slider from 3 to 147, a handle of 20 and a normalized value of 0.5: 137
        // - 124 * 0.5 - 1 = 74.
        at.y = int32(float(f.bottom - h / 2) - float(f.getHeight() - h) * v - 1.f);
    } else {
        at.x = int32(float(f.left + h / 2) + float(f.getWidth() - h) * v - 1.f);
        at.y = f.top + ph / 2;
    }
    localToGlobal(at);
    controller->setMousePosition(at);
}

void UPopupSlider::restorePointer() {
    if (!pointerSaved) return;
    // Cleared first, so the pointer jumps back once although both close() and the destructor come
    // through here.
    pointerSaved = false;
    if (UController* controller = UController::getController()) controller->setMousePosition(savedMouse);
}

void UPopupSlider::popup(UView* view, const UPoint& point, UValue* v, int32 orientation) {
    // Held across the drag, because changes of the value may lead to the view being dropped while
    // it is still needed for the focus work at the end.
    if (view) view->addRef();
    if (UDesktop* desktop = UDesktop::getDesktop())
        if (UWindow* open = desktop->findWindowByModel(kClassName, nullptr)) open->close();
    if (current) current->close();
    UController* controller = UController::getController();
    auto* pop = new UPopupSlider(v, orientation);
    // The pop-up stays while the drag inside it runs, even when something closes it.
    pop->UPopupWindow::addRef();
    const int32 pw = pop->getFrame().getWidth(), ph = pop->getFrame().getHeight();
    const URect desktop = UDesktop::getBounds();
    // Kept inside the desktop along the slider (the knob's side stays where it is).
    int32 x = point.x, y = point.y;
    // Centred on the point, then pushed back inside. A 150 high window asked for at y = 40 starts
    // at -35 and is moved to 0 when the desktop's top is 0.
    if (isVertical(orientation)) {
        y = point.y - ph / 2;
        if (y + ph > desktop.bottom)
            y = desktop.bottom - ph;
        else if (y < desktop.top)
            y = desktop.top;
    } else {
        x = point.x - pw / 2;
        if (x + pw > desktop.right)
            x = desktop.right - pw;
        else if (x < desktop.left)
            x = desktop.left;
    }
    if (controller) controller->showCursor(false);
    pop->setPosition(UPoint(x, y));
    if (UControl* control = pop->getSliderControl()) {
        pop->placePointer();
        pop->show();
        pop->setDrawingSuspended(false);
        UControl::trackStep();
        UPoint inControl;
        // Read after placePointer() has moved the pointer, so the press lands on the handle
        // instead of at the place of the original click.
        control->getMousePosition(inControl);
        // The drag runs inside this call, which is why the lines after it can clean up.
        control->mouseDown(inControl);
    }
    pop->close();
    pop->UPopupWindow::release();
    // The view that asked gives up the focus in its window and in the controller, if it still has
    // it.
    if (view) {
        UWindow* window = view->getWindow();
        if (window && window->getFocusView() == view) window->setFocusView(nullptr);
        if (controller && controller->getFocus() == view) controller->suspendFocus();
    }
    if (controller) controller->showCursor(true);
    if (view) view->release();
}
