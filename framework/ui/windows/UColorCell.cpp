/*
 * A cell draws nested rings chosen by its style bits around a fill in the colour of its value, and
 * turns a click into a message for that value's controller. The colour lives in the value, not in
 * the cell, so paint asks getColor for it each time. Both draw and redraw end in paint. At
 * start-up the code also registers a factory for skin nodes and reads the ring colour that the
 * cells share from the skin.
 */
#include "framework/ui/windows/UColorCell.h"

#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/USpecialValues.h"

#include <cstring>

namespace {

// The caller holds the new value's reference and releases it once a cell has taken its own.
UColorValue* newColorValue(const UColor& color) {
    auto* value = new UColorValue;
    value->setColor(color);
    return value;
}

// Both edges of a bevel ring: top-left in one pen, bottom-right in the other.
void bevelRing(UDrawPort& port, const URect& r, int dark, int light) {
    port.setPen(UPen(dark));
    port.moveTo(UPoint(r.left, r.bottom - 1));
    port.lineTo(UPoint(r.left, r.top));
    port.lineTo(UPoint(r.right - 2, r.top));
    port.setPen(UPen(light));
    port.moveTo(UPoint(r.right - 1, r.top));
    port.lineTo(UPoint(r.right - 1, r.bottom - 1));
    port.lineTo(UPoint(r.left + 1, r.bottom - 1));
}

} // namespace

UColorCell::UColorCell(const URect& rect, UValue* value, int32 style) : UControl(rect, value), style(style) {
    setWantsFocus(true);
}

UColorCell::UColorCell(const URect& rect, const UColor& color, int32 style)
    : UColorCell(rect, static_cast<UValue*>(nullptr), style) {
    UColorValue* own = newColorValue(color);
    setValue(own);
    own->release();
}

// A colour value takes the whole UColor; another kind of value gets the packed RGB integer.
// Without a value the call does nothing.
void UColorCell::setColor(const UColor& color) {
    if (auto* colorValue = dynamic_cast<UColorValue*>(getValue()))
        colorValue->setColor(color);
    else if (getValue())
        getValue()->setValue(int32(color.getRGB()));
}

const UColor& UColorCell::getColor() const {
    static UColor shared;
    shared.setRGB(getValue() ? uint32(getValue()->getValue()) : 0);
    shared.kind = -1;
    return shared;
}

void UColorCell::setSelected(bool state) {
    if (state == selected) return;
    selected = state;
    redrawVisible();
}

UColor& UColorCell::dialogBackColor() {
    static UColor color(0);
    return color;
}

void UColorCell::loadDialogBackColor(const UIDescription* description) {
    UColor color;
    if (description && description->getColor("dialogback", color)) dialogBackColor() = color;
}

// Matching is by substring, so "dblclick" also matches "click": "border dblclick" gives 0x02 |
// 0x10 | 0x20 = 0x32. Null text gives 0.
int32 UColorCell::styleFromText(const char* text) {
    static const struct {
        const char* word;
        int32 bit;
    } words[] = {{"offscreen", kOffscreen}, {"selection", kSelection}, {"border", kBorder},
                 {"outline", kOutline},     {"click", kClick},         {"dblclick", kDoubleClick}};
    int32 bits = 0;
    for (const auto& w : words)
        if (text && std::strstr(text, w.word)) bits |= w.bit;
    return bits;
}

int32 UColorCell::notify(FMessage* message) {
    // Wheel messages count as handled here and do not reach UControl.
    if (message && message->hasName("Wheel")) return 1;
    return UControl::notify(message);
}

// The decorations shrink r as they are drawn, so the order of the blocks fixes the nesting. A 20 x
// 20 cell with kSelection and kOutline goes to 18 after the selection ring, 16 after the outline
// and 14 after the extra inset, which is the size of the colour fill.
void UColorCell::paint(UDrawPort& port) {
    URect r(0, 0, getWidth(), getHeight());
    if (style & kSelection) {
        port.setBrush(UBrush(dialogBackColor()));
        port.fillRect(r);
        if (selected) {
            port.setPen(UPen(0));
            port.frameRect(r);
        }
        r.inset(1);
    }
    if (style & kBorder) {
        bevelRing(port, r, 9, 1);
        r.inset(1);
        bevelRing(port, r, 11, 5);
        r.inset(1);
    } else {
        port.setBrush(UBrush(6));
        port.fillRect(r);
    }
    if (style & kOutline) {
        port.setPen(UPen(0));
        port.frameRect(r);
        r.inset(1);
    }
    // Without a border this keeps one pixel of the brush 6 fill visible around the colour.
    if ((style & kSelection) && !(style & kBorder)) r.inset(1);
    port.setBrush(UBrush(getColor()));
    port.fillRect(r);
}

bool UColorCell::draw(const URect&) {
    UDrawPort port(this);
    paint(port);
    return true;
}

bool UColorCell::redraw(const URect& rect) {
    if (!isVisible()) return true;
    // While drawing is suspended nothing is painted; the area is only marked as invalid.
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    URect update(rect);
    if (style & kOffscreen) {
        UDrawPort port(this, new UOffscreen(this, rect), &update, 0);
        paint(port);
    } else {
        UDrawPort port(this);
        paint(port);
    }
    return true;
}

bool UColorCell::mouseDown(const UPoint&) {
    // Without a value, or without a controller on it, the click is swallowed and no message goes
    // out.
    CmObject* target = getValue() ? getValue()->getController() : nullptr;
    if (!target) return true;
    auto* message = new FMessage(kSelectedMessage);
    message->setObject("ColorCell", this, 0);
    // The point is the cell's lower left corner in global coordinates, not the place of the click.
    auto* where = new UPoint(0, getHeight());
    localToGlobal(*where);
    message->setObject("where", where, 1);
    if (style & kDoubleClick) {
        UController* app = UController::getController();
        message->setInt("Dbl Click", app && app->getClickCount() >= 2 ? 1 : 0);
    }
    target->notify(message);
    message->release();
    return true;
}

namespace {

// The skin's "control" of class "colorcell": the value is a scheme colour of the node's name
// ("schemelookup") or the controller's colour value of that name.
UView* createColorCell(FViewNode* node, IController* controller) {
    auto* control = static_cast<FControlNode*>(node);
    const char* styleText = control->getAttributeText("style");
    const char* name = node->getName().str();
    UValue* value = nullptr;
    bool own = false;
    if (std::strstr(styleText, "schemelookup")) {
        UScheme* system = UScheme::getSystemScheme();
        UColor color;
        if (!system || !system->findColor(name, color)) return nullptr;
        value = newColorValue(color);
        own = true;
    } else {
        CmObject* found = controller ? controller->getValue(name) : nullptr;
        // The kind is checked before the cast; a missing value or one of another kind makes no
        // cell.
        if (!found || !found->isKindOf("UColorValue")) return nullptr;
        value = static_cast<UValue*>(found);
    }
    auto* cell = new UColorCell(node->getRect(), value, UColorCell::styleFromText(styleText));
    // The scheme colour's value was made here, so its first reference ends now that the cell has
    // its own. The controller's value is borrowed and must not be released.
    if (own) value->release();
    return cell;
}

const bool colorCellRegistered = UIWizard::registerControlClass("colorcell", &createColorCell);

bool initializeColorCell() {
    if (UIWizard* wizard = UIWizard::peekInstance()) UColorCell::loadDialogBackColor(wizard->peekDescription());
    return true;
}

FInitializer colorCellInitializer(initializeColorCell, "UColorCell", nullptr);

} // namespace
