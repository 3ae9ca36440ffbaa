// The zone context menus, the "Sample" commands and the keyboard's zone operations.

#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/support/MenuTitles.h"
#include "sampler/editor/KorvelEditor.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "platform/PlatOpen.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/editor/views/VsKeyZonesController.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

UMenuItem* separator(UMenu* menu) {
    return menu->addCommand(UMenuItem::kSeparatorTitle, 0);
}

// Accepts null, so the result of addCommandItem can be passed in directly even when no item was
// made.
void check(UMenuItem* item, bool on) {
    if (item) item->setChecked(on);
}

// The zone's information text, one disabled item per line; "-T" at a line's start is dropped.
// The sample's path, the last line, shows as its file name: a whole path makes the menu as wide
// as the path is long.
void addInfoLines(UMenu* menu, VstSample* zone) {
    separator(menu);
    if (UMenuItem* header = menu->addCommand("---------------- Info ----------------", 0)) header->setEnabled(false);
    char info[KorvelEditor::kZoneInfoSize] = {};
    zone->getInfoText(info, int32(sizeof info), true, true);
    // Ends the text inside the buffer whatever getInfoText wrote, since the loop below runs until
    // it meets a zero.
    info[sizeof info - 1] = 0;
    std::vector<std::string> lines;
    const char* line = info;
    while (*line) {
        // Each CR or LF ends a line on its own and empty pieces are dropped: "A\r\nB" is cut into
        // "A", an empty piece and "B", which gives two items.
        const char* end = std::strpbrk(line, "\r\n");
        std::string text(line, end ? size_t(end - line) : std::strlen(line));
        if (text.compare(0, 2, "-T") == 0) text.erase(0, 2);
        if (!text.empty()) lines.push_back(text);
        if (!end) break;
        line = end + 1;
    }
    const VstPath* path = zone->getSamplePath();
    char name[VstPath::kBufferSize] = {};
    // The last line is replaced only if it contains a slash and the path yields a name that is not
    // empty. In other cases the line stays as it came, so no information is lost.
    if (path && !lines.empty() && lines.back().find('/') != std::string::npos && path->getName(name) && name[0])
        lines.back() = name;
    for (const std::string& text : lines)
        if (UMenuItem* item = menu->addCommand(text.c_str(), 0)) item->setEnabled(false);
}

} // namespace

// Walks the tree depth first: the zones of the subfolders come before the node's own. The vector
// is added to and not cleared, so the caller passes an empty one when it wants this tree alone.
void collectZones(VstSamplerPatch* node, std::vector<VstSample*>& out, bool selectedOnly) {
    if (!node) return;
    for (int32 c = 0; c < node->getChildCount(); c++)
        collectZones(node->getChild(c), out, selectedOnly);
    for (int32 z = 0; z < node->getZoneCount(); z++)
        if (VstSample* zone = node->getZone(z); zone && (!selectedOnly || zone->isSelected())) out.push_back(zone);
}

bool KorvelEditor::hostCanEditFiles() {
    return sampler && sampler->canHostDo("editFile");
}

std::string KorvelEditor::findExternalEditor() {
    const char* list = nullptr;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) list = defaults->getString("edit", kExternalEditorsKey);
    const std::string programs = list ? list : kDefaultExternalEditors;
    // The programs are looked for once per setting, not at every menu.
    if (externalEditorSearched && programs == externalEditorList) return externalEditor;
    // An empty result is remembered as well, so a list without a usable program is not searched
    // again for each menu. A new lookup needs a changed list.
    externalEditorSearched = true;
    externalEditorList = programs;
    externalEditor = lookUpExternalEditor(programs);
    return externalEditor;
}

// The list is separated by semicolons and the first usable entry wins. With "-one;/opt/two;three"
// the first is skipped for its dash, the second is taken if the file can be executed, and "three"
// is looked for in the program path only if that fails. Nothing usable gives an empty string.
std::string KorvelEditor::lookUpExternalEditor(const std::string& programs) {
    size_t start = 0;
    // Moving on to end + 1 takes start past the size after the last entry, which ends the loop. An
    // empty list makes one round with an empty entry, which is skipped.
    while (start <= programs.size()) {
        size_t end = programs.find(';', start);
        if (end == std::string::npos) end = programs.size();
        const std::string program = trimmedText(programs.substr(start, end - start).c_str());
        start = end + 1;
        if (program.empty() || program[0] == '-') continue;
        if (program.find('/') != std::string::npos) {
            if (access(program.c_str(), X_OK) == 0) return program;
        } else if (plat::isProgramInPath(program.c_str())) {
            return program;
        }
    }
    return {};
}

// Fills the menu for one of two places: the wave page gets loop and navigation commands and
// returns early, the key zones get the editing commands. The category and name given to
// addCommandItem are the untranslated keys that performSampleCommand compares for "Sample", so
// only the title may be translated; changing a key here means changing it there too.
void KorvelEditor::buildZoneMenu(UMenu* menu, VstSample* zone, bool wavePage) {
    if (!menu || !zone) return;
    // The decoration takes 8 characters and the terminator one, so the 16 extra bytes leave room
    // for a name that fills its field; snprintf would cut anything longer.
    char title[VstSampleParameters::kNameSize + 16];
    std::snprintf(title, sizeof title, "*** %s ***", zone->name);
    menu->addCommand(title, 0);
    separator(menu);
    const bool loaded = zone->getStream() != nullptr;
    const bool missing = zone->isSampleMissing();
    const bool hostEdits = hostCanEditFiles();
    const bool external = !findExternalEditor().empty();
    // This stays the name in the menu when the host gives no product name.
    char hostTitle[128] = "Host";
    if (hostEdits) {
        char product[64] = {};
        if (sampler->getHostProductString(product) && product[0])
            std::snprintf(hostTitle, sizeof hostTitle, "%s", product);
    }
    char editInHostTitle[160];
    // The translated text is used as the pattern, so a translation must keep exactly one %s for
    // the host's name.
    std::snprintf(editInHostTitle, sizeof editInHostTitle, translatedOnce("Edit in %s"), hostTitle);

    if (wavePage) {
        addCommandItem(menu, "Sample", "Rename", translatedOnce("Rename..."), -1);
        auto* zoom = new UMenu(translatedOnce("Zoom"));
        for (const char* name : {"Zoom to Loop", "Zoom to Start/End Offsets", "Zoom Full"})
            addCommandItem(zoom, "Loop", name, translatedOnce(name), -1);
        menu->addItem(zoom);
        for (const char* name : {"Start/End Offsets to Loop", "Loop to Start/End Offsets", "Copy Loop to Release Loop",
                                 "Copy Release Loop to Loop"})
            addCommandItem(menu, "Loop", name, translatedOnce(name), -1);
        separator(menu);
        // Editing in the host goes first; the external editor is offered only when the host cannot
        // do it, so the menu never shows both.
        if (hostEdits)
            addCommandItem(menu, "Sample", "Edit in Host", editInHostTitle, -1);
        else if (external)
            addCommandItem(menu, "Sample", "Edit in External", translatedOnce("Edit in External Editor"), -1);
        // One place in the menu serves both directions: a zone with a stream offers "Unload", one
        // without offers "Load".
        addCommandItem(menu, "Sample", loaded ? "Unload" : "Load", translatedOnce(loaded ? "Unload" : "Load"), -1);
        separator(menu);
        addCommandItem(menu, "Navigate", "Left", translatedOnce("Locate Start Offset"), -1);
        addCommandItem(menu, "Navigate", "Right", translatedOnce("Locate End Offset"), -1);
        for (const char* name : {"Select Loop", "Select Release Loop", "Locate Start Loop", "Locate End Loop"})
            addCommandItem(menu, "Loop", name, translatedOnce(name), -1);
        separator(menu);
        addCommandItem(menu, "Edit", "Undo", translatedOnce("Undo"), -1);
        separator(menu);
        addCommandItem(menu, "Loop", "Select All", translatedOnce("Select All"), -1);
        addInfoLines(menu, zone);
        return;
    }

    // Both conditions count: a zone that is merely unloaded, with its file in place, does not get
    // the commands for finding it.
    if (!loaded && missing) {
        addCommandItem(menu, "Sample", "Locate", translatedOnce("Locate..."), -1);
        addCommandItem(menu, "Sample", "Search in Directories", translatedOnce("Search in Directories..."), -1);
    }
    addCommandItem(menu, "Sample", "Replace", translatedOnce("Replace..."), -1);
    addCommandItem(menu, "Sample", "Rename", translatedOnce("Rename..."), -1);
    // The tick stands for a crossfade range that is not empty: low 60 and high 64 tick it, equal
    // values do not. For pitch, the first trigger condition must also differ from 3.
    check(addCommandItem(menu, "Sample", "X-Fade Pitch", translatedOnce("X-Fade Pitch"), -1),
          zone->keyCrossfadeLow < zone->keyCrossfadeHigh && zone->triggerConditions[0] != 3);
    check(addCommandItem(menu, "Sample", "X-Fade Velocity", translatedOnce("X-Fade Velocity"), -1),
          zone->velocityCrossfadeLow < zone->velocityCrossfadeHigh);
    check(addCommandItem(menu, "Sample", "Exclude from Automation", translatedOnce("Exclude from Automation"), -1),
          (zone->state & VstSample::kStateNoAutomation) != 0);
    separator(menu);
    check(addCommandItem(menu, "Sample", "Mute", translatedOnce("Mute"), -1), zone->isMuted());
    addCommandItem(menu, "Sample", "Solo/Unmute All", translatedOnce("Solo/Unmute All"), -1);
    addCommandItem(menu, "Sample", "Bring to Front", translatedOnce("Bring To Front"), -1);
    addCommandItem(menu, "Sample", "Send to Back", translatedOnce("Send To Back"), -1);
    addCommandItem(menu, "Sample", "Center in Keyzone", translatedOnce("Center in Keyzone"), -1);
    separator(menu);
    // Stricter than on the wave page: the external editor is left out for a zone that is both
    // unloaded and missing, as there is no file to open.
    if (hostEdits)
        addCommandItem(menu, "Sample", "Edit in Host", editInHostTitle, -1);
    else if (external && (loaded || !missing))
        addCommandItem(menu, "Sample", "Edit in External", translatedOnce("Edit in External Editor"), -1);
    check(addCommandItem(menu, "Sample", "Always in RAM", translatedOnce("Always in RAM"), -1),
          (zone->getStatus() & VstSample::kStatusAlwaysInRam) != 0);
    addCommandItem(menu, "Sample", loaded ? "Unload" : "Load", translatedOnce(loaded ? "Unload" : "Load"), -1);
    separator(menu);
    addCommandItem(menu, "Edit", "Undo", translatedOnce("Undo"), -1);
    separator(menu);
    addCommandItem(menu, "Edit", "Cut", translatedOnce("Cut"), -1);
    addCommandItem(menu, "Edit", "Copy", translatedOnce("Copy"), -1);
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    // The item stays visible without usable clipboard contents and is only disabled, so the layout
    // of the menu does not change.
    if (UMenuItem* paste = addCommandItem(menu, "Edit", "Paste", translatedOnce("Paste"), -1))
        if (!clipboard || !clipboard->canPaste()) paste->setEnabled(false);
    addCommandItem(menu, "Edit", "Delete", translatedOnce("Delete"), -1);
    auto* parameters = new UMenu(translatedOnce("Parameters"));
    for (const char* name : {"Reset Parameters", "Copy Parameters", "Paste Parameters"})
        addCommandItem(parameters, "Sample", name, translatedOnce(name), -1);
    menu->addItem(parameters);
    addInfoLines(menu, zone);
}

bool KorvelEditor::showZoneMenu(VstSample* zone, bool wavePage) {
    if (!zone || !sampler) return false;
    auto* menu = new UMenu;
    // Set only while the menu is up, to tell which zone was clicked. It is cleared as soon as
    // popupAtMouse returns, so whatever needs it has to run during that call.
    contextZone = zone;
    buildZoneMenu(menu, zone, wavePage);
    popupAtMouse(menu);
    contextZone = nullptr;
    // Gives back the reference from new.
    menu->release();
    return true;
}

// Runs one command by its untranslated name. Each branch changes the zone and records what to
// announce; the announcements are made together at the end. An unknown name returns false and
// announces nothing, while a known command returns true even if its dialog was cancelled or its
// action failed.
bool KorvelEditor::performSampleCommand(VstSample* zone, const char* category, const char* name) {
    if (!zone || !is(category, "Sample") || !name || !sampler) return false;
    // Handled before the busy state is set, as it goes to the key zones' controller and needs no
    // announcement from here.
    if (is(name, "Center in Keyzone")) {
        if (keyZones) keyZones->centerZone(sampler->getCurrentProgram(), zone);
        return true;
    }
    const bool wasBusy = setBusy(true);
    VstSamplerPatch* folder = zone->getPatch();
    VstSamplerClipboard* clipboard = sampler->getClipboard();
    int32 notice = 0;     // the sampler's change code to announce
    int32 dependents = 0; // the change code for the dependents only
    bool handled = true;
    if (is(name, "Always in RAM")) {
        zone->setStatusBit(VstSample::kStatusAlwaysInRam, (zone->getStatus() & VstSample::kStatusAlwaysInRam) == 0);
    } else if (is(name, "Load")) {
        // "Load" works as a switch: on a zone that already has a stream it unloads. The folder is
        // reported as changed only after a load that succeeded.
        if (zone->getStream()) {
            zone->unloadSample(true);
        } else if (zone->loadSample(false) && folder) {
            sampler->patchChanged(folder, false);
        }
        dependents = kCurrentZoneChanged;
    } else if (is(name, "Unload")) {
        zone->unloadSample(true);
        dependents = kCurrentZoneChanged;
    } else if (is(name, "Locate")) {
        // Locating keeps the settings and the loops; "Replace" further down passes false for both
        // and so starts the loops afresh. Neither resets the start offset.
        locateSample(zone, true, true, false);
        notice = kCurrentZoneChanged;
    } else if (is(name, "Search in Directories")) {
        searchInDirectories(zone, true);
        dependents = kCurrentZoneChanged;
    } else if (is(name, "Replace")) {
        locateSample(zone, false, false, false);
        notice = kCurrentZoneChanged;
    } else if (is(name, "Rename")) {
        FTypes::String answer;
        if (UCommonDialog::askString("Rename To...", "Sample Name", zone->name, answer)) {
            // A name of blanks alone is treated like a cancel: the zone keeps its name and nothing
            // is announced.
            const std::string text = trimmedText(answer.str());
            if (!text.empty()) {
                sampler->setSampleName(zone, text.c_str());
                notice = kCurrentZoneChanged;
            }
        }
    } else if (is(name, "Bring to Front") || is(name, "Send to Back")) {
        if (folder) {
            if (is(name, "Bring to Front"))
                folder->moveZoneToFront(zone);
            else
                folder->moveZoneToBack(zone);
        }
        dependents = kCurrentZoneChanged;
    } else if (is(name, "X-Fade Pitch") || is(name, "X-Fade Velocity")) {
        if (folder) {
            if (is(name, "X-Fade Pitch"))
                folder->togglePitchCrossfade(zone);
            else
                folder->toggleVelocityCrossfade(zone);
        }
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Exclude from Automation")) {
        // Flips this one bit and leaves the other state bits as they are.
        zone->state ^= VstSample::kStateNoAutomation;
    } else if (is(name, "Mute")) {
        // The clicked zone decides the direction for the call on its folder: if it is muted, the
        // folder is told to unmute, otherwise to mute.
        if (folder) folder->setZonesMuted(!zone->isMuted(), true);
        dependents = kCurrentZoneChanged;
    } else if (is(name, "Solo/Unmute All")) {
        if (folder) folder->soloZone(zone);
        dependents = kCurrentZoneChanged;
    } else if (is(name, "Edit in External")) {
        editInExternalEditor(zone);
    } else if (is(name, "Edit in Host")) {
        editZoneInHost(zone);
    } else if (is(name, "Copy Parameters")) {
        if (clipboard) clipboard->copyZone(zone);
    } else if (is(name, "Paste Parameters")) {
        if (clipboard) {
            // The undo state has to be stored before the paste, or undo would bring back the
            // parameters just pasted. "Reset Parameters" keeps the same order.
            if (folder) clipboard->storeUndo(folder->getProgram());
            clipboard->pasteZone(zone);
        }
        notice = kCurrentZoneChanged;
    } else if (is(name, "Reset Parameters")) {
        if (UAlert::ask("Are you sure you want to Reset Parameters?", "Reset Parameters", "Cancel") == 1) {
            if (clipboard) {
                if (folder) clipboard->storeUndo(folder->getProgram());
                clipboard->resetZone(zone);
            }
            notice = kCurrentZoneChanged;
        }
    } else if (is(name, "Play")) {
        playZone(zone);
    } else {
        handled = false;
    }
    // Both announcements go out while the editor is still busy; the earlier state returns only
    // after them.
    if (notice) samplerChanged(notice);
    if (dependents) changed(dependents);
    setBusy(wasBusy);
    return handled;
}

// Plays the zone's lowest key at its highest velocity, which lies within the zone's own ranges. It
// only starts the note: playingKey and playingUntil carry it over to idlePlayedZone, which ends
// it.
void KorvelEditor::playZone(VstSample* zone) {
    if (!zone) return;
    // Only one key is remembered, so a note still sounding is ended first; otherwise its note off
    // would never be sent.
    if (playingKey >= 0) finishPlayedZone();
    playingKey = zone->keyLow;
    if (keyboardView) {
        keyboardView->setKeyPressed(playingKey, true);
        keyboardView->setCurrentVelocity(zone->velocityHigh);
    }
    playNote(playingKey, zone->velocityHigh, true);
    if (UController* controller = UController::getController()) controller->pumpEvents();
    // The note off follows on the idle step a second later; the main thread does not wait for it.
    playingUntil = UController::getTicks() + kPlayMilliseconds;
}

void KorvelEditor::finishPlayedZone() {
    if (playingKey < 0) return;
    playNote(playingKey, 0, false);
    if (keyboardView) keyboardView->setKeyPressed(playingKey, false);
    // Reset last, because the note off and the keyboard view both need the key. A value of -1
    // means that nothing is playing, which makes a second call harmless.
    playingKey = -1;
}

void KorvelEditor::idlePlayedZone() {
    // Comparing the signed difference keeps working when a 32-bit tick counter wraps: with the end
    // at 100 and the counter at 4294967290 the difference is -106, so the note goes on.
    if (playingKey >= 0 && int32(UController::getTicks() - playingUntil) >= 0) finishPlayedZone();
}

void KorvelEditor::setRootKeyAtKey(int32 key) {
    if (!sampler || currentPage != kKeyZonesPage) return;
    VstSamplerPatch* program = sampler->getCurrentProgram();
    if (!program) return;
    // Stored before the root key changes, so that undo returns to the old one.
    if (VstSamplerClipboard* clipboard = sampler->getClipboard()) clipboard->storeUndo(program);
    program->setRootKey(key);
    samplerChanged(kCurrentZoneChanged);
}

// A negative key stands for the whole program and ignores add. Otherwise the zones at that key are
// selected or deselected, and without add the earlier selection is dropped first.
bool KorvelEditor::selectZonesAtKey(int32 key, bool add, bool select) {
    if (!sampler) return false;
    VstSamplerPatch* program = sampler->getCurrentProgram();
    if (!program) return true;
    const bool wasBusy = setBusy(true);
    if (key < 0) {
        if (select) {
            program->selectAll();
        } else {
            program->deselectAll();
        }
    } else {
        if (!add) program->deselectAll();
        // The upper bounds are one past the last value: key 60 is passed as 60 and 61, and 0 to
        // 128 covers the velocities 0 to 127.
        program->selectZonesInRange(key, key + 1, 0, 128, select);
        // Selecting also moves the current zone to one found at this key, provided it really ended
        // up selected. Deselecting leaves the current zone alone.
        if (select)
            if (VstSample* first = program->findZonesAtKey(key, nullptr, nullptr, 0, true))
                if (first->isSelected()) sampler->setCurrentSample(first);
    }
    setBusy(wasBusy);
    changed(kCurrentProgramChanged);
    return true;
}

// The order matters: undo is stored from the unsplit program, then the zones are split, then the
// sampler learns of the change before the editor announces it.
void KorvelEditor::splitZones(int32 key, int32 velocity, int32 mode) {
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    if (!program) return;
    if (VstSamplerClipboard* clipboard = sampler->getClipboard()) clipboard->storeUndo(program);
    VstSamplerPatch::splitZonesAt(program, key, velocity, mode, nullptr, false);
    sampler->patchChanged(program, true);
    samplerChanged(kCurrentProgramChanged);
}

// With a zone only its file is opened; without one, those of all selected zones in the current
// program, subfolders included. The first file that cannot be opened ends the run with false, and
// the ones before it stay open.
bool KorvelEditor::editInExternalEditor(VstSample* zone) {
    const std::string program = findExternalEditor();
    if (program.empty()) return false;
    auto open = [&](VstSample* one) {
        const VstPath* path = one ? one->getSamplePath() : nullptr;
        const char* text = path ? path->getPath() : nullptr;
        // A zone without a path, or with a URL in its place, has no file on disk that a program
        // could be given.
        if (!text || !*text || std::strstr(text, "://")) return false;
        // The path goes as one argument, never through a shell.
        return plat::launchProgram({program, text}) != 0;
    };
    if (zone) return open(zone);
    VstSamplerPatch* current = sampler ? sampler->getCurrentProgram() : nullptr;
    if (!current) return true;
    std::vector<VstSample*> selected;
    collectZones(current, selected, true);
    for (VstSample* one : selected)
        if (!open(one)) return false;
    return true;
}
