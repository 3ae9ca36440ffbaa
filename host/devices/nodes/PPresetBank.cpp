/*
 * Numbers, finds, recalls, stores and removes presets across a tree of banks, and puts one kind of
 * bank on top of a preset list whose sub-lists become child folders. The base works through the
 * virtual counts and lookups of the banks and translates between a bank's local index and the flat
 * number. The host bank gets its list at first need, a root by its bank ID and a folder from the
 * parent's list, so the bank ID has to be set before folders are built. A recall loads a preset,
 * lets the node read it between two notices, then sets the node's choice.
 */
#include "host/devices/nodes/PPresetBank.h"

#include "framework/files/FArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmContainer.h"
#include "framework/foundation/FDependencies.h"
#include "host/devices/nodes/PDeviceNode.h"

#include <cstring>

CM_IMPLEMENT_CLASS(FAttribPreset, FAttributes, 1)
CM_IMPLEMENT_ABSTRACT_CLASS(PPresetBank, FNode, 1)
CM_IMPLEMENT_CLASS(PHostPresets, PPresetBank, 1)

namespace {

// Nodes that are not banks, and null, both come back as null, so the walks below need a single
// test.
PPresetBank* asBank(FNode* node) {
    return node && node->isKindOf("PPresetBank") ? static_cast<PPresetBank*>(node) : nullptr;
}

// The preset's bytes in the binary object archive; false when it cannot be written.
bool archiveBytes(CmObject* preset, FMemoryStream& out) {
    if (!preset) return false;
    FNewArchive archive(&out, true);
    return archive.writeObject(preset);
}

bool sameBytes(const FMemoryStream& a, const FMemoryStream& b) {
    // Equal sizes are required first, so memcmp never reads past the shorter block; two empty
    // streams are equal without their data pointers being used.
    return a.getSize() == b.getSize() &&
           (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), size_t(a.getSize())) == 0);
}

} // namespace

// --- bank ---

PPresetBank::~PPresetBank() {
    // Sent directly because the object is going: dependents hear 2 while the node part still
    // exists, and notices still deferred for this bank are then dropped so that none names it
    // after its end.
    if (FDependencies* manager = FDependencies::instance) {
        manager->changed(this, 2);
        manager->removeDeferredChanges(this);
    }
}

bool PPresetBank::rename(const char* text) {
    if (canRename()) setBankName(text);
    return true;
}

bool PPresetBank::recallPreset(int32 index, PDeviceNode* node) {
    if (index < 0) return true;
    // The choice takes the flat number, not the local index: index 1 in a folder whose offset is 5
    // sets 6. An index beyond the bank's own presets sets -1.
    if (node)
        if (UValue* choice = node->getPresetChoice()) choice->setValue(toFlatIndex(index));
    return true;
}

bool PPresetBank::willRecall(int32 index, PDeviceNode* node, CmObject* preset) {
    return node ? node->willRecallPreset(index, preset, this) : false;
}

bool PPresetBank::didRecall(int32 index, PDeviceNode* node, CmObject* preset) {
    return node ? node->didRecallPreset(index, preset, this) : false;
}

bool PPresetBank::removePresets(CmContainer* presets) {
    if (!presets || presets->getCount() == 0) return false;
    bool ok = true;
    for (int32 i = 0; i < presets->getCount(); ++i) {
        CmObject* element = presets->at(i);
        if (!element || !element->isKindOf("FAttributes")) continue;
        // Looked up anew for each element, since an earlier removal can shift the indices.
        const int32 index = findPreset(static_cast<FAttributes*>(element));
        // The removal stands before ok so that one failure does not stop the later ones. Elements
        // that are not found leave the answer as it is.
        if (index >= 0) ok = removePreset(index) && ok;
    }
    return ok;
}

PPresetBank* PPresetBank::getFolder(int32 index) {
    return asBank(getChild(index));
}

// Nothing is cached: a call walks the whole subtree and asks its banks for their counts.
int32 PPresetBank::countAllPresets() {
    int32 total = countPresets();
    for (int32 i = 0; i < countChildren(); ++i)
        if (PPresetBank* folder = asBank(getChild(i))) total += folder->countAllPresets();
    return total;
}

// Goes down one folder level per round of the outer loop. With 3 own presets and folders of 2 and
// 4, flat 6 lies past the own ones (0 to 2) and the first folder (3 and 4); sum is then 5, and the
// second folder is entered with flat 1.
PPresetBank* PPresetBank::locatePreset(int32 flat, int32& localIndex) {
    localIndex = 0;
    if (flat < 0) return nullptr;
    PPresetBank* bank = this;
    while (bank) {
        const int32 own = bank->countPresets();
        if (flat < own) {
            localIndex = flat;
            return bank;
        }
        int32 sum = own;
        PPresetBank* next = nullptr;
        for (int32 i = 0; i < bank->countChildren() && !next; ++i) {
            PPresetBank* folder = asBank(bank->getChild(i));
            if (!folder) continue;
            const int32 inFolder = folder->countAllPresets();
            if (flat < sum + inFolder) {
                next = folder;
                // From here the number counts from the start of the chosen folder, because the
                // next round compares it with that folder's own count.
                flat -= sum;
            } else {
                sum += inFolder;
            }
        }
        bank = next;
    }
    return nullptr;
}

// Climbs to the root, adding at each level the parent's own presets and the subtrees of the
// folders before this one. In a root with 3 presets, a folder that follows one with 2 starts at 5.
// A bank without a parent bank starts at 0.
int32 PPresetBank::getFlatOffset() {
    PPresetBank* parentBank = asBank(getParent());
    if (!parentBank) return 0;
    int32 offset = parentBank->countPresets();
    const int32 position = parentBank->indexOfChild(this);
    for (int32 i = 0; i < position; ++i)
        if (PPresetBank* folder = asBank(parentBank->getChild(i))) offset += folder->countAllPresets();
    return offset + parentBank->getFlatOffset();
}

int32 PPresetBank::toFlatIndex(int32 localIndex) {
    return localIndex >= 0 && localIndex < countPresets() ? localIndex + getFlatOffset() : -1;
}

// Own presets are asked before the folders, in the order of the flat numbering, so of equal
// presets in different banks the lowest number wins. The folder that finds it has already added
// its offset.
int32 PPresetBank::flatIndexOfPreset(FAttributes* preset) {
    const int32 here = findPreset(preset);
    if (here >= 0) return here + getFlatOffset();
    for (int32 i = 0; i < countChildren(); ++i)
        if (PPresetBank* folder = asBank(getChild(i))) {
            const int32 found = folder->flatIndexOfPreset(preset);
            if (found >= 0) return found;
        }
    return -1;
}

void PPresetBank::getLastChange(int32& position, int32& count) const {
    position = changePosition;
    count = changeCount;
}

// The change is kept at the root, whose dependents are told. getLastChange gives it only while
// changed(1) runs and zeros afterwards, so a dependent has to read it from there during that call.
// The position must already be flat when this is called on a folder.
void PPresetBank::announceChange(int32 position, int32 count) {
    PPresetBank* root = asBank(getRoot());
    if (!root) root = this;
    root->changePosition = position;
    root->changeCount = count;
    root->changed(1);
    root->changePosition = 0;
    root->changeCount = 0;
}

// --- host presets ---

PHostPresets::PHostPresets(const char* name, const char* bankID, int32 storageType)
    : PPresetBank(name, nullptr), storageType(storageType), bankID(bankID ? bankID : "") {
    buildFolders();
}

PHostPresets::PHostPresets(const char* name, const char* bankID, int32 storageType, int32& folderCount)
    : PPresetBank(name, nullptr), storageType(storageType), bankID(bankID ? bankID : "") {
    folderCount = buildFolders();
}

// The parent is set before the folders are built, so isRoot is false and a null sub-list is not
// replaced by one from the pool. ownsList stays false because the sub-list is borrowed.
PHostPresets::PHostPresets(FPresetList* subList, PHostPresets* parent)
    : PPresetBank(subList && subList->getId().str() ? subList->getId().str() : "", parent),
      storageType(parent ? parent->storageType : 0), bankID(parent ? parent->bankID : FString()), presetList(subList) {
    buildFolders();
}

PHostPresets::PHostPresets(const PHostPresets& other)
    : PPresetBank(other), IPresetStorage(), IPresetNameCallback(), storageType(other.storageType), bankID(other.bankID),
      presetList(other.presetList), ownsList(other.ownsList) {
    // A copy of a root would give the list back a second time: it holds a reference of its own.
    if (presetList && ownsList) presetList->retain();
}

PHostPresets::~PHostPresets() {
    // Folders go first because their lists are borrowed from this bank's list, which is given back
    // next.
    removeAllChildren();
    if (presetList && ownsList) presetList->releaseFromPool();
}

// Only a root asks the pool. A fetch that gives null is tried again at the next call; once there
// is a list, a later change of bankID does not replace it.
FPresetList* PHostPresets::getPresetList() {
    if (!presetList && isRoot()) {
        presetList = FPresetPool::getGlobal().getPresetList(bankID.str(), FPresetList::kFolder, nullptr);
        ownsList = presetList != nullptr;
    }
    return presetList;
}

// Each new folder runs this in its own constructor, so one call yields the whole tree. The result
// is the list's count of sub-lists, even if some were null or refused as children.
int32 PHostPresets::buildFolders() {
    FPresetList* list = getPresetList();
    if (!list) return 0;
    const int32 count = list->getSubListCount();
    for (int32 i = 0; i < count; ++i)
        if (FPresetList* sub = list->getSubList(i)) {
            auto* folder = new PHostPresets(sub, this);
            // The tree takes over the new reference when it accepts the folder; otherwise it has
            // to be given back here.
            if (!addChild(folder)) folder->release();
        }
    return count;
}

int32 PHostPresets::countPresets() {
    FPresetList* list = getPresetList();
    return list ? list->getPresetCount() : 0;
}

const char* PHostPresets::getPresetName(int32 index) {
    FPresetList* list = getPresetList();
    return list && index >= 0 && index < list->getPresetCount() ? list->getPresetName(index) : nullptr;
}

FAttributes* PHostPresets::loadPreset(int32 index) {
    FPresetList* list = getPresetList();
    if (!list || index < 0 || index >= list->getPresetCount()) return nullptr;
    CmObject* object = list->getPresetObject(index);
    if (!object) return nullptr;
    // A folder-backed list answers with a reference for the caller.
    if (list->getKind() != FPresetList::kFolder) object->addRef();
    if (object->isKindOf("FAttributes")) return static_cast<FAttributes*>(object);
    // Whichever kind the list has, one reference is held by now, so an object of the wrong type
    // must be released.
    object->release();
    return nullptr;
}

// Equality is by content, not by object: stored presets are loaded and written out one after the
// other until the bytes match. The cost grows with the bank, and of duplicates the lowest index
// wins. A null preset gives -1.
int32 PHostPresets::findPreset(FAttributes* preset) {
    FMemoryStream wanted;
    if (!archiveBytes(preset, wanted)) return -1;
    const int32 count = countPresets();
    for (int32 i = 0; i < count; ++i) {
        FAttributes* stored = loadPreset(i);
        if (!stored) continue;
        FMemoryStream bytes;
        const bool written = archiveBytes(stored, bytes);
        stored->release();
        if (written && sameBytes(wanted, bytes)) return i;
    }
    return -1;
}

const char* PHostPresets::findPresetName(FAttributes* preset) {
    const int32 index = findPreset(preset);
    return index >= 0 ? getPresetName(index) : nullptr;
}

// All three steps run whatever the earlier ones answered: false from willRecall does not hold back
// the snapshot, and didRecall follows even a failed read. Index -1 is passed because the preset
// need not come from this bank.
bool PHostPresets::applyPreset(FAttributes* preset, PDeviceNode* node) {
    if (!preset || !node) return false;
    const bool before = willRecall(-1, node, preset);
    const bool read = node->readSnapshot(*preset);
    const bool after = didRecall(-1, node, preset);
    return before && read && after;
}

bool PHostPresets::recallPreset(int32 index, PDeviceNode* node) {
    if (!node) return false;
    // Nothing to recall, as for every bank.
    if (index < 0) return PPresetBank::recallPreset(index, node);
    FAttributes* preset = loadPreset(index);
    if (!preset) return false;
    const bool ok = applyPreset(preset, node);
    preset->release();
    // The node's choice moves to the preset only after it was applied with success.
    return ok && PPresetBank::recallPreset(index, node);
}

// The caller gets a reference to release either way: a new snapshot for a device node, or the
// given attribute tree itself with one added. A snapshot that cannot be written gives null.
CmObject* PHostPresets::savePreset(CmObject* context) {
    if (!context) return nullptr;
    if (context->isKindOf("PDeviceNode")) {
        auto* preset = new FAttribPreset;
        if (static_cast<PDeviceNode*>(context)->writeSnapshot(*preset, nullptr)) return preset;
        preset->release();
        return nullptr;
    }
    if (context->isKindOf("FAttributes")) {
        context->addRef();
        return context;
    }
    return nullptr;
}

// Has an answer only while storePreset holds a pending name.
bool PHostPresets::getPresetName(CmObject*, FTypes::String& name) {
    if (!pendingName) return false;
    name.assign(pendingName);
    return true;
}

bool PHostPresets::storePreset(PDeviceNode* node, const char* name) {
    FPresetList* list = getPresetList();
    if (!node || !list) return false;
    auto* value = new UPresetListValue(node, list, static_cast<IPresetStorage*>(this));
    if (name) {
        // Borrowed from the caller and not copied, so it is cleared again before this call
        // returns.
        pendingName = name;
        value->setNameCallback(this);
    }
    value->storePreset(nullptr);
    pendingName = nullptr;
    value->release();
    return true;
}

bool PHostPresets::replacePreset(int32 index, PDeviceNode* node, const char* name) {
    // A refused removal ends the call, and nothing is stored.
    return removePreset(index) && storePreset(node, name);
}

bool PHostPresets::removePreset(int32 index) {
    FPresetList* list = getPresetList();
    return list && index >= 0 && index < list->getPresetCount() && list->removePreset(index);
}

PPresetBank* PHostPresets::newFolder(const char* name) {
    FPresetList* list = getPresetList();
    FPresetList* sub = list ? list->newSubList(name) : nullptr;
    if (!sub) return nullptr;
    auto* folder = new PHostPresets(sub, this);
    if (!addChild(folder)) {
        folder->release();
        return nullptr;
    }
    // The reference belongs to the tree; the caller must not release the folder.
    return folder;
}

bool PHostPresets::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    uint32 version = 0;
    if (!stream || !stream->readInt32u(&version) || version > kNewestVersion) return false;
    FString name;
    if (!name.read(archive)) return false;
    setName(name.str());
    // A stream that ends after the name still gives a bank, with storage type -1.
    if (!stream->readInt32(&storageType)) storageType = -1;
    bankID.read(archive);
    // Has to follow the bank ID, by which a root fetches its list.
    buildFolders();
    return true;
}

bool PHostPresets::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    // The leading 0 is the version, and the order is the one read follows; the first failing step
    // stops the rest.
    return stream && stream->writeInt32(0) && getName().write(archive) && stream->writeInt32(storageType) &&
           bankID.write(archive);
}

bool PHostPresets::storeAttributes(FAttributes& attributes) {
    attributes.setString("Bank Name", getName(), true);
    attributes.setInt("Storage Type", int64(storageType));
    attributes.setString("Bank ID", bankID, true);
    return true;
}

bool PHostPresets::loadAttributes(FAttributes& attributes) {
    FTypes::String text;
    if (attributes.getString("Bank Name", text)) setName(text.str());
    attributes.getInt("Storage Type", storageType);
    // Emptied so that the bank name left in text is not taken for the ID when that attribute is
    // missing.
    text.assign("");
    attributes.getString("Bank ID", text);
    bankID.assign(text.str());
    buildFolders();
    return true;
}
