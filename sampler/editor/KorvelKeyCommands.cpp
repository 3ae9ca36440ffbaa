// The editor's command catalogue with its default keys, and the dispatch of every fired command.

#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/KorvelEditor.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UValue.h"
#include "sampler/editor/views/VsKeyZonesController.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <array>
#include <cstring>
#include <iterator>

namespace {

// Modifier bits of the key records.
constexpr uint8 kShift = 1, kOption = 2, kCommand = 4;
// Virtual keys of the key-name table.
constexpr uint8 kBackspace = 1, kLeft = 11, kUp = 12, kRight = 13, kDown = 14, kPageUp = 15, kPageDown = 16, kDel = 22,
                kF1 = 40;

// The number is the one printed on the key: fKey(1) is kF1 itself, and fKey(6) is 40 + 6 - 1 = 45.
UKeyCode fKey(int number, uint8 modifiers = 0) {
    return UKeyCode(0, uint8(kF1 + number - 1), modifiers);
}
UKeyCode vKey(uint8 key, uint8 modifiers = 0) {
    return UKeyCode(0, key, modifiers);
}
// A key code carries either a character or a virtual key; the other one is 0, here and in vKey
// above.
UKeyCode cKey(char character, uint8 modifiers = 0) {
    return UKeyCode(character, 0, modifiers);
}
// The empty key code puts the command in the catalogue without a default shortcut, so it can still
// be found by category and name.
GKeyCommandEntry plain(const char* category, const char* name) {
    return {category, name, UKeyCode()};
}
GKeyCommandEntry cKey(const char* category, const char* name, char character, uint8 modifiers = 0) {
    return {category, name, cKey(character, modifiers)};
}
GKeyCommandEntry vKey(const char* category, const char* name, uint8 key, uint8 modifiers = 0) {
    return {category, name, vKey(key, modifiers)};
}

// These rows hold no function. When one fires, EditorCommands::find gives null and the command
// goes to the zone's handlers, or on the loop page to its controller. "Loop / Select All" shares
// its key with "Edit / Select All", whose row function declines on the loop page.
const GKeyCommandEntry kSampleLoopTable[] = {
    plain("Sample", "Locate"),
    plain("Sample", "Search in Directories"),
    plain("Sample", "Replace"),
    plain("Sample", "Always in RAM"),
    plain("Sample", "Unload"),
    plain("Sample", "Load"),
    plain("Sample", "Rename"),
    plain("Sample", "X-Fade Pitch"),
    plain("Sample", "X-Fade Velocity"),
    plain("Sample", "Exclude from Automation"),
    plain("Sample", "Mute"),
    plain("Sample", "Solo/Unmute All"),
    plain("Sample", "Bring to Front"),
    plain("Sample", "Send to Back"),
    plain("Sample", "Center in Keyzone"),
    plain("Sample", "Edit in External"),
    plain("Sample", "Edit in Host"),
    plain("Sample", "Reset Parameters"),
    plain("Sample", "Copy Parameters"),
    plain("Sample", "Paste Parameters"),
    cKey("Sample", "Play", 'P'),
    plain("Loop", "Zoom to Loop"),
    plain("Loop", "Zoom to Start/End Offsets"),
    cKey("Loop", "Zoom Full", 'F', kShift),
    plain("Loop", "Start/End Offsets to Loop"),
    plain("Loop", "Loop to Start/End Offsets"),
    plain("Loop", "Copy Loop to Release Loop"),
    plain("Loop", "Copy Release Loop to Loop"),
    vKey("Loop", "Locate Start Loop", kPageUp),
    vKey("Loop", "Locate End Loop", kPageDown),
    cKey("Loop", "Select Loop", '1'),
    cKey("Loop", "Select Release Loop", '2'),
    cKey("Loop", "Play Loop", 'P', kOption),
    cKey("Loop", "Select All", 'A', kCommand),
};

// Sets the value to 1 and tells its controller; nothing when the value is missing.
void switchOn(IController* controller, const char* name) {
    // Callers pass the result of a lookup straight in, so a controller that was not found ends
    // here quietly.
    if (!controller) return;
    CmObject* object = controller->getValue(name);
    if (object && object->isKindOf(UValue::kClassName)) static_cast<UValue*>(object)->setAndNotify(1);
}

// Gives null for a missing controller, a missing value and an object of another class alike, so
// callers need a single test before they use the result.
UValue* valueOf(IController* controller, const char* name) {
    CmObject* object = controller ? controller->getValue(name) : nullptr;
    return object && object->isKindOf(UValue::kClassName) ? static_cast<UValue*>(object) : nullptr;
}

// Every zone and folder below the node changes its selection.
void invertSelection(VstSamplerPatch* node) {
    // The node passed in keeps its own state; just what lies below it flips. Null is accepted
    // because editedProgram can return it.
    if (!node) return;
    for (int32 i = 0; i < node->getZoneCount(); i++)
        if (VstSample* zone = node->getZone(i)) zone->setSelected(!zone->isSelected());
    // A folder flips independently of its content: a selected folder with one unselected zone ends
    // up unselected with that zone selected.
    for (int32 i = 0; i < node->getChildCount(); i++) {
        VstSamplerPatch* folder = node->getChild(i);
        folder->setSelected(!folder->isSelected());
        invertSelection(folder);
    }
}

} // namespace

// The editor's own commands: one row each, with its key and what performs it. A row without a
// function is performed by the handlers of the object its category names.
struct KorvelEditor::EditorCommands {
    // Category and name together identify a command. A pair may occur in several rows to give it
    // several keys, but find returns the first, so such rows must share the same function and
    // values.
    struct Row {
        const char* category;
        const char* name;
        UKeyCode key;
        // True ends the dispatch. False hands the command on to the object handlers and then to
        // the loop page, so a function may do part of the work and still return false.
        bool (*perform)(KorvelEditor& editor, const Row& row);
        // The page, the step or the key and velocity changes the row's function takes.
        int32 values[4];
    };
    // The array has no size until its definition further down, so code that uses std::size on it
    // has to stand after that definition.
    static const Row kRows[];

    // Null for a pair that kRows does not hold, as with the program, sample and loop commands of
    // the other tables.
    static const Row* find(const char* category, const char* name);
    // The commands of the objects: globals, the context zone, the context or current program.
    static bool performOnObjects(KorvelEditor& editor, const char* category, const char* name);

    // A program that a context menu was opened on wins over the current one. For a key command
    // performCommand has already cleared it, so keys act on the current program.
    static VstSamplerPatch* editedProgram(KorvelEditor& editor) {
        if (editor.contextProgram) return editor.contextProgram;
        return editor.sampler ? editor.sampler->getCurrentProgram() : nullptr;
    }
    static VstSamplerPatch* currentProgram(KorvelEditor& editor) {
        return editor.sampler ? editor.sampler->getCurrentProgram() : nullptr;
    }
    static VstSamplerClipboard* clipboard(KorvelEditor& editor) {
        return editor.sampler ? editor.sampler->getClipboard() : nullptr;
    }
    // Both notices go out even when the edit found nothing to work on, since the callers do not
    // test for a change.
    static void selectionChanged(KorvelEditor& editor) {
        editor.samplerChanged(kCurrentProgramChanged);
        editor.samplerChanged(kSelectionChanged);
    }
    // An edit the editor took: the context menu's program is done with.
    static bool edited(KorvelEditor& editor) {
        // Dropping the pointer keeps the next command from acting on the program of a menu that is
        // long closed. The result is true even if nothing changed, which stops the zone's handlers
        // from trying the same edit.
        editor.contextProgram = nullptr;
        return true;
    }
    // Guards the functions that use keyZones directly: it needs both the page in front and its
    // controller present.
    static bool onKeyZones(KorvelEditor& editor) { return editor.currentPage == kKeyZonesPage && editor.keyZones; }
    // The sound page's settings are looked up before it shows.
    static IController* soundViewSettings(IController* sound) {
        return sound ? sound->getController("soundEditorViewSettings") : nullptr;
    }

    // --- pages
    static bool showPage(KorvelEditor& editor, const Row& row) {
        // The row's first value is the page constant, so a new page needs just another row in
        // kRows.
        editor.setPage(row.values[0]);
        return true;
    }
    static bool showEnvelopes(KorvelEditor& editor, const Row&) {
        // The sound controller is fetched before the page changes, and its value is set after, so
        // the switch acts on the page already in front.
        IController* sound = editor.getController("sound");
        editor.setPage(kSoundPage);
        switchOn(sound, "envSelect");
        return true;
    }
    // Serves two rows and tells them apart by name: "Modulation" opens the modulation view, and
    // the other row, "Megatrig", the megaTrigg one.
    static bool showModulation(KorvelEditor& editor, const Row& row) {
        IController* sound = editor.getController("sound");
        IController* viewSettings = soundViewSettings(sound);
        editor.setPage(kSoundPage);
        // Two levels are switched: first the frame within the sound page, then the view within
        // that frame.
        switchOn(viewSettings, "customview.visible.soundEditor:modulationFrame");
        switchOn(sound ? sound->getController("modulationViewSettings") : nullptr,
                 is(row.name, "Modulation") ? "customview.visible.soundEditor:modulation"
                                            : "customview.visible.soundEditor:megaTrigg");
        return true;
    }
    static bool showEffects(KorvelEditor& editor, const Row&) {
        IController* viewSettings = soundViewSettings(editor.getController("sound"));
        editor.setPage(kSoundPage);
        switchOn(viewSettings, "customview.visible.soundEditor:FX");
        return true;
    }
    // Shows the panel and leaves the command to the page.
    static bool showQuickControls(KorvelEditor& editor, const Row&) {
        // A missing panels controller skips the notice only; the command goes on in the same way.
        if (IController* panels = editor.getController("panels")) {
            FMessage show("showPanel");
            show.setString("name", "quickControlsPanel");
            panels->notify(&show);
        }
        // No object handler takes the "Page" category, so after this just the loop page can still
        // handle the command. On other pages performCommand reports false although the panel was
        // told to show.
        return false;
    }

    // --- edits
    static bool toggleKeyActivate(KorvelEditor& editor, const Row&) {
        // Any value other than 0 counts as on and becomes 0; only 0 becomes 1.
        if (UValue* value = valueOf(editor.getController("options"), "keyActivatesSample"))
            value->setAndNotify(value->getValue() == 0 ? 1 : 0);
        return edited(editor);
    }
    // An undo can touch the program, the zone and the selection, so all three notices are sent,
    // one more than selectionChanged sends.
    static bool undo(KorvelEditor& editor, const Row&) {
        if (VstSamplerClipboard* held = clipboard(editor)) held->undo();
        editor.samplerChanged(kCurrentProgramChanged);
        editor.samplerChanged(kCurrentZoneChanged);
        editor.samplerChanged(kSelectionChanged);
        return edited(editor);
    }
    // Works on the target itself, which may be a folder, where copy below passes on what the
    // target's getProgram returns.
    static bool cut(KorvelEditor& editor, const Row&) {
        VstSamplerPatch* target = editedProgram(editor);
        if (VstSamplerClipboard* held = clipboard(editor); held && target) held->cut(target, true);
        selectionChanged(editor);
        return edited(editor);
    }
    static bool copy(KorvelEditor& editor, const Row&) {
        VstSamplerPatch* target = editedProgram(editor);
        VstSamplerPatch* holder = target ? target->getProgram() : nullptr;
        if (VstSamplerClipboard* held = clipboard(editor); held && holder) held->copy(holder);
        return edited(editor);
    }
    // Asks first unless the user said not to.
    static bool remove(KorvelEditor& editor, const Row&) {
        // Both the clipboard and a target are needed before the user is asked anything; without
        // them the command still counts as taken.
        VstSamplerPatch* target = editedProgram(editor);
        VstSamplerClipboard* held = clipboard(editor);
        if (!held || !target) return edited(editor);
        // Stays 0 when there is no defaults pool, so the question is asked in that case.
        int32 dontAsk = 0;
        FDefaultPool* defaults = FDefaultPool::getGlobal();
        if (defaults) defaults->getInt("edit", "DontAskForDelete", dontAsk);
        bool confirmed = true;
        // Only a stored value above 0 skips the question.
        if (dontAsk <= 0) {
            bool check = false;
            confirmed = UAlert::ask("Are you sure you want to delete selected Programs/Samples?", "Delete", "Cancel",
                                    nullptr, &check) == 1;
            // The tick is stored on confirmation alone. Ticking the box and then cancelling leaves
            // the setting as it was, so the question comes back next time.
            if (confirmed && defaults) defaults->setInt("edit", "DontAskForDelete", check ? 1 : 0);
        }
        if (confirmed) {
            held->remove(target, true);
            selectionChanged(editor);
        }
        return edited(editor);
    }
    // From a key, into the first selected folder of an unselected program.
    static bool paste(KorvelEditor& editor, const Row&) {
        VstSamplerClipboard* held = clipboard(editor);
        if (!held) return edited(editor);
        VstSamplerPatch* target = editedProgram(editor);
        VstSamplerPatch* into = target;
        VstSamplerPatch* holder = target ? target->getProgram() : nullptr;
        // Example: a key paste with the program unselected and its second folder selected goes
        // into that folder. With the program itself selected, or from a menu, it goes into the
        // target.
        if (editor.commandFromKey && holder && !holder->isSelected())
            if (VstSamplerPatch* folder = holder->getFirstSelectedFolder()) into = folder;
        held->paste(into, false, false);
        selectionChanged(editor);
        return edited(editor);
    }
    // The loop page selects its whole wave instead.
    static bool selectAll(KorvelEditor& editor, const Row&) {
        // False sends "Edit / Select All" on to performOnObjects, which hands it to
        // performLoopCommand with the zone.
        if (editor.currentPage == kLoopPage) return false;
        if (VstSamplerPatch* target = editedProgram(editor)) target->selectAll();
        selectionChanged(editor);
        return edited(editor);
    }
    static bool inverseSelection(KorvelEditor& editor, const Row&) {
        invertSelection(editedProgram(editor));
        selectionChanged(editor);
        return edited(editor);
    }
    static bool selectNone(KorvelEditor& editor, const Row&) {
        // Unlike the edits above, this works on the current program, ignores the context menu's
        // and leaves that pointer alone. On other pages the command stays open for the object
        // handlers.
        if (editor.currentPage != kKeyZonesPage) return false;
        if (VstSamplerPatch* program = currentProgram(editor)) program->deselectAll();
        selectionChanged(editor);
        return true;
    }

    // --- moves: the part on the global and macro pages, the zones elsewhere
    static bool stepPart(KorvelEditor& editor, int32 step) {
        // Only the sign of the step counts, and the parts form a ring: -1 from part 0 gives the
        // last part, and +1 from the last gives 0. The sampler is used without a test, so callers
        // check it first.
        const int32 part = editor.sampler->getCurrentPart();
        const int32 last = VstSampler::kPartCount - 1;
        editor.sampler->setCurrentPart(step < 0 ? (part == 0 ? last : part - 1) : (part == last ? 0 : part + 1));
        return true;
    }
    static bool selectZone(KorvelEditor& editor, const Row& row) {
        if (!editor.sampler) return false;
        if (editor.currentPage == kMacroPage || editor.currentPage == kGlobalPage)
            return stepPart(editor, row.values[0]);
        VstSampler* sampler = editor.sampler;
        VstSample* zone = sampler->getCurrentSample();
        VstSamplerPatch* container = sampler->getCurrentProgram();
        // -1 means that there is no current zone, or that it does not lie directly in the current
        // program.
        int32 index = container && zone ? container->indexOfZone(zone) : -1;
        // A zone inside a folder is looked up in the patch that holds it, so stepping then stays
        // among that folder's zones.
        if (index < 0 && zone && zone->getPatch()) {
            container = zone->getPatch();
            index = container->indexOfZone(zone);
        }
        // With nothing to step through the command still counts as handled.
        if (!container || container->getZoneCount() == 0) return true;
        const int32 count = container->getZoneCount();
        // Both ends wrap, and a missing zone fits in: with 4 zones, 3 + 1 = 4 becomes 0 and 0 - 1
        // becomes 3. From index -1 a step right gives 0, the first zone, and a step left gives -2,
        // which becomes 3, the last.
        index += row.values[0];
        if (index >= count) index = 0;
        if (index < 0) index = count - 1;
        // With a modifier key held, the old selection stays and the next zone is added to it.
        if (UController::getCurrentModifiers() == 0) container->deselectAll();
        VstSample* next = container->getZone(index);
        sampler->selectSample(next, true, true);
        sampler->setCurrentSample(next);
        // Reuses the sample command to bring the zone into view; its result does not matter, as
        // the selection has already changed.
        editor.performSampleCommand(next, "Sample", "Center in Keyzone");
        return true;
    }
    // The first value changes the keys, the second the velocities. "Move Left" passes -1 and 0,
    // one key down at the same velocities.
    static bool moveZones(KorvelEditor& editor, const Row& row) {
        if (!onKeyZones(editor)) return false;
        VstSamplerPatch* program = currentProgram(editor);
        editor.keyZones->moveZones(program, row.values[0], row.values[1], true);
        // A program can only have come from the sampler, so testing the program covers the sampler
        // pointer as well.
        if (program) editor.sampler->patchChanged(program, false);
        editor.refreshZoneDisplay(false);
        return true;
    }
    // Up and down step the part on every page but the key zones'.
    static bool moveZonesOrPart(KorvelEditor& editor, const Row& row) {
        // Takes the third value as the part step. "Move Up" holds {0, 1, -1}: one velocity step up
        // on the key zones page, the previous part on the others. Without a sampler the command is
        // left unhandled.
        if (editor.currentPage != kKeyZonesPage) return editor.sampler && stepPart(editor, row.values[2]);
        return moveZones(editor, row);
    }
    // The four values move the zone's edges separately, so each row changes one edge: "Size HiVel
    // Up" passes {0, 0, 0, 1}. The notices that follow are the same as for a move.
    static bool resizeZones(KorvelEditor& editor, const Row& row) {
        if (!onKeyZones(editor)) return false;
        VstSamplerPatch* program = currentProgram(editor);
        editor.keyZones->resizeZones(program, row.values[0], row.values[1], row.values[2], row.values[3]);
        if (program) editor.sampler->patchChanged(program, false);
        editor.refreshZoneDisplay(false);
        return true;
    }
    // Only the sign of the value counts here; the amount of zoom is up to the button's receiver.
    static bool zoom(KorvelEditor& editor, const Row& row) {
        if (!onKeyZones(editor)) return false;
        switchOn(editor.keyZones, row.values[0] > 0 ? "zoomInX" : "zoomOutX");
        return true;
    }
    static bool zoomVertical(KorvelEditor& editor, const Row& row) {
        if (!onKeyZones(editor)) return false;
        // The row's value is added to the current one, and zooming in lowers it: from 50, "Zoom In
        // Vertical" with -10 gives 40.
        if (UValue* value = valueOf(editor.keyZones, "yZ")) value->setAndNotify(value->getValue() + row.values[0]);
        return true;
    }
    static bool scroll(KorvelEditor& editor, const Row& row) {
        if (!onKeyZones(editor)) return false;
        // One step is a tenth of the whole range, whatever units the value has: from 0.45, "Left"
        // gives 0.35.
        if (UValue* value = valueOf(editor.keyZones, "nX"))
            value->setNormalizedNotify(value->getNormalized() + float(row.values[0]) * 0.1f, true);
        return true;
    }
    // The top editor moves the focus to the named field ("Focus LoKey").
    static bool focus(KorvelEditor& editor, const char* name) {
        // With a sampler the result is true even when no top editor was there to hear the message,
        // so a "Focus" command does not travel on to the loop page.
        if (!editor.sampler) return false;
        if (IController* top = editor.getController("topEditor")) {
            FMessage message("Focus");
            message.setString("name", name);
            top->notify(&message);
        }
        return true;
    }
};

// The rows feed both the key catalogue and the dispatch, so a command added here gets its key and
// its function at once. Values left out are 0. Rows with nullptr are listed to be registered and
// are performed elsewhere; "Delete" stands twice to have two keys.
const KorvelEditor::EditorCommands::Row KorvelEditor::EditorCommands::kRows[] = {
    {"Page", "Global", fKey(6), showPage, {kGlobalPage}},
    {"Page", "Keyzone", fKey(7), showPage, {kKeyZonesPage}},
    {"Page", "Loop", fKey(8), showPage, {kLoopPage}},
    {"Page", "Sound", fKey(9), showPage, {kSoundPage}},
    {"Page", "Browser", fKey(10), showPage, {kImportPage}},
    {"Page", "Options", fKey(11), showPage, {kOptionsPage}},
    {"Page", "Macro", fKey(12), showPage, {kMacroPage}},
    {"Page", "Envelope", fKey(9, kShift), showEnvelopes, {}},
    {"Page", "Modulation", fKey(10, kShift), showModulation, {}},
    {"Page", "Megatrig", fKey(11, kShift), showModulation, {}},
    {"Page", "FX", fKey(12, kShift), showEffects, {}},
    {"Page", "QuickControls", {}, showQuickControls, {}},
    {"Edit", "Key Activate", cKey('A', kShift | kOption), toggleKeyActivate, {}},
    {"Edit", "Select None", cKey('A', kShift | kCommand), selectNone, {}},
    {"Edit", "Select All", cKey('A', kCommand), selectAll, {}},
    {"Edit", "Inverse Selection", {}, inverseSelection, {}},
    {"Edit", "Undo", cKey('Z', kCommand), undo, {}},
    {"Edit", "Copy", cKey('C', kCommand), copy, {}},
    {"Edit", "Cut", cKey('X', kCommand), cut, {}},
    {"Edit", "Paste", cKey('V', kCommand), paste, {}},
    {"Edit", "Delete", vKey(kDel), remove, {}},
    {"Edit", "Delete", vKey(kBackspace), remove, {}},
    {"Navigate", "Zoom In", cKey('H'), zoom, {1}},
    {"Navigate", "Zoom Out", cKey('G'), zoom, {-1}},
    {"Navigate", "Zoom In Vertical", cKey('H', kShift), zoomVertical, {-10}},
    {"Navigate", "Zoom Out Vertical", cKey('G', kShift), zoomVertical, {10}},
    {"Navigate", "Left", vKey(kLeft), scroll, {-1}},
    {"Navigate", "Right", vKey(kRight), scroll, {1}},
    {"Navigate", "Select Left", vKey(kUp), selectZone, {-1}},
    {"Navigate", "Select Right", vKey(kDown), selectZone, {1}},
    // Key change, velocity change; the part step of up and down.
    {"Navigate", "Move Left", vKey(kLeft, kShift), moveZones, {-1, 0}},
    {"Navigate", "Move Right", vKey(kRight, kShift), moveZones, {1, 0}},
    {"Navigate", "Move Up", vKey(kUp, kShift), moveZonesOrPart, {0, 1, -1}},
    {"Navigate", "Move Down", vKey(kDown, kShift), moveZonesOrPart, {0, -1, 1}},
    // Low key, high key, low velocity, high velocity changes.
    {"Navigate", "Size HiKey Left", vKey(kLeft, kOption), resizeZones, {0, -1, 0, 0}},
    {"Navigate", "Size HiKey Right", vKey(kRight, kOption), resizeZones, {0, 1, 0, 0}},
    {"Navigate", "Size LoKey Left", vKey(kLeft, kCommand), resizeZones, {-1, 0, 0, 0}},
    {"Navigate", "Size LoKey Right", vKey(kRight, kCommand), resizeZones, {1, 0, 0, 0}},
    {"Navigate", "Size HiVel Up", vKey(kUp, kOption), resizeZones, {0, 0, 0, 1}},
    {"Navigate", "Size HiVel Down", vKey(kDown, kOption), resizeZones, {0, 0, 0, -1}},
    {"Navigate", "Size LoVel Up", vKey(kUp, kCommand), resizeZones, {0, 0, 1, 0}},
    {"Navigate", "Size LoVel Down", vKey(kDown, kCommand), resizeZones, {0, 0, -1, 0}},
    {"Navigate", "Focus LoKey", {}, nullptr, {}},
    {"Navigate", "Focus HiKey", {}, nullptr, {}},
    {"Navigate", "Focus LoVel", {}, nullptr, {}},
    {"Navigate", "Focus HiVel", {}, nullptr, {}},
    {"Navigate", "Focus RootKey", {}, nullptr, {}},
    {"Global", "Clear All", {}, nullptr, {}},
    {"Global", "Clear Current Program", {}, nullptr, {}},
    {"Global", "Save All Programs with Samples", {}, nullptr, {}},
    {"Global", "Save All Programs without Sample", {}, nullptr, {}},
    {"Global", "Save 16 CH Programs with Samples", {}, nullptr, {}},
    {"Global", "Save 16 CH Programs without Sample", {}, nullptr, {}},
    {"Global", "Save Bank", {}, nullptr, {}},
    {"Global", "Save as Default Bank", {}, nullptr, {}},
    {"Global", "Save Content File", {}, nullptr, {}},
    {"Global", "Save Content File (16 CH Programs)", {}, nullptr, {}},
    {"Global", "Search in Directories", {}, nullptr, {}},
    {"Global", "Help", {}, nullptr, {}},
    {"Global", "History", {}, nullptr, {}},
    {"Global", "Upgrade", {}, nullptr, {}},
    {"Global", "HomePage Morvantic", {}, nullptr, {}},
    {"Global", "HomePage Product", {}, nullptr, {}},
    {"Global", "Product Update", {}, nullptr, {}},
    {"Global", "Users Forum", {}, nullptr, {}},
    {"Global", "HomePage IMSTA", {}, nullptr, {}},
    {"Global", "About Content", {}, nullptr, {}},
    {"Global", "About", {}, nullptr, {}},
};

// The search is linear and stops at the first match, so the second "Delete" row is used for its
// key only.
const KorvelEditor::EditorCommands::Row* KorvelEditor::EditorCommands::find(const char* category, const char* name) {
    for (const Row& row : kRows)
        if (is(category, row.category) && is(name, row.name)) return &row;
    return nullptr;
}

bool KorvelEditor::EditorCommands::performOnObjects(KorvelEditor& editor, const char* category, const char* name) {
    // The answer for "Global" is final here; no zone or program is consulted.
    if (is(category, "Global")) return editor.performGlobalCommand(category, name);
    if (is(category, "Sample") || is(category, "Loop") || is(category, "Edit")) {
        // The current sample is stored in the field, not in a local. If the handler declines, it
        // stays there, and the loop page's last attempt in performCommand works on the same zone.
        if (!editor.contextZone && editor.sampler) editor.contextZone = editor.sampler->getCurrentSample();
        if (!editor.contextZone) return false;
        // "Edit" commands go the same way as "Loop" ones; they arrive here when their row function
        // declined, such as "Select All" on the loop page.
        const bool handled = is(category, "Sample") ? editor.performSampleCommand(editor.contextZone, category, name)
                                                    : editor.performLoopCommand(editor.contextZone, category, name);
        // Cleared on success only, so that a later command starts again from the current sample.
        if (handled) editor.contextZone = nullptr;
        return handled;
    }
    if (is(category, "Program")) {
        VstSamplerPatch* target = editedProgram(editor);
        // A refused command keeps the context program, since nothing has been done with it yet.
        if (!target || !editor.performProgramCommand(target, category, name)) return false;
        editor.contextProgram = nullptr;
        return true;
    }
    return false;
}

// The tables have static storage, so callers may keep the pointer and must not free it. An unknown
// number gives null with a count of 0.
const GKeyCommandEntry* KorvelEditor::getCommandTable(int32 which, int32& count) {
    switch (which) {
    case 0: {
        // Built once, on the first call, by copying the identifying columns of kRows. That keeps
        // the registered commands and the dispatched ones the same set.
        static const auto table = [] {
            std::array<GKeyCommandEntry, std::size(EditorCommands::kRows)> entries{};
            for (size_t i = 0; i < entries.size(); i++)
                entries[i] = {EditorCommands::kRows[i].category, EditorCommands::kRows[i].name,
                              EditorCommands::kRows[i].key};
            return entries;
        }();
        count = int32(table.size());
        return table.data();
    }
    case 1:
        return getProgramCommandTable(count);
    case 2:
        count = int32(std::size(kSampleLoopTable));
        return kSampleLoopTable;
    default:
        count = 0;
        return nullptr;
    }
}

bool KorvelEditor::installKeyCommands() {
    GCommandManager& manager = GCommandManager::global();
    // Starting from an empty manager means that a second call does not register the commands
    // twice.
    manager.removeAllCommands();
    // The bound matches the cases of getCommandTable; a fourth table would need both places
    // changed.
    for (int32 which = 0; which < 3; which++) {
        int32 count = 0;
        const GKeyCommandEntry* table = getCommandTable(which, count);
        manager.addKeyCommandTable(table, count);
    }
    return true;
}

UMenuItem* KorvelEditor::addCommandItem(UMenu* menu, const char* category, const char* name, const char* title,
                                        int32 tag) {
    if (!menu || !name) return nullptr;
    // The title is only what the menu shows. The command is looked up by category and name, so a
    // translated or longer title does no harm.
    if (!title) title = name;
    GCommandManager& manager = GCommandManager::global();
    GCommand* command = manager.findCommand(category, name);
    UMenuItem* item = menu->addCommand(title, tag, command);
    if (!item) return nullptr;
    CmArray keys;
    // A command with several keys shows the first one found; one without keys gets an item with no
    // shortcut.
    if (manager.findKeyCommands(category, name, keys) && keys.getCount() > 0)
        item->setShortcut(static_cast<GKeyCommand*>(keys.at(0))->getKey());
    return item;
}

bool KorvelEditor::performKeyCommand(const char* category, const char* name) {
    // The old state is put back at the end, so a key command fired while another command runs does
    // not change how the outer one is treated.
    const bool saved = commandFromKey;
    // A shortcut that arrives while a menu is open counts as a menu choice and keeps the context
    // zone and program.
    commandFromKey = !menuOpen;
    const bool handled = performCommand(category, name);
    commandFromKey = saved;
    return handled;
}

bool KorvelEditor::performCommand(const char* category, const char* name) {
    if (!category || !name) return false;
    // Commands reach the pages and their values.
    makePages();
    // The context fields belong to a context menu. A key has no such menu behind it, so leftovers
    // are dropped before any handler can read them.
    if (commandFromKey) {
        contextZone = nullptr;
        contextProgram = nullptr;
    }
    const EditorCommands::Row* row = EditorCommands::find(category, name);
    // An edit the editor takes is not the zone's: a row's function comes before the objects' handlers.
    if (row && row->perform && row->perform(*this, *row)) return true;
    // Reached by commands without a row, by rows without a function and by row functions that
    // returned false.
    if (EditorCommands::performOnObjects(*this, category, name)) return true;
    // Focus names, the rows' and those the top editor does not know, are its to take or ignore.
    if (is(category, "Navigate") && std::strncmp(name, "Focus ", 6) == 0 && EditorCommands::focus(*this, name))
        return true;
    // The loop page takes what is left.
    if (currentPage != kLoopPage) return false;
    bool handled = false;
    // The page's controller has the first try, and performLoopCommand gets only what it turned
    // down or what came with no such controller.
    if (auto* page = static_cast<VsEditorController*>(getControllerObject("waveLoop", "VsEditorController")))
        handled = page->performCommand(category, name);
    if (!handled) {
        // The context zone goes first, then the sampler's current sample.
        VstSample* zone = contextZone ? contextZone : (sampler ? sampler->getCurrentSample() : nullptr);
        handled = performLoopCommand(zone, category, name);
    }
    // Clears the zone that performOnObjects may have stored; after a refusal it stays.
    if (handled) contextZone = nullptr;
    return handled;
}

namespace {

// Registered below under a name that the player's own initializer refers to in order to run later,
// so that name has to stay the same in both places.
bool initKeyCommands() {
    return KorvelEditor::installKeyCommands();
}

// After the tables above.
FInitializer keyCommandsInitializer(initKeyCommands, "KorvelInitKeyCommands", "GApplication");

} // namespace
