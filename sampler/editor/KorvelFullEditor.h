#pragma once

#include "sampler/editor/KorvelEditor.h"

class VstSamplerEdit;

// The full edition's editor: every editing page registered in the order the skin's page buttons
// follow, the "panels" controller with the floating windows, and the loop commands of the wave
// and loop page. The development bundle's plug-in object carries it; the installed plug-in keeps
// the player's.
class KorvelFullEditor : public KorvelEditor {
    CM_DECLARE_CLASS(KorvelFullEditor, KorvelEditor)
public:
    explicit KorvelFullEditor(VstSampler* plugIn);
    KorvelFullEditor(const KorvelFullEditor&) = delete;
    KorvelFullEditor& operator=(const KorvelFullEditor&) = delete;
    ~KorvelFullEditor() override;
    // An editor belongs to its plug-in object: cloning is refused.
    CmObject* clone() const override { return nullptr; }

    // "Loop", "Navigate" and "Edit" commands on the "waveLoop" page; false without zone or page.
    bool performLoopCommand(VstSample* zone, const char* category, const char* name) override;
    // The module's start-up leaves the player's key commands: the window has the editor's own.
    bool open(UHostWindow* parent) override;
    using KorvelEditor::open;

protected:
    bool registerPageControllers() override;
};
