/*
 * Passes the program list's requests to the editor with their arguments unchanged. Without an
 * editor they do nothing, and the results of the two command calls are dropped, so the list cannot
 * tell whether a command was handled.
 */
#include "sampler/editor/KorvelListCommands.h"

#include "sampler/editor/KorvelEditor.h"

void KorvelListCommands::performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) {
    if (editor) editor->performProgramCommand(patch, category, name);
}

void KorvelListCommands::performCommand(const char* category, const char* name) {
    if (editor) editor->performCommand(category, name);
}

void KorvelListCommands::showProgramMenu(VstSamplerPatch* patch) {
    if (editor) editor->showProgramMenu(patch);
}

void KorvelListCommands::showSampleMenu(VstSample* zone) {
    if (editor) editor->showZoneMenu(zone);
}
