#pragma once

#include "sampler/editor/VsEditorController.h"

class AFileStream;
class AudioFile;
class VsNavigation;
class VsWaveLoopView;
class VsWaveOverview;
class VsWaveXScaleView;
class VstSample;
class VstSamplerPatch;

// The wave and loop page ("waveLoop"): the current zone's sample in a waveform, an overview and a
// time scale; its sample start and end, preload length and the two loops of its active loop set.
// It plays one loop on its own through the plug-in's preview player, zooms and scrolls the views
// through its navigation, and keeps each program's view record.
class VsWaveLoopEditorController : public VsEditorController {
    CM_DECLARE_CLASS(VsWaveLoopEditorController, VsEditorController)
    CM_DECLARE_CLONE(VsWaveLoopEditorController)
public:
    enum Tag : int32 {
        kStartOffsetTag = 0,
        kEndOffsetTag = 1,
        kLengthTag = 2,
        kRangeStartTag = 3,
        kSelectStartOffsetTag = 4,
        kSelectEndOffsetTag = 5,
        kSelectedLoopATag = 6,
        kSelectedLoopBTag = 7,
        kSelectLoop1Tag = 8,
        kSelectLoop2Tag = 9,
        kPlayLoop1Tag = 10,
        kPlayLoop2Tag = 11,
        kSelectStartLoop1Tag = 12,
        kSelectEndLoop1Tag = 13,
        kSelectStartLoop2Tag = 14,
        kSelectEndLoop2Tag = 15,
        kShowAllChannelTag = 16,
        kShowChannelTag = 17, // .. 22
        kLoop1Tag = 25,       // start, end, mode, fade, tune
        kLoop2Tag = 30,
        kVisibleLeftTag = 36,
        kVisibleRightTag = 37,
        kSnapToZeroTag = 38,
        kContextMenuTag = 39
    };
    // Places in a loop's group of five tags.
    static constexpr int32 kLoopStart = 0, kLoopEnd = 1, kLoopMode = 2, kLoopFade = 3, kLoopTune = 4;
    static constexpr int32 kMaxVisibleFrames = 0x40000;
    static constexpr int32 kMaxCrossfade = 32767;
    // The per-program view record the page keeps.
    static constexpr int32 kViewRecord = 1;

    explicit VsWaveLoopEditorController(KorvelEditor* editor);
    VsWaveLoopEditorController(const VsWaveLoopEditorController& other);
    VsWaveLoopEditorController& operator=(const VsWaveLoopEditorController&) = delete;
    ~VsWaveLoopEditorController() override;

    bool performCommand(const char* category, const char* name) override;
    // "navigation": the navigation's values.
    IController* getController(const char* name) override;
    // "overview", "waveloopview" and "wavexscaleview", each once.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;

    void refresh();
    void setWaveSource(AFileStream* stream);
    bool selectLoop(int32 loop, bool updateView);
    void zoomToLoop();
    void zoomToOffsets();
    void zoomFull();
    bool locate(int32 target);
    void offsetsToLoop();
    void loopToOffsets();
    bool selectAll();
    void playLoop(VstSample* zone, int32 loop, bool play);
    void togglePlayLoop();
    void applyPreload(int32 frames);
    void constrainLoop(int32 loop);
    void syncFromNavigation();
    void restoreNavigation();
    static void setLoopModeForSelection(VstSamplerPatch* folder, int32 loop, int32 mode, bool copy);

    VsNavigation* getNavigation() const { return navigation; }
    VsWaveLoopView* getWaveView() const { return waveView; }
    VsWaveOverview* getOverview() const { return overview; }
    VsWaveXScaleView* getScaleView() const { return scaleView; }
    AFileStream* getWaveSource() const { return waveSource; }
    AudioFile* getAudioFile() const { return audioFile; }
    // The edited loop of the current program (0 the loop, 1 the release loop).
    int32 editedLoop() const;

private:
    VstSample* currentZone() const;
    VstSamplerPatch* currentProgram() const;
    int32 streamLength() const;
    int32 tagValue(int32 tag);
    void changeValue(int32 tag, int32 value);
    void changeSampleRange(int32 tag, int32 value);
    void changeLoopValue(int32 tag, int32 value);
    void changeVisibleRange(int32 tag);
    void showChannel(int32 tag);
    void scaleMarkersFollow();

    VsNavigation* navigation;
    UValueActivator activator;
    VsWaveOverview* overview = nullptr;
    VsWaveLoopView* waveView = nullptr;
    VsWaveXScaleView* scaleView = nullptr;
    AFileStream* waveSource = nullptr;
    AudioFile* audioFile = nullptr;
    bool constraining = false;
    bool refreshing = false;
};
