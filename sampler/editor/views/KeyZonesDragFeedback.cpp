/*
 * Shows where dragged samples would land on the key-zone view and records that choice for the
 * drop. On each draw, the key under the pointer, the pointer's height in the view and the Command
 * key are turned into a mapping mode and a number of keys per sample. These go into the import
 * options first and into the outlines second, so the picture agrees with what
 * KeyZonesView::receiveDrop later posts. The same options supply the tooltip text, which is
 * refreshed last.
 */
#include "sampler/editor/views/KeyZonesDragFeedback.h"

#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/views/KeyZonesView.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>

namespace {

constexpr uint32 kOutlineRGB = 0xFF9C13u; // 255, 156, 19

UScheme* currentScheme() {
    UScheme* scheme = UScheme::getCurrentScheme();
    return scheme ? scheme : UScheme::getApplicationOrSystemScheme();
}

void outline(UDrawPort& port, const URect& r, const UColor& colour) {
    port.setPen(UPen(colour));
    port.frameRect(r);
}

URect shrunk(const URect& r, int32 by) {
    return URect(r.left + by, r.top + by, r.right - by, r.bottom - by);
}

} // namespace

KeyZonesDragFeedback::KeyZonesDragFeedback(ImportItems* list, VstSampler* sampler)
    : items(list), options(sampler), dragColour1(kOutlineRGB), dragColour2(0) {
    // The program is read once, so the drop keeps this target for the whole drag; without a
    // sampler it is null and receiveDrop refuses the drop.
    options.targetPatch = sampler ? sampler->getCurrentProgram() : nullptr;
    options.useKeyRoot = false;
    if (UScheme* scheme = currentScheme()) {
        scheme->getNamedColorRGB("keyboardDrag1", kOutlineRGB, dragColour1);
        scheme->getNamedColor("keyboardDrag2", 0, dragColour2);
    }
}

KeyZonesDragFeedback::~KeyZonesDragFeedback() {
    if (items) items->release();
}

void KeyZonesDragFeedback::draw(UDragPack* package, UView* target, const UPoint& point) {
    if (auto* view = dynamic_cast<KeyZonesView*>(target)) drawFeedback(package, view, point);
}

void KeyZonesDragFeedback::drawFeedback(UDragPack* package, KeyZonesView* view, const UPoint& point) {
    view->setDragState(KeyZonesView::kDragMove);
    const int32 height = view->getHeight();
    const int32 key = view->keyAt(point.x);
    const int32 n = items ? std::max(items->getItemCount(), 0) : 0;
    // Runs from 0 at the top to 1 at the bottom; a view with no height counts as the top instead
    // of dividing by zero.
    const float y = height > 0 ? float(point.y) / float(height) : 0.f;
    UController* controller = UController::getController();
    const bool command = controller && (controller->getModifiers() & UKeyCode::kCommand);
    int32 mode, keysPerSample = 1;
    // The bottom quarter puts several samples on one key. A single sample never takes this branch
    // and goes on to the key-by-key modes.
    if (n > 1 && y >= 0.75f)
        mode = command ? ImportOptions::kMapOverlapping : ImportOptions::kMapVelocity;
    else if (command)
        mode = KeyPitch::isBlackKey(key) ? ImportOptions::kMapBlackKeys : ImportOptions::kMapWhiteKeys;
    else {
        mode = ImportOptions::kMapChromatic;
        // In the upper half the range widens with height: y = 0 gives 0.5 * 24 + 1 = 13 keys, y =
        // 0.25 gives 7, and just above the middle gives 1. The max holds a pointer above the view
        // at 13.
        keysPerSample = y >= 0.5f ? 1 : int32((0.5f - std::max(y, 0.f)) * 2 * 12 + 1);
    }
    options.lowKey = options.highKey = key;
    options.lowVelocity = 0;
    options.highVelocity = 127;
    options.mappingMode = mode;
    options.keysPerSample = keysPerSample;

    UDrawPort port(view);
    VstZoneRanges range{key, key, 0, 127};
    CRect r;
    if (mode == ImportOptions::kMapChromatic || mode == ImportOptions::kMapWhiteKeys ||
        mode == ImportOptions::kMapBlackKeys) {
        for (int32 i = 0; i < n; ++i) {
            // With 7 keys per sample from key 60 the ranges run 60-66, 67-73 and so on, cut at
            // 127. The white- and black-key modes keep one key per sample.
            range.keyHigh = std::min(range.keyLow + keysPerSample - 1, 127);
            view->getRangeRect(r, range);
            addToArea(r);
            URect box(r.left, r.top, r.right - 1, r.bottom);
            outline(port, box, UColor(kOutlineRGB));
            outline(port, shrunk(box, 1), dragColour2);
            // Past the top key every further sample lies on the same outline.
            if (range.keyLow >= 127) break;
            int32 next = mode == ImportOptions::kMapChromatic   ? range.keyLow + keysPerSample
                         : mode == ImportOptions::kMapWhiteKeys ? VstSamplerPatch::nextWhiteKey(range.keyLow)
                                                                : VstSamplerPatch::nextBlackKey(range.keyLow);
            next = std::clamp(next, 0, 127);
            range.keyLow = range.keyHigh = next;
        }
    } else if (mode == ImportOptions::kMapOverlapping) {
        view->getRangeRect(r, range);
        addToArea(r);
        port.setBrush(UBrush(dragColour1));
        port.fillRect(r);
        outline(port, r, dragColour2);
        if (r.getWidth() >= 7) outline(port, shrunk(r, 2), dragColour2);
    } else {
        view->getRangeRect(r, range);
        const int32 h = r.getHeight();
        // A range under two pixels high still takes one layer.
        const int32 layers = std::max(1, std::min(h / 2, n));
        // With 100 pixels and 3 samples the layers are 0-34, 33-67 and 66-100: the extra pixel
        // makes neighbours overlap by one, so rounding leaves no gap.
        const float layerHeight = float(h) / float(layers);
        for (int32 i = 0; i < layers; ++i) {
            const int32 top = int32(float(i) * layerHeight);
            const URect layer(r.left, r.top + top, r.right, r.top + int32(float(top) + layerHeight + 1.f));
            outline(port, layer, dragColour1);
            outline(port, shrunk(layer, 1), dragColour2);
        }
        addToArea(r);
    }
    if (UWindow* window = view->getWindow()) UToolTipCollection::getInstance().updateDisplays(window);
}
