#include "framework/object/CmAssociation.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmContainer.h"

#include <memory>

CM_IMPLEMENT_CLASS(CmAssociation, CmObject, 0)

namespace {

CmObject* cloneOf(const CmObject* object) {
    return object ? object->clone() : nullptr;
}

const CmAssociation* asAssociation(const CmObject* object) {
    return object && object->isKindOf("CmAssociation") ? static_cast<const CmAssociation*>(object) : nullptr;
}

} // namespace

CmAssociation::CmAssociation(const CmAssociation& other)
    : CmObject(other), key(cloneOf(other.key)), value(cloneOf(other.value)) {}

CmAssociation& CmAssociation::operator=(const CmAssociation& other) {
    if (&other != this) {
        key = cloneOf(other.key);
        value = cloneOf(other.value);
    }
    return *this;
}

bool CmAssociation::isEqual(const CmObject* other) const {
    const CmAssociation* that = asAssociation(other);
    return that && key && key->isEqual(that->key);
}

int32 CmAssociation::compare(const CmObject* other) const {
    const CmAssociation* that = asAssociation(other);
    if (!that || !key) return -1;
    return key->compare(that->key);
}

uint32 CmAssociation::hash(uint32 modulus) const {
    return key ? key->hash(modulus) : CmObject::hash(modulus);
}

bool CmAssociation::read(FArchive& archive) {
    // Both are always read, so that a null key leaves the stream at the next record.
    key = archive.readObject("CmObject", true);
    value = archive.readObject("CmObject", true);
    if (key && value) return true;
    releaseObject(key);
    releaseObject(value);
    key = value = nullptr;
    return false;
}

bool CmAssociation::write(FArchive& archive) {
    bool keyWritten = archive.writeObject(key, true);
    bool valueWritten = archive.writeObject(value, true);
    return keyWritten && valueWritten;
}

CmAssociation* CmAssociation::cast(CmObject* object) {
    return const_cast<CmAssociation*>(asAssociation(object));
}

bool CmAssociation::insertIntoDictionary(CmContainer& dictionary, CmObject* key, CmObject* value) {
    auto* association = new CmAssociation(key, value);
    if (!dictionary.add(association)) {
        delete association;
        return false;
    }
    // Under mode 2 the container took a reference of its own.
    if (dictionary.getOwnership() == CmContainer::kShared) association->release();
    return true;
}

void CmAssociation::releaseRemoved(const CmContainer& dictionary, CmAssociation* association, CmObject* storedKey,
                                   CmObject* storedValue) {
    dictionary.releaseElement(storedKey);
    dictionary.releaseElement(storedValue);
    // The container releases only under modes 1 and 2; the association is the dictionary's in all.
    const int16 mode = dictionary.getOwnership();
    if (mode != CmContainer::kOwning && mode != CmContainer::kShared) association->release();
}

void CmAssociation::releaseAllParts(const CmContainer& dictionary) {
    const int16 mode = dictionary.getOwnership();
    if (mode != CmContainer::kOwning && mode != CmContainer::kShared) return;
    std::unique_ptr<CmIterator> it(dictionary.newIterator());
    while (it && !it->isDone()) {
        auto* association = static_cast<CmAssociation*>(it->next());
        dictionary.releaseElement(association->key);
        dictionary.releaseElement(association->value);
    }
}

bool CmAssociation::replaceValue(const CmContainer& dictionary, CmAssociation* association, CmObject* value) {
    if (!association) return false;
    CmObject* old = association->value;
    dictionary.retainElement(value);
    association->value = value;
    dictionary.releaseElement(old);
    return true;
}

bool CmAssociation::readDictionary(CmContainer& dictionary, FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    dictionary.setOwnership(0);
    int16 mode = 0;
    int32 count = 0;
    // As the container base: the objects read have no other owner, so a mode that would never
    // release them (0, or one no writer makes) becomes owning.
    auto own = [&] {
        dictionary.setOwnership(mode == CmContainer::kShared ? CmContainer::kShared : CmContainer::kOwning);
    };
    // As the container base: a header cut short or a negative count is damaged data.
    if (!stream->readInt16(&mode) || !stream->readInt32(&count) || count < 0) {
        own();
        return false;
    }
    bool result = true;
    for (int32 i = 0; i < count; i++) {
        CmObject* obj = archive.readObject("CmObject", true);
        if (!obj) {
            result = false;
            break;
        }
        if (dictionary.add(obj)) continue;
        // A second reference to a stored association only gives its reference back; a new
        // association also gives back the key and value it read.
        if (!dictionary.containsPointer(obj) && obj->isKindOf("CmAssociation")) {
            auto* association = static_cast<CmAssociation*>(obj);
            releaseObject(association->key);
            releaseObject(association->value);
            association->key = association->value = nullptr;
        }
        obj->release();
    }
    own();
    return result;
}

void CmAssociation::copyDictionary(CmContainer& dictionary, const CmContainer& source) {
    if (&source == &dictionary) return;
    const int16 mode = source.getOwnership();
    dictionary.setOwnership(mode);
    std::unique_ptr<CmIterator> it(source.newIterator());
    while (it && !it->isDone()) {
        CmObject* element = it->next();
        if (!asAssociation(element)) continue;
        auto* association = static_cast<CmAssociation*>(element);
        if (mode == 2) {
            dictionary.add(association);
            continue;
        }
        // A clone owns clones of key and value; under mode 0 key and value stay the caller's.
        auto* copy = mode == 1 ? static_cast<CmAssociation*>(association->clone())
                               : new CmAssociation(association->key, association->value);
        if (dictionary.add(copy)) continue;
        if (mode == 1) {
            releaseObject(copy->key);
            releaseObject(copy->value);
        }
        copy->release();
    }
}

bool CmAssociation::loadDictionary(CmContainer& dictionary, FAttributes& attributes) {
    const int16 mode = CmStoredElements::storedMode(attributes);
    dictionary.setOwnership(mode);
    CmStoredElements elements(attributes);
    while (CmObject* element = elements.next()) {
        if (CmAssociation* association = cast(element)) {
            if (mode == CmContainer::kOwning) {
                auto* copy = static_cast<CmAssociation*>(association->clone());
                if (!dictionary.add(copy)) {
                    releaseObject(copy->key);
                    releaseObject(copy->value);
                    copy->release();
                }
            } else {
                insertIntoDictionary(dictionary, association->key, association->value);
            }
        }
        // The reference the set handed out.
        element->release();
    }
    return true;
}
