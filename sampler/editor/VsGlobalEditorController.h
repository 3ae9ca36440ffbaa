#pragma once

#include "sampler/editor/VsEditorController.h"

class UMenu;
class URect;
class VstSampler;
class VstSamplerPatch;

// The global page: the 16 parts as rows, each selecting its part and editing the part's program,
// MIDI channel, output, volume, pan, key or velocity window, transpose, solo and velocity curve; a
// header row with the clear commands, the two mode switches and the column resets. It writes a
// short description of the current program into the editor's tooltip display.
class VsGlobalEditorController : public VsEditorController {
    CM_DECLARE_CLASS(VsGlobalEditorController, VsEditorController)
public:
    enum Tag : int32 {
        kClearAll = 0,
        kClearSelect,
        kRangeMode,
        kResetProgram,
        kResetMidiChannel,
        kVolumeMode,
        kResetPan,
        kResetTranspose,
        kResetCurve,
        // Per part, plus the part 0..15.
        kPatchSelect = 100,
        kMidiChannel = 116,
        kPatchName = 132,
        kPatchMenu = 148,
        kOutput = 164,
        kChannelVolume = 180,
        kChannelPan = 196,
        kChannelLoRange = 212,
        kChannelHiRange = 228,
        kChannelTranspose = 244,
        kPatchSolo = 260,
        kVeloCurve = 276,
        kLastPartTag = 291
    };
    static constexpr int32 kParts = 16;
    static constexpr float kVolumeScale = 2.0f;

    explicit VsGlobalEditorController(KorvelEditor* editor);
    VsGlobalEditorController(const VsGlobalEditorController&) = delete;
    VsGlobalEditorController& operator=(const VsGlobalEditorController&) = delete;
    ~VsGlobalEditorController() override;
    CmObject* clone() const override { return nullptr; }

    // "%d" names while a row is built, "editor:" names from the editor, else the page's values.
    UValue* getValue(const char* name) override;
    // "programsView": the 16 rows; "macroProgramsView": 8 lines of two parts each.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;

    void refreshRow(int32 part);
    void refreshProgramMenu();
    void refreshDescription();
    void refreshAll();
    UMenu* getProgramMenu() const { return programMenu; }
    // The row being built, 1..16; 0 outside row building.
    int32 getRowNumber() const { return rowNumber; }

protected:
    // The 16 rows of the template, its "%d" names and titles those of each row's part.
    UView* buildRows(const URect& frame, const char* rowTemplate);

private:
    void editPart(int32 tag, UValue* value);
    VstSampler* getSampler() const;
    // The window the range mode shows: velocity (true) or key.
    bool showsVelocity() { return getTagValue(kRangeMode) > 0; }

    int32 rowNumber = 0;
    UMenu* programMenu = nullptr;
};
