// The sound page's envelope editors: making them for the skin, what their edits copy and report,
// the zoom coupling, and the overview's path.

#include "sampler/editor/VsSoundEditorController.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/values/UValue.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/VsMacroController.h"
#include "sampler/editor/views/COffsetZoomControl.h"
#include "sampler/editor/views/MultiMPEEditor.h"
#include "sampler/editor/views/WaveMultiMPEEditor.h"
#include "sampler/editor/views/StepEnvelopeEditor.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/plugin/VstSampler.h"

#include <cmath>
#include <cstring>

namespace {

// The zone parameters of the filter (0) and amplitude (1) envelopes.
struct EnvelopeParameters {
    // firstDuration, firstLevel and firstCurve each start a run of kPointParameters consecutive
    // indices; the other fields name single parameters.
    int32 attack, decay, firstDuration, firstLevel, firstCurve, sustain, release;
};
// Rows are indexed by envelope number. attack equals firstDuration and decay is the index after
// it, so both also lie in the duration run: for the filter, durations are 138 to 145, levels 146
// to 153 and curves 194 to 201.
constexpr EnvelopeParameters kEnvelopeParameters[2] = {{138, 139, 138, 146, 194, 241, 242},
                                                       {154, 155, 154, 162, 202, 239, 240}};
constexpr int32 kPointParameters = 8;
constexpr int32 kOverviewFramesPerPoint = 16;

// The colour of that name in the current scheme; the standard colour 0 when it has none.
CColor schemeColor(const char* name) {
    // Stays in force when there is no current scheme at all; a failed lookup resets it explicitly,
    // whatever the lookup left in it.
    UColor color(0);
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (!scheme->findColor(name, color)) color = UColor(0);
    return CColor::fromColor(color);
}
// A single bit in the envelope's flags, tested and cleared by mask so that the other flags
// survive.
constexpr int32 kLoopFlag = 4;

// Host numbers begin with the global parameters, followed by one block of kZoneParameterCount per
// part. z must be below that count, or the result falls into the next part's block.
int32 hostIndex(VstSampler* sampler, int32 z) {
    return z + sampler->currentEditPart * VstSampler::kZoneParameterCount + VstSampler::kGlobalParameterCount;
}

} // namespace

// Only addresses are compared. Clearing the pointer also lets createView make that editor again,
// since it builds each one only while its pointer is null.
bool VsSoundEditorController::forgetView(CmObject* sender) {
    if (envelopeEditor && sender == static_cast<CmObject*>(envelopeEditor)) {
        envelopeEditor = nullptr;
        // The zoom control is given up together with the envelope editor, so valueChanged and
        // updateZoomControl stop using it and a new one can be made.
        zoomControl = nullptr;
    } else if (stepEditor && sender == static_cast<CmObject*>(stepEditor)) {
        stepEditor = nullptr;
    } else {
        return false;
    }
    // The view goes away without dropping its dependents: a later object at its address must not
    // reach this page.
    sender->removeDependent(this);
    return true;
}

// Reads the value from the current zone and writes the same value back through the plug-in object.
// The zone must therefore already hold the edited value when this is called; without a zone
// nothing is reported.
void VsSoundEditorController::reportParameter(int32 index) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSample* zone = currentZone();
    if (sampler && zone) sampler->setSampleParameter(index, zone->getParameter(uint32(index)), false);
}

UView* VsSoundEditorController::createView(FViewNode* description, UIDescription* skin) {
    if (!description) return nullptr;
    const char* name = description->getName().str();
    if (!name) return nullptr;
    const CRect frame(description->getRect());
    if (std::strcmp(name, "mpeEditor") == 0 && !envelopeEditor) {
        auto* waves = new WaveMultiMPEEditor(frame, this, 0, 2, nullptr, 13);
        // The editor gets the address of the page's own member, so refreshOverview can change the
        // waveform in place without handing it over again.
        waves->setOverview(&waveOverview);
        waves->setToolColors(schemeColor("envelopeTools"), schemeColor("envelopeToolsBack"),
                             schemeColor("envelopeHilite"), schemeColor("envelopeHilite"));
        envelopeEditor = waves;
        // The skin may create the editor and the zoom control in either order; whichever comes
        // second makes the link, here or in the zoom control's branch.
        if (zoomControl) envelopeEditor->setZoomControl(zoomControl);
        refreshSound();
        VstSample* zone = currentZone();
        // Slot 0 is the filter envelope and slot 1 the amplitude envelope, the numbering
        // selectedEnvelope and envelopeEdited use. Without a zone both slots are null.
        for (int32 a = 0; a < 2; a++)
            envelopeEditor->envelopes[a] =
                zone ? zone->getEnvelope(a == 1 ? VstSampleParameters::kEnvelopeDca : VstSampleParameters::kEnvelopeDcf)
                     : nullptr;
        envelopeEditor->selectEnvelope(selectedEnvelope);
        if (presets) presets->setCategory(0);
        // forgetView relies on this registration to hear of the view, and undoes it.
        envelopeEditor->addDependent(this);
        updateEnvelopeSelection();
        return envelopeEditor;
    }
    if (std::strcmp(name, "mpeOffsetZoom") == 0 && !zoomControl) {
        // With the skin's "scrollbar" bitmaps the control is drawn from them; otherwise the plain
        // control is made.
        UBitmapCollection* bitmaps = skin ? skin->getBitmapCollection("scrollbar") : nullptr;
        zoomControl = bitmaps ? new CBitmapOffsetZoomControl(frame, this, 0, bitmaps)
                              : new COffsetZoomControl(frame, this, 0, nullptr, nullptr, 2048);
        zoomControl->handleColour = schemeColor("envelopeToolsBack");
        zoomControl->gripColour = schemeColor("envelopeHilite");
        if (envelopeEditor) envelopeEditor->setZoomControl(zoomControl);
        updateZoomControl();
        return zoomControl;
    }
    if (std::strcmp(name, "stepEditor") == 0 && !stepEditor) {
        stepEditor = new StepEnvelopeEditor(frame, this, 0, nullptr);
        stepEditor->lineColor = schemeColor("envelopeGrid");
        stepEditor->barColor = schemeColor("envelopeToolsBack");
        // A new editor starts from the page's present snap setting instead of its own default.
        stepEditor->setSnap(getTagValue(kStepSnapTag) > 0);
        VstSample* zone = currentZone();
        stepEditor->setSteps(zone ? zone->getStepEnvelope() : nullptr);
        refreshSound();
        if (presets) presets->setCategory(2);
        stepEditor->addDependent(this);
        updateEnvelopeSelection();
        return stepEditor;
    }
    return nullptr;
}

void VsSoundEditorController::valueChanged(CControl* control) {
    VstSample* zone = currentZone();
    if (!zone || !control) return;
    if (stepEditor && control == stepEditor) {
        copyStepEnvelope(zone->getStepEnvelope());
        return;
    }
    if (envelopeEditor && control == envelopeEditor) {
        // The flag is read and cleared before the edit is handled, so one drag end counts for one
        // change only.
        const bool ended = envelopeEditor->gestureEnded;
        envelopeEditor->gestureEnded = false;
        envelopeEdited(envelopeEditor->activeEnvelope, envelopeEditor->changeCode, ended);
        return;
    }
    if (zoomControl && control == zoomControl && envelopeEditor) {
        // The two scales run in opposite directions: a control value of 0.75 sets the editor to
        // 0.25.
        envelopeEditor->setZoom(1.0 - zoomControl->getZoom());
        const MultiPointEnvelope* shown = envelopeEditor->getEnvelope();
        // The control's offset is a share of the whole envelope: 0.25 with a total duration of 8
        // gives an offset of 2. Without a shown envelope the offset is 0.
        envelopeEditor->setOffset(zoomControl->getOffset() * (shown ? shown->getTotalDuration() : 0.0));
    }
}

void VsSoundEditorController::envelopeEdited(int32 a, int32 kind, bool dragEnded) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSample* zone = currentZone();
    // Also guards the table lookup below, which has rows for 0 and 1 only.
    if (!sampler || !zone || a < 0 || a > 1) return;
    const EnvelopeParameters& p = kEnvelopeParameters[a];
    MultiPointEnvelope* envelope =
        zone->getEnvelope(a == 1 ? VstSampleParameters::kEnvelopeDca : VstSampleParameters::kEnvelopeDcf);
    // A drag's end skips the copying and reporting but still runs the steps after the switch: the
    // macro page's update, the loop check and the zoom control.
    if (!dragEnded) {
        switch (kind) {
        // Returns at once, because nothing has changed yet that the steps after the switch would
        // have to follow.
        case MPEEditor::kDragBegins:
            sampler->captureParameterBase(p.attack, nullptr);
            return;
        // Loop markers are copied with the envelope and have no zone parameter reported here.
        case MPEEditor::kLoopStartMoved:
        case MPEEditor::kLoopEndMoved:
            if (envelope) sampler->copyEnvelopeToSelection(envelope, a);
            break;
        // The second argument selects what is copied: 2 or 3 for a bend in the filter or amplitude
        // envelope, where the other cases pass 0 or 1. The eight curve parameters are then
        // reported.
        case MPEEditor::kBendChanged:
            if (envelope) sampler->copyEnvelopeToSelection(envelope, 2 + a);
            for (int32 i = 0; i < kPointParameters; i++)
                reportParameter(p.firstCurve + i);
            break;
        // One parameter carries the whole change, so the envelope is not copied; reportParameter
        // brings the value to the selection. Moving the second point of the amplitude envelope,
        // for example, reports index 155.
        case MPEEditor::kPoint1Time:
        case MPEEditor::kPoint2Time:
        case MPEEditor::kSustainLevel: {
            const int32 index = kind == MPEEditor::kPoint1Time   ? p.attack
                                : kind == MPEEditor::kPoint2Time ? p.decay
                                                                 : p.sustain;
            // Parameters past the part's host numbers (the sustain level) take the attack's gesture:
            // their own index would name another part's parameter.
            const int32 gesture = index < VstSampler::kZoneParameterCount ? index : p.attack;
            sampler->beginEdit(hostIndex(sampler, gesture));
            reportParameter(index);
            sampler->endEdit(hostIndex(sampler, gesture));
            break;
        }
        case MPEEditor::kLastPointTime:
            // The release is reported inside a gesture on the attack parameter.
            sampler->beginEdit(hostIndex(sampler, p.attack));
            reportParameter(p.release);
            sampler->endEdit(hostIndex(sampler, p.attack));
            break;
        // Any other change may touch every point, so the envelope is copied and all 24 point
        // parameters are reported: duration, level and curve for each of eight points.
        default:
            if (envelope) sampler->copyEnvelopeToSelection(envelope, a);
            for (int32 i = 0; i < kPointParameters; i++) {
                reportParameter(p.firstDuration + i);
                reportParameter(p.firstLevel + i);
                reportParameter(p.firstCurve + i);
            }
            break;
        }
    }
    // editor cannot be null here: without it sampler would be null and the method would have
    // returned.
    if (IController* macro = editor->getController("macro")) {
        FMessage update("updateEnvelopes");
        macro->notify(&update);
    }
    // A loop needs its start before its end. With both at point 3, for example, the loop flag is
    // cleared and the page's loop switch is set to 0 to match.
    if (envelope && (envelope->getFlags() & kLoopFlag) && envelope->getLoopStart() >= envelope->getLoopEnd()) {
        envelope->setFlags(envelope->getFlags() & ~kLoopFlag);
        setTagValue(kMpeLoopTag, 0);
    }
    updateZoomControl();
}

// The cube root spreads the zoom range over the control. With 5 points the span is 3.99: a factor
// of 0.25 gives q = 3.99 and the value 0, a factor of 1 gives about 0.37, and a factor of 100
// gives 1. One point or none leaves no span and returns 0.
float VsSoundEditorController::zoomValueFor(int32 pointCount, double zoomFactor) {
    const double q = zoomFactor > 0.0 ? 1.0 / zoomFactor - 0.01 : -0.01;
    const double span = double(pointCount) - 1.01;
    if (span <= 0.0) return 0.0f;
    return float(1.0 - std::cbrt(q / span));
}

void VsSoundEditorController::updateZoomControl() {
    if (!zoomControl || !envelopeEditor) return;
    const float value = zoomValueFor(envelopeEditor->getPointCount(), envelopeEditor->getZoomFactor());
    // An unchanged value causes no redraw.
    if (value != zoomControl->getZoom()) {
        zoomControl->setZoomQuietly(value);
        zoomControl->setDirty(true);
    }
}

int32 VsSoundEditorController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("updateEnvelopes")) {
        if (envelopeEditor) envelopeEditor->setDirty(true);
        return 1;
    }
    if (message->hasName("Select Envelope")) {
        // Without the envelope editor the previous selection is kept, but the page is still
        // refreshed.
        if (envelopeEditor) selectedEnvelope = envelopeEditor->activeEnvelope;
        refreshSound();
        updateEnvelopeSelection();
        return 1;
    }
    if (message->hasName("Grid Changed")) {
        int32 denominator = envelopeEditor ? envelopeEditor->grid.division : 1;
        int32 index = 0;
        // Finds the smallest power of two not below the denominator: 8 gives index 3, 6 also gives
        // 3, and 1 or less gives 0. The limit of 30 keeps the shift within int32.
        while (index < 30 && (int32(1) << index) < denominator)
            index++;
        setTagValue(kMpeGridDenomTag, index);
        return 1;
    }
    return VsEditorController::notify(message);
}

void VsSoundEditorController::setOverviewPath(const char* path) {
    // Compares addresses, not text: only the stored string itself is skipped, and equal text held
    // elsewhere is copied again.
    if (path && hasOverviewPath && path == overviewPath.c_str()) return;
    hasOverviewPath = path != nullptr;
    overviewPath = path ? path : "";
}

// Compares the path's text, so two zones using the same sample file share one overview.
// hasOverviewPath keeps "no path" apart from an empty one.
bool VsSoundEditorController::isOverviewOf(const VstSample* zone) const {
    const VstPath* path = zone ? zone->getSamplePath() : nullptr;
    const char* text = path ? path->getPath() : nullptr;
    return hasOverviewPath && text && overviewPath == text;
}

void VsSoundEditorController::refreshOverview() {
    VstSample* zone = currentZone();
    const VstPath* path = zone ? zone->getSamplePath() : nullptr;
    if (!envelopeEditor || !path || !path->getPath()) {
        waveOverview.clear();
        // Forgetting the path makes the next zone load its waveform even if it uses the same file
        // as before.
        setOverviewPath(nullptr);
        return;
    }
    if (isOverviewOf(zone)) return;
    {
        UWaitCursor wait;
        // A file that does not open leaves no waveform, not the last sample's.
        if (!waveOverview.loadFile(path, 0, kOverviewFramesPerPoint)) waveOverview.clear();
    }
    // Stored after a failed load too, so a file that does not open is not tried again on every
    // refresh, only once the path changes. overviewReads counts such attempts as well.
    setOverviewPath(path->getPath());
    overviewReads++;
    envelopeEditor->setDirty(true);
}
