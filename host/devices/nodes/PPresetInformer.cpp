/*
 * Feeds preset trees with rows and acts on what the user does in them. The shared base turns
 * devices, banks and folders into children, texts and icons, and makes a small row object for each
 * preset. The browser's informer adds a filter and recalls presets, at once on a click and after a
 * pause on a selection, with the pause measured in its idle handler. The bank editor's informer
 * renames and deletes instead, and only passes selections on. Preset rows store an index local to
 * their bank, so they must be refilled once presets are removed.
 */
#include "host/devices/nodes/PPresetInformer.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UWindow.h"
#include "host/devices/nodes/PDeviceNode.h"
#include "host/devices/nodes/PPresetBank.h"
#include "host/devices/nodes/PPresetChoiceValue.h"

#include <cstring>

CM_IMPLEMENT_CLASS(PBrowsePreset, CmObject, 1)

namespace {

UTranslatableString patchBanksText{"Patch Banks", false};

// The text compare mode that ignores case, whatever the process-wide default is.
constexpr int32 kIgnoreCase = 2;

// One text for the whole process: it outlives the single informer, so a browser opened later
// starts with the last filter.
FString& filterText() {
    static FString text;
    return text;
}

// Null and foreign objects both give null, so callers can pass a row's object unchecked and branch
// on the result.
PPresetBank* asBank(CmObject* object) {
    return object && object->isKindOf("PPresetBank") ? static_cast<PPresetBank*>(object) : nullptr;
}

PBrowsePreset* asPreset(CmObject* object) {
    return object && object->isKindOf("PBrowsePreset") ? static_cast<PBrowsePreset*>(object) : nullptr;
}

UBitmap* skinBitmap(const char* name) {
    UIWizard* wizard = UIWizard::peekInstance();
    return wizard ? wizard->getDescription().getBitmap(name, true) : nullptr;
}

// The tree adopts the objects it is given, so the root gets an extra reference for the tree to
// take over.
GTree* newTree(CmObject* root) {
    if (root) root->addRef();
    return new GTree(nullptr, root, GTree::kTreeAdoptObjects);
}

// The walk ends at the first null viewer and passes over viewers of other classes, which the cast
// would not fit.
template <typename Visit> void forEachViewer(GTreeInformer* informer, Visit visit) {
    for (int32 i = 0; CmObject* each = informer->getViewer(i); ++i)
        if (each->isKindOf("GTreeViewerBase")) visit(static_cast<GTreeViewerBase*>(each));
}

} // namespace

// --- the shared base ---

PPresetInformerBase::PPresetInformerBase(CmObject* root, int32 informerFlags)
    : GTreeInformer(newTree(root), informerFlags), rootObject(root) {
    // The informer holds the tree now.
    if (tree) tree->release();
    // A second reference besides the tree's, paired with the release in the destructor.
    if (rootObject) rootObject->addRef();
}

PPresetInformerBase::PPresetInformerBase(const PPresetInformerBase& other)
    : GTreeInformer(other), rootObject(other.rootObject) {
    if (rootObject) rootObject->addRef();
}

PPresetInformerBase::~PPresetInformerBase() {
    if (rootObject) rootObject->release();
}

const char* PPresetInformerBase::getText(CmObject* object) {
    if (!object) return nullptr;
    if (object->isKindOf("PDeviceNode")) return static_cast<PDeviceNode*>(object)->getDeviceName().str();
    if (PPresetBank* bank = asBank(object)) return bank->getBankName();
    if (PBrowsePreset* preset = asPreset(object)) return preset->name.str();
    if (object->isKindOf("CmString")) return static_cast<CmString*>(object)->getText();
    return nullptr;
}

// Icons depend on the row rather than on the bare object, so getEntryIcon supplies them.
int32 PPresetInformerBase::getIcon(CmObject*, bool, UBitmap** out) {
    if (out) *out = nullptr;
    return 0;
}

// The result tells whether the row is of a kind that has an icon; the bitmap may still be null
// when there is no wizard or the skin lacks it.
bool PPresetInformerBase::getEntryIcon(GTreeEntry* entry, bool, UBitmap** out) {
    if (out) *out = nullptr;
    if (!entry || !out) return false;
    if (asPreset(entry->dataObject))
        *out = skinBitmap("bmDevtreePresetOpen");
    else if (asBank(entry->dataObject))
        *out = skinBitmap("bmDevtreePresetSlotOpen");
    else
        return false;
    return true;
}

bool PPresetInformerBase::setupColumns(CmObject*, UColumnList* columns, bool forFolder) {
    if (forFolder || !columns) return false;
    columns->addColumn(100, patchBanksText.getText(), -1, 0);
    return true;
}

// Says what kind of row it is, not whether it has content: an empty bank is a container too, and
// hasChildren tells the rest.
bool PPresetInformerBase::isContainer(CmObject* object) {
    return object && (object->isKindOf("PDeviceNode") || asBank(object));
}

bool PPresetInformerBase::getChildren(CmObject* object, CmContainer* out, int32* options) {
    if (!object || !out) return false;
    if (object->isKindOf("PDeviceNode")) {
        auto* device = static_cast<PDeviceNode*>(object);
        for (int32 i = 0; i < device->countPresetBanks(); ++i)
            if (PPresetBank* bank = device->getPresetBank(i)) {
                // The list takes a reference for each object it receives. Preset rows below come
                // from new and already carry one, so they get no addRef.
                bank->addRef();
                out->add(bank);
            }
    } else if (PPresetBank* bank = asBank(object)) {
        for (int32 i = 0; i < bank->countFolders(); ++i)
            if (PPresetBank* folder = bank->getFolder(i)) {
                folder->addRef();
                out->add(folder);
            }
        // The row remembers i, the index within this bank and not the flat number; recall, rename
        // and delete rely on that.
        for (int32 i = 0; i < bank->countPresets(); ++i)
            out->add(new PBrowsePreset(bank, bank->getPresetName(i), i));
    } else {
        return false;
    }
    // Folders, then presets, in the bank's order.
    if (options) *options |= 2;
    return true;
}

// A device answers 1 without looking at its banks. With foldersOnly, a bank that holds only
// presets answers 0.
int32 PPresetInformerBase::hasChildren(CmObject* object, bool foldersOnly) {
    if (!object) return 0;
    if (object->isKindOf("PDeviceNode")) return 1;
    if (PPresetBank* bank = asBank(object)) {
        const bool folders = bank->countFolders() > 0;
        return (foldersOnly ? folders : folders || bank->countPresets() > 0) ? 1 : 0;
    }
    return 0;
}

PDeviceNode* PPresetInformerBase::getDeviceNode(GTreeEntry* entry) {
    return static_cast<PDeviceNode*>(findOwnerOfClass(entry, "PDeviceNode"));
}

PPresetBank* PPresetInformerBase::findBank(GTreeEntry* entry) {
    return static_cast<PPresetBank*>(findOwnerOfClass(entry, "PPresetBank"));
}

// --- the filter ---

bool ActivePresetFilter::matches(GTreeEntry* entry) {
    return informer && informer->isCurrentPreset(entry);
}

// --- the browser's informer ---

PPresetChoiceInformer::PPresetChoiceInformer(PDeviceNode* device, PPresetBank* bank)
    : PPresetInformerBase(bank, 3), node(device) {
    // Registers for the "Idle" messages that drive the delayed recall; the destructor has to undo
    // this.
    if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
    touch();
}

PPresetChoiceInformer::PPresetChoiceInformer(const PPresetChoiceInformer& other)
    : PPresetInformerBase(other), node(other.node), state(other.state), referenceTime(other.referenceTime) {
    // Registration is per object, so a copy needs its own even though it takes over state and
    // time.
    if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
}

PPresetChoiceInformer::~PPresetChoiceInformer() {
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    // showCurrent posts "WantFocus" to this object; a message still waiting would otherwise reach
    // it after destruction.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
}

const FString& PPresetChoiceInformer::getFilterText() {
    return filterText();
}

// Replaces the text only. Open trees keep their rows, unlike with setFilter, which refills them.
void PPresetChoiceInformer::resetFilterText(const char* text) {
    filterText().assign(text ? text : "");
}

bool PPresetChoiceInformer::containsFilter(const char* text) {
    FString subject(text ? text : "");
    return subject.find(filterText(), -1, kIgnoreCase) >= 0;
}

// A hit on a folder name holds for everything below it: with the filter "pad", a folder "Pads"
// lets its preset "Soft" through, and also the presets of folders nested in it.
bool PPresetChoiceInformer::bankNameMatches(PPresetBank* bank) {
    // The bank or one of the folders it lies in names the filter; the top bank never does.
    for (FNode* up = bank; up && up->isKindOf("PPresetBank"); up = up->getParent()) {
        if (up->getRoot() == up) return false;
        if (containsFilter(static_cast<PPresetBank*>(up)->getBankName())) return true;
    }
    return false;
}

// Finds the match number k, counted from 0, and returns a new row object that the caller owns. For
// "Bass", "Pad 1", "Lead", "Pad 2" with the filter "pad", k = 1 passes "Pad 1" while counting down
// to 0 and returns "Pad 2" with index 3. Past the last match the result is null.
PBrowsePreset* PPresetChoiceInformer::matchingPreset(PPresetBank* bank, int32 k) {
    if (!bank || k < 0) return nullptr;
    const bool all = bankNameMatches(bank);
    for (int32 i = 0; i < bank->countPresets(); ++i) {
        const char* name = bank->getPresetName(i);
        if (!all && !containsFilter(name)) continue;
        if (k-- == 0) return new PBrowsePreset(bank, name, i);
    }
    return nullptr;
}

// Has to apply the same test as matchingPreset, so that every k below this count finds a preset.
int32 PPresetChoiceInformer::countMatching(PPresetBank* bank) {
    if (!bank) return 0;
    if (bankNameMatches(bank)) return bank->countPresets();
    int32 count = 0;
    for (int32 i = 0; i < bank->countPresets(); ++i)
        if (containsFilter(bank->getPresetName(i))) ++count;
    return count;
}

// Lists the folders worth showing under the top bank. A folder with a matching name or a matching
// preset of its own is kept and not searched further; any other is replaced by its subfolders. If
// A has no match but holds a matching A1, and B matches, the list is A1, B.
void PPresetChoiceInformer::collectBanks(PPresetBank* bank, CmContainer* out) {
    if (!bank || !out) return;
    // An explicit stack: folders may nest deeper than the call stack likes.
    CmLinkedList pending;
    pending.add(bank);
    while (!pending.isEmpty()) {
        PPresetBank* each = static_cast<PPresetBank*>(pending.getHead()->element);
        // The pending list only borrows the banks; a reference is added just for those that go to
        // out.
        pending.remove(each);
        const bool passThrough =
            each->getRoot() == each || (!containsFilter(each->getBankName()) && countMatching(each) == 0);
        if (!passThrough) {
            each->addRef();
            out->add(each);
            continue;
        }
        // The folders in order, ahead of what is still pending.
        for (int32 i = each->countFolders() - 1; i >= 0; --i)
            if (PPresetBank* folder = each->getFolder(i)) pending.insertAt(0, folder);
    }
}

bool PPresetChoiceInformer::getEntryIcon(GTreeEntry* entry, bool open, UBitmap** out) {
    if (entry && out)
        if (asPreset(entry->dataObject)) {
            *out = skinBitmap(isCurrentPreset(entry) ? "bmPresetSelectIcon" : "bmPresetNormalIcon");
            return true;
        }
    return PPresetInformerBase::getEntryIcon(entry, open, out);
}

bool PPresetChoiceInformer::isContainer(CmObject* object) {
    // The root counts as a container whatever its class.
    return (object && object == rootObject) || PPresetInformerBase::isContainer(object);
}

int32 PPresetChoiceInformer::hasChildren(CmObject* object, bool foldersOnly) {
    if (object && object == rootObject) return 1;
    // Under a filter a bank claims children without testing its presets, so a row that can be
    // opened may turn out empty.
    if (asBank(object) && !filterText().isEmpty()) return 1;
    return PPresetInformerBase::hasChildren(object, foldersOnly);
}

bool PPresetChoiceInformer::getChildren(CmObject* object, CmContainer* out, int32* options) {
    // Without a filter the plain listing of the base applies.
    if (filterText().isEmpty()) return PPresetInformerBase::getChildren(object, out, options);
    if (!object || !out) return false;
    if (options) *options |= 2;
    if (object->isKindOf("PDeviceNode")) {
        // A filtered device offers its first bank only, where the plain listing shows them all.
        if (PPresetBank* bank = static_cast<PDeviceNode*>(object)->getPresetBank(0)) {
            bank->addRef();
            out->add(bank);
        }
        return true;
    }
    PPresetBank* bank = asBank(object);
    if (!bank) return false;
    if (bank->getRoot() == bank) {
        // Only the top bank is flattened to the matching folders. A folder below it lists its
        // direct subfolders unfiltered, since collectBanks stopped there.
        collectBanks(bank, out);
    } else {
        for (int32 i = 0; i < bank->countFolders(); ++i)
            if (PPresetBank* folder = bank->getFolder(i)) {
                folder->addRef();
                out->add(folder);
            }
    }
    // One pass over the presets: matchingPreset per index would be quadratic in big banks.
    const bool all = bankNameMatches(bank);
    for (int32 i = 0; i < bank->countPresets(); ++i) {
        const char* name = bank->getPresetName(i);
        if (all || containsFilter(name)) out->add(new PBrowsePreset(bank, name, i));
    }
    return true;
}

PDeviceNode* PPresetChoiceInformer::getDeviceNode(GTreeEntry* entry) {
    if (PDeviceNode* found = PPresetInformerBase::getDeviceNode(entry)) return found;
    // This tree starts at a bank, so going up from a row need not meet a device; the node given at
    // construction stands in.
    return node;
}

// The comparison uses flat numbers, because local index 0 exists in every folder that has presets.
// The node's choice value is preferred; the bank is asked only when the node has none.
bool PPresetChoiceInformer::isCurrentPreset(GTreeEntry* entry) {
    PBrowsePreset* preset = entry ? asPreset(entry->dataObject) : nullptr;
    if (!preset || !preset->bank) return false;
    PDeviceNode* device = getDeviceNode(entry->getParentEntry());
    int32 current = 0;
    UValue* choice = device ? device->getPresetChoice() : nullptr;
    if (choice)
        current = choice->getValue();
    else
        current = preset->bank->getCurrentPreset(device);
    return current == preset->bank->toFlatIndex(preset->index);
}

bool PPresetChoiceInformer::recallEntry(GTreeEntry* entry) {
    PBrowsePreset* preset = entry ? asPreset(entry->dataObject) : nullptr;
    PDeviceNode* device = getDeviceNode(entry);
    if (!preset || !preset->bank || !device) return false;
    // recallPreset gets the local index here, in contrast to the flat number compared in
    // isCurrentPreset.
    return preset->bank->recallPreset(preset->index, device);
}

void PPresetChoiceInformer::touch() {
    // Selections and clicks restart the same clock, so the idle handler waits from the latest of
    // them.
    referenceTime = UController::getTicks();
}

// Nothing is recalled here. Stepping quickly through the rows restarts the wait each time, so only
// the row on which the user rests gets recalled.
void PPresetChoiceInformer::selectionChanged(GViewer*) {
    state |= kPendingSelection;
    touch();
}

// Opening or closing rows changes the height of the content, hence resize; a recall alters icons
// only.
void PPresetChoiceInformer::redrawViewers(bool resize) {
    forEachViewer(this, [resize](GTreeViewerBase* viewer) {
        viewer->redrawVisible();
        if (resize) viewer->updateSize(true, false);
    });
}

// The close request is posted, not carried out here, so the window is not torn down while a click
// in its own view is still being handled.
void PPresetChoiceInformer::closePopup() {
    CmObject* first = getViewer(0);
    if (!first || !first->isKindOf("UView") || !FMessenger::instance) return;
    if (UWindow* window = static_cast<UView*>(first)->getWindow())
        FMessenger::instance->post(static_cast<CmObject*>(window), new FMessage("closeWindow"));
}

void PPresetChoiceInformer::idle() {
    if (!(state & kPendingSelection)) return;
    // Unsigned subtraction gives the right span even when the tick counter wraps: a reference 5
    // ticks before the wrap and a time 5 ticks after it give 10.
    const uint32 elapsed = UController::getTicks() - referenceTime;
    // The pending flag stays set, so a later idle call tries again.
    if (elapsed <= kRecallDelay) return;
    CmLinkedList selected;
    collectSelection(&selected, false, nullptr);
    if (CmObject* first = selected.isEmpty() ? nullptr : selected.getHead()->element) {
        auto* entry = static_cast<GTreeEntry*>(first);
        if (asPreset(entry->dataObject)) {
            // A click may have recalled this preset already; the check prevents a second recall of
            // the same one.
            if (!isCurrentPreset(entry) && recallEntry(entry)) redrawViewers(false);
        } else if (elapsed > kExpandDelay && tree && tree->setExpanded(entry, true)) {
            redrawViewers(true);
        }
    }
    state &= ~kPendingSelection;
}

// A click on the current preset confirms it and closes the pop-up. Another preset is recalled at
// once, and the pop-up closes only if bit 0 of kind is set. Any other row toggles between open and
// closed. A failed recall or toggle returns false without redrawing.
bool PPresetChoiceInformer::cellClicked(GTreeEntry* entry, URect*, int32, GViewer*, int32 kind) {
    if (!entry) return false;
    touch();
    const bool presetRow = asPreset(entry->dataObject) != nullptr;
    if (presetRow) {
        if (isCurrentPreset(entry)) {
            closePopup();
            return true;
        }
        if (!recallEntry(entry)) return false;
        if (kind & 1) closePopup();
    } else {
        const bool expanded = (entry->flags & GTreeEntry::kEntryExpanded) != 0;
        if (!tree || !tree->setExpanded(entry, !expanded)) return false;
    }
    redrawViewers(!presetRow);
    return true;
}

// Selects the row of the current preset and leaves the tree tidy around it. Without a filter the
// branches are collapsed again after the search; with one they stay open, so that the matches can
// be seen.
void PPresetChoiceInformer::showCurrent() {
    if (!tree || !tree->root || !UController::getController()) return;
    // Rows are filled as entries open, so everything has to be opened once before collectEntries
    // can find a preset deep in a folder.
    tree->expandAll(true);
    if (filterText().isEmpty())
        for (GTreeEntry* sub = tree->root->firstSubEntry(); sub; sub = sub->nextSibling()) {
            // Collapse every entry below the root, deepest first.
            CmLinkedList branch;
            // Inserting at the front reverses the walk, which puts children ahead of the entries
            // that contain them.
            for (GTreeEntry* e = sub; e; e = e->nextInBranch(sub))
                branch.insertAt(0, e);
            for (CmLinkedListNode* n = branch.getHead(); n; n = n->next)
                tree->setExpanded(static_cast<GTreeEntry*>(n->element), false);
        }
    CmLinkedList found;
    ActivePresetFilter filter(this);
    tree->collectEntries(&filter, &found);
    // No current preset among the rows, for instance because the filter hides it: the first row is
    // selected so that the keyboard has a place to start.
    if (found.isEmpty())
        if (GTreeEntry* first = tree->root->firstSubEntry()) found.add(first);
    forEachViewer(this, [&found](GTreeViewerBase* viewer) { viewer->selectEntries(&found, true); });
    // The selection shown is not the user's: nothing to recall.
    state &= ~kPendingSelection;
    // Posted because openBrowser calls this before the window is shown; the focus is set when the
    // message is delivered.
    if (FMessenger::instance) FMessenger::instance->post(this, new FMessage("WantFocus"));
}

void PPresetChoiceInformer::setFilter(const char* text) {
    const char* wanted = text ? text : "";
    // An unchanged text ends here, which spares the refill and keeps the user's selection.
    if (std::strcmp(filterText().str() ? filterText().str() : "", wanted) == 0) return;
    // Must be stored before updateEntry, since getChildren reads the shared text while it refills
    // the rows.
    filterText().assign(wanted);
    if (tree && tree->root) updateEntry(tree->root, true, true);
    // The refill replaced the rows, so the selection has to be found anew.
    showCurrent();
    redrawViewers(true);
}

int32 PPresetChoiceInformer::notify(FMessage* message) {
    if (message && message->hasName("Idle")) {
        idle();
        return 1;
    }
    if (message && message->hasName("WantFocus")) {
        if (UController* controller = UController::getController())
            forEachViewer(this, [controller](GTreeViewerBase* viewer) { controller->setFocus(viewer); });
        return 1;
    }
    return PPresetInformerBase::notify(message);
}

// Text from the filter field arrives here as a change of its string value; other senders and
// messages go to the base.
void PPresetChoiceInformer::update(CmObject* sender, int32 message) {
    if (sender && sender->isKindOf("UStringValue") && message == 1) {
        FTypes::String text;
        static_cast<UStringValue*>(sender)->toString(text);
        setFilter(text.str());
        return;
    }
    PPresetInformerBase::update(sender, message);
}

// --- the bank editor's informer ---

PDeviceBankInformer::PDeviceBankInformer(CmObject* root) : PPresetInformerBase(root, 0) {
    // One bank that refuses renaming makes the whole tree read only, and the loop stops there. A
    // root that is not a device leaves editing on.
    bool canEdit = true;
    if (root && root->isKindOf("PDeviceNode")) {
        auto* device = static_cast<PDeviceNode*>(root);
        for (int32 i = 0; i < device->countPresetBanks() && canEdit; ++i)
            if (PPresetBank* bank = device->getPresetBank(i)) canEdit = bank->canRename();
    }
    setEditable(canEdit);
}

void PDeviceBankInformer::setEditable(bool flag) {
    editable = flag;
    constexpr int32 kLocks = kInformerNoRename | kInformerNoMove | kInformerNoCellClick;
    // Only these three bits change; other informer flags keep their state. The separate editable
    // member is what deleteEntries checks.
    flags = flag ? (flags & ~kLocks) : (flags | kLocks);
}

// The bank is changed first and the row's copy of the name only after that succeeds, so a refused
// rename leaves the old text in the tree. The change is announced at the top bank, so observers
// registered there learn of renames in folders too.
bool PDeviceBankInformer::rename(GTreeEntry* entry, const char* newName) {
    if (!entry || !newName) return false;
    if (PPresetBank* bank = asBank(entry->dataObject)) {
        if (!bank->canRename() || !bank->rename(newName)) return false;
        if (FNode* root = bank->getRoot()) root->changed(1);
        return true;
    }
    if (PBrowsePreset* preset = asPreset(entry->dataObject)) {
        PPresetBank* holder = findBank(entry->getParentEntry());
        if (!holder || !holder->renamePreset(newName, preset->index)) return false;
        preset->name.assign(newName);
        if (FNode* root = holder->getRoot()) root->changed(1);
        return true;
    }
    return false;
}

// Removes the given preset rows from one bank and returns 1, or -1 when nothing was removed. The
// rows must share one parent; this is checked before anything is touched. Rows that are not
// presets, or that the bank will not give up, are passed over while the others are still removed.
int32 PDeviceBankInformer::deleteEntries(CmContainer* entries) {
    if (!editable || !entries || entries->getCount() == 0) return -1;
    GTreeEntry* parent = nullptr;
    for (int32 i = 0; i < entries->getCount(); ++i) {
        auto* entry = static_cast<GTreeEntry*>(entries->at(i));
        if (!entry) return -1;
        if (i == 0)
            parent = entry->getParentEntry();
        else if (entry->getParentEntry() != parent)
            return -1;
    }
    PPresetBank* bank = parent ? findBank(parent) : nullptr;
    if (!bank) return -1;
    CmLinkedList presets;
    for (int32 i = 0; i < entries->getCount(); ++i) {
        auto* entry = static_cast<GTreeEntry*>(entries->at(i));
        PBrowsePreset* preset = asPreset(entry->dataObject);
        if (!preset || !bank->canRemovePreset(preset->index)) continue;
        // The list takes over the loaded preset's reference.
        if (FAttributes* loaded = bank->loadPreset(preset->index)) presets.add(loaded);
    }
    const bool removed = !presets.isEmpty() && bank->removePresets(&presets);
    // The references are dropped whether or not the bank removed the presets.
    for (CmLinkedListNode* n = presets.getHead(); n; n = n->next)
        n->element->release();
    presets.removeAll();
    if (!removed) return -1;
    // The remaining rows still hold their former indices; after removing preset 1, the old preset
    // 2 is number 1. Refilling the parent gives them the right ones.
    updateEntry(parent, true, true);
    return 1;
}

// Unlike in the browser, a selection recalls nothing; dependents are told of it and can fetch the
// selection themselves.
void PDeviceBankInformer::selectionChanged(GViewer*) {
    deferChanged(1);
}
