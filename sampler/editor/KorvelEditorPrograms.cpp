// The program and folder context menu and the "Program" commands.

#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/support/MenuTitles.h"
#include "sampler/editor/support/TriggerParameters.h"
#include "sampler/editor/KorvelEditor.h"

#include "framework/edit/GCommandManager.h"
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
#include <vector>

namespace {

void separator(UMenu* menu) {
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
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
    // The walk stops at the program or at a node without a parent. The program's own hidden flag
    // therefore stays as it was when a folder below it is shown, and for a patch directly below
    // the root nothing above it changes.
    for (VstSamplerPatch* up = patch->getParent(); up && up != program && up->getParent(); up = up->getParent())
        up->setHidden(false, false);
}

// The folder's contents and the folder itself are deselected by separate calls, and both come
// before the hiding, so that what goes out of view doesn't stay part of the selection other
// commands work on.
void hideFolder(VstSamplerPatch* folder) {
    folder->deselectAll();
    folder->setSelected(false);
    folder->setHidden(true, true);
}

} // namespace

// The "Program" commands: one row each, with the menu's title (the program's own where it differs
// from a folder's; "%s" takes the menu key's note) and what performs it.
struct KorvelEditor::ProgramCommands {
    // One command on a patch.
    struct Call {
        // performProgramCommand fills these members by position in a brace list, so a new member
        // must go after keyFolder and have a default, or the list there must change with it.
        KorvelEditor& editor;
        // The patch the caller named. Handlers that ignore the key rules below work on this one.
        VstSamplerPatch* patch;
        // Null when the sampler has no clipboard. Handlers that paste or reset test it themselves;
        // storeUndo tests it for the rest.
        VstSamplerClipboard* clipboard;
        // The first selected folder of the patch's program, or null. It is set for menu calls too,
        // so mute checks commandFromKey before using it.
        VstSamplerPatch* selectedFolder;
        // From a key, a selected folder of an unselected program stands in for the patch.
        VstSamplerPatch* keyTarget;
        // From a key this is the selected folder even when the program is selected as well, which
        // is where it differs from keyTarget. With both selected, Rename acts on the patch while
        // Solo and Unmute All act on the folder.
        VstSamplerPatch* keyFolder;
        // What the editor tells its sampler and its dependents once the command is done.
        int32 notice = 0, dependents = 0;
        // Must run before the change it guards, on the node that is about to change. Without a
        // clipboard no undo step is stored and the command still goes ahead.
        void storeUndo(VstSamplerPatch* node) {
            if (clipboard) clipboard->storeUndo(node);
        }
    };
    struct Row {
        // The identity of the command: find, the rows of kMenu and the key command table all use
        // this text, so a rename has to be made in kMenu as well. It is not translated; only the
        // title is.
        const char* name;
        // Null means the name doubles as the title.
        const char* title;
        // Null means programs and folders share the title above.
        const char* programTitle;
        void (*perform)(Call& call, int32 value);
        // Handed to perform unchanged, so one function can serve several rows. What it means is up
        // to that function: a flag for mute, one of 0 to 3 for fillGaps.
        int32 value;
        // In the key command table.
        bool keyed;
    };
    static const Row kRows[];
    static const Row* find(const char* name);

    // As in most handlers, the news is only noted in the call; performProgramCommand sends it
    // after the handler returns. A value in notice goes through samplerChanged, one in dependents
    // through changed.
    static void newFolder(Call& call, int32) {
        call.keyTarget->addFolder();
        call.dependents = kCurrentProgramChanged;
    }
    static void folderPerSample(Call& call, int32) {
        // Undo is stored for keyTarget, not for patch, because keyTarget is the node whose zones
        // are regrouped on the next line.
        call.storeUndo(call.keyTarget);
        call.keyTarget->makeFoldersFromSelection();
        call.dependents = kCurrentProgramChanged;
    }
    static void load(Call& call, int32 asFolders) {
        call.editor.loadPrograms(call.patch, asFolders != 0);
        call.notice = kCurrentProgramChanged;
    }
    // 0 the patch alone, 1 a copy with its samples, 2 a copy without.
    static void save(Call& call, int32 mode) { call.editor.saveProgram(call.patch, mode != 0, mode == 1); }
    static void preload(Call& call, int32) {
        call.patch->loadSamples(false, false);
        call.dependents = kCurrentProgramChanged;
    }
    // The activity light shows while the samples come back.
    static void reload(Call& call, int32 onlyUnmuted) {
        // A missing value, or one of another type, gives null here, and the reload then runs
        // without the light.
        UValue* activity = dynamic_cast<UValue*>(call.editor.getValue("showActivity"));
        if (activity) activity->setValue(1);
        // The load below is a plain call with the light switched off right after it. Handling
        // pending events first gives the light a chance to be drawn before the load takes over.
        if (UController* controller = UController::getController()) controller->pumpEvents();
        call.patch->loadSamples(true, onlyUnmuted != 0);
        if (activity) activity->setValue(0);
        call.dependents = kCurrentProgramChanged;
    }
    static void import(Call& call, int32 clear) {
        VstZoneRanges range;
        // Both ends of the key range are the menu key, so with key 60 the import is asked for the
        // range 60 to 60.
        range.keyLow = range.keyHigh = call.editor.menuKey;
        call.editor.importSamples(call.patch, range, clear != 0);
    }
    static void rename(Call& call, int32) {
        VstSamplerPatch* target = call.keyTarget;
        // Programs are the direct children of the root patch; anything deeper is a folder. The
        // test uses the target, which from a key may be a folder although the patch is a program.
        const bool isFolder = target->getParent() != call.editor.sampler->getRootPatch();
        FTypes::String answer;
        if (UCommonDialog::askString("Rename To...", isFolder ? "Folder Name" : "Program Name", target->getName(),
                                     answer)) {
            // Trimming comes before the test, so an answer of blanks counts as empty and the old
            // name stays.
            const std::string text = trimmedText(answer.str());
            if (!text.empty()) call.editor.sampler->setPatchName(target, text.c_str());
        }
        call.notice = kCurrentProgramChanged;
    }
    // Toggles on each call. The menu's check mark is not set here; it comes from the patch's state
    // the next time the menu is built.
    static void alwaysPreload(Call& call, int32) {
        call.patch->setAlwaysPreload(!call.patch->isAlwaysPreload());
        call.editor.sampler->patchChanged(call.patch, true);
    }
    static void alwaysInRam(Call& call, int32) { call.patch->setAlwaysInRam(!call.patch->isAlwaysInRam()); }
    // From a key, every selected folder beside the first selected one.
    static void mute(Call& call, int32 on) {
        const bool muting = on != 0;
        VstSamplerPatch* root = call.editor.sampler->getRootPatch();
        // Unmuting a program also shows it again, while a folder keeps its hidden state. Muting
        // never changes what is shown.
        auto apply = [&](VstSamplerPatch* node) {
            node->setZonesMuted(muting, false);
            if (!muting && node->getParent() == root) node->setHidden(false, true);
        };
        // From the menu, or when no folder is selected, the patch alone is muted or unmuted.
        if (call.editor.commandFromKey && call.selectedFolder && call.selectedFolder->getParent()) {
            VstSamplerPatch* holder = call.selectedFolder->getParent();
            // Only children of the first selected folder's parent are looked at. With A and C
            // selected in one program and a further folder selected inside B, A and C change and
            // the inner one does not.
            for (int32 c = 0; c < holder->getChildCount(); c++)
                if (holder->getChild(c)->isSelected()) apply(holder->getChild(c));
        } else {
            apply(call.patch);
        }
        call.dependents = kCurrentProgramChanged;
    }
    static void unmuteAll(Call& call, int32) {
        VstSamplerPatch* chosen = call.keyFolder;
        // The work is done on the parent, since the folders beside the chosen one must change too.
        // A node without a parent changes nothing.
        if (VstSamplerPatch* holder = chosen->getParent()) {
            for (int32 c = 0; c < holder->getChildCount(); c++) {
                VstSamplerPatch* folder = holder->getChild(c);
                folder->deselectAll();
                // Since each folder is deselected first, the chosen one ends up as the only
                // selected folder in its parent, whatever was selected before.
                folder->setSelected(folder == chosen);
                folder->setHidden(false, true);
                folder->setZonesMuted(false, false);
            }
            // Zones that lie directly in the parent belong to none of its folders, so the loop
            // above doesn't reach them.
            for (int32 z = 0; z < holder->getZoneCount(); z++)
                holder->getZone(z)->setMuted(false);
        }
        call.dependents = kCurrentProgramChanged;
    }
    // With Command held the others keep sounding.
    static void solo(Call& call, int32) {
        VstSamplerPatch* chosen = call.keyFolder;
        if (VstSamplerPatch* holder = chosen->getParent()) {
            // The modifiers are read when the command runs. With folders A, B and C, Solo on B
            // hides and mutes A and C; Solo on C with Command held then shows and unmutes C and
            // leaves B as it is.
            if ((UController::getCurrentModifiers() & UKeyCode::kCommand) == 0) {
                for (int32 c = 0; c < holder->getChildCount(); c++)
                    if (VstSamplerPatch* folder = holder->getChild(c); folder != chosen) {
                        hideFolder(folder);
                        folder->setZonesMuted(true, false);
                    }
                for (int32 z = 0; z < holder->getZoneCount(); z++)
                    holder->getZone(z)->setMuted(true);
            }
            // Runs with and without Command, and after the others were silenced. The chosen folder
            // may itself be hidden or muted from an earlier Solo, so it has to be shown and
            // unmuted here.
            showWithAncestors(chosen);
            chosen->setZonesMuted(false, false);
        }
        call.dependents = kCurrentProgramChanged;
    }
    // No news is noted in the call here; the change of program is left to the sampler.
    static void activate(Call& call, int32) { call.editor.sampler->setCurrentProgram(call.patch); }
    static void sort(Call& call, int32 byPitch) {
        if (byPitch)
            call.patch->sortByPitch();
        else
            call.patch->sortByName();
        call.dependents = kCurrentProgramChanged;
    }
    static void refresh(Call& call, int32 withTuning) {
        call.patch->readSelectedZoneFileInfo(false, false, withTuning != 0);
        call.dependents = kCurrentProgramChanged;
    }
    static void hide(Call& call, int32) {
        hideFolder(call.patch);
        call.dependents = kCurrentProgramChanged;
    }
    // Works on the patch's siblings and leaves the patch itself alone. Unlike Solo it doesn't
    // touch muting, so hidden folders keep their mute state. Hiding also deselects them, and
    // showing them again doesn't bring that selection back.
    static void others(Call& call, int32 hiding) {
        if (VstSamplerPatch* parent = call.patch->getParent())
            for (int32 c = 0; c < parent->getChildCount(); c++)
                if (VstSamplerPatch* folder = parent->getChild(c); folder != call.patch) {
                    if (hiding)
                        hideFolder(folder);
                    else
                        folder->setHidden(false, true);
                }
        call.dependents = kCurrentProgramChanged;
    }
    static void show(Call& call, int32) {
        showWithAncestors(call.patch);
        call.dependents = kCurrentProgramChanged;
    }
    static void expand(Call& call, int32) {
        call.patch->expandKeyRanges(true);
        call.notice = kCurrentProgramChanged;
    }
    // The mapping commands start from menuKey, which performProgramCommand reads afresh for each
    // command. It is the selected key, or 48 if there is none.
    static void mapChromatic(Call& call, int32) {
        call.patch->mapChromatic(call.editor.menuKey, 1, true);
        call.notice = kCurrentProgramChanged;
    }
    // Without a key under the mouse (48) the black keys start at 49.
    static void mapOnBlackKeys(Call& call, int32) {
        // A selected key 48 looks the same as no key at all and also becomes 49. Key 48 is a C, so
        // 49 is the nearest black key above it.
        call.patch->mapOnBlackKeys(call.editor.menuKey == 48 ? 49 : call.editor.menuKey, true);
        call.notice = kCurrentProgramChanged;
    }
    static void mapOnWhiteKeys(Call& call, int32) {
        call.patch->mapOnWhiteKeys(call.editor.menuKey, true);
        call.notice = kCurrentProgramChanged;
    }
    static void mapVelocity(Call& call, int32) {
        call.patch->mapVelocity(call.editor.menuKey, call.editor.menuKey, true);
        call.notice = kCurrentProgramChanged;
    }
    // The mode comes from the command row: 0 pitch, 1 velocity, 2 pitch then velocity, 3 velocity
    // then pitch, going by the row names.
    static void fillGaps(Call& call, int32 mode) {
        call.patch->fillGaps(mode, true);
        call.notice = kCurrentProgramChanged;
    }
    // 0 the low key, 1 the middle, 2 the high key.
    static void rootKeys(Call& call, int32 where) {
        call.storeUndo(call.patch);
        call.patch->setRootKeysFromRange(where, true);
        // Sent at once, because the call already uses its other slot for the program change, which
        // goes out after the handler returns.
        call.editor.samplerChanged(kCurrentZoneChanged);
        call.dependents = kCurrentProgramChanged;
    }
    static void pitchFade(Call& call, int32 on) {
        call.patch->setPitchCrossfade(on != 0, true);
        call.dependents = kCurrentProgramChanged;
    }
    static void velocityFade(Call& call, int32 on) {
        call.patch->setVelocityCrossfade(on != 0, true);
        call.dependents = kCurrentProgramChanged;
    }
    static void pasteParameters(Call& call, int32) {
        // Without a clipboard nothing is pasted and no undo step is stored, but the news below
        // still goes out.
        if (call.clipboard) {
            call.storeUndo(call.patch);
            call.clipboard->pasteZoneToSelected(call.patch);
        }
        call.editor.samplerChanged(kCurrentZoneChanged);
        call.dependents = kCurrentProgramChanged;
    }
    static void resetParameters(Call& call, int32) {
        // 1 stands for the first button. Any other answer returns before the undo step and before
        // any news is noted, so the samples and the display stay as they are;
        // performProgramCommand still reports the command as handled.
        if (UAlert::ask("Are you sure you want to Reset Parameters?", "Reset Parameters", "Cancel") != 1) return;
        if (call.clipboard) {
            call.storeUndo(call.patch);
            call.clipboard->resetSelectedZones(call.patch);
        }
        call.editor.samplerChanged(kCurrentZoneChanged);
        call.dependents = kCurrentProgramChanged;
    }
    // The patch is not passed on. The menu offers this only with a selection and when an external
    // editor was found.
    static void editExternally(Call& call, int32) { call.editor.editInExternalEditor(nullptr); }
    static void loadSelected(Call& call, int32) {
        call.patch->loadSelectedSamples();
        call.dependents = kCurrentProgramChanged;
    }
    static void unloadSelected(Call& call, int32) {
        call.patch->unloadSelectedSamples(true, true);
        call.dependents = kCurrentProgramChanged;
    }
    static void searchAndReplace(Call& call, int32) {
        FTypes::String find, replacement;
        // Cancelling the first question skips the second, and cancelling either one leaves all
        // paths unchanged.
        if (UCommonDialog::askString("Search and Replace Characters in Filename...", "Search", "", find) &&
            UCommonDialog::askString("Search and Replace Characters in Filename...", "Replace By", "", replacement)) {
            const bool names = UAlert::ask("Replace in Sample Name too?", "Yes", "No") == 1;
            // An empty search text is turned down here, since there would be nothing to look for.
            // An empty replacement is allowed and reaches the call as an empty string.
            if (find.str() && *find.str())
                VstSamplerPatch::replaceInSamplePaths(call.patch, find.str(),
                                                      replacement.str() ? replacement.str() : "", names, false);
        }
        call.notice = kCurrentProgramChanged;
    }
    // From the selected key up, or from key 1.
    static void keySwitches(Call& call, int32 perSample) {
        // This start key is separate from menuKey: with no key selected the switches begin at 1,
        // not at 48. The news is sent by createKeySwitches itself, so the call's fields stay 0.
        const int32 key = call.editor.getSelectedKey();
        call.editor.createKeySwitches(call.patch, perSample != 0, key < 0 ? 1 : key);
    }

    // --- the program menu: rows shown when the patch has every state bit the row asks for
    enum State : uint32 {
        kFolder = 1 << 0,
        // A menu row can only ask for bits that are set, never for one that is clear. The opposite
        // of a condition therefore needs its own bit, and menuState sets exactly one of this pair.
        kContent = 1 << 1,
        kNoContent = 1 << 2,
        kSelection = 1 << 3,
        // Set only for a folder whose parent holds at least one more child; a program never gets
        // it, however many programs there are.
        kSiblings = 1 << 4,
        // Hidden and shown form a pair like the content bits, so either Show or Hide can appear
        // for a folder with content, not both.
        kHidden = 1 << 5,
        kShown = 1 << 6,
        kSelected = 1 << 7,
        kNotAllLoaded = 1 << 8,
        kPurged = 1 << 9,
        kMuted = 1 << 10,
        // Also a pair, taken from the menu key's note name: one with a sharp sign offers the black
        // key mapping, any other the white key mapping.
        kBlackKey = 1 << 11,
        kWhiteKey = 1 << 12,
        kZoneParameters = 1 << 13,
        kExternalEditor = 1 << 14,
        kAlwaysPreload = 1 << 15,
        kAlwaysInRam = 1 << 16,
        // Used only to check an item, not to show or hide one.
        kActive = 1 << 17,
        kCanPaste = 1 << 18
    };
    // Sub-menus don't nest: buildProgramMenu keeps a single open sub-menu, and each kSubMenu row
    // needs its kEndSubMenu, or the sub-menu is never attached to the menu.
    enum Kind : uint8 { kItem, kSeparator, kSubMenu, kEndSubMenu, kOutputMenu };
    struct MenuRow {
        Kind kind;
        // The state bits the row needs; a sub-menu's rows need its bits too.
        uint32 when;
        // An item's command; a sub-menu's title in name.
        const char* category;
        // For the "Program" category this must match a name in kRows, or the item gets neither its
        // title nor a handler. Rows of other categories show this name as it stands.
        const char* name;
        // The state bit that checks the item, or that it needs to be enabled.
        uint32 checkedBy, enabledBy;
    };
    static const MenuRow kMenu[];

    static uint32 menuState(KorvelEditor& editor, VstSamplerPatch* patch, const char* note);
    static void addItem(KorvelEditor& editor, UMenu* menu, const MenuRow& row, uint32 state, const char* note);
};

// find takes the first match, so names must stay unique. A title with "%s" gets the note filled in
// and may hold just that one placeholder, because it is used as a format string.
const KorvelEditor::ProgramCommands::Row KorvelEditor::ProgramCommands::kRows[] = {
    {"New Folder", nullptr, nullptr, newFolder, 0, true},
    {"Create Folder per Sample", nullptr, nullptr, folderPerSample, 0, true},
    {"Load Folder", "Load Folder(s)...", nullptr, load, 1, true},
    {"Save Folder", "Save Folder...", "Save Program...", save, 0, true},
    {"Load Program", "Load Program(s)...", nullptr, load, 0, true},
    {"Save Folder with Samples", "Save Folder with Samples...", "Save Program with Samples...", save, 1, true},
    {"Save Folder without Sample", "Save Folder without Sample...", "Save Program without Sample...", save, 2, true},
    {"Preload Samples", nullptr, nullptr, preload, 0, true},
    {"Reload Samples (from RAMSave)", nullptr, nullptr, reload, 0, true},
    {"Import Sample", "Import Sample(s) (%s)...", nullptr, import, 0, true},
    {"Rename", "Rename...", nullptr, rename, 0, true},
    {"Always Preload", nullptr, nullptr, alwaysPreload, 0, true},
    {"Always in RAM", nullptr, nullptr, alwaysInRam, 0, true},
    {"Mute", nullptr, nullptr, mute, 1, true},
    {"Unmute", nullptr, nullptr, mute, 0, true},
    {"Unmute All", nullptr, nullptr, unmuteAll, 0, true},
    {"Solo", nullptr, nullptr, solo, 0, true},
    {"Set as Active Program", nullptr, nullptr, activate, 0, true},
    {"Sort by Pitch", "by Pitch", nullptr, sort, 1, true},
    {"Sort by Alpha", "Alphabetically", nullptr, sort, 0, true},
    {"Refresh (Loops and Tuning)", nullptr, nullptr, refresh, 1, true},
    {"Refresh (only Loops)", nullptr, nullptr, refresh, 0, true},
    {"Hide", nullptr, nullptr, hide, 0, true},
    {"Hide Others", nullptr, nullptr, others, 1, true},
    {"Show Others", nullptr, nullptr, others, 0, true},
    {"Show", nullptr, nullptr, show, 0, true},
    {"Expand", "Expand (Pitch)", nullptr, expand, 0, true},
    {"Map Chromatic", "Map Chromatic (%s)", nullptr, mapChromatic, 0, true},
    {"Map on Black Keys", "Map on Black Keys (%s)", nullptr, mapOnBlackKeys, 0, true},
    {"Map on White Keys", "Map on White Keys (%s)", nullptr, mapOnWhiteKeys, 0, true},
    {"Map Velocity", "Map Velocity (%s)", nullptr, mapVelocity, 0, true},
    {"Fill Gaps (Pitch)", nullptr, nullptr, fillGaps, 0, true},
    {"Fill Gaps (Velocity)", nullptr, nullptr, fillGaps, 1, true},
    {"Fill Gaps (Pitch+Velo)", nullptr, nullptr, fillGaps, 2, true},
    {"Fill Gaps (Velo+Pitch)", nullptr, nullptr, fillGaps, 3, true},
    {"Root to Low Key", "to Low Key", nullptr, rootKeys, 0, true},
    {"Root to Mid Key", "to Mid Key", nullptr, rootKeys, 1, true},
    {"Root to High Key", "to High Key", nullptr, rootKeys, 2, true},
    {"X-Fade Pitch", "Pitch", nullptr, pitchFade, 1, true},
    {"X-Fade Velocity", "Velocity", nullptr, velocityFade, 1, true},
    {"Delete Pitch X-Fade", nullptr, nullptr, pitchFade, 0, true},
    {"Delete Velocity X-Fade", nullptr, nullptr, velocityFade, 0, true},
    {"Paste Parameters", nullptr, nullptr, pasteParameters, 0, true},
    {"Reset Parameters", nullptr, nullptr, resetParameters, 0, true},
    {"Edit in External", "Edit in External Editor", nullptr, editExternally, 0, true},
    {"Load Selected", "Load", nullptr, loadSelected, 0, true},
    {"Unload Selected", "Unload", nullptr, unloadSelected, 0, true},
    {"Search and Replace", "Search and Replace Characters in Filename...", nullptr, searchAndReplace, 0, true},
    {"Create KeySwitches per Sample", nullptr, nullptr, keySwitches, 1, true},
    {"Create KeySwitches per Folder", nullptr, nullptr, keySwitches, 0, true},
    // Variants the lists fire without a key of their own.
    {"Reload Samples (from RAMSave) only unmuted", nullptr, nullptr, reload, 1, false},
    {"Import Sample (Clear)", nullptr, nullptr, import, 1, false},
};

// In menu order; the info lines follow the rows.
const KorvelEditor::ProgramCommands::MenuRow KorvelEditor::ProgramCommands::kMenu[] = {
    {kSeparator, 0, nullptr, nullptr, 0, 0},
    {kItem, 0, "Program", "New Folder", 0, 0},
    {kItem, kSelection, "Program", "Create Folder per Sample", 0, 0},
    {kItem, 0, "Program", "Load Folder", 0, 0},
    {kItem, 0, "Program", "Save Folder", 0, 0},
    {kItem, 0, "Program", "Load Program", 0, 0},
    {kSubMenu, 0, nullptr, "Archive", 0, 0},
    {kItem, 0, "Program", "Save Folder with Samples", 0, 0},
    {kItem, 0, "Program", "Save Folder without Sample", 0, 0},
    {kEndSubMenu, 0, nullptr, nullptr, 0, 0},
    {kItem, 0, "Program", "Import Sample", 0, 0},
    {kSeparator, 0, nullptr, nullptr, 0, 0},
    {kItem, 0, "Program", "Rename", 0, 0},
    {kItem, kNotAllLoaded, "Program", "Preload Samples", 0, 0},
    {kItem, kPurged, "Program", "Reload Samples (from RAMSave)", 0, 0},
    {kItem, 0, "Program", "Always Preload", kAlwaysPreload, 0},
    {kItem, 0, "Program", "Always in RAM", kAlwaysInRam, 0},
    {kItem, kContent | kSiblings, "Program", "Solo", 0, 0},
    {kItem, kContent | kSiblings, "Program", "Unmute All", 0, 0},
    {kItem, kContent | kMuted, "Program", "Unmute", 0, 0},
    {kItem, kContent, "Program", "Mute", 0, 0},
    {kItem, 0, "Program", "Set as Active Program", kActive, 0},
    {kSeparator, 0, nullptr, nullptr, 0, 0},
    {kItem, 0, "Edit", "Undo", 0, 0},
    {kSeparator, 0, nullptr, nullptr, 0, 0},
    {kItem, 0, "Edit", "Cut", 0, 0},
    {kItem, 0, "Edit", "Copy", 0, 0},
    {kItem, 0, "Edit", "Paste", 0, kCanPaste},
    {kItem, kSelected, "Edit", "Delete", 0, 0},
    {kSeparator, kContent, nullptr, nullptr, 0, 0},
    {kItem, kContent, "Edit", "Select All", 0, 0},
    {kItem, kContent, "Edit", "Inverse Selection", 0, 0},
    {kSubMenu, kContent, nullptr, "Sort", 0, 0},
    {kItem, 0, "Program", "Sort by Pitch", 0, 0},
    {kItem, 0, "Program", "Sort by Alpha", 0, 0},
    {kEndSubMenu, 0, nullptr, nullptr, 0, 0},
    {kItem, kContent | kFolder | kHidden, "Program", "Show", 0, 0},
    {kItem, kContent | kFolder | kShown, "Program", "Hide", 0, 0},
    {kItem, kContent | kSiblings, "Program", "Hide Others", 0, 0},
    {kItem, kContent | kSiblings, "Program", "Show Others", 0, 0},
    {kSeparator, kSelection, nullptr, nullptr, 0, 0},
    {kSubMenu, kSelection, nullptr, "Map Selected", 0, 0},
    {kItem, 0, "Program", "Expand", 0, 0},
    {kItem, 0, "Program", "Map Chromatic", 0, 0},
    {kItem, kBlackKey, "Program", "Map on Black Keys", 0, 0},
    {kItem, kWhiteKey, "Program", "Map on White Keys", 0, 0},
    {kItem, 0, "Program", "Map Velocity", 0, 0},
    {kItem, 0, "Program", "Fill Gaps (Pitch)", 0, 0},
    {kItem, 0, "Program", "Fill Gaps (Velocity)", 0, 0},
    {kItem, 0, "Program", "Fill Gaps (Pitch+Velo)", 0, 0},
    {kItem, 0, "Program", "Fill Gaps (Velo+Pitch)", 0, 0},
    {kEndSubMenu, 0, nullptr, nullptr, 0, 0},
    {kSubMenu, kSelection, nullptr, "Set Root Key Selected", 0, 0},
    {kItem, 0, "Program", "Root to Low Key", 0, 0},
    {kItem, 0, "Program", "Root to Mid Key", 0, 0},
    {kItem, 0, "Program", "Root to High Key", 0, 0},
    {kEndSubMenu, 0, nullptr, nullptr, 0, 0},
    {kSubMenu, kSelection, nullptr, "X-Fade Selected", 0, 0},
    {kItem, 0, "Program", "X-Fade Pitch", 0, 0},
    {kItem, 0, "Program", "X-Fade Velocity", 0, 0},
    {kItem, 0, "Program", "Delete Pitch X-Fade", 0, 0},
    {kItem, 0, "Program", "Delete Velocity X-Fade", 0, 0},
    {kEndSubMenu, 0, nullptr, nullptr, 0, 0},
    {kSubMenu, kSelection, nullptr, "Others to Selected", 0, 0},
    {kItem, 0, "Program", "Refresh (Loops and Tuning)", 0, 0},
    {kItem, 0, "Program", "Refresh (only Loops)", 0, 0},
    {kItem, 0, "Program", "Reset Parameters", 0, 0},
    {kItem, kZoneParameters, "Program", "Paste Parameters", 0, 0},
    {kEndSubMenu, 0, nullptr, nullptr, 0, 0},
    {kSeparator, kSelection, nullptr, nullptr, 0, 0},
    {kItem, kSelection | kExternalEditor, "Program", "Edit in External", 0, 0},
    {kItem, kSelection, "Program", "Create KeySwitches per Folder", 0, 0},
    {kItem, kSelection, "Program", "Create KeySwitches per Sample", 0, 0},
    {kSeparator, kSelection, nullptr, nullptr, 0, 0},
    {kItem, kSelection, "Program", "Load Selected", 0, 0},
    {kItem, kSelection, "Program", "Unload Selected", 0, 0},
    {kSeparator, kSelection, nullptr, nullptr, 0, 0},
    {kItem, kSelection, "Program", "Search and Replace", 0, 0},
    {kSeparator, kSelection, nullptr, nullptr, 0, 0},
    {kOutputMenu, kSelection, nullptr, "Output", 0, 0},
    {kSeparator, kNoContent | kSiblings, nullptr, nullptr, 0, 0},
    {kItem, kNoContent | kSiblings, "Program", "Hide Others", 0, 0},
    {kItem, kNoContent | kSiblings, "Program", "Show Others", 0, 0},
};

// Null for an unknown name, which performProgramCommand turns into false.
const KorvelEditor::ProgramCommands::Row* KorvelEditor::ProgramCommands::find(const char* name) {
    for (const Row& row : kRows)
        if (is(name, row.name)) return &row;
    return nullptr;
}

// Works out all conditions once per menu, so every row is tested against the same picture of the
// patch.
uint32 KorvelEditor::ProgramCommands::menuState(KorvelEditor& editor, VstSamplerPatch* patch, const char* note) {
    VstSampler* sampler = editor.sampler;
    VstSamplerClipboard* clipboard = sampler->getClipboard();
    VstSamplerPatch* parent = patch->getParent();
    const bool isFolder = parent != sampler->getRootPatch();
    // Child folders count even when they are empty, so a program with only empty folders still
    // gets the content rows and the info lines.
    const bool hasContent = patch->getTotalZoneCount() > 0 || patch->getChildCount() > 0;
    const bool hasSelection = patch->getSelectedZoneCount() > 0;
    uint32 state = 0;
    auto set = [&state](uint32 bit, bool on) {
        if (on) state |= bit;
    };
    set(kFolder, isFolder);
    set(hasContent ? kContent : kNoContent, true);
    set(kSelection, hasSelection);
    set(kSiblings, isFolder && parent && parent->getChildCount() > 1);
    set(patch->isHidden() ? kHidden : kShown, true);
    set(kSelected, patch->isSelected());
    set(kNotAllLoaded, patch->countZones(false, false) < patch->getTotalZoneCount());
    set(kPurged, patch->countZones(true, false) > 0);
    set(kMuted, patch->anyZoneMuted());
    set(std::strchr(note, '#') ? kBlackKey : kWhiteKey, true);
    set(kZoneParameters, clipboard && clipboard->hasZoneParameters());
    // The programs are looked for only when the item can show.
    set(kExternalEditor, hasSelection && !editor.findExternalEditor().empty());
    set(kAlwaysPreload, patch->isAlwaysPreload());
    set(kAlwaysInRam, patch->isAlwaysInRam());
    set(kActive, patch == sampler->getCurrentProgram());
    set(kCanPaste, clipboard && clipboard->canPaste());
    // A visible folder with three samples, one of them selected, and one folder beside it has the
    // folder, content, selection, siblings and shown bits among others. Solo needs content and
    // siblings and appears; Show needs hidden and is left out.
    return state;
}

void KorvelEditor::ProgramCommands::addItem(KorvelEditor& editor, UMenu* menu, const MenuRow& row, uint32 state,
                                            const char* note) {
    // The "Edit" rows have no entry in kRows, so they keep their own name as the title.
    const Row* command = is(row.category, "Program") ? find(row.name) : nullptr;
    const char* title = row.name;
    if (command && command->title) title = command->title;
    // Replaces the title just chosen when the patch is a program: "Save Folder" reads "Save
    // Folder..." on a folder and "Save Program..." on a program.
    if (command && command->programTitle && !(state & kFolder)) title = command->programTitle;
    // Tested on the untranslated title. The translated text is then the format string, so a
    // translation must keep exactly one "%s". Titles without it bypass snprintf.
    const bool withNote = std::strstr(title, "%s") != nullptr;
    title = translatedOnce(title);
    // A longer title is cut off by snprintf, still terminated. The buffer lives until the item has
    // been added below.
    char text[160];
    if (withNote) {
        std::snprintf(text, sizeof text, title, note);
        title = text;
    }
    UMenuItem* item = editor.addCommandItem(menu, row.category, row.name, title, -1);
    if (!item) return;
    if (row.checkedBy) item->setChecked((state & row.checkedBy) != 0);
    // Only ever disables. Without a condition, or with the condition met, the item keeps the
    // enabled state addCommandItem gave it.
    if (row.enabledBy && !(state & row.enabledBy)) item->setEnabled(false);
}

const GKeyCommandEntry* KorvelEditor::getProgramCommandTable(int32& count) {
    // Built on the first call and kept for the rest of the run, so the returned pointer stays
    // valid and later calls give the same entries in the order of kRows. Each entry starts with a
    // default key code.
    static const auto table = [] {
        std::vector<GKeyCommandEntry> entries;
        for (const ProgramCommands::Row& row : ProgramCommands::kRows)
            if (row.keyed) entries.push_back({"Program", row.name, UKeyCode()});
        return entries;
    }();
    count = int32(table.size());
    return table.data();
}

void KorvelEditor::buildProgramMenu(UMenu* menu, VstSamplerPatch* patch) {
    if (!menu || !patch || !sampler) return;
    // Kept in a member because the note in the titles depends on it. Performing a command reads
    // the key again, so the titles show the key as it was when the menu was built.
    menuKey = getSelectedKey();
    if (menuKey < 0) menuKey = 48;
    char note[16] = {};
    getNoteName(menuKey, note);
    const uint32 state = ProgramCommands::menuState(*this, patch, note);

    // The stars and blanks take eight characters, so with the terminator the 16 extra bytes are
    // enough for a name that fits in kNameSize.
    char title[VstSamplerPatch::kNameSize + 16];
    std::snprintf(title, sizeof title, "*** %s ***", patch->getName());
    menu->addCommand(title, 0);
    // The sub-menu being filled, or null while rows go straight into the menu.
    UMenu* subMenu = nullptr;
    bool skipping = false;
    for (const ProgramCommands::MenuRow& row : ProgramCommands::kMenu) {
        // Handled before the skipping test, as this row is what ends the skipping. It attaches an
        // open sub-menu only now, with all its items in place.
        if (row.kind == ProgramCommands::kEndSubMenu) {
            if (subMenu) menu->addItem(subMenu);
            subMenu = nullptr;
            skipping = false;
            continue;
        }
        if (skipping) continue;
        // Every bit the row asks for must be set; a row asking for 0 always passes.
        if ((state & row.when) != row.when) {
            // A sub-menu left out takes its rows with it, even those that ask for nothing. Without
            // a selection "Map Selected" fails, and "Expand" and the rest are passed over up to
            // the end row.
            skipping = row.kind == ProgramCommands::kSubMenu;
            continue;
        }
        UMenu* into = subMenu ? subMenu : menu;
        switch (row.kind) {
        case ProgramCommands::kSeparator:
            separator(into);
            break;
        case ProgramCommands::kSubMenu:
            subMenu = new UMenu(translatedOnce(row.name));
            break;
        // Filled by buildOutputMenu instead of by rows, so it has no end row. It is added to the
        // main menu, not to an open sub-menu, and its row must stand outside of one.
        case ProgramCommands::kOutputMenu: {
            auto* output = new UMenu(translatedOnce(row.name));
            buildOutputMenu(output, 0, 10000, this);
            menu->addItem(output);
            break;
        }
        default:
            ProgramCommands::addItem(*this, into, row, state, note);
        }
    }
    if (!(state & ProgramCommands::kContent)) return;
    const int32 total = patch->getTotalZoneCount();
    separator(menu);
    if (UMenuItem* header = menu->addCommand(translatedOnce("---------------- Info ----------------"), 0))
        header->setEnabled(false);
    char size[64] = {};
    // Counts two bytes per frame: 44100 frames give 88200 bytes. The doubling is done in floating
    // point, so a large total can't overflow an integer here.
    formatByteSize(size, double(patch->getSampleFrameTotal(true)) * 2.0);
    char line[256];
    const int32 folders = patch->getChildCount();
    // Only direct child folders are counted, while the sample total covers the patch as a whole.
    // Translations must keep the order of folders, samples, size. In the branch without folders
    // there is at least one sample, so a total below 2 means exactly one.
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
    // The start values are an inverted range. If no zone narrows it, 128 to -1 fails the test
    // below and the key line is left out.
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

bool KorvelEditor::showProgramMenu(VstSamplerPatch* patch) {
    if (!patch || !sampler) return false;
    auto* menu = new UMenu;
    // Set before the menu is built and cleared once the popup returns, so outside of that time it
    // is null.
    contextProgram = patch;
    buildProgramMenu(menu, patch);
    popupAtMouse(menu);
    contextProgram = nullptr;
    // Gives up the reference held since new, which must wait until the popup is done with the
    // menu.
    menu->release();
    return true;
}

void KorvelEditor::createKeySwitches(VstSamplerPatch* patch, bool perSample, int32 firstKey) {
    if (!patch || !sampler) return;
    // One undo step for the whole patch, stored before the first zone changes.
    if (VstSamplerClipboard* clipboard = sampler->getClipboard()) clipboard->storeUndo(patch);
    int32 key = firstKey;
    // Gives one zone its key switch and returns false once the keys have run out, leaving that
    // zone untouched. In per-sample mode it also moves on to the next key.
    auto give = [&](VstSample* zone) {
        if (key < 0 || key > 127) return false;
        // setParameter gets normalized values, so each one is scaled by its own maximum. Low and
        // high get the same key, which makes the switch exactly one key wide.
        zone->setParameter(kTriggerSource1, rangeToNormalized(kKeySwitchSource, 0, kTriggerSourceMax));
        zone->setParameter(kTriggerLow1, rangeToNormalized(key, 0, 127));
        zone->setParameter(kTriggerHigh1, rangeToNormalized(key, 0, 127));
        zone->setParameter(kTriggerType2, rangeToNormalized(5, 0, kTriggerConditionMax));
        zone->setParameter(kTriggerBoolean1, 0.0f);
        if (perSample) key++;
        return true;
    };
    // Without folders only selected zones take part. Three of them from key 24 get 24, 25 and 26
    // per sample, or all get 24 otherwise.
    if (patch->getChildCount() == 0) {
        for (int32 z = 0; z < patch->getZoneCount() && key <= 127; z++)
            if (VstSample* zone = patch->getZone(z); zone->isSelected()) give(zone);
    } else {
        // With folders the selection is not looked at: all zones gathered from each folder take
        // part, and zones lying directly in the patch are left out. Per sample the keys run on
        // across folders, so folders of two and three zones from key 24 get 24 to 25 and 26 to 28.
        for (int32 c = 0; c < patch->getChildCount() && key <= 127; c++) {
            VstSamplerPatch* folder = patch->getChild(c);
            std::vector<VstSample*> zones;
            // A folder with no zones of its own has them gathered through collectZones instead.
            if (folder->getZoneCount() == 0)
                collectZones(folder, zones, false);
            else
                for (int32 z = 0; z < folder->getZoneCount(); z++)
                    zones.push_back(folder->getZone(z));
            for (VstSample* zone : zones)
                if (!give(zone)) break;
            // All zones of a folder share one key, and the next folder gets the next one. A folder
            // without any zones still uses up its key.
            if (!perSample) key++;
        }
    }
    // The sampler is told about the whole program where there is one, and about the patch itself
    // otherwise. The display is refreshed after that.
    sampler->patchChanged(patch->getProgram() ? patch->getProgram() : patch, false);
    refreshZoneDisplay(true);
    changed(kCurrentZoneChanged);
}

// The menu's conditions are not checked here, so a key can run a command the menu would leave out,
// and handlers must cope with, say, an empty selection. True means the name was known, even if the
// user cancelled a dialog.
bool KorvelEditor::performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) {
    if (!patch || !sampler || !is(category, "Program") || !name) return false;
    // Read before the handler runs, because import and the mapping commands take their key from
    // this member.
    menuKey = getSelectedKey();
    if (menuKey < 0) menuKey = 48;
    // The earlier state is kept and put back at the end, so a command run while the editor is
    // already busy doesn't end that state too early.
    const bool wasBusy = setBusy(true);
    VstSamplerPatch* program = patch->getProgram() ? patch->getProgram() : patch;
    VstSamplerPatch* selectedFolder = program->getFirstSelectedFolder();
    ProgramCommands::Call call{*this,
                               patch,
                               sampler->getClipboard(),
                               selectedFolder,
                               commandFromKey && !program->isSelected() && selectedFolder ? selectedFolder : patch,
                               commandFromKey && selectedFolder ? selectedFolder : patch};
    const ProgramCommands::Row* row = ProgramCommands::find(name);
    if (row) row->perform(call, row->value);
    // Both kinds of news go out after the handler is done, the sampler's first. A field left at 0
    // sends nothing, which is also what happens for an unknown name.
    if (call.notice) samplerChanged(call.notice);
    if (call.dependents) changed(call.dependents);
    setBusy(wasBusy);
    return row != nullptr;
}
