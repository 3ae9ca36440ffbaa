// The editor's status-bar pop-ups and switches: the program and zone lists, the zone's output,
// the RAMSave switch and the about button.

#include "sampler/editor/KorvelEditor.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UValue.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VsKeyQueue.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <set>
#include <vector>

namespace {

// Shows the program and zone lists as pop-ups, converts a zone's output choice to and from its
// stored parameter, and drives the RAMSave switch. Both lists work by tag: the builder gives each
// item a number, popup returns the chosen one, and the caller turns it back into a program slot or
// a place in a zone list. Each pop-up sets menuOpen while it runs and releases its menu before it
// acts on the choice.
constexpr int32 kOutputParameter = 5;
// The output choices below the outputs: four insert effects and the program's.
constexpr int32 kEffectChoices = 10;

UTranslatableString reloadQuestion{"Do you want to reload all samples (unloaded by the RAMSave)?", false};
UTranslatableString reloadButton{"Reload", false};
UTranslatableString cancelButton{"Cancel", false};

UPoint mousePosition() {
    // The point stays at -1, -1 when there is no controller to ask.
    UPoint where(-1, -1);
    if (UController* controller = UController::getController()) controller->getMousePosition(where);
    return where;
}

// The menu's zones of the tree: folders as sub-menus first, then its zones "%d. %s"; each item's
// tag its zone's place in the list.
void addZoneItems(UMenu* menu, VstSamplerPatch* tree, std::vector<VstSample*>& zones, VstSample* current,
                  int32& currentTag) {
    // Folders come first and share the zones list, so tags run on through the whole tree. With two
    // zones in a folder and one beside it, the folder's zones get tags 0 and 1 and the other gets
    // 2, although its title starts with 1.
    for (int32 i = 0; i < tree->getChildCount(); i++) {
        VstSamplerPatch* folder = tree->getChild(i);
        if (!folder) continue;
        auto* sub = new UMenu(folder->getName());
        addZoneItems(sub, folder, zones, current, currentTag);
        // A sub-menu that the parent doesn't accept is released here, as nobody else would do it.
        if (!menu->addItem(sub)) sub->release();
    }
    char name[VstSampleParameters::kNameSize + 1];
    // The extra 16 bytes hold the number, the dot, the space and the terminator, so a full-length
    // name isn't cut.
    char title[VstSampleParameters::kNameSize + 16];
    for (int32 i = 0; i < tree->getZoneCount(); i++) {
        VstSample* zone = tree->getZone(i);
        if (!zone) continue;
        // Emptied first, so a getName that writes nothing doesn't leave the previous zone's name
        // in the title.
        name[0] = 0;
        zone->getName(name);
        std::snprintf(title, sizeof title, "%d. %s", int(i + 1), name);
        // Taken before the push, so the tag equals the index at which the zone is stored.
        const int32 tag = int32(zones.size());
        zones.push_back(zone);
        UMenuItem* item = menu->addCommand(title, tag, nullptr);
        if (zone == current && item) {
            item->setChecked(true);
            currentTag = tag;
        }
    }
}

} // namespace

// Counts single channels: a stereo output gives two, a mono output one and a six-channel output
// six. Two stereo, one mono and one six-channel output make 4 + 1 + 6 = 11. Without a sampler the
// count is 0.
int32 KorvelEditor::countOutputChannels() const {
    return sampler ? 2 * sampler->getOutputCount(2) + sampler->getOutputCount(1) + 6 * sampler->getOutputCount(6) : 0;
}

void KorvelEditor::setZoneOutput(int32 choice) {
    VstSample* zone = sampler ? sampler->getCurrentSample() : nullptr;
    if (!zone) return;
    // Choices run from -10 to the channel count less one and are shifted by 10 to start at 0. With
    // 11 channels the range is 0 to 20: choice -10 is stored as 0, choice 0 as 10 and choice 10 as
    // 20. getZoneOutput has to use the same bounds, or a stored value would read back as another
    // choice.
    zone->setParameter(kOutputParameter, rangeToNormalized(choice + kEffectChoices, 0, countOutputChannels() + 9));
    sampler->updatePartEffectsState();
}

// Reverses setZoneOutput. A null zone gives 0, which is also the first output's choice, so callers
// can't tell the two apart by the result.
int32 KorvelEditor::getZoneOutput(VstSample* zone) const {
    return zone ? normalizedToRange(zone->getParameter(kOutputParameter), 0, countOutputChannels() + 9) - kEffectChoices
                : 0;
}

// Lists every slot, empty ones with a blank name, so that an item's tag is its slot number.
// Without a sampler the menu is empty but not null. The caller releases it.
UMenu* KorvelEditor::buildProgramListMenu() {
    auto* menu = new UMenu;
    VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
    char title[160];
    for (int32 slot = 0; sampler && slot < VstSampler::kProgramCount; slot++) {
        VstSamplerPatch* program = sampler->getProgram(slot);
        const char* name = program ? program->getName() : "";
        // The first part that plays the slot shows its MIDI channel.
        int32 channel = -1;
        for (int32 part = 0; part < VstSampler::kPartCount; part++)
            if (sampler->partProgram[part] == slot) {
                if (voices) channel = voices->getPartSettings(part).midiChannel;
                break;
            }
        // Channels are stored from 0 and shown from 1. Slot 0 on stored channel 0 reads "01. Name
        // [1]", and slot 9 that no part plays reads "10. Name". The channel stays at -1, and the
        // brackets are left out, also when there are no voices.
        if (channel >= 0)
            std::snprintf(title, sizeof title, slot < 9 ? "0%d. %s [%d]" : "%d. %s [%d]", int(slot + 1), name,
                          int(channel + 1));
        else
            std::snprintf(title, sizeof title, slot < 9 ? "0%d. %s" : "%d. %s", int(slot + 1), name);
        menu->addCommand(title, slot, nullptr);
    }
    return menu;
}

void KorvelEditor::showProgramPopup() {
    if (!sampler) return;
    UMenu* menu = buildProgramListMenu();
    VstSamplerPatch* current = sampler->getCurrentProgram();
    int32 currentSlot = UMenu::kNoTag;
    // The slot is looked up by pointer so that the current program's item can be passed to popup.
    // With no current program it stays at kNoTag.
    for (int32 slot = 0; current && slot < VstSampler::kProgramCount; slot++)
        if (sampler->getProgram(slot) == current) currentSlot = slot;
    const UPoint where = mousePosition();
    int32 tag = UMenu::kNoTag;
    menuOpen = true;
    const int32 chosen = menu->popup(where.x, where.y, -1, &tag, currentSlot, nullptr);
    menuOpen = false;
    menu->release();
    // The range test covers a pop-up closed without a choice. Choosing an empty slot changes
    // nothing, because its program is null.
    if (chosen >= 0 && tag >= 0 && tag < VstSampler::kProgramCount)
        if (VstSamplerPatch* program = sampler->getProgram(tag)) sampler->setCurrentProgram(program);
}

void KorvelEditor::showZonePopup() {
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    if (!program) return;
    // Lives until the function returns, so the final setCurrentSample also runs under it.
    VsEditorBusyGuard guard(this);
    auto* menu = new UMenu;
    std::vector<VstSample*> zones;
    int32 currentTag = UMenu::kNoTag;
    addZoneItems(menu, program, zones, sampler->getCurrentSample(), currentTag);
    const UPoint where = mousePosition();
    int32 tag = UMenu::kNoTag;
    menuOpen = true;
    const int32 chosen = menu->popup(where.x, where.y, -1, &tag, currentTag, nullptr);
    menuOpen = false;
    menu->release();
    // The zone comes from the list and not from the menu, which is already released. The list must
    // stay unchanged between building the menu and this line, as the tag is an index into it.
    if (chosen >= 0 && tag >= 0 && tag < int32(zones.size())) sampler->setCurrentSample(zones[size_t(tag)]);
}

void KorvelEditor::switchRamSave(int32 on) {
    UValue* learn = values.findValue(kLearnTag);
    UValue* learning = values.findValue(kLearningTag);
    // Both values are needed, so nothing is switched when either is absent.
    if (!sampler || !learn || !learning) return;
    // Once applied, Command on the switch offers the unloaded samples back.
    if (learning->getValue() == 1 && (UController::getCurrentModifiers() & UKeyCode::kCommand) != 0) {
        // Set before the question, so the switch stands at 0 whether the user reloads or cancels.
        learn->setValue(0);
        if (UAlert::ask(reloadQuestion.getText(), reloadButton.getText(), cancelButton.getText()) != 1) return;
        std::set<VstSamplerPatch*> reloaded;
        for (int32 part = 0; part < VstSampler::kPartCount; part++)
            if (VstSamplerPatch* program = sampler->getProgram(sampler->partProgram[part]))
                if (reloaded.insert(program).second) program->loadSamples(true, false);
        changed(kCurrentProgramChanged);
        return;
    }
    // Switching off stores 1, the value that the Command branch above tests for, and switching on
    // stores 0. Reloading is therefore not offered while playing is still being observed.
    learning->setValue(on == 0 ? 1 : 0);
    setRamSave(on != 0);
    if (on == 0) changed(kCurrentProgramChanged);
}
