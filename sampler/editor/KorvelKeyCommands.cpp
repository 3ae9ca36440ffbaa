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

GKeyCommandEntry plain(const char* category, const char* name) {
    return {category, name, UKeyCode()};
}
GKeyCommandEntry fKey(const char* category, const char* name, int number, uint8 modifiers = 0) {
    return {category, name, UKeyCode(0, uint8(kF1 + number - 1), modifiers)};
}
GKeyCommandEntry vKey(const char* category, const char* name, uint8 key, uint8 modifiers = 0) {
    return {category, name, UKeyCode(0, key, modifiers)};
}
GKeyCommandEntry cKey(const char* category, const char* name, char character, uint8 modifiers = 0) {
    return {category, name, UKeyCode(character, 0, modifiers)};
}

const GKeyCommandEntry kEditorTable[] = {
    fKey("Page", "Global", 6),
    fKey("Page", "Keyzone", 7),
    fKey("Page", "Loop", 8),
    fKey("Page", "Sound", 9),
    fKey("Page", "Browser", 10),
    fKey("Page", "Options", 11),
    fKey("Page", "Macro", 12),
    fKey("Page", "Envelope", 9, kShift),
    fKey("Page", "Modulation", 10, kShift),
    fKey("Page", "Megatrig", 11, kShift),
    fKey("Page", "FX", 12, kShift),
    plain("Page", "QuickControls"),
    cKey("Edit", "Key Activate", 'A', kShift | kOption),
    cKey("Edit", "Select None", 'A', kShift | kCommand),
    cKey("Edit", "Select All", 'A', kCommand),
    plain("Edit", "Inverse Selection"),
    cKey("Edit", "Undo", 'Z', kCommand),
    cKey("Edit", "Copy", 'C', kCommand),
    cKey("Edit", "Cut", 'X', kCommand),
    cKey("Edit", "Paste", 'V', kCommand),
    vKey("Edit", "Delete", kDel),
    vKey("Edit", "Delete", kBackspace),
    cKey("Navigate", "Zoom In", 'H'),
    cKey("Navigate", "Zoom Out", 'G'),
    cKey("Navigate", "Zoom In Vertical", 'H', kShift),
    cKey("Navigate", "Zoom Out Vertical", 'G', kShift),
    vKey("Navigate", "Left", kLeft),
    vKey("Navigate", "Right", kRight),
    vKey("Navigate", "Select Left", kUp),
    vKey("Navigate", "Select Right", kDown),
    vKey("Navigate", "Move Left", kLeft, kShift),
    vKey("Navigate", "Move Right", kRight, kShift),
    vKey("Navigate", "Move Up", kUp, kShift),
    vKey("Navigate", "Move Down", kDown, kShift),
    vKey("Navigate", "Size HiKey Left", kLeft, kOption),
    vKey("Navigate", "Size HiKey Right", kRight, kOption),
    vKey("Navigate", "Size LoKey Left", kLeft, kCommand),
    vKey("Navigate", "Size LoKey Right", kRight, kCommand),
    vKey("Navigate", "Size HiVel Up", kUp, kOption),
    vKey("Navigate", "Size HiVel Down", kDown, kOption),
    vKey("Navigate", "Size LoVel Up", kUp, kCommand),
    vKey("Navigate", "Size LoVel Down", kDown, kCommand),
    plain("Navigate", "Focus LoKey"),
    plain("Navigate", "Focus HiKey"),
    plain("Navigate", "Focus LoVel"),
    plain("Navigate", "Focus HiVel"),
    plain("Navigate", "Focus RootKey"),
    plain("Global", "Clear All"),
    plain("Global", "Clear Current Program"),
    plain("Global", "Save All Programs with Samples"),
    plain("Global", "Save All Programs without Sample"),
    plain("Global", "Save 16 CH Programs with Samples"),
    plain("Global", "Save 16 CH Programs without Sample"),
    plain("Global", "Save Bank"),
    plain("Global", "Save as Default Bank"),
    plain("Global", "Save Content File"),
    plain("Global", "Save Content File (16 CH Programs)"),
    plain("Global", "Search in Directories"),
    plain("Global", "Help"),
    plain("Global", "History"),
    plain("Global", "Upgrade"),
    plain("Global", "HomePage Morvantic"),
    plain("Global", "HomePage Product"),
    plain("Global", "Product Update"),
    plain("Global", "Users Forum"),
    plain("Global", "HomePage IMSTA"),
    plain("Global", "About Content"),
    plain("Global", "About"),
};

const char* const kProgramCommands[] = {"New Folder",
                                        "Create Folder per Sample",
                                        "Load Folder",
                                        "Save Folder",
                                        "Load Program",
                                        "Save Folder with Samples",
                                        "Save Folder without Sample",
                                        "Preload Samples",
                                        "Reload Samples (from RAMSave)",
                                        "Import Sample",
                                        "Rename",
                                        "Always Preload",
                                        "Always in RAM",
                                        "Mute",
                                        "Unmute",
                                        "Unmute All",
                                        "Solo",
                                        "Set as Active Program",
                                        "Sort by Pitch",
                                        "Sort by Alpha",
                                        "Refresh (Loops and Tuning)",
                                        "Refresh (only Loops)",
                                        "Hide",
                                        "Hide Others",
                                        "Show Others",
                                        "Show",
                                        "Expand",
                                        "Map Chromatic",
                                        "Map on Black Keys",
                                        "Map on White Keys",
                                        "Map Velocity",
                                        "Fill Gaps (Pitch)",
                                        "Fill Gaps (Velocity)",
                                        "Fill Gaps (Pitch+Velo)",
                                        "Fill Gaps (Velo+Pitch)",
                                        "Root to Low Key",
                                        "Root to Mid Key",
                                        "Root to High Key",
                                        "X-Fade Pitch",
                                        "X-Fade Velocity",
                                        "Delete Pitch X-Fade",
                                        "Delete Velocity X-Fade",
                                        "Paste Parameters",
                                        "Reset Parameters",
                                        "Edit in External",
                                        "Load Selected",
                                        "Unload Selected",
                                        "Search and Replace",
                                        "Create KeySwitches per Sample",
                                        "Create KeySwitches per Folder"};

const GKeyCommandEntry* programTable() {
    static const auto table = [] {
        std::array<GKeyCommandEntry, std::size(kProgramCommands)> rows{};
        for (size_t i = 0; i < rows.size(); i++)
            rows[i] = plain("Program", kProgramCommands[i]);
        return rows;
    }();
    return table.data();
}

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

bool initKeyCommands() {
    return KorvelEditor::installKeyCommands();
}

FInitializer keyCommandsInitializer(initKeyCommands, "KorvelInitKeyCommands", "GApplication");

// Sets the value to 1 and tells its controller; nothing when the value is missing.
void switchOn(IController* controller, const char* name) {
    if (!controller) return;
    CmObject* object = controller->getValue(name);
    if (object && object->isKindOf(UValue::kClassName)) static_cast<UValue*>(object)->setAndNotify(1);
}

UValue* valueOf(IController* controller, const char* name) {
    CmObject* object = controller ? controller->getValue(name) : nullptr;
    return object && object->isKindOf(UValue::kClassName) ? static_cast<UValue*>(object) : nullptr;
}

// Every zone and folder below the node changes its selection.
void invertSelection(VstSamplerPatch* node) {
    if (!node) return;
    for (int32 i = 0; i < node->getZoneCount(); i++)
        if (VstSample* zone = node->getZone(i)) zone->setSelected(!zone->isSelected());
    for (int32 i = 0; i < node->getChildCount(); i++) {
        VstSamplerPatch* folder = node->getChild(i);
        folder->setSelected(!folder->isSelected());
        invertSelection(folder);
    }
}

} // namespace

const GKeyCommandEntry* KorvelEditor::getCommandTable(int32 which, int32& count) {
    switch (which) {
    case 0:
        count = int32(std::size(kEditorTable));
        return kEditorTable;
    case 1:
        count = int32(std::size(kProgramCommands));
        return programTable();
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
    manager.removeAllCommands();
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
    if (!title) title = name;
    GCommandManager& manager = GCommandManager::global();
    GCommand* command = manager.findCommand(category, name);
    UMenuItem* item = menu->addCommand(title, tag, command);
    if (!item) return nullptr;
    CmArray keys;
    if (manager.findKeyCommands(category, name, keys) && keys.getCount() > 0)
        item->setShortcut(static_cast<GKeyCommand*>(keys.at(0))->getKey());
    return item;
}

bool KorvelEditor::performKeyCommand(const char* category, const char* name) {
    const bool saved = commandFromKey;
    commandFromKey = !menuOpen;
    const bool handled = performCommand(category, name);
    commandFromKey = saved;
    return handled;
}

bool KorvelEditor::performCommand(const char* category, const char* name) {
    if (!category || !name) return false;
    // Commands reach the pages and their values.
    makePages();
    if (commandFromKey) {
        contextZone = nullptr;
        contextProgram = nullptr;
    }
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;

    if (is(category, "Page")) {
        const char* const pages[] = {"Global", "Keyzone", "Loop", "Sound", "Browser", "Options", "Macro"};
        for (int32 page = 0; page < int32(std::size(pages)); page++)
            if (is(name, pages[page])) {
                setPage(page);
                return true;
            }
        IController* sound = getController("sound");
        IController* viewSettings = sound ? sound->getController("soundEditorViewSettings") : nullptr;
        if (is(name, "Envelope")) {
            setPage(kSoundPage);
            switchOn(sound, "envSelect");
            return true;
        }
        if (is(name, "Modulation") || is(name, "Megatrig")) {
            setPage(kSoundPage);
            switchOn(viewSettings, "customview.visible.soundEditor:modulationFrame");
            switchOn(sound ? sound->getController("modulationViewSettings") : nullptr,
                     is(name, "Modulation") ? "customview.visible.soundEditor:modulation"
                                            : "customview.visible.soundEditor:megaTrigg");
            return true;
        }
        if (is(name, "FX")) {
            setPage(kSoundPage);
            switchOn(viewSettings, "customview.visible.soundEditor:FX");
            return true;
        }
        if (is(name, "QuickControls")) {
            if (IController* panels = getController("panels")) {
                FMessage show("showPanel");
                show.setString("name", "quickControlsPanel");
                panels->notify(&show);
            }
        }
    } else if (is(category, "Edit")) {
        VstSamplerPatch* target = contextProgram ? contextProgram : program;
        VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
        bool handled = true;
        if (is(name, "Key Activate")) {
            if (UValue* value = valueOf(getController("options"), "keyActivatesSample"))
                value->setAndNotify(value->getValue() == 0 ? 1 : 0);
        } else if (is(name, "Undo")) {
            if (clipboard) clipboard->undo();
            samplerChanged(kCurrentProgramChanged);
            samplerChanged(kCurrentZoneChanged);
            samplerChanged(kSelectionChanged);
        } else if (is(name, "Cut")) {
            if (clipboard && target) clipboard->cut(target, true);
            samplerChanged(kCurrentProgramChanged);
            samplerChanged(kSelectionChanged);
        } else if (is(name, "Copy")) {
            VstSamplerPatch* holder = target ? target->getProgram() : nullptr;
            if (clipboard && holder) clipboard->copy(holder);
        } else if (is(name, "Delete")) {
            if (clipboard && target) {
                int32 dontAsk = 0;
                FDefaultPool* defaults = FDefaultPool::getGlobal();
                if (defaults) defaults->getInt("edit", "DontAskForDelete", dontAsk);
                bool confirmed = true;
                if (dontAsk <= 0) {
                    bool check = false;
                    confirmed = UAlert::ask("Are you sure you want to delete selected Programs/Samples?", "Delete",
                                            "Cancel", nullptr, &check) == 1;
                    if (confirmed && defaults) defaults->setInt("edit", "DontAskForDelete", check ? 1 : 0);
                }
                if (confirmed) {
                    clipboard->remove(target, true);
                    samplerChanged(kCurrentProgramChanged);
                    samplerChanged(kSelectionChanged);
                }
            }
        } else if (is(name, "Paste")) {
            if (clipboard) {
                VstSamplerPatch* into = target;
                VstSamplerPatch* holder = target ? target->getProgram() : nullptr;
                if (commandFromKey && holder && !holder->isSelected())
                    if (VstSamplerPatch* folder = holder->getFirstSelectedFolder()) into = folder;
                clipboard->paste(into, false, false);
                samplerChanged(kCurrentProgramChanged);
                samplerChanged(kSelectionChanged);
            }
        } else if (is(name, "Select All") && currentPage != kLoopPage) {
            if (target) target->selectAll();
            samplerChanged(kCurrentProgramChanged);
            samplerChanged(kSelectionChanged);
        } else if (is(name, "Inverse Selection")) {
            invertSelection(target);
            samplerChanged(kCurrentProgramChanged);
            samplerChanged(kSelectionChanged);
        } else {
            handled = false;
        }
        if (handled) {
            contextProgram = nullptr;
            return true;
        }
    }

    // The handlers of the objects the command names.
    if (is(category, "Global")) {
        if (performGlobalCommand(category, name)) return true;
    } else if (is(category, "Sample") || is(category, "Loop") || is(category, "Edit")) {
        if (!contextZone && sampler) contextZone = sampler->getCurrentSample();
        if (contextZone) {
            const bool handled = is(category, "Sample") ? performSampleCommand(contextZone, category, name)
                                                        : performLoopCommand(contextZone, category, name);
            if (handled) {
                contextZone = nullptr;
                return true;
            }
        }
    } else if (is(category, "Program")) {
        VstSamplerPatch* target = contextProgram ? contextProgram : program;
        if (target && performProgramCommand(target, category, name)) {
            contextProgram = nullptr;
            return true;
        }
    }

    if (is(category, "Navigate") && sampler) {
        const bool moveUpDown = is(name, "Move Up") || is(name, "Move Down");
        if (currentPage == kMacroPage || currentPage == kGlobalPage || (currentPage != kKeyZonesPage && moveUpDown)) {
            const int32 part = sampler->getCurrentPart();
            if (is(name, "Select Left") || is(name, "Move Up")) {
                sampler->setCurrentPart(part == 0 ? VstSampler::kPartCount - 1 : part - 1);
                return true;
            }
            if (is(name, "Select Right") || is(name, "Move Down")) {
                sampler->setCurrentPart(part == VstSampler::kPartCount - 1 ? 0 : part + 1);
                return true;
            }
        } else if (is(name, "Select Left") || is(name, "Select Right")) {
            VstSample* zone = sampler->getCurrentSample();
            VstSamplerPatch* container = program;
            int32 index = container && zone ? container->indexOfZone(zone) : -1;
            if (index < 0 && zone && zone->getPatch()) {
                container = zone->getPatch();
                index = container->indexOfZone(zone);
            }
            if (!container || container->getZoneCount() == 0) return true;
            const int32 count = container->getZoneCount();
            index = is(name, "Select Left") ? index - 1 : index + 1;
            if (index >= count) index = 0;
            if (index < 0) index = count - 1;
            if (UController::getCurrentModifiers() == 0) container->deselectAll();
            VstSample* next = container->getZone(index);
            sampler->selectSample(next, true, true);
            sampler->setCurrentSample(next);
            performSampleCommand(next, "Sample", "Center in Keyzone");
            return true;
        }
        if (std::strncmp(name, "Focus ", 6) == 0) {
            if (IController* top = getController("topEditor")) {
                FMessage focus("Focus");
                focus.setString("name", name);
                top->notify(&focus);
            }
            return true;
        }
    }

    switch (currentPage) {
    case kKeyZonesPage: {
        if (is(category, "Edit")) {
            if (!is(name, "Select None") && !is(name, "Select All")) return false;
            if (program) {
                if (is(name, "Select None"))
                    program->deselectAll();
                else
                    program->selectAll();
            }
            samplerChanged(kCurrentProgramChanged);
            samplerChanged(kSelectionChanged);
            return true;
        }
        if (!is(category, "Navigate") || !keyZones) return false;
        if (is(name, "Zoom In") || is(name, "Zoom Out")) {
            switchOn(keyZones, is(name, "Zoom In") ? "zoomInX" : "zoomOutX");
            return true;
        }
        if (is(name, "Zoom In Vertical") || is(name, "Zoom Out Vertical")) {
            if (UValue* value = valueOf(keyZones, "yZ"))
                value->setAndNotify(value->getValue() + (is(name, "Zoom In Vertical") ? -10 : 10));
            return true;
        }
        if (is(name, "Left") || is(name, "Right")) {
            if (UValue* value = valueOf(keyZones, "nX"))
                value->setNormalizedNotify(value->getNormalized() + (is(name, "Left") ? -0.1f : 0.1f), true);
            return true;
        }
        const struct {
            const char* name;
            int32 key, velocity;
        } moves[] = {{"Move Left", -1, 0}, {"Move Right", 1, 0}, {"Move Up", 0, 1}, {"Move Down", 0, -1}};
        for (const auto& move : moves)
            if (is(name, move.name)) {
                keyZones->moveZones(program, move.key, move.velocity, true);
                if (program) sampler->patchChanged(program, false);
                refreshZoneDisplay(false);
                return true;
            }
        const struct {
            const char* name;
            int32 lowKey, highKey, lowVelocity, highVelocity;
        } sizes[] = {{"Size HiKey Left", 0, -1, 0, 0}, {"Size HiKey Right", 0, 1, 0, 0},
                     {"Size LoKey Left", -1, 0, 0, 0}, {"Size LoKey Right", 1, 0, 0, 0},
                     {"Size HiVel Up", 0, 0, 0, 1},    {"Size HiVel Down", 0, 0, 0, -1},
                     {"Size LoVel Up", 0, 0, 1, 0},    {"Size LoVel Down", 0, 0, -1, 0}};
        for (const auto& size : sizes)
            if (is(name, size.name)) {
                keyZones->resizeZones(program, size.lowKey, size.highKey, size.lowVelocity, size.highVelocity);
                if (program) sampler->patchChanged(program, false);
                refreshZoneDisplay(false);
                return true;
            }
        return false;
    }
    case kLoopPage: {
        bool handled = false;
        if (auto* page = static_cast<VsEditorController*>(getControllerObject("waveLoop", "VsEditorController")))
            handled = page->performCommand(category, name);
        if (!handled) {
            VstSample* zone = contextZone ? contextZone : (sampler ? sampler->getCurrentSample() : nullptr);
            handled = performLoopCommand(zone, category, name);
        }
        if (handled) contextZone = nullptr;
        return handled;
    }
    default:
        return false;
    }
}
