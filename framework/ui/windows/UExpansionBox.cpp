/*
 * Draws a small plus or minus box and switches its value between the two states. The sign follows
 * the value unless a style bit fixes it, and draw passes the result to drawSignBox, which does the
 * painting. Since draw paints just the sign and not the area around it, redraw sometimes has to go
 * through the window. A factory builds the box from skin attributes.
 */
#include "framework/ui/windows/UExpansionBox.h"

#include "framework/ui/application/IController.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>

namespace {
// Runs inside the base class initialiser, as USwitchBase needs a value from the start. A value
// made here has one reference from new and gains one from the switch, so the constructor body
// gives the first back.
UValue* ownValueIfNone(UValue* value) {
    return value ? value : new UValue;
}
} // namespace

// With a fixed sign the mode is passed on unchanged; otherwise kOnOff is added.
UExpansionBox::UExpansionBox(const URect& frame, UValue* value, int32 style, int32 mode)
    : USwitchBase(frame, ownValueIfNone(value), nullptr,
                  (style & (kAlwaysMinus | kAlwaysPlus)) ? mode : (mode | USwitchBase::kOnOff)),
      boxStyle(style) {
    // The own value made above now has the switch's reference as well.
    if (!value) getValue()->release();
}

// kAlwaysMinus wins if both bits are set. Otherwise, with a minimum of 0, the value 0 shows a plus
// and 1 a minus.
bool UExpansionBox::showsMinus() const {
    if (boxStyle & kAlwaysMinus) return true;
    if (boxStyle & kAlwaysPlus) return false;
    return getValue()->getValue() > getValue()->getMin();
}

void UExpansionBox::drawSignBox(UDrawPort& port, const URect& area, bool minusOnly, bool filled, const UColor& back,
                                const UColor& pen, UScheme* scheme) {
    URect r(area);
    // Even sides lose one pixel so that the sign has a true centre. An area of 10 becomes 9 and
    // half is 4, so the stroke runs from 2 to 6, two either side of the centre.
    if (r.getWidth() % 2 == 0) r.right -= 1;
    if (r.getHeight() % 2 == 0) r.bottom -= 1;
    port.setPen(UPen(pen));
    if (filled) {
        port.setBrush(UBrush(back));
        port.fillRect(r);
        port.frameRect(r);
    } else if (scheme) {
        scheme->drawBevel(port, r, true);
    }
    // Set again because drawBevel was handed the port and may have changed its pen.
    port.setPen(UPen(pen));
    const int32 half = (r.right - r.left) / 2;
    port.moveTo(UPoint(r.left + 2, r.top + half));
    port.lineTo(UPoint(r.right - 3, r.top + half));
    if (!minusOnly) {
        port.moveTo(UPoint(r.left + half, r.top + 2));
        port.lineTo(UPoint(r.left + half, r.bottom - 3));
    }
}

bool UExpansionBox::draw(const URect&) {
    const int32 size = getBoxSize();
    // Centres the box: a size of 9 in a width of 20 starts at 5.
    const int32 left = (getWidth() - size) / 2, top = (getHeight() - size) / 2;
    UDrawPort port(this);
    drawSignBox(port, URect(left, top, left + size, top + size), showsMinus(), (boxStyle & kFilled) != 0, backColor,
                penColor, schemeOrStandard(this));
    return true;
}

bool UExpansionBox::redraw(const URect& rect) {
    // Direct drawing is enough when an opaque box is no wider than its sign. Otherwise the
    // background around or behind the sign must be repainted too, so the area is invalidated and
    // the window updated at once; while drawing is suspended, only the invalidation happens.
    if ((!(boxStyle & kTransparent) && getWidth() <= getBoxSize()) || !isVisible()) return UView::redraw(rect);
    invalidate(rect);
    UWindow* window = getWindow();
    if (window && !window->isDrawingSuspended()) window->update(true);
    return true;
}

namespace {

// The skin's "control" of class "ExpansionBox".
UView* createExpansionBox(FViewNode* node, IController* controller) {
    auto* control = static_cast<FControlNode*>(node);
    UValue* value = controller ? dynamic_cast<UValue*>(controller->getValue(node->getName().str())) : nullptr;
    int32 style = UExpansionBox::kFilled;
    FTypes::String text;
    if (control->getAttribute("boxStyle", text) && text.str()) {
        // "transparent" replaces the filled look, and a sign word may be combined with it. If both
        // sign words appear, "plus" wins.
        style = std::strstr(text.str(), "transparent") ? UExpansionBox::kTransparent : UExpansionBox::kFilled;
        if (std::strstr(text.str(), "plus"))
            style |= UExpansionBox::kAlwaysPlus;
        else if (std::strstr(text.str(), "minus"))
            style |= UExpansionBox::kAlwaysMinus;
    }
    auto* box = new UExpansionBox(node->getRect(), value, style, UExpansionBox::kSkinMode);
    UColor color;
    // A transparent box skips the back colour, which is used only for filling. A colour text that
    // cannot be read leaves the box's default in place.
    if (!(style & UExpansionBox::kTransparent) && UColor::fromString(control->getAttributeText("backCol"), color))
        box->setBackColor(color);
    if (UColor::fromString(control->getAttributeText("penCol"), color)) box->setPenColor(color);
    return box;
}

const bool expansionBoxRegistered = UIWizard::registerControlClass("ExpansionBox", &createExpansionBox);

} // namespace
