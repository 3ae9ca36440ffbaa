/*
 * Keeps a linked list of CmString entries and uses the inherited integer as the index of the
 * selected one. Methods that add or remove entries also adjust the range, so that the maximum is
 * the last index, or -1 for an empty list. Text lookups for selecting search only inside the
 * current range, which may be narrower than the list. Entries belong to the list, and a new one
 * that the container refuses is released by the method that made it.
 */
#include "framework/ui/values/UStringListValue.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmString.h"

CM_IMPLEMENT_CLASS(UStringListValue, UIntDefValue, 0)

UStringListValue::UStringListValue(const char* const* texts) : UIntDefValue(-1, -1, 0) {
    // Ownership is set before the first entry is added, so that the container is already the owner
    // when addStrings fills it.
    entries.setOwnership(CmContainer::kOwning);
    addStrings(texts);
    setStyle(3);
}

UStringListValue::UStringListValue(const UStringListValue& other) : UIntDefValue(other), entries(other.entries) {}

UStringListValue::~UStringListValue() = default;

int32 UStringListValue::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IStringList)
    return UIntDefValue::queryInterface(iid, obj);
}

bool UStringListValue::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    // The count goes first because read needs it to know how many entries follow.
    if (!stream || !stream->writeInt32(getCount())) return false;
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next)
        if (!node->element->write(archive)) break;
    // A failed entry ends the loop early, and the archive's status is what carries that failure to
    // the caller.
    return archive.getStatus() == FArchive::kStatusOk;
}

bool UStringListValue::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    int32 count = 0;
    bool complete = stream && stream->readInt32(&count) && count >= 0;
    // The count is the stream's claim only: every entry must be there to be taken.
    for (int32 i = 0; complete && i < count; i++) {
        // Entries are appended to those already in the list, and the ones read before a failure
        // stay in it.
        auto* entry = new CmString;
        complete = entry->read(archive);
        if (complete)
            entries.add(entry);
        else
            entry->release();
    }
    // An error the archive already holds is kept; a missing stream, a negative count or an entry
    // that failed without setting a status is recorded here.
    if (!complete && archive.status == FArchive::kStatusOk) archive.setStatus(FArchive::kObjectReadFailed);
    // This also runs after a failed read, since the entries taken so far have changed the list and
    // the range has to match them.
    setMax(getCount() - 1);
    notifyController();
    changed(kChanged);
    return archive.getStatus() == FArchive::kStatusOk;
}

void UStringListValue::toString(FTypes::String& out) const {
    const char* text = getStringAt(value);
    out.assign(text ? text : "");
}

void UStringListValue::fromString(const char* text) {
    const int32 index = findInRange(text);
    if (index >= 0) setAndNotify(index);
}

void UStringListValue::fitRange() {
    setMin(0);
    setMax(getCount() - 1);
    // Reported in every case, because the texts may differ even where the selected index does not.
    changed(kChanged);
}

void UStringListValue::addString(const char* text) {
    entries.add(new CmString(text));
    fitRange();
}

void UStringListValue::addStringSorted(const char* text) {
    auto* entry = new CmString(text);
    int32 index = 0;
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next, ++index)
        if (static_cast<CmString*>(node->element)->compare(text) > 0) break;
    if (!entries.insertAt(index, entry)) entry->release();
    fitRange();
}

void UStringListValue::addStrings(const char* const* texts) {
    if (!texts) return;
    for (; *texts; ++texts)
        addString(*texts);
}

bool UStringListValue::setStringAt(int32 index, const char* text) {
    auto* entry = static_cast<CmString*>(index >= 0 && index < getCount() ? entries.at(index) : nullptr);
    if (!entry) return false;
    // Exact comparison, so that a change of case is kept.
    if (entry->compare(text, 1) != 0) {
        auto* replacement = new CmString(text);
        if (!entries.replaceAt(index, replacement)) replacement->release();
        changed(kChanged);
    }
    // True means that the index exists, even if the text was the same and nothing was replaced.
    return true;
}

void UStringListValue::addStringFirst(const char* text) {
    // Taken before the insertion, since afterwards the count can no longer tell whether the list
    // was empty. With "a", "b", "c" and index 2 selected, adding "x" in front raises the maximum
    // to 3 and value to 3, which is still "c".
    const bool hadEntries = getCount() > 0;
    entries.addFirst(new CmString(text));
    setMin(0);
    setMax(getCount() - 1);
    // In an empty list the new entry got selected just now; otherwise the selection follows its
    // entry.
    if (hadEntries) ++value;
    changed(kChanged);
}

bool UStringListValue::insertStringAt(int32 index, const char* text) {
    auto* entry = new CmString(text);
    const bool inserted = entries.insertAt(index, entry);
    if (!inserted) entry->release();
    fitRange();
    return inserted;
}

void UStringListValue::removeAll() {
    entries.removeAll();
    setMin(-1);
    setMax(-1);
    changed(kChanged);
}

bool UStringListValue::removeAt(int32 index) {
    if (index < 0 || index >= getCount() || !entries.removeAt(index)) return false;
    // Removing the only entry sets the maximum to -1.
    setMax(getCount() - 1);
    return true;
}

const char* UStringListValue::getStringAt(int32 index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    auto* entry = static_cast<CmString*>(entries.at(index));
    // The pointer leads into the entry itself, so it must not be used after that entry is replaced
    // or removed.
    return entry ? entry->str() : nullptr;
}

int32 UStringListValue::indexOf(const char* text) const {
    int32 index = 0;
    // Searches the whole list regardless of the range, unlike findInRange; of duplicates the first
    // is returned.
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next, ++index)
        if (static_cast<CmString*>(node->element)->compare(text) == 0) return index;
    return -1;
}

int32 UStringListValue::findInRange(const char* text) const {
    // The range is cut to the indexes that exist. With five entries and a range of 1 to 3, matches
    // at 0 and 4 are passed over, yet index still counts from the head of the list.
    const int32 first = getMin() < 0 ? 0 : getMin();
    const int32 last = getMax() < getCount() ? getMax() : getCount() - 1;
    int32 index = 0;
    for (CmLinkedListNode* node = entries.getHead(); node && index <= last; node = node->next, ++index)
        if (index >= first && static_cast<CmString*>(node->element)->compare(text) == 0) return index;
    return -1;
}

void UStringListValue::selectString(const char* text) {
    const int32 index = findInRange(text);
    // Selecting the current entry again tells nobody, whereas fromString calls setAndNotify for it
    // too.
    if (index >= 0 && index != value) setAndNotify(index);
}

void UStringListValue::copyStringsTo(CmContainer* target) const {
    if (!target) return;
    const bool owning = target->getOwnership() == CmContainer::kOwning;
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next) {
        // An owning target gets clones, because two owners of one entry would both release it.
        // Other targets get the list's own entries and must not use them after the list lets them
        // go.
        CmObject* entry = owning ? node->element->clone() : node->element;
        // A clone the target refuses has no owner, so it is released here; a borrowed entry is
        // left to the list.
        if (!target->add(entry) && owning && entry) entry->release();
    }
}
