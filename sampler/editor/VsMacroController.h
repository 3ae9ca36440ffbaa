#pragma once

#include "sampler/editor/VsEditorController.h"

class UMenu;

// The macro page ("macro"): one menu for the playback quality, the relative-edit mode and the
// disk-streaming load in coarse steps, and knobs for the four stages of the current zone's filter
// and amplitude envelopes.
class VsMacroController : public VsEditorController {
    CM_DECLARE_CLASS(VsMacroController, VsEditorController)
public:
    enum Tag : int32 { kOptionsTag = 0, kFirstEnvelopeTag = 1, kLastEnvelopeTag = 8 };
    // Positions of the "options" menu.
    enum Item : int32 {
        kHighQuality = 0,
        kMidQuality = 1,
        kLowQuality = 2,
        kEditAbsolute = 4,
        kEditRelative = 5,
        kHighDiskStreaming = 7,
        kVeryVeryLowDiskStreaming = 11
    };

    explicit VsMacroController(KorvelEditor* editor);
    VsMacroController(const VsMacroController&) = delete;
    VsMacroController& operator=(const VsMacroController&) = delete;
    ~VsMacroController() override;
    CmObject* clone() const override { return nullptr; }

    // The zone parameter a knob tag edits.
    static int32 parameterOfTag(int32 tag);

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    UMenu* getMenu() const { return menu; }
    void refreshEnvelopes();
    void updateOptions();
    void setZoneParameter(int32 index, float value);

private:
    void performItem(int32 position);
    float ramPreload() const;

    UMenu* menu = nullptr;
    // Set while the page writes a zone parameter itself, so the editor's echo is ignored.
    bool busy = false;
};
