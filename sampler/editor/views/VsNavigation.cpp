/*
 * Turns scroll and zoom values into one normalized view position for an owner, and back again.
 * User changes arrive in update(): a scroll or zoom value is reported straight on, while a zoom
 * button first moves its zoom value, whose own notification then comes back through update() and
 * is reported. Code that sets the position goes through setPosition(), which writes the values and
 * reports once. Scroll ranges are counted in resolution units, so a change of resolution rebuilds
 * them from the visible shares.
 */
#include "sampler/editor/views/VsNavigation.h"

#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/values/UFloatValue.h"

#include <algorithm>

VsNavigation::VsNavigation() {
    addValue(new UScrollValue, this, kXTag, "nX");
    addValue(new UScrollValue, this, kYTag, "nY");
    addFloatDefValue(0.f, 100.f, 50.f, this, kXZoomTag, "xZ");
    addFloatDefValue(0.f, 100.f, 100.f, this, kYZoomTag, "yZ");
    addBoolValue(this, kZoomInXTag, "zoomInX");
    addBoolValue(this, kZoomOutXTag, "zoomOutX");
    addBoolValue(this, kZoomInYTag, "zoomInY");
    addBoolValue(this, kZoomOutYTag, "zoomOutY");
    // The cached pointers must be filled before the calls below, which use them directly.
    findValues();
    setVisibleX(0.5);
    setVisibleY(0.5);
    zoomX->setNormalized(0.5f);
    zoomY->setNormalized(1.0f);
}

// The container's clones keep this navigation as their controller only once re-bound.
VsNavigation::VsNavigation(const VsNavigation& other)
    : CmObject(other), UValueContainer(other), xScale(other.xScale), yScale(other.yScale), xOffset(other.xOffset),
      yOffset(other.yOffset), xZoomStep(other.xZoomStep), yZoomStep(other.yZoomStep), owner(other.owner),
      resolution(other.resolution) {
    for (int32 i = 0; i < getCount(); i++) {
        UValue* value = getValueAt(i);
        value->setController(this, value->getTag(), false);
    }
    // Looked up again so that the copy works on its own values; the initializer list leaves these
    // pointers out.
    findValues();
}

void VsNavigation::findValues() {
    scrollX = dynamic_cast<UScrollValue*>(findValue(kXTag));
    scrollY = dynamic_cast<UScrollValue*>(findValue(kYTag));
    zoomX = findValue(kXZoomTag);
    zoomY = findValue(kYZoomTag);
}

// The range ends where the visible part touches the far edge: a fraction of 0.25 over 1000 units
// gives a maximum of 750, a visible size of 250 and a page step of 125, half the visible size.
void VsNavigation::setVisible(UScrollValue* scroll, double fraction, int32 units) {
    scroll->setMax(int32((1.0 - fraction) * units));
    scroll->setVisibleSize(int32(units * fraction));
    scroll->setLineStep(int32(fraction * 0.1 * units));
    scroll->setPageStep(int32(units * fraction * 0.5));
}

void VsNavigation::setVisibleX(double fraction) {
    setVisible(scrollX, fraction, resolution);
}

void VsNavigation::setVisibleY(double fraction) {
    setVisible(scrollY, fraction, resolution);
}

void VsNavigation::setResolution(int32 units) {
    // An extent of 0 would make the next change divide by it and lose the visible shares.
    units = std::max(units, 1);
    if (units == resolution) return;
    const double old = resolution > 0 ? double(resolution) : 1.0;
    // Both shares are read before the resolution is replaced. Going from 1000 to 400 units, a
    // visible size of 250 is a share of 0.25 and becomes 100.
    const double fractionX = scrollX->getVisibleSize() / old;
    const double fractionY = scrollY->getVisibleSize() / old;
    resolution = units;
    setVisibleX(fractionX);
    setVisibleY(fractionY);
}

void VsNavigation::getPosition(KeyZoneZoom& record) const {
    // Scale and offset map the scroll value into the position, and setPosition() inverts this:
    // with scale 0.5 and offset 0.25, a scroll of 0.5 gives 0.5.
    record.xPosition = std::clamp(double(scrollX->getNormalized()) * xScale + xOffset, 0.0, 1.0);
    record.yPosition = std::clamp(double(scrollY->getNormalized()) * yScale + yOffset, 0.0, 1.0);
    record.xZoom = zoomX->getNormalized();
    record.yZoom = zoomY->getNormalized();
}

void VsNavigation::setPosition(const KeyZoneZoom& record, bool notify) {
    // The values are set without their controller: the owner hears one change at the end.
    if (xScale != 0.0) scrollX->setNormalized(float((record.xPosition - xOffset) / xScale));
    if (yScale != 0.0) scrollY->setNormalized(float((record.yPosition - yOffset) / yScale));
    zoomX->setNormalized(float(record.xZoom));
    zoomY->setNormalized(float(record.yZoom));
    if (notify && owner) owner->update(this, 1);
    changed(1);
}

int32 VsNavigation::getZoomLevelX() const {
    return zoomLevelXOf(zoomX->getNormalized());
}

int32 VsNavigation::getZoomLevelY() const {
    // Adding 0.5 rounds to the nearest step.
    return int32(zoomY->getNormalized() / yZoomStep + 0.5);
}

void VsNavigation::tellChanged() {
    if (owner) owner->update(this, 1);
    changed(1);
}

void VsNavigation::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    const int32 tag = value->getTag();
    if (tag >= kXTag && tag <= kYZoomTag) {
        tellChanged();
        return;
    }
    // A button acts only while its value is nonzero, so its return to 0 doesn't zoom again.
    if (tag < kZoomInXTag || tag > kZoomOutYTag || value->getValue() == 0) return;
    const bool xAxis = tag == kZoomInXTag || tag == kZoomOutXTag;
    const bool zoomIn = tag == kZoomInXTag || tag == kZoomInYTag;
    UValue* zoom = xAxis ? zoomX : zoomY;
    // "yZ" is the visible share, so zooming in lowers it, as the "Zoom In Vertical" command does;
    // "xZ" is a magnification.
    const double step = xAxis ? xZoomStep : yZoomStep;
    // True for X in and Y out, false for X out and Y in.
    const bool raise = xAxis == zoomIn;
    const double n = std::clamp(double(zoom->getNormalized()) + (raise ? step : -step), 0.0, 1.0);
    zoom->setFloatValue(float(zoom->getFloatMax() * n), false);
    zoom->notifyController();
}
