#include "framework/ui/controls/USeparator.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UViewSupport.h"

bool USeparator::drawBackground(const URect&) {
    UDrawPort port(this);
    port.useFrameCoordinates();
    const URect rect(0, 0, frame.getWidth(), frame.getHeight());
    UView::draw(rect);
    schemeOrStandard(this)->drawSeparator(port, rect, false);
    return true;
}

bool USeparator::setFrame(const URect& rect, bool redraw) {
    const URect before(frame);
    const bool result = UView::setFrame(rect, redraw);
    if (redraw && !(before == frame)) invalidateAll();
    return result;
}
