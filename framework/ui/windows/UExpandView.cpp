/*
 * Opens and closes a section by adding or removing its content view and resizing the section to
 * match. Content comes from setContentView, a factory or a skin template, and is made only when an
 * opening finds none. The static methods apply a click to one section or to its group, which is
 * found through the nearest ancestor that answers the aware message. All of them end in
 * setExpanded, which is where the open state changes.
 */
#include "framework/ui/windows/UExpandView.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/skin/UIWizard.h"

// The frame given here is the closed section, so its height is remembered as the header height.
UExpandView::UExpandView(const URect& frame, int32 styleBits, const char* title)
    : UView(frame, nullptr), style(styleBits), headerHeight(frame.getHeight()) {
    if (style & kTitle) addView(new ULabel(URect(5, 0, 40, 20), title, 1, 1));
}

UExpandView::UExpandView(const URect& frame, const char* keyText, int32 styleBits, int32 header, ContentFactory make)
    : UView(URect(frame.left, frame.top, frame.right, frame.top + header), keyText), key(keyText ? keyText : ""),
      style(styleBits), headerHeight(header), factory(std::move(make)) {}

UExpandView::~UExpandView() {
    // The content is a child only while open; a kept closed one is still ours.
    if (content && content->getParent() != this) content->release();
    if (controller) controller->release();
}

void UExpandView::setController(IController* value) {
    // Adding the new reference first keeps the controller alive when the same one is set again.
    if (value) value->addRef();
    if (controller) controller->release();
    controller = value;
}

// On a section with a factory this still stores the controller, but makeContent goes on using the
// factory.
void UExpandView::setContentTemplate(const char* name, IController* value) {
    if ((templateName.str() && *templateName.str()) || controller) return;
    templateName = name ? name : "";
    setController(value);
    if (style & kExpandAtOnce) setExpanded(true);
}

void UExpandView::setContentView(UView* view) {
    // The pointer is stored without adding a reference, because the caller's own passes to the
    // section.
    if (content || !view) return;
    content = view;
    if (style & kExpandAtOnce) setExpanded(true);
}

// Goes through the parent when there is one, so that it can react to the new size. An enclosing
// open section whose content is this one grows or shrinks with it in setChildFrame.
void UExpandView::applyHeight(int32 height) {
    URect r(frame);
    r.bottom = r.top + height;
    if (parent)
        parent->setChildFrame(this, r, true);
    else
        setFrame(r, true);
}

// The factory comes first and may run with a null controller; the template path needs a controller
// and a wizard.
UView* UExpandView::makeContent() {
    if (factory) return factory(*this, controller);
    if (!controller) return nullptr;
    UIWizard* wizard = UIWizard::getCurrent() ? UIWizard::getCurrent() : UIWizard::getInstance();
    return wizard ? wizard->createView(templateName.str() ? templateName.str() : "", controller) : nullptr;
}

bool UExpandView::setExpanded(bool state) {
    if (state == open) return true;
    if (!state) {
        if (!content) return false;
        removeView(content);
        // Content is dropped only if there is a controller and kKeepContent is not set; otherwise
        // it stays, detached, for the next opening. The controller is told before the release,
        // while the views still exist.
        if (!(style & kKeepContent) && controller) {
            FMessage message("Reset State");
            message.setObject("Parent", this, 0);
            controller->notify(&message);
            content->release();
            content = nullptr;
        }
        applyHeight(headerHeight);
    } else {
        if (!content) {
            content = makeContent();
            if (!content) return false;
        }
        const int32 h = content->getFrame().getHeight();
        // The content keeps its own height and takes the section's width. With a header of 20 and
        // content of 100, it lies from 20 to 120 and the section becomes 120 high; closing returns
        // it to 20.
        content->setFrame(URect(0, headerHeight, getWidth(), headerHeight + h), true);
        addView(content);
        applyHeight(headerHeight + h);
    }
    invalidateAll();
    // Set last: while opening, setChildFrame still sees a closed section and does not resize it a
    // second time.
    open = state;
    return true;
}

// The search begins at the parent, so a view never finds itself.
UView* UExpandView::findExpandAware(UView* view) {
    for (UView* up = view ? view->getParent() : nullptr; up; up = up->getParent()) {
        FMessage aware("UExpandViewAware");
        if (up->notify(&aware) == 1) return up;
    }
    return nullptr;
}

bool UExpandView::collectGroup(UView* view, CmContainer* result) {
    UView* aware = findExpandAware(view);
    if (!aware || !result) return false;
    CmArray found;
    aware->collectViews("UExpandView", &found, true);
    for (int32 i = 0; i < found.getCount(); i++)
        result->add(found.at(i));
    // The result is filled even when the answer is false because just one section was found.
    return found.getCount() > 1;
}

namespace {
// The group's members in the order the aware ancestor lists them; empty without one.
void groupOf(UExpandView* view, CmArray& out) {
    if (UView* aware = UExpandView::findExpandAware(view)) aware->collectViews("UExpandView", &out, true);
}
} // namespace

void UExpandView::expandExclusive(UExpandView* view) {
    if (!view) return;
    CmArray group;
    groupOf(view, group);
    // Without an aware ancestor there is no group, and the section acts alone.
    if (group.getCount() == 0) {
        view->setExpanded(true);
        return;
    }
    for (int32 i = 0; i < group.getCount(); i++) {
        auto* member = static_cast<UExpandView*>(group.at(i));
        // Members already in the wanted state return at once from setExpanded, so only real
        // changes cause a resize.
        member->setExpanded(member == view);
    }
}

void UExpandView::setGroupExpanded(UExpandView* view, bool expanded) {
    if (!view) return;
    CmArray group;
    groupOf(view, group);
    if (group.getCount() == 0) {
        view->setExpanded(expanded);
        return;
    }
    for (int32 i = 0; i < group.getCount(); i++)
        static_cast<UExpandView*>(group.at(i))->setExpanded(expanded);
}

void UExpandView::toggle(UExpandView* view, bool expanded) {
    if (!view) return;
    // Command is tested first, so it wins when Option is held as well.
    const int32 modifiers = UController::getCurrentModifiers();
    if (modifiers & UKeyCode::kCommand)
        view->setExpanded(expanded);
    else if (modifiers & UKeyCode::kOption)
        setGroupExpanded(view, expanded);
    else if (expanded)
        expandExclusive(view);
    else
        view->setExpanded(false);
}

bool UExpandView::mouseDown(const UPoint& where) {
    // Children get the click first. After that, a click is refused while a text edit has the
    // focus, and only the header of a kTitleExpand section toggles.
    if (UView::mouseDown(where)) return true;
    UController* app = UController::getController();
    if (app && app->getTextEditFocus()) return false;
    if (!(style & kTitleExpand) || where.y >= headerHeight) return false;
    // Toggling calls out to the parent and the controller, so the section holds itself until that
    // is done.
    addRef();
    toggle(this, !open);
    release();
    return true;
}

bool UExpandView::isAncestorOf(const UView* view) const {
    if (UView::isAncestorOf(view)) return true;
    if (!content || content->getParent() == this || !view) return false;
    return view == content || content->isAncestorOf(view);
}

bool UExpandView::setChildFrame(UView* child, const URect& newFrame, bool invalidate) {
    if (!UView::setChildFrame(child, newFrame, invalidate)) return false;
    // Only the open content's own frame matters here; other children, such as the title label,
    // leave the height alone.
    if (child == content && open) applyHeight(headerHeight + content->getFrame().getHeight());
    return true;
}
