#pragma once

#include "framework/attributes/FIntIDAttribute.h"
#include "framework/attributes/FStringIDAttribute.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmOrderedArray.h"

#include <type_traits>

// Keyed typed values in an owning container of key attributes (Attribute: FStringIDAttribute or
// FIntIDAttribute, Key its key type). The container decides order and lookup: a CmOrderedArray
// keeps the entries sorted by key and finds them by binary search, a CmArray keeps them in the
// order first stored and finds them by scanning. Keys are unique; storing under an existing key
// changes that entry in place. The container is made on the first store and is itself counted,
// so that several lists can share it.
//
// Marks of new entries: bit 0 of marks gives mark 1 (transient: not written), bit 1 mark 2.
template <class Attribute, class Key, class Container> class FAttributeList {
public:
    static constexpr bool kOrdered = std::is_base_of_v<CmOrderedArray, Container>;

    FAttributeList() = default;
    // Clones of the entries without FAttributeValue::kNotCopied, in order.
    FAttributeList(const FAttributeList& other) { copyEntries(other); }
    FAttributeList& operator=(const FAttributeList& other) {
        if (&other == this || (other.container && other.container == container)) return *this;
        if (!other.container) {
            releaseObject(container);
            container = nullptr;
            return *this;
        }
        if (container) container->removeAll();
        if (other.getCount() > 0) copyEntries(other);
        return *this;
    }
    ~FAttributeList() { releaseObject(container); }

    Container* getContainer() const { return container; }
    // Shares container (a reference is added); null drops the own one.
    void setContainer(Container* shared) {
        if (shared == container) return;
        if (shared) shared->incRef();
        releaseObject(container);
        container = shared;
    }
    // The container, made empty (owning, capacity 0, growth 10) when there is none.
    Container* makeContainer() {
        if (!container) {
            container = new Container(0, 10);
            container->setOwnership(CmContainer::kOwning);
        }
        return container;
    }

    int32 getCount() const { return container ? container->getCount() : 0; }
    bool isEmpty() const { return getCount() == 0; }
    Attribute* at(int32 index) const { return container ? static_cast<Attribute*>(container->at(index)) : nullptr; }

    Attribute* find(Key key) const { return at(indexOf(key)); }
    // The entry's position in the container, -1 when absent.
    int32 indexOf(Key key) const {
        if (!container) return -1;
        if constexpr (kOrdered) {
            // The first entry whose key is not below key.
            int32 low = 0, high = container->getCount();
            while (low < high) {
                const int32 mid = low + (high - low) / 2;
                if (at(mid)->compareKey(key) < 0)
                    low = mid + 1;
                else
                    high = mid;
            }
            return low < container->getCount() && at(low)->compareKey(key) == 0 ? low : -1;
        } else {
            const int32 count = container->getCount();
            for (int32 i = 0; i < count; i++)
                if (at(i)->compareKey(key) == 0) return i;
            return -1;
        }
    }

    // The entry's object, or the CmObject behind an interface entry; null for other kinds and
    // for an object not of kind (when given). No reference is added.
    CmObject* getObject(Key key, const char* kind = nullptr) const {
        Attribute* entry = find(key);
        if (!entry) return nullptr;
        CmObject* object = nullptr;
        if (entry->getKind() == FAttributeValue::kObject)
            object = entry->getObject();
        else if (entry->getKind() == FAttributeValue::kInterface)
            object = CmObject::fromUnknown(entry->getInterface());
        if (object && kind && !object->isKindOf(kind)) return nullptr;
        return object;
    }

    bool setInt(Key key, int64 v, uint32 marks = 0) {
        if (Attribute* entry = entryFor(key, marks)) entry->setInt(v);
        return true;
    }
    bool setFloat(Key key, double v, uint32 marks = 0) {
        if (Attribute* entry = entryFor(key, marks)) entry->setFloat(v);
        return true;
    }
    // Bit 0 of reference keeps the caller's pointer (see FAttributeValue::setString).
    bool setString(Key key, const char* text, uint32 reference = 0, uint32 marks = 0) {
        if (Attribute* entry = entryFor(key, marks)) entry->setString(text, (reference & 1) != 0);
        return true;
    }
    // ownershipKind 1 owned, 2 shared, else borrowed. A null object removes the entry.
    bool setObject(Key key, CmObject* object, int32 ownershipKind, uint32 marks = 0) {
        makeContainer();
        if (!object) {
            remove(key);
            return true;
        }
        if (Attribute* entry = entryFor(key, marks)) entry->setObject(object, ownershipFlags(ownershipKind));
        return true;
    }
    bool setInterface(Key key, FUnknown* object, int32 ownershipKind, uint32 marks = 0) {
        makeContainer();
        if (!object) {
            remove(key);
            return true;
        }
        if (Attribute* entry = entryFor(key, marks)) entry->setInterface(object, ownershipFlags(ownershipKind));
        return true;
    }
    // A new entry gets mark 1, and mark 2 as well when bit 1 of flags is set.
    bool setPointer(Key key, void* pointer, uint32 flags = 0) {
        if (Attribute* entry = entryFor(key, 1u | (flags & 2u))) entry->setPointer(pointer);
        return true;
    }

    // Adds an entry the caller made, taking over its reference; its key is not checked against
    // the keys present. False (the entry released) when the container refuses it.
    bool add(Attribute* entry) {
        if (makeContainer()->add(entry)) return true;
        entry->release();
        return false;
    }

    bool remove(Key key) {
        const int32 index = indexOf(key);
        return index >= 0 && container->removeAt(index);
    }
    void removeAll() {
        if (container) container->removeAll();
    }

    // int32 count of the entries without mark 1 and not raw pointers, then those entries.
    bool write(FArchive& archive) const {
        FStream* stream = archive.getStream();
        if (!stream) return false;
        const int32 count = getCount();
        int32 written = 0;
        for (int32 i = 0; i < count; i++)
            if (isWritten(*at(i))) written++;
        if (!stream->writeInt32(written)) return false;
        for (int32 i = 0; i < count; i++) {
            Attribute* entry = at(i);
            if (isWritten(*entry) && !entry->write(archive)) return false;
        }
        return true;
    }

    // Replaces the entries by those read. A count of 0 or less (or none) keeps the list. Entries
    // whose object cannot be made or read (-98, -97) are skipped; any other failure ends the read
    // with false. Each entry read consumes stream bytes, so a huge count ends with the data.
    bool read(FArchive& archive) {
        FStream* stream = archive.getStream();
        int32 count = 0;
        if (!stream || !stream->readInt32(&count) || count <= 0) return true;
        makeContainer()->removeAll();
        for (int32 i = 0; i < count; i++) {
            auto* entry = new Attribute;
            if (entry->read(archive)) {
                add(entry);
                continue;
            }
            entry->release();
            const int32 status = archive.getStatus();
            if (status != FArchive::kObjectReadFailed && status != FArchive::kObjectFailed) return false;
            archive.setStatus(FArchive::kStatusOk);
        }
        return true;
    }

private:
    static uint16 ownershipFlags(int32 kind) {
        return kind == 1 ? FAttributeValue::kOwned : (kind == 2 ? FAttributeValue::kShared : 0);
    }
    static bool isWritten(const Attribute& entry) {
        return !(entry.getFlags() & FAttributeValue::kMark1) && entry.getKind() != FAttributeValue::kPointer;
    }

    // The entry of key, made when absent; null only when the container refuses a new entry.
    Attribute* entryFor(Key key, uint32 marks) {
        if (Attribute* entry = find(key)) return entry;
        auto* entry = new Attribute(key, marks);
        return add(entry) ? entry : nullptr;
    }
    void copyEntries(const FAttributeList& other) {
        const int32 count = other.getCount();
        if (!other.container) return;
        makeContainer();
        for (int32 i = 0; i < count; i++) {
            Attribute* entry = other.at(i);
            if (!(entry->getFlags() & FAttributeValue::kNotCopied)) add(static_cast<Attribute*>(entry->clone()));
        }
    }

    Container* container = nullptr;
};

extern template class FAttributeList<FStringIDAttribute, const char*, CmOrderedArray>;
extern template class FAttributeList<FStringIDAttribute, const char*, CmArray>;
extern template class FAttributeList<FIntIDAttribute, int32, CmOrderedArray>;

// The named-value list: text keys, sorted.
using FNamedValueList = FAttributeList<FStringIDAttribute, const char*, CmOrderedArray>;
// The attribute tree's members: text keys in the order first stored.
using FMemberList = FAttributeList<FStringIDAttribute, const char*, CmArray>;
// ID-keyed property lists, sorted by the unsigned id.
using FIDValueList = FAttributeList<FIntIDAttribute, int32, CmOrderedArray>;
