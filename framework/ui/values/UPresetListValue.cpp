/*
 * Presents a tree of preset lists as one integer value. Rows count the presets of all lists
 * breadth first, followed by a separator and the commands of each hook; -1 means no selection.
 * Choosing a preset row loads it into the storage or the target object, and choosing a command row
 * runs the hook without moving the selection. Storing works the other way: the object comes from
 * the storage or target, a name is agreed with the user, and the list takes it over. Everything
 * that turns a row into a list must use the same order.
 */
#include "framework/ui/values/UPresetListValue.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UHostList.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/IPresetStorage.h"
#include "framework/ui/values/IPresetValueHook.h"

#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

CM_IMPLEMENT_CLASS(UPresetListValue, UValue, 0)

namespace {

UTranslatableString invalidText{"Preset is invalid!", false};
UTranslatableString okText{"OK", false};
UTranslatableString cancelText{"Cancel", false};
UTranslatableString overwriteText{"Overwrite", false};
UTranslatableString askTitleText{"Type In Preset Name", false};
UTranslatableString nameText{"Name", false};
UTranslatableString unnamedText{"Preset %d", false};
UTranslatableString overwriteQuestion{"There already is a preset named\n\"%s\"!\nDo you want to overwrite it?", false};
UTranslatableString readOnlyText{"There already is a preset named\n\"%s\"!\nIt is read only. You can not overwrite it!",
                                 false};

constexpr const char* kSeparator = "~-~";
constexpr const char* kSubListSeparator = " - ";
// A replaced preset keeps this suffix until its successor is stored.
constexpr const char* kReplacedSuffix = " (replaced)";

// The tree's lists breadth first, the root first.
std::vector<FPresetList*> listsOf(FPresetList* root) {
    std::vector<FPresetList*> lists;
    if (!root) return lists;
    lists.push_back(root);
    // Walks by index because push_back may move the vector's storage. The loop ends once the lists
    // added last have no sub-lists.
    for (size_t i = 0; i < lists.size(); ++i)
        for (int32 s = 0; s < lists[i]->getSubListCount(); ++s)
            if (FPresetList* sub = lists[i]->getSubList(s)) lists.push_back(sub);
    return lists;
}

int32 findName(FPresetList* list, const char* name) {
    const FTypes::String wanted(name);
    for (int32 i = 0; i < list->getPresetCount(); ++i)
        if (const char* presetName = list->getPresetName(i); presetName && wanted.compare(presetName) == 0) return i;
    return -1;
}

IList* newHookList() {
    IList* list = nullptr;
    if (FUnknown* made = FHostClasses::createInstance(IList::iid.getData())) {
        // The query adds its own reference, so the one from createInstance is given back. The
        // caller owns whatever is returned.
        list = queryPlugInterface<IList>(made);
        made->release();
    }
    // Before the application object exists the host classes answer nothing.
    return list ? list : static_cast<IList*>(new UHostList);
}

} // namespace

UPresetListValue::UPresetListValue() : target(nullptr, this), hooks(newHookList()) {}

UPresetListValue::UPresetListValue(CmObject* context, FPresetList* list, IPresetStorage* storage)
    : target(nullptr, this), context(context), presetList(list), storage(storage), hooks(newHookList()) {
    if (presetList) presetList->retain();
}

UPresetListValue::UPresetListValue(CmObject* targetObject, FPresetList* list, int16 mode)
    : mode(mode), target(nullptr, this), presetList(list), hooks(newHookList()) {
    if (presetList) presetList->retain();
    if (targetObject) {
        target.setOwner(targetObject, this);
        // The first search for the target among the presets runs with notifications off, since
        // nobody has asked for a change yet.
        enableNotifications(false);
        update(targetObject, 1);
        enableNotifications(true);
    }
}

UPresetListValue::~UPresetListValue() {
    if (presetList) presetList->releaseFromPool();
    releaseAndClear(hooks);
    target.setTarget(nullptr);
}

int32 UPresetListValue::getMin() const {
    // With notifications off the range starts at the first preset, leaving out the "no selection"
    // row.
    return (flags & kNotificationsOff) ? 0 : -1;
}

int32 UPresetListValue::getPresetCount() const {
    int32 count = 0;
    for (FPresetList* list : listsOf(presetList))
        count += list->getPresetCount();
    return count;
}

int32 UPresetListValue::getMax() const {
    int32 rows = getPresetCount() - 1;
    for (int32 i = 0; hooks && i < hooks->getCount(); ++i)
        if (auto* hook = queryPlugInterface<IPresetValueHook>(hooks->getAt(i))) {
            // Each hook adds its commands and one separator. Five presets and a hook with three
            // commands give 4 + 4 = 8: rows 0 to 4 are presets, 5 the separator, 6 to 8 the
            // commands.
            rows += hook->getCommandCount() + 1;
            hook->release();
        }
    return rows;
}

// The row of the list's first preset, or -1 for a list outside the tree. storePreset adds it to a
// position in one list to get the row.
int32 UPresetListValue::getListOffset(FPresetList* list) const {
    int32 offset = 0;
    for (FPresetList* each : listsOf(presetList)) {
        if (each == list) return offset;
        offset += each->getPresetCount();
    }
    return -1;
}

// Finds the list that holds a row. With lists of 3 and 4 presets, row 5 is position 2 of the
// second.
FPresetList* UPresetListValue::resolveIndex(int32 index, FPresetList* root, int32& indexInList) {
    indexInList = -1;
    if (index < 0 || !root) return nullptr;
    // A root without sub-lists takes any index from 0 up, even one past its end, so callers that
    // need an existing preset must check the position themselves.
    if (root->getSubListCount() == 0 || index < root->getPresetCount()) {
        indexInList = index;
        return root;
    }
    int32 offset = 0;
    for (FPresetList* list : listsOf(root)) {
        const int32 count = list->getPresetCount();
        if (index >= offset && index < offset + count) {
            indexInList = index - offset;
            return list;
        }
        offset += count;
    }
    return nullptr;
}

// Returns the hook with a reference the caller must release. The command is -1 on the hook's
// separator; with five presets, row 5 gives -1 and row 6 gives 0.
IPresetValueHook* UPresetListValue::hookAt(int32 row, int32& command) const {
    int32 first = getPresetCount();
    for (int32 i = 0; hooks && i < hooks->getCount(); ++i) {
        auto* hook = queryPlugInterface<IPresetValueHook>(hooks->getAt(i));
        if (!hook) continue;
        const int32 rows = 1 + hook->getCommandCount();
        if (row >= first && row < first + rows) {
            command = row - first - 1;
            return hook;
        }
        first += rows;
        hook->release();
    }
    return nullptr;
}

void UPresetListValue::setValue(int32 value) {
    // With notifications off the row is only noted, neither bounded nor loaded.
    if (flags & kNotificationsOff) {
        selection = value;
        return;
    }
    value = bound(value);
    if (value < getPresetCount()) {
        // Choosing the selected preset again reloads it, which restores its state after edits. The
        // selection has not moved, so no change is announced here.
        if (value == selection) return load();
        selection = value;
        load();
        // A failed load has announced its own change.
        if (selection == value) changed(1);
        return;
    }
    int32 command = -1;
    if (IPresetValueHook* hook = hookAt(value, command)) {
        // The selection is left alone: a command row is an action, not a state to stay on.
        hook->executeCommand(command, context, storage);
        hook->release();
    }
}

// Returns to "no selection", which lets setValue see that the load failed.
bool UPresetListValue::showInvalid() {
    UAlert::inform(invalidText.getText(), okText.getText());
    selection = -1;
    changed(1);
    return false;
}

void UPresetListValue::load() {
    int32 at = -1;
    FPresetList* list = resolveIndex(selection, presetList, at);
    // Also the way out for -1, so deselecting leaves the target untouched.
    if (!list) return;
    CmObject* object = list->getPresetObject(at);
    if (!object) {
        showInvalid();
        return;
    }
    // A file list reads a fresh object with a reference for us each time.
    const bool fresh = list->getKind() == FPresetList::kFolder;
    CmObject* current = target.getTarget();
    // A storage takes precedence; the target is used only without one.
    if (storage) {
        storage->loadPreset(context, object);
    } else if (current && mode == kModeAttributes) {
        if (object->isKindOf("FAttributes")) {
            current->loadAttributes(*static_cast<FAttributes*>(object));
            current->changed(1);
        } else {
            showInvalid();
        }
    } else if (current) {
        // Presets in memory belong to the list, so the target gets a clone that can be edited
        // without altering the preset. An object just read from a file is used directly.
        CmObject* replacement = fresh ? object : object->clone();
        if (fresh) object->addRef();
        if (replacement) {
            target.replaceTarget(replacement, this);
            // Gives up this function's reference, leaving the target holder with what it took.
            replacement->release();
        }
    }
    if (fresh) object->release();
}

void UPresetListValue::update(CmObject* sender, int32 message) {
    // Follows edits of the target: the selection moves to the first preset equal to it, or to -1.
    // Folder lists are left out because getPresetObject would read each file anew on every change.
    CmObject* current = target.getTarget();
    if (!current || sender != current || !presetList || presetList->getKind() == FPresetList::kFolder ||
        mode == kModeAttributes)
        return;
    int32 found = -1;
    for (int32 i = 0; found < 0 && i < presetList->getPresetCount(); ++i)
        if (CmObject* object = presetList->getPresetObject(i); object && object->isEqual(current)) found = i;
    if (found != selection) {
        selection = found;
        changed(1);
    }
}

int32 UPresetListValue::notify(FMessage* message) {
    // The menu's tags are row numbers, so they can be set as the value directly.
    if (message && message->hasName(kMenuSelect)) setValue(int32(message->getInt(kTagArgument)));
    return 1;
}

void UPresetListValue::toString(FTypes::String& out) const {
    if (selection == -1) {
        out = "-";
        return;
    }
    if (selection >= 0 && selection < getPresetCount()) {
        int32 at = -1;
        FPresetList* list = resolveIndex(selection, presetList, at);
        const char* name = list ? list->getPresetName(at) : nullptr;
        FTypes::String text(name ? name : "");
        // An unnamed preset is shown by its row in the whole tree, counted from one: row 4 reads
        // "Preset 5".
        if (text.isEmpty()) {
            char buffer[100];
            std::snprintf(buffer, sizeof(buffer), unnamedText.getText(), int(selection + 1));
            text = buffer;
        }
        // Only presets from sub-lists carry the list's identifier in front, which tells apart
        // equal names in different lists.
        if (list && list != presetList) {
            out = list->getId();
            out.append(kSubListSeparator);
            out.append(text);
        } else {
            out = text;
        }
        return;
    }
    int32 command = -1;
    out = "";
    if (IPresetValueHook* hook = hookAt(selection, command)) {
        const char* name = command < 0 ? kSeparator : hook->getCommandName(command);
        out = name ? name : "";
        hook->release();
    }
}

void UPresetListValue::fromString(const char* text) {
    int32 at = -1;
    FPresetList* list = resolveIndex(selection, presetList, at);
    if (list && text && list->isModifiable(at)) list->renamePreset(at, text);
}

bool UPresetListValue::isPresetWritable() {
    int32 at = -1;
    FPresetList* list = resolveIndex(selection, presetList, at);
    return list && list->isModifiable(at);
}

// Returns the position of the preset to replace, -1 when the name is free, -2 when the user gave
// up, and -3 when another name is needed. With a name callback a clash is refused without any
// dialog.
int32 UPresetListValue::checkPresetName(FPresetList* list, const char* name, bool overwriteAllowed) {
    if (!name || !name[0]) return -3;
    const int32 clash = findName(list, name);
    if (clash < 0) return -1;
    if (nameCallback) return -2;
    const bool overwrite = overwriteAllowed && list->isModifiable(clash);
    char message[1024];
    // The translated text is the format and must keep its single %s. A message too long for the
    // buffer is cut.
    std::snprintf(message, sizeof(message), (overwrite ? overwriteQuestion : readOnlyText).getText(), name);
    const int32 answer =
        UAlert::inform(message, (overwrite ? overwriteText : okText).getText(), cancelText.getText());
    if (answer != 1) return -2;
    // Confirming the read-only notice allows nothing; it leads back to the name question.
    return overwrite ? clash : -3;
}

bool UPresetListValue::askName(const char* title, const char* initial, FTypes::String& name) {
    if (nameCallback) return nameCallback->getPresetName(target.getTarget(), name);
    return UCommonDialog::askString(title ? title : askTitleText.getText(), nameText.getText(), initial, name);
}

int32 UPresetListValue::addOverwriting(FPresetList* list, CmObject* object, const char* name, int32 replaced) {
    if (replaced < 0) return list->addPreset(object, name, true, -1);
    if (list->getKind() != FPresetList::kFolder) {
        // The new preset goes in front of the old one, which goes only once the new one is in.
        const int32 added = list->addPreset(object, name, true, replaced);
        // The old preset was pushed back by one: replacing position 2 puts the new one at 2 and
        // the old one at 3.
        if (added >= 0) list->removePreset(added + 1);
        return added;
    }
    // A file list cannot hold two files of one name: the old one steps aside until the new one is
    // written, and comes back when that fails.
    FTypes::String aside(name);
    aside.append(kReplacedSuffix);
    if (!list->renamePreset(replaced, aside.str())) {
        // addPreset was not reached, so the reference it would have taken over is released here.
        releaseObject(object);
        return -1;
    }
    if (list->addPreset(object, name, true, -1) < 0) {
        // Looked up again by name, because positions in a file list may have shifted since the
        // rename.
        if (const int32 old = findName(list, aside.str()); old >= 0) list->renamePreset(old, name);
        return -1;
    }
    if (const int32 old = findName(list, aside.str()); old >= 0) list->removePreset(old);
    return findName(list, name);
}

bool UPresetListValue::storePreset(const char* title) {
    CmObject* current = target.getTarget();
    if (!presetList || (!storage && !current)) return false;
    CmObject* object = nullptr;
    // The state is fetched before the user is asked, so a storage that refuses ends the matter
    // without a dialog. When the name itself serves as context, this has to wait until the name is
    // known.
    if (storage && (context || !(flags & kNameAsContext))) {
        object = storage->savePreset(context);
        if (!object) return false;
    }
    int32 at = -1;
    FPresetList* destination = resolveIndex(selection, presetList, at);
    // Without a selected preset, the new one goes to the root list.
    if (!destination || at >= destination->getPresetCount()) {
        destination = presetList;
        at = -1;
    }
    const char* selectedName = at >= 0 ? destination->getPresetName(at) : nullptr;
    // The selected name is suggested only if that preset may be replaced; proposing a read-only
    // name would lead straight to a refusal.
    const FTypes::String initial(at >= 0 && destination->isModifiable(at) && selectedName ? selectedName : "");

    FTypes::String name;
    int32 replaced = -1;
    for (;;) {
        if (!askName(title, initial.str(), name)) {
            releaseObject(object);
            return false;
        }
        replaced = checkPresetName(destination, name.str(), true);
        // A person is asked again. A callback is not, since it could give the same name forever.
        if (replaced == -3 && !nameCallback) continue;
        if (replaced <= -2) {
            releaseObject(object);
            return false;
        }
        break;
    }

    if (storage) {
        if (!object) {
            if (!(flags & kNameAsContext)) return false;
            CmString nameContext(name);
            object = storage->savePreset(&nameContext);
            if (!object) return false;
        }
    } else if (mode == kModeAttributes) {
        auto* attributes = new FAttributes;
        if (!current->storeAttributes(*attributes)) {
            attributes->release();
            return false;
        }
        object = attributes;
    } else if (destination->getKind() == FPresetList::kFolder) {
        // A file list writes the object out, so the target itself will do. A list in memory keeps
        // the object and needs a clone, or later edits would change the stored preset.
        object = current;
        object->addRef();
    } else {
        object = current->clone();
        if (!object) return false;
    }

    // The list takes over the reference to the object in every case.
    const int32 added = addOverwriting(destination, object, name.str(), replaced);
    if (added < 0) return false;
    // Turns the position in one list into a row: position 2 in a list that starts at row 3 selects
    // row 5.
    selection = added + getListOffset(destination);
    changed(1);
    return true;
}

bool UPresetListValue::renamePreset() {
    int32 at = -1;
    FPresetList* list = resolveIndex(selection, presetList, at);
    if (!list || !list->isModifiable(at)) return false;
    const FTypes::String current(list->getPresetName(at));
    FTypes::String name;
    for (;;) {
        if (!UCommonDialog::askString(askTitleText.getText(), nameText.getText(), current.str(), name)) return false;
        // Keeping the old name is a success without a change, and must be caught before the check
        // below, which would find the preset clashing with itself.
        if (name.compare(current) == 0) return true;
        // Overwriting is not offered here, so a taken or empty name brings the question back until
        // it is free or the user cancels.
        const int32 check = checkPresetName(list, name.str(), false);
        if (check == -2) return false;
        if (check == -1) break;
    }
    // A name the list cannot take (not a plain file name, say) is reported, not announced.
    if (!list->renamePreset(at, name.str())) return false;
    changed(1);
    return true;
}

bool UPresetListValue::removePreset() {
    if (selection == -1) return false;
    int32 at = -1;
    FPresetList* list = resolveIndex(selection, presetList, at);
    const bool removed = list && list->removePreset(at);
    // The selection is cleared even when the removal fails. Row -1 resolves to no list, so nothing
    // is loaded in place of the removed preset.
    setValue(-1);
    return removed;
}

void UPresetListValue::addHook(FUnknown* hook) {
    if (hooks && hook) hooks->add(hook);
}

UMenu* UPresetListValue::createMenu() {
    return buildPresetMenu(presetList, selection, this, nullptr, false);
}

// Numbers the entries in the breadth-first order of listsOf, so that a tag can go straight to
// resolveIndex. The queue pairs each list with the menu it fills; a change to either order must be
// made in both.
UMenu* UPresetListValue::buildPresetMenu(FPresetList* root, int32 current, CmObject* target, UMenu* menu,
                                         bool separatorFirst) {
    if (!root) return nullptr;
    if (!menu) menu = new UMenu;
    // Preset names are free text, so no character in them may act as a mnemonic.
    menu->setFlag(UMenuItem::kNoMnemonic, true);
    if (separatorFirst) menu->addCommand(kSeparator);
    std::deque<std::pair<FPresetList*, UMenu*>> queue{{root, menu}};
    int32 tag = 0;
    while (!queue.empty()) {
        auto [list, into] = queue.front();
        queue.pop_front();
        for (int32 s = 0; s < list->getSubListCount(); ++s) {
            FPresetList* sub = list->getSubList(s);
            if (!sub) continue;
            auto* subMenu = new UMenu(sub->getId().str());
            // A sub-menu that was not taken still belongs to this function and is released.
            if (!into->addItem(subMenu)) {
                subMenu->release();
                continue;
            }
            queue.emplace_back(sub, subMenu);
        }
        for (int32 i = 0; i < list->getPresetCount(); ++i, ++tag) {
            const char* name = list->getPresetName(i);
            // An empty name becomes a blank so that the entry still has a text and keeps its
            // number.
            if (UCommandMenuItem* item = into->addCommand(name && name[0] ? name : " ", tag, target))
                if (tag == current) item->setChecked(true);
        }
    }
    return menu;
}

CmObject* UPresetListValue::choosePreset(int32 x, int32 y, FPresetList* root) {
    // With current at -1 no tag matches, so nothing is checked; without a target the choice comes
    // back only through popup.
    UMenu* menu = buildPresetMenu(root, -1, nullptr, nullptr, false);
    if (!menu) return nullptr;
    int32 tag = -1;
    UMenuItem* chosen = nullptr;
    const bool picked = menu->popup(x, y, -1, &tag, UMenu::kNoTag, &chosen) >= 0 && chosen;
    // The menu can go now because the tag was copied out; the chosen item is only tested for null
    // beforehand.
    menu->release();
    int32 at = -1;
    FPresetList* list = picked ? resolveIndex(tag, root, at) : nullptr;
    return list ? list->getPresetObject(at) : nullptr;
}
