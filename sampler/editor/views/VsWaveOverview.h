#pragma once

#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CControl.h"

class AFileStream;
class AudioFile;
class IController;
class UValue;

// The whole sample as a strip of peak columns under the wave page's waveform: sample start and
// end, both sustain loops and the visible range, which the mouse chooses, moves, resizes and
// zooms. The visible range lives in the page's values "waveVisibleLeft" and "waveVisibleRight".
class VsWaveOverview : public CControl {
    CM_DECLARE_CLASS(VsWaveOverview, CControl)
public:
    static constexpr int32 kPeakBytes = 16384;

    VsWaveOverview(const CRect& size, IController* controller, CBitmap* background);
    ~VsWaveOverview() override;

    void update(CmObject* sender, int32 message) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override { return true; }
    bool mouseExited(const UPoint& where) override;

    using CView::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    bool onWheel(CDrawContext* context, UPoint& where, float distance) override;

    // Both held with a reference; the peaks are loaded again for a new stream.
    void setSampleStream(AFileStream* stream, AudioFile* reader);
    bool loadPeaks();

    // The column (in the parent's coordinates) of a sample position.
    int32 columnOf(int32 position) const;
    int32 getLength() const;

    double samplesPerColumn = 1.0;
    AFileStream* sampleStream = nullptr;
    AudioFile* sampleReader = nullptr;
    uint8 upperPeaks[kPeakBytes] = {};
    uint8 lowerPeaks[kPeakBytes] = {};
    int32 visibleLeft = 0, visibleRight = 0;
    int32 sampleStart = 0, sampleEnd = 0;
    int32 columnCount = 0;
    int32 loopStart[2] = {0, 0}, loopEnd[2] = {0, 0};
    int32 maxSpan = -1;
    CColor background{0, 0, 0, 255};
    CColor selectionOuter{0, 0, 255, 255};
    CColor selectionInner{153, 193, 255, 255};
    bool peaksLoaded = false;

private:
    // The selection box in the parent's coordinates, at least 2 columns wide.
    void selectionBox(int32& left, int32& right) const;
    void setCursor(int32 index);
    void writeValue(UValue* value, int32 v);
    int32 channelCount() const;
    void newSelection(CDrawContext* context, int32 x, bool extend);
    void moveAndZoom(CDrawContext* context, int32 grab);
    void dragEdge(CDrawContext* context, bool rightEdge);

    IController* controller;
    UValue* leftValue = nullptr;
    UValue* rightValue = nullptr;
};

// The time ruler over the waveform: ticks and labels in seconds from the sample start for the
// visible range. Its owner writes the fields.
class VsWaveXScaleView : public CControl {
    CM_DECLARE_CLASS(VsWaveXScaleView, CControl)
public:
    VsWaveXScaleView(const CRect& size, IController* controller, CBitmap* background);

    using CView::draw;
    void draw(CDrawContext* context) override;
    // The label of a whole second: minutes and seconds above a minute unless tenths are shown.
    static void secondsLabel(int64 seconds, bool tenthsMode, char* out, int32 size);

    int32 visibleLeft = 0, visibleRight = 0, sampleStart = 0;
    float sampleRate = 44100.0f;
    CColor background{0, 0, 0, 255};
    CColor tickColour{90, 197, 234, 255};
};
