/*
 * Fills a control with the colour its value selects and lets the user pick another from a strip.
 * The default colour is either an entry of the set or a colour held here, depending on
 * defaultIndex. getShownColor() resolves this for draw(), while showPopup() runs the strip and
 * writes a pick back through the value.
 */
#include "framework/ui/windows/UColorSetPopup.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/windows/UColorSet.h"
#include "framework/ui/windows/UColorSetView.h"

namespace {

constexpr int32 kCellWidth = 22;

// A pop-up made without a set shows the default colour alone.
UColorSet& emptySet() {
    static UColorSet set;
    return set;
}

} // namespace

UColorSetPopup::UColorSetPopup(UColorSet* set, const URect& rect, int32 style, UValue* value)
    : UOptionPopup(rect, style | kNoDropDown | kTransparent, value, nullptr, -1), set(set) {
    if (set) set->addRef();
}

UColorSetPopup::UColorSetPopup(const UColorSetPopup& other)
    : UOptionPopup(other), set(other.set), defaultIndex(other.defaultIndex), defaultColor(other.defaultColor) {
    if (set) set->addRef();
}

UColorSetPopup::~UColorSetPopup() {
    if (set) set->release();
}

const UColor& UColorSetPopup::getDefaultColor() const {
    if (defaultIndex == -1) return defaultColor;
    return (set ? *set : emptySet()).getColor(defaultIndex);
}

void UColorSetPopup::setDefaultIndex(int32 index) {
    defaultIndex = index;
    // Drops the held colour as well, so a later index of -1 falls back to colour 7 and not to an
    // earlier setDefaultColor().
    defaultColor = UColor(7);
}

void UColorSetPopup::setDefaultColor(const UColor& color) {
    defaultColor = color;
    defaultIndex = -1;
}

UColor UColorSetPopup::getShownColor() const {
    const int32 index = getValue() ? getValue()->getValue() : -1;
    if (index == -1) return getDefaultColor();
    return (set ? *set : emptySet()).getColor(index);
}

int32 UColorSetPopup::notify(FMessage* message) {
    if ((style & kPassWheel) && message && message->hasName("Wheel")) return 0;
    return UOptionMenu::notify(message);
}

bool UColorSetPopup::draw(const URect&) {
    if ((style & kNoDisabledPaint) && !isEnabled()) return true;
    const int32 index = getValue() ? getValue()->getValue() : -1;
    if (index == -1 && (style & kNoDefaultPaint)) return true;
    const UColor color = getShownColor();
    UDrawPort port(this);
    port.useClientCoordinates();
    port.setBrush(UBrush(color));
    port.fillRect(URect(0, 0, getWidth(), getHeight()));
    if (style & kArrow) {
        UPolygon arrow;
        arrow.addPoint(UPoint(0, 0));
        arrow.addPoint(UPoint(4, 4));
        arrow.addPoint(UPoint(0, 8));
        // Centres the triangle, which is 4 wide and 8 high: in a control of 22 by 16 it moves by 9
        // and 4.
        arrow.offset((getWidth() - 4) / 2, (getHeight() - 8) / 2);
        int h = 0, l = 0, s = 0;
        color.getHLS(h, l, s);
        // Lightness up to 109 takes 1 and from 110 on takes 0, so that the arrow stands out from
        // the fill.
        port.setBrush(UBrush(l <= 109 ? 1 : 0));
        port.setPen(UPen(l <= 109 ? 1 : 0));
        port.fillPolygon(arrow);
    }
    return true;
}

bool UColorSetPopup::showPopup() {
    if (style & kNoPopup) return false;
    UValue* value = getValue();
    if (!value) return true;
    UPoint where(0, 0);
    localToGlobal(where);
    where.x += getWidth();
    // Cell 0 of the strip is the default, so the value is shifted by one: value 2 selects cell 3.
    // runPopup() writes back an entry index, -1 for cell 0, so item then goes to the value
    // unshifted.
    int32 item = value->getValue() + 1;
    // The pop-up runs its own loop: this control may be closed meanwhile.
    addRef();
    value->addRef();
    if (UColorSetView::runPopup(set ? set : &emptySet(), item, where, getDefaultColor(), kCellWidth, getHeight()))
        value->setAndNotify(item);
    value->release();
    // Must come after the last use of a member: this object may be gone once its own reference is
    // released.
    release();
    return true;
}
