#pragma once

#include "framework/ui/values/UFloatValue.h"
#include "sampler/editor/CPresetController.h"
#include "sampler/editor/MemoryStatistics.h"
#include "sampler/editor/VsEditorController.h"

class UMatrixView;
class UView;
class VsMidiControllerMap;
class VstSampler;

// A float value whose decrement and increment move it by a step of its own.
class UFloatIncValue : public UFloatValue {
public:
    UFloatIncValue(float minimum, float maximum, float step) : UFloatValue(minimum, maximum), increment(step) {}
    void decrement() { setFloatAndNotify(getFloat() - increment); }
    void increment_() { setFloatAndNotify(getFloat() + increment); }
    float getIncrement() const { return increment; }

private:
    float increment = 1.0f;
};

// The options page ("options"): the instrument's global preferences, the read-out of memory and
// stream buffers, the map of MIDI controllers to the quick controls with its presets, and the
// start of the key-command editor. Streaming settings that rebuild the streams are applied a
// second after their last change, on the editor's idle.
class VsOptionsEditorController : public VsEditorController, public IPresetTarget {
    CM_DECLARE_CLASS(VsOptionsEditorController, VsEditorController)
public:
    enum Tag : int32 {
        kKeyActivatesSample = 0,
        kKeyzonePatternFill,
        kMoveOnlyWithShift,
        kReceiveMidiController,
        kReceiveMidiProgramChange,
        kNoteOffVeloToNoteOn,
        kResetAlertMsg,
        kResetKeySwitchKey,
        kShowSampleKeyboard,
        kRouteToProgFx,
        kMidiVolumeCurve,
        kKnobMode,
        kSliderMode,
        kValueboxMode,
        kShowToolTips,
        kRamPreload,
        kVoiceBuffer,
        kTotalMemoryUsage,
        kTotalBufferUsage,
        kTotalBufferFree,
        kTotalMemoryFree,
        kNotEnoughBuffers,
        kMemoryMeter,
        kPhysVirtMemory,
        kVoiceBufferSize,
        kQuality,
        kFullQualityExport,
        kResamplingQuality,
        kSmoothVolume,
        kOutputsMono,
        kOutputsStereo,
        kOutputs51,
        kOutputsApply,
        kOutputsReset,
        kOutputsCancel,
        kOpenKeyCommand,
        kResetMidiControllers,
        kMidiLearn,
        kGlobalTempo,
        kUseGlobalTempo,
        kMixdown,
        kStealModeKeySplit,
        kStealModeKeyCount,
        kTagCount
    };
    // The quick controls' targets in the controller map.
    static constexpr int32 kFirstQuickControl = 10000;
    static constexpr int32 kQuickControlCount = 8;
    // How long a streaming setting waits after its last change.
    static constexpr uint32 kApplyDelay = 1000;

    explicit VsOptionsEditorController(KorvelEditor* editor);
    VsOptionsEditorController(const VsOptionsEditorController&) = delete;
    VsOptionsEditorController& operator=(const VsOptionsEditorController&) = delete;
    ~VsOptionsEditorController() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    UValue* getValue(const char* name) override;
    IController* getController(const char* name) override;
    bool checkCondition(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) override;

    void refresh();
    void refreshMemory();
    // The idle work: scheduled settings, a learned controller, the memory read-out.
    void idle();
    // The learned controller goes to the map view's current row.
    void assignLearnedController(int32 controller);
    static void resetControllerMap(VsMidiControllerMap& map);
    void redrawControllerMap();
    // Enables the output values; the VST build does so when its outputs can be configured.
    void enableOutputs(bool state);

    UMatrixView* getControllerView() const { return controllerView; }
    // A view made elsewhere (tests, a page built twice) stands in for the page's own.
    void setControllerView(UMatrixView* view);
    CPresetController* getPresetController() const { return presets; }
    const MemoryStatistics& getMemoryStatistics() const { return memory; }
    // The multiple of 6 the buffer size goes to, from the size in force.
    static int32 roundBufferSize(int32 kilobytes, int32 currentKilobytes);

protected:
    // The value-change work; the player edition's page replaces it.
    virtual void valueEdited(UValue* value);

private:
    struct Pending {
        bool set = false;
        uint32 at = 0;
    };
    void schedule(Pending& pending);
    bool due(Pending& pending, uint32 now) const;
    VstSampler* plugIn() const;

    CPresetController* presets = nullptr;
    UMatrixView* controllerView = nullptr;
    uint32 lastMemoryRead = 0;
    bool virtualMemory = false;
    bool memoryInitialised = false;
    MemoryStatistics memory;
    Pending ramPreload, voiceBuffer, voiceBufferSize;
    bool refreshing = false;
};
