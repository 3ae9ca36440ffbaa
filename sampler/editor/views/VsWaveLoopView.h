#pragma once

#include "framework/object/FString.h"
#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CControl.h"

#include <memory>
#include <vector>

class AFileStream;
class AudioFile;
class IController;
class UValue;

// The wave page's large waveform: the current zone's sample between two visible positions, a lane
// per channel, both sustain loops with the current loop's crossfade, and the "Start", "End" and
// "Range" markers. The mouse edits markers, loop edges, the loop's fade and the visible range; all
// of it lives in the page's named values, which the view reads as a dependent and writes with
// set-and-notify.
class VsWaveLoopView : public CControl {
    CM_DECLARE_CLASS(VsWaveLoopView, CControl)
public:
    static constexpr int32 kMaxLanes = 6;
    static constexpr int32 kBufferFrames = 524288;
    enum MarkerType : int32 { kStartMarker = 0, kEndMarker = 1, kRangeMarker = 2 };
    // The page's values, in the order the view finds them.
    enum ValueIndex : int32 {
        kVisibleLeft,
        kVisibleRight,
        kStartOffset,
        kEndOffset,
        kRangeStart,
        kStartLoop1,
        kEndLoop1,
        kFadeLoop1,
        kStartLoop2,
        kEndLoop2,
        kFadeLoop2,
        kValueCount
    };
    static const char* const kValueNames[kValueCount];

    VsWaveLoopView(const CRect& size, IController* controller, CBitmap* background);
    ~VsWaveLoopView() override;

    void update(CmObject* sender, int32 message) override;
    // The cursor of the edit a press at the point (view-relative) would start.
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override { return true; }
    bool mouseExited(const UPoint& where) override;
    void getToolTip(FString& out, const UPoint& where) override;
    bool hasToolTip() const override { return true; }

    using CView::attached;
    using CView::draw;
    using CView::removed;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    bool onWheel(CDrawContext* context, UPoint& where, float distance) override;
    // The buffers come back for the stream held.
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    // Waveform data is read through the reader when there is one, else through the stream. Both
    // are held with a reference; the same stream again changes nothing.
    void setSampleStream(AFileStream* stream, AudioFile* reader);
    void setCurrentLoop(int32 loop) { currentLoop = loop; }
    // -1 shows every channel; a channel the stream does not have also shows every channel.
    void setShownChannel(int32 channel);

    // Fills the channel buffers with [first, end), reading only what a shift of the cached range
    // exposes.
    void loadVisibleRange(int32 first, int32 end);
    // The first sample past the nearest sign change of the sample at p within the visible range;
    // p itself with snapping off or nothing to snap to.
    int32 snapToZeroCrossing(int32 p, bool afterCrossing) const;
    // The label box of a marker at p (parent coordinates); false when p is out of view. With a
    // context the marker line and the box are drawn.
    bool getMarkerLabelRect(int32 p, CRect& rect, CDrawContext* context, int32 type);
    // Scrolls while a drag is held beyond the view's sides; the point becomes view-relative.
    void autoScroll(UPoint& where);
    void resetAutoScroll();

    int32 getLength() const;
    int32 channelCount() const;
    // The lanes drawn: a stream's first six channels, or the one shown.
    int32 laneCount() const;
    const float* getChannelBuffer(int32 index) const {
        return index >= 0 && index < kMaxLanes ? channelBuffers[index].get() : nullptr;
    }
    // Segments the waveform drew (x1, y1, x2, y2 each), when a test asks for them.
    std::vector<int32>* segmentLog = nullptr;

    double samplesPerPixel = 1.0;
    int32 leftTrack = -1, rightTrack = 1;
    AFileStream* sampleStream = nullptr;
    AudioFile* sampleReader = nullptr;
    float verticalZoom = 1.0f;
    int32 visibleStart = 0, visibleEnd = 0;
    int32 startOffset = 0, endOffset = 0;
    int32 rangePosition = 0;
    int32 loop1Start = 0, loop1End = -1, loop1Fade = 0;
    int32 loop2Start = 0, loop2End = -1, loop2Fade = 0;
    int32 shownChannel = -1;
    int32 currentLoop = 0;
    bool snapToZero = true;
    int32 cachedCount = 0, cachedStart = 0, cachedEnd = 0;
    FString tooltipText;

    static constexpr CColor kColours[6] = {{0, 0, 0, 255},    {90, 197, 234, 220},  {38, 72, 124, 150},
                                           {37, 62, 77, 150}, {150, 167, 178, 150}, {90, 133, 160, 150}};
    static constexpr CColor kGrabZoneColour{38, 129, 165, 255};
    static constexpr CColor kOutsideColour{110, 110, 110, 255};
    static constexpr CColor kMarkerColour{153, 193, 255, 255};

private:
    // The current loop's fields.
    int32& loopStart() { return currentLoop == 1 ? loop2Start : loop1Start; }
    int32& loopEnd() { return currentLoop == 1 ? loop2End : loop1End; }
    int32& loopFade() { return currentLoop == 1 ? loop2Fade : loop1Fade; }
    UValue* loopValue(int32 which) const;
    void allocateBuffers();
    void freeBuffers();
    bool rangeLoaded() const;
    // Loads the visible range when the buffers do not hold it.
    void ensureLoaded();
    int32 columnOf(int32 p) const;
    int32 sampleAtColumn(int32 column) const;
    void drawLoops(CDrawContext* context);
    void drawChannelGrid(CDrawContext* context, int32 lanes, float laneHeight, float half);
    void drawLanes(CDrawContext* context, int32 lanes, float laneHeight, float half);
    void drawMarkers(CDrawContext* context);
    void trackMarker(CDrawContext* context, int32 type);
    void trackLoop(CDrawContext* context, int32 state, int32 grab);
    int32 markerPosition(int32 type) const;
    void setCursor(int32 index);
    void writeValue(int32 index, int32 v);
    int32 readBack(int32 index, int32 fallback) const;

    std::unique_ptr<float[]> channelBuffers[kMaxLanes];
    UValue* values[kValueCount] = {};
    IController* controller;
};
