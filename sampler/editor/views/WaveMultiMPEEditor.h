#pragma once

#include "sampler/editor/views/MultiMPEEditor.h"

struct WavePeakData;

// The sound page's envelope editor: the two envelopes over the waveform of the zone's sample,
// which runs from time 0 to the selected envelope's sustain point.
class WaveMultiMPEEditor : public MultiMPEEditor {
    CM_DECLARE_CLASS(WaveMultiMPEEditor, MultiMPEEditor)
public:
    WaveMultiMPEEditor(const CRect& size, CControlListener* listener, int32 tag, int32 count, CBitmap* background,
                       uint32 style);

    // Not owned; null draws no waveform.
    void setOverview(const WavePeakData* data) { overview = data; }
    const WavePeakData* getOverview() const { return overview; }
    // Where the waveform goes in the editor's own coordinates and how many of its columns lie
    // left of the editor; false without a selected envelope, an overview or any width.
    bool getWaveformRect(CRect& rect, int32& skip);
    // The frames one pixel column shows.
    double getFramesPerPixel();

protected:
    void drawExtra(CDrawContext* context) override;

private:
    const WavePeakData* overview = nullptr;
};
