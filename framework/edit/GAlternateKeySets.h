#pragma once

#include "framework/object/FString.h"

#include <functional>
#include <vector>

class FAttributes;
class FNPath;

// Alternate key sets: named snapshots of the key commands, one XML file each ("KeyCommands"
// archives) in the folder "Alt_Keycommands" of the user's settings. Sets are counted in the order
// of their names, so that a row of the editor's list, a deletion and the cycling agree.

// Copies the bundle's "Alt_Keycommands" to the user's settings unless the user has that folder
// already; run once at start-up.
bool installAlternateSets();
// The set files' paths (retained, released by the caller) and their names, sorted by name.
void collectAlternateSets(std::vector<FNPath*>& paths);
std::vector<FString> listAlternateSets();
// Asks for a name and writes what store produces (the manager's whole settings form by default)
// as that set; a name that is no valid file name is made one. False on Cancel, when store
// refuses, or when the file cannot be written.
bool writeAlternateSet(const std::function<bool(FAttributes&)>& store = {});
// Asks before deleting the set of that row; true when it was deleted.
bool removeAlternateSet(int32 row);
// The global manager loads the set of that row; true when it did.
bool applyAlternateSet(int32 row);
// The toggle command: loads the next set with a short note naming it. False when there is no set.
bool cycleAlternateSet();
// The cycling position, for tests.
void resetAlternateSetCycle();
