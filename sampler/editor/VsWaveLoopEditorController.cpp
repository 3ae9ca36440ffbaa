/*
 * Keeps the controls of the wave page, its three wave views and the zoom navigation in step with
 * the sampler's current zone. A control change arrives in update(), is written to the zone by one
 * of the change methods, and for sample and loop edits refresh() then loads the zone back into the
 * controls. The visible range lives both in the navigation and in two frame values:
 * syncFromNavigation() and changeVisibleRange() carry it one way and the other. The program's
 * record keeps the view, and restoreNavigation() brings it back.
 */
#include "sampler/editor/VsWaveLoopEditorController.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"
#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/views/VsNavigation.h"
#include "sampler/editor/views/VsWaveLoopView.h"
#include "sampler/editor/views/VsWaveOverview.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AudioFile.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSampleLoop.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// A first upper limit only: setWaveSource() replaces it with the stream's frame count.
constexpr int32 kFrameMax = 100000000;
// Modifier bits tested against UController::getCurrentModifiers(). Option widens a loop mode
// change to further zones and lets a start offset edit adjust the preload; Command clears the
// previously edited loop or copies the sustain loop to the release loop.
constexpr int32 kOption = 2;
constexpr int32 kCommand = 4;

CRect frameOf(FViewNode* description) {
    const URect r = description->getRect();
    return CRect(r.left, r.top, r.right, r.bottom);
}

// The list index is stored as the loop's mode, so the order must stay: 0 is off, and refresh()
// opens the loop fields for 1 and 2 only. The null ends the list, as no count is passed.
const char* const kLoopModes[] = {" --- OFF --- ",  "Loop Until Release", "Loop Once",
                                  "Play Until End", "Play Reverse",       nullptr};
const char* const kReleaseModes[] = {" --- OFF --- ", "Continuous", "Single", nullptr};

} // namespace

VsWaveLoopEditorController::VsWaveLoopEditorController(KorvelEditor* owner)
    : VsEditorController(owner), navigation(new VsNavigation) {
    if (editor) editor->addDependent(this);
    navigation->setOwner(this);
    navigation->yScale = 1.0;
    // With 0.01 a zoom level is a whole percent, which syncFromNavigation() and
    // restoreNavigation() rely on when they divide by 100.
    navigation->xZoomStep = 0.01;
    // Values added to the activator are enabled and disabled together, depending on whether there
    // is a current zone.
    auto frame = [this](int32 tag, const char* name) { activator.add(addIntValue(0, kFrameMax, this, tag, name)); };
    auto button = [this](int32 tag, const char* name) { activator.add(addBoolValue(this, tag, name)); };
    frame(kStartOffsetTag, "startOffset");
    button(kSelectStartOffsetTag, "selectStartOffset");
    frame(kEndOffsetTag, "endOffset");
    button(kSelectEndOffsetTag, "selectEndOffset");
    frame(kLengthTag, "length");
    activator.add(addIntValue(0, VstSampleParameters::kMaxStartRange, this, kRangeStartTag, "rangeStart"));
    activator.add(addValue(new UStringListValue(kLoopModes), this, kLoop1Tag + kLoopMode, "modeLoop1"));
    activator.add(addValue(new UStringListValue(kReleaseModes), this, kLoop2Tag + kLoopMode, "modeLoop2"));
    frame(kLoop1Tag + kLoopStart, "startLoop1");
    frame(kLoop2Tag + kLoopStart, "startLoop2");
    button(kSelectStartLoop1Tag, "selectStartLoop1");
    button(kSelectStartLoop2Tag, "selectStartLoop2");
    frame(kLoop1Tag + kLoopEnd, "endLoop1");
    frame(kLoop2Tag + kLoopEnd, "endLoop2");
    button(kSelectEndLoop1Tag, "selectEndLoop1");
    button(kSelectEndLoop2Tag, "selectEndLoop2");
    frame(kLoop1Tag + kLoopFade, "fadeLoop1");
    frame(kLoop2Tag + kLoopFade, "fadeLoop2");
    activator.add(addIntValue(-100, 100, this, kLoop1Tag + kLoopTune, "tuneLoop1"));
    activator.add(addIntValue(-100, 100, this, kLoop2Tag + kLoopTune, "tuneLoop2"));
    button(kSelectedLoopATag, "selectedLoopA");
    button(kSelectedLoopBTag, "selectedLoopB");
    button(kShowAllChannelTag, "showAllChannel");
    char name[24];
    // The channel tags are consecutive from kShowChannelTag, and other methods compute a channel
    // from its tag.
    for (int32 c = 0; c < 6; c++) {
        std::snprintf(name, sizeof name, "showChannel%d", int(c));
        button(kShowChannelTag + c, name);
    }
    button(kSelectLoop1Tag, "selectLoop1");
    button(kSelectLoop2Tag, "selectLoop2");
    button(kPlayLoop1Tag, "playLoop1");
    button(kPlayLoop2Tag, "playLoop2");
    // These four stay out of the activator, so refresh() does not disable them when no zone is
    // selected.
    addIntValue(0, 100, this, kVisibleLeftTag, "waveVisibleLeft");
    addIntValue(0, 100, this, kVisibleRightTag, "waveVisibleRight");
    addBoolValue(this, kSnapToZeroTag, "waveSnapToZero");
    addBoolValue(this, kContextMenuTag, "openContextMenu");
    // Set before the wave view exists; createView() hands the state over to it.
    setTagValue(kSnapToZeroTag, 1);
    // There are no views yet, so this takes the early exit of refresh() and puts the page in its
    // empty state.
    refresh();
}

// The clone shares the navigation and takes a reference of its own, which its destructor gives
// back. The navigation's owner is left unchanged.
VsWaveLoopEditorController::VsWaveLoopEditorController(const VsWaveLoopEditorController& other)
    : VsEditorController(other), navigation(other.navigation), activator(other.activator), overview(other.overview),
      waveView(other.waveView), scaleView(other.scaleView), waveSource(other.waveSource), audioFile(nullptr) {
    // The audio file stays with the original; the clone opens its own on the next source.
    navigation->addRef();
}

VsWaveLoopEditorController::~VsWaveLoopEditorController() {
    if (editor) editor->removeDependent(this);
    for (CView* view : {static_cast<CView*>(overview), static_cast<CView*>(waveView), static_cast<CView*>(scaleView)})
        if (view) view->removeDependent(this);
    if (VstSampler* sampler = editor ? editor->getSampler() : nullptr) sampler->stopPreview();
    if (audioFile) audioFile->release();
    // A clone going away must not clear the owner when that is another controller. This comes
    // before release(), which may free the navigation.
    if (navigation->getOwner() == this) navigation->setOwner(nullptr);
    navigation->release();
}

VstSample* VsWaveLoopEditorController::currentZone() const {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    return sampler ? sampler->getCurrentSample() : nullptr;
}

VstSamplerPatch* VsWaveLoopEditorController::currentProgram() const {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    return sampler ? sampler->getCurrentProgram() : nullptr;
}

// Bit 0 of the program's wave view mode is the edited loop, 0 or 1; without a program it is 0.
int32 VsWaveLoopEditorController::editedLoop() const {
    VstSamplerPatch* program = currentProgram();
    return program ? program->getWaveViewMode() & 1 : 0;
}

// Frame counts are held in int32 values here, so a longer stream is capped at INT32_MAX; no zone
// or no stream gives 0.
int32 VsWaveLoopEditorController::streamLength() const {
    VstSample* zone = currentZone();
    AFileStream* stream = zone ? zone->getStream() : nullptr;
    return stream ? int32(std::min<int64>(stream->getFrameCount(), INT32_MAX)) : 0;
}

int32 VsWaveLoopEditorController::tagValue(int32 tag) {
    UValue* value = findValue(tag);
    return value ? value->getValue() : 0;
}

void VsWaveLoopEditorController::changeValue(int32 tag, int32 value) {
    if (UValue* v = findValue(tag)) v->setAndNotify(value);
}

bool VsWaveLoopEditorController::performCommand(const char* category, const char* name) {
    if (!is(category, "Navigate")) return false;
    if (is(name, "Zoom In") || is(name, "Zoom Out")) {
        if (UValue* zoom = navigation->getValue(is(name, "Zoom In") ? "zoomInX" : "zoomOutX")) zoom->setAndNotify(1);
        return true;
    }
    if (is(name, "Zoom In Vertical") || is(name, "Zoom Out Vertical")) {
        // Zooming in lowers the value, matching syncFromNavigation(), where a smaller yZoom gives
        // a larger vertical zoom.
        if (UValue* zoom = navigation->getValue("yZ"))
            zoom->setFloatValue(zoom->getFloatValue() + (is(name, "Zoom In Vertical") ? -1.0f : 1.0f), true);
        return true;
    }
    return false;
}

IController* VsWaveLoopEditorController::getController(const char* name) {
    return is(name, "navigation") ? navigation : nullptr;
}

// Builds each view on the first request for its name; while that view exists, another request gets
// null. Registering as a dependent lets update() clear the pointer when the view is destroyed,
// after which a new one can be built.
UView* VsWaveLoopEditorController::createView(FViewNode* description, UIDescription* skin) {
    if (!description) return nullptr;
    const FString& name = description->getName();
    if (name == "overview" && !overview) {
        CBitmap* bitmap = CBitmap::fromName("bmWaveOverview");
        overview = new VsWaveOverview(frameOf(description), this, bitmap);
        if (bitmap) bitmap->release();
        overview->maxSpan = kMaxVisibleFrames;
        overview->addDependent(this);
        restoreNavigation();
        return overview;
    }
    if (name == "waveloopview" && !waveView) {
        waveView = new VsWaveLoopView(frameOf(description), this, nullptr);
        // The switch may have been changed before this view existed.
        waveView->snapToZero = tagValue(kSnapToZeroTag) > 0;
        waveView->addDependent(this);
        // Until both the overview and the scale view exist, refresh() keeps the page empty, so
        // each later view calls it again.
        refresh();
        return waveView;
    }
    if (name == "wavexscaleview" && !scaleView) {
        CBitmap* bitmap = CBitmap::fromName("bmWaveXScaleView");
        scaleView = new VsWaveXScaleView(frameOf(description), this, bitmap);
        if (bitmap) bitmap->release();
        scaleView->addDependent(this);
        refresh();
        return scaleView;
    }
    return nullptr;
}

// Takes the stream to show, or null for none. Only a different stream reopens the file, while
// limits, visible range and channel buttons are worked out on each call.
void VsWaveLoopEditorController::setWaveSource(AFileStream* stream) {
    if (stream != waveSource) {
        waveSource = stream;
        if (audioFile) audioFile->release();
        audioFile = nullptr;
        if (stream && stream->getPath()) {
            audioFile = new AudioFile(stream->getPath());
            // A file that cannot be opened leaves audioFile null; playLoop() then returns without
            // playing.
            if (!audioFile->open(VstFileStream::kModeRead)) {
                audioFile->release();
                audioFile = nullptr;
            }
        }
        if (waveView) waveView->setSampleStream(stream, audioFile);
        if (overview) overview->setSampleStream(stream, audioFile);
    }
    const int32 n = stream ? int32(std::min<int64>(stream->getFrameCount(), INT32_MAX)) : 0;
    // A stream of 0 or 1 frames still leaves the navigation an extent to scale by.
    const int32 extent = std::max(n / 2, 1);
    // Compared before setResolution() overwrites the old extent. A stream of 1000 frames has the
    // extent 500.
    const bool newExtent = extent != navigation->getResolution();
    navigation->setResolution(extent);
    // The limits come before the navigation is read, because normalized positions become frame
    // numbers through them.
    for (int32 tag :
         std::initializer_list<int32>{kStartOffsetTag, kEndOffsetTag, kLengthTag, kLoop1Tag + kLoopStart,
                                      kLoop1Tag + kLoopEnd, kLoop1Tag + kLoopFade, kLoop2Tag + kLoopStart,
                                      kLoop2Tag + kLoopEnd, kLoop2Tag + kLoopFade, kVisibleLeftTag, kVisibleRightTag})
        if (UValue* value = findValue(tag)) value->setMax(n);
    // Positions held in the old extent come back from the program's record.
    if (stream && newExtent && currentProgram())
        restoreNavigation();
    else
        syncFromNavigation();
    const int32 channels = stream ? stream->getChannels() : 0;
    // Only channels the stream has can be chosen: with two channels, buttons 0 and 1 are enabled
    // and 2 to 5 are not.
    for (int32 c = 0; c < 6; c++)
        if (UValue* value = findValue(kShowChannelTag + c)) value->setEnabled(c < channels);
    if (UValue* all = findValue(kShowAllChannelTag)) all->setEnabled(channels > 0);
}

// Reloads the page from the current zone. Without a zone, or while the overview or scale view is
// absent, it drops the source, stops the preview and zeroes the play and offset values. The wave
// view is optional and checked separately.
void VsWaveLoopEditorController::refresh() {
    VstSample* zone = currentZone();
    activator.setAllEnabled(zone != nullptr);
    for (int32 c = 0; c < 6; c++)
        setTagValue(kShowChannelTag + c, 0);
    setTagValue(kShowAllChannelTag, 0);
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (!zone || !overview || !scaleView) {
        setWaveSource(nullptr);
        if (sampler) sampler->stopPreview();
        setTagValue(kPlayLoop1Tag, 0);
        setTagValue(kPlayLoop2Tag, 0);
        setTagValue(kStartOffsetTag, 0);
        setTagValue(kEndOffsetTag, 0);
        return;
    }
    refreshing = true;
    const int32 set = zone->loopSet;
    setTagValue(kSelectedLoopATag, set == 0 ? 1 : 0);
    setTagValue(kSelectedLoopBTag, set == 1 ? 1 : 0);
    // A changed loop plays at once.
    if (tagValue(kPlayLoop1Tag))
        playLoop(zone, 0, true);
    else if (tagValue(kPlayLoop2Tag))
        playLoop(zone, 1, true);
    if (currentProgram()) {
        setTagValue(kSelectLoop1Tag, editedLoop() == 0 ? 1 : 0);
        setTagValue(kSelectLoop2Tag, editedLoop() != 0 ? 1 : 0);
    }
    // Comes before the frame values below, since it sets the maximum each of them has for this
    // stream.
    setWaveSource(zone->getStream());
    setTagValue(kStartOffsetTag, int32(zone->sampleStart));
    setTagValue(kEndOffsetTag, int32(zone->sampleEnd));
    // Both end frames count: start 100 and end 199 give the length 100.
    setTagValue(kLengthTag, int32(zone->sampleEnd - zone->sampleStart + 1));
    setTagValue(kRangeStartTag, zone->startRange);
    for (int32 l = 0; l < 2; l++) {
        const int32 base = l == 0 ? kLoop1Tag : kLoop2Tag;
        const VstSampleLoop* loop = zone->getActiveLoop(l);
        const int32 mode = loop ? loop->mode : 0;
        setTagValue(base + kLoopMode, mode);
        setTagValue(base + kLoopStart, loop ? int32(loop->start) : 0);
        setTagValue(base + kLoopEnd, loop ? int32(loop->end) : 0);
        setTagValue(base + kLoopFade, loop ? loop->crossfade : 0);
        // The zone holds the tuning as a fraction of 1200 steps: 0.0625 is shown as 75.
        // changeLoopValue() divides by 1200 in return.
        setTagValue(base + kLoopTune, loop ? int32(loop->tune * 1200.0) : 0);
        const bool on = mode == 1 || mode == 2;
        for (int32 field : std::initializer_list<int32>{kLoopStart, kLoopEnd, kLoopFade, kLoopTune})
            if (UValue* value = findValue(base + field)) value->setEnabled(on);
        if (UValue* play = findValue(l == 0 ? kPlayLoop1Tag : kPlayLoop2Tag)) play->setEnabled(on);
        // The overview gets the bounds for any mode above 0, so also for modes whose fields are
        // disabled; an inactive loop is passed as 0 to 0.
        overview->loopStart[l] = mode > 0 && loop ? int32(loop->start) : 0;
        overview->loopEnd[l] = mode > 0 && loop ? int32(loop->end) : 0;
    }
    overview->setDirty(true);
    if (waveView) {
        // Relies on setWaveSource() above having enabled the channel buttons for this stream. If
        // the shown channel is outside 0 to 5 or its button is disabled, the button for all
        // channels is lit instead.
        const int32 shown = waveView->shownChannel;
        UValue* channel = shown >= 0 && shown < 6 ? findValue(kShowChannelTag + shown) : nullptr;
        if (channel && channel->isEnabled())
            channel->setValue(1);
        else
            setTagValue(kShowAllChannelTag, 1);
        waveView->setCurrentLoop(editedLoop());
        waveView->setDirty(true);
    }
    if (overview->sampleStart != int32(zone->sampleStart) || overview->sampleEnd != int32(zone->sampleEnd)) {
        overview->sampleStart = int32(zone->sampleStart);
        overview->sampleEnd = int32(zone->sampleEnd);
        overview->setDirty(true);
    }
    // The scale still needs a rate when the zone has no stream.
    scaleView->sampleRate = waveSource ? waveSource->getSampleRate() : 44100.0f;
    scaleView->sampleStart = int32(zone->sampleStart);
    scaleView->setDirty(true);
    refreshing = false;
}

// Sorts messages by sender: first the editor, then views being destroyed, then the navigation, and
// last the page's own values, told apart by tag. Value changes are ignored while there is no
// current zone.
void VsWaveLoopEditorController::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (editor && sender == static_cast<CmObject*>(editor)) {
        if (message == VstSamplerEditor::kCurrentZoneChanged)
            refresh();
        else if (message == VstSamplerEditor::kCurrentProgramChanged)
            restoreNavigation();
        return;
    }
    if (message == kDestroyed) {
        // Clearing the pointer makes refresh() treat the view as absent and lets createView()
        // build it again.
        if (sender == static_cast<CmObject*>(overview))
            overview = nullptr;
        else if (sender == static_cast<CmObject*>(waveView))
            waveView = nullptr;
        else if (sender == static_cast<CmObject*>(scaleView))
            scaleView = nullptr;
        else
            return;
        sender->removeDependent(this);
        return;
    }
    if (sender == static_cast<CmObject*>(navigation)) {
        syncFromNavigation();
        VstSample* zone = currentZone();
        // The zone may have received its stream since the last refresh; a navigation change is
        // taken as the occasion to load it.
        if (!waveSource && zone && zone->getStream()) refresh();
        return;
    }
    if (!sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    VstSample* zone = currentZone();
    if (!zone) return;
    const int32 tag = value->getTag();
    const int32 v = value->getValue();
    switch (tag) {
    case kStartOffsetTag:
    case kEndOffsetTag:
    case kLengthTag:
        changeSampleRange(tag, v);
        break;
    case kRangeStartTag:
        applyPreload(v);
        break;
    case kSelectStartOffsetTag:
    case kSelectEndOffsetTag:
        // The button springs back at once; v was read before, so the press still counts and the
        // release, with v 0, does nothing.
        value->setValue(0);
        if (v && editor) editor->performCommand("Navigate", tag == kSelectStartOffsetTag ? "Left" : "Right");
        break;
    case kSelectedLoopATag:
    case kSelectedLoopBTag:
        // The two buttons form a pair with one always lit, so a click that would turn the lit one
        // off is undone.
        if (v < 1) {
            value->setValue(1);
            break;
        }
        zone->setLoopSet(tag == kSelectedLoopATag ? 0 : 1);
        refresh();
        if (waveView) waveView->setDirty(true);
        break;
    case kSelectLoop1Tag:
    case kSelectLoop2Tag: {
        // Read first, because selectLoop() changes which loop is the edited one.
        const int32 before = editedLoop();
        selectLoop(tag == kSelectLoop1Tag ? 0 : 1, true);
        // Command clears the loop that was edited before the click.
        if (UController::getCurrentModifiers() & kCommand) {
            zone->setLoopStart(before, 0.0);
            zone->setLoopEnd(before, 0.0);
            zone->setLoopCrossfade(before, 0);
        }
        refresh();
        break;
    }
    case kPlayLoop1Tag:
    case kPlayLoop2Tag: {
        const int32 loop = tag == kPlayLoop1Tag ? 0 : 1;
        // Selecting may stop the preview and clear both play buttons, so it comes before
        // playLoop(). The false keeps the visible range where it is.
        selectLoop(loop, false);
        playLoop(zone, loop, v != 0);
        break;
    }
    case kSelectStartLoop1Tag:
    case kSelectEndLoop1Tag:
    case kSelectStartLoop2Tag:
    case kSelectEndLoop2Tag:
        // Also a spring-back button: v still holds the press after the reset.
        value->setValue(0);
        if (!v) break;
        selectLoop(tag == kSelectStartLoop1Tag || tag == kSelectEndLoop1Tag ? 0 : 1, true);
        if (editor)
            editor->performCommand("Loop", tag == kSelectStartLoop1Tag || tag == kSelectStartLoop2Tag
                                               ? "Locate Start Loop"
                                               : "Locate End Loop");
        break;
    case kShowAllChannelTag:
        showChannel(tag);
        break;
    case kVisibleLeftTag:
    case kVisibleRightTag:
        changeVisibleRange(tag);
        break;
    case kSnapToZeroTag:
        if (waveView) waveView->snapToZero = v > 0;
        break;
    case kContextMenuTag:
        value->setValue(0);
        // The current zone's menu of the wave page.
        if (VstSampler* sampler = editor ? editor->getSampler() : nullptr)
            if (VstSample* current = sampler->getCurrentSample()) editor->showWaveZoneMenu(current);
        break;
    default:
        // The remaining tags are handled as ranges: six channels from kShowChannelTag, and the
        // loop fields from kLoop1Tag up to the fifth field of kLoop2Tag.
        if (tag >= kShowChannelTag && tag < kShowChannelTag + 6)
            showChannel(tag);
        else if (tag >= kLoop1Tag && tag < kLoop2Tag + 5)
            changeLoopValue(tag, v);
        break;
    }
}

// Treats the channel buttons as one group: the lit button cannot be switched off, only replaced by
// another.
void VsWaveLoopEditorController::showChannel(int32 tag) {
    UValue* clicked = findValue(tag);
    if (!clicked) return;
    if (clicked->getValue() < 1) {
        clicked->setValue(1);
        return;
    }
    // Needs kShowAllChannelTag to lie below the channel tags with no unrelated tag in between, as
    // everything in that range is cleared.
    for (int32 t = kShowAllChannelTag; t < kShowChannelTag + 6; t++)
        if (t != tag) setTagValue(t, 0);
    if (waveView) {
        // The wave view takes -1 for all channels.
        waveView->setShownChannel(tag == kShowAllChannelTag ? -1 : tag - kShowChannelTag);
        waveView->setDirty(true);
    }
}

// Applies an edited start, end or length to the zone, then fits the preload and both loops to the
// new range before refresh() shows the result.
void VsWaveLoopEditorController::changeSampleRange(int32 tag, int32 v) {
    VstSample* zone = currentZone();
    if (!zone) return;
    if (tag == kStartOffsetTag) {
        // The start stays at least one frame before the end: with the end at 999, an entry of 2000
        // becomes 998.
        const double start = std::max(0.0, std::min(double(v), zone->sampleEnd - 1.0));
        int32 preload = zone->startRange;
        // With Option the preload's end stays in place: moving the start from 100 to 150 cuts a
        // preload of 400 to 350, and both end at 500. It is computed before setSampleStart()
        // replaces the old start.
        if (UController::getCurrentModifiers() & kOption)
            preload = std::max(0, preload - int32(start - zone->sampleStart));
        zone->setSampleStart(start);
        applyPreload(preload);
    } else {
        double end = 0.0;
        if (tag == kEndOffsetTag) {
            // An end at or before the start becomes the frame after the start.
            end = double(v) <= zone->sampleStart ? zone->sampleStart + 1.0 : double(v);
        } else {
            int32 length = v;
            // With 1000 frames and the start at 100 the room is 900, so a length of 950 becomes
            // 899 and the end 100 + 899 - 1 = 998. A length below 2 counts as 2.
            const int32 room = streamLength() - int32(zone->sampleStart);
            if (length >= room) length = room - 1;
            end = zone->sampleStart + std::max(length, 2) - 1;
        }
        zone->setSampleEnd(std::max(end, 0.0));
        setTagValue(kEndOffsetTag, int32(zone->sampleEnd));
        // An end moved closer may leave too little space for the present preload, so it is applied
        // again.
        applyPreload(zone->startRange);
    }
    // Runs after the new offsets are in the zone, since the loops are fitted to them.
    constrainLoop(0);
    constrainLoop(1);
    refresh();
}

// Writes one edited loop field to the zone. An entry out of range is skipped, and the refresh() at
// the end then puts the zone's value back into the control.
void VsWaveLoopEditorController::changeLoopValue(int32 tag, int32 v) {
    VstSample* zone = currentZone();
    if (!zone || !zone->getStream()) return;
    const int32 loop = tag >= kLoop2Tag ? 1 : 0;
    const int32 field = tag - (loop ? kLoop2Tag : kLoop1Tag);
    // Editing a field of the other loop makes that loop the edited one and zooms to it.
    if (loop != editedLoop()) selectLoop(loop, true);
    VstSampleLoop* record = zone->getActiveLoop(loop);
    const int32 n = streamLength();
    switch (field) {
    case kLoopStart:
        if (v < 0 || v >= n || !record) break;
        // A start moved past the end takes the end along: in a loop from 100 to 200, a start of
        // 300 gives 300 for both. The end's control is set too, because constrainLoop() reads the
        // controls and not the zone.
        if (record->end < v) {
            zone->setLoopEnd(loop, v);
            setTagValue(tag - kLoopStart + kLoopEnd, v);
        }
        zone->setLoopStart(loop, v);
        constrainLoop(loop);
        break;
    case kLoopEnd:
        if (v < 0 || v >= n || !record) break;
        // The mirror case: an end moved before the start takes the start along.
        if (record->start > v) {
            zone->setLoopStart(loop, v);
            setTagValue(tag - kLoopEnd + kLoopStart, v);
        }
        zone->setLoopEnd(loop, v);
        constrainLoop(loop);
        break;
    case kLoopMode: {
        UWaitCursor wait;
        const int32 keys = UController::getCurrentModifiers();
        const bool copy = (keys & kCommand) != 0;
        // The current zone is set afterwards in any case, whether or not the visit reached it.
        if ((keys & kOption) && currentProgram()) setLoopModeForSelection(currentProgram(), loop, v, copy);
        zone->setLoopMode(loop, v);
        if (copy) zone->copySustainToReleaseLoop();
        break;
    }
    case kLoopFade:
        // Too long a crossfade is refused here; one longer than the loop is shortened by
        // constrainLoop().
        if (v > kMaxCrossfade) break;
        zone->setLoopCrossfade(loop, v);
        constrainLoop(loop);
        break;
    case kLoopTune:
        zone->setLoopTune(loop, v / 1200.0);
        break;
    default:
        break;
    }
    refresh();
}

void VsWaveLoopEditorController::setLoopModeForSelection(VstSamplerPatch* folder, int32 loop, int32 mode, bool copy) {
    VstSamplerPatch::visitZones(folder, true, [loop, mode, copy](VstSample* zone) {
        zone->setLoopMode(loop, mode);
        if (copy) zone->copySustainToReleaseLoop();
    });
}

// Carries an edited visible edge into the navigation. Only a change of the left edge writes
// position and zoom, so callers that move both edges set the right one first and the left one
// last.
void VsWaveLoopEditorController::changeVisibleRange(int32 tag) {
    UValue* left = findValue(kVisibleLeftTag);
    UValue* right = findValue(kVisibleRightTag);
    if (!left || !right) return;
    // When the span exceeds the limit, the edge that was not edited follows the one that was.
    if (right->getValue() - left->getValue() > kMaxVisibleFrames) {
        if (tag == kVisibleLeftTag)
            right->setValue(left->getValue() + kMaxVisibleFrames);
        else
            left->setValue(right->getValue() - kMaxVisibleFrames);
    }
    // The visible share of the sample: edges at 0.25 and 0.5 give 0.25, and so a zoom of 0.75.
    const double d = double(right->getNormalized()) - double(left->getNormalized());
    if (tag == kVisibleLeftTag) {
        KeyZoneZoom view;
        navigation->getPosition(view);
        view.xPosition = left->getNormalized();
        view.xZoom = 1.0 - d;
        // Scale and visible share are set before the position, which is read in that scale.
        navigation->xScale = 1.0 - d;
        navigation->setVisibleX(d);
        navigation->setPosition(view, false);
    } else {
        navigation->setVisibleX(d);
    }
    scaleMarkersFollow();
}

void VsWaveLoopEditorController::scaleMarkersFollow() {
    const int32 left = tagValue(kVisibleLeftTag), right = tagValue(kVisibleRightTag);
    // Redraws only when an edge really moved, as this runs on each navigation change.
    if (scaleView && (scaleView->visibleLeft != left || scaleView->visibleRight != right)) {
        scaleView->visibleLeft = left;
        scaleView->visibleRight = right;
        scaleView->setDirty(true);
    }
}

// Makes loop 0 or 1 the edited one in the program, the buttons and the wave view, and zooms to it
// on request. Returns false without a current zone.
bool VsWaveLoopEditorController::selectLoop(int32 loop, bool updateView) {
    if (!currentZone()) return false;
    // The preview stops only when the edited loop really changes. A program is reached through the
    // editor, so editor is not null here.
    if (VstSamplerPatch* program = currentProgram(); program && (program->getWaveViewMode() & 1) != (loop ? 1 : 0)) {
        if (VstSampler* sampler = editor->getSampler()) sampler->stopPreview();
        setTagValue(kPlayLoop1Tag, 0);
        setTagValue(kPlayLoop2Tag, 0);
        // Only bit 0 is replaced and the other mode bits are kept: mode 6 with loop 1 becomes 7.
        program->setWaveViewMode((program->getWaveViewMode() & ~1) | (loop ? 1 : 0));
    }
    setTagValue(kSelectLoop1Tag, loop == 0 ? 1 : 0);
    setTagValue(kSelectLoop2Tag, loop != 0 ? 1 : 0);
    if (waveView) waveView->setCurrentLoop(loop ? 1 : 0);
    if (updateView) zoomToLoop();
    return true;
}

namespace {

// The edited loop of the folder or program that holds the zone.
int32 folderLoop(VstSample* zone) {
    VstSamplerPatch* folder = zone ? zone->getPatch() : nullptr;
    return folder ? folder->getWaveViewMode() & 1 : 0;
}

} // namespace

void VsWaveLoopEditorController::zoomToLoop() {
    VstSample* zone = currentZone();
    if (!zone || !zone->getPatch()) return;
    const VstSampleLoop* loop = zone->getActiveLoop(folderLoop(zone));
    // An empty or reversed loop leaves the visible range as it is.
    if (!loop || int32(loop->end) - int32(loop->start) <= 0) return;
    // Shows the loop with its crossfade and 400 more frames on both sides: a loop from 5000 to
    // 9000 with a crossfade of 100 gives 4500 to 9500.
    changeValue(kVisibleRightTag, int32(loop->end) + loop->crossfade + 400);
    changeValue(kVisibleLeftTag, std::max(0, int32(loop->start) - loop->crossfade - 400));
}

void VsWaveLoopEditorController::zoomToOffsets() {
    VstSample* zone = currentZone();
    if (!zone || !zone->getPatch()) return;
    const int32 right = int32(zone->sampleEnd) + 6, left = int32(zone->sampleStart) - 5;
    if (right - left <= 0) return;
    changeValue(kVisibleRightTag, right);
    changeValue(kVisibleLeftTag, left);
}

void VsWaveLoopEditorController::zoomFull() {
    VstSample* zone = currentZone();
    if (!zone || !zone->getStream()) return;
    // For a stream longer than kMaxVisibleFrames the left edge, set last, decides: the view then
    // covers the first kMaxVisibleFrames frames.
    changeValue(kVisibleRightTag, streamLength());
    changeValue(kVisibleLeftTag, 0);
}

// Centres the visible range on a point without changing its width: 0 is the loop start, 1 the loop
// end, 2 the sample start and 3 the sample end. Other targets only refresh. False means there is
// no zone or the zone has no patch.
bool VsWaveLoopEditorController::locate(int32 target) {
    VstSample* zone = currentZone();
    if (!zone || !zone->getPatch()) return false;
    if (!zone->getStream()) return true;
    if (target < 0 || target > 3) {
        refresh();
        return true;
    }
    const VstSampleLoop* loop = zone->getActiveLoop(folderLoop(zone));
    const int64 x = target == 0   ? int64(loop ? loop->start : 0)
                    : target == 1 ? int64(loop ? loop->end : 0)
                    : target == 2 ? int64(zone->sampleStart)
                                  : int64(zone->sampleEnd);
    // Half the visible width, rounded: 1000 visible frames give 500. With the target at 200 the
    // left edge would be -300, so the range becomes 0 to 1000.
    const int64 w = int64((tagValue(kVisibleRightTag) - tagValue(kVisibleLeftTag)) * 0.5 + 0.5);
    int64 left = x - w, right = x + w;
    if (left < 0) {
        left = 0;
        right = 2 * w;
    }
    const int64 n = streamLength();
    // At the far end the range is shifted back: with 5000 frames, 4300 to 5300 becomes 4000 to
    // 5000.
    if (right > n) {
        left += n - right;
        right = n;
    }
    setTagValue(kVisibleLeftTag, int32(std::max<int64>(left, 0)));
    setTagValue(kVisibleRightTag, int32(right));
    // Both edges are in place before the left one is notified, so changeVisibleRange() works from
    // the final span and writes position and zoom once.
    if (UValue* value = findValue(kVisibleLeftTag)) value->setAndNotify(value->getValue());
    refresh();
    return true;
}

void VsWaveLoopEditorController::offsetsToLoop() {
    VstSample* zone = currentZone();
    if (!zone || !zone->getPatch()) return;
    if (const VstSampleLoop* loop = zone->getActiveLoop(folderLoop(zone))) {
        // Both bounds are copied before the first setter runs, so nothing it does can alter the
        // second one.
        const double start = loop->start, end = loop->end;
        zone->setSampleStart(start);
        zone->setSampleEnd(end);
    }
    refresh();
}

void VsWaveLoopEditorController::loopToOffsets() {
    VstSample* zone = currentZone();
    if (!zone || !zone->getPatch()) return;
    const int32 base = folderLoop(zone) ? kLoop2Tag : kLoop1Tag;
    // Read before the first change, as each changeValue() can run through the loop edit and a
    // refresh.
    const int32 start = int32(zone->sampleStart), end = int32(zone->sampleEnd);
    changeValue(base + kLoopStart, start);
    changeValue(base + kLoopEnd, end);
}

// Extends sample range and loop over the whole stream. False means there was no zone, patch or
// stream to work on.
bool VsWaveLoopEditorController::selectAll() {
    VstSample* zone = currentZone();
    if (!zone || !zone->getPatch() || !zone->getStream()) return false;
    const int32 loop = folderLoop(zone);
    const int32 n = streamLength();
    if (VstSampleLoop* record = zone->getActiveLoop(loop)) {
        // The loop is opened directly in the record; the refresh after the offset changes brings
        // these bounds into the controls.
        record->start = 0.0;
        record->end = double(n - 1);
    }
    changeValue(kStartOffsetTag, 0);
    changeValue(kEndOffsetTag, n - 1);
    const int32 base = loop ? kLoop2Tag : kLoop1Tag;
    // Read back from the zone, because changeSampleRange() may have limited the requested offsets.
    const int32 start = int32(zone->sampleStart), end = int32(zone->sampleEnd);
    changeValue(base + kLoopStart, start);
    changeValue(base + kLoopEnd, end);
    return true;
}

// Copies a loop into the sampler's preview buffer and starts it, or just stops the preview when
// play is false. The old preview is stopped and both play buttons are cleared first, so each early
// return leaves them off.
void VsWaveLoopEditorController::playLoop(VstSample* zone, int32 loop, bool play) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (!sampler) return;
    sampler->stopPreview();
    setTagValue(kPlayLoop1Tag, 0);
    setTagValue(kPlayLoop2Tag, 0);
    if (!play || !zone) return;
    const VstSampleLoop* record = zone->getActiveLoop(loop);
    AFileStream* stream = zone->getStream();
    if (!record || !stream) return;
    // An empty or reversed loop gives 0 or less and is not played.
    const int64 loopFrames = int64(record->end - record->start);
    const int32 channels = std::clamp<int32>(stream->getChannels(), 0, 2);
    if (loopFrames <= 0 || channels < 1) return;
    // At most what the preview player plays at once.
    const double rate = stream->getSampleRate() > 0.0f ? double(stream->getSampleRate()) : 44100.0;
    const int32 frames = int32(std::min<int64>(loopFrames, int64(rate * VstSampler::kPreviewSeconds)));
    // Read through the page's own file so the streaming side's position stays its own.
    AudioFile* reader = audioFile;
    // The file is the one setWaveSource() opened; without it there is nothing to read.
    if (!reader) return;
    float* buffer = sampler->allocatePreviewBuffer(frames);
    if (!buffer) return;
    const int16 fileChannels = reader->getChannels();
    std::vector<float> frame;
    reader->seekFrame(int64(record->start));
    const float gain = float(zone->volumeGain);
    if (fileChannels == channels) {
        const int64 read = reader->readFloat(frames, buffer);
        // Samples past what the file delivered are filled with silence, as the buffer is played
        // for its full number of frames.
        for (int64 i = 0; i < int64(frames) * channels; i++)
            buffer[i] = i < read * channels ? buffer[i] * gain : 0.0f;
    } else {
        // More channels than the player takes: the first two.
        std::vector<float> all(size_t(std::max<int16>(fileChannels, 1)) * 4096);
        int64 done = 0;
        while (done < frames) {
            // Reads in blocks: 10000 frames take 4096, 4096 and 1808. The position advances by the
            // block and not by the frames read, so a short read ends in silence and cannot stall
            // the loop.
            const int64 chunk = std::min<int64>(4096, frames - done);
            const int64 read = reader->readFloat(chunk, all.data());
            for (int64 f = 0; f < chunk; f++)
                for (int32 c = 0; c < channels; c++)
                    buffer[(done + f) * channels + c] = f < read ? all[size_t(f * fileChannels + c)] * gain : 0.0f;
            done += chunk;
        }
    }
    // The button is lit only now that the buffer is filled.
    setTagValue(loop == 0 ? kPlayLoop1Tag : kPlayLoop2Tag, 1);
    sampler->playPreviewBuffer(channels, 0, 0, frames);
}

// Takes the edited loop's play button as the current state and asks for the opposite.
void VsWaveLoopEditorController::togglePlayLoop() {
    VstSample* zone = currentZone();
    if (!zone || !currentProgram()) return;
    const int32 loop = editedLoop();
    playLoop(zone, loop, tagValue(loop == 0 ? kPlayLoop1Tag : kPlayLoop2Tag) == 0);
}

void VsWaveLoopEditorController::applyPreload(int32 frames) {
    VstSample* zone = currentZone();
    VstSamplerPatch* program = currentProgram();
    if (!zone || !program) return;
    const int32 start = int32(zone->sampleStart), end = int32(zone->sampleEnd);
    // The preload ends two frames before the sample end at the latest: with start 100 and end
    // 1000, a request of 950 becomes 898.
    if (frames > 0 && frames + start >= end - 2) frames = std::max(0, end - 2 - start);
    UWaitCursor wait;
    auto* mode = editor ? dynamic_cast<UValue*>(editor->getValue("SelectEditMode")) : nullptr;
    // If there is no edit mode value, the call is made as for mode 1.
    VstSamplerPatch::setPreloadSize(program, frames, !mode || mode->getValue() == 1);
    zone->setStartRange(frames);
    // The control shows what the zone kept, which need not be the number passed in.
    setTagValue(kRangeStartTag, zone->startRange);
}

// Fits a loop and its crossfade into the sample range. It starts from the loop's controls and not
// from the zone, so callers must have set those first. The constraining flag stops the method from
// entering itself through its own changes.
void VsWaveLoopEditorController::constrainLoop(int32 loop) {
    VstSample* zone = currentZone();
    if (constraining || !zone) return;
    constraining = true;
    const int32 base = loop ? kLoop2Tag : kLoop1Tag;
    const int32 s = tagValue(base + kLoopStart), e = tagValue(base + kLoopEnd), f = tagValue(base + kLoopFade);
    const int32 S = int32(zone->sampleStart), E = int32(zone->sampleEnd);
    // A crossfade longer than the loop is cut to it below; the start makes room only for what
    // remains, or a huge crossfade would push the start past the end and collapse the loop.
    const int32 room = std::max(e - s, 0);
    const int32 half = (f > room ? room : f) / 2;
    // Half the crossfade must fit before the start: with start 50, end 1050 and crossfade 200, 50
    // - 100 is negative, so the start moves to 100.
    int32 s1 = s - half < 0 ? half : s;
    s1 = std::min(std::max(s1, S), E);
    const int32 e1 = std::min(std::max(e, S), E);
    int32 f1 = f;
    bool newFade = false;
    // The crossfade may exceed neither the sample range nor the loop: a loop from 1000 to 1100
    // cuts a crossfade of 300 to 100.
    if (f > E - S) {
        f1 = e1 - s1 < f ? e1 - s1 : E - S;
        newFade = true;
    } else if (e1 - s1 < f) {
        f1 = e1 - s1;
        newFade = true;
    }
    if (newFade) {
        f1 = std::max(f1, 0);
        setTagValue(base + kLoopFade, f1);
        zone->setLoopCrossfade(loop, f1);
    }
    // Moving the start can carry it past the end; the end then follows, and the loop has length 0
    // but is not reversed.
    const int32 e2 = std::max(e1, s1);
    // Only bounds that changed are written back.
    if (s1 != s) {
        setTagValue(base + kLoopStart, s1);
        zone->setLoopStart(loop, s1);
    }
    if (e2 != e) {
        setTagValue(base + kLoopEnd, e2);
        zone->setLoopEnd(loop, e2);
    }
    constraining = false;
}

// Turns the navigation's zoom and position into the visible frame edges, the wave view's vertical
// zoom and the program's view record. The zoom is capped at 0.9999 so that the visible share does
// not reach 0.
void VsWaveLoopEditorController::syncFromNavigation() {
    const double z = std::min(navigation->getZoomLevelX() / 100.0, 0.9999);
    navigation->xScale = z;
    navigation->setVisibleX(1.0 - z);
    KeyZoneZoom view;
    navigation->getPosition(view);
    UValue* left = findValue(kVisibleLeftTag);
    UValue* right = findValue(kVisibleRightTag);
    if (!left || !right) return;
    // At zoom 0.75 a quarter is visible: position 0.5 puts the edges at 0.5 and 0.75 of the
    // sample.
    left->setNormalized(float(view.xPosition));
    right->setNormalized(float(std::min(view.xPosition + 1.0 - z, 1.0)));
    // Here the left edge holds and the right one gives way. The navigation gets the resulting zoom
    // back, or it would keep one that shows more frames than allowed.
    if (right->getValue() - left->getValue() > kMaxVisibleFrames) {
        right->setValue(left->getValue() + kMaxVisibleFrames);
        const double d = double(right->getNormalized()) - double(left->getNormalized());
        view.xZoom = 1.0 - d;
        navigation->xScale = 1.0 - d;
        navigation->setVisibleX(d);
        navigation->setPosition(view, false);
    }
    if (waveView) {
        // A yZoom of 1 draws at factor 1, 0.5 at 18.5 and 0 at 36.
        const float zoom = float((1.0 - view.yZoom) * 35.0 + 1.0);
        if (zoom != waveView->verticalZoom) {
            waveView->verticalZoom = zoom;
            waveView->setDirty(true);
        }
    }
    scaleMarkersFollow();
    // Without a sample the navigation has no extent to hold a position in: the program keeps
    // the view it had.
    if (VstSamplerPatch* program = waveSource ? currentProgram() : nullptr)
        if (double* record = program->getRecord(kViewRecord)) {
            // restoreNavigation() reads the four numbers in this same order.
            record[0] = view.xPosition;
            record[1] = view.yPosition;
            record[2] = view.xZoom;
            record[3] = view.yZoom;
        }
}

// Brings back the view kept in the program's record; without a program or record the navigation
// stays as it is.
void VsWaveLoopEditorController::restoreNavigation() {
    VstSamplerPatch* program = currentProgram();
    const double* record = program ? program->getRecord(kViewRecord) : nullptr;
    if (!record) return;
    // The position is read in the scale of the record's own zoom, not the one shown before.
    const double z = std::min(int32(record[2] / navigation->xZoomStep + 0.5) / 100.0, 0.9999);
    // A recorded zoom of 0.75 gives step 75 and z = 0.75, so a visible share of 0.25. When z is 0,
    // scale and share are left untouched.
    if (z > 0.0) {
        navigation->xScale = z;
        navigation->setVisibleX(1.0 - z);
    }
    navigation->setPosition({record[0], record[1], record[2], record[3]}, true);
}
