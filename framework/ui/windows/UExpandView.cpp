#include "framework/ui/windows/UExpandView.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/IController.h"

UExpandView::UExpandView(const URect& frame, const char* keyText, int32 styleBits, int32 header, ContentFactory make)
    : UView(URect(frame.left, frame.top, frame.right, frame.top + header), keyText), key(keyText ? keyText : ""),
      style(styleBits), headerHeight(header), factory(std::move(make)) {}

UExpandView::~UExpandView() {
    // The content is a child only while open; a kept closed one is still ours.
    if (content && content->getParent() != this) content->release();
}

void UExpandView::applyHeight(int32 height) {
    URect r(frame);
    r.bottom = r.top + height;
    if (parent)
        parent->setChildFrame(this, r, true);
    else
        setFrame(r, true);
}

bool UExpandView::setExpanded(bool state) {
    if (state == open) return true;
    if (!state) {
        if (content) removeView(content);
        if (!(style & kKeepContent) && controller && content) {
            FMessage message("Reset State");
            message.setObject("Parent", this, 0);
            controller->notify(&message);
            content->release();
            content = nullptr;
        }
        applyHeight(headerHeight);
    } else {
        if (!content) {
            content = factory ? factory(*this, controller) : nullptr;
            if (!content) return false;
        }
        const URect& c = content->getFrame();
        URect placed(0, headerHeight, c.getWidth(), headerHeight + c.getHeight());
        content->setFrame(placed, false);
        addView(content);
        applyHeight(headerHeight + c.getHeight());
    }
    invalidateAll();
    open = state;
    return true;
}
