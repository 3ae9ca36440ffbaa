/*
 * Converts between step indices and pixel positions, and keeps a zoom factor in line with an
 * integer value that a control can edit. Only steps with a size of their own are stored, ordered
 * by index; the gaps between them count as unitSize each. Zoom changes meet in setZoom, which
 * clamps, moves the zoom value and notifies, while update takes the opposite way from an edited
 * value back to a zoom. The two use inverse formulas and have to be changed together.
 */
#include "framework/ui/views/UScale.h"

#include "framework/foundation/FMessage.h"

#include <algorithm>
#include <cmath>

UScale::UScale(double initialZoom, double min, double max)
    : minZoom(min), maxZoom(max), zoomValue(new UIntValue(0, kZoomSteps)) {
    setZoom(initialZoom);
    // Switched on only after the first setZoom, so setting the initial zoom neither raises
    // kZoomChanged nor notifies.
    notificationsOn = true;
}

UScale::UScale(const UScale& other)
    : CmObject(other), sizes(other.sizes), notificationsOn(other.notificationsOn), ownerData1(other.ownerData1),
      ownerData2(other.ownerData2), unitSize(other.unitSize), zoom(other.zoom), minZoom(other.minZoom),
      maxZoom(other.maxZoom), zoomValue(new UIntValue(0, kZoomSteps)), editReceiver(other.editReceiver) {
    zoomValue->setValue(other.zoomValue->getValue());
    zoomValue->setWantsEditMessages(other.zoomValue->wantsEditMessages());
}

UScale::~UScale() {
    // Others may still hold a reference to the value and keep it alive, so it must not go on
    // pointing to this scale. A controller set by someone else is left in place.
    if (zoomValue && zoomValue->getController() == this) zoomValue->setController(nullptr, 0, false);
    releaseObject(zoomValue);
}

bool UScale::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf("UScale")) return false;
    const auto& scale = *static_cast<const UScale*>(other);
    if (scale.minZoom != minZoom || scale.maxZoom != maxZoom || scale.zoom != zoom || scale.unitSize != unitSize ||
        scale.sizes.getCount() != sizes.getCount())
        return false;
    // Both lists are ordered by index, so records compare pairwise. Sizes need their own test
    // because UTab's operator== looks at the index alone.
    for (int32 i = 0; i < sizes.getCount(); i++)
        if (scale.sizes.at(i).index != sizes.at(i).index || scale.sizes.at(i).size != sizes.at(i).size) return false;
    return true;
}

void UScale::onChanged() {
    flags &= uint16(~kZoomChanged);
}

void UScale::update(CmObject* sender, int32 message) {
    if (!zoomValue || sender != zoomValue) return;
    const double n = double(float(zoomValue->getNormalized()));
    // Squaring gives finer control near the minimum. In a range of 1 to 5, the middle of the value
    // (0.5) gives 1 + 4 * 0.25 = 2, not 3.
    const double z = minZoom + (maxZoom - minZoom) * n * n;
    if (z != zoom) setZoom(z);
}

int32 UScale::notify(FMessage* message) {
    if (message && editReceiver && (message->hasName(UValue::kBeginEdit) || message->hasName(UValue::kEndEdit)) &&
        zoomValue && message->getObject(UValue::kValueArgument) == zoomValue) {
        // The receiver gets the scale along with the message, so it can tell whose zoom is being
        // edited.
        message->setObject("Scale", this, 0);
        editReceiver->notify(message);
        return 1;
    }
    return CmObject::notify(message);
}

void UScale::setZoom(double newZoom) {
    zoom = std::min(std::max(newZoom, minZoom), maxZoom);
    // An empty range has its zoom at the root of the range.
    const double span = maxZoom - minZoom;
    // The inverse of the formula in update: zoom 2 in a range of 1 to 5 gives sqrt(1 / 4) = 0.5.
    const double normalized = span > 0 ? std::sqrt((zoom - minZoom) / span) : 0.0;
    zoomValue->setNormalized(float(normalized));
    if (notificationsOn) {
        flags |= kZoomChanged;
        changed(1);
    }
}

UIntValue* UScale::getZoomValue() {
    zoomValue->setController(this, 0, false);
    return zoomValue;
}

bool UScale::setZoomRange(double min, double max) {
    if (min >= max || (min == minZoom && max == maxZoom)) return false;
    minZoom = min;
    maxZoom = max;
    // Clamps the zoom to the new range and also moves the value, since the same zoom sits
    // elsewhere in it: 2 is at 0.5 in 1 to 5 but at 1.0 in 1 to 2.
    setZoom(zoom);
    return true;
}

void UScale::setUnitSize(int32 pixels) {
    unitSize = std::max(pixels, int32(1));
    changedWhenOn();
}

// For a stored index only the size changes, and an equal size notifies nobody. With 3 and 7
// stored, a new index 5 leaves 3, 5 and 8.
void UScale::setIndexSize(int32 index, int32 size) {
    for (int32 i = 0; i < sizes.getCount(); i++) {
        UTab& tab = sizes.at(i);
        if (tab.index != index) continue;
        if (tab.size != size) {
            tab.size = size;
            changedWhenOn();
        }
        return;
    }
    // Shifting every greater index by one keeps the order, so the new record finds its place after.
    for (int32 i = 0; i < sizes.getCount(); i++)
        if (sizes.at(i).index > index) sizes.at(i).index++;
    sizes.add(UTab{index, size});
    changedWhenOn();
}

// The greater indices move down even if this index had no size of its own: with 3 and 8 stored,
// removing 5 leaves 3 and 7.
void UScale::removeIndex(int32 index) {
    for (int32 i = 0; i < sizes.getCount(); i++)
        if (sizes.at(i).index == index) {
            sizes.removeAt(i);
            break;
        }
    for (int32 i = 0; i < sizes.getCount(); i++)
        if (sizes.at(i).index > index) sizes.at(i).index--;
}

void UScale::removeAllSizes() {
    sizes.removeAll();
    changedWhenOn();
}

// Gives the end of the step, counting steps from 1. With a unit of 20 and step 3 sized 50, index 2
// gives 40, index 3 gives 90 and index 5 gives 130.
bool UScale::positionOfIndex(int32 index, int32& position) const {
    position = 0;
    int32 last = 0;
    for (int32 i = 0; i < sizes.getCount(); i++) {
        const UTab& tab = sizes.at(i);
        if (tab.index > index) break;
        if (tab.index - last - 1 > 0) position += (tab.index - last - 1) * unitSize;
        position += tab.size;
        last = tab.index;
    }
    if (last < index) position += (index - last) * unitSize;
    return true;
}

// Counts the steps that end at or before the position. With a unit of 20 and step 3 sized 50, 30
// gives 1, 45 gives 2 and 130 gives 5.
bool UScale::indexAtPosition(int32 position, int32& index) const {
    index = 0;
    int32 covered = 0;
    int32 last = 0;
    for (int32 i = 0; i < sizes.getCount(); i++) {
        const UTab& tab = sizes.at(i);
        const int32 gap = tab.index - last - 1;
        if (gap > 0) {
            if (position < covered + gap * unitSize) {
                index += (position - covered) / unitSize;
                return true;
            }
            index += gap;
            covered += gap * unitSize;
        }
        covered += tab.size;
        if (position < covered) return true;
        index += 1;
        last = tab.index;
    }
    index += (position - covered) / unitSize;
    // False is not a failure: the index is set, counted on in unit steps past the last stored
    // size. With no sizes stored, this is the only way out.
    return false;
}
