/*
 * Gives each part a load button and two menus that narrow the content pop-up. The constructor
 * registers the values under tags made of a base plus the part, and from the tag alone update()
 * and notify() work out which part is meant. A category change refills that part's sub-category
 * menu. A mouse-down message from a load button leads through loadPatchFor(), which pops up the
 * browser, to loadChosen(), which acts on the chosen row after making the part current.
 */
#include "sampler/editor/KorvelPlayerGlobalEditor.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/net/FUrl.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/USwitchBase.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/views/UView.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/KorvelPlayerEditor.h"
#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/BrowserNode.h"
#include "sampler/editor/browser/CommandNode.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>

namespace {

UTranslatableString bankQuestion{"Are you sure you want to load the entire bank?", false};
UTranslatableString loadText{"Load", false};
UTranslatableString cancelText{"Cancel", false};

constexpr const char* kImportGroup = "import";
constexpr const char* kDontAskKey = "DontAskForBankLoading";

// Whether the user wants the whole bank of an archive: asked unless told not to ask again.
bool confirmBankLoading() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    int32 dontAsk = 0;
    if (defaults && defaults->getInt(kImportGroup, kDontAskKey, dontAsk) && dontAsk != 0) return true;
    bool stopAsking = false;
    const int32 answer =
        UAlert::ask(bankQuestion.getText(), loadText.getText(), cancelText.getText(), nullptr, &stopAsking);
    // Leaving here comes before the flag is stored, so a tick at "don't ask again" is forgotten
    // when the user cancels.
    if (answer != 1) return false;
    if (defaults) defaults->setInt(kImportGroup, kDontAskKey, stopAsking ? 1 : 0);
    return true;
}

} // namespace

KorvelPlayerGlobalEditor::KorvelPlayerGlobalEditor(KorvelEditor* owner) : VsGlobalEditorController(owner) {
    char name[32];
    for (int32 part = 0; part < kParts; part++) {
        // Tags count parts from 0 and names from 1: part 0 has tag 1000 and "LoadPatch1", part 15
        // has tag 1015 and "LoadPatch16", just below the first category tag, 1016.
        std::snprintf(name, sizeof name, "LoadPatch%d", int(part + 1));
        addBoolValue(this, kLoadPatchTag + part, name);
        auto* categories = new UMenu;
        if (editor) editor->buildCategoryMenu(categories, nullptr, false, true);
        auto* category = new UMenuValue(categories, true);
        categories->release();
        category->updateRange();
        std::snprintf(name, sizeof name, "progCategory%d", int(part + 1));
        addValue(category, this, kCategoryTag + part, name);
        category->setValue(VSTPluginInfo::getGlobal().defaultCategory);
        auto* subCategory = new UMenuValue(nullptr, true);
        std::snprintf(name, sizeof name, "progSubCategory%d", int(part + 1));
        addValue(subCategory, this, kSubCategoryTag + part, name);
        // Has to come last: it finds both values by tag, so the sub-category value must be
        // registered and the category must already hold its default.
        rebuildSubCategories(part);
    }
}

void KorvelPlayerGlobalEditor::rebuildSubCategories(int32 part) {
    auto* subCategory = dynamic_cast<UMenuValue*>(findValue(kSubCategoryTag + part));
    UMenu* menu = subCategory ? subCategory->getUMenu() : nullptr;
    if (!menu || !editor) return;
    editor->buildSubCategoryMenu(menu, getTagValue(kCategoryTag + part), nullptr, 0, true);
    subCategory->updateRange();
    // The former choice belonged to the previous category's entries, so it is dropped once the
    // range fits the new menu.
    subCategory->setValue(-1);
}

UView* KorvelPlayerGlobalEditor::createView(FViewNode* description, UIDescription* skin) {
    if (description && description->getName() == "playerProgramsView")
        return buildRows(description->getRect(), kRowTemplate);
    return VsGlobalEditorController::createView(description, skin);
}

void KorvelPlayerGlobalEditor::update(CmObject* sender, int32 message) {
    auto* value = sender && sender->isKindOf(UValue::kClassName) ? static_cast<UValue*>(sender) : nullptr;
    // Senders that are not values of this controller get -1, which misses the three ranges below
    // and so reaches the base class.
    const int32 tag = value && value->getController() == this ? value->getTag() : -1;
    if (tag >= kCategoryTag && tag < kCategoryTag + kParts) {
        rebuildSubCategories(tag - kCategoryTag);
        return;
    }
    // The load buttons act on their press ("Switch Mouse Down"); their value changes nothing.
    if (tag >= kLoadPatchTag && tag < kLoadPatchTag + kParts) return;
    // Nothing to do yet: loadPatchFor() reads the sub-category when the button is pressed.
    if (tag >= kSubCategoryTag && tag < kSubCategoryTag + kParts) return;
    VsGlobalEditorController::update(sender, message);
}

int32 KorvelPlayerGlobalEditor::notify(FMessage* message) {
    if (!message || !message->hasName(USwitchBase::kMouseDownMessage)) return VsGlobalEditorController::notify(message);
    auto* control = dynamic_cast<UView*>(message->getObject(USwitchBase::kControlArgument));
    if (!control) return -1;
    // Stays 64 bits wide until the range test has passed, so narrowing cannot turn a foreign tag
    // into a valid part. Tag 1003 gives part 3; tag 1016 gives 16 and goes to the base class.
    const int64 part = message->getInt(USwitchBase::kTagArgument) - kLoadPatchTag;
    if (part < 0 || part >= kParts) return VsGlobalEditorController::notify(message);
    UPoint where(0, control->getHeight());
    control->localToGlobal(where);
    loadPatchFor(int32(part), where);
    return 1;
}

void KorvelPlayerGlobalEditor::loadPatchFor(int32 part, const UPoint& where) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (!sampler || part < 0 || part >= kParts) return;
    const int32 category = getTagValue(kCategoryTag + part), subCategory = getTagValue(kSubCategoryTag + part);
    BrowserNode* node = browseContent(where, true, int16(category), int16(subCategory),
                                      sampler->getProgram(sampler->partProgram[part]));
    if (!node) return;
    loadChosen(part, node);
    // browseContent() handed over one reference and loadChosen() does not consume it, so it is
    // given back here.
    node->release();
}

void KorvelPlayerGlobalEditor::loadChosen(int32 part, BrowserNode* node) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (!sampler || !node || part < 0 || part >= kParts) return;
    // The calls below are given no part number, so the switch has to happen before them.
    if (part != sampler->getCurrentPart()) sampler->setCurrentPart(part);
    if (auto* command = dynamic_cast<CommandNode*>(node)) {
        editor->performCommand(command->getCategory().str(), command->getCommandName().str());
    } else if (auto* archive = dynamic_cast<ArchiveRoot*>(node)) {
        // An unmounted archive or a declined question ends here without loading anything; the path
        // branch below is not tried for an archive.
        if (archive->isMounted() && confirmBankLoading()) {
            FUrl bank(FVstFileSystem::kScheme, archive->getArchiveToken().str(), "all.fxb");
            VstPathFromFNPath file(&bank);
            editor->loadPresetFile(&file, true, false);
        }
    } else if (FPath* path = node->getPath()) {
        VstPathFromFNPath file(path);
        editor->loadPresetFile(&file, true, false);
    }
}
