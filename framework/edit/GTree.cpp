/*
 * Keeps a tree of entries over data objects in step with the informer that knows those objects.
 * Folders are filled late: fill asks the informer for the children, and hasSubEntries,
 * setExpanded, refresh and the path search go through it. Removals and moves ask the informer,
 * when there is one and data objects are involved, before they touch the entries, and hold
 * references because its answer may destroy some. Searches and bulk changes walk the tree with
 * GTreeIterator. Storing leaves out a root the informer filled, unless attributes are told
 * otherwise, and loading takes the ID count from the highest ID found.
 */
#include "framework/edit/GTree.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeInformer.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmIDLinkedList.h"
#include "framework/object/CmLinkedList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

CM_IMPLEMENT_CLASS(GTree, CmObject, 2)
CM_IMPLEMENT_CLASS(GContainerTree, GTree, 0)

namespace {

// Holds one reference on each entry for a scope: an informer's answer may make data objects go
// away and their entries with them.
class HeldEntries {
public:
    HeldEntries() = default;
    // A copy would release the same references a second time.
    HeldEntries(const HeldEntries&) = delete;
    HeldEntries& operator=(const HeldEntries&) = delete;
    ~HeldEntries() {
        for (GTreeEntry* entry : entries)
            entry->release();
    }
    // An entry may be held twice, as when parent and target are the same; each hold has its own
    // release.
    void hold(GTreeEntry* entry) {
        entry->addRef();
        entries.push_back(entry);
    }
    std::vector<GTreeEntry*> entries;
};

// Holds the entries of a group that share one parent and lists their data objects; answers that
// parent, or null where an entry is not one or is refused, or the parents differ. Entries outside
// the tree (no parent) are passed over.
template <typename Refuse>
GTreeEntry* holdSiblings(CmContainer* group, Refuse refuse, HeldEntries& held, CmLinkedList& objects) {
    GTreeEntry* common = nullptr;
    CmIterator* it = group->newIterator();
    // A refusal leaves the loop instead of returning, so that the iterator is still deleted.
    // Entries held up to then are released by the caller's HeldEntries. An empty group, or one of
    // parentless entries only, also ends in null.
    bool sound = true;
    while (CmObject* object = it->next()) {
        auto* entry = dynamic_cast<GTreeEntry*>(object);
        if (!entry || refuse(entry)) {
            sound = false;
            break;
        }
        GTreeEntry* parent = entry->getParentEntry();
        if (!parent) continue;
        if (!common) common = parent;
        if (parent != common) {
            sound = false;
            break;
        }
        held.hold(entry);
        objects.add(entry->dataObject);
    }
    delete it;
    return sound ? common : nullptr;
}

} // namespace

GTree::GTree(const char* rootName, CmObject* rootObject, uint32 treeFlags) : flags(treeFlags) {
    root = new GTreeEntry(this, rootName, nullptr, rootObject);
}

// The ID count comes along, so numbering goes on from where the source stood. The informer is not
// copied. The new root is tied to this tree before its branch is copied.
GTree::GTree(const GTree& other) : CmObject(other), flags(other.flags), lastID(other.lastID) {
    if (!other.root) return;
    root = new GTreeEntry(*other.root, GTreeEntry::Copy::Tree);
    root->parent = this;
    root->copyBranch(*other.root, GTreeEntry::Copy::Tree);
}

GTree::~GTree() {
    releaseRoot();
    // The informer holds a reference on the tree, not the other way round: only the link goes.
    informer = nullptr;
}

GContainerTree::~GContainerTree() = default;

void GTree::releaseRoot() {
    // The member is cleared before the release, so code that runs while the entries go away finds
    // a tree without a root.
    if (root) std::exchange(root, nullptr)->release();
}

const FString& GTree::getRootName() const {
    return root ? root->name : FString::emptyString;
}

CmObject* GTree::getRootObject() const {
    return root ? root->dataObject : nullptr;
}

int32 GTree::nextID() {
    // The usual case is a plain count upwards. Once the top is reached lastID stays there, and
    // every later call searches for a gap.
    if (lastID < INT32_MAX) return ++lastID;
    // Outside data can start the count at the top: the lowest ID no entry uses.
    std::vector<int32> used;
    for (GTreeIterator it(this, GTreeIterator::kIterDescend); !it.isDone();)
        used.push_back(it.next()->ID);
    std::sort(used.begin(), used.end());
    // With the sorted IDs 1, 2, 4 the candidate goes from 1 to 2 to 3, and 4 ends the search with
    // 3. Duplicates and IDs below 1 are smaller than the candidate and change nothing.
    int32 candidate = 1;
    for (int32 id : used) {
        if (id == candidate) {
            // Every positive ID is taken; 0 tells that there is none left.
            if (candidate == INT32_MAX) return 0;
            candidate++;
        } else if (id > candidate) {
            break;
        }
    }
    return candidate;
}

int32 GTree::highestID() {
    // The starting value is also the answer for a tree without positive IDs.
    int32 highest = 0;
    for (GTreeIterator it(this, GTreeIterator::kIterDescend); !it.isDone();)
        highest = std::max(highest, it.next()->ID);
    return highest;
}

// --- filling, expanding, refreshing ---

bool GTree::hasSubEntries(GTreeEntry* entry, bool foldersOnly) {
    if (!entry) return false;
    if (!entry->hasSubEntries()) {
        if (informer && entry->dataObject) {
            // A negative answer means the informer cannot tell, and only then is the folder filled
            // to find out. Any other answer spares the fill.
            const int32 known = informer->hasChildren(entry->dataObject, foldersOnly);
            if (known >= 0) return known != 0;
        }
        // An empty folder that was filled before passes here with true, so the count below still
        // has to decide.
        if (!fill(entry)) return false;
    }
    return foldersOnly ? entry->countFolders(false) > 0 : entry->countSubEntries(false) > 0;
}

bool GTree::fill(GTreeEntry* entry) {
    // False also for a folder that already has sub-entries, so the answer does not mean that the
    // folder is empty. Callers test for sub-entries themselves.
    if (!entry || !informer || !(entry->flags & GTreeEntry::kEntryFolder) || !entry->dataObject ||
        entry->hasSubEntries())
        return false;
    // Filled and still without sub-entries: the informer had nothing to list and is not asked
    // again.
    if (entry->flags & GTreeEntry::kEntryFilled) return true;
    CmLinkedList objects;
    int32 options = 0;
    // getChildren is the fallback, asked only when getSubEntries declines. If both decline the
    // folder stays unfilled and a later call tries again.
    if (!informer->getSubEntries(entry, &objects, &options) &&
        !informer->getChildren(entry->dataObject, &objects, &options))
        return false;
    // Set for an empty list too, which is what keeps the informer from being asked each time.
    entry->flags |= GTreeEntry::kEntryFilled;
    bool sorted = (flags & kTreeSortEntries) != 0;
    // Bit 1 turns the tree's setting round for this folder: a sorting tree leaves it unsorted, a
    // tree that does not sort gets it sorted.
    if (options & 1) sorted = !sorted;
    auto setSorted = [entry](bool on) {
        if (on)
            entry->flags |= GTreeEntry::kEntrySorted;
        else
            entry->flags &= ~GTreeEntry::kEntrySorted;
    };
    if (!objects.isEmpty()) {
        // Bit 2: the objects come in their final order, so they are appended before the sort
        // setting applies.
        setSorted(sorted && !(options & 2));
        for (CmLinkedListNode* node = objects.getHead(); node; node = node->next)
            entry->createSubEntry(this, nullptr, node->element, -1);
        // From here on the folder counts as sorted, though the entries just appended keep the
        // order they came in.
        if (options & 2) setSorted(sorted);
    } else {
        setSorted(sorted);
    }
    return true;
}

bool GTree::setExpanded(GTreeEntry* entry, bool expand) {
    if (!entry) return false;
    // A folder that stays empty after the fill cannot be expanded and keeps its flag as it was.
    // Collapsing needs no sub-entries and gets past this test.
    if (expand && !entry->hasSubEntries() && (!fill(entry) || !entry->hasSubEntries())) return false;
    const bool expanded = (entry->flags & GTreeEntry::kEntryExpanded) != 0;
    // Only a real change of state drops the cached row count.
    if (expanded != expand) entry->invalidateRowCount();
    if (expand)
        entry->flags |= GTreeEntry::kEntryExpanded;
    else
        entry->flags &= ~GTreeEntry::kEntryExpanded;
    return true;
}

bool GTree::setCurrentFolder(GTreeEntry* entry, bool on) {
    if (!entry) return false;
    if (on) {
        // The result is not looked at: the flag is set even when nothing could be filled. The flag
        // of a former current folder is not cleared here, which is up to the caller.
        fill(entry);
        entry->flags |= GTreeEntry::kEntryCurrentFolder;
    } else {
        entry->flags &= ~GTreeEntry::kEntryCurrentFolder;
    }
    return true;
}

bool GTree::refresh(GTreeEntry* entry) {
    if (!entry) return false;
    if (!(entry->flags & GTreeEntry::kEntryFolder)) return true;
    // The old entries go first, because fill declines a folder that has any.
    entry->clearSubEntries();
    if (entry->flags & GTreeEntry::kEntryExpanded) {
        // Closing and opening again sends the folder through the fill in setExpanded. If it has no
        // entries afterwards, it stays collapsed.
        setExpanded(entry, false);
        setExpanded(entry, true);
        if (entry->flags & GTreeEntry::kEntrySorted) entry->sortSubEntries(this);
    } else {
        fill(entry);
    }
    return true;
}

void GTree::clear() {
    if (!root) return;
    // The root entry itself stays, with its data object.
    root->clearSubEntries();
    flags |= kTreeModified;
}

void GTree::setRootObject(CmObject* object) {
    releaseRoot();
    // Reset before the new root is made, so that the next ID given out is 1 again.
    lastID = 0;
    root = new GTreeEntry(this, nullptr, nullptr, object);
    flags |= kTreeModified;
}

void GTree::takeOver(GTree* other) {
    if (!other || other == this) return;
    releaseRoot();
    // The entries change hands without a copy. The other tree is left without a root, and this
    // tree keeps its own informer.
    root = std::exchange(other->root, nullptr);
    lastID = other->lastID;
    flags = other->flags;
    if (root) {
        root->parent = this;
        // Comes after the parent link and the flags are set, since expanding may fill the root and
        // fill reads the sort flag of this tree.
        setExpanded(root, true);
    }
    deferChanged(kChanged);
}

// --- structure changes ---

GTreeEntry* GTree::insertObject(GTreeEntry* parent, CmObject* object, const char* name, int32 index) {
    return parent ? parent->createSubEntry(this, name, object, index) : nullptr;
}

GTreeEntry* GTree::insertFolder(GTreeEntry* parent, const char* name, int32 index) {
    return parent ? parent->createSubEntry(this, name, nullptr, index) : nullptr;
}

bool GTree::insertObjects(GTreeEntry* parent, CmContainer* objects) {
    if (!informer || !parent || !parent->dataObject || !objects || objects->isEmpty()) return false;
    // The data must take the objects first; on a refusal no entry is made. The entries are then
    // appended in the order of the container.
    if (!informer->insertObjects(objects, parent)) return false;
    CmIterator* it = objects->newIterator();
    while (CmObject* object = it->next())
        parent->createSubEntry(this, nullptr, object, -1);
    delete it;
    return true;
}

bool GTree::insertEntry(GTreeEntry* parent, GTreeEntry* entry, int32 index) {
    if (!parent || !entry) return false;
    // The folder flag is only taken away here, before the entry joins the list. It is not given to
    // an entry that lacks it.
    if (informer && entry->dataObject && !informer->isFolder(entry->dataObject, parent))
        entry->flags &= ~GTreeEntry::kEntryFolder;
    return parent->insertSubEntry(this, entry, index);
}

bool GTree::removeEntry(GTreeEntry* entry) {
    if (!entry || entry == root) return false;
    GTreeEntry* parent = entry->getParentEntry();
    if (!parent) return false;
    // Parent and entry are both used after the informer's answer, which may already have dropped
    // them from the tree.
    HeldEntries held;
    held.hold(entry);
    held.hold(parent);
    if (informer && parent->dataObject && entry->dataObject) {
        CmLinkedList objects;
        objects.add(entry->dataObject);
        // A refusal leaves the entries untouched.
        if (!informer->removeObjects(&objects, parent->dataObject)) return false;
    } else {
        // The tree is marked modified here only when the informer was not asked.
        flags |= kTreeModified;
    }
    return parent->removeSubEntry(entry);
}

bool GTree::removeEntries(CmContainer* entries) {
    if (!entries) return false;
    HeldEntries held;
    CmLinkedList objects;
    // A root in the group makes the whole call fail, and nothing has been changed by then.
    GTreeEntry* common = holdSiblings(entries, [this](GTreeEntry* entry) { return entry == root; }, held, objects);
    if (!common) return false;
    // Counted before the parent is held as well, so that the loop below stops short of it: three
    // siblings make four held entries, of which the first three are removed.
    const size_t removing = held.entries.size();
    held.hold(common);
    if (informer && common->dataObject) {
        if (!informer->removeObjects(&objects, common->dataObject)) return false;
    } else {
        flags |= kTreeModified;
    }
    for (size_t i = 0; i < removing; i++)
        common->removeSubEntry(held.entries[i]);
    return true;
}

bool GTree::moveEntry(GTreeEntry* entry, GTreeEntry* target) {
    if (!entry || !target || target == entry) return false;
    GTreeEntry* parent = entry->getParentEntry();
    // A target inside the moved branch would cut that branch off from the tree.
    if (!parent || entry->contains(target, true)) return false;
    HeldEntries held;
    held.hold(entry);
    held.hold(parent);
    held.hold(target);
    if (informer && entry->dataObject && parent->dataObject && target->dataObject) {
        // Filled before the data moves. A later fill would already list the moved object, and the
        // insertion below would add it a second time.
        if (target->isFolder() && !(target->flags & GTreeEntry::kEntryFilled)) fill(target);
        CmLinkedList objects;
        objects.add(entry->dataObject);
        if (!informer->moveObjects(&objects, parent->dataObject, target->dataObject)) return false;
    }
    // The reference the final list keeps.
    entry->addRef();
    // The informer's notifications may have taken the entry out already. The extra reference is
    // given back then.
    if (!parent->removeSubEntry(entry)) {
        entry->release();
        return false;
    }
    if (target->insertSubEntry(this, entry, -1)) {
        flags |= kTreeModified;
        return true;
    }
    // The entry returns to its old parent, at the end and not at its former place. If that fails
    // too, the reference meant for the list is given back.
    if (!parent->insertSubEntry(this, entry, -1)) entry->release();
    return false;
}

bool GTree::moveEntries(CmContainer* entries, GTreeEntry* target) {
    if (!entries || !target) return false;
    HeldEntries held;
    CmLinkedList objects;
    GTreeEntry* common = holdSiblings(
        entries, [target](GTreeEntry* entry) { return entry == target || entry->contains(target, true); }, held,
        objects);
    if (!common) return false;
    // Copied before the parent and the target are held, so that those two are not moved as well.
    const std::vector<GTreeEntry*> moving = held.entries;
    held.hold(common);
    held.hold(target);
    if (informer && common->dataObject && target->dataObject) {
        if (target->isFolder() && !(target->flags & GTreeEntry::kEntryFilled)) fill(target);
        if (!informer->moveObjects(&objects, common->dataObject, target->dataObject)) return false;
        // The data objects' notifications rebuild the tree.
        if (flags & kTreeObserveObjects) {
            flags |= kTreeModified;
            return true;
        }
        // Both folders show what the informer listed, so it brings them up to date and no entry is
        // moved by hand.
        if ((common->flags & GTreeEntry::kEntryFilled) && (target->flags & GTreeEntry::kEntryFilled)) {
            // Where one folder lies inside the other, only the outer one is updated; folders in
            // separate branches are both updated.
            if (!common->contains(target, true)) informer->updateEntry(target, false, true);
            if (!target->contains(common, true)) informer->updateEntry(common, false, true);
            return true;
        }
    }
    // Each entry is handled on its own: one that cannot be removed is passed over, and one the
    // target declines goes back to the end of its old parent. The answer is true in these cases
    // too.
    for (GTreeEntry* entry : moving) {
        entry->addRef();
        if (!common->removeSubEntry(entry)) {
            entry->release();
            continue;
        }
        if (!target->insertSubEntry(this, entry, -1) && !common->insertSubEntry(this, entry, -1)) entry->release();
    }
    flags |= kTreeModified;
    return true;
}

// --- checks ---

bool GTree::canAccept(GTreeEntry* target, CmObject* object) {
    if (!target || !(target->flags & GTreeEntry::kEntryAcceptsEntries)) return false;
    if (!informer) return true;
    // A target without a data object is passed as the entry itself, so the informer must cope with
    // both kinds.
    return informer->canDrop(object, target->dataObject ? target->dataObject : target);
}

bool GTree::canRemove(GTreeEntry* entry, bool nested) {
    if (!entry || entry == root || !(entry->flags & GTreeEntry::kEntryMovable)) return false;
    // Without an informer the entry's own flag decides, and the branch below is not searched.
    if (!informer) return true;
    if (entry->dataObject && !informer->canDrag(entry->dataObject, nested)) return false;
    // Every entry below must be removable as a nested one.
    for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextInBranch(entry)) {
        if (!(sub->flags & GTreeEntry::kEntryMovable)) return false;
        if (sub->dataObject && !informer->canDrag(sub->dataObject, true)) return false;
    }
    return true;
}

bool GTree::canMove(GTreeEntry* entry, GTreeEntry* target) {
    if (!entry || !target) return false;
    GTreeEntry* parent = entry->getParentEntry();
    // A move to the present parent is refused here, though moveEntry itself does not refuse it.
    if (!parent || target == parent || target == entry) return false;
    if (!(entry->flags & GTreeEntry::kEntryMovable) || !(target->flags & GTreeEntry::kEntryAcceptsEntries))
        return false;
    if (informer) {
        if (informer->flags & GTreeInformer::kInformerNoMove) return false;
        // A plain folder has no data object, so the entry stands in for it.
        CmObject* dragged = entry->dataObject ? entry->dataObject : entry;
        if (!informer->canDrop(dragged, target->dataObject ? target->dataObject : target)) return false;
    }
    return !entry->contains(target, true);
}

int32 GTree::compareSiblings(const GTree* tree, GTreeEntry* a, GTreeEntry* b) {
    GTreeEntry* parent = a->getParentEntry();
    // The sign of the parent's sort key gives the direction for all its sub-entries.
    const bool descending = parent && parent->sortKey < 0;
    int32 result;
    if (tree && tree->informer && a->dataObject && b->dataObject) {
        result = tree->informer->compareEntries(a, b);
    } else {
        const bool folderA = a->isFolder(), folderB = b->isFolder();
        // These two checks return before the direction is applied, so folders compare greater than
        // plain entries, and movable ones greater than fixed ones, in descending order as well.
        if (folderA != folderB) return folderA ? 1 : -1;
        const bool movableA = (a->flags & GTreeEntry::kEntryMovable) != 0;
        const bool movableB = (b->flags & GTreeEntry::kEntryMovable) != 0;
        if (movableA != movableB) return movableA ? 1 : -1;
        result = a->name.compare(b->name);
    }
    if (!descending) return result;
    // Mapped by sign instead of negated, because negating the lowest int32 would overflow.
    return result < 0 ? 1 : (result > 0 ? -1 : 0);
}

const char* GTree::getText(GTreeEntry* entry) {
    if (!entry) return nullptr;
    // An entry with a data object is named by the informer alone: without one the text is null,
    // even if the entry has a name of its own.
    if (entry->dataObject) return informer ? informer->getText(entry->dataObject) : nullptr;
    return entry->name.str();
}

bool GTree::getSelectedEntries(CmContainer* out) {
    return informer && out && informer->collectSelection(out, false, nullptr);
}

// --- queries ---

GTreeEntry* GTree::findEntry(CmObject* object) {
    // Null would otherwise match the first folder without a data object.
    if (!object) return nullptr;
    for (GTreeIterator it(this, GTreeIterator::kWalkAll); !it.isDone();)
        if (GTreeEntry* entry = it.next(); entry->dataObject == object) return entry;
    return nullptr;
}

GTreeEntry* GTree::findEntryEqual(CmObject* object) {
    for (GTreeIterator it(this, GTreeIterator::kWalkAll); !it.isDone();)
        if (GTreeEntry* entry = it.next(); entry->dataObject && entry->dataObject->isEqual(object)) return entry;
    return nullptr;
}

GTreeEntry* GTree::findParentEqual(CmObject* object) {
    GTreeEntry* entry = findEntryEqual(object);
    return entry ? entry->getParentEntry() : nullptr;
}

bool GTree::removeObject(CmObject* object) {
    GTreeEntry* entry = findEntry(object);
    return entry && removeEntry(entry);
}

bool GTree::removeObjectEqual(CmObject* object) {
    GTreeEntry* entry = findEntryEqual(object);
    return entry && removeEntry(entry);
}

GTreeEntry* GTree::findEntryByID(int32 id) {
    for (GTreeIterator it(this, GTreeIterator::kWalkAll); !it.isDone();)
        if (GTreeEntry* entry = it.next(); entry->ID == id) return entry;
    return nullptr;
}

bool GTree::containsObject(CmObject* object) {
    // The data object is used without a test, which relies on kWalkObjects stopping only at
    // entries that have one.
    for (GTreeIterator it(this, GTreeIterator::kWalkObjects); !it.isDone();)
        if (it.next()->dataObject->isEqual(object)) return true;
    return false;
}

bool GTree::collectEntries(GTreeEntryMatcher* matcher, CmContainer* out) {
    if (!matcher || !out) return false;
    bool added = false;
    for (GTreeIterator it(this, GTreeIterator::kWalkAll); !it.isDone();)
        if (GTreeEntry* entry = it.next(); matcher->matches(entry) && out->add(entry)) added = true;
    return added;
}

int32 GTree::countEntries(uint32 iteratorFlags) {
    int32 count = 0;
    for (GTreeIterator it(this, iteratorFlags); !it.isDone(); it.next())
        count++;
    return count;
}

GTreeEntry* GTree::entryAt(int32 index, uint32 iteratorFlags) {
    if (index < 0) return nullptr;
    // The index counts down to 0: for index 2 two entries pass and the third is returned. It fits
    // indexOf only with the same iterator flags.
    for (GTreeIterator it(this, iteratorFlags); !it.isDone(); index--)
        if (GTreeEntry* entry = it.next(); index == 0) return entry;
    return nullptr;
}

CmObject* GTree::objectAt(int32 index, uint32 iteratorFlags) {
    GTreeEntry* entry = entryAt(index, iteratorFlags);
    return entry ? entry->dataObject : nullptr;
}

int32 GTree::indexOf(GTreeEntry* entry, uint32 iteratorFlags) {
    if (!entry) return -1;
    int32 index = 0;
    for (GTreeIterator it(this, iteratorFlags); !it.isDone(); index++)
        if (it.next() == entry) return index;
    return -1;
}

int32 GTree::indexOfObject(CmObject* object, uint32 iteratorFlags) {
    // As in findEntry, null would match entries without a data object.
    if (!object) return -1;
    int32 index = 0;
    for (GTreeIterator it(this, iteratorFlags); !it.isDone(); index++)
        if (it.next()->dataObject == object) return index;
    return -1;
}

bool GTree::getPath(GTreeEntry* entry, FString& out, char separator, GTreeEntry* upTo) {
    std::vector<GTreeEntry*> chain;
    // Climbs from the entry and leaves upTo out; if upTo is not above the entry, the climb runs on
    // to the root. For A, B, C one below the other the path of C is A/B/C, and with upTo at A it
    // is B/C.
    for (GTreeEntry* e = entry; e && e != upTo; e = e->getParentEntry())
        chain.push_back(e);
    bool first = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const char* text = getText(*it);
        // The output may already hold the first components when this gives up.
        if (!text) return false;
        // The first component replaces the old content. With no components at all, as when entry
        // is upTo, the output is left as it was and the answer is true.
        if (first)
            out.assign(text);
        else
            out.append(separator).append(text);
        first = false;
    }
    return true;
}

const char* GTree::pathText(GTreeEntry* entry) {
    const char* text = getText(entry);
    return text ? text : "";
}

GTreeEntry* GTree::findEntryByPath(const char* path, char separator, GTreeEntry* start, bool dontFill) {
    if (!path || !*path) return nullptr;
    FString rest(path);
    GTreeEntry* level = start;
    // Without a start the first component must be the text of the root. With a start the path
    // begins among its sub-entries and the start is not named in it.
    if (!level) {
        if (!root) return nullptr;
        const int32 cut = rest.findChar(separator);
        FString component(rest.str(), cut < 0 ? -1 : cut);
        if (component.compare(pathText(root)) != 0) return nullptr;
        if (cut < 0) return root;
        rest = FString(rest.str() + cut + 1);
        level = root;
    }
    // One level per component; the first sub-entry with the text decides.
    for (;;) {
        // A separator at the end of the path leaves nothing for the next level, so "A/" finds
        // nothing where "A" finds the root.
        if (rest.isEmpty()) return nullptr;
        // The fill lets the search reach entries not listed so far; dontFill limits it to what the
        // tree holds already.
        if (!dontFill) fill(level);
        const int32 cut = rest.findChar(separator);
        FString component(rest.str(), cut < 0 ? -1 : cut);
        GTreeEntry* found = nullptr;
        for (GTreeIterator it(this, level, GTreeIterator::kIterAnyEntry); !it.isDone();)
            if (GTreeEntry* sub = it.next(); component.compare(pathText(sub)) == 0) {
                found = sub;
                break;
            }
        // For "B/C" the first round finds B and goes on with "C", and the second has no separator
        // left and returns C. A missing component ends the search with null.
        if (!found || cut < 0) return found;
        rest = FString(rest.str() + cut + 1);
        level = found;
    }
}

void GTree::fillAll() {
    // The step to the next entry comes after the fill, so the walk can go down into the entries
    // just made.
    for (GTreeIterator it(this, GTreeIterator::kWalkAll); !it.isDone(); it.next())
        fill(it.current());
}

bool GTree::expandAll(bool expand) {
    for (GTreeIterator it(this, GTreeIterator::kWalkAll); !it.isDone(); it.next())
        if (expand || it.current() != root) setExpanded(it.current(), expand);
    return true;
}

void GTree::forgetFilled() {
    for (GTreeIterator it(this, GTreeIterator::kWalkAll); !it.isDone(); it.next()) {
        GTreeEntry* entry = it.current();
        // Reset for every entry on the walk, as the counts above a cleared folder no longer hold.
        entry->rowCount = -1;
        // Entries put in by other means than a fill are kept, because the informer would not bring
        // them back.
        if (!(entry->flags & GTreeEntry::kEntryFilled)) continue;
        // Done before the step to the next entry, so that the walk does not stand on one that was
        // released.
        entry->clearSubEntries();
        entry->flags &= ~GTreeEntry::kEntryExpanded;
    }
}

void GTree::invalidateRowCounts() {
    for (GTreeIterator it(this, GTreeIterator::kWalkObjects); !it.isDone();)
        it.next()->invalidateRowCount();
}

void GTree::sortAll() {
    if (!root) return;
    // Collected first and sorted afterwards, because sorting rearranges the lists the iterator
    // walks along.
    std::vector<GTreeEntry*> entries;
    for (GTreeIterator it(this, GTreeIterator::kWalkAll); !it.isDone();) {
        GTreeEntry* entry = it.next();
        // The root's sort key, with its direction, becomes that of every entry, since
        // compareSiblings reads it from each parent.
        if (entry != root) entry->sortKey = root->sortKey;
        entries.push_back(entry);
    }
    for (GTreeEntry* entry : entries)
        entry->sortSubEntries(this);
}

// --- storage forms ---

bool GTree::acceptsReadRoot(GTreeEntry* entry) const {
    // Stored data may name an entry that is already in use. Only one that is fresh and belongs to
    // no parent, or to this tree, may become the root.
    return entry->isFresh() && (!entry->parent || entry->parent == this);
}

bool GTree::write(FArchive& archive) {
    // Cleared before the flags are written, so a stored tree does not count as modified.
    flags &= ~kTreeModified;
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // A root filled by the informer can be filled again, so null is written in its place. The
    // object is written in either case, as read expects it ahead of the flags.
    GTreeEntry* stored = root && !(root->flags & GTreeEntry::kEntryFilled) ? root : nullptr;
    if (!archive.writeObject(stored)) return false;
    return archive.finishMembers(stream->writeInt32u(flags));
}

bool GTree::read(FArchive& archive) {
    const int32 version = archive.getVersion();
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // The old root goes before anything is read, so a failed read leaves the tree without it.
    releaseRoot();
    CmObject* object = archive.readObject("GTreeEntry");
    if (object) {
        auto* entry = static_cast<GTreeEntry*>(object);
        if (!acceptsReadRoot(entry)) {
            entry->release();
            return false;
        }
        root = entry;
        root->parent = this;
        root->claimed = true;
    }
    if (archive.getStatus() != FArchive::kStatusOk) return false;
    // A container tree is stored with class version 0 and its flags all the same: they are
    // passed over, not taken, so that what follows in the archive is read from its place.
    const bool flagsStored = version > 0 || isTypeOf("GContainerTree");
    if (flagsStored) {
        uint32 storedFlags = 0;
        if (!stream->readInt32u(&storedFlags)) return archive.finishMembers(false);
        // With version 0 the value has only been read to move the stream on, and the present flags
        // stay.
        if (version > 0) flags = storedFlags;
    }
    flags &= ~kTreeModified;
    // The count is not stored, so it resumes from the highest ID read. If that is the top of the
    // range, nextID looks for gaps.
    lastID = highestID();
    return archive.getStatus() == FArchive::kStatusOk;
}

bool GTree::storeAttributes(FAttributes& attributes) {
    // Here kTreeStoreFilled can ask for a filled root to be stored too, which write does not look
    // at.
    if (root && (!(root->flags & GTreeEntry::kEntryFilled) || (flags & kTreeStoreFilled)))
        attributes.setObject("Root", root, 0);
    attributes.setInt("Flags", flags & ~kTreeModified);
    flags &= ~kTreeModified;
    return true;
}

bool GTree::loadAttributes(FAttributes& attributes) {
    CmObject* object = attributes.getObject("Root", "GTreeEntry");
    if (!object) return false;
    auto* entry = static_cast<GTreeEntry*>(object);
    // The attributes handed back the entry the tree already has, so only the reference that came
    // with it is given up.
    if (entry == root) {
        entry->release();
    } else if (!acceptsReadRoot(entry)) {
        entry->release();
        return false;
    } else {
        // The old root is released only once the new one is accepted, so a refusal leaves the tree
        // as it was, unlike in read.
        releaseRoot();
        root = entry;
        root->parent = this;
    }
    uint32 storedFlags = 0;
    // Attributes without stored flags leave the present ones in force.
    if (attributes.getInt("Flags", storedFlags)) flags = storedFlags;
    flags &= ~kTreeModified;
    lastID = highestID();
    return true;
}
