/*
 * Turns edits of four UI values into operations on a preset list and on the page behind it. A
 * changed value arrives in update, which picks loading, storing or removing by tag; these ask the
 * target to convert its state, change the list, and then refresh the name and the names list. The
 * selection index is the state they share, and it has to be set before presetListChanged runs,
 * because the refresh shows the member and ignores its argument.
 */
#include "sampler/editor/CPresetController.h"

#include "framework/ui/menus/UTextEditCell.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "sampler/editor/PresetStore.h"
#include "platform/PlatUtf8.h"

#include <cstdio>
#include <cstring>

int32 CPresetCategoryList::getCount() {
    return store.getPresetCount(category);
}

PresetEntry* CPresetCategoryList::at(int32 index) {
    return store.getPreset(category, index);
}

int32 CPresetCategoryList::indexOf(const char* name) {
    return store.findPreset(category, name);
}

PresetEntry* CPresetCategoryList::add(const char* name, CPresetObject* object) {
    return store.addPreset(category, name, object);
}

void CPresetCategoryList::removeAt(int32 index) {
    store.removePreset(category, index);
}

void CPresetCategoryList::setModified() {
    store.setModified(true);
}

// Works in place and byte by byte; a null name is left alone.
void CPresetControllerBase::sanitizePresetName(char* name) {
    for (; name && *name; name++)
        if (*name == '"' || *name == '<' || *name == '>') *name = '_';
}

void CPresetControllerBase::select(int32 index) {
    if (index == -1) {
        // Selecting none twice does nothing, not even a refresh; setCategory has to get around
        // this.
        if (selection == -1) return;
        setPresetName("-");
        selection = -1;
    } else {
        PresetEntry* entry = getPreset(index);
        // An index without an entry keeps the old selection and name.
        if (!entry) return;
        selection = index;
        setPresetName(entry->name);
    }
    presetListChanged(index);
}

void CPresetControllerBase::setCategory(int32 category) {
    if (list) list->setCategory(category);
    // -2 is neither an index nor "none", so select(-1) passes its early return and the names are
    // rebuilt for the new category even when nothing was selected before.
    selection = -2;
    select(-1);
}

void CPresetControllerBase::storePreset() {
    if (!target || !list) return;
    char name[kNameSize] = {};
    getPresetName(name);
    sanitizePresetName(name);
    // "-" is the text shown for no selection, so it cannot serve as a preset name.
    if (!name[0] || std::strcmp(name, "-") == 0) return;
    int32 index = list->indexOf(name);
    bool appended = false;
    PresetEntry* entry = nullptr;
    if (index < 0) {
        // The count before adding is taken as the new entry's index: with three presets the new
        // one is number 3. The removal further down depends on add appending at the end.
        index = list->getCount();
        entry = list->add(name, nullptr);
        appended = entry != nullptr;
    } else {
        entry = list->at(index);
        if (entry && (entry->flags & PresetEntry::kFactory)) {
            presetListChanged(selection);
            return;
        }
        list->setModified();
    }
    if (entry) {
        // The selection moves only once the target has filled the entry. If it refuses, an entry
        // added just now is taken out again, while one that existed before stays in the list.
        if (target->handlePreset(IPresetTarget::kStore, entry, kind)) {
            selection = index;
            setPresetName(entry->name);
        } else if (appended) {
            list->removeAt(index);
        }
    }
    presetListChanged(selection);
}

bool CPresetControllerBase::loadPreset(int32 index) {
    PresetEntry* entry = list ? list->at(index) : nullptr;
    // The target is asked first, so a refusal leaves selection, name and list display untouched.
    if (!entry || !target || !target->handlePreset(IPresetTarget::kLoad, entry, kind)) return false;
    selection = index;
    setPresetName(entry->name);
    presetListChanged(index);
    return true;
}

bool CPresetControllerBase::removeSelectedPreset() {
    PresetEntry* entry = selection >= 0 && list ? list->at(selection) : nullptr;
    if (!entry || (entry->flags & PresetEntry::kFactory)) return false;
    // The target hears of the removal while the entry is still in the list; its answer is not
    // used.
    if (target) target->handlePreset(IPresetTarget::kRemove, entry, kind);
    list->removeAt(selection);
    select(-1);
    return true;
}

CPresetController::CPresetController(PresetStore& store, int32 category, IPresetTarget* target, int32 kind)
    : CPresetControllerBase(new CPresetCategoryList(store, category), target, kind) {
    addValues();
}

CPresetController::CPresetController(IPresetList* list, IPresetTarget* target, int32 kind)
    : CPresetControllerBase(list, target, kind) {
    addValues();
}

void CPresetController::addValues() {
    // The values must exist before presetListChanged at the end, which looks up the names list by
    // its tag.
    addValue(new UStringValue("-"), this, kNameTag, "presetName");
    addBoolValue(this, kAddTag, "addPreset");
    addBoolValue(this, kRemoveTag, "removePreset");
    addStringListValue(this, kListTag, "presetList");
    presetListChanged(selection);
}

void CPresetController::setPresetName(const char* name) {
    if (auto* text = dynamic_cast<UStringValue*>(findValue(kNameTag))) text->setText(name ? name : "");
}

void CPresetController::getPresetName(char* buffer) {
    if (!buffer) return;
    buffer[0] = 0;
    auto* text = dynamic_cast<UStringValue*>(findValue(kNameTag));
    if (!text) return;
    const char* name = text->getText().str();
    // A name cut at the buffer's end keeps whole UTF-8 characters only.
    if (!name) name = "";
    // One byte of kNameSize is kept for the terminator, so at most 255 bytes are copied, fewer if
    // the cut would fall inside a character.
    const size_t length = plat::utf8PrefixLength(name, std::strlen(name), kNameSize - 1);
    std::memcpy(buffer, name, length);
    buffer[length] = 0;
}

void CPresetController::presetListChanged(int32) {
    auto* names = dynamic_cast<UStringListValue*>(findValue(kListTag));
    if (!names) return;
    names->removeAll();
    const int32 count = getPresetCount();
    for (int32 i = 0; i < count; i++)
        if (PresetEntry* entry = getPreset(i)) names->addString(entry->name);
    // No selection shows as none, not as the first preset.
    names->setMin(-1);
    names->setValue(selection);
}

// Consulted by update for the name value, so an edit that ended in another way stores nothing.
// Being virtual, the answer can be replaced by a subclass.
bool CPresetController::nameEditCommitted() const {
    return UTextEditCell::isEndingByReturn();
}

void CPresetController::update(CmObject* sender, int32 message) {
    auto* value = sender && sender->isKindOf("UValue") ? static_cast<UValue*>(sender) : nullptr;
    if (!value) {
        CmObject::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case kListTag:
        loadPreset(value->getValue());
        // Writing the selection back undoes a refused choice: with 2 selected and 5 refused, the
        // list returns to 2.
        value->setValue(selection);
        break;
    case kNameTag:
        if (nameEditCommitted()) storePreset();
        break;
    case kAddTag:
    case kRemoveTag:
        // Only a press acts; a button value of 0 is ignored.
        if (!value->getValue()) break;
        // A button is set back quietly.
        value->setValue(0);
        if (value->getTag() == kAddTag)
            storePreset();
        else
            removeSelectedPreset();
        break;
    default:
        break;
    }
}
