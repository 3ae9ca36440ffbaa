#pragma once

#include "sampler/editor/views/VsListView.h"

class KorvelEditor;

// What the program list asks of the editor: its rename and context-menu commands and the two
// context menus, handed on to the editor (not held; it outlives the list).
class KorvelListCommands : public IListViewCommands {
public:
    explicit KorvelListCommands(KorvelEditor* owner) : editor(owner) {}
    void performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) override;
    void performCommand(const char* category, const char* name) override;
    void showProgramMenu(VstSamplerPatch* patch) override;
    void showSampleMenu(VstSample* zone) override;

private:
    KorvelEditor* editor;
};
