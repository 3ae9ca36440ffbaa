/*
 * Keeps references to shared preset objects so that a swap or change of one object reaches the
 * places that use it. Each pointer holds a reference on its target and is entered in one global
 * list, which registers as a dependent of a target once, however many pointers share it. A change
 * travels from the target to the list's update, from there to the owners of the pointers on it. A
 * multi preset is such an owner: it groups members through pointers, collects those that changed
 * and reports them together. A cloned multi preset holds its own clones directly instead and stays
 * outside this traffic.
 */
#include "framework/foundation/FPresetPointer.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <vector>

CM_IMPLEMENT_CLASS(FPresetPointer, CmObject, 0)
CM_IMPLEMENT_CLASS(FPresetPointerList, CmLinkedList, 0)
CM_IMPLEMENT_CLASS(FMultiPreset, CmObject, 0)

namespace {
// Made at load, so that it outlives every pointer of static objects made later.
FPresetPointerList& globalList = FPresetPointerList::getGlobal();
} // namespace

// --- FPresetPointer ---

FPresetPointer::FPresetPointer(CmObject* object, CmObject* pointerOwner) : owner(pointerOwner) {
    setTarget(object);
}

// The new pointer shares the target rather than cloning it. The target goes through setTarget, not
// an initialiser, so that the reference is counted and the pointer listed.
FPresetPointer::FPresetPointer(const FPresetPointer& other) : CmObject(other), owner(other.owner) {
    setTarget(other.target);
}

FPresetPointer::~FPresetPointer() {
    setTarget(nullptr);
    // A pointer whose target was cleared elsewhere is still listed.
    FPresetPointerList::getGlobal().removePointer(this);
}

// Moves this pointer alone and sends no update to owners. Counting leaves this pointer out, so
// zero means it is the first to arrive at an object or the last to leave it; the list registers or
// unregisters just then. With two pointers on A, moving one to B keeps the list registered with A
// and adds it to B.
void FPresetPointer::setTarget(CmObject* object) {
    if (object == target) return;
    FPresetPointerList& list = FPresetPointerList::getGlobal();
    if (!target) {
        if (list.countTargeting(object, this) == 0) object->addDependent(&list);
        target = object;
        object->addRef();
        // The pointer may still be listed with a null target after replaceEverywhere was given no
        // replacement; a second entry would count it twice.
        if (!list.containsPointer(this)) list.add(this);
        return;
    }
    CmObject* old = target;
    if (list.countTargeting(old, this) == 0) old->removeDependent(&list);
    if (object) {
        target = object;
        object->addRef();
        if (list.countTargeting(object, this) == 0) object->addDependent(&list);
    } else {
        list.remove(this);
        target = nullptr;
    }
    // The old target goes last: releasing it may destroy it, and the new one might be kept alive
    // by it until its own reference is taken.
    old->release();
}

void FPresetPointer::setOwner(CmObject* object, CmObject* newOwner) {
    owner = newOwner;
    setTarget(object);
}

// For a multi preset the target itself stays and its members are exchanged pairwise; otherwise the
// pointers elsewhere on the same target move along with this one. A pointer without a target stays
// empty.
void FPresetPointer::replaceTarget(CmObject* object, CmObject* except) {
    if (target && target->isKindOf("FMultiPreset"))
        FMultiPreset::replaceMembers(static_cast<FMultiPreset*>(target), object, except);
    else
        FPresetPointerList::getGlobal().replaceEverywhere(target, object, except);
}

bool FPresetPointer::storeAttributes(FAttributes& attributes) {
    if (target) attributes.setObject("Preset", target, 2);
    return true;
}

bool FPresetPointer::loadAttributes(FAttributes& attributes) {
    // Without a stored "Preset" the present target stays, whereas readTarget clears it on a null
    // object. Both drop the reference they were handed once setTarget has taken its own.
    if (CmObject* object = attributes.getObject("Preset", "CmObject")) {
        setTarget(object);
        object->release();
    }
    return true;
}

bool FPresetPointer::readTarget(FArchive& archive, const char* kind) {
    CmObject* object = archive.readObject(kind);
    setTarget(object);
    if (object) object->release();
    return true;
}

bool FPresetPointer::writeTarget(FArchive& archive) {
    return archive.writeObject(target);
}

// --- FPresetPointerList ---

FPresetPointerList::FPresetPointerList() {
    // Entries are not owned: a pointer takes itself off the list in its destructor.
    setOwnership(kNone);
}

FPresetPointerList& FPresetPointerList::getGlobal() {
    static FPresetPointerList list;
    return list;
}

void FPresetPointerList::addPointer(FPresetPointer* pointer) {
    if (!pointer) return;
    if (pointer->target && countTargeting(pointer->target, pointer) == 0) pointer->target->addDependent(this);
    add(pointer);
}

void FPresetPointerList::removePointer(FPresetPointer* pointer) {
    // A pointer no longer listed ends here, which lets the destructor call this after setTarget
    // has already removed it.
    if (!pointer || !remove(pointer)) return;
    if (pointer->target && countTargeting(pointer->target, pointer) == 0) pointer->target->removeDependent(this);
}

int32 FPresetPointerList::countTargeting(const CmObject* object, const FPresetPointer* ignored) const {
    // Null counts as no target, although listed pointers may have none.
    if (!object) return 0;
    int32 count = 0;
    for (int32 i = 0; i < getCount(); ++i) {
        auto* pointer = static_cast<FPresetPointer*>(at(i));
        if (pointer != ignored && pointer->target == object) ++count;
    }
    return count;
}

void FPresetPointerList::tellOwners(CmObject* object, int32 message, CmObject* except) {
    // Owners are gathered before the first is told, since an update may move pointers and alter
    // the list during the walk. An owner with two pointers on the object is told twice.
    std::vector<CmObject*> owners;
    for (int32 i = 0; i < getCount(); ++i) {
        auto* pointer = static_cast<FPresetPointer*>(at(i));
        if (pointer->target == object && pointer->owner && pointer->owner != except) owners.push_back(pointer->owner);
    }
    for (CmObject* owner : owners)
        owner->update(object, message);
}

// Moves each pointer on old to replacement, along with its reference: three pointers on A give B
// three references and take three from A. A null replacement leaves the pointers listed but empty,
// and their owners are not told.
void FPresetPointerList::replaceEverywhere(CmObject* old, CmObject* replacement, CmObject* except) {
    if (old == replacement) return;
    std::vector<CmObject*> owners;
    // Whether the list hears replacement already, before any pointer moves to it.
    const bool alreadyDependent = replacement && countTargeting(replacement, nullptr) > 0;
    if (old) {
        old->removeDependent(this);
        for (int32 i = 0; i < getCount(); ++i) {
            auto* pointer = static_cast<FPresetPointer*>(at(i));
            if (pointer->target != old) continue;
            pointer->target = replacement;
            if (replacement) replacement->addRef();
            old->release();
            if (pointer->owner && pointer->owner != except) owners.push_back(pointer->owner);
        }
    }
    if (!replacement) return;
    for (CmObject* owner : owners)
        owner->update(replacement, 1);
    // Checked again after the updates, because an owner may have moved its pointer elsewhere in
    // the meantime.
    if (!alreadyDependent && countTargeting(replacement, nullptr) > 0) replacement->addDependent(this);
}

void FPresetPointerList::update(CmObject* sender, int32 message) {
    tellOwners(sender, message, nullptr);
}

// --- FMultiPreset ---

FMultiPreset::FMultiPreset() {
    members.setOwnership(CmContainer::kOwning);
    // Holds bare pointers without references, so an object must leave this list before its member
    // entry goes.
    changedMembers.setOwnership(CmContainer::kNone);
}

FMultiPreset::FMultiPreset(const FMultiPreset& other) : FMultiPreset() {
    // Set before anything is added, as it decides how entries are read: objects themselves in a
    // copy, FPresetPointer entries otherwise.
    copy = true;
    for (int32 i = 0; i < other.members.getCount(); ++i)
        if (CmObject* member = other.memberObject(i))
            if (CmObject* copied = member->clone()) members.add(copied);
}

CmObject* FMultiPreset::memberObject(int32 index) const {
    CmObject* member = members.at(index);
    if (!member || copy) return member;
    return static_cast<FPresetPointer*>(member)->getTarget();
}

void FMultiPreset::addMember(CmObject* object) {
    if (copy) {
        object->addRef();
        members.add(object);
    } else {
        members.add(new FPresetPointer(object, this));
    }
}

// Takes over the caller's reference, unlike addMember, which leaves it with the caller.
void FMultiPreset::addPointerTo(CmObject* object) {
    if (!object) return;
    members.add(new FPresetPointer(object, this));
    object->release();
}

CmObject* FMultiPreset::getMember(int32 index) const {
    return memberObject(index);
}

// Accepts the entry itself or the object behind it. The object is struck from the changed ones
// first, since removing the entry may release its last reference.
bool FMultiPreset::removeMember(CmObject* member) {
    for (int32 i = 0; i < members.getCount(); ++i)
        if (members.at(i) == member || memberObject(i) == member) {
            changedMembers.remove(memberObject(i));
            return members.removeAt(i);
        }
    return false;
}

// A null container just asks whether anything has changed.
bool FMultiPreset::getChangedMembers(CmContainer* out) const {
    if (changedMembers.getCount() == 0) return false;
    if (out)
        for (int32 i = 0; i < changedMembers.getCount(); ++i)
            out->add(changedMembers.at(i));
    return true;
}

// Takes over the caller's reference to object. The exchange is not limited to this multi preset:
// other pointers on the same member move as well.
void FMultiPreset::replaceMember(int32 index, CmObject* object) {
    CmObject* member = memberObject(index);
    if (member && object) {
        if (member->isKindOf("FMultiPreset"))
            replaceMembers(static_cast<FMultiPreset*>(member), object, nullptr);
        else
            FPresetPointerList::getGlobal().replaceEverywhere(member, object, nullptr);
    }
    if (object) object->release();
    changed(1);
}

// Pairs members by position: with [A, B] and [C, D], pointers on A go to C and those on B to D,
// while multi keeps its identity. Nothing happens for a copy, for a replacement of another class
// or for differing counts. Passing multi as the exception spares it an update per member; owners
// of pointers on multi are told once at the end.
void FMultiPreset::replaceMembers(FMultiPreset* multi, CmObject* replacement, CmObject* except) {
    if (!multi || multi->copy || !replacement || !replacement->isKindOf("FMultiPreset")) return;
    auto* other = static_cast<FMultiPreset*>(replacement);
    if (other->members.getCount() != multi->members.getCount()) return;
    FPresetPointerList& list = FPresetPointerList::getGlobal();
    for (int32 i = 0; i < multi->members.getCount(); ++i) {
        CmObject* target = multi->memberObject(i);
        CmObject* newMember = other->memberObject(i);
        if (!target) continue;
        if (target->isKindOf("FMultiPreset"))
            replaceMembers(static_cast<FMultiPreset*>(target), newMember, multi);
        else
            list.replaceEverywhere(target, newMember, multi);
    }
    list.tellOwners(multi, 1, except);
}

// Order counts, and two empty members match. Whether either side is a copy makes no difference.
bool FMultiPreset::isEqual(const CmObject* other) const {
    if (!other || !other->isTypeOf(getClassName())) return false;
    auto* multi = static_cast<const FMultiPreset*>(other);
    if (multi->members.getCount() != members.getCount()) return false;
    for (int32 i = 0; i < members.getCount(); ++i) {
        CmObject* a = memberObject(i);
        CmObject* b = multi->memberObject(i);
        if (a != b && (!a || !a->isEqual(b))) return false;
    }
    return true;
}

// Reached through the pointer list, as this object owns its members' pointers. Two changes of A
// and one of B before onChanged leave A and B noted once each.
void FMultiPreset::update(CmObject* sender, int32 message) {
    if (!sender || sender == this) return;
    if (!changedMembers.containsPointer(sender)) changedMembers.add(sender);
    deferChanged(1);
}

void FMultiPreset::onChanged() {
    changedMembers.removeAll();
}

bool FMultiPreset::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    int16 isCopy = 0;
    int32 count = 0;
    if (!stream || !stream->readInt16(&isCopy) || !stream->readInt32(&count) || count < 0) return false;
    members.removeAll();
    copy = isCopy != 0;
    for (int32 i = 0; i < count; ++i) {
        CmObject* object = archive.readObject("CmObject");
        if (!object) {
            // A null object with a clean status is an empty member that was stored as such; it is
            // skipped, so fewer members than count may result.
            if (archive.getStatus() != 0) return false;
            continue;
        }
        addMember(object);
        object->release();
    }
    return true;
}

bool FMultiPreset::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeInt16(copy ? 1 : 0) || !stream->writeInt32(members.getCount())) return false;
    // Empty members are written too, because the count before them includes them.
    for (int32 i = 0; i < members.getCount(); ++i)
        if (!archive.writeObject(memberObject(i))) return false;
    return true;
}

bool FMultiPreset::storeAttributes(FAttributes& attributes) {
    attributes.setInt("IsCopy", copy ? 1 : 0);
    for (int32 i = 0; i < members.getCount(); ++i)
        if (CmObject* member = memberObject(i)) attributes.queueObject("Objects", member, false);
    return true;
}

bool FMultiPreset::loadAttributes(FAttributes& attributes) {
    int64 isCopy = 0;
    if (!attributes.getInt("IsCopy", isCopy)) return false;
    // The old entries go before the flag changes, since the flag tells how they are to be read.
    members.removeAll();
    copy = isCopy != 0;
    const int32 count = attributes.getListCount("Objects");
    for (int32 i = 0; i < count; ++i)
        if (CmObject* object = attributes.unqueueObject("Objects", "CmObject")) {
            addMember(object);
            object->release();
        }
    return true;
}
