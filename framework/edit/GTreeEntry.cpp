/*
 * Keeps one row of a tree together with the branch below it: linking, sorting, counting and
 * storing. An entry points up through parent and down through a sub-entry list that is made on
 * first use. Inserting and removing reset the cached row counts up the parent chain. The reference
 * on the data object and the registration as its dependent are tracked in holdsObject and
 * observing, apart from the flags, since reading replaces the flags with stored ones. Branches are
 * copied, walked and freed without recursion, while reading and writing recurse through the
 * archive and are bounded by kMaxDepth.
 */
#include "framework/edit/GTreeEntry.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeInformer.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmIDLinkedList.h"

#include <algorithm>
#include <utility>
#include <vector>

CM_IMPLEMENT_CLASS(GTreeEntry, CmIDLink, 3)

namespace {

// Up to 40 entries, sortSubEntries inserts them one by one; from 41 on it uses the merge sort.
constexpr int32 kSortInPlaceLimit = 40;

// How deep the readers and writers of entries are nested on this thread.
thread_local int32 nesting = 0;

// One level of reading or writing; too deep a level does nothing.
class NestingLevel {
public:
    // Counts even a level that turns out too deep, because the destructor counts down in either
    // case. A caller makes its level before asking tooDeep: the outermost entry sees 1, and with
    // kMaxDepth at 1000 the level numbered 1001 is the first one refused.
    NestingLevel() { ++nesting; }
    ~NestingLevel() { --nesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    bool tooDeep() const { return nesting > GTreeEntry::kMaxDepth; }
};

// A snapshot in list order, so that callers can empty the list and link the same entries again.
// The pointers carry no reference: the list must not release its entries while the snapshot is in
// use.
std::vector<GTreeEntry*> entriesOf(const CmIDLinkedList& list) {
    std::vector<GTreeEntry*> out;
    out.reserve(size_t(list.getCount()));
    for (CmIDLink* link = list.getHead(); link; link = link->getNext())
        out.push_back(static_cast<GTreeEntry*>(link));
    return out;
}

} // namespace

GTreeEntry::GTreeEntry() = default;

GTreeEntry::GTreeEntry(GTree* tree, const char* text, CmObject* parentObject, CmObject* object)
    : dataObject(object), parent(parentObject ? parentObject : tree), name(text) {
    const uint32 treeFlags = tree ? tree->flags : 0;
    if (treeFlags & GTree::kTreeSortEntries) flags |= kEntrySorted;
    if (treeFlags & GTree::kTreeObserveObjects) flags |= kEntryObservesObject;
    if (treeFlags & GTree::kTreeStoreFilled) flags |= kEntryKeepFilled;
    if (object) {
        // Retaining wins when the tree has both flags. Retaining takes a new reference, adopting
        // takes over the caller's, and with neither flag the object is only pointed to and must
        // outlive its use here.
        if (treeFlags & GTree::kTreeRetainObjects) {
            object->addRef();
            flags |= kEntryOwnsObject;
            holdsObject = true;
        } else if (treeFlags & GTree::kTreeAdoptObjects) {
            flags |= kEntryOwnsObject;
            holdsObject = true;
        }
    }
    if (flags & kEntryObservesObject) observe();
}

GTreeEntry::GTreeEntry(const GTreeEntry& other) : GTreeEntry(other, Copy::Entry) {
    // The delegated constructor copied this entry alone. Copies below it also start with ID 0 but
    // keep their sort keys, so a column chosen deeper in the branch survives.
    copyBranch(other, Copy::Branch);
}

GTreeEntry::GTreeEntry(const GTreeEntry& other, Copy kind)
    : CmIDLink(other), ID(kind == Copy::Tree ? other.ID : 0), dataObject(other.dataObject), parent(other.parent),
      name(other.name), flags(other.flags), sortKey(kind == Copy::Entry ? 0 : other.sortKey) {
    // Follows holdsObject and not kEntryOwnsObject, since the flag may have come from stored data
    // and say something else than what the source really holds.
    if (other.holdsObject && dataObject) {
        dataObject->addRef();
        holdsObject = true;
    }
    // A registration belongs to one entry, so the copy makes its own instead of taking over the
    // source's observing mark.
    if (flags & kEntryObservesObject) observe();
}

void GTreeEntry::copyBranch(const GTreeEntry& source, Copy kind) {
    // Pairs of a source entry and its finished copy whose sub-entries are still to be copied. A
    // pair's sub-entries are appended in one go, so siblings keep their order although the
    // branches themselves are visited last one first.
    std::vector<std::pair<const GTreeEntry*, GTreeEntry*>> pending{{&source, this}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (GTreeEntry* sub = from->firstSubEntry(); sub; sub = sub->nextSibling()) {
            auto* copy = new GTreeEntry(*sub, kind);
            // The copy constructor took over the source's parent, which would leave the copy
            // pointing into the old branch.
            copy->parent = to;
            to->ensureList().addLast(copy);
            pending.emplace_back(sub, copy);
        }
    }
}

GTreeEntry::~GTreeEntry() {
    // Comes first because it calls the data object, which the last line may release for good.
    stopObserving();
    if (subEntries) dropList(std::exchange(subEntries, nullptr));
    if (holdsObject) releaseObject(dataObject);
}

void GTreeEntry::dropList(CmIDLinkedList* list) {
    std::vector<CmIDLinkedList*> pending{list};
    // With A above B above C, dropping A's list moves B's list to pending before A is released,
    // then C's list before B is. Each destructor thus finds no list of its own, and the call stack
    // stays flat however deep the branch is.
    while (!pending.empty()) {
        CmIDLinkedList* current = pending.back();
        pending.pop_back();
        const int16 mode = current->getOwnership();
        // The last holder of a list that holds its links: the links whose last reference it
        // has give up their own lists here, instead of each destructor releasing the next level.
        if (current->getRefCount() == 1 && (mode == CmContainer::kOwning || mode == CmContainer::kShared)) {
            while (CmIDLink* link = current->removeFirst()) {
                auto* sub = dynamic_cast<GTreeEntry*>(link);
                // An entry that someone else still refers to keeps its list, as it lives on with
                // its branch intact.
                if (sub && sub->getRefCount() == 1 && sub->subEntries)
                    pending.push_back(std::exchange(sub->subEntries, nullptr));
                link->release();
            }
        }
        current->release();
    }
}

void GTreeEntry::setDataObject(CmObject* object) {
    // The old object is still needed to unregister from it, so this precedes the release.
    // Observing does not start again here: the readers call observe once the flags are known.
    stopObserving();
    if (holdsObject) releaseObject(dataObject);
    dataObject = object;
    holdsObject = object != nullptr;
}

void GTreeEntry::observe() {
    // Makes repeated calls harmless and keeps the rule that observing implies a data object, on
    // which stopObserving relies when it calls the object without a check.
    if (observing || !dataObject) return;
    dataObject->addDependent(this);
    observing = true;
}

void GTreeEntry::stopObserving() {
    if (!observing) return;
    dataObject->removeDependent(this);
    observing = false;
}

CmIDLinkedList& GTreeEntry::ensureList() {
    if (!subEntries) {
        subEntries = new CmIDLinkedList;
        subEntries->setOwnership(CmContainer::kOwning);
    }
    return *subEntries;
}

void GTreeEntry::dropEmptyList() {
    // Used after a failed insertion too, where ensureList may have made a list that stayed empty.
    if (subEntries && subEntries->isEmpty()) std::exchange(subEntries, nullptr)->release();
}

// --- identity and notifications ---

bool GTreeEntry::isEqual(const CmObject* other) const {
    if (other == this) return true;
    auto* entry = dynamic_cast<const GTreeEntry*>(other);
    // Compared with something other than an entry, the row stands for its data object, so a search
    // by object can match rows.
    if (!entry) return dataObject && dataObject->isEqual(other);
    if (!dataObject != !entry->dataObject) return false;
    if (hasSubEntries() && entry->countSubEntries(false) != countSubEntries(false)) return false;
    // Two different entries without data objects are not equal, even under the same name.
    return dataObject && dataObject->isEqual(entry->dataObject);
}

void GTreeEntry::update(CmObject* sender, int32 message) {
    // Other senders are ignored: only the object this row shows can refresh or remove it.
    if (!sender || sender != dataObject) return;
    GTree* tree = getTree();
    if (!tree || !tree->informer || !(tree->flags & GTree::kTreeObserveObjects)) return;
    GTreeInformer* informer = tree->informer;
    if (message != kDestroyed) {
        informer->updateEntry(dataObject, true, true);
        return;
    }
    GTreeEntry* parentEntry = getParentEntry();
    if (!parentEntry) return;
    // Unlinking normally ends this entry: it stays alive for the call, with its parent and the
    // informer, and nothing of it is read after the removal.
    addRef();
    // The removal may drop the last other reference on this entry, and the informer's viewers may
    // let go of the parent or the informer. This entry is released last, after which no member may
    // be touched.
    parentEntry->addRef();
    informer->addRef();
    parentEntry->removeSubEntry(this);
    informer->updateEntry(parentEntry, true, true);
    informer->release();
    parentEntry->release();
    release();
}

// --- structure ---

GTreeEntry* GTreeEntry::createSubEntry(GTree* tree, const char* text, CmObject* object, int32 index) {
    auto* entry = new GTreeEntry(tree, text, this, object);
    if (tree) entry->ID = tree->nextID();
    GTreeInformer* informer = tree ? tree->informer : nullptr;
    // New entries carry kEntryFolder by default, and the informer can only take it away. A row
    // without a data object is not asked about and stays a folder.
    if (informer && object && !informer->isFolder(object, this)) entry->flags &= ~kEntryFolder;
    bool inserted;
    // A given index beats the sort order, even under a sorted parent.
    if (index >= 0) {
        inserted = ensureList().insertAt(index, entry);
    } else if (flags & kEntrySorted) {
        // Passes sorting on to the next level, so sub-entries of the new entry will be kept in
        // order as well.
        entry->flags |= kEntrySorted;
        inserted = insertSorted(tree, entry);
    } else {
        inserted = ensureList().addLast(entry);
    }
    if (!inserted) {
        dropEmptyList();
        // The reference from new would have gone to the list; as the list refused the entry, it is
        // given up here. The ID taken from the tree is not handed back.
        entry->release();
        return nullptr;
    }
    if (tree) tree->flags |= GTree::kTreeModified;
    invalidateRowCount();
    return entry;
}

bool GTreeEntry::insertSubEntry(GTree* tree, GTreeEntry* entry, int32 index) {
    // An entry has a single set of links and can stand in one list at a time, so it must be
    // removed from its old place first.
    if (!entry || entry->getList()) return false;
    // An entry inside its own branch would make the tree a cycle.
    for (const GTreeEntry* e = this; e; e = e->getParentEntry())
        if (e == entry) return false;
    // Sorting compares the entry as a sibling, under this parent.
    CmObject* formerParent = std::exchange(entry->parent, this);
    bool inserted;
    if (index >= 0)
        inserted = ensureList().insertAt(index, entry);
    else if (flags & kEntrySorted)
        inserted = insertSorted(tree, entry);
    else
        inserted = ensureList().addLast(entry);
    if (!inserted) {
        // After a failure the entry is as it was before, and the reference still belongs to the
        // caller.
        entry->parent = formerParent;
        dropEmptyList();
        return false;
    }
    // Unlike createSubEntry, this gives the entry no new ID and does not set kTreeModified.
    invalidateRowCount();
    return true;
}

bool GTreeEntry::removeSubEntry(GTreeEntry* sub) {
    if (!subEntries || !sub) return false;
    // Searched by pointer: an entry that went away with its data object is not touched.
    if (!CmListWalk::findPointer(subEntries->getHead(), sub)) {
        GTree* tree = getTree();
        // In a tree that observes its objects, an entry missing from the list counts as already
        // removed, and the call reports success. In other trees it is an error of the caller.
        if (!tree || !(tree->flags & GTree::kTreeObserveObjects)) return false;
    } else if (!subEntries->removeLink(sub)) {
        return false;
    }
    dropEmptyList();
    invalidateRowCount();
    return true;
}

bool GTreeEntry::insertSorted(GTree* tree, GTreeEntry* entry) {
    if (!entry || entry->getList()) return false;
    CmIDLinkedList& list = ensureList();
    auto compare = [tree](GTreeEntry* a, GTreeEntry* b) { return GTree::compareSiblings(tree, a, b); };
    // Without an informer, a row with a data object and an empty name is put at the end and not
    // compared.
    if ((!tree || !tree->informer) && entry->dataObject && entry->name.isEmpty()) return list.addLast(entry);
    GTreeEntry* last = lastSubEntry();
    // Tested first so that entries arriving in order cost one comparison each.
    if (!last || compare(last, entry) <= 0) return list.addLast(entry);
    // Before the first only when strictly less: an entry equal to others goes after them.
    GTreeEntry* first = firstSubEntry();
    if (compare(entry, first) < 0) return list.addFirst(entry);
    // Runs from the end to the last entry that is not greater. Adding c to a, c, c, e passes e and
    // stops at the second c, giving a, c, c, c, e with the new one behind its equals.
    for (GTreeEntry* e = last; e; e = e->previousSibling())
        if (compare(e, entry) <= 0) return list.insertAfter(e, entry);
    // Reached only when the comparison contradicts itself, calling the entry not less than the
    // first and the first greater than the entry. The entry is linked all the same, so none is
    // lost.
    return list.insertAfter(first, entry);
}

void GTreeEntry::resortSubEntry(GTree* tree, GTreeEntry* sub) {
    if (!subEntries || !(flags & kEntrySorted) || !sub || sub->getList() != subEntries) return;
    // While the list does not own its links, unlinking the entry leaves its reference alone.
    // Owning must be back on before returning, or the list would no longer release its entries.
    subEntries->setOwnership(CmContainer::kNone);
    if (subEntries->removeLink(sub) && !insertSorted(tree, sub)) subEntries->addLast(sub);
    subEntries->setOwnership(CmContainer::kOwning);
}

void GTreeEntry::sortSubEntries(GTree* tree) {
    if (!(flags & kEntrySorted) || !subEntries) return;
    if (subEntries->getCount() > 1) {
        std::vector<GTreeEntry*> entries = entriesOf(*subEntries);
        // The snapshot holds no references, so emptying the list while it still owned the entries
        // would free them.
        subEntries->setOwnership(CmContainer::kNone);
        subEntries->removeAll();
        if (int32(entries.size()) > kSortInPlaceLimit) {
            // Merge sort: equal entries keep their order, and a comparison that is not a strict
            // order cannot make it run past the ends.
            std::stable_sort(entries.begin(), entries.end(),
                             [tree](GTreeEntry* a, GTreeEntry* b) { return GTree::compareSiblings(tree, a, b) < 0; });
            for (GTreeEntry* entry : entries)
                subEntries->addLast(entry);
        } else {
            // Each entry is placed among those already back in the list. One that insertSorted
            // refuses goes to the end, as leaving it out would lose its reference.
            for (GTreeEntry* entry : entries)
                if (!insertSorted(tree, entry)) subEntries->addLast(entry);
        }
        subEntries->setOwnership(CmContainer::kOwning);
    }
    invalidateRowCount();
}

void GTreeEntry::reverseSubEntries() {
    if (!subEntries || !(flags & kEntrySorted)) return;
    // The sign is the direction and the size is the column: key 3 becomes -3, and getSortColumn
    // answers 2 for both.
    sortKey = int16(-int32(sortKey));
    std::vector<GTreeEntry*> entries = entriesOf(*subEntries);
    subEntries->setOwnership(CmContainer::kNone);
    subEntries->removeAll();
    // Putting each entry in front turns a, b, c into c, b, a without comparing, so equal entries
    // swap places too.
    for (GTreeEntry* entry : entries)
        subEntries->addFirst(entry);
    subEntries->setOwnership(CmContainer::kOwning);
    invalidateRowCount();
}

void GTreeEntry::clearSubEntries() {
    // Cleared even when there is no list. Were it left set, sub-entries added by hand later would
    // be taken for the informer's and skipped by write.
    flags &= ~kEntryFilled;
    invalidateRowCount();
    if (subEntries) dropList(std::exchange(subEntries, nullptr));
}

bool GTreeEntry::setName(const char* text) {
    if (dataObject) return false;
    name.assign(text);
    return true;
}

const char* GTreeEntry::getName() const {
    return dataObject ? nullptr : name.str();
}

// --- queries ---

GTreeEntry* GTreeEntry::firstSubEntry() const {
    return subEntries ? static_cast<GTreeEntry*>(subEntries->getHead()) : nullptr;
}

GTreeEntry* GTreeEntry::lastSubEntry() const {
    return subEntries ? static_cast<GTreeEntry*>(subEntries->getTail()) : nullptr;
}

GTreeEntry* GTreeEntry::subEntryAt(int32 index) const {
    return subEntries ? static_cast<GTreeEntry*>(subEntries->at(index)) : nullptr;
}

GTreeEntry* GTreeEntry::findSubEntry(CmObject* object) const {
    if (!object) return nullptr;
    // Compares pointers, unlike containsObjectEqual, which asks the objects' isEqual.
    for (GTreeEntry* sub = firstSubEntry(); sub; sub = sub->nextSibling())
        if (sub->dataObject == object) return sub;
    return nullptr;
}

bool GTreeEntry::hasSubEntries() const {
    return subEntries && !subEntries->isEmpty();
}

GTreeEntry* GTreeEntry::nextSibling() const {
    return getList() ? static_cast<GTreeEntry*>(getNext()) : nullptr;
}

GTreeEntry* GTreeEntry::previousSibling() const {
    return getList() ? static_cast<GTreeEntry*>(getPrevious()) : nullptr;
}

GTreeEntry* GTreeEntry::nextInBranch(const GTreeEntry* top) const {
    // Down first, then to the next sibling, then up until an ancestor has one. Under top with A
    // (A1, A2) and B the walk goes A, A1, A2, B; from B it climbs to top and ends. This entry must
    // be in top's branch, or the climb runs on past it to the root.
    if (GTreeEntry* first = firstSubEntry()) return first;
    for (const GTreeEntry* e = this; e && e != top; e = e->getParentEntry())
        if (GTreeEntry* next = e->nextSibling()) return next;
    return nullptr;
}

int32 GTreeEntry::countSubEntries(bool deep) const {
    if (!deep) return subEntries ? subEntries->getCount() : 0;
    int32 count = 0;
    for (GTreeEntry* e = firstSubEntry(); e; e = e->nextInBranch(this))
        count++;
    return count;
}

int32 GTreeEntry::countFolders(bool deep) const {
    int32 count = 0;
    // Goes by the flag alone, where isFolder also accepts an entry because it has sub-entries.
    for (GTreeEntry* e = firstSubEntry(); e; e = deep ? e->nextInBranch(this) : e->nextSibling())
        if (e->flags & kEntryFolder) count++;
    return count;
}

int32 GTreeEntry::countObjects(bool deep) const {
    int32 count = 0;
    // Counts rows and not distinct objects: one object shown in two rows counts twice.
    for (GTreeEntry* e = firstSubEntry(); e; e = deep ? e->nextInBranch(this) : e->nextSibling())
        if (e->dataObject) count++;
    return count;
}

bool GTreeEntry::containsObjectEqual(CmObject* object, bool deep) const {
    for (GTreeEntry* e = firstSubEntry(); e; e = deep ? e->nextInBranch(this) : e->nextSibling())
        if (e->dataObject && e->dataObject->isEqual(object)) return true;
    return false;
}

bool GTreeEntry::contains(const GTreeEntry* entry, bool deep) const {
    if (!entry || !subEntries) return false;
    // Up the parent chain, each step only while the entry really stands in its parent's list.
    for (const GTreeEntry* e = entry; e->getList();) {
        // Costs one step per level and not a search through the branch. An entry does not contain
        // itself, since the first one compared with this is already the parent.
        GTreeEntry* up = e->getParentEntry();
        if (!up || !up->subEntries || e->getList() != up->subEntries) return false;
        if (up == this) return true;
        if (!deep) return false;
        e = up;
    }
    return false;
}

bool GTreeEntry::isFolder() const {
    return hasSubEntries() || (flags & kEntryFolder);
}

GTreeEntry* GTreeEntry::getParentEntry() const {
    return dynamic_cast<GTreeEntry*>(parent);
}

int32 GTreeEntry::getDepth() const {
    int32 depth = 0;
    for (GTreeEntry* e = getParentEntry(); e; e = e->getParentEntry())
        depth++;
    return depth;
}

GTree* GTreeEntry::getTree() const {
    // Climbs while the parent is an entry; what remains is the tree, or null for a detached
    // branch. A copy in no list still answers its source's tree, because it keeps that parent.
    CmObject* top = parent;
    while (auto* entry = dynamic_cast<GTreeEntry*>(top))
        top = entry->parent;
    return dynamic_cast<GTree*>(top);
}

void GTreeEntry::invalidateRowCount() {
    // Goes up to the root without stopping at a count that is already unknown.
    for (GTreeEntry* e = this; e; e = e->getParentEntry())
        e->rowCount = -1;
}

// --- storage forms ---

bool GTreeEntry::refusesDataObject(CmObject* object) const {
    auto* entry = dynamic_cast<GTreeEntry*>(object);
    // Null is not refused. An entry with loading set is one whose own reading is still under way,
    // so it lies above this one.
    return entry && (entry == this || entry->loading);
}

bool GTreeEntry::adoptRead(GTreeEntry* sub) {
    // An archive may name one entry several times. The first place sets claimed, so the second is
    // refused, as is an entry that is still loading.
    if (!sub || sub == this || !sub->isFresh() || sub->parent) return false;
    if (!ensureList().addLast(sub)) {
        dropEmptyList();
        return false;
    }
    sub->parent = this;
    sub->claimed = true;
    return true;
}

bool GTreeEntry::write(FArchive& archive) {
    NestingLevel level;
    FStream* stream = archive.getStream();
    if (level.tooDeep() || !stream) return false;
    if (!archive.writeObject(dataObject)) return false;
    if (!stream->writeInt16u(flags)) return archive.finishMembers(false);
    // Rows the informer supplied are left out unless kEntryKeepFilled is set. Five such rows are
    // written as count 0, so the layout stays the same for the reader.
    const bool storeSubEntries = hasSubEntries() && (!(flags & kEntryFilled) || (flags & kEntryKeepFilled));
    if (!stream->writeInt32(storeSubEntries ? subEntries->getCount() : 0)) return archive.finishMembers(false);
    if (storeSubEntries)
        for (GTreeEntry* sub = firstSubEntry(); sub; sub = sub->nextSibling())
            if (!archive.writeObject(sub)) return false;
    if (!name.write(archive)) return archive.finishMembers(false);
    // The order of these fields is what read expects. The ID stays last, as read takes it only
    // from version 3 on.
    return archive.finishMembers(stream->writeInt32(ID));
}

bool GTreeEntry::readSubEntries(FArchive& archive, int32 version) {
    if (version == 1) {
        CmObject* object = archive.readObject("CmIDLinkedList");
        if (archive.getStatus() != FArchive::kStatusOk) {
            releaseObject(object);
            return false;
        }
        if (!object) return true;
        // The list that was read holds the reader's reference on each of its links, whatever
        // mode it was stored with; each link must be a new entry.
        auto* list = static_cast<CmIDLinkedList*>(object);
        bool sound = true;
        // Goes on after an unsuitable link, so that each reference taken from the list is either
        // adopted or released before the failure is reported.
        while (CmIDLink* link = list->removeFirst()) {
            auto* sub = dynamic_cast<GTreeEntry*>(link);
            if (!sub || !adoptRead(sub)) {
                link->release();
                sound = false;
            }
        }
        list->release();
        return sound;
    }
    FStream* stream = archive.getStream();
    int32 count = 0;
    if (!stream->readInt32(&count)) return archive.finishMembers(false);
    if (count < 0) return false;
    // A count larger than the data ends with the data: every element takes at least four bytes.
    for (int32 i = 0; i < count; i++) {
        CmObject* object = archive.readObject("GTreeEntry");
        if (!object) {
            if (archive.getStatus() != FArchive::kStatusOk) return false;
            // A stored null uses up one of the count but makes no sub-entry.
            continue;
        }
        auto* sub = static_cast<GTreeEntry*>(object);
        if (!adoptRead(sub)) {
            sub->release();
            // Sub-entries adopted so far stay in the list and go with this entry.
            return false;
        }
    }
    return true;
}

bool GTreeEntry::read(FArchive& archive) {
    const int32 version = archive.getVersion();
    NestingLevel level;
    FStream* stream = archive.getStream();
    if (version <= 0 || level.tooDeep() || !stream) return false;
    // Clears the mark on each way out, including the early failures.
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loadingScope{loading = true};
    setDataObject(nullptr);
    if (subEntries) dropList(std::exchange(subEntries, nullptr));

    CmObject* object = archive.readObject("CmObject");
    if (archive.getStatus() != FArchive::kStatusOk || refusesDataObject(object)) {
        releaseObject(object);
        return false;
    }
    // Takes over the reference that came from the archive. It must come before observe, which
    // needs the object.
    setDataObject(object);
    uint16 storedFlags = 0;
    if (!stream->readInt16u(&storedFlags)) return archive.finishMembers(false);
    flags = storedFlags;
    if (flags & kEntryObservesObject) observe();
    if (!readSubEntries(archive, version)) return false;
    // These rows had to be read to reach the name stored behind them, but without kEntryKeepFilled
    // they are not kept.
    if ((flags & kEntryFilled) && !(flags & kEntryKeepFilled) && subEntries)
        dropList(std::exchange(subEntries, nullptr));
    if (!name.read(archive)) return archive.finishMembers(false);
    if (flags & kEntryKeepFilled) {
        flags &= ~kEntryCurrentFolder;
    } else {
        // Flags 0x0110, filled and expanded, become 0: the row comes back collapsed and unfilled.
        // An expanded row that was not filled, 0x0010, stays expanded.
        if (flags & kEntryFilled) flags &= ~kEntryExpanded;
        flags &= ~(kEntryFilled | kEntryCurrentFolder);
    }
    if (version >= 3) {
        int32 id = 0;
        if (!stream->readInt32(&id)) return archive.finishMembers(false);
        ID = id;
    }
    rowCount = -1;
    return archive.getStatus() == FArchive::kStatusOk;
}

bool GTreeEntry::storeAttributes(FAttributes& attributes) {
    if (dataObject) attributes.setObject("DataObject", dataObject, 0);
    attributes.setInt("Flags", flags);
    if (!name.isEmpty()) attributes.setString("Name", name, true);
    // The same rule as in write, so both forms leave out the same rows.
    if (hasSubEntries() && (!(flags & kEntryFilled) || (flags & kEntryKeepFilled)))
        for (GTreeEntry* sub = firstSubEntry(); sub; sub = sub->nextSibling())
            attributes.queueObject("SubEntries", sub, false);
    attributes.setInt("ID", ID);
    return true;
}

bool GTreeEntry::loadAttributes(FAttributes& attributes) {
    NestingLevel level;
    if (level.tooDeep()) return false;
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loadingScope{loading = true};
    if (CmObject* object = attributes.getObject("DataObject")) {
        // A refused object does not end the loading, whereas read fails on it.
        if (refusesDataObject(object))
            object->release();
        else
            setDataObject(object);
    }
    uint16 storedFlags = 0;
    // An attribute that is absent leaves the member as it was, so a new entry keeps its default
    // flags.
    if (attributes.getInt("Flags", storedFlags)) flags = storedFlags;
    FString text;
    if (attributes.getString("Name", text)) name = text;
    if (flags & kEntryObservesObject) observe();
    const int32 count = attributes.getListCount("SubEntries");
    attributes.rewindList("SubEntries");
    for (int32 i = 0; i < count; i++) {
        CmObject* object = attributes.unqueueObject("SubEntries", "GTreeEntry");
        // A sub-entry that cannot be adopted is released and the rest still load.
        if (object && !adoptRead(static_cast<GTreeEntry*>(object))) object->release();
    }
    flags &= ~kEntryCurrentFolder;
    int32 id = 0;
    if (attributes.getInt("ID", id)) ID = id;
    return true;
}
