/*
 * Shows the level of each plug-in output as a vertical bar. The audio engine names the channels
 * and then stores one peak per channel for each block; a timer on the main thread moves the meter
 * values toward those peaks, and the bars in the panels draw from the same values. The atomic
 * peaks are what the two threads share, so the audio side touches neither meters nor views.
 */
#include "host/app/WendelbarConsole.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UBarScale.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UWindow.h"
#include "host/app/WendelbarAudio.h"

namespace {

constexpr int kBlack = 0;
constexpr int kGreen = 15;
// About -80 dB; smaller peaks count as zero.
constexpr float kSilence = 0.0001f;
// At 50 ms per refresh this is 0.4 per second, so a full bar takes 50 refreshes, or 2.5 seconds,
// to empty.
constexpr float kFallPerRefresh = 0.02f;

} // namespace

WendelbarConsole::WendelbarConsole() {
    meters.setOwnership(CmContainer::kOwning);
    channelNames.setOwnership(CmContainer::kShared);
    current = this;
}

WendelbarConsole::~WendelbarConsole() {
    if (WendelbarAudio* audio = WendelbarAudio::getGlobal()) audio->detachDisplay(this);
    if (timer) UTimer::releaseTimer(timer);
    // A newer console may have taken over as the current one, and it must stay so.
    if (current == this) current = nullptr;
    channelNames.removeAll();
    meters.removeAll();
}

void WendelbarConsole::setChannels(CmContainer& names) {
    channelNames.removeAll();
    meters.removeAll();
    for (int32 i = 0; i < names.getCount(); ++i) {
        CmObject* name = names.at(i);
        // Entries that aren't strings are skipped in both lists, so names, meters and peaks keep
        // the same index.
        if (!name || !name->isKindOf("CmString")) continue;
        channelNames.add(name);
        meters.add(new UFloatValue(0.0f, 100.0f));
    }
    const int32 count = channelNames.getCount();
    auto fresh = std::make_unique<std::atomic<float>[]>(size_t(count));
    for (int32 i = 0; i < count; ++i)
        fresh[size_t(i)].store(i < peakCount ? peaks[size_t(i)].load(std::memory_order_relaxed) : 0.0f,
                               std::memory_order_relaxed);
    peaks = std::move(fresh);
    peakCount = count;
}

// Negative samples don't count: {0.2, -0.9, 0.5} gives 0.5, and a sample of 1.7 is cut to 1.
float WendelbarConsole::getPeak(const float* samples, int32 count) {
    if (!samples) return 0.0f;
    float peak = 0.0f;
    for (int32 i = 0; i < count; ++i)
        if (samples[i] > peak) peak = samples[i];
    return peak > 1.0f ? 1.0f : peak;
}

// Runs inside the engine's block, so it takes no lock. Relaxed order is enough because each peak
// stands alone. A new block overwrites the last peak, so a refresh sees the most recent block
// only.
void WendelbarConsole::setLevels(double, float** buffers, int32 frames, int32 channels) {
    if (!buffers) return;
    const int32 kept = channels < peakCount ? channels : peakCount;
    for (int32 c = 0; c < kept; ++c)
        peaks[size_t(c)].store(getPeak(buffers[c], frames), std::memory_order_relaxed);
}

void WendelbarConsole::setBlockDuration(double seconds) {
    // Kept in whole milliseconds, rounded: 512 frames at 44100 Hz last 11.6 ms and give 12.
    blockDuration = int32(seconds * 1000.0 + 0.5);
}

void WendelbarConsole::refresh() {
    for (int32 i = 0; i < meters.getCount(); ++i) {
        auto* meter = static_cast<UFloatValue*>(meters.at(i));
        const float shown = meter->getNormalized();
        float peak = i < peakCount ? peaks[size_t(i)].load(std::memory_order_relaxed) : 0.0f;
        if (peak < kSilence) peak = 0.0f;
        float next = peak;
        // Rises are taken at once, falls go in steps that stop at the peak. From 0.50 toward 0.10
        // the next value is 0.48; from 0.11 the step to 0.09 is raised to 0.10.
        if (shown > peak) {
            next = shown - kFallPerRefresh;
            if (peak > next) next = peak;
        }
        meter->setNormalized(next);
    }
}

const char* WendelbarConsole::getTitle() {
    return UTranslator::translate("VU Meters");
}

int32 WendelbarConsole::drawMeter(int32 part, UBarScale*, UDrawPort* port, URect* rect) {
    if (!port || !rect || part == UBarScale::kBarPartBackground) return 0;
    port->setBrushColor(part == UBarScale::kBarPartFilled ? kGreen : kBlack);
    port->fillRect(*rect);
    return 0;
}

UBaseView* WendelbarConsole::createView() {
    auto* view = new UBaseView(URect(), 0xD2, getTitle());
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32 margin = scheme ? scheme->getMetric(0) : 0;
    for (int32 i = 0; i < meters.getCount(); ++i) {
        URect frame(0, 0, kMeterWidth, kMeterHeight);
        // With a margin of 8 the bars start at 8, 32 and 56.
        frame.offsetBy(margin + i * (margin + kMeterWidth), margin);
        auto* bar =
            new UBarScale(frame, UBarScale::kBarVertical, drawMeter, static_cast<UValue*>(meters.at(i)), nullptr);
        if (const char* name = getChannelName(i)) bar->setToolTip(name);
        view->addView(bar);
    }
    view->sizeToFit(margin, margin);
    return view;
}

void WendelbarConsole::openWindow() {
    UBaseView* view = createView();
    if (UWindow* window = view->windowize(2, true, true)) window->setDialogFlag(true);
    // The window holds the view now.
    view->release();
    // One timer serves all panels: the first opening makes it, and it runs until the console is
    // destroyed.
    if (!timer) {
        UController* controller = UController::getController();
        timer = controller ? controller->createTimer(this, 0, kRefreshInterval) : new UTimer(this, 0, kRefreshInterval);
    }
}

int32 WendelbarConsole::notify(FMessage* message) {
    // Only this console's own timer moves the meters; other messages go to the base class.
    if (!message || !message->hasName("Timer") || !timer || message->getObject("Timer") != timer)
        return CmObject::notify(message);
    refresh();
    return 1;
}

UFloatValue* WendelbarConsole::getMeter(int32 index) const {
    return index >= 0 && index < meters.getCount() ? static_cast<UFloatValue*>(meters.at(index)) : nullptr;
}

const char* WendelbarConsole::getChannelName(int32 index) const {
    if (index < 0 || index >= channelNames.getCount()) return nullptr;
    // The cast holds because setChannels admits only CmString objects. The text belongs to that
    // string, so don't keep the pointer across a channel change.
    return static_cast<CmString*>(channelNames.at(index))->str();
}

float WendelbarConsole::getStoredPeak(int32 index) const {
    return index >= 0 && index < peakCount ? peaks[size_t(index)].load(std::memory_order_relaxed) : 0.0f;
}
