/*
 * Ties the edit dialog of one quick-control slot to that slot's entry in the user parameter set.
 * The constructor walks the patch tree once, building the menu and the path list together, so a
 * menu tag minus kFirstPatchTag is an index into paths. A changed value arrives in update, which
 * writes it to the set and, after a patch choice, calls refreshPatchValues to bring the text and
 * the menu selection back in line. Presets are copied to and from the slot's curve, which
 * createView also hands to the curve view.
 */
#include "sampler/editor/ParamEditController.h"

#include "framework/object/CmString.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/views/XFadeEditor.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <cstring>

ParamEditController::ParamEditController(KorvelEditor* owner, VsUserParamSet* userParams, int32 slotIndex)
    : VsEditorController(owner), set(userParams), slot(slotIndex) {
    // The list owns its strings, so fillPatchMenu can add new ones and forget them.
    paths.setOwnership(CmContainer::kOwning);
    PresetStore& store = PresetStore::getGlobal();
    presets = new CPresetController(store, store.findCategory("QuickControlCurves"), this, 0);
    VsUserParamSet::Entry* entry = set ? set->getEntry(slot) : nullptr;
    UValue* url = addStringValue(this, kPatchUrlTag, "patchUrl");
    if (auto* text = dynamic_cast<UStringValue*>(url)) text->setText(entry ? entry->patchPath.c_str() : "");

    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSamplerPatch* current = sampler ? sampler->getCurrentProgram() : nullptr;
    auto* menu = new UMenu(current ? current->getName() : "");
    // Must run before refreshPatchValues, which searches the paths collected here.
    if (current) fillPatchMenu(menu, current);
    auto* select = new UMenuValue(menu, true);
    // Gives up the constructor's own reference; getPatchMenu reaches the menu through the value.
    menu->release();
    select->updateRange();
    addValue(select, this, kPatchSelectTag, "patchSelect");
    refreshPatchValues();

    auto* mode = new VsParamModeValue;
    addValue(mode, this, kParamModeTag, "paramMode");
    // The unsigned cast turns a negative target into a huge number, so one comparison admits 0 to
    // 256: -1 becomes 4294967295 and leaves the mode disabled.
    mode->setEnabled(entry && uint32(entry->target) <= 256u);
    // The mode is the high byte of the type, where 2 is relative and anything else shows as
    // absolute: 0x0203 gives 1, 0x0103 gives 0.
    mode->setValue(entry && ((uint16(entry->type) >> 8) & 0xFF) == 2 ? 1 : 0);
}

ParamEditController::~ParamEditController() {
    releaseObject(presets);
}

VstSamplerPatch* ParamEditController::getProgram() const {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSamplerPatch* current = sampler ? sampler->getCurrentProgram() : nullptr;
    return current ? current->getProgram() : nullptr;
}

const char* ParamEditController::getPath(int32 index) const {
    auto* path = index >= 0 && index < paths.getCount() ? static_cast<CmString*>(paths.at(index)) : nullptr;
    return path ? path->str() : nullptr;
}

UMenu* ParamEditController::getPatchMenu() const {
    auto* select = dynamic_cast<UMenuValue*>(const_cast<ParamEditController*>(this)->findValue(kPatchSelectTag));
    return select ? select->getUMenu() : nullptr;
}

// Depth first, one path per patch. For a program with children A and B, where A has a child A1,
// the "All" tags are 1000 for the program, 1001 for A, 1002 for A1 and 1003 for B.
void ParamEditController::fillPatchMenu(UMenu* menu, VstSamplerPatch* patch) {
    // The tag is taken from the count before this patch's path is added, so the two lines must
    // keep their order.
    menu->addCommand("All", kFirstPatchTag + paths.getCount());
    std::string path;
    VsUserParamSet::pathOf(patch, path);
    paths.add(new CmString(path.c_str()));
    if (patch->getChildCount() <= 0) return;
    // Tag 0 lies below kFirstPatchTag, so update would turn it away as index -1000.
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    // The program's tree is bounded in depth by its readers.
    for (int32 c = 0; c < patch->getChildCount(); c++) {
        VstSamplerPatch* child = patch->getChild(c);
        if (!child) continue;
        auto* submenu = new UMenu(child->getName());
        fillPatchMenu(submenu, child);
        // A refused submenu is released here, but its paths stay in the list, so the tags of later
        // items still match.
        if (!menu->addItem(submenu)) submenu->release();
    }
}

void ParamEditController::refreshPatchValues() {
    VsUserParamSet::Entry* entry = set ? set->getEntry(slot) : nullptr;
    VstSamplerPatch* program = getProgram();
    // An empty path stands for the whole program and is shown as the program's name.
    const char* text = entry && !entry->patchPath.empty() ? entry->patchPath.c_str() : program ? program->getName() : "";
    if (auto* url = dynamic_cast<UStringValue*>(findValue(kPatchUrlTag))) url->setText(text);
    // A path that matches no menu entry falls back to the topmost "All".
    int32 tag = kFirstPatchTag;
    for (int32 i = 0; i < paths.getCount(); i++)
        if (std::strcmp(getPath(i), text) == 0) {
            tag = kFirstPatchTag + i;
            break;
        }
    setTagValue(kPatchSelectTag, tag);
}

UView* ParamEditController::createView(FViewNode* description, UIDescription*) {
    if (!description || description->getName() != "XFadeEditor" || !set) return nullptr;
    curveEditor = new XFadeEditor(CRect(description->getRect()), nullptr, 0, set->getCurve(slot, true), nullptr,
                                  XFadeEditor::kFixedEnds);
    return curveEditor;
}

IController* ParamEditController::getController(const char* name) {
    return name && std::strcmp(name, "presets") == 0 ? presets : nullptr;
}

bool ParamEditController::handlePreset(int32 operation, PresetEntry* entry, int32) {
    VsParamCurve* curve = set ? set->getCurve(slot, true) : nullptr;
    if (!curve) return false;
    if (operation == kStore) {
        if (!entry) return false;
        auto* copy = new VsParamCurve;
        *copy = *curve;
        // The entry takes over a copy, so later edits of the curve leave the preset as it was.
        entry->setObject(copy);
        return true;
    }
    if (operation != kLoad) return false;
    // An entry that holds no object, or one of another class, fails here before the curve is
    // touched.
    auto* stored = entry ? dynamic_cast<VsParamCurve*>(entry->preset) : nullptr;
    if (!stored) return false;
    *curve = *stored;
    if (curveEditor) curveEditor->setDirty(true);
    return true;
}

void ParamEditController::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || !set) return;
    VsUserParamSet::Entry* entry = set->getEntry(slot);
    if (!entry) return;
    if (value->getTag() == kPatchSelectTag) {
        const int32 index = value->getValue() - kFirstPatchTag;
        if (index < 0 || index >= paths.getCount()) return;
        VstSamplerPatch* program = getProgram();
        set->resolvePatch(slot, nullptr);
        const char* path = getPath(index);
        // Choosing the whole program stores an empty path, the form refreshPatchValues reads back
        // as the program's name.
        set->setPatchPath(slot, program && std::strcmp(path, program->getName()) == 0 ? "" : path);
        // Resolving tells the set's dependents, so the slot's value refreshes.
        set->resolvePatch(slot, program);
        refreshPatchValues();
    } else if (value->getTag() == kParamModeTag) {
        const int32 high = value->getValue() == 1 ? 2 : 1;
        // Only the high byte changes: type 0x0103 set to relative becomes 0x0203.
        set->setType(slot, int16((high << 8) | (uint16(entry->type) & 0xFF)));
    }
}
