/*
 * Keeps named presets in lists and stores them on disk as XML. A preset pairs a name with a
 * content object; in a list backed by a folder, that object is the path of the preset's file and
 * the content is read when asked for. The global pool owns the plain and own-file lists and only
 * borrows the folder lists, which their users keep alive. Hooks on the default pool call loadAll
 * after its load and saveAll before its save; loading merges into the lists already there, and
 * saving writes one pool file plus files for the own-file lists.
 */
#include "framework/foundation/FPreset.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/attributes/FXmlArchiveParser.h"
#include "framework/files/FArchive.h"
#include "framework/files/FFileIterator.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FNewArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FClass.h"
#include "framework/foundation/FDefaultPool.h"

#include <memory>

CM_IMPLEMENT_CLASS(FPreset, CmObject, 0)
CM_IMPLEMENT_CLASS(FPresetList, CmObject, 0)
CM_IMPLEMENT_CLASS(FPresetListOwnFile, FPresetList, 0)
CM_IMPLEMENT_CLASS(FFilePresetList, FPresetList, 0)
CM_IMPLEMENT_CLASS(FPresetPool, CmObject, 0)

namespace {

// Older archives name the preset classes so.
CmObject* makePreset() {
    return new FPreset;
}
CmObject* makePresetList() {
    return new FPresetList;
}
FClass olderPresetName("PPreset", nullptr, makePreset, CM_CLASS_SIZE(FPreset), 0);
FClass olderPresetListName("PPresetList", nullptr, makePresetList, CM_CLASS_SIZE(FPresetList), 0);

std::vector<FPresetPool::LoadHook>& loadHooks() {
    static std::vector<FPresetPool::LoadHook> hooks;
    return hooks;
}

FNFileSystem& disk() {
    return FNFileSystem::getNative();
}

bool hasExtension(const FPath& path, const char* extension) {
    FString text;
    return path.getExtension(text) && text.compare(extension, 2) == 0;
}

// Writes the tree as an XML document that replaces the file only once complete.
bool writeDocument(FPath* file, const char* rootName, FAttributes& attributes) {
    FPath* pending = nullptr;
    FStream* stream = FFileReplacement::open(&disk(), file, pending, nullptr);
    if (!stream) return false;
    bool ok = false;
    {
        // The archive lives in its own block so that it is gone before its stream is closed.
        FXmlArchive archive(stream, true);
        ok = archive.writeAttributes(rootName, attributes);
    }
    // Closing comes first in the expression, so a failed write closes the stream too, and a failed
    // close makes the whole write fail.
    ok = disk().closeStream(stream) && ok;
    return FFileReplacement::finish(&disk(), ok, file, pending);
}

// A document read and used in one scope: what its reader did not take of a damaged document may
// refer to itself, and goes with the document.
struct ReadDocument {
    FAttributes attributes;
    ReadDocument() = default;
    ReadDocument(const ReadDocument&) = delete;
    ReadDocument& operator=(const ReadDocument&) = delete;
    ~ReadDocument() { FXmlArchiveParser::cutReferences(attributes); }
};

bool readDocument(FPath* file, const char* rootName, FAttributes& attributes) {
    FStream* stream = disk().openRead(file, FFileSystem::kModeRead, nullptr);
    if (!stream) return false;
    bool ok = false;
    {
        FXmlArchive archive(stream, false);
        ok = archive.readAttributes(rootName, attributes);
    }
    disk().closeStream(stream);
    return ok;
}

struct FileTypes {
    FFileType preset{"Morvantic Preset File", "TEXT", "xml"};
    FFileType list{"Morvantic Preset File", "TEXT", "pxml"};
    FileTypes() {
        FFileType::registerFileType(&preset);
        FFileType::registerFileType(&list);
    }
};

FileTypes& fileTypes() {
    static FileTypes types;
    return types;
}

// Built during static initialisation; this is what connects the preset pool to loading and saving
// of the default pool.
struct Registration {
    Registration() {
        fileTypes();
        FDefaultPool::addAfterLoadHook(FPresetPool::loadAll);
        FDefaultPool::addBeforeSaveHook(FPresetPool::saveAll);
    }
} registration;

} // namespace

// --- FPreset ---

FPreset::FPreset(CmObject* content, const char* presetName) : name(presetName), object(content), flags(kModifiable) {}

// The copy shares the content object and counts a reference for it; the content itself is not
// cloned.
FPreset::FPreset(const FPreset& other) : CmObject(other), name(other.name), object(other.object), flags(other.flags) {
    if (object) object->addRef();
}

FPreset::~FPreset() {
    if (object) object->release();
}

// Takes over the caller's reference on content, so none is added here; the one on the previous
// content is given back.
void FPreset::setObject(CmObject* content) {
    if (object) object->release();
    object = content;
}

// Ordering by name is what lets a folder list sort its presets; anything that is not a preset
// falls back to the base order.
int32 FPreset::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("FPreset")) return CmObject::compare(other);
    return name.compare(static_cast<const FPreset*>(other)->name);
}

// Name, object and flags come in the order write puts them out. Content that reads as null does
// not fail the read, so a preset can come back without an object.
bool FPreset::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !name.read(archive)) return false;
    setObject(archive.readObject("CmObject"));
    int32 stored = 0;
    if (!stream->readInt32(&stored)) return false;
    flags = stored;
    return true;
}

bool FPreset::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    return stream && name.write(archive) && archive.writeObject(object) && stream->writeInt32(flags);
}

// Flags are stored by their absence: a preset that is modifiable but not renamed writes only
// Unrenamed = 1, and one that is both writes neither entry.
bool FPreset::storeAttributes(FAttributes& attributes) {
    attributes.setString("Name", name, true);
    if (object) attributes.setObject("Object", object, 2);
    if (!(flags & kModifiable)) attributes.setInt("No Modify", 1);
    if (!(flags & kRenamed)) attributes.setInt("Unrenamed", 1);
    return true;
}

bool FPreset::loadAttributes(FAttributes& attributes) {
    attributes.getString("Name", name);
    setObject(attributes.getObject("Object", "CmObject"));
    // The counterpart of storeAttributes: an entry that reads as 0 sets its flag. With only
    // Unrenamed = 1 stored, the preset becomes modifiable and not renamed.
    flags = 0;
    if (attributes.getInt("No Modify") == 0) flags |= kModifiable;
    if (attributes.getInt("Unrenamed") == 0) flags |= kRenamed;
    return true;
}

// --- FPresetList ---

FPresetList::FPresetList(const char* listId) : id(listId) {
    // The containers own their entries: a preset or sub-list is handed over with its reference
    // when added, and removing it gives that back.
    presets.setOwnership(CmContainer::kOwning);
    subLists.setOwnership(CmContainer::kOwning);
}

FPresetList::FPresetList(const FPresetList& other)
    : CmObject(other), id(other.id), presets(other.presets), subLists(other.subLists) {}

// Range check for the index methods. The cast needs presets to hold nothing but FPreset objects,
// which is why read filters by class.
FPreset* FPresetList::presetAt(int32 index) const {
    return index >= 0 && index < presets.getCount() ? static_cast<FPreset*>(presets.at(index)) : nullptr;
}

int32 FPresetList::getPresetCount() {
    return presets.getCount();
}

const char* FPresetList::getPresetName(int32 index) {
    FPreset* preset = presetAt(index);
    return preset ? preset->name.str() : nullptr;
}

CmObject* FPresetList::getPresetObject(int32 index) {
    FPreset* preset = presetAt(index);
    return preset ? preset->object : nullptr;
}

bool FPresetList::renamePreset(int32 index, const char* newName) {
    FPreset* preset = presetAt(index);
    if (!preset || !(preset->flags & FPreset::kModifiable)) return false;
    preset->name.assign(newName);
    preset->flags |= FPreset::kRenamed;
    return true;
}

bool FPresetList::isModifiable(int32 index) {
    FPreset* preset = presetAt(index);
    return preset && (preset->flags & FPreset::kModifiable);
}

bool FPresetList::isRenamed(int32 index) {
    FPreset* preset = presetAt(index);
    return preset && (preset->flags & FPreset::kRenamed);
}

FPreset* FPresetList::clearRenamed(int32 index) {
    FPreset* preset = presetAt(index);
    if (preset) preset->flags &= ~FPreset::kRenamed;
    return preset;
}

// The new preset takes over the reference on content. An index outside 0 to count - 1 appends:
// with three presets, index 1 inserts there, while -1 or 3 appends and returns 3.
int32 FPresetList::addPreset(CmObject* content, const char* presetName, bool modifiable, int32 index) {
    auto* preset = new FPreset(content, presetName);
    preset->flags = modifiable ? FPreset::kModifiable : 0;
    if (index < 0 || index >= presets.getCount()) {
        presets.add(preset);
        return presets.getCount() - 1;
    }
    presets.insertAt(index, preset);
    return index;
}

bool FPresetList::removePreset(int32 index) {
    FPreset* preset = presetAt(index);
    return preset && (preset->flags & FPreset::kModifiable) && presets.removeAt(index);
}

bool FPresetList::removeFixedPresets() {
    bool removed = false;
    // Backwards, so a removal shifts only entries already visited. removeAt stands left of the ||,
    // or it would be skipped once removed is true.
    for (int32 i = presets.getCount(); i-- > 0;)
        if (!(presetAt(i)->flags & FPreset::kModifiable)) removed = presets.removeAt(i) || removed;
    return removed;
}

bool FPresetList::collectObjects(CmContainer* out) {
    if (!out) return false;
    for (int32 i = 0; i < presets.getCount(); ++i)
        if (CmObject* object = presetAt(i)->object) out->add(object);
    return true;
}

int32 FPresetList::getSubListCount() {
    return subLists.getCount();
}

FPresetList* FPresetList::getSubList(int32 index) {
    return index >= 0 && index < subLists.getCount() ? static_cast<FPresetList*>(subLists.at(index)) : nullptr;
}

FPresetList* FPresetList::findSubList(const char* name) {
    for (int32 i = 0; i < getSubListCount(); ++i)
        if (FPresetList* list = getSubList(i); list->id.compare(name) == 0) return list;
    return nullptr;
}

FPresetList* FPresetList::newSubList(const char* name) {
    auto* list = new FPresetList(name);
    subLists.add(list);
    return list;
}

// Moves everything from source into target and leaves source empty. Sub-lists with the same ID are
// merged recursively, others move whole: A with two presets and A with one give an A of three, and
// a B found only in source is taken over. Presets are not compared, so equal names stay side by
// side.
void FPresetList::merge(FPresetList* target, FPresetList* source) {
    if (!target || !source || target == source) return;
    // Without ownership, removeAll below forgets the presets instead of releasing them; their
    // references now belong to target. The owning mode must be back before source is used again.
    source->presets.setOwnership(CmContainer::kNone);
    for (int32 i = 0; i < source->presets.getCount(); ++i)
        target->presets.add(source->presets.at(i));
    source->presets.removeAll();
    source->presets.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < source->subLists.getCount(); ++i) {
        auto* sub = static_cast<FPresetList*>(source->subLists.at(i));
        if (FPresetList* same = target->findSubList(sub->id.str())) {
            merge(same, sub);
        } else {
            // Unlike the presets, sub-lists are still owned by source when it is emptied, so one
            // that moves needs a reference of its own for target.
            sub->addRef();
            target->subLists.add(sub);
        }
    }
    source->subLists.removeAll();
}

void FPresetList::removeAll() {
    presets.removeAll();
    subLists.removeAll();
}

void FPresetList::assignFrom(const FPresetList& other) {
    if (&other == this) return;
    id = other.id;
    presets.removeAll();
    presets.addAll(other.presets);
    subLists.removeAll();
    subLists.addAll(other.subLists);
}

// The test for what storeAttributes writes: a modifiable preset with content, here or at some
// depth below. Sub-lists that fail it are left out by their parent.
bool FPresetList::hasStorable() const {
    for (int32 i = 0; i < presets.getCount(); ++i) {
        auto* preset = static_cast<FPreset*>(presets.at(i));
        if ((preset->flags & FPreset::kModifiable) && preset->object) return true;
    }
    for (int32 i = 0; i < subLists.getCount(); ++i)
        if (static_cast<FPresetList*>(subLists.at(i))->hasStorable()) return true;
    return false;
}

bool FPresetList::storeAttributes(FAttributes& attributes) {
    attributes.setString("ID", id, true);
    // Fixed presets and presets without content are left out, so they are missing after the next
    // load unless something adds them again.
    for (int32 i = 0; i < presets.getCount(); ++i) {
        auto* preset = static_cast<FPreset*>(presets.at(i));
        if ((preset->flags & FPreset::kModifiable) && preset->object)
            attributes.queueStoredObject("Presets", preset, false);
    }
    for (int32 i = 0; i < subLists.getCount(); ++i) {
        auto* sub = static_cast<FPresetList*>(subLists.at(i));
        if (sub->hasStorable()) attributes.queueStoredObject("SubLists", sub, false);
    }
    return true;
}

// Clears first, so a set without an ID leaves the list empty and returns false. Unqueueing
// consumes the set: a second load from it would find no presets.
bool FPresetList::loadAttributes(FAttributes& attributes) {
    removeAll();
    if (!attributes.getString("ID", id)) return false;
    while (FAttributes* set = attributes.unqueueAttributes("Presets")) {
        auto* preset = new FPreset;
        preset->loadAttributes(*set);
        presets.add(preset);
        set->release();
    }
    while (FAttributes* set = attributes.unqueueAttributes("SubLists")) {
        auto* sub = new FPresetList;
        if (sub->loadAttributes(*set))
            subLists.add(sub);
        else
            sub->release();
        set->release();
    }
    return true;
}

// The archive form holds the ID and the presets only; sub-lists exist in the attribute form.
bool FPresetList::read(FArchive& archive) {
    removeAll();
    if (!id.read(archive)) return false;
    CmLinkedList stored;
    if (!stored.read(archive)) return false;
    // The list read owns what it read; the presets take references of their own.
    for (int32 i = 0; i < stored.getCount(); ++i) {
        CmObject* entry = stored.at(i);
        if (!entry || !entry->isKindOf("FPreset")) continue;
        entry->addRef();
        presets.add(entry);
    }
    return true;
}

bool FPresetList::write(FArchive& archive) {
    if (!id.write(archive)) return false;
    CmLinkedList stored;
    for (int32 i = 0; i < presets.getCount(); ++i)
        if (presetAt(i)->flags & FPreset::kModifiable) stored.add(presets.at(i));
    // Written with ownership 1 as the stored form has it; the list keeps no references.
    stored.setOwnership(CmContainer::kOwning);
    const bool ok = stored.write(archive);
    // Ownership is taken off before the local list is emptied, or removeAll would release presets
    // that this list still owns.
    stored.setOwnership(CmContainer::kNone);
    stored.removeAll();
    return ok;
}

// --- FFilePresetList ---

FFilePresetList::FFilePresetList() = default;

FFilePresetList::FFilePresetList(const FNPath& folderPath, const char* rootPrefix)
    : FPresetList(folderPath.getName().str()), folder(new FNPath(folderPath)), scanned(false) {
    folder->setKind(FPath::kFolder);
    // Without a given prefix the folder name serves, its spaces replaced because an XML element
    // name cannot contain any: a folder My Sounds gives My_Sounds, and rootElement makes that
    // My_SoundsPreset.
    if (rootPrefix) {
        prefix.assign(rootPrefix);
    } else {
        prefix.assign(folderPath.getName());
        prefix.replaceChar(' ', '_');
    }
}

FFilePresetList::FFilePresetList(const FFilePresetList& other)
    : FPresetList(other), folder(other.folder ? new FNPath(*other.folder) : nullptr), scanned(other.scanned),
      prefix(other.prefix) {}

FFilePresetList::~FFilePresetList() {
    if (folder) folder->release();
}

FString FFilePresetList::rootElement() const {
    FString root(prefix);
    root.append("Preset");
    return root;
}

// Reads the folder once, for the first method that needs it. The flag is set before the work, so a
// missing folder is not tried again either, and files that others add later are not noticed.
void FFilePresetList::scan() {
    if (scanned) return;
    scanned = true;
    if (!folder) return;
    std::unique_ptr<FFileIterator, void (*)(FFileIterator*)> entries(disk().newIterator(folder, false),
                                                                     [](FFileIterator* i) { releaseObject(i); });
    if (!entries) return;
    while (FPath* entry = entries->next()) {
        if (!entry->isKindOf("FNPath")) continue;
        auto* path = static_cast<FNPath*>(entry);
        if (entry->isFolder()) {
            // The sub-folder's list is made unscanned and reads its folder only when used. It gets
            // this list's prefix, so its files are read with the same root element name.
            subLists.add(new FFilePresetList(*path, prefix.str()));
        } else if (hasExtension(*entry, "xml")) {
            FString base;
            entry->getBaseName(base, false);
            // The content is a copy of the file's path, not what the file holds; getPresetObject
            // reads the file when asked.
            auto* preset = new FPreset(new FNPath(*path), base.str());
            presets.add(preset);
        }
    }
    presets.sort();
}

int32 FFilePresetList::getPresetCount() {
    scan();
    return FPresetList::getPresetCount();
}

const char* FFilePresetList::getPresetName(int32 index) {
    scan();
    return FPresetList::getPresetName(index);
}

CmObject* FFilePresetList::getPresetObject(int32 index) {
    scan();
    FPreset* preset = presetAt(index);
    if (!preset || !preset->object || !preset->object->isKindOf("FPath")) return nullptr;
    ReadDocument document;
    if (!readDocument(static_cast<FPath*>(preset->object), rootElement().str(), document.attributes)) return nullptr;
    return document.attributes.getObject("Preset", "CmObject");
}

bool FFilePresetList::renamePreset(int32 index, const char* newName) {
    scan();
    FPreset* preset = presetAt(index);
    if (!preset || !(preset->flags & FPreset::kModifiable) || !FPath::isPlainName(newName)) return false;
    if (!preset->object || !preset->object->isKindOf("FPath")) return false;
    auto* path = static_cast<FPath*>(preset->object);
    FString fileName(newName), extension;
    // The extension is carried over, so renaming Soft.xml to Warm asks the disk for Warm.xml. The
    // name in the list changes only after the disk has agreed.
    if (path->getExtension(extension) && !extension.isEmpty()) {
        fileName.append(".");
        fileName.append(extension);
    }
    if (!FPath::isPlainName(fileName.str()) || !disk().rename(path, fileName.str())) return false;
    preset->name.assign(newName);
    preset->flags |= FPreset::kRenamed;
    return true;
}

bool FFilePresetList::isModifiable(int32 index) {
    scan();
    return FPresetList::isModifiable(index);
}

bool FFilePresetList::isRenamed(int32 index) {
    scan();
    return FPresetList::isRenamed(index);
}

FPreset* FFilePresetList::clearRenamed(int32 index) {
    scan();
    return FPresetList::clearRenamed(index);
}

// The index parameter is ignored, since sorting by name decides the place. Returns -1, with
// nothing added to the list, for a missing folder path, a name that is empty or not plain, an
// existing file or a failed write.
int32 FFilePresetList::addPreset(CmObject* content, const char* presetName, bool modifiable, int32) {
    // The list takes the reference in every case.
    std::unique_ptr<CmObject, void (*)(CmObject*)> held(content, [](CmObject* o) { releaseObject(o); });
    if (!folder || !presetName || !presetName[0]) return -1;
    FString fileName(presetName);
    fileName.append(".xml");
    if (!FPath::isPlainName(presetName) || !FPath::isPlainName(fileName.str())) return -1;
    auto* path = new FNPath(fileName.str(), folder, FPath::kFile);
    if (disk().exists(path)) {
        path->release();
        return -1;
    }
    // Scanned before the file is written: a first scan afterwards would find the new file, and the
    // preset would be listed twice.
    scan();
    FAttributes attributes;
    attributes.setInt("Can Modify", modifiable ? 1 : 0);
    if (content) attributes.setObject("Preset", content, 2);
    if (!disk().createFolder(folder) || !writeDocument(path, rootElement().str(), attributes)) {
        path->release();
        return -1;
    }
    FString base;
    path->getBaseName(base, false);
    // The preset takes over path, so only the failing branches above release it.
    auto* preset = new FPreset(path, base.str());
    preset->flags = modifiable ? FPreset::kModifiable : 0;
    presets.add(preset);
    presets.sort();
    // Sorting may have moved the preset: Bass added to Alto and Cello is appended at 2, sorts to
    // 1, and 1 is returned.
    return presets.indexOf(preset);
}

bool FFilePresetList::removePreset(int32 index) {
    scan();
    FPreset* preset = presetAt(index);
    if (!preset || !(preset->flags & FPreset::kModifiable)) return false;
    // The file goes first; if that fails the entry stays, so list and disk keep matching.
    if (!preset->object || !preset->object->isKindOf("FPath") || !disk().remove(static_cast<FPath*>(preset->object)))
        return false;
    return presets.removeAt(index);
}

void FFilePresetList::releaseFromPool() {
    // The pool keeps a bare pointer to this list. With the last reference about to go it must be
    // forgotten first, or getPresetList would hand out a deleted list.
    if (getRefCount() == 1) FPresetPool::getGlobal().forgetFileList(this);
    release();
}

int32 FFilePresetList::getSubListCount() {
    scan();
    return FPresetList::getSubListCount();
}

FPresetList* FFilePresetList::getSubList(int32 index) {
    scan();
    return FPresetList::getSubList(index);
}

FPresetList* FFilePresetList::findSubList(const char* name) {
    scan();
    return FPresetList::findSubList(name);
}

FPresetList* FFilePresetList::newSubList(const char* name) {
    scan();
    if (!folder || !FPath::isPlainName(name)) return nullptr;
    // Only the path is made here; the folder appears on disk with the first addPreset.
    FNPath sub(name, folder, FPath::kFolder);
    auto* list = new FFilePresetList(sub);
    subLists.add(list);
    return list;
}

// --- FPresetPool ---

FPresetPool::FPresetPool() {
    lists.setOwnership(CmContainer::kOwning);
    // Folder lists belong to their users: getPresetList retains a known one for each further user,
    // and releaseFromPool takes the entry out with the last.
    fileLists.setOwnership(CmContainer::kNone);
}

FPresetPool::FPresetPool(const FPresetPool& other) : FPresetPool() {
    lists.setOwnership(CmContainer::kShared);
    lists.addAll(other.lists);
    fileLists.addAll(other.fileLists);
}

FPresetPool::~FPresetPool() {
    lists.removeAll();
    fileLists.removeAll();
    if (this == &getGlobal()) loadHooks().clear();
}

FPresetPool& FPresetPool::getGlobal() {
    // The hooks are made first so that they outlive the pool, whose end forgets them.
    loadHooks();
    static FPresetPool pool;
    return pool;
}

const FFileType& FPresetPool::presetFileType() {
    return fileTypes().preset;
}
const FFileType& FPresetPool::presetListFileType() {
    return fileTypes().list;
}

void FPresetPool::addLoadHook(LoadHook hook) {
    if (hook) loadHooks().push_back(hook);
}

// ownFile matters only for a list made here: an existing one is returned whatever its kind, and
// loadFolder checks for that. The pool owns the result.
FPresetList* FPresetPool::findOrCreateList(const char* listId, bool ownFile) {
    for (int32 i = 0; i < lists.getCount(); ++i)
        if (FPresetList* list = getList(i); list->getId().compare(listId) == 0) return list;
    FPresetList* list = ownFile ? new FPresetListOwnFile(listId) : new FPresetList(listId);
    lists.add(list);
    return list;
}

FPresetList* FPresetPool::getPresetList(const char* name, int32 kind, FPath* parent) {
    // Kinds below kFolder are pool lists, returned without a reference for the caller; a folder
    // list comes with one for each call.
    if (kind < FPresetList::kFolder) return findOrCreateList(name, kind == FPresetList::kOwnFile);
    for (int32 i = 0; i < fileLists.getCount(); ++i) {
        auto* list = static_cast<FPresetList*>(fileLists.at(i));
        if (list->getId().compare(name) == 0) {
            list->retain();
            return list;
        }
    }
    if (!FPath::isPlainName(name)) return nullptr;
    FNPath base(FPath::kFolder);
    // The result is parent, then the preset folder, then name. Without a parent, the preferences
    // path already ends in the preset folder, so the step into it is made only with one.
    if (parent)
        base.assign(*parent);
    else
        base = FNPath(kFolderName, FNPath::kPreferencesFolder, FPath::kFolder, nullptr, false);
    if (parent) base.descend(kFolderName, FPath::kFolder);
    base.descend(name, FPath::kFolder);
    auto* list = new FFilePresetList(base);
    fileLists.add(list);
    return list;
}

bool FPresetPool::storeAttributes(FAttributes& attributes) {
    for (int32 i = 0; i < lists.getCount(); ++i) {
        FPresetList* list = getList(i);
        if (list->getKind() == FPresetList::kPlain && list->hasStorable())
            attributes.queueStoredObject("Lists", list, false);
    }
    return true;
}

bool FPresetPool::loadAttributes(FAttributes& attributes) {
    while (FAttributes* set = attributes.unqueueAttributes("Lists")) {
        auto* loaded = new FPresetList;
        // Merged, not replaced: presets already in the pool stay, and after the merge loaded is an
        // empty shell.
        if (loaded->loadAttributes(*set)) FPresetList::merge(findOrCreateList(loaded->getId().str(), false), loaded);
        loaded->release();
        set->release();
    }
    return true;
}

bool FPresetPool::read(FArchive& archive) {
    CmLinkedList stored;
    if (!stored.read(archive)) return false;
    for (int32 i = 0; i < stored.getCount(); ++i) {
        CmObject* entry = stored.at(i);
        if (!entry || !entry->isKindOf("FPresetList")) continue;
        auto* list = static_cast<FPresetList*>(entry);
        FPresetList::merge(findOrCreateList(list->getId().str(), false), list);
    }
    return true;
}

bool FPresetPool::loadFolder(const FNPath& folder) {
    FString name(kRamPresetsName);
    name.append(".xml");
    FNPath file(name.str(), &folder, FPath::kFile);
    {
        ReadDocument document;
        // Leaves before anything is merged, so loadFrom can try another folder without loading
        // presets twice. Without this file the list files are not looked at.
        if (!readDocument(&file, kRootElement, document.attributes)) return false;
        if (FAttributes* pool = document.attributes.getAttributes("Pool")) loadAttributes(*pool);
    }
    std::unique_ptr<FFileIterator, void (*)(FFileIterator*)> entries(
        disk().newIterator(const_cast<FNPath*>(&folder), false), [](FFileIterator* i) { releaseObject(i); });
    while (FPath* entry = entries ? entries->next() : nullptr) {
        if (entry->isFolder() || !hasExtension(*entry, "pxml")) continue;
        ReadDocument document;
        if (!readDocument(entry, kRootElement, document.attributes)) continue;
        FAttributes* stored = document.attributes.getAttributes("PresetList");
        auto* loaded = new FPresetListOwnFile;
        // The ID names the list's file: one that could name another file is not loaded.
        if (stored && loaded->loadAttributes(*stored) && FPath::isPlainName(loaded->getId().str())) {
            FPresetList* target = findOrCreateList(loaded->getId().str(), true);
            FPresetList::merge(target, loaded);
            // The list was already there as another kind, so it will be saved inside the pool file
            // and its own file must go. If Reverb has 4 modifiable presets there and 2 in
            // Reverb.pxml, it now has 6; keeping the file would give 8 after the next save and
            // load.
            if (target->getKind() != FPresetList::kOwnFile) {
                FString text;
                static_cast<FNPath*>(entry)->getNativeText(text);
                absorbedFiles.emplace_back(text.str());
            }
        }
        loaded->release();
    }
    return true;
}

bool FPresetPool::saveFolder(const FNPath& folder) {
    if (lists.getCount() == 0) return true;
    if (!disk().createFolder(const_cast<FNPath*>(&folder))) return false;
    FString name(kRamPresetsName);
    name.append(".xml");
    FNPath file(name.str(), &folder, FPath::kFile);
    FAttributes document;
    auto* pool = new FAttributes;
    storeAttributes(*pool);
    document.setAttributes("Pool", pool, 1);
    // Absorbed files are removed only once the pool file holds their presets; after a failed write
    // their names stay listed for the next save.
    if (writeDocument(&file, kRootElement, document)) {
        for (const std::string& absorbed : absorbedFiles) {
            FNPath gone(absorbed.c_str(), FPath::kFile);
            disk().remove(&gone);
        }
        absorbedFiles.clear();
    }
    for (int32 i = 0; i < lists.getCount(); ++i) {
        FPresetList* list = getList(i);
        // No test for storable content here: an emptied list overwrites its file too, or its
        // removed presets would return with the next load.
        if (list->getKind() != FPresetList::kOwnFile || !FPath::isPlainName(list->getId().str())) continue;
        FString listName(list->getId());
        listName.append(".pxml");
        FNPath listFile(listName.str(), &folder, FPath::kFile);
        FAttributes listDocument;
        auto* stored = new FAttributes;
        list->storeAttributes(*stored);
        listDocument.setAttributes("PresetList", stored, 1);
        // A failed write leaves the previous file as it was.
        writeDocument(&listFile, kRootElement, listDocument);
    }
    return true;
}

bool FPresetPool::loadFrom(const FNPath& userFolder, const FNPath& bundleFolder, const FNPath& legacyFile) {
    FNPath user(userFolder);
    if (!disk().folderExists(&user)) {
        FNPath bundle(bundleFolder);
        // Without a user folder, the bundle's presets are copied into a new one. If that leaves no
        // readable pool file there, the bundle folder is read directly below.
        if (disk().folderExists(&bundle) && disk().createFolder(&user)) disk().copyFolderContents(&bundle, &user, -1);
    }
    bool loaded = loadFolder(userFolder) || loadFolder(bundleFolder);
    if (!loaded) {
        FNPath legacy(legacyFile);
        if (FStream* stream = disk().openRead(&legacy, FFileSystem::kModeRead, nullptr)) {
            // Read, never deleted: the bundle is the installation's, and the presets reach the
            // user's folder with the next save.
            {
                FNewArchive archive(stream, false);
                loaded = read(archive);
            }
            disk().closeStream(stream);
        }
    }
    // Walks a copy, so a hook may add hooks without breaking the loop; those run with the next
    // load. Hooks run even when nothing was loaded.
    for (LoadHook hook : std::vector<LoadHook>(loadHooks()))
        hook();
    return loaded;
}

void FPresetPool::loadAll() {
    const FNPath user(kFolderName, FNPath::kPreferencesFolder, FPath::kFolder, nullptr, false);
    const FNPath bundle(kFolderName, FNPath::kContentsFolder, FPath::kFolder, nullptr, false);
    const FNPath legacy(kLegacyFileName, FNPath::kContentsFolder, FPath::kFile, nullptr, false);
    getGlobal().loadFrom(user, bundle, legacy);
}

// Saves only to the user's folder; the bundle folder is just a source for loading.
void FPresetPool::saveAll() {
    getGlobal().saveFolder(FNPath(kFolderName, FNPath::kPreferencesFolder, FPath::kFolder, nullptr, false));
}
