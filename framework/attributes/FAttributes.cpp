#include "framework/attributes/FAttributes.h"

#include "framework/attributes/FAttrBuffer.h"
#include "framework/attributes/FBinArchive.h"
#include "framework/attributes/FFloatList.h"
#include "framework/attributes/FIntList.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FStringList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmBuffer.h"
#include "framework/object/CmHashTable.h"
#include "framework/object/CmString.h"

#include <cstdlib>
#include <cstring>
#include <new>

CM_IMPLEMENT_CLASS(FAttributes, CmObject, 0)

namespace {

// Attribute sets are archived as "Attributes"; both names make one.
FClass attributesAlias;

struct Registration {
    Registration() {
        FClass::registerAlias(&attributesAlias, FAttributes::getStaticClassInfo(), "Attributes");
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IAttributes::iid.getData(), FAttributes::create); });
    }
} registration;

// Writes a new tagged value over out, clearing what it held: the value's own assignment would
// always make an owned copy.
template <class... Args> void putTagged(FTaggedValue& out, Args... args) {
    out.~FTaggedValue();
    new (&out) FTaggedValue(args...);
}

FUnknown* unknownOf(CmObject* object) {
    return object;
}

int64 truncateToInt64(double v) {
    if (v != v) return 0;
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775807.0 - 1.0) return INT64_MIN;
    return int64(v);
}

bool isObjectMember(const FAttributeValue* value) {
    return value->getKind() == FAttributeValue::kObject || value->getKind() == FAttributeValue::kInterface;
}

// The object an entry stands for, or the object itself.
CmObject* resolved(CmObject* object) {
    if (object && object->isKindOf("FXmlObject")) return static_cast<FXmlObject*>(object)->getObject();
    return object;
}

// The bytes of a byte member.
bool bytesOf(CmObject* object, const void*& data, uint32& size) {
    if (!object) return false;
    if (object->isKindOf("FMemoryStream")) {
        auto* stream = static_cast<FMemoryStream*>(object);
        data = stream->getData();
        size = stream->getSize() > int64(UINT32_MAX) ? UINT32_MAX : uint32(stream->getSize());
        return true;
    }
    if (object->isKindOf("CmBuffer")) {
        auto* buffer = static_cast<CmBuffer*>(object);
        data = buffer->getData();
        size = buffer->getSize();
        return true;
    }
    if (object->isKindOf("FAttrBuffer")) {
        auto* buffer = static_cast<FAttrBuffer*>(object);
        data = buffer->getData();
        size = buffer->getSize();
        return true;
    }
    return false;
}

// The member name of an ID: its four bytes, lowest first.
struct IDName {
    explicit IDName(int32 id) {
        for (int i = 0; i < 4; i++)
            text[i] = char(uint32(id) >> (8 * i));
        text[4] = 0;
    }
    char text[5];
};

// The ID of a member name: its first four bytes, the first one lowest.
int32 idOfName(const char* name) {
    uint32 id = 0;
    for (int i = 0; i < 4 && name && name[i]; i++)
        id |= uint32(static_cast<unsigned char>(name[i])) << (8 * i);
    return int32(id);
}

template <class List, class KeyOf>
void loadMembersInto(const FAttributes& source, List& list, bool keepExisting, KeyOf keyOf) {
    for (int32 i = 0; i < source.getMemberCount(); i++) {
        FStringIDAttribute* member = source.getMember(i);
        auto key = keyOf(member->getKey());
        if (keepExisting && list.find(key)) continue;
        switch (member->getKind()) {
        case FAttributeValue::kInteger:
            list.setInt(key, member->getInt());
            break;
        case FAttributeValue::kFloat:
            list.setFloat(key, member->getFloat());
            break;
        case FAttributeValue::kString:
            list.setString(key, member->getString(), 0);
            break;
        case FAttributeValue::kObject:
        case FAttributeValue::kInterface: {
            CmObject* object = resolved(FAttributes::objectOf(member));
            if (!object) break;
            // Storing the object the entry holds already changes nothing: no reference to add.
            auto* present = list.find(key);
            if (present && present->getObject() == object) break;
            object->incRef();
            list.setObject(key, object, 1);
            break;
        }
        default:
            break;
        }
    }
}

template <class List, class NameOf> FAttributes* storeMembersOf(const List& list, NameOf nameOf) {
    FAttributes* nested = nullptr;
    for (int32 i = 0; i < list.getCount(); i++) {
        auto* entry = list.at(i);
        if ((entry->getFlags() & FAttributeValue::kMark1) || entry->getKind() == FAttributeValue::kPointer) continue;
        if (!nested) nested = new FAttributes;
        auto name = nameOf(entry->getKey());
        switch (entry->getKind()) {
        case FAttributeValue::kInteger:
            nested->setInt(name.text, entry->getInt());
            break;
        case FAttributeValue::kFloat:
            nested->setFloat(name.text, entry->getFloat());
            break;
        case FAttributeValue::kString:
            // A copy: the tree may outlive the list's text.
            nested->setString(name.text, entry->getString(), true);
            break;
        case FAttributeValue::kObject:
        case FAttributeValue::kInterface:
            nested->setObject(name.text, FAttributes::objectOf(entry), 0);
            break;
        default:
            break;
        }
    }
    return nested;
}

struct TextName {
    explicit TextName(const char* key) : text(key) {}
    const char* text;
};

// A text or bytes member that refers to memory of its maker gets a copy of its own; true when
// the member was of such a kind (nothing more to do for it).
bool copyBorrowedData(FStringIDAttribute* member) {
    if (member->getKind() == FAttributeValue::kString) {
        if (member->getFlags() & FAttributeValue::kReferenced) member->setString(member->getString(), false);
        return true;
    }
    CmObject* object = member->getKind() == FAttributeValue::kObject ? member->getObject() : nullptr;
    if (!object || !object->isTypeOf("FAttrBuffer")) return false;
    auto* bytes = static_cast<FAttrBuffer*>(object);
    auto* copy = new FMemoryStream;
    if (bytes->getData() && bytes->getSize() > 0) copy->write(bytes->getData(), int64(bytes->getSize()));
    member->setObject(copy, FAttributeValue::kOwned);
    return true;
}

} // namespace

// The sets on the way from the outermost set of a walk to the current one, by member array, so
// that a set holding itself (directly, or through a set sharing its array) is visited once.
struct FAttributes::Path {
    const CmArray* container;
    const Path* parent;

    bool contains(const FAttributes* set) const {
        const CmArray* wanted = set->members.getContainer();
        if (!wanted) return false;
        for (const Path* p = this; p; p = p->parent)
            if (p->container == wanted) return true;
        return false;
    }
};

// The state of one makeSelfContained call: the entries made so far, found by ID, and the objects
// recorded. Both are held until the call ends, so that no entry dangles after a failed branch
// and no address (the ID of an object) can be reused by a new object during the call.
struct FAttributes::Walk {
    CmHashTable entries{50};
    CmArray recorded{0, 10};
    Walk() {
        entries.setOwnership(CmContainer::kShared);
        recorded.setOwnership(CmContainer::kShared);
    }
};

FAttributes::FAttributes(const FAttributes& other) : CmObject(other), IAttributes() {
    if (!other.members.getContainer()) return;
    members.makeContainer();
    for (int32 i = 0; i < other.members.getCount(); i++) {
        FStringIDAttribute* member = other.members.at(i);
        if (!(member->getFlags() & FAttributeValue::kMark2))
            members.add(static_cast<FStringIDAttribute*>(member->clone()));
    }
}

FAttributes::~FAttributes() = default;

FUnknown* FAttributes::create() {
    return static_cast<IAttributes*>(new FAttributes);
}

int32 FAttributes::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IAttributes)
    return CmObject::queryInterface(iid, obj);
}

// The binary attribute form on the archive's stream; objects stored through the archive itself
// are read with it.
bool FAttributes::read(FArchive& archive) {
    if (!archive.getStream()) return false;
    FBinArchive binary(archive.getStream(), false, &archive);
    return binary.readTree(*this);
}

bool FAttributes::write(FArchive& archive) {
    if (!archive.getStream()) return false;
    FBinArchive binary(archive.getStream(), true, nullptr);
    return binary.writeAttributes(*this);
}

bool FAttributes::storeAttributes(FAttributes& target) {
    if (&target != this) target.members.setContainer(members.makeContainer());
    return true;
}

bool FAttributes::loadAttributes(FAttributes& source) {
    if (&source != this) members.setContainer(source.members.makeContainer());
    return true;
}

CmObject* FAttributes::objectOf(const FAttributeValue* value) {
    if (!value) return nullptr;
    if (value->getKind() == FAttributeValue::kObject) return value->getObject();
    if (value->getKind() == FAttributeValue::kInterface) return CmObject::fromUnknown(value->getInterface());
    return nullptr;
}

CmObject* FAttributes::memberObject(const char* name, const char* kind) const {
    return members.getObject(name, kind);
}

// Single members.

bool FAttributes::setInt(const char* name, int64 value) {
    return members.setInt(name, value);
}

bool FAttributes::setFloat(const char* name, double value) {
    return members.setFloat(name, value);
}

bool FAttributes::setString(const char* name, const char* text, bool copy) {
    return members.setString(name, text, copy ? 0 : 1);
}

bool FAttributes::setString(const char* name, const FTypes::String& text, bool copy) {
    return members.setString(name, text.str(), copy ? 0 : 1);
}

bool FAttributes::setObject(const char* name, CmObject* object, int32 mode) {
    if (!object) return true;
    return members.setObject(name, object, mode);
}

bool FAttributes::setAttributes(const char* name, FAttributes* attributes, int32 mode) {
    if (!attributes) {
        members.remove(name);
        return true;
    }
    return members.setObject(name, attributes, mode);
}

bool FAttributes::setBinary(const char* name, const void* data, uint32 size, bool copy) {
    if (!data && size > 0) return false;
    CmObject* bytes = copy ? static_cast<CmObject*>(new CmBuffer(data, size)) : new FAttrBuffer(data, size);
    return members.setObject(name, bytes, 1);
}

bool FAttributes::storeObject(const char* name, CmObject* object) {
    if (!object) return false;
    auto* stored = new FAttributes;
    if (!object->storeAttributes(*stored)) {
        stored->release();
        return false;
    }
    // The object may have stored its own text or bytes without copy (a string does): the set
    // must not depend on the object living on.
    for (int32 i = 0; i < stored->getMemberCount(); i++)
        copyBorrowedData(stored->getMember(i));
    return setAttributes(name, stored, 1);
}

bool FAttributes::restoreObject(const char* name, CmObject* object) {
    FAttributes* stored = getAttributes(name);
    return stored && object && object->loadAttributes(*stored);
}

bool FAttributes::contains(const char* name) const {
    return members.find(name) != nullptr;
}

bool FAttributes::remove(const char* name) {
    return members.remove(name);
}

bool FAttributes::removeAll() {
    members.removeAll();
    return true;
}

// Getters.

bool FAttributes::numberOf(const FAttributeValue* value, int64& out) const {
    switch (value->getKind()) {
    case FAttributeValue::kInteger:
        out = value->getInt();
        return true;
    case FAttributeValue::kFloat:
        out = truncateToInt64(value->getFloat());
        return true;
    case FAttributeValue::kString: {
        const char* text = value->getString();
        if (!text) return false;
        out = FAttributeValue::parseInt(text);
        return true;
    }
    default:
        return false;
    }
}

bool FAttributes::getInt(const char* name, int64& out) const {
    FStringIDAttribute* member = members.find(name);
    int64 v = 0;
    if (!member || !numberOf(member, v)) return false;
    out = v;
    return true;
}

namespace {
template <class T> bool narrowed(const FAttributes& set, const char* name, T& out) {
    int64 v = 0;
    if (!set.getInt(name, v)) return false;
    out = T(v);
    return true;
}
} // namespace

bool FAttributes::getInt(const char* name, int32& out) const {
    return narrowed(*this, name, out);
}
bool FAttributes::getInt(const char* name, uint32& out) const {
    return narrowed(*this, name, out);
}
bool FAttributes::getInt(const char* name, int16& out) const {
    return narrowed(*this, name, out);
}
bool FAttributes::getInt(const char* name, uint16& out) const {
    return narrowed(*this, name, out);
}
bool FAttributes::getInt(const char* name, int8& out) const {
    return narrowed(*this, name, out);
}
bool FAttributes::getInt(const char* name, uint8& out) const {
    return narrowed(*this, name, out);
}

int64 FAttributes::getInt(const char* name) const {
    int64 v = 0;
    getInt(name, v);
    return v;
}

bool FAttributes::getBool(const char* name, bool& out) const {
    int64 v = 0;
    if (!getInt(name, v)) return false;
    out = v > 0;
    return true;
}

bool FAttributes::getFloat(const char* name, double& out) const {
    FStringIDAttribute* member = members.find(name);
    if (!member) return false;
    switch (member->getKind()) {
    case FAttributeValue::kFloat:
        out = member->getFloat();
        return true;
    case FAttributeValue::kInteger:
        out = double(member->getInt());
        return true;
    case FAttributeValue::kString: {
        double v = 0;
        if (!FAttributeValue::parseFloat(member->getString(), v)) return false;
        out = v;
        return true;
    }
    default:
        return false;
    }
}

bool FAttributes::getFloat(const char* name, float& out) const {
    double v = 0;
    if (!getFloat(name, v)) return false;
    out = float(v);
    return true;
}

double FAttributes::getFloat(const char* name) const {
    double v = 0;
    getFloat(name, v);
    return v;
}

const char* FAttributes::getString(const char* name) const {
    FStringIDAttribute* member = members.find(name);
    return member ? member->getString() : nullptr;
}

bool FAttributes::getString(const char* name, FTypes::String& out) const {
    const char* text = getString(name);
    if (!text) return false;
    out.assign(text);
    return true;
}

CmObject* FAttributes::getObject(const char* name, const char* kind) const {
    CmObject* object = resolved(memberObject(name));
    if (!object || (kind && !object->isKindOf(kind))) return nullptr;
    object->incRef();
    return object;
}

FAttributes* FAttributes::getAttributes(const char* name) const {
    return static_cast<FAttributes*>(memberObject(name, "FAttributes"));
}

FAttributes* FAttributes::getObjectAttributes(const char* name) const {
    auto* entry = static_cast<FXmlObject*>(memberObject(name, "FXmlObject"));
    return entry ? entry->getAttributes() : nullptr;
}

const void* FAttributes::getBinary(const char* name) const {
    const void* data = nullptr;
    uint32 size = 0;
    return bytesOf(memberObject(name), data, size) ? data : nullptr;
}

uint32 FAttributes::getBinarySize(const char* name) const {
    const void* data = nullptr;
    uint32 size = 0;
    return bytesOf(memberObject(name), data, size) ? size : 0;
}

bool FAttributes::copyBinary(const char* name, void* destination, uint32 size) const {
    const void* data = nullptr;
    uint32 available = 0;
    if (!bytesOf(memberObject(name), data, available) || available < size) return false;
    if (size == 0) return true;
    if (!destination || !data) return false;
    std::memcpy(destination, data, size);
    return true;
}

// Lists.

FAttrList* FAttributes::listOf(const char* name, const char* className) const {
    return static_cast<FAttrList*>(memberObject(name, className));
}

FAttrList* FAttributes::makeList(const char* name, const char* className, FAttrList* (*make)()) {
    if (FAttrList* list = listOf(name, className)) return list;
    FAttrList* list = make();
    members.setObject(name, list, 1);
    return list;
}

bool FAttributes::queueInt(const char* name, int64 value) {
    auto* list = static_cast<FIntList*>(makeList(name, "FIntList", []() -> FAttrList* { return new FIntList; }));
    return list->add(value);
}

bool FAttributes::queueFloat(const char* name, double value) {
    auto* list = static_cast<FFloatList*>(makeList(name, "FFloatList", []() -> FAttrList* { return new FFloatList; }));
    return list->add(value);
}

bool FAttributes::queueString(const char* name, const char* text, bool copy) {
    if (!text) return false;
    auto* list = static_cast<FStringList*>(listOf(name, "FStringList"));
    if (list && list->ownsTexts() != copy) return false;
    if (!list) {
        list = new FStringList(copy);
        members.setObject(name, list, 1);
    }
    return list->add(text);
}

bool FAttributes::queueObject(const char* name, CmObject* object, bool owned) {
    if (!object) return false;
    auto* list = static_cast<FObjectList*>(listOf(name, "FObjectList"));
    if (list && list->isOwning() != owned) return false;
    if (!list) {
        list = new FObjectList(owned);
        members.setObject(name, list, 1);
    }
    return list->add(object);
}

bool FAttributes::queueAttributes(const char* name, FAttributes* attributes) {
    if (!attributes) return false;
    auto* list = static_cast<FSubList*>(makeList(name, "FSubList", []() -> FAttrList* { return new FSubList; }));
    return list->add(attributes);
}

bool FAttributes::queueStoredObject(const char* name, CmObject* object, bool detach) {
    if (!object) return false;
    auto* stored = new FAttributes;
    if (!object->storeAttributes(*stored)) {
        stored->release();
        return false;
    }
    if (detach) stored->makeSelfContained();
    if (queueAttributes(name, stored)) return true;
    stored->release();
    return false;
}

bool FAttributes::unqueueNumber(const char* name, int64& out) {
    auto* list = static_cast<FIntList*>(listOf(name, "FIntList"));
    if (!list) return false;
    const int32 index = list->takeReadIndex();
    return index >= 0 && list->get(index, out);
}

bool FAttributes::unqueueInt(const char* name, int64& out) {
    return unqueueNumber(name, out);
}

bool FAttributes::unqueueInt(const char* name, int32& out) {
    int64 v = 0;
    if (!unqueueNumber(name, v)) return false;
    out = int32(v);
    return true;
}

bool FAttributes::unqueueInt(const char* name, int16& out) {
    int64 v = 0;
    if (!unqueueNumber(name, v)) return false;
    out = int16(v);
    return true;
}

bool FAttributes::unqueueFloat(const char* name, double& out) {
    auto* list = static_cast<FFloatList*>(listOf(name, "FFloatList"));
    if (!list) return false;
    const int32 index = list->takeReadIndex();
    return index >= 0 && list->get(index, out);
}

bool FAttributes::unqueueString(const char* name, FTypes::String& out) {
    auto* list = static_cast<FStringList*>(listOf(name, "FStringList"));
    if (!list) return false;
    const int32 index = list->takeReadIndex();
    if (index < 0) return false;
    out.assign(list->get(index));
    return true;
}

CmObject* FAttributes::unqueueObject(const char* name, const char* kind) {
    auto* list = static_cast<FObjectList*>(listOf(name, "FObjectList"));
    if (!list) return nullptr;
    const int32 index = list->takeReadIndex();
    if (index < 0) return nullptr;
    CmObject* object = resolved(list->get(index));
    if (!object || (kind && !object->isKindOf(kind))) return nullptr;
    object->incRef();
    return object;
}

FAttributes* FAttributes::unqueueAttributes(const char* name) {
    auto* list = static_cast<FSubList*>(listOf(name, "FSubList"));
    if (!list) return nullptr;
    const int32 index = list->takeReadIndex();
    FAttributes* element = index >= 0 ? list->get(index) : nullptr;
    if (element) element->incRef();
    return element;
}

bool FAttributes::unqueueStoredObject(const char* name, CmObject* object) {
    if (!object) return false;
    FAttributes* element = unqueueAttributes(name);
    if (!element) return false;
    const bool loaded = object->loadAttributes(*element);
    element->release();
    return loaded;
}

int32 FAttributes::getListCount(const char* name) const {
    FAttrList* list = listOf(name, "FAttrList");
    return list ? list->getCount() : 0;
}

bool FAttributes::rewindList(const char* name) {
    FAttrList* list = listOf(name, "FAttrList");
    if (!list) return false;
    list->rewind();
    return true;
}

void FAttributes::rewindLists() {
    rewindLists(nullptr);
}

void FAttributes::rewindLists(const Path* parents) {
    const Path here{members.getContainer(), parents};
    for (int32 i = 0; i < members.getCount(); i++) {
        CmObject* object = members.at(i)->getObject();
        if (!object) continue;
        if (object->isKindOf("FAttributes")) {
            auto* nested = static_cast<FAttributes*>(object);
            if (!here.contains(nested)) nested->rewindLists(&here);
        } else if (object->isKindOf("FSubList")) {
            auto* list = static_cast<FSubList*>(object);
            list->rewind();
            for (int32 j = 0; j < list->getCount(); j++)
                if (!here.contains(list->get(j))) list->get(j)->rewindLists(&here);
        } else if (object->isKindOf("FAttrList")) {
            static_cast<FAttrList*>(object)->rewind();
        }
    }
}

// Named-value lists.

bool FAttributes::loadAdditionalAttributes(FNamedValueList& list, const char* name, bool keepExisting) {
    FAttributes* nested = getAttributes(name ? name : kAdditionalAttributes);
    if (!nested) return false;
    loadMembersInto(*nested, list, keepExisting, [](const char* key) { return key; });
    return true;
}

bool FAttributes::loadAdditionalAttributes(FIDValueList& list, const char* name, bool keepExisting) {
    FAttributes* nested = getAttributes(name ? name : kAdditionalAttributes);
    if (!nested) return false;
    loadMembersInto(*nested, list, keepExisting, idOfName);
    return true;
}

bool FAttributes::storeAdditionalAttributes(const FNamedValueList& list, const char* name) {
    if (FAttributes* nested = storeMembersOf(list, [](const char* key) { return TextName(key); }))
        setAttributes(name ? name : kAdditionalAttributes, nested, 1);
    return true;
}

bool FAttributes::storeAdditionalAttributes(const FIDValueList& list, const char* name) {
    if (FAttributes* nested = storeMembersOf(list, [](int32 key) { return IDName(key); }))
        setAttributes(name ? name : kAdditionalAttributes, nested, 1);
    return true;
}

// Path look-ups.

namespace {

// The nested set a member stands for: a set, or the stored attributes of an entry.
FAttributes* candidateOf(CmObject* object) {
    if (!object) return nullptr;
    if (object->isKindOf("FAttributes")) return static_cast<FAttributes*>(object);
    if (object->isKindOf("FXmlObject")) return static_cast<FXmlObject*>(object)->getAttributes();
    return nullptr;
}

// The part of path before its first '|' and the part after it; both the whole path without one.
struct PathSplit {
    explicit PathSplit(const char* path) {
        const char* bar = std::strchr(path, '|');
        head.assign(path, bar ? int32(bar - path) : -1);
        rest = bar ? bar + 1 : path;
    }
    FString head;
    const char* rest;
};

} // namespace

FAttributes* FAttributes::findAttributes(const char* path) const {
    return const_cast<FAttributes*>(findAttributes(path, nullptr));
}

const FAttributes* FAttributes::findAttributes(const char* path, const Path* parents) const {
    if (!path) return nullptr;
    const Path here{members.getContainer(), parents};
    const PathSplit split(path);
    const char* search = path;
    for (int32 i = 0; i < members.getCount(); i++) {
        FStringIDAttribute* member = members.at(i);
        if (!isObjectMember(member)) continue;
        CmObject* object = objectOf(member);
        FAttributes* candidate = candidateOf(object);
        if (candidate && member->getName().compare(search, 0) == 0) return candidate;
        if (member->getName().compare(split.head, 0) == 0) search = split.rest;
        if (candidate) {
            if (!here.contains(candidate))
                if (const FAttributes* hit = candidate->findAttributes(search, &here)) return hit;
        } else if (object && object->isKindOf("FSubList")) {
            auto* list = static_cast<FSubList*>(object);
            const FAttributes* hit = nullptr;
            for (int32 j = 0; j < list->getCount() && !hit; j++)
                if (!here.contains(list->get(j))) hit = list->get(j)->findAttributes(search, &here);
            list->rewind();
            if (hit) return hit;
        }
    }
    return nullptr;
}

bool FAttributes::findValue(const char* path, FTaggedValue& out) const {
    return findValue(path, out, nullptr);
}

bool FAttributes::findValue(const char* path, FTaggedValue& out, const Path* parents) const {
    if (!path) return false;
    const Path here{members.getContainer(), parents};
    const PathSplit split(path);
    const char* search = path;
    for (int32 i = 0; i < members.getCount(); i++) {
        FStringIDAttribute* member = members.at(i);
        if (!isObjectMember(member)) {
            if (member->getName().compare(search, 0) != 0) continue;
            switch (member->getKind()) {
            case FAttributeValue::kInteger:
                putTagged(out, member->getInt());
                break;
            case FAttributeValue::kFloat:
                putTagged(out, member->getFloat());
                break;
            case FAttributeValue::kString:
                putTagged(out, member->getString(), false);
                break;
            default:
                break;
            }
            return true;
        }
        CmObject* object = objectOf(member);
        FAttributes* candidate = candidateOf(object);
        if (member->getName().compare(split.head, 0) == 0) search = split.rest;
        if (candidate) {
            if (!here.contains(candidate) && candidate->findValue(search, out, &here)) return true;
        } else if (object && object->isKindOf("FSubList")) {
            auto* list = static_cast<FSubList*>(object);
            bool hit = false;
            for (int32 j = 0; j < list->getCount() && !hit; j++)
                if (!here.contains(list->get(j))) hit = list->get(j)->findValue(search, out, &here);
            list->rewind();
            if (hit) return true;
        }
    }
    return false;
}

// Self-contained trees.

bool FAttributes::makeSelfContained() {
    Walk walk;
    return makeSelfContained(walk, nullptr);
}

CmObject* FAttributes::entryFor(CmObject* object, Walk& walk, const Path* path) {
    const uint64 id = FXmlObject::identityOf(object);
    FXmlReference probe(id);
    if (walk.entries.find(&probe)) return new FXmlReference(id);

    // Entered before the object's state is recorded, so that an object graph that leads back to
    // this object gives a reference instead of recording it again without end.
    auto* instance = new FXmlInstance(id, FXmlObject::persistentNameOf(object), nullptr);
    walk.entries.add(instance);
    walk.recorded.add(object);

    auto* stored = new FAttributes;
    bool recorded = object->storeAttributes(*stored);
    if (recorded && !path->contains(stored)) recorded = stored->makeSelfContained(walk, path);
    if (!recorded) {
        stored->release();
        walk.entries.remove(instance);
        instance->release();
        return nullptr;
    }
    instance->setAttributes(stored);
    return instance;
}

bool FAttributes::makeSelfContained(Walk& walk, const Path* parents) {
    const Path here{members.getContainer(), parents};
    for (int32 i = 0; i < members.getCount(); i++) {
        FStringIDAttribute* member = members.at(i);
        // Held while it is processed: recording an object may run foreign code.
        member->incRef();
        const bool ok = makeMemberSelfContained(member, walk, here);
        member->release();
        if (!ok) return false;
    }
    return true;
}

bool FAttributes::makeMemberSelfContained(FStringIDAttribute* member, Walk& walk, const Path& here) {
    if (copyBorrowedData(member) || member->getKind() != FAttributeValue::kObject) return true;
    CmObject* object = member->getObject();
    if (!object) return true;

    if (object->isKindOf("FAttrList")) {
        auto* list = static_cast<FAttrList*>(object);
        if (list->getCount() == 0) return true;
        list->rewind();
        if (object->isKindOf("FObjectList")) {
            auto* old = static_cast<FObjectList*>(object);
            auto* fresh = new FObjectList(true);
            for (int32 j = 0; j < old->getCount(); j++) {
                CmObject* element = old->get(j);
                CmObject* entry = nullptr;
                if (element->isKindOf("FXmlObject")) {
                    element->incRef();
                    entry = element;
                } else {
                    entry = entryFor(element, walk, &here);
                }
                if (!entry) {
                    fresh->release();
                    return false;
                }
                fresh->add(entry);
            }
            member->setObject(fresh, FAttributeValue::kOwned);
        } else if (object->isKindOf("FSubList")) {
            auto* sub = static_cast<FSubList*>(object);
            for (int32 j = 0; j < sub->getCount(); j++) {
                FAttributes* element = sub->get(j);
                element->incRef();
                if (!here.contains(element)) element->makeSelfContained(walk, &here);
                element->release();
            }
            sub->rewind();
        } else if (object->isKindOf("FStringList")) {
            static_cast<FStringList*>(object)->makeOwning();
        }
        return true;
    }
    if (object->isTypeOf("CmBuffer") || object->isTypeOf("FMemoryStream")) return true;
    if (object->isKindOf("FAttributes")) {
        auto* nested = static_cast<FAttributes*>(object);
        return here.contains(nested) || nested->makeSelfContained(walk, &here);
    }
    if (object->isKindOf("FXmlObject")) return true;
    CmObject* entry = entryFor(object, walk, &here);
    if (!entry) return false;
    member->setObject(entry, FAttributeValue::kOwned);
    return true;
}

// IAttributes.

int32 FAttributes::set(const char* name, FTaggedValue& value) {
    switch (value.getType() & 0x0F) {
    case FTaggedValue::kInteger:
        setInt(name, value.getInt());
        return kResultOk;
    case FTaggedValue::kFloat:
        setFloat(name, value.getFloat());
        return kResultOk;
    case FTaggedValue::kString:
        setString(name, value.getString(), true);
        return kResultOk;
    case FTaggedValue::kObject:
        break;
    default:
        return kResultFalse;
    }
    FUnknown* unknown = value.getObject();
    if (!unknown) return kResultFalse;
    const bool owned = value.isOwned();
    FStringIDAttribute* present = members.find(name);
    CmObject* object = CmObject::fromUnknown(unknown);
    if (object) {
        // Storing the object held already changes nothing; the value keeps its reference.
        if (present && present->getObject() == object) return kResultOk;
        if (owned) {
            object->incRef();
            setObject(name, object, 1);
            putTagged(value, unknown, false); // gives up the value's reference
        } else {
            setObject(name, object, 0);
        }
        return kResultOk;
    }
    // Another component's object: an interface member that holds a reference of its own.
    if (present && present->getInterface() == unknown) return kResultOk;
    members.setInterface(name, unknown, 2);
    if (owned) putTagged(value, unknown, false);
    return kResultOk;
}

int32 FAttributes::queue(const char* name, FTaggedValue& value) {
    switch (value.getType() & 0x0F) {
    case FTaggedValue::kInteger:
        return queueInt(name, value.getInt()) ? kResultOk : kResultFalse;
    case FTaggedValue::kFloat:
        return queueFloat(name, value.getFloat()) ? kResultOk : kResultFalse;
    case FTaggedValue::kString:
        return queueString(name, value.getString(), true) ? kResultOk : kResultFalse;
    case FTaggedValue::kObject:
        break;
    default:
        return kResultFalse;
    }
    FUnknown* unknown = value.getObject();
    CmObject* object = CmObject::fromUnknown(unknown);
    if (!object) return kResultFalse;
    const bool owned = value.isOwned();
    if (object->isKindOf("FAttributes")) {
        // The list gets a reference: the value's own when it carries one.
        object->incRef();
        if (!queueAttributes(name, static_cast<FAttributes*>(object))) {
            object->release();
            return kResultFalse;
        }
    } else if (owned) {
        object->incRef();
        if (!queueObject(name, object, true)) {
            object->release();
            return kResultFalse;
        }
    } else if (!queueObject(name, object, false)) {
        return kResultFalse;
    }
    if (owned) putTagged(value, unknown, false);
    return kResultOk;
}

int32 FAttributes::setBinaryData(const char* name, const void* data, uint32 size, bool copy) {
    setBinary(name, data, size, copy);
    return kResultOk;
}

int32 FAttributes::get(const char* name, FTaggedValue& value) {
    FStringIDAttribute* member = members.find(name);
    if (!member) return kResultFalse;
    switch (member->getKind()) {
    case FAttributeValue::kInteger:
        putTagged(value, member->getInt());
        return kResultOk;
    case FAttributeValue::kFloat:
        putTagged(value, member->getFloat());
        return kResultOk;
    case FAttributeValue::kString:
        putTagged(value, member->getString(), false);
        return kResultOk;
    case FAttributeValue::kObject: {
        CmObject* object = resolved(member->getObject());
        if (!object) return kResultFalse;
        putTagged(value, unknownOf(object), false);
        return kResultOk;
    }
    case FAttributeValue::kInterface: {
        FUnknown* unknown = member->getInterface();
        if (!unknown) return kResultFalse;
        putTagged(value, unknown, false);
        return kResultOk;
    }
    default:
        return kResultFalse;
    }
}

int32 FAttributes::unqueue(const char* name, FTaggedValue& value) {
    CmObject* object = memberObject(name, "FAttrList");
    if (!object) return kResultFalse;
    if (object->isKindOf("FIntList")) {
        int64 v = 0;
        if (!unqueueInt(name, v)) return kResultFalse;
        putTagged(value, v);
        return kResultOk;
    }
    if (object->isKindOf("FFloatList")) {
        double v = 0;
        if (!unqueueFloat(name, v)) return kResultFalse;
        putTagged(value, v);
        return kResultOk;
    }
    if (object->isKindOf("FStringList")) {
        auto* list = static_cast<FStringList*>(object);
        const int32 index = list->takeReadIndex();
        if (index < 0) return kResultFalse;
        putTagged(value, list->get(index), false);
        return kResultOk;
    }
    if (object->isKindOf("FSubList")) {
        FAttributes* element = unqueueAttributes(name);
        if (!element) return kResultFalse;
        putTagged(value, static_cast<FUnknown*>(static_cast<IAttributes*>(element)), true);
        return kResultOk;
    }
    if (object->isKindOf("FObjectList")) {
        CmObject* element = unqueueObject(name);
        if (!element) return kResultFalse;
        int32 result = kResultOk;
        if (element->isKindOf("CmString")) {
            auto* text = static_cast<CmString*>(element);
            if (text->getText()) {
                // The text leaves the string; the value frees it with array delete.
                char* buffer = text->detachBuffer();
                putTagged(value, static_cast<const char*>(FStringList::copyText(buffer)), true);
                std::free(buffer);
            } else {
                result = kResultFalse;
            }
        } else {
            putTagged(value, unknownOf(element), false);
        }
        element->release();
        return result;
    }
    return kResultFalse;
}

int32 FAttributes::getQueueItemCount(const char* name) {
    return getListCount(name);
}

int32 FAttributes::resetQueue(const char* name) {
    return rewindList(name) ? kResultOk : kResultFalse;
}

int32 FAttributes::resetAllQueues() {
    rewindLists();
    return kResultOk;
}

int32 FAttributes::getBinaryData(const char* name, void* buffer, uint32 size) {
    return copyBinary(name, buffer, size) ? kResultOk : kResultFalse;
}

uint32 FAttributes::getBinaryDataSize(const char* name) {
    return getBinarySize(name);
}
