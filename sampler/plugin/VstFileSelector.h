#pragma once

#include "framework/object/CmLinkedList.h"

class AudioEffectX;
class CmContainer;
class FFileType;
class FNPath;

// The editor's file choice: through the host's file selector when the host offers both halves of
// it, else through the program's own dialog.
class VstFileSelector {
public:
    // plugIn may be null (no host: the own dialog).
    explicit VstFileSelector(AudioEffectX* plugIn);

    // True when the plug-in is set and the host answers both "openFileSelector" and
    // "closeFileSelector".
    bool hostHasFileSelector();
    // The chosen file, with one reference for the caller; null when none was chosen.
    FNPath* selectFile(const char* title, CmLinkedList* types);
    FNPath* selectFile(const char* title, FFileType* type);
    // Adds the chosen files to results; their number.
    int32 selectFiles(CmContainer* results, const char* title, CmLinkedList* types);

    // The host selector for command 0 (one file) or 2 (several, kept in the own list); the first
    // chosen file, or null. closeFileSelector is always sent.
    FNPath* runHostSelector(const char* title, CmLinkedList* types, int32 command);
    CmLinkedList& getResults() { return results; }

private:
    AudioEffectX* plugIn;
    CmLinkedList results;
};
