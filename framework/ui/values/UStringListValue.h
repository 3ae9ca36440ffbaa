#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/values/IStringList.h"
#include "framework/ui/values/UIntDefValue.h"

class CmContainer;
class CmString;

// A selection among a list of texts, the data of list boxes and pop-up lists. The integer value
// is the selected index, -1 for none; the range follows the entries (-1..-1 while empty). Entries
// are copies of the given texts, owned by the value. Texts are compared in the default mode.
class UStringListValue : public UIntDefValue, public IStringList {
    CM_DECLARE_CLASS(UStringListValue, UIntDefValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UStringListValue)
public:
    // The texts up to a terminating null (none for null); a non-empty list starts with entry 0
    // selected.
    explicit UStringListValue(const char* const* texts = nullptr);
    // Value, range, default and copies of the entries.
    UStringListValue(const UStringListValue& other);
    UStringListValue& operator=(const UStringListValue&) = delete;
    ~UStringListValue() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(UIntDefValue)

    // The count and the entries; reading appends them to those present, stopping at the first
    // entry that cannot be read, and leaves the selection alone. The attribute form is that of
    // every value, without the entries.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    // The selected entry's text; empty when nothing is selected.
    void toString(FTypes::String& out) const override;
    // Selects the entry with that text and tells the controller, also when it was selected
    // already; nothing at all when no entry has it.
    void fromString(const char* text) override;

    // Each of the adding operations fits the range to the entries and tells the dependents.
    void addString(const char* text) override;
    // Before the first entry that compares greater.
    virtual void addStringSorted(const char* text);
    void addStrings(const char* const* texts) override;
    // False outside the entries; a different text replaces the entry.
    bool setStringAt(int32 index, const char* text) override;
    // The selection moves along with the entry it named.
    virtual void addStringFirst(const char* text);
    // Before index (count appends); the selection stays where it is.
    virtual bool insertStringAt(int32 index, const char* text);
    // Leaves range -1..-1 and no selection.
    void removeAll() override;
    // Lowers the maximum to the new last index; false when there is no such entry.
    bool removeAt(int32 index) override;
    int32 getCount() const override { return entries.getCount(); }
    // "" for an entry without text, null outside the entries.
    const char* getStringAt(int32 index) const override;
    bool contains(const char* text) const override { return indexOf(text) >= 0; }

    // The first entry with that text, or -1.
    int32 indexOf(const char* text) const;
    // Selects the entry with that text through setAndNotify unless it is selected already.
    void selectString(const char* text);
    // Adds every entry to target, as clones when target owns its elements.
    void copyStringsTo(CmContainer* target) const;

private:
    // The first entry within getMin..getMax with that text, or -1.
    int32 findInRange(const char* text) const;
    void fitRange();

    CmLinkedList entries;
};
