/*
 * Shows several envelopes in one view by pointing the inherited envelope member at one slot after
 * another and calling the inherited drawing code for each. The slots and the active index are the
 * real state; envelope is only a working pointer, so drawing, mouse handling and selection each
 * set it again from the active slot before relying on it. Colours follow the same pointer, which
 * is how a curve turns out muted or highlighted. Switching the active slot also keeps the selected
 * point valid for the envelope that comes to the front.
 */
#include "sampler/editor/views/MultiMPEEditor.h"

#include "framework/ui/application/UController.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDrawContext.h"

#include <algorithm>

namespace {

constexpr CColor kGray90{80, 80, 80, 255};

} // namespace

// The base class starts with a null envelope, because the slots are filled later through the
// public array. A count outside 0 to 2 is clamped, so loops up to envelopeCount stay inside that
// array.
MultiMPEEditor::MultiMPEEditor(const CRect& rect, CControlListener* changeListener, int32 controlTag, int32 count,
                               CBitmap* bitmap, uint32 editorStyle)
    : MPEEditor(rect, changeListener, controlTag, nullptr, bitmap, editorStyle),
      envelopeCount(std::clamp(count, int32(0), kMaxEnvelopes)) {
    colors.lineWidth = 2;
    colors.handleStyle = 2;
    colors.shadow = false;
    colors.handleFill = CColor{127, 127, 127, 255};
    colors.handleFrame = CColor{0, 0, 0, 255};
    colors.selectedFrame = CColor{255, 255, 255, 255};
    backColors.lineWidth = 2;
    backColors.handleStyle = 0;
    backColors.shadow = false;
    backColors.textColor = CColor{0, 0, 0, 255};
    backColors.handleFrame = CColor{0, 0, 0, 255};
    backColors.selectedFrame = CColor{255, 255, 255, 255};
    backColors.handleFill = backColors.curveColor = backColors.shadowColor = backColors.attackColor =
        backColors.decayColor = backColors.releaseColor = kGray90;
}

// Null for an index outside the slots in use as well as for an empty slot, so callers need just
// one test.
MultiPointEnvelope* MultiMPEEditor::activeSlot() const {
    if (activeEnvelope < 0 || activeEnvelope >= envelopeCount) return nullptr;
    return envelopes[activeEnvelope];
}

int32 MultiMPEEditor::getPointCount() {
    int32 most = 0;
    for (int32 i = 0; i < envelopeCount; ++i)
        if (envelopes[i]) most = std::max(most, envelopes[i]->getCount());
    return most;
}

// The answer depends on where envelope points at the moment of the call, so it changes during a
// single draw. A null envelope gets the back colours.
EnvelopeColors* MultiMPEEditor::getColors() {
    return envelope && envelope == activeSlot() ? &colors : &backColors;
}

void MultiMPEEditor::selectEnvelope(int32 index) {
    if (index != activeEnvelope) {
        activeEnvelope = index;
        setDirty(true);
        // The selection names a point of the envelope now shown.
        MultiPointEnvelope* shown = activeSlot();
        // An index past the new envelope's end would name no point: with point 5 selected,
        // switching to an envelope of 4 points falls back to point 0.
        if (!shown || selectedPoint >= shown->getCount()) selectedPoint = 0;
        if (style & kMultiSelect) selectOnly(selectedPoint);
    }
    // Done even when the index is unchanged, so a slot whose pointer was replaced is picked up,
    // and the parent is told in that case too.
    envelope = activeSlot();
    sendToParent("Select Envelope");
}

bool MultiMPEEditor::isFocused() {
    UController* controller = UController::getController();
    return controller && controller->getFocus() == this;
}

void MultiMPEEditor::setToolColors(const CColor& tools, const CColor& toolsBack, const CColor& hilite,
                                   const CColor& backHilite) {
    showTools = true;
    toolsBackground = toolsBack;
    colors.guideColor = tools;
    backColors.guideColor = tools;
    colors.selectedFrame = hilite;
    backColors.selectedFrame = backHilite;
    setDirty(true);
}

void MultiMPEEditor::drawBackground(CDrawContext* context) {
    const CRect all(0, 0, size.getWidth(), size.getHeight());
    if (background) {
        background->draw(context, all, UPoint(size.left, size.top));
    } else {
        context->setFillColor(showTools ? toolsBackground : CColor{0, 0, 0, 255});
        context->fillRect(all);
    }
}

void MultiMPEEditor::draw(CDrawContext* context) {
    COffscreenContext* scratch = nullptr;
    if (COffscreenContext* target = beginDrawing(scratch)) {
        drawBackground(target);
        envelope = activeSlot();
        if (envelope && envelope->getCount() > 0) {
            if (hasLoop()) drawLoopRange(target);
            drawExtra(target);
            // From the highest slot down, skipping the active one, so the front curve is painted
            // over the others.
            for (int32 i = envelopeCount - 1; i >= 0; --i) {
                if (i == activeEnvelope || !envelopes[i] || envelopes[i]->getCount() == 0) continue;
                envelope = envelopes[i];
                drawCurve(target, false);
            }
            // The loop leaves envelope on a back slot; without this the grid, the handles and
            // later edits would apply to the wrong envelope.
            envelope = activeSlot();
            if (isSynced()) {
                drawSyncGrid(target);
            } else {
                if (style & kTimeRuler) drawTimeRuler(target);
                if (style & kPhaseLines) drawPhaseLines(target);
            }
            // Without kHandlesWithFocus the handles are shown regardless of focus; with it they
            // depend on the focus, which is why losing it marks the view dirty.
            drawCurve(target, !(style & kHandlesWithFocus) || isFocused());
            if (hasLoop()) drawLoopMarkers(target);
            if (hoverPoint >= 0) drawPointInfo(target);
        }
        endDrawing(context, target, scratch);
    }
    setDirty(false);
}

void MultiMPEEditor::mouse(CDrawContext* context, UPoint& where) {
    envelope = activeSlot();
    if (!context || !envelope) return;
    // An empty envelope gets a point first, so that the tracking below has something to work on.
    if (envelope->getCount() == 0) envelope->insertPoint(-1);
    if (UController* controller = UController::getController()) controller->setFocus(this);
    // An exact comparison: a right click with a further button or modifier bit set is not taken as
    // a switch and goes on to the tracking.
    if (context->getMouseButtons() == CDrawContext::kRButton) {
        // Switching needs a second envelope to switch to.
        if (envelopeCount == kMaxEnvelopes) {
            selectEnvelope((activeEnvelope + 1) % envelopeCount);
            notifyListener();
        }
        return;
    }
    // The tracking methods work in view coordinates, with the view's top left corner at 0, 0. Loop
    // markers get the press first, and points are tracked only if no marker took it.
    UPoint local(where.x - size.left, where.y - size.top);
    if (hasLoop() && trackLoopMarkers(context, local)) return;
    trackPoints(context, local);
}
