// The program and folder context menu and the "Program" commands.

#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/support/MenuTitles.h"
#include "sampler/editor/support/TriggerParameters.h"
#include "sampler/editor/KorvelEditor.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UValue.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void separator(UMenu* menu) {
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
}

void check(UMenuItem* item, bool on) {
    if (item) item->setChecked(on);
}

// A key switch sets the first window's source and keys, the second condition's type (the first
// window) and the first operator.
constexpr uint32 kTriggerSource1 = kTriggerSourceParameter, kTriggerLow1 = kTriggerLowParameter,
                 kTriggerHigh1 = kTriggerHighParameter, kTriggerType2 = kTriggerConditionParameter + 1,
                 kTriggerBoolean1 = kTriggerBooleanParameter;

// The patch and its folders shown; its ancestors up to the program shown without their folders.
void showWithAncestors(VstSamplerPatch* patch) {
    patch->setHidden(false, true);
    VstSamplerPatch* program = patch->getProgram();
    for (VstSamplerPatch* up = patch->getParent(); up && up != program && up->getParent(); up = up->getParent())
        up->setHidden(false, false);
}

void hideFolder(VstSamplerPatch* folder) {
    folder->deselectAll();
    folder->setSelected(false);
    folder->setHidden(true, true);
}

} // namespace

void KorvelEditor::buildProgramMenu(UMenu* menu, VstSamplerPatch* patch) {
    if (!menu || !patch || !sampler) return;
    menuKey = getSelectedKey();
    if (menuKey < 0) menuKey = 48;
    char note[16] = {};
    getNoteName(menuKey, note);
    auto titled = [&](const char* format) {
        static char text[160];
        std::snprintf(text, sizeof text, translatedOnce(format), note);
        return text;
    };
    const bool isFolder = patch->getParent() != sampler->getRootPatch();
    const bool hasContent = patch->getTotalZoneCount() > 0 || patch->getChildCount() > 0;
    const bool hasSelection = patch->getSelectedZoneCount() > 0;
    VstSamplerPatch* parent = patch->getParent();
    const bool hasSiblings = isFolder && parent && parent->getChildCount() > 1;
    VstSamplerClipboard* clipboard = sampler->getClipboard();

    char title[VstSamplerPatch::kNameSize + 16];
    std::snprintf(title, sizeof title, "*** %s ***", patch->getName());
    menu->addCommand(title, 0);
    separator(menu);
    addCommandItem(menu, "Program", "New Folder", translatedOnce("New Folder"), -1);
    if (hasSelection)
        addCommandItem(menu, "Program", "Create Folder per Sample", translatedOnce("Create Folder per Sample"), -1);
    addCommandItem(menu, "Program", "Load Folder", translatedOnce("Load Folder(s)..."), -1);
    addCommandItem(menu, "Program", "Save Folder", translatedOnce(isFolder ? "Save Folder..." : "Save Program..."), -1);
    addCommandItem(menu, "Program", "Load Program", translatedOnce("Load Program(s)..."), -1);
    auto* archive = new UMenu(translatedOnce("Archive"));
    addCommandItem(archive, "Program", "Save Folder with Samples",
                   translatedOnce(isFolder ? "Save Folder with Samples..." : "Save Program with Samples..."), -1);
    addCommandItem(archive, "Program", "Save Folder without Sample",
                   translatedOnce(isFolder ? "Save Folder without Sample..." : "Save Program without Sample..."), -1);
    menu->addItem(archive);
    addCommandItem(menu, "Program", "Import Sample", titled("Import Sample(s) (%s)..."), -1);
    separator(menu);
    addCommandItem(menu, "Program", "Rename", translatedOnce("Rename..."), -1);
    const int32 total = patch->getTotalZoneCount();
    if (patch->countZones(false, false) < total)
        addCommandItem(menu, "Program", "Preload Samples", translatedOnce("Preload Samples"), -1);
    if (patch->countZones(true, false) > 0)
        addCommandItem(menu, "Program", "Reload Samples (from RAMSave)",
                       translatedOnce("Reload Samples (from RAMSave)"), -1);
    check(addCommandItem(menu, "Program", "Always Preload", translatedOnce("Always Preload"), -1),
          patch->isAlwaysPreload());
    check(addCommandItem(menu, "Program", "Always in RAM", translatedOnce("Always in RAM"), -1),
          patch->isAlwaysInRam());
    if (hasContent) {
        if (hasSiblings) {
            addCommandItem(menu, "Program", "Solo", translatedOnce("Solo"), -1);
            addCommandItem(menu, "Program", "Unmute All", translatedOnce("Unmute All"), -1);
        }
        if (patch->anyZoneMuted()) addCommandItem(menu, "Program", "Unmute", translatedOnce("Unmute"), -1);
        addCommandItem(menu, "Program", "Mute", translatedOnce("Mute"), -1);
    }
    check(addCommandItem(menu, "Program", "Set as Active Program", translatedOnce("Set as Active Program"), -1),
          patch == sampler->getCurrentProgram());
    separator(menu);
    addCommandItem(menu, "Edit", "Undo", translatedOnce("Undo"), -1);
    separator(menu);
    addCommandItem(menu, "Edit", "Cut", translatedOnce("Cut"), -1);
    addCommandItem(menu, "Edit", "Copy", translatedOnce("Copy"), -1);
    if (UMenuItem* paste = addCommandItem(menu, "Edit", "Paste", translatedOnce("Paste"), -1))
        if (!clipboard || !clipboard->canPaste()) paste->setEnabled(false);
    if (patch->isSelected()) addCommandItem(menu, "Edit", "Delete", translatedOnce("Delete"), -1);
    if (hasContent) {
        separator(menu);
        addCommandItem(menu, "Edit", "Select All", translatedOnce("Select All"), -1);
        addCommandItem(menu, "Edit", "Inverse Selection", translatedOnce("Inverse Selection"), -1);
        auto* sort = new UMenu(translatedOnce("Sort"));
        addCommandItem(sort, "Program", "Sort by Pitch", translatedOnce("by Pitch"), -1);
        addCommandItem(sort, "Program", "Sort by Alpha", translatedOnce("Alphabetically"), -1);
        menu->addItem(sort);
        if (isFolder) {
            if (patch->isHidden())
                addCommandItem(menu, "Program", "Show", translatedOnce("Show"), -1);
            else
                addCommandItem(menu, "Program", "Hide", translatedOnce("Hide"), -1);
            if (hasSiblings) {
                addCommandItem(menu, "Program", "Hide Others", translatedOnce("Hide Others"), -1);
                addCommandItem(menu, "Program", "Show Others", translatedOnce("Show Others"), -1);
            }
        }
    }
    if (hasSelection) {
        separator(menu);
        auto* map = new UMenu(translatedOnce("Map Selected"));
        addCommandItem(map, "Program", "Expand", translatedOnce("Expand (Pitch)"), -1);
        addCommandItem(map, "Program", "Map Chromatic", titled("Map Chromatic (%s)"), -1);
        if (std::strchr(note, '#'))
            addCommandItem(map, "Program", "Map on Black Keys", titled("Map on Black Keys (%s)"), -1);
        else
            addCommandItem(map, "Program", "Map on White Keys", titled("Map on White Keys (%s)"), -1);
        addCommandItem(map, "Program", "Map Velocity", titled("Map Velocity (%s)"), -1);
        for (const char* name :
             {"Fill Gaps (Pitch)", "Fill Gaps (Velocity)", "Fill Gaps (Pitch+Velo)", "Fill Gaps (Velo+Pitch)"})
            addCommandItem(map, "Program", name, translatedOnce(name), -1);
        menu->addItem(map);
        auto* root = new UMenu(translatedOnce("Set Root Key Selected"));
        addCommandItem(root, "Program", "Root to Low Key", translatedOnce("to Low Key"), -1);
        addCommandItem(root, "Program", "Root to Mid Key", translatedOnce("to Mid Key"), -1);
        addCommandItem(root, "Program", "Root to High Key", translatedOnce("to High Key"), -1);
        menu->addItem(root);
        auto* fades = new UMenu(translatedOnce("X-Fade Selected"));
        addCommandItem(fades, "Program", "X-Fade Pitch", translatedOnce("Pitch"), -1);
        addCommandItem(fades, "Program", "X-Fade Velocity", translatedOnce("Velocity"), -1);
        addCommandItem(fades, "Program", "Delete Pitch X-Fade", translatedOnce("Delete Pitch X-Fade"), -1);
        addCommandItem(fades, "Program", "Delete Velocity X-Fade", translatedOnce("Delete Velocity X-Fade"), -1);
        menu->addItem(fades);
        auto* others = new UMenu(translatedOnce("Others to Selected"));
        addCommandItem(others, "Program", "Refresh (Loops and Tuning)", translatedOnce("Refresh (Loops and Tuning)"),
                       -1);
        addCommandItem(others, "Program", "Refresh (only Loops)", translatedOnce("Refresh (only Loops)"), -1);
        addCommandItem(others, "Program", "Reset Parameters", translatedOnce("Reset Parameters"), -1);
        if (clipboard && clipboard->hasZoneParameters())
            addCommandItem(others, "Program", "Paste Parameters", translatedOnce("Paste Parameters"), -1);
        menu->addItem(others);
        separator(menu);
        if (!findExternalEditor().empty())
            addCommandItem(menu, "Program", "Edit in External", translatedOnce("Edit in External Editor"), -1);
        addCommandItem(menu, "Program", "Create KeySwitches per Folder",
                       translatedOnce("Create KeySwitches per Folder"), -1);
        addCommandItem(menu, "Program", "Create KeySwitches per Sample",
                       translatedOnce("Create KeySwitches per Sample"), -1);
        separator(menu);
        addCommandItem(menu, "Program", "Load Selected", translatedOnce("Load"), -1);
        addCommandItem(menu, "Program", "Unload Selected", translatedOnce("Unload"), -1);
        separator(menu);
        addCommandItem(menu, "Program", "Search and Replace",
                       translatedOnce("Search and Replace Characters in Filename..."), -1);
        separator(menu);
        auto* output = new UMenu(translatedOnce("Output"));
        buildOutputMenu(output, 0, 10000, this);
        menu->addItem(output);
    }
    if (!hasContent && hasSiblings) {
        separator(menu);
        addCommandItem(menu, "Program", "Hide Others", translatedOnce("Hide Others"), -1);
        addCommandItem(menu, "Program", "Show Others", translatedOnce("Show Others"), -1);
    }
    if (hasContent) {
        separator(menu);
        if (UMenuItem* header = menu->addCommand(translatedOnce("---------------- Info ----------------"), 0))
            header->setEnabled(false);
        char size[64] = {};
        formatByteSize(size, double(patch->getSampleFrameTotal(true)) * 2.0);
        char line[256];
        const int32 folders = patch->getChildCount();
        if (folders > 0)
            std::snprintf(line, sizeof line,
                          translatedOnce(folders == 1 ? "Contains %d Folder (%d Samples), %s"
                                                      : "Contains %d Folders (%d Samples), %s"),
                          int(folders), int(total), size);
        else
            std::snprintf(line, sizeof line,
                          translatedOnce(total < 2 ? "Contains %d Sample, %s" : "Contains %d Samples, %s"), int(total),
                          size);
        if (UMenuItem* item = menu->addCommand(line, 0)) item->setEnabled(false);
        int32 low = 128, high = -1;
        patch->getKeyRange(&low, &high);
        if (low <= high && low >= 0) {
            char lowName[16] = {}, highName[16] = {};
            getNoteName(low, lowName);
            getNoteName(high, highName);
            std::snprintf(line, sizeof line, translatedOnce("Low Key %s  (%d) - High Key %s  (%d)"), lowName, int(low),
                          highName, int(high));
            if (UMenuItem* item = menu->addCommand(line, 0)) item->setEnabled(false);
        }
    }
}

bool KorvelEditor::showProgramMenu(VstSamplerPatch* patch) {
    if (!patch || !sampler) return false;
    auto* menu = new UMenu;
    contextProgram = patch;
    buildProgramMenu(menu, patch);
    popupAtMouse(menu);
    contextProgram = nullptr;
    menu->release();
    return true;
}

void KorvelEditor::createKeySwitches(VstSamplerPatch* patch, bool perSample, int32 firstKey) {
    if (!patch || !sampler) return;
    if (VstSamplerClipboard* clipboard = sampler->getClipboard()) clipboard->storeUndo(patch);
    int32 key = firstKey;
    auto give = [&](VstSample* zone) {
        if (key < 0 || key > 127) return false;
        zone->setParameter(kTriggerSource1, rangeToNormalized(kKeySwitchSource, 0, kTriggerSourceMax));
        zone->setParameter(kTriggerLow1, rangeToNormalized(key, 0, 127));
        zone->setParameter(kTriggerHigh1, rangeToNormalized(key, 0, 127));
        zone->setParameter(kTriggerType2, rangeToNormalized(5, 0, kTriggerConditionMax));
        zone->setParameter(kTriggerBoolean1, 0.0f);
        if (perSample) key++;
        return true;
    };
    if (patch->getChildCount() == 0) {
        for (int32 z = 0; z < patch->getZoneCount() && key <= 127; z++)
            if (VstSample* zone = patch->getZone(z); zone->isSelected()) give(zone);
    } else {
        for (int32 c = 0; c < patch->getChildCount() && key <= 127; c++) {
            VstSamplerPatch* folder = patch->getChild(c);
            std::vector<VstSample*> zones;
            if (folder->getZoneCount() == 0)
                collectZones(folder, zones, false);
            else
                for (int32 z = 0; z < folder->getZoneCount(); z++)
                    zones.push_back(folder->getZone(z));
            for (VstSample* zone : zones)
                if (!give(zone)) break;
            if (!perSample) key++;
        }
    }
    sampler->patchChanged(patch->getProgram() ? patch->getProgram() : patch, false);
    refreshZoneDisplay(true);
    changed(kCurrentZoneChanged);
}

bool KorvelEditor::performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) {
    if (!patch || !sampler || !is(category, "Program") || !name) return false;
    menuKey = getSelectedKey();
    if (menuKey < 0) menuKey = 48;
    const bool wasBusy = setBusy(true);
    VstSamplerClipboard* clipboard = sampler->getClipboard();
    VstSamplerPatch* program = patch->getProgram() ? patch->getProgram() : patch;
    VstSamplerPatch* selectedFolder = program->getFirstSelectedFolder();
    // From a key, a selected folder of an unselected program stands in for the patch.
    VstSamplerPatch* keyTarget = commandFromKey && !program->isSelected() && selectedFolder ? selectedFolder : patch;
    VstSamplerPatch* keyFolder = commandFromKey && selectedFolder ? selectedFolder : patch;
    auto undo = [&](VstSamplerPatch* node) {
        if (clipboard) clipboard->storeUndo(node);
    };
    int32 notice = 0, dependents = 0;
    bool handled = true;
    VstSamplerPatch* parent = patch->getParent();

    if (is(name, "New Folder")) {
        keyTarget->addFolder();
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Create Folder per Sample")) {
        undo(keyTarget);
        keyTarget->makeFoldersFromSelection();
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Load Folder") || is(name, "Load Program")) {
        loadPrograms(patch, is(name, "Load Folder"));
        notice = kCurrentProgramChanged;
    } else if (is(name, "Save Folder")) {
        saveProgram(patch, false, false);
    } else if (is(name, "Save Folder with Samples")) {
        saveProgram(patch, true, true);
    } else if (is(name, "Save Folder without Sample")) {
        saveProgram(patch, true, false);
    } else if (is(name, "Preload Samples")) {
        patch->loadSamples(false, false);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Reload Samples (from RAMSave)") || is(name, "Reload Samples (from RAMSave) only unmuted")) {
        UValue* activity = dynamic_cast<UValue*>(getValue("showActivity"));
        if (activity) activity->setValue(1);
        if (UController* controller = UController::getController()) controller->pumpEvents();
        patch->loadSamples(true, is(name, "Reload Samples (from RAMSave) only unmuted"));
        if (activity) activity->setValue(0);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Import Sample") || is(name, "Import Sample (Clear)")) {
        VstZoneRanges range;
        range.keyLow = range.keyHigh = menuKey;
        importSamples(patch, range, is(name, "Import Sample (Clear)"));
    } else if (is(name, "Rename")) {
        const bool isFolder = keyTarget->getParent() != sampler->getRootPatch();
        FTypes::String answer;
        if (UCommonDialog::askString("Rename To...", isFolder ? "Folder Name" : "Program Name", keyTarget->getName(),
                                     answer)) {
            const std::string text = trimmedText(answer.str());
            if (!text.empty()) sampler->setPatchName(keyTarget, text.c_str());
        }
        notice = kCurrentProgramChanged;
    } else if (is(name, "Always Preload")) {
        patch->setAlwaysPreload(!patch->isAlwaysPreload());
        sampler->patchChanged(patch, true);
    } else if (is(name, "Always in RAM")) {
        patch->setAlwaysInRam(!patch->isAlwaysInRam());
    } else if (is(name, "Mute") || is(name, "Unmute")) {
        const bool mute = is(name, "Mute");
        auto apply = [&](VstSamplerPatch* node) {
            node->setZonesMuted(mute, false);
            if (!mute && node->getParent() == sampler->getRootPatch()) node->setHidden(false, true);
        };
        if (commandFromKey && selectedFolder && selectedFolder->getParent()) {
            VstSamplerPatch* holder = selectedFolder->getParent();
            for (int32 c = 0; c < holder->getChildCount(); c++)
                if (holder->getChild(c)->isSelected()) apply(holder->getChild(c));
        } else {
            apply(patch);
        }
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Unmute All") || is(name, "Solo")) {
        VstSamplerPatch* chosen = keyFolder;
        VstSamplerPatch* holder = chosen->getParent();
        if (holder) {
            if (is(name, "Unmute All")) {
                for (int32 c = 0; c < holder->getChildCount(); c++) {
                    VstSamplerPatch* folder = holder->getChild(c);
                    folder->deselectAll();
                    folder->setSelected(folder == chosen);
                    folder->setHidden(false, true);
                    folder->setZonesMuted(false, false);
                }
                for (int32 z = 0; z < holder->getZoneCount(); z++)
                    holder->getZone(z)->setMuted(false);
            } else {
                if ((UController::getCurrentModifiers() & UKeyCode::kCommand) == 0) {
                    for (int32 c = 0; c < holder->getChildCount(); c++)
                        if (VstSamplerPatch* folder = holder->getChild(c); folder != chosen) {
                            hideFolder(folder);
                            folder->setZonesMuted(true, false);
                        }
                    for (int32 z = 0; z < holder->getZoneCount(); z++)
                        holder->getZone(z)->setMuted(true);
                }
                showWithAncestors(chosen);
                chosen->setZonesMuted(false, false);
            }
        }
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Set as Active Program")) {
        sampler->setCurrentProgram(patch);
    } else if (is(name, "Sort by Pitch") || is(name, "Sort by Alpha")) {
        if (is(name, "Sort by Pitch"))
            patch->sortByPitch();
        else
            patch->sortByName();
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Refresh (Loops and Tuning)") || is(name, "Refresh (only Loops)")) {
        patch->readSelectedZoneFileInfo(false, false, is(name, "Refresh (Loops and Tuning)"));
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Hide")) {
        hideFolder(patch);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Hide Others") || is(name, "Show Others")) {
        if (parent)
            for (int32 c = 0; c < parent->getChildCount(); c++)
                if (VstSamplerPatch* folder = parent->getChild(c); folder != patch) {
                    if (is(name, "Hide Others"))
                        hideFolder(folder);
                    else
                        folder->setHidden(false, true);
                }
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Show")) {
        showWithAncestors(patch);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Expand")) {
        patch->expandKeyRanges(true);
        notice = kCurrentProgramChanged;
    } else if (is(name, "Map Chromatic")) {
        patch->mapChromatic(menuKey, 1, true);
        notice = kCurrentProgramChanged;
    } else if (is(name, "Map on Black Keys")) {
        patch->mapOnBlackKeys(menuKey == 48 ? 49 : menuKey, true);
        notice = kCurrentProgramChanged;
    } else if (is(name, "Map on White Keys")) {
        patch->mapOnWhiteKeys(menuKey, true);
        notice = kCurrentProgramChanged;
    } else if (is(name, "Map Velocity")) {
        patch->mapVelocity(menuKey, menuKey, true);
        notice = kCurrentProgramChanged;
    } else if (std::strncmp(name, "Fill Gaps (", 11) == 0) {
        const char* const modes[] = {"Fill Gaps (Pitch)", "Fill Gaps (Velocity)", "Fill Gaps (Pitch+Velo)",
                                     "Fill Gaps (Velo+Pitch)"};
        handled = false;
        for (int32 mode = 0; mode < 4; mode++)
            if (is(name, modes[mode])) {
                patch->fillGaps(mode, true);
                notice = kCurrentProgramChanged;
                handled = true;
            }
    } else if (is(name, "Root to Low Key") || is(name, "Root to Mid Key") || is(name, "Root to High Key")) {
        undo(patch);
        patch->setRootKeysFromRange(is(name, "Root to Low Key") ? 0 : is(name, "Root to Mid Key") ? 1 : 2, true);
        samplerChanged(kCurrentZoneChanged);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "X-Fade Pitch") || is(name, "Delete Pitch X-Fade")) {
        patch->setPitchCrossfade(is(name, "X-Fade Pitch"), true);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "X-Fade Velocity") || is(name, "Delete Velocity X-Fade")) {
        patch->setVelocityCrossfade(is(name, "X-Fade Velocity"), true);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Paste Parameters")) {
        if (clipboard) {
            undo(patch);
            clipboard->pasteZoneToSelected(patch);
        }
        samplerChanged(kCurrentZoneChanged);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Reset Parameters")) {
        if (UAlert::ask("Are you sure you want to Reset Parameters?", "Reset Parameters", "Cancel") == 1) {
            if (clipboard) {
                undo(patch);
                clipboard->resetSelectedZones(patch);
            }
            samplerChanged(kCurrentZoneChanged);
            dependents = kCurrentProgramChanged;
        }
    } else if (is(name, "Edit in External")) {
        editInExternalEditor(nullptr);
    } else if (is(name, "Load Selected")) {
        patch->loadSelectedSamples();
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Unload Selected")) {
        patch->unloadSelectedSamples(true, true);
        dependents = kCurrentProgramChanged;
    } else if (is(name, "Search and Replace")) {
        FTypes::String find, replacement;
        if (UCommonDialog::askString("Search and Replace Characters in Filename...", "Search", "", find) &&
            UCommonDialog::askString("Search and Replace Characters in Filename...", "Replace By", "", replacement)) {
            const bool names = UAlert::ask("Replace in Sample Name too?", "Yes", "No") == 1;
            if (find.str() && *find.str())
                VstSamplerPatch::replaceInSamplePaths(patch, find.str(), replacement.str() ? replacement.str() : "",
                                                      names, false);
        }
        notice = kCurrentProgramChanged;
    } else if (is(name, "Create KeySwitches per Sample") || is(name, "Create KeySwitches per Folder")) {
        int32 key = getSelectedKey();
        createKeySwitches(patch, is(name, "Create KeySwitches per Sample"), key < 0 ? 1 : key);
    } else {
        handled = false;
    }
    if (notice) samplerChanged(notice);
    if (dependents) changed(dependents);
    setBusy(wasBusy);
    return handled;
}
